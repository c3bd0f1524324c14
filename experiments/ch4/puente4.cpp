// puente4 - the six-pulse bridge with commutation inductances shared by chapter 4.
#include "experiments/ch4/puente4.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"
#include "scope/valvulas.h"

namespace puente4 {

using variable::V;

namespace {
// The resistors entered by SENSORES and the divisions in CORRIENTE and CORRIENTE_FASE_R share this
// value, so it can change in one place: 2 A drop 0.02 V, and 0.02 / 0.01 gives the 2 A back.
constexpr double RSENSOR = 0.01;
// The lower valve of T2, T4, T6 belongs to phase T, R, S.
constexpr std::array<int32_t, 3> FASE_DEL_INFERIOR{2, 0, 1};
// The frames of SUBPLOT(1, filas) of the present screen (PANTALLA).
int32_t filas_de_la_pantalla = 1;

struct Terminales {
  int32_t anodo, catodo;
};
// K must be 1 to 6, since it indexes the arrays unchecked. With PLAN, T5 takes index 2 and runs
// from node 3 to node 12; T4 takes FASE_DEL_INFERIOR[1] = 0, phase R, and runs from node 13 to
// node 1.
Terminales terminales(const Plan& p, int32_t K) {
  if (K % 2 == 1) return {p.borne[(K - 1) / 2], p.superior[(K - 1) / 2]};
  const int32_t fase = FASE_DEL_INFERIOR[K / 2 - 1];
  return {p.inferior[fase], p.borne[fase]};
}
}  // namespace

// ---------------------------------------------------------------- [circuit]
void FUENTES(const Plan& p, int32_t primera, double tension) {
  for (int32_t k = 0; k < 3; ++k) lib_basi::VG(primera + k, p.neutro, p.generador[k], tension);
}

void INDUCTANCIAS(const Plan& p, double l, double r_amortiguamiento) {
  // With PLAN the inductance of R stops at node 16 and the sensor carries on to terminal 1; with
  // sensor_r = 0 it ends at terminal 1 itself, so the branch stays closed either way.
  const auto fin = [&p](int32_t k) { return k == 0 && p.sensor_r != 0 ? p.sensor_r : p.borne[k]; };
  for (int32_t k = 0; k < 3; ++k) lib_basi::L(p.generador[k], fin(k), l);
  for (int32_t k = 0; k < 3; ++k) lib_basi::R(p.generador[k], fin(k), r_amortiguamiento);
}

void SENSORES(const Plan& p) {
  if (p.sensor_r != 0) lib_basi::R(p.sensor_r, p.borne[0], RSENSOR);
  // A plan leaves a sensor out by giving the valve the rail's own node. CORRIENTE then subtracts a
  // voltage from itself and gives 0 for that valve, whatever it carries.
  for (int32_t k = 0; k < 3; ++k)
    if (p.superior[k] != p.positivo) lib_basi::R(p.positivo, p.superior[k], RSENSOR);
  for (int32_t k = 0; k < 3; ++k)
    if (p.inferior[k] != p.negativo) lib_basi::R(p.negativo, p.inferior[k], RSENSOR);
}

void PUENTE(const Plan& p, double tension, double l, double r_amortiguamiento) {
  FUENTES(p, 1, tension);
  INDUCTANCIAS(p, l, r_amortiguamiento);
  SENSORES(p);
}

namespace {
// The switch number of each plan's first thyristor, as the last CIRT2 entered it.
std::vector<std::pair<const Plan*, int32_t>> primeros;
}  // namespace

// The first number must be read before the TH calls, while ND still counts only the switches
// entered earlier. Plans are told apart by address, not by content, so MEDIR_VALVULAS has to be
// given the very same object, and that object must outlive its entry here.
void VALVULAS(const Plan& p, Compuerta compuerta) {
  const int32_t primero = variable::ND + 1;
  auto it = std::find_if(primeros.begin(), primeros.end(), [&p](const auto& x) { return x.first == &p; });
  if (it == primeros.end()) {
    primeros.push_back({&p, primero});
  } else {
    // A repeated CIRT2 overwrites the entry, so the list does not grow and the numbers follow any
    // change in the switches entered before this bridge.
    it->second = primero;
  }
  for (int32_t K = 1; K <= 6; ++K) {
    const Terminales t = terminales(p, K);
    lib_basi::TH(t.anodo, t.catodo, compuerta(K));
  }
}

void MEDIR_VALVULAS(const Plan& p, size_t indice, const char* nombre, double frecuencia, bool lecturas) {
  const auto it = std::find_if(primeros.begin(), primeros.end(), [&p](const auto& x) { return x.first == &p; });
  // A plan that VALVULAS has not yet entered has no switch numbers, so nothing is recorded for it.
  if (it == primeros.end()) return;
  valvulas::Puente puente;
  for (int32_t K = 1; K <= 6; ++K) {
    const Terminales t = terminales(p, K);
    // Relies on VALVULAS entering the six valves one after another in the order of K: if T1 is
    // switch 7, T3 is switch 9.
    puente[static_cast<size_t>(K - 1)] = {t.anodo, t.catodo, it->second + K - 1};
  }
  valvulas::medir(indice, {nombre, frecuencia, lecturas}, puente);
}

// ---------------------------------------------------------------- [measured quantities]
double CORRIENTE(const Plan& p, int32_t K) {
  // Both differences are taken in the valve's conducting direction, cathode to positive rail or
  // negative rail to anode, so forward current is positive for upper and lower valves alike.
  const Terminales t = terminales(p, K);
  if (K % 2 == 1) return (V[t.catodo] - V[p.positivo]) / RSENSOR;
  return (V[p.negativo] - V[t.anodo]) / RSENSOR;
}

// Only for a plan with sensor_r set; with 0 the difference is no longer that across a sensing
// resistor.
double CORRIENTE_FASE_R(const Plan& p) { return (V[p.sensor_r] - V[p.borne[0]]) / RSENSOR; }

// ---------------------------------------------------------------- [firing]
// The chapter-3 rule is written on the 50 Hz clock; another network's angle is handed to
// it as the time at which the 50 Hz network has that angle.
bool DISPARO_EN(int32_t K, double ALPHA, double wt) { return puente3::COMPUERTA(K, ALPHA, wt / W); }

bool DISPARO(int32_t K, double ALPHA) { return puente3::DISPARO(K, ALPHA); }

bool FORZAR_ARRANQUE(int32_t K, bool compuerta, bool* activo, bool apagar_resto) {
  if (variable::T < 0.001 && (activo == nullptr || *activo)) {
    // T3 joins S to the positive rail and T4 joins the negative rail to R, so this pair gives the
    // load current a complete path before the rule has fired any valve.
    if (K == 3 || K == 4) return true;
    return apagar_resto ? false : compuerta;
  }
  // Nothing here sets the flag again, so the caller must set it to true for a new run to be
  // forced.
  if (activo != nullptr) *activo = false;
  return compuerta;
}

// ---------------------------------------------------------------- [overlap]
double COSENO(double alpha, double l, double i, double tension) {
  // sqrt(3) * tension is the peak of the line voltage, tension being the phase peak. For alpha =
  // 60, l = 1 mH, i = 10 A and 100 V: 0.5 - 6.283 / 173.2 = 0.4637, an end at about 62.4 degrees
  // and an overlap of 2.4.
  return std::cos(alpha * PI / 180.0) - W * l * 2.0 * i / (1.7320508075688772 * tension);
}

double ARCOSENO(double c) {
  if (c < -1.0 || c > 1.0) return std::numeric_limits<double>::quiet_NaN();
  return std::acos(c) * 180.0 / PI;
}

double SOLAPAMIENTO_TEORICO(double alpha, double w, double l, double i, double tension) {
  // A NaN from ARCOSENO survives the subtraction, so a failed commutation stays NaN: alpha = 150
  // with a drop of 0.2 asks for the cosine -1.066.
  return ARCOSENO(std::cos(alpha * PI / 180.0) - 2.0 * w * l * i / (std::sqrt(3.0) * tension)) - alpha;
}

double UD_TEORICA(double alpha, double w, double l, double i, double tension) {
  return 3.0 * std::sqrt(3.0) * tension / PI * std::cos(alpha * PI / 180.0) - 3.0 * w * l * i / PI;
}

namespace {
// The literal is split after \xFB because a hex escape takes in every hex digit that follows, and
// the 3 would become part of it.
constexpr const char* FORMULA_U = "cos(\xE0+u) = cos \xE0 - 2\xFAwL\xFAI/(\xFB" "3\xFAU)";
}

void TEORIA_RECTIFICADOR(const char* etiqueta_u, const char* etiqueta_ud, const double& ALPHA, const double& L,
                         double I, const double& TENSION) {
  const double *alpha = &ALPHA, *l = &L, *tension = &TENSION;
  protocolo::TEORIA(etiqueta_u, FORMULA_U, [=] { return SOLAPAMIENTO_TEORICO(*alpha, W, *l, I, *tension); });
  if (etiqueta_ud == nullptr) return;
  protocolo::TEORIA(etiqueta_ud, "1.35\xFAU\xFA" "cos \xE0 - 3\xFAwL\xFAI/\xE3",
                    [=] { return UD_TEORICA(*alpha, W, *l, I, *tension); });
}

void TEORIA_INVERSOR(const double& ALPHA, const double& L, std::function<double()> corriente, const char* texto_i,
                     const double& TENSION) {
  const double *alpha = &ALPHA, *l = &L, *tension = &TENSION;
  // Gama holds its own copy of this closure and works the overlap out afresh, so it turns NaN
  // together with u. With alpha = 150 and u = 10, beta is 30 and Gama 20.
  const auto u = [=] { return SOLAPAMIENTO_TEORICO(*alpha, W, *l, corriente(), *tension); };
  protocolo::TEORIA("\xE1", "180 - \xE0", [=] { return 180.0 - *alpha; });
  protocolo::TEORIA("u", std::string(FORMULA_U) + ", " + texto_i + " (< -1: falla)", u);
  protocolo::TEORIA("Gama", "180 - \xE0 - u = \xE1 - u", [=] { return 180.0 - *alpha - u(); });
}

double FIN_DE_CONMUTACION(double alpha, double l, double i, double tension) {
  double coseno = COSENO(alpha, l, i, tension);
  // Keeps the division by absoluto below from dividing by zero; the result there is practically 90
  // degrees.
  if (coseno > -1e-06 && coseno < 1e-06) coseno = 1e-06;
  const double absoluto = std::fabs(coseno);
  // The arc cosine of the absolute value, written as an arc tangent; a negative cosine is then
  // mirrored about 90 degrees. For -0.5: atan(0.866 / 0.5) = 60, giving 120. For -1.1 the fabs
  // under the root still yields a number, about 157.4.
  double a = std::atan(std::sqrt(std::fabs(1.0 - absoluto * absoluto)) / absoluto);
  if (coseno < 0.0) a = PI - a;
  return a * 180.0 / PI;
}

double SOLAPAMIENTO(double alpha, double l, double i, double tension) {
  return FIN_DE_CONMUTACION(alpha, l, i, tension) - alpha;
}

// ---------------------------------------------------------------- [csv names]
void NOMBRAR_LINEAS(const std::array<int32_t, 6>& canales) {
  // Must keep the order of the array u in TRAZAR_LINEAS, as names and traces are matched by
  // position alone.
  constexpr std::array<const char*, 6> nombres{"uRS", "uRT", "uST", "uSR", "uTR", "uTS"};
  for (size_t k = 0; k < 6; ++k) protocolo::CANAL_CSV(canales[k], nombres[k], "V");
}

void NOMBRAR_TIRISTOR(int32_t canal, int32_t K, double escala, double base) {
  protocolo::CANAL_CSV(canal, "iT" + std::to_string(K), "A", escala, base);
}

// ---------------------------------------------------------------- [screen]
void PANTALLA(const Ventana& v, std::initializer_list<double> x0) {
  protocolo::VENTANA(v.NN, v.NINDEP, v.TINICIAL, v.TFINAL, v.DTMAX0, v.DTMAX0 / 100.0);
  // X0 is filled from index 1. A list shorter than the number of inductors leaves the later
  // entries as they were.
  int32_t k = 1;
  for (double x : x0) variable::X0[k++] = x;
  traxp::GRIDX = v.gridx;
  traxp::GRIDY = 8;
  traxp::SUBPLOT(1, v.filas);
  // Kept for the row conversions below, which divide by it: call PANTALLA before FILA_480 or
  // FILA_DESDE, with filas at least 1.
  filas_de_la_pantalla = v.filas;
}

// ---------------------------------------------------------------- [per step]
double GRADOS_DE(double T) {
  // 18000 is 360 degrees per 0.02 s. T = 0.025 gives 450, less one whole period, 90.
  const double g = 18000.0 * T;
  if (g < 360.0) return g;
  return g - 360.0 * std::trunc(T / 0.02);
}

void TIEMPO_DEL_TRAZO() { traxp::TRAXP_T = variable::T; }

int32_t COLUMNA(int32_t extra) { return traxp::PUNTOX() + traxp::CANAL[0].XP1 + extra; }

// PUNTOY takes no channel, so call this right after the TRAZO of canal, before another channel is
// drawn. FILA_DE_PLUMA reads the channel's own pen instead.
int32_t FILA(int32_t canal) { return traxp::PUNTOY() + traxp::CANAL[canal].YP1; }

int32_t FILA_DE_PLUMA(int32_t canal) { return traxp::CANAL[canal].YP + traxp::CANAL[canal].YP1; }

int32_t Y(double n) { return protocolo::PIX(n); }

namespace {
// The frames of the 480-line layout: SUBPLOT(1, filas) with 24 pixels over and 12 under
// each plot area, on GETMAXY = 479.
constexpr int32_t ALTO_480 = 479, MARGEN_ARRIBA_480 = 24, MARGEN_ABAJO_480 = 12;

struct Bordes {
  double celda_arriba, plot_arriba, plot_abajo, celda_abajo;
};
// With 4 frames the height is 479 / 4 = 119 in whole pixels, so frame 1 has its cell at 119 to 238
// and its plot area at 143 to 226.
Bordes bordes_480(int32_t k) {
  const int32_t h = ALTO_480 / filas_de_la_pantalla;
  return {double(k * h), double(k * h + MARGEN_ARRIBA_480), double((k + 1) * h - MARGEN_ABAJO_480),
          double((k + 1) * h)};
}
// Takes channel k as the one that sits in frame k, so the first filas channels must lie one per
// frame, from the top down.
Bordes bordes_actuales(int32_t k) {
  const traxp::CUADRO& c = traxp::CANAL[k];
  return {double(c.YFP1), double(c.YP1), double(c.YP2), double(c.YFP2)};
}
// The piecewise-linear map of one frame's cell from the edges a to the edges b.
double llevar(double n, const Bordes& a, const Bordes& b) {
  const auto tramo = [n](double a1, double a2, double b1, double b2) {
    // A margin or plot area of no height maps to its starting edge instead of dividing by zero.
    return a2 > a1 ? b1 + (n - a1) * (b2 - b1) / (a2 - a1) : b1;
  };
  if (n < a.plot_arriba) return tramo(a.celda_arriba, a.plot_arriba, b.celda_arriba, b.plot_arriba);
  if (n <= a.plot_abajo) return tramo(a.plot_arriba, a.plot_abajo, b.plot_arriba, b.plot_abajo);
  return tramo(a.plot_abajo, a.celda_abajo, b.plot_abajo, b.celda_abajo);
}
int32_t marco_480(double n) {
  const int32_t k = static_cast<int32_t>(std::floor(n / (ALTO_480 / filas_de_la_pantalla)));
  // The whole-pixel height leaves a few rows below the last frame: with 4 frames, row 478 gives 4
  // and is brought back to frame 3.
  return std::clamp(k, 0, filas_de_la_pantalla - 1);
}
int32_t marco_actual(int32_t fila) {
  for (int32_t k = 0; k < filas_de_la_pantalla; ++k)
    if (fila < traxp::CANAL[k].YFP2) return k;
  return filas_de_la_pantalla - 1;
}
}  // namespace

int32_t FILA_480(double n) {
  const int32_t k = marco_480(n);
  return static_cast<int32_t>(std::lround(llevar(n, bordes_480(k), bordes_actuales(k))));
}

// The shift is made in the 480-line layout, so d scales with the frame. The limits are those of
// the frame where the shifted row lands, not where it started: with 4 frames, 220 + 10 is held at
// 226, while 220 + 20 = 240 lies in frame 2 and moves to its plot top, 262.
int32_t FILA_DESDE(int32_t fila, double d) {
  const int32_t k = marco_actual(fila);
  const double n = llevar(fila, bordes_actuales(k), bordes_480(k)) + d;
  const Bordes b = bordes_480(marco_480(n));
  return FILA_480(std::clamp(n, b.plot_arriba, b.plot_abajo));
}

void TRAZO_GRUESO(int32_t canal, double valor, bool grueso) {
  if (!grueso) {
    traxp::TRAZO(canal, valor);
    return;
  }
  gfx::SETLINESTYLE(0, 0, 3);
  traxp::TRAZO(canal, valor);
  gfx::SETLINESTYLE(0, 0, 0);
}

void TRAZAR_LINEAS(const Plan& p, const std::array<int32_t, 6>& canales) {
  const double r = V[p.generador[0]], s = V[p.generador[1]], t = V[p.generador[2]];
  const std::array<double, 6> u{r - s, r - t, s - t, s - r, t - r, t - s};
  for (size_t k = 0; k < 6; ++k) traxp::TRAZO(canales[k], u[k]);
}

double TENSION_T3(const Plan& p, double ALPHA, double u, double G, double escala, double base) {
  // For ALPHA = 120 and u = 10, a is 40: vST is drawn for G between 41 and 160, vSR between 160
  // and 269. The last edge is ALPHA + 149, as u cancels out.
  const double a = ALPHA - 90.0 + u;
  const double r = V[p.generador[0]], s = V[p.generador[1]], t = V[p.generador[2]];
  if (a + 1.0 < G && G < a + 120.0) return (s - t) * escala + base;
  if (a + 120.0 < G && G < a + 120.0 + 119.0 - u) return (s - r) * escala + base;
  return base;
}

// ---------------------------------------------------------------- [end of sweep]
bool CERRAR_BARRIDO(int32_t ultimo, void (*propio)()) {
  if (!puente3::FIN_DE_BARRIDO()) return false;
  // The channels are cleared before propio runs, so what it draws is not wiped by this clearing,
  // and time goes back only afterwards, so propio still sees T at the end of the sweep.
  protocolo::BORRAR_CANALES(ultimo, traxp::NEGRO, {});
  if (propio != nullptr) propio();
  puente3::RETROCEDER_TIEMPO();
  return true;
}

// ---------------------------------------------------------------- [panel]
void TEXTO(int32_t fila, const char* arriba, const char* medio, const char* abajo, bool lectura) {
  ucntrl::PCTRL t = ucntrl::TCTRLVERTEXTO::INIT(fila, arriba, medio, abajo);
  if (lectura)
    ucntrl::INSERTDISPLAY(t);
  else
    ucntrl::INSERT(t);
}

}  // namespace puente4
