// osciloscopio - single sweep, F12 of the last complete sweep, reference trace and
// measurements: the scope's keys around the run loop.
#include "experiments/common/osciloscopio.h"

#include <algorithm>

#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/barrido.h"
#include "scope/canales.h"
#include "scope/referencia.h"
#include "scope/traxp.h"

namespace osciloscopio {

namespace {

struct Estado {
  bool pedido = false;    // Space: hold at the end of the present sweep
  bool retenido = false;  // holding now
  std::string ajustes;    // the panel's settings at the end of the last complete sweep
};
Estado e;

void mostrar_medidas();

std::string recortado(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

// ---------------------------------------------------------------- [installation]
void instalar() {
  e = Estado{};
  barrido::olvidar();
  ucntrl::UN_BARRIDO = un_barrido;
  ucntrl::REFERENCIA = conmutar_referencia;
  ucntrl::MEDIDAS = mostrar_medidas;
  gfx::set_screenshot_writer(barrido::guardar_png);
}

void retirar() {
  ucntrl::UN_BARRIDO = nullptr;
  ucntrl::REFERENCIA = nullptr;
  ucntrl::MEDIDAS = nullptr;
  gfx::set_screenshot_writer(nullptr);
  e = Estado{};
}

// ---------------------------------------------------------------- [sweep hooks]
void barrido_completo(bool guardar_pantalla) {
  barrido::terminado(guardar_pantalla);
  e.ajustes = ajustes_del_panel();
  if (!e.pedido) return;  // asked by Space: never in a batch run
  e.pedido = false;
  e.retenido = true;
  ucntrl::SONDEAR(true);  // until P, Space (one more sweep) or the leave
  e.retenido = false;
}

void barrido_nuevo() { referencia::nuevo_barrido(); }

void primer_trazo(int32_t n) { referencia::dibujar_marco(n); }

void un_barrido() {
  e.pedido = true;
  if (ucntrl::PAUSA) ucntrl::PPAUSA();  // held or paused: the run goes on to the next end
}

bool retenido() { return e.retenido; }

std::string ajustes_del_panel() {
  std::string s;
  if (ucntrl::CONTROLES == nullptr) return s;
  for (ucntrl::PCTRL c : ucntrl::CONTROLES->LISTA) {
    const auto* v = dynamic_cast<const ucntrl::TCTRLBOTONVAR*>(c);
    if (v == nullptr) continue;
    const std::string unidad = recortado(v->TEXTO2);
    s += (s.empty() ? "" : ", ") + recortado(v->TEXTO1) + " = " + recortado(ucntrl::formato(v->VALOR, 0, v->DECI)) +
         (unidad.empty() || unidad == "\xA7" ? unidad : " " + unidad);
  }
  return s;
}

void conmutar_referencia() {
  gfx::SOUND(1000, 40);
  if (referencia::hay()) {
    referencia::borrar();
  } else {
    referencia::tomar(e.ajustes);  // the settings that sweep was drawn at
  }
}

// ---------------------------------------------------------------- [measurements]
namespace {

bool mismo_marco(int32_t a, int32_t b) {
  const traxp::CUADRO& p = traxp::CANAL[static_cast<size_t>(a)];
  const traxp::CUADRO& q = traxp::CANAL[static_cast<size_t>(b)];
  return p.XP1 == q.XP1 && p.XP2 == q.XP2 && p.YP1 == q.YP1 && p.YP2 == q.YP2;
}

// Left-aligned in a column of n characters.
std::string columna(const std::string& s, size_t n) { return s.size() >= n ? s : s + std::string(n - s.size(), ' '); }

std::string texto(const medidas::Medida& m) {
  const std::string u = m.unidad == "\xA7" ? m.unidad : " " + m.unidad;
  return recortado(ucntrl::formato(m.valor, 0, m.decimales)) + u;
}

// The frame under the pointer: a channel of it that has a name, or -1.
int32_t canal_bajo_el_raton() {
  const int x = ucntrl::XX, y = ucntrl::YY;
  for (int32_t n = 0; n <= traxp::NCANALESMAX; ++n) {
    const traxp::CUADRO& q = traxp::CANAL[static_cast<size_t>(n)];
    if (q.XP1 <= x && x <= q.XP2 && q.YP1 <= y && y <= q.YP2 && q.XP2 > q.XP1) return n;
  }
  return -1;
}

// M: the measurements of the frame under the pointer (of every frame when it is over
// none) in a note window; M again, as the key that closes it, opens them for every frame.
void mostrar_medidas() {
  const int32_t canal = canal_bajo_el_raton();
  std::vector<std::string> lineas = lineas_de_medidas(canal);
  if (canal >= 0) lineas.push_back("(M: todos los marcos)");
  DIBUS::PONER_VENTANA_AYUDA(lineas);
  if (canal < 0 || !gfx::KEYPRESSED()) return;
  const char c = gfx::READKEY();
  if (c == 'M' || c == 'm') {
    DIBUS::PONER_VENTANA_AYUDA(lineas_de_medidas(-1));
  } else if (c == 0 && gfx::KEYPRESSED()) {
    gfx::READKEY();  // the closing key was an extended one: its scan code goes too
  }
}

}  // namespace

std::vector<std::string> lineas_de_medidas(int32_t canal) {
  std::vector<std::string> out{"Medidas del \xA3ltimo barrido completo"};
  const std::vector<medidas::Medida> todas = medidas::del_barrido();
  if (todas.empty()) {
    out.push_back("  (ning\xA3n barrido completo todav\xA1" "a)");
    return out;
  }
  // One line per trace: its four values (and the THD of a line current).
  int32_t actual = -2;
  bool puente = false;
  for (const medidas::Medida& m : todas) {
    if (m.canal < 0) continue;
    if (canal >= 0 && !mismo_marco(m.canal, canal)) continue;
    const canales::Nombre* nombre = canales::de(m.canal);
    if (nombre != nullptr && nombre->nombre.rfind("iT", 0) == 0) puente = true;
    if (m.canal != actual) {
      actual = m.canal;
      out.push_back("  " + columna(nombre != nullptr ? nombre->nombre : std::string(), 10));
    }
    const std::string etiqueta = nombre != nullptr ? m.etiqueta.substr(std::min(m.etiqueta.size(), nombre->nombre.size() + 1)) : m.etiqueta;
    // Columns: a value and its unit in 11 characters after its label.
    out.back() += " " + (m.etiqueta.rfind("THD", 0) == 0 ? std::string("THD") : etiqueta) + " " + columna(texto(m), 11);
  }
  for (const medidas::Medida& m : todas) {
    if (m.canal >= 0 || (canal >= 0 && !puente)) continue;
    out.push_back("  " + m.etiqueta + " " + texto(m));
  }
  if (out.size() == 1) out.push_back("  (este marco no tiene trazos con nombre)");
  return out;
}

std::optional<medidas::Medida> medida_de_lectura(const std::string& etiqueta) {
  for (const medidas::Medida& m : medidas::del_barrido()) {
    if (!m.lectura.empty() && m.lectura == recortado(etiqueta)) return m;
  }
  return std::nullopt;
}

bool imprimir(std::ostream& out) {
  for (const medidas::Medida& m : medidas::del_barrido()) {
    out << gfx::cp437_to_utf8(m.etiqueta) << '\t' << recortado(ucntrl::formato(m.valor, 0, m.decimales)) << '\t'
        << gfx::cp437_to_utf8(m.unidad) << '\n';
  }
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace osciloscopio
