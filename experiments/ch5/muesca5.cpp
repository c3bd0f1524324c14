// muesca5 - the bridge with series inductances of the commutation-notch simulations: its
// circuit, screen, per-step traces and labels, panel and run procedure.
//
// Sections: [circuit] [screen] [per step] [panel and run]
#include "experiments/ch5/muesca5.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace muesca5 {

puente3::VentanaDeMedia VENTANA;

namespace {

using puente3::PLAN_SENSADO;
using variable::V;

// The bridge being run: the hooks take no arguments.
const puente3::Globales* en_marcha = nullptr;

// The sources of the plan: neutral 11, phases at the source terminals (only these two
// fields are read by puente3::FUENTES).
constexpr puente3::PlanDeNodos PLAN_FUENTES{PLAN_SENSADO.neutro, FUENTE, FUENTE, FUENTE,
                                            PLAN_SENSADO.positivo};

// Inductor currents of phases R, S, T in the periodic state of the bridge at 10 degrees:
// T5 and T6 conduct at the start of the sweep.
constexpr std::array<double, 3> CORRIENTES_INICIALES{-7.9633468206e-05, -10.124321997,
                                                     10.12440163};

}  // namespace

// ---------------------------------------------------------------- [circuit]
void CIRCUITO(std::initializer_list<Tramo> tramos) {
  puente3::FUENTES(PLAN_FUENTES);
  for (const Tramo& t : tramos) {
    for (size_t k = 0; k < 3; ++k) {
      lib_basi::L(t.desde[k], t.hasta[k], t.l);
      lib_basi::R(t.desde[k], t.hasta[k], R_PARALELO);
    }
  }
  puente3::SENSORES(PLAN_SENSADO, RSHUNT);
  lib_basi::IG(0, PLAN_SENSADO.positivo, 0, ID);
}

void CIRT2() { puente3::VALVULAS(PLAN_SENSADO, puente3::PUENTE_TH, *en_marcha->ALPHA); }

// ---------------------------------------------------------------- [screen]
void PANTALLA(int32_t NN, int32_t grupos, const protocolo::Marco& marco1,
              const protocolo::Marco& marco2) {
  puente3::PREPARAR_PANTALLA({NN, puente3::PERIODO, 0.000005, 100.0, 12, 10, 3});
  for (int32_t g = 0; g < grupos; ++g)
    for (int32_t k = 0; k < 3; ++k) variable::X0[3 * g + k + 1] = CORRIENTES_INICIALES[k];
  protocolo::DEFINIR_MARCOS(
      {{0, -750.0, 150.0,
        "uD(t) (amarillo) y tensiones de linea: +-RS(rojo),+-ST(negro),+-TR(negro)",
        "30\xA7/DIV", "150 V/DIV"},
       marco1, marco2},
      10);
}

void CANALES(int32_t canal_rs, std::initializer_list<protocolo::Color> otros) {
  const puente3::SeisCanales lineas{canal_rs, 3, 4, 5, 6, 7};
  for (int32_t c : lineas) traxp::SUPERPONGA(c, 0);
  protocolo::COLOREAR({{0, traxp::AMARILLO},
                       {canal_rs, traxp::ROJO},
                       {3, traxp::NEGRO},
                       {4, traxp::NEGRO},
                       {5, traxp::ROJO},
                       {6, traxp::NEGRO},
                       {7, traxp::NEGRO}});
  protocolo::COLOREAR(otros);
  puente3::NOMBRAR_LINEAS(lineas);
  protocolo::CANAL_CSV(0, "uD", "V", 1.0, 10.0);  // TRAZAR_RED's band, 20 V wide
}

// ---------------------------------------------------------------- [per step]
int32_t COMENZAR(const puente3::Globales& g) {
  const int32_t enx = puente3::COMENZAR_PASO(*g.WT);
  puente3::ANOTAR_ALPHA(1, 30.0, *g.ALPHA, *g.WT, enx, 30, 25, 140, "\xE0");
  return enx;
}

void TRAZAR_RED(int32_t canal_rs) {
  puente3::TRAZAR_LINEAS({canal_rs, 3, 4, 5, 6, 7}, PLAN_FUENTES);
  puente3::TRAZO_GRUESO(0, V[PLAN_SENSADO.positivo], 10.0);
}

void ANOTAR_CONMUTACIONES(double ALPHA, double wt, int32_t enx) {
  struct Etiqueta {
    double grados;
    const char* texto;
  };
  static constexpr std::array<Etiqueta, 6> ETIQUETAS{{{26.0, "1->5"},
                                                      {86.0, "2->6"},
                                                      {146.0, "3->1"},
                                                      {206.0, "4->2"},
                                                      {266.0, "5->3"},
                                                      {320.0, "6->4"}}};
  const int32_t y = protocolo::PIX(15);
  for (int32_t k = 0; k < 6; ++k)
    DIBUS::ANOTAR_TEXTO(5 + k, ETIQUETAS[k].grados + ALPHA, wt, enx, y, traxp::AMARILLO,
                        ETIQUETAS[k].texto);
}

void CERRAR(const puente3::Globales& g, int32_t ultimo) {
  MEDIR_MUESCA(V[BORNE[0]] - V[BORNE[1]], *g.WT, *g.ALPHA);
  puente3::MEDIR_SALIDA(g);
  puente3::CERRAR_BARRIDO(&g, ultimo, {}, 0);
}

// ---------------------------------------------------------------- [theory]
double MUESCA = 0.0;

namespace {
// The notch being measured: the window's steps, the run of steps within the notch.
struct Medicion {
  bool en_ventana = false, en_muesca = false;
  double primero = 0.0, ultimo = 0.0, mayor = -1.0;
};
Medicion medicion;

// The overlap of the bridge for the loop inductance l per phase (degrees).
double solape(double alpha, double l) {
  const double c = std::cos(alpha * puente3::SEXRAD) -
                   2.0 * puente3::W * l * ID / (std::sqrt(3.0) * puente3::TENSION_PICO);
  return std::acos(c) / puente3::SEXRAD - alpha;
}
}  // namespace

// The window runs from a degree before the firing of T3 to 60 degrees after it; the
// longest run of steps within EN_MUESCA is the notch (near alpha = 0 the natural zero of
// uRS may come just before it). Its width is taken when the window closes.
void MEDIR_MUESCA(double urs_borne, double wt, double alpha) {
  const double disparo = 150.0 + alpha;
  Medicion& m = medicion;
  if (wt >= disparo - 1.0 && wt < disparo + 60.0) {
    if (!m.en_ventana) m = Medicion{true};
    const bool en = std::fabs(urs_borne) < EN_MUESCA;
    if (en && !m.en_muesca) m.primero = wt;
    if (en) {
      m.ultimo = wt;
      m.mayor = std::max(m.mayor, m.ultimo - m.primero);
    }
    m.en_muesca = en;
    return;
  }
  if (m.en_ventana && m.mayor >= 0.0) MUESCA = m.mayor;
  m.en_ventana = false;
}

void TEORIA(const double& ALPHA, double (*l)(), const char* texto_l) {
  const double* alpha = &ALPHA;
  protocolo::TEORIA("<uD>", std::string("514.4\xFA" "cos \xE0 - 3\xFAwL\xFAI/\xE3, ") + texto_l + ", I = 10 A",
                    [alpha, l] { return puente3::UD_CONTINUA(*alpha) - 3.0 * puente3::W * l() * ID / 3.141592653589793; });
  protocolo::TEORIA_MEDIDA(
      "u (muesca uRS)", "cos(\xE0+u) = cos \xE0 - 2\xFAwL\xFAI/(\xFB" "3\xFAUp), Up = 311 V",
      [alpha, l] { return solape(*alpha, l()); }, [] { return MUESCA; }, "\xA7", 1);
}

// ---------------------------------------------------------------- [panel and run]
void TEXTO_NOTCHES() {
  puente3::TEXTO_PANEL("Puente de tiristores", "con iL=Id para", "visualizar los notches");
}

void CONTROL_DISPARO(double& ALPHA) {
  puente3::CONTROL_PANEL(8, " Disparo", "\xA7", 0, 0.0, 20.0, 10.0, 1.0, ALPHA, "ALPHA");
}

void CORRER(const puente3::Globales& g, double ud_inicial, const puente3::Unidad& u) {
  en_marcha = &g;
  *g.WT = 0.0;
  *g.UD = ud_inicial;
  *g.ventana = puente3::VentanaDeMedia{};
  MUESCA = 0.0;
  medicion = Medicion{};
  puente3::CORRER(g, u, {{&g.ventana->MEM1, 2.604166666666667e-05, 128, "uD", "V"}});
}

}  // namespace muesca5
