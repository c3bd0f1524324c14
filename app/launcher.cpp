// launcher - the launcher window "Form1" with the catalogue of the 32 simulations.
#include "app/launcher.h"

#include <iostream>

#include "app/arranque.h"
#include "experiments/common/registro.h"
#include "engine/simul4.h"
#include "gfx/graph.h"
#include "gfx/window_lost.h"

namespace UZARVEL {

namespace {

constexpr int ANCHO = 1262;
constexpr int ALTO = 605;

// The order in which the controls were placed on the form, which is the focus order.
const std::vector<std::string> ORDEN_TAB = {
    "bt_2_diodos", "bt_4_carac1", "bt_4_carac2", "bt_zarvel55", "bt_zarvel54", "bt_zarvel53", "bt_zarvel52",
    "bt_4_falla",  "bt_4_HVDC",   "bt_4_MODINV", "bt_4_REC_DE", "bt_4_recti",  "bt_6_fase12", "bt_6_P12_I",
    "u_6_P12_V",   "bt_6_PUL12",  "bt_6_PUL12_C", "bt_zarvel34", "bt_apend01", "bt_apend02",  "bt_zarvel3A",
    "bt_zarvel3B", "bt_zarvel33", "bt_zarvel39", "bt_zarvel11", "bt_zarvel35", "bt_zarvel51", "bt_zarvel36",
    "bt_zarvel31", "bt_zarvel38", "bt_zarvel32", "Button1"};

struct TextoFijo {
  const char* nombre;
  int x, y, ancho, alto;
  const char* leyenda;
};

const TextoFijo TEXTOS[] = {
    {"StaticText8", 40, 16, 512, 33, "ZARVEL - SIMULACIONES V1-2017"},
    {"StaticText1", 40, 64, 196, 17, "1 - EL TIRISTOR"},
    {"StaticText2", 40, 136, 177, 17, "2 - PRUENTE DE DIODOS"},
    {"StaticText3", 40, 200, 165, 17, "3 - PUENTE DE TIRISTORES"},
    {"StaticText4", 336, 64, 241, 17, "4 - FENÓMENO DE LA CONMUTACIÓN"},
    {"StaticText5", 336, 328, 290, 17, "5 - INTERACCIÓN DEL CONVERTIDOR CON LA RED"},
    {"StaticText6", 840, 64, 224, 17, "6 - CONVERTIDOR 12 PULSOS DOS VIAS"},
    {"StaticText7", 840, 296, 73, 17, "APÉNDICES"},
};

// The click handler of every button: the launcher's window gives way to the simulation,
// full screen; when the user leaves it, the form opens its window again (focus kept).
void correr(const registro::Simulacion& s, const cli::Opciones& o) {
  if (s.run == nullptr) {
    std::cerr << "zarvel: " << s.unidad << " (\"" << s.leyenda << "\") is not built yet in this version\n";
    return;
  }
  gfx::CLOSEGRAPH();
  // A simulation window destroyed by another program ends the simulation, as leaving it
  // does: the launcher's window opens again.
  gfx::on_window_destroyed([] {
    std::cerr << "TELVIX: the simulation's window was destroyed by another program; back to the launcher\n";
    simul4::request_stop();
  });
  arranque::EJECUTAR_EN_VENTANA(s, o);
  gfx::on_window_destroyed({});
}

}  // namespace

widgets::Formulario CREAR_FORM1(AlPulsar al_pulsar) {
  widgets::Formulario form("Form1", ANCHO, ALTO);
  for (const TextoFijo& t : TEXTOS) {
    form.agregar(widgets::Texto{t.nombre, t.leyenda, t.x, t.y, t.ancho, t.alto, t.alto > 17});
  }
  for (const registro::Simulacion& s : registro::SIMULACIONES()) {
    const registro::Simulacion* sim = &s;
    form.agregar(widgets::Boton{s.boton, s.leyenda, s.izquierda, s.arriba, s.ancho, 25,
                                [sim, al_pulsar] { al_pulsar(*sim); }});
  }
  form.orden_de_tabulacion(ORDEN_TAB);
  return form;
}

int EJECUTAR(const cli::Opciones& opciones) {
  widgets::Formulario form = CREAR_FORM1([opciones](const registro::Simulacion& s) { correr(s, opciones); });
  return form.ejecutar();
}

}  // namespace UZARVEL
