// puente3 - the six-pulse thyristor bridge shared by the chapter-3 simulations.
#include "experiments/ch3/puente3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/memorias.h"
#include "scope/plotmems.h"
#include "scope/traxp.h"

namespace puente3 {

using variable::V;

// ---------------------------------------------------------------- [circuit]
// The engine evaluates the sources several times at one instant: the sines of the last
// instant are kept and written again (the same values, bit for bit).
void FUNCSR(double T) {
  // NaN compares unequal to every number, so the first call computes the sines whatever T is.
  static double t_memo = std::nan("");
  static std::array<double, 3> rf{};
  if (!(T == t_memo)) {
    t_memo = T;
    rf = {std::sin(W * T), std::sin(W * T - DESFASE_S), std::sin(W * T - DESFASE_T)};
  }
  // RF is written on a memo hit too, so it holds this instant's sines even if something else
  // changed it between calls. Its indices run from 1 to 3, like the k + 1 that FUENTES passes to
  // VG.
  variable::RF[1] = rf[0];
  variable::RF[2] = rf[1];
  variable::RF[3] = rf[2];
}

void FUENTES(const PlanDeNodos& plan) {
  for (int32_t k = 0; k < 3; ++k) lib_basi::VG(k + 1, plan.neutro, plan.fase[k], TENSION_PICO);
}

// A resistor goes in only where the plan gives a valve terminal a node of its own. When anode and
// cathode share one node, the second loop skips it: two resistors in parallel would measure as
// r/2, and CORRIENTE_FASE_R, which divides by r, would read half the current.
void SENSORES(const PlanDeNodos& plan, double r) {
  for (int32_t k = 0; k < 3; ++k)
    if (plan.anodo[k] != plan.fase[k]) lib_basi::R(plan.fase[k], plan.anodo[k], r);
  for (int32_t k = 0; k < 3; ++k)
    if (plan.catodo[k] != plan.fase[k] && plan.catodo[k] != plan.anodo[k])
      lib_basi::R(plan.fase[k], plan.catodo[k], r);
}

void FUENTES_Y_SENSORES(double r) {
  FUENTES(PLAN_SENSADO);
  SENSORES(PLAN_SENSADO, r);
}

namespace {

// Thyristor K (1..6) in firing order: its anode and cathode in a plan. Odd K are the
// upper valves of phases R, S, T (K = 1, 3, 5); even K the lower valves of T, R, S.
struct Terminales {
  int32_t anodo, catodo;
};
// K = 1, 3, 5 map to phase indices 0, 1, 2 through (K - 1) / 2. For even K the table is needed: K
// = 4 gives index 1, which selects phase 0 (R). The upper valves share the cathode node positivo
// and the lower ones share node 0 as anode.
Terminales terminales(const PlanDeNodos& plan, int32_t K) {
  if (K % 2 == 1) return {plan.anodo[(K - 1) / 2], plan.positivo};
  constexpr std::array<int32_t, 3> fase_del_inferior{2, 0, 1};  // T2: T, T4: R, T6: S
  return {0, plan.catodo[fase_del_inferior[K / 2 - 1]]};
}

}  // namespace

// Places the six valves in firing order, so clases[0] is the class of T1 and clases[3] that of T4.
// The gate state is worked out at the moment of the call; a diode ignores ALPHA.
void VALVULAS(const PlanDeNodos& plan, const ClasesDeValvulas& clases, double ALPHA) {
  for (int32_t K = 1; K <= 6; ++K) {
    const Terminales t = terminales(plan, K);
    switch (clases[K - 1]) {
      case Valvula::TH:
        lib_basi::TH(t.anodo, t.catodo, DISPARO(K, ALPHA));
        break;
      case Valvula::THMI:
        lib_basi::THMI(t.anodo, t.catodo, DISPARO(K, ALPHA));
        break;
      case Valvula::DIODO:
        libep::DIODO(t.anodo, t.catodo);
        break;
    }
  }
}

// ---------------------------------------------------------------- [firing]
namespace {

// The gate of valve K is on while sin(theta) >= vref and cos(theta) >= 0, i.e. while theta
// (modulo 2 pi) lies in [asin(vref), pi/2]. Away from the two ends of that window the
// answer is read from theta itself; within GUARDA of an end (far more than the rounding
// of the reduction, of asin and of sin near its top) the sine and cosine decide, exactly
// as they always did. So the answer is the same, without two trigonometric calls per
// valve and step.
constexpr double PI = 3.141592653589793;
constexpr double GUARDA = 1e-6;    // radians
constexpr double THETA_MAX = 1e5;  // beyond: the reduction's rounding nears the guard

// Holds the last ALPHA and the window start derived from it. The initial NaN makes the first
// COMPUERTA call fill it in, and later calls recompute only when ALPHA changes.
struct VentanaDeDisparo {
  double alpha = std::nan(""), vref = 0.0, desde = 0.0;
};
VentanaDeDisparo ventana;

}  // namespace

// Each valve's angle runs 60 degrees behind that of the valve before it, so one window serves all
// six. For ALPHA = 30, vref is -0.866 and desde is -60 degrees: the gate stays on from -60 to 90
// degrees, 150 degrees in all. Raising ALPHA moves only the start, since the end is fixed at 90.
bool COMPUERTA(int32_t K, double ALPHA, double T) {
  if (!(ALPHA == ventana.alpha)) {
    ventana.alpha = ALPHA;
    ventana.vref = -std::cos(ALPHA * SEXRAD);
    // The clamp keeps asin within its domain, while the exact test at the end of COMPUERTA uses
    // the unclamped vref.
    ventana.desde = std::asin(std::clamp(ventana.vref, -1.0, 1.0));
  }
  const double vref = ventana.vref;
  const double theta = W * T - DESFASE_S - (K - 1) * 3.141592653589793 / 3.0;
  if (std::fabs(theta) < THETA_MAX) {
    // Subtracts the nearest whole number of turns. For theta = 7, 7 / 6.283 + 0.5 is about 1.61,
    // the floor is 1 and r is about 0.717.
    const double r = theta - 2.0 * PI * std::floor(theta / (2.0 * PI) + 0.5);  // about [-pi, pi]
    // With ALPHA near 180 the window can be narrower than the two guards. This test then cannot
    // succeed, and angles around the window fall through to the sine and cosine.
    if (r > ventana.desde + GUARDA && r < PI / 2.0 - GUARDA) return true;
    if (r < ventana.desde - GUARDA || r > PI / 2.0 + GUARDA) return false;
  }
  return std::sin(theta) >= vref && std::cos(theta) >= 0.0;
}

// Reads the engine's current time, so the answer holds only for the instant at which it is asked.
bool DISPARO(int32_t K, double ALPHA) { return COMPUERTA(K, ALPHA, variable::T); }

// ---------------------------------------------------------------- [measured quantities]
std::array<double, 6> CORRIENTES(const PlanDeNodos& plan, double r) {
  // Element K - 1 belongs to valve K. The readings are valve currents only if each valve has its
  // own sensing resistor: with a shared node, T1 and T4 would both read the phase current, with
  // opposite signs.
  std::array<double, 6> i{};
  for (int32_t K = 1; K <= 6; ++K) {
    const Terminales t = terminales(plan, K);
    // The sensing resistor joins the valve's terminal to its phase: the upper valve's
    // current flows from the phase into the anode, the lower valve's from the cathode
    // into the phase.
    if (K % 2 == 1) {
      const int32_t fase = plan.fase[(K - 1) / 2];
      i[K - 1] = (V[fase] - V[t.anodo]) / r;
    } else {
      constexpr std::array<int32_t, 3> fase_del_inferior{2, 0, 1};
      const int32_t fase = plan.fase[fase_del_inferior[K / 2 - 1]];
      i[K - 1] = (V[t.catodo] - V[fase]) / r;
    }
  }
  return i;
}

// Adds the currents leaving phase R through its two resistors, which amounts to iT1 - iT4: 10 A in
// T1 alone gives +10, 10 A in T4 alone gives -10. With a shared node there is one resistor, and
// its drop is counted once.
double CORRIENTE_FASE_R(const PlanDeNodos& plan, double r) {
  const int32_t f = plan.fase[0];
  if (plan.anodo[0] == plan.catodo[0]) return (V[f] - V[plan.anodo[0]]) / r;
  return (2.0 * V[f] - V[plan.anodo[0]] - V[plan.catodo[0]]) / r;
}

// Element k + 3 is the negative of element k. COLOREAR_LINEAS and NOMBRAR_LINEAS rely on this
// order, so the three must change together.
std::array<double, 6> TENSIONES_DE_LINEA(const PlanDeNodos& plan) {
  const double r = V[plan.fase[0]], s = V[plan.fase[1]], t = V[plan.fase[2]];
  return {r - s, s - t, t - r, s - r, t - s, r - t};
}

// Turns a current into an on/off block of fixed height: 9.9 gives 10, while exactly 8.0 gives 0.
double BLOQUE_ENCENDIDO(double corriente) { return corriente > 8.0 ? 10.0 : 0.0; }

// ---------------------------------------------------------------- [screen]
void PREPARAR_PANTALLA(const Ventana& v) {
  // The last argument is the largest step over the divisor: 0.000005 over 100 gives 5e-8.
  protocolo::VENTANA(v.NN, 3, 0.0, v.TFINAL, v.DTMAX0, v.DTMAX0 / v.divisor_dtmin);
  traxp::INICIEGR();
  traxp::GRIDX = v.GRIDX;
  traxp::GRIDY = v.GRIDY;
  traxp::SUBPLOT(1, v.filas);
}

Marco MARCO_UD_Y_LINEAS(int32_t canal, double y0, double dy, const char* ylabel) {
  return {canal, y0, dy,
          "uD(t) (amarillo) y tensiones de linea: +-RS(rojo),+-ST(negro),+-TR(azul)",
          "30\xA7/DIV", ylabel};
}

void COLOREAR_LINEAS(const SeisCanales& canales) {
  // A voltage and its opposite, three places apart, share a colour.
  constexpr std::array<int, 6> colores{traxp::ROJO, traxp::NEGRO, traxp::AZUL,
                                       traxp::ROJO, traxp::NEGRO, traxp::AZUL};
  for (size_t k = 0; k < canales.size(); ++k) traxp::DEFINACOLOR(canales[k], colores[k]);
}

namespace {
// Baselines of the stacked thyristor lanes, T1 on top.
constexpr std::array<double, 6> BASES_DE_TIRISTORES{110.0, 90.0, 70.0, 50.0, 30.0, 10.0};
}  // namespace

void NOMBRAR_LINEAS(const SeisCanales& canales, const char* sufijo) {
  // Same order as TENSIONES_DE_LINEA. The suffix tells apart two sets of the same voltages, as
  // PANTALLA_TENSION_T1 does with \"_ref\".
  constexpr std::array<const char*, 6> nombres{"uRS", "uST", "uTR", "uSR", "uTS", "uRT"};
  for (size_t k = 0; k < canales.size(); ++k)
    protocolo::CANAL_CSV(canales[k], std::string(nombres[k]) + sufijo, "V");
}

void NOMBRAR_TIRISTORES(const SeisCanales& canales) {
  for (size_t k = 0; k < canales.size(); ++k) {
    // The baseline given here comes from the table that TRAZAR_TIRISTORES adds to the trace, so
    // the named channel and its drawing agree on the offset.
    protocolo::CANAL_CSV(canales[k], "iT" + std::to_string(k + 1), "A", 1.0, BASES_DE_TIRISTORES[k]);
  }
}

// Indices 0 and 3 are T1 and T4, the two valves of phase R; the other four stay dark grey.
void COLOREAR_TIRISTORES(const SeisCanales& canales, int color_t1, int color_t4) {
  for (size_t k = 0; k < canales.size(); ++k)
    traxp::DEFINACOLOR(canales[k],
                       k == 0 ? color_t1 : k == 3 ? color_t4 : static_cast<int>(traxp::GRISOSCURO));
}

void PANTALLA_DE_PUENTE(int32_t NN, int32_t filas, const Marco& corrientes,
                        std::initializer_list<Marco> otros) {
  // One period over 12 divisions gives the 30 degrees per division printed on the axes.
  PREPARAR_PANTALLA({NN, PERIODO, 0.000005, 100.0, 12, 10, filas});
  // Ten divisions of 150 V starting at -750 put the top of the frame at +750 and zero on its
  // middle line.
  DEFINIR_MARCOS({MARCO_UD_Y_LINEAS(0, -750.0, 150.0, "150 V/DIV"), corrientes}, 10);
  DEFINIR_MARCOS(otros, 10);
}

Marco MARCO_ESPECTRO_FASE_R(int32_t canal) {
  return {canal, -12.5, 2.5, "Magnitud de arm\xA2nicos en iR(t) (1 al 25) respecto al primero.",
          nullptr, nullptr, false, false};
}

void COLOCAR_CANALES(const SeisCanales& lineas, std::initializer_list<int32_t> mas_en_marco_1,
                     std::initializer_list<int32_t> en_marco_2, int color_t1, int color_t4,
                     std::initializer_list<Color> otros) {
  for (int32_t c : lineas) traxp::SUPERPONGA(c, 0);
  SUPERPONER({6, 7, 8, 9, 10}, 1);
  SUPERPONER(mas_en_marco_1, 1);
  SUPERPONER(en_marco_2, 2);
  traxp::DEFINACOLOR(0, traxp::AMARILLO);
  COLOREAR_LINEAS(lineas);
  COLOREAR_TIRISTORES(TIRISTORES_EN_MARCO_1, color_t1, color_t4);
  // The caller's colours are set after the defaults, so an entry for a channel coloured above is
  // the last one applied to it.
  COLOREAR(otros);
  NOMBRAR_LINEAS(lineas);
  NOMBRAR_TIRISTORES(TIRISTORES_EN_MARCO_1);
  protocolo::CANAL_CSV(0, "uD", "V", 1.0, 20.0);  // TRAZAR_SALIDA_Y_CORRIENTES' band
}

Marco MARCO_CORRIENTES(int32_t canal, const char* titulo, const char* xlabel,
                       const char* ylabel, int32_t gridy) {
  return {canal, 0.0, 10.0, titulo, xlabel, ylabel, false, true, gridy};
}

Marco MARCO_FASE_R(int32_t canal, const char* titulo, const char* xlabel) {
  return {canal, -12.5, 2.5, titulo, xlabel, "2.5 A/DIV"};
}

// ---------------------------------------------------------------- [per step]
int32_t COMENZAR_PASO(double& WT) {
  // The plot's clock is brought up to the engine's before PUNTOX is asked for the abscissa. WT
  // comes back in degrees, and the returned value is the x that the step's labels use.
  traxp::TRAXP_T = variable::T;
  WT = GRADOS_POR_SEGUNDO * variable::T;
  return traxp::PUNTOX() + 21;
}

// Two points on one channel at the same instant make a vertical stroke; repeated at each step, the
// strokes form a filled band.
void TRAZO_DOBLE(int32_t canal, double a, double b) {
  traxp::TRAZO(canal, a);
  traxp::TRAZO(canal, b);
}

// For a value of 500 and a half-width of 20, the stroke runs from 520 to 480.
void TRAZO_GRUESO(int32_t canal, double valor, double media_anchura) {
  TRAZO_DOBLE(canal, valor + media_anchura, valor - media_anchura);
}

void TRAZAR_LINEAS(const SeisCanales& canales, const PlanDeNodos& plan) {
  const std::array<double, 6> u = TENSIONES_DE_LINEA(plan);
  for (size_t k = 0; k < canales.size(); ++k) traxp::TRAZO(canales[k], u[k]);
}

namespace {

// Each block gets its top and then its baseline, so the area between them fills as time advances.
// A current of 10 on base 90 draws 100 and then 90; with no current both points fall on the
// baseline and the lane is a flat line.
void trazar_bloques(const Bloque* bloques, size_t n) {
  for (size_t k = 0; k < n; ++k)
    traxp::TRAZO(bloques[k].canal, bloques[k].corriente + bloques[k].base);
  for (size_t k = 0; k < n; ++k) traxp::TRAZO(bloques[k].canal, bloques[k].base);
}

}  // namespace

void TRAZAR_BLOQUES(std::initializer_list<Bloque> bloques) {
  trazar_bloques(bloques.begin(), bloques.size());
}

void TRAZAR_TIRISTORES(const SeisCanales& c, const std::array<double, 6>& i,
                       std::optional<Bloque> encima) {
  // Room for the six lanes and the optional extra block. Passing n, not the array's size, keeps
  // the empty seventh slot from being traced when there is no extra block.
  std::array<Bloque, 7> bloques{};
  size_t n = 0;
  if (encima) bloques[n++] = *encima;
  for (size_t k = 0; k < 6; ++k) bloques[n++] = {c[k], i[k], BASES_DE_TIRISTORES[k]};
  trazar_bloques(bloques.data(), n);
}

void ANOTAR_ALPHA(int32_t numero, double desde, double alpha, double wt, int32_t enx,
                  int32_t y, int32_t ya, int32_t yb, const char* etiqueta) {
  // The event spans desde to desde + alpha on the angle axis: 30 and an alpha of 45 give 30 to 75
  // degrees. Heights are converted with PIX before they reach DIBUS.
  const int32_t pa = protocolo::PIX(ya), pb = protocolo::PIX(yb);
  DIBUS::ANOTAR_EVENTO(numero, desde, desde + alpha, wt, enx, protocolo::PIX(y), pa, pb, pa,
                       pb, etiqueta);
}

void TRAZAR_SALIDA_Y_CORRIENTES(const SeisCanales& lineas, const std::array<double, 6>& i,
                                std::optional<Bloque> encima) {
  TRAZAR_LINEAS(lineas, PLAN_SENSADO);
  // Node 0 is the common anode of the lower valves, so the voltage of node positivo is uD itself.
  // It is traced after the line voltages it follows.
  TRAZO_GRUESO(0, V[PLAN_SENSADO.positivo], 20.0);
  TRAZAR_TIRISTORES(TIRISTORES_EN_MARCO_1, i, encima);
}

void TRAZAR_FASE_R(int32_t canal_i, int32_t canal_u, double r) {
  traxp::TRAZO(canal_i, CORRIENTE_FASE_R(PLAN_SENSADO, r));
  // The voltage is scaled to share a frame with the current. NOMBRAR_FASE_R passes the same
  // ESCALA_UR for this channel, so the factor must stay common to both.
  traxp::TRAZO(canal_u, ESCALA_UR * (V[PLAN_SENSADO.fase[0]] - V[PLAN_SENSADO.neutro]));
}

void NOMBRAR_FASE_R(int32_t canal_i, int32_t canal_u) {
  protocolo::CANAL_CSV(canal_i, "iR", "A");
  protocolo::CANAL_CSV(canal_u, "uR_ref", "V", ESCALA_UR);
}

// ---------------------------------------------------------------- [labels]
namespace {

struct EtiquetaDeLinea {
  double grados;
  int color;
  const char* texto;
};
// The labels stand 60 degrees apart except the last, which is at 300 and not 306.
constexpr std::array<EtiquetaDeLinea, 6> ETIQUETAS_DE_LINEA{{
    {6, traxp::NEGRO, "uTS"},
    {66, traxp::ROJO, "uRS"},
    {126, traxp::AZUL, "uRT"},
    {186, traxp::NEGRO, "uST"},
    {246, traxp::ROJO, "uSR"},
    {300, traxp::AZUL, "uTR"},
}};

// Position k of the three tables describes the firing of thyristor k + 1. ALPHA is added to these
// angles: at ALPHA = 30 the label for T1 stands at 50 degrees, ten before the end of the alpha
// mark that PASO_TENSION_T1 draws from 30 to 60.
constexpr std::array<double, 6> DESFASES_DE_CONMUTACION{20, 80, 140, 200, 260, 320};
constexpr std::array<const char*, 6> FLECHAS{"5->1", "6->2", "1->3", "2->4", "3->5", "4->6"};
constexpr std::array<const char*, 6> PARES{"1 y 6", "1 y 2", "2 y 3", "3 y 4", "4 y 5", "5 y 6"};

}  // namespace

void ANOTAR_LINEAS(int32_t primer_numero, double wt, int32_t enx, int32_t y) {
  const int32_t py = protocolo::PIX(y);
  for (int32_t k = 0; k < 6; ++k) {
    const EtiquetaDeLinea& e = ETIQUETAS_DE_LINEA[k];
    DIBUS::ANOTAR_TEXTO(primer_numero + k, e.grados, wt, enx, py, e.color, e.texto);
  }
}

// The limits lie one degree above the 60 and 120 at which UD_CORTADA changes formula, so ALPHA =
// 60 still gets arrows and ALPHA = 120 still gets pairs.
Conmutacion CONMUTACION_RESISTIVA(double ALPHA) {
  if (ALPHA < 61.0) return Conmutacion::FLECHAS;
  if (ALPHA < 121.0) return Conmutacion::PARES;
  return Conmutacion::NINGUNA;
}

// The pair texts are one character longer than the arrows and stop five degrees earlier.
double LIMITE_DE_ETIQUETA(Conmutacion juego) {
  return juego == Conmutacion::PARES ? 340.0 : 345.0;
}

// Gives the label's place within the sweep, or nothing if it would fall between the limit and 360.
// With ALPHA = 30 and a limit of 345, index 5 lands on 350 and is dropped; with ALPHA = 60 it
// lands on 380 and reappears at 20.
std::optional<double> ANGULO_DE_ETIQUETA(int32_t indice, double ALPHA, double limite) {
  const double angulo = DESFASES_DE_CONMUTACION[indice] + ALPHA;
  // The first three need no wrapping within the panel's range: the largest is 140 + 170 = 310.
  if (indice < 3 || angulo < limite) return angulo;
  if (angulo > 360.0) return angulo - 360.0;
  return std::nullopt;
}

// The index must be 0 to 5, as it is not checked. With no label set the result is an empty string,
// not a null pointer.
const char* TEXTO_DE_CONMUTACION(Conmutacion juego, int32_t indice) {
  switch (juego) {
    case Conmutacion::FLECHAS:
      return FLECHAS[indice];
    case Conmutacion::PARES:
      return PARES[indice];
    case Conmutacion::NINGUNA:
      break;
  }
  return "";
}

void ANOTAR_CONMUTACIONES(Conmutacion juego, int32_t primer_numero, double ALPHA, double wt,
                          int32_t enx, int32_t y, std::array<int, 2> colores) {
  if (juego == Conmutacion::NINGUNA) return;
  const double limite = LIMITE_DE_ETIQUETA(juego);
  const int32_t py = protocolo::PIX(y);
  for (int32_t k = 0; k < 6; ++k) {
    const std::optional<double> angulo = ANGULO_DE_ETIQUETA(k, ALPHA, limite);
    // The number primer_numero + k stays tied to its commutation even when another label is
    // dropped. Even k, the firing of an upper valve, takes the first colour.
    if (angulo)
      DIBUS::ANOTAR_TEXTO(primer_numero + k, *angulo, wt, enx, py, colores[k % 2],
                          TEXTO_DE_CONMUTACION(juego, k));
  }
}

// ---------------------------------------------------------------- [mean-value window]
void VENTANA_MEDIA(double& TMUESTRA, double& NMUESTRA, int32_t D,
                   std::initializer_list<Medida> medidas) {
  // D windows fill one period; with D = 6 each covers one pulse of the bridge.
  const double tw = PERIODO / D;
  // The test looks at the value left by the previous call, so a window closes one step after
  // reaching tw. That step's sample goes in at time 0 of the next window.
  if (TMUESTRA >= tw) {
    TMUESTRA = 0.0;
    NMUESTRA += 1.0;
    for (const Medida& m : medidas) {
      // The mean is read after the FFT and before the memory is moved back by tw. A correction
      // receives the previous result and the new mean; without one, the mean is stored as it is.
      m.memoria->FFT();
      const double medido = m.memoria->VALORMEDIO();
      m.memoria->RETROCESOBARRIDO(tw);
      *m.resultado = m.correccion != nullptr ? m.correccion(*m.resultado, medido) : medido;
    }
  } else {
    // Derived from T and not accumulated, so step rounding does not build up. It depends on
    // NMUESTRA being zeroed when T goes back: an old count would make TMUESTRA negative and keep
    // the window from closing.
    TMUESTRA = variable::T - NMUESTRA * PERIODO / D;
  }
  for (const Medida& m : medidas) m.memoria->TIC(TMUESTRA, m.senal);
}

// Needs g.ventana and its MEM1 to exist; CORRER_PUENTE provides both before the run starts.
void MEDIR_SALIDA(const Globales& g) {
  VentanaDeMedia& v = *g.ventana;
  VENTANA_MEDIA(v.TMUESTRA, v.NMUESTRA, g.D,
                {{v.MEM1, g.UD, V[PLAN_SENSADO.positivo], g.correccion}});
}

// Means strictly between -2 and 2 become 0, while 2.0 itself is kept. The previous result is
// unused but belongs to the signature that VENTANA_MEDIA calls.
double CERO_CERCA_DE_CERO(double /*anterior*/, double medido) {
  return (medido > -2.0 && medido < 2.0) ? 0.0 : medido;
}

// ---------------------------------------------------------------- [end of sweep]
bool FIN_DE_BARRIDO() { return variable::T >= variable::TFINAL; }

void BORRAR_CANALES(int32_t ultimo, std::initializer_list<int32_t> corrientes,
                    int32_t gridy_corrientes, int32_t gridy_comun,
                    std::initializer_list<int32_t> sin_grilla) {
  traxp::GRIDY = gridy_comun;
  protocolo::BORRAR_CANALES(ultimo, traxp::NEGRO, sin_grilla, corrientes, gridy_corrientes);
}

// Does nothing until the sweep ends, then returns true so the caller can add its own closing work.
// A null g, or one without a window, just skips the counter reset.
bool CERRAR_BARRIDO(const Globales* g, int32_t ultimo, std::initializer_list<int32_t> corrientes,
                    int32_t gridy_corrientes, std::initializer_list<int32_t> sin_grilla) {
  if (!FIN_DE_BARRIDO()) return false;
  if (g != nullptr && g->ventana != nullptr) {
    g->ventana->TMUESTRA = 0.0;
    g->ventana->NMUESTRA = 0.0;
  }
  BORRAR_CANALES(ultimo, corrientes, gridy_corrientes, traxp::GRIDY, sin_grilla);
  RETROCEDER_TIEMPO();
  return true;
}

// Keeps the overshoot past TFINAL: with limits 0 and 0.02, T = 0.020003 becomes 0.000003 and not
// 0.
void RETROCEDER_TIEMPO() { variable::T = variable::T - variable::TFINAL + variable::TINICIAL; }

void CERRAR_PASO_CON_ESPECTRO(const Globales& g, memorias::TMEMORIA& mem2, int32_t ultimo,
                              std::initializer_list<int32_t> corrientes,
                              int32_t gridy_corrientes, bool con_espectro,
                              ArmonicosRelativos& medidos) {
  const double r = g.RSHUNT;
  TRAZAR_FASE_R(2, 14, r);
  MEDIR_SALIDA(g);
  // The sample is stored before CERRAR_BARRIDO, which may move T back to the start of the sweep.
  mem2.TIC(variable::T, CORRIENTE_FASE_R(PLAN_SENSADO, r));
  // Steps in mid-sweep end here. Channel 3 is left without a grid because the spectrum is plotted
  // on it below, once the channels have been erased.
  if (!CERRAR_BARRIDO(&g, ultimo, corrientes, gridy_corrientes, {3})) return;
  if (con_espectro) {
    mem2.FFT();
    PlotMems::PLOTMEM_ESPECTROUNU1BAR_0_25(3, mem2);
    // The spectrum leaves its own division counts; the frames' grids need theirs back.
    traxp::GRIDX = 12;
    traxp::GRIDY = 10;
  }
  // Without a spectrum there has been no FFT to read, so the fundamental counts as 0 and the
  // measured ratios are cleared.
  const double fundamental = con_espectro ? mem2.POTENCIAARMONICA(1) : 0.0;
  // Power goes with the square of amplitude, hence the root: a power ratio of 0.04 is a relative
  // amplitude of 0.2. The test avoids dividing by a fundamental of zero.
  for (size_t k = 0; k < medidos.size(); ++k)
    medidos[k] = fundamental > 0.0 ? std::sqrt(mem2.POTENCIAARMONICA(ARMONICOS_DE_FASE[k]) / fundamental) : 0.0;
  // Done with or without the spectrum, so the memory's time goes back by the same sweep length as
  // T.
  mem2.RETROCESOBARRIDO(variable::TFINAL - variable::TINICIAL);
}

// ---------------------------------------------------------------- [screen of two units]
namespace {
constexpr SeisCanales LINEAS_EN_MARCO_2{14, 15, 16, 17, 18, 19};
}  // namespace

void PANTALLA_TENSION_T1(const char* titulo_tension_t1) {
  PANTALLA_DE_PUENTE(11, 3,
                     MARCO_CORRIENTES(1, "corriente de tiristores", "30\xA7/DIV",
                                      "  6  5  4  3   2  1", 13),
                     {{2, -750.0, 150.0, titulo_tension_t1, "30\xA7/DIV", "150 V/DIV"}});
  // Channels 0, 1 and 2 own the three frames; 3 to 19 are laid over them here. PASO_TENSION_T1
  // passes 19 as the last channel to erase, so a new channel must be added there too.
  SUPERPONER({3, 4, 5, 11, 12, 13}, 0);
  SUPERPONER({6, 7, 8, 9, 10}, 1);
  SUPERPONER({14, 15, 16, 17, 18, 19}, 2);
  COLOREAR({{0, traxp::AMARILLO}});
  COLOREAR_LINEAS(LINEAS_EN_MARCO_0);
  COLOREAR_TIRISTORES(TIRISTORES_EN_MARCO_1, traxp::ROJO, traxp::GRISOSCURO);
  COLOREAR({{2, traxp::AMARILLO}});
  COLOREAR_LINEAS(LINEAS_EN_MARCO_2);
  // CSV names: the bands of uD (20 V either side) and of uAK1 (5 V) by their values; the
  // line voltages of the bottom frame are the references uAK1 is read against.
  NOMBRAR_LINEAS(LINEAS_EN_MARCO_0);
  NOMBRAR_TIRISTORES(TIRISTORES_EN_MARCO_1);
  protocolo::CANAL_CSV(0, "uD", "V", 1.0, 20.0);
  NOMBRAR_LINEAS(LINEAS_EN_MARCO_2, "_ref");
  protocolo::CANAL_CSV(2, "uAK1", "V", 1.0, 5.0);
}

void PASO_TENSION_T1(const Globales& g, Conmutacion juego) {
  const double r = g.RSHUNT;
  const double alpha = *g.ALPHA;
  double& wt = *g.WT;
  // Must come first: it writes wt, through the reference to *g.WT, and gives the enx that the
  // labels below are placed with.
  const int32_t enx = COMENZAR_PASO(wt);
  ANOTAR_ALPHA(1, 30.0, alpha, wt, enx, 70, 20, 140, "\xE0 para T1");
  // Text numbers must not collide: the line labels take 1 to 6 and 7 to 12, and the commutations
  // 13 to 18.
  ANOTAR_LINEAS(1, wt, enx, 15);
  ANOTAR_LINEAS(7, wt, enx, 335);
  ANOTAR_CONMUTACIONES(juego, 13, alpha, wt, enx, 130, {traxp::AMARILLO, traxp::AMARILLO});
  TRAZAR_SALIDA_Y_CORRIENTES(LINEAS_EN_MARCO_0, CORRIENTES(PLAN_SENSADO, r));
  TRAZAR_LINEAS(LINEAS_EN_MARCO_2, PLAN_SENSADO);
  // Measured from the phase node, so it includes the drop in T1's sensing resistor as well as the
  // valve's own voltage.
  TRAZO_GRUESO(2, V[PLAN_SENSADO.fase[0]] - V[PLAN_SENSADO.positivo], 5.0);
  MEDIR_SALIDA(g);
  CERRAR_BARRIDO(&g, 19, {1, 6, 7, 8, 9, 10}, 13);
}

// ---------------------------------------------------------------- [theory]
double UD_CONTINUA(double alpha) { return UD0 * std::cos(alpha * SEXRAD); }

// The pieces meet at their limits: at 60 both give UD0 / 2, and at 120 the cosine is -1 and the
// mean reaches 0. At 90 the result is 0.134 UD0.
double UD_CORTADA(double alpha) {
  if (alpha <= 60.0) return UD_CONTINUA(alpha);
  if (alpha >= 120.0) return 0.0;
  return UD0 * (1.0 + std::cos((alpha + 60.0) * SEXRAD));
}

double UD_MIXTO(double alpha) { return UD0 / 2.0 * (1.0 + std::cos(alpha * SEXRAD)); }

// Recovers the angle whose cosine is COSENO through an arctangent and returns its distance from
// ALPHA in degrees. COSENO = 0.5 gives 60, so ALPHA = 30 yields an overlap of 30; COSENO = -0.5 is
// worked as 60 and then turned into 120.
double SOLAPE_DEL_PANEL(double ALPHA, double COSENO) {
  double x = COSENO;
  // Avoids dividing by zero below; such values come out as practically 90 degrees.
  if (-1e-05 < x && x < 1e-06) x = 1e-06;
  const bool obtuso = x < 0.0;
  x = std::fabs(x);
  double u = std::atan(std::sqrt(std::fabs(1.0 - x * x)) / x);
  constexpr double pi = 3.141592653589793;
  if (obtuso) u = pi - u;
  return std::fabs(u * 180.0 / pi - ALPHA);
}

double REDUCCION_POR_SOLAPE(int h, double alpha, double u) {
  // F tends to 1 as u goes to 0 (numerator and denominator both go as u sin alpha, as u^2
  // at alpha = 0). Below a thousandth of a degree, the overlap left by rounding in an
  // arc cosine without inductance, the quotient of two vanishing terms is noise (0/0 at
  // 1e-14 degrees), while the limit is off by less than 1e-7.
  if (std::isnan(u)) return u;  // a commutation that cannot complete
  if (u < 1e-3) return 1.0;
  const double a = alpha * SEXRAD, m = u * SEXRAD;
  // For h = 1 the general term would be 0/0; m / 2 is its limit.
  const double A = h == 1 ? m / 2.0 : std::sin((h - 1) * m / 2.0) / (h - 1);
  const double B = std::sin((h + 1) * m / 2.0) / (h + 1);
  // Rounding can leave the sum under the root slightly negative, and the max keeps the root real.
  return std::sqrt(std::max(0.0, A * A + B * B - 2.0 * A * B * std::cos(2.0 * a + m))) /
         (std::cos(a) - std::cos(a + m));
}

// Amplitude relative to the fundamental. As the overlap vanishes both factors become 1 and 1/h
// remains: 0.2 for the fifth.
double ARMONICO_CON_SOLAPE(int h, double alpha, double u) {
  return REDUCCION_POR_SOLAPE(h, alpha, u) / (h * REDUCCION_POR_SOLAPE(1, alpha, u));
}

void TEORIA_UD(const char* etiqueta, Media media, const double& ALPHA) {
  // The lambdas keep the address, so the theory follows ALPHA as the panel moves it. The variable
  // must outlive the registration.
  const double* alpha = &ALPHA;
  switch (media) {
    case Media::CONTINUA:
      // The literal is split because a hexadecimal escape takes in every hex digit after it, and
      // the c of \"cos\" is one.
      protocolo::TEORIA(etiqueta, "1.35\xFAU\xFA" "cos \xE0 = 514.4\xFA" "cos \xE0",
                        [alpha] { return UD_CONTINUA(*alpha); });
      break;
    case Media::CORTADA:
      protocolo::TEORIA(etiqueta,
                        "514.4\xFA" "cos \xE0 (\xE0\xF3" "60\xA7), 514.4\xFA(1+cos(\xE0+60\xA7)) (\xE0\xF3" "120\xA7), 0",
                        [alpha] { return UD_CORTADA(*alpha); });
      break;
    case Media::MIXTO:
      protocolo::TEORIA(etiqueta, "(514.4/2)\xFA(1+cos \xE0)", [alpha] { return UD_MIXTO(*alpha); });
      break;
  }
}

// Integrates one 60-degree pulse from its firing at 60 + alpha up to b, where the current dies or
// the next pulse takes over. For alpha = 30 with the current lasting, cos 90 - cos 150 = 0.866,
// the cosine of 30. For alpha = 90 and no inductance, b stops at 180 and gives 0.134, as in
// UD_CORTADA.
double UD_CARGA_RL(double alpha, double r, double l) {
  if (alpha >= 120.0) return 0.0;
  const double theta0 = (60.0 + alpha) * SEXRAD, fin = theta0 + 60.0 * SEXRAD;
  double b = fin;
  if (l <= 0.0) {
    b = std::min(fin, 3.141592653589793);  // a resistive load: the current follows the voltage
  } else {
    const double phi = std::atan2(W * l, r);
    // Going through atan2 and tan means a zero resistance causes no division by zero.
    const double tau = std::tan(phi);  // the load's time constant in radians of the network
    // The current starting from zero at theta0, without its amplitude factor: only its sign is
    // used.
    const auto i = [&](double theta) {
      return std::sin(theta - phi) - std::sin(theta0 - phi) * std::exp(-(theta - theta0) / tau);
    };
    // The first zero after theta0 within the pulse, if any: a scan of 0.25 degrees, then
    // bisection to well below a thousandth of a degree.
    const double paso = 0.25 * SEXRAD;
    // Starts one step late because the current is zero at theta0 itself. The bound runs one step
    // past fin so that, with the min, fin is tested too; if no zero appears, b stays at fin.
    for (double a = theta0 + paso; a < fin + paso; a += paso) {
      const double z = std::min(a, fin);
      if (i(z) <= 0.0) {
        double bajo = z - paso, alto = z;
        for (int k = 0; k < 40; ++k) {
          const double m = (bajo + alto) / 2.0;
          (i(m) > 0.0 ? bajo : alto) = m;
        }
        b = std::min(alto, fin);
        break;
      }
    }
  }
  return UD0 * (std::cos(theta0) - std::cos(b));
}

void TEORIA_UD_RL(const char* etiqueta, const double& ALPHA, double r, const double& l) {
  // ALPHA and l are followed through their addresses and must stay alive; r is copied and stays
  // fixed.
  const double *alpha = &ALPHA, *ll = &l;
  protocolo::TEORIA(etiqueta,
                    "514.4\xFA(cos(60\xA7+\xE0)-cos \xE1), \xE1=min(extinci\xA2n de iD,120\xA7+\xE0)",
                    [alpha, ll, r] { return UD_CARGA_RL(*alpha, r, *ll); });
}

// The pulse width w is 60 degrees up to alpha = 60 and shrinks after that: 30 at alpha = 90. The
// early return at 120 avoids a zero width in the denominator. For h = 5 and alpha = 30 the result
// is 0.433 / 2.165 = 0.2.
double ARMONICO_RUEDA_LIBRE(int32_t h, double alpha) {
  if (alpha >= 120.0) return 0.0;
  const double w = std::min(60.0, 120.0 - alpha) * SEXRAD;
  const double treinta = 30.0 * SEXRAD;
  return std::fabs(std::sin(h * w / 2.0) * std::cos(h * treinta)) /
         (h * std::sin(w / 2.0) * std::cos(treinta));
}

// The half-width medio is 90 degrees at alpha = 0, where the fifth is 0.2. At alpha = 36 it is 72
// and the fifth vanishes, as 5 x 72 is a full turn. Alpha must stay below 180, where the
// denominator becomes 0; the panel stops at 170.
double ARMONICO_MIXTO(int32_t h, double alpha) {
  const double sesenta = 60.0 * SEXRAD, medio = (180.0 - alpha) * SEXRAD / 2.0;
  return std::fabs(std::sin(h * sesenta) * std::sin(h * medio)) / (h * std::sin(sesenta) * std::sin(medio));
}

void TEORIA_ARMONICOS(Espectro espectro, const double& ALPHA, const ArmonicosRelativos& medidos) {
  const double* alpha = &ALPHA;
  for (size_t k = 0; k < ARMONICOS_DE_FASE.size(); ++k) {
    const int32_t h = ARMONICOS_DE_FASE[k];
    const std::string n = std::to_string(h);
    // Points into the caller's array, which CERRAR_PASO_CON_ESPECTRO refreshes at the end of a
    // sweep, so that array must outlive the registration.
    const double* medido = &medidos[k];
    // The angle h times 30 or 60 degrees written out, to keep each line within the window.
    const std::string formula =
        espectro == Espectro::RUEDA_LIBRE
            ? "|sen(" + n + "w/2)cos" + std::to_string(30 * h) + "\xA7|/(" + n +
                  "sen(w/2)cos30\xA7);w=min(60\xA7,120\xA7-\xE0)"
            : "|sen" + std::to_string(60 * h) + "\xA7\xFAsen(" + n + "(180\xA7-\xE0)/2)|/(" + n +
                  "sen60\xA7\xFAsen((180\xA7-\xE0)/2))";
    double (*relativo)(int32_t, double) =
        espectro == Espectro::RUEDA_LIBRE ? ARMONICO_RUEDA_LIBRE : ARMONICO_MIXTO;
    protocolo::TEORIA_MEDIDA("I" + n + "/I1", formula, [alpha, h, relativo] { return relativo(h, *alpha); },
                             [medido] { return *medido; }, "p.u.", 3);
  }
}

// ---------------------------------------------------------------- [run and panel]
namespace {

// The bridge being run and its panel: the shared hooks and the panel procedure take no
// arguments.
const Globales* globales_en_marcha = nullptr;
const PanelDePuente* panel_en_marcha = nullptr;
void (*panel_propio)() = nullptr;

// Relies on both pointers above being set, which CORRER_PUENTE does before installing this
// procedure. The unit's own controls go in between the firing control and the reading.
void panel_de_puente() {
  const Globales& g = *globales_en_marcha;
  const PanelDePuente& p = *panel_en_marcha;
  TEXTO_PANEL(p.arriba, p.medio, p.abajo);
  CONTROL_DISPARO(*g.ALPHA, p.paso);
  if (panel_propio != nullptr) panel_propio();
  LECTURA_PANEL(7, p.etiqueta_ud, "V", 0, *g.UD, " grados", "\xA7", 1, *g.WT);
}

// The memories are created before the hooks are registered and freed only after PASEO returns,
// since the steps write into them. Their pointers are then nulled so that none is left dangling.
void correr(const Globales* g, const Unidad& u, const Memoria* mems, size_t n) {
  globales_en_marcha = g;
  traxp::QUITA = 5;
  for (size_t k = 0; k < n; ++k)
    *mems[k].destino = memorias::TMEMORIA::CREATE_INIT(mems[k].periodo, mems[k].puntos, 0.0, 0.0)
                           ->NOMBRAR(mems[k].nombre, mems[k].unidad);
  protocolo::GANCHOS(u.CIRT1, u.CIRT2, FUNCSR, u.INICIO, u.PESCA, FIN);
  ucntrl::INIT();
  if (u.panel != nullptr) u.panel();
  protocolo::PASEO();
  for (size_t k = 0; k < n; ++k) {
    (*mems[k].destino)->FREE();
    *mems[k].destino = nullptr;
  }
}

}  // namespace

// Runs without globals. Such a unit cannot use the shared CIRT1, CIRT2 and PESCA hooks below,
// because they dereference globales_en_marcha.
void CORRER(const Unidad& u, std::initializer_list<Memoria> memorias_de_la_unidad) {
  correr(nullptr, u, memorias_de_la_unidad.begin(), memorias_de_la_unidad.size());
}

void CORRER(const Globales& g, const Unidad& u,
            std::initializer_list<Memoria> memorias_de_la_unidad) {
  correr(&g, u, memorias_de_la_unidad.begin(), memorias_de_la_unidad.size());
}

void CORRER_PUENTE(const Globales& g, double ud_inicial, const Unidad& u, const PanelDePuente& p,
                   double periodo_mem1, int32_t puntos_mem1,
                   std::initializer_list<Memoria> otras_memorias) {
  panel_en_marcha = &p;
  panel_propio = u.panel;
  *g.UD = ud_inicial;
  *g.ventana = VentanaDeMedia{};
  // Built after the window has been reset, because the reset would otherwise overwrite the MEM1
  // pointer that correr fills in.
  std::vector<Memoria> mems{{&g.ventana->MEM1, periodo_mem1, puntos_mem1, "uD", "V"}};  // MEDIR_SALIDA's
  mems.insert(mems.end(), otras_memorias.begin(), otras_memorias.end());
  // Works on a copy so the caller's Unidad keeps its own panel, which panel_de_puente calls
  // through panel_propio.
  Unidad con_panel = u;
  con_panel.panel = panel_de_puente;
  correr(&g, con_panel, mems.data(), mems.size());
  panel_en_marcha = nullptr;  // p lives only as long as this call
}

// ------------------------------------------------- [hooks of the bridge being run]
void CIRT1_CORRIENTE_CONSTANTE() {
  FUENTES_Y_SENSORES(globales_en_marcha->RSHUNT);
  // The constant 10 matches the height BLOQUE_ENCENDIDO gives a conducting valve.
  lib_basi::IG(0, PLAN_SENSADO.positivo, 0, 10.0);
}

void CIRT1_RESISTIVA() {
  FUENTES_Y_SENSORES(globales_en_marcha->RSHUNT);
  lib_basi::R(PLAN_SENSADO.positivo, 0, 56.0);
}

// Reads ALPHA afresh on each call, so a change on the panel reaches the valves the next time the
// hook runs.
void CIRT2_THMI() { VALVULAS(PLAN_SENSADO, PUENTE_THMI, *globales_en_marcha->ALPHA); }

void PESCA_TENSION_T1_FLECHAS() { PASO_TENSION_T1(*globales_en_marcha, Conmutacion::FLECHAS); }

// Chooses the labels again at each step, so they change from arrows to pairs to none as ALPHA is
// raised.
void PESCA_TENSION_T1_RESISTIVA() {
  PASO_TENSION_T1(*globales_en_marcha,
                  CONMUTACION_RESISTIVA(*globales_en_marcha->ALPHA));
}

void FIN() { protocolo::FIN_CERRANDO(); }

void TEXTO_PANEL(const char* arriba, const char* medio, const char* abajo) {
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVERTEXTO::INIT(0, arriba, medio, abajo));
}

void LECTURA_PANEL(int32_t fila, const char* etiqueta1, const char* unidad1, int32_t decimales1,
                   double& valor1, const char* etiqueta2, const char* unidad2,
                   int32_t decimales2, double& valor2) {
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(fila, etiqueta1, unidad1, decimales1, valor1,
                                                   etiqueta2, unidad2, decimales2, valor2));
}

// Ties one variable both to a panel button and to a named parameter, so both act on the same
// storage, which must outlive them.
void CONTROL_PANEL(int32_t fila, const char* etiqueta, const char* unidad, int32_t decimales,
                   double minimo, double maximo, double inicial, double paso, double& variable,
                   const char* nombre) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(fila, etiqueta, unidad, decimales, minimo, maximo,
                                             inicial, paso, variable));
  protocolo::PARAMETRO(nombre, variable);
}

void CONTROL_DISPARO(double& ALPHA, double paso) {
  CONTROL_PANEL(8, " Disparo", "\xA7", 0, 0.0, 170.0, 30.0, paso, ALPHA, "ALPHA");
}

}  // namespace puente3
