// test_medidas_puente - the measurements from the waveforms on the bridge with series
// inductances (U_4_RECTI): overlap u and extinction angle against a calculation of the
// test's own from the valve currents of the same run's CSV, at several (alpha, L); the
// mean and rms of uD and the THD of the line current against the CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "experiments/ch4/u_4_modinv.h"
#include "experiments/ch4/u_4_recti.h"
#include "experiments/ch6/u_6_pul12_c.h"
#include "experiments/ch5/u_zarvel53.h"
#include "experiments/ch5/u_zarvel54.h"
#include "experiments/tests/test_ch4_lote.h"
#include "scope/medidas.h"
#include "scope/valvulas.h"

namespace {

using namespace ch4_lote;

std::map<std::string, double> medidas_por_etiqueta() {
  std::map<std::string, double> m;
  for (const auto& x : medidas::del_barrido()) m[x.etiqueta] = x.valor;
  return m;
}

// The rows where a column is traced (the CSV holds the last sweep: from its first step to
// its last, a step past 360 degrees), as (angle, value), times a sign; with dos_periodos
// the same again a period later (the sweep repeats), so that an event after the window's
// end is found.
std::vector<std::pair<double, double>> columna(const Trazas& tr, const std::string& nombre, double signo = 1.0,
                                               bool dos_periodos = false) {
  std::vector<std::pair<double, double>> out;
  const auto& v = tr.col.at(nombre);
  for (size_t i = 0; i < tr.t.size(); ++i)
    if (!std::isnan(v[i]) && tr.t[i] >= 0) out.push_back({18000.0 * tr.t[i], signo * v[i]});
  const size_t n = dos_periodos ? out.size() : 0;
  for (size_t i = 0; i < n; ++i) out.push_back({out[i].first + 360.0, out[i].second});
  return out;
}

// The first angle after `desde` at which the column falls through zero (from above), or
// rises through it (from below), interpolated.
std::optional<double> cruce(const std::vector<std::pair<double, double>>& c, double desde, bool bajando) {
  for (size_t i = 1; i < c.size(); ++i) {
    const auto& [a0, v0] = c[i - 1];
    const auto& [a1, v1] = c[i];
    if (a1 <= desde || a1 < a0) continue;
    if (bajando ? (v0 > 0 && v1 <= 0) : (v0 <= 0 && v1 > 0)) return a0 + (a1 - a0) * v0 / (v0 - v1);
  }
  return std::nullopt;
}

// A valve current the CSV holds: a thyristor's own column (it falls through zero where
// the valve stops: its leakage is reverse then), or the input current of its phase (the
// upper valve's current less the lower one's; the leakage of both blocking valves keeps
// it off zero after a commutation, so the zero is read on the valve's own current in the
// engine's state, after checking that the two valves' recorded currents make the CSV's).
struct Traza {
  std::string columna;
  double signo;
  int valvula;  // 1 .. 6, in firing order
  bool de_fase = false;
};

std::optional<double> cero_de(const Trazas& tr, const Traza& x, const valvulas::Registro& r, double desde) {
  if (!x.de_fase) return cruce(columna(tr, x.columna, x.signo, true), desde, true);
  const size_t arriba = x.valvula % 2 == 1 ? x.valvula - 1 : (x.valvula + 2) % 6;  // 1 and 4 share a phase
  const size_t abajo = (arriba + 3) % 6;
  const auto c = columna(tr, x.columna);
  size_t j = 0, comparadas = 0;
  for (const auto& [a, v] : c) {
    // The same step: the CSV's time is written to 1e-10 degree or so.
    while (j + 1 < r.pasos.size() && 18000.0 * r.pasos[j].t < a - 1e-6) ++j;
    if (std::fabs(18000.0 * r.pasos[j].t - a) > 1e-6) continue;
    EXPECT_NEAR(v, r.pasos[j].i[arriba] - r.pasos[j].i[abajo], 1e-3) << x.columna << " at " << a;
    ++comparadas;
  }
  EXPECT_GT(comparadas, c.size() / 2) << x.columna;
  std::vector<std::pair<double, double>> i;
  const size_t k = static_cast<size_t>(x.valvula - 1);
  for (const valvulas::Paso& p : r.pasos) i.push_back({18000.0 * p.t, p.i[k]});
  for (size_t n = 0, m = i.size(); n < m; ++n) i.push_back({i[n].first + 360.0, i[n].second});
  return cruce(i, desde, true);
}

struct Caso {
  std::string unidad;
  protocolo::RunProc run;
  double alpha, l_mh;
  std::vector<Traza> trazas;
  size_t puente = 0;
  double retraso = 0;
  std::string u = "u medido", gama = "Gama medido";
  bool amortiguador_de_10k = false;  // across the inductances, else 1 kohm
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.unidad << " " << c.u << " " << c.alpha << " " << c.l_mh; }

class MedidasPuente : public testing::TestWithParam<Caso> {};

// The gates open on the unit's own schedule: valve K's at 30 + alpha + 60 (K - 1) degrees
// (T3's at 150 + alpha), plus the bridge's delay; the valve fires at the first step it
// conducts at from then (the engine's state recorded at every step), the step before it
// blocking. The outgoing valve K's current falls through zero u after the incoming valve
// K + 2 fires (the CSV's column); then, from the recorded state, the outgoing valve's
// voltage turns positive.
TEST_P(MedidasPuente, OverlapAndExtinctionFromTheValveCurrents) {
  const Caso c = GetParam();
  const std::string csv = archivo_temporal("trazas.csv");
  correr(c.run, 3, {{"ALPHA", c.alpha}, {"L_CONMU", c.l_mh}}, "", csv);
  const Trazas tr = leer_trazas(csv);
  ASSERT_GT(valvulas::del_barrido().size(), c.puente);
  const valvulas::Registro& r = valvulas::del_barrido()[c.puente];
  ASSERT_GT(r.pasos.size(), 2u);
  double u = 0, gamma = 0;
  int n = 0;
  for (const Traza& x : c.trazas) {
    const int entrante = (x.valvula + 1) % 6 + 1;
    // The record runs from the sweep's first step (one step past 0 degrees) to its last,
    // at 360: a gate that opens at 0 fires the valve at that last step (the engine takes
    // the step up to the gate's instant), so a gate before the record's first step is
    // looked for a period later, on the record followed by itself a period on.
    double compuerta = std::fmod(30.0 + c.alpha + c.retraso + 60.0 * (entrante - 1), 360.0);
    if (compuerta < 18000.0 * r.pasos.front().t - 1e-6) compuerta += 360.0;
    std::vector<std::pair<double, bool>> conduce;
    for (double periodo : {0.0, 360.0})
      for (const valvulas::Paso& p : r.pasos)
        conduce.push_back({18000.0 * p.t + periodo, p.conduce[static_cast<size_t>(entrante - 1)]});
    std::optional<double> disparo;
    for (size_t j = 1; j < conduce.size() && !disparo; ++j) {
      if (conduce[j].first >= compuerta - 1e-6 && conduce[j].second) {
        // Off at the step before: the valve fires here, it was not already on (as it is
        // when the gate looked for is later than the one the unit opened).
        EXPECT_FALSE(conduce[j - 1].second) << x.columna << " already conducting at " << conduce[j - 1].first;
        disparo = conduce[j].first;
      }
    }
    ASSERT_TRUE(disparo) << x.columna;
    // Within a step of the largest (0.18 degree in chapter 4, 0.36 in chapter 6), and at
    // alpha 0 the forward drop's wait.
    EXPECT_LT(*disparo - compuerta, 0.4) << x.columna;
    const std::optional<double> cero = cero_de(tr, x, r, *disparo);
    ASSERT_TRUE(cero) << x.columna;
    ASSERT_LT(*cero, *disparo + 40.0) << x.columna;
    std::vector<std::pair<double, double>> v;
    for (const valvulas::Paso& p : r.pasos) v.push_back({18000.0 * p.t, p.v[static_cast<size_t>(x.valvula - 1)]});
    for (size_t i = 0, m = v.size(); i < m; ++i) v.push_back({v[i].first + 360.0, v[i].second});
    const std::optional<double> positiva = cruce(v, *cero, false);
    ASSERT_TRUE(positiva) << x.columna;
    u += *cero - *disparo;
    gamma += *positiva - *cero;
    ++n;
  }
  const auto m = medidas_por_etiqueta();
  ASSERT_EQ(m.count(c.u), 1u);
  ASSERT_EQ(m.count(c.gama), 1u);
  const std::string donde = c.unidad + " alpha " + std::to_string(c.alpha) + ", L " + std::to_string(c.l_mh) + " mH";
  // The measurement takes every commutation of the bridge, the test those of the traced
  // valves: in the steady state they agree to a tenth of a degree (the extinction to two
  // tenths: in the twelve-pulse converter the other bridge's notches fall on the valves'
  // voltages a little differently).
  EXPECT_NEAR(m.at(c.u), u / n, 0.1) << donde;
  EXPECT_NEAR(m.at(c.gama), gamma / n, 0.2) << donde;
  // And near what the closed form gives. With the 10 kohm dampers across the inductances
  // and the valves' drop the circuit's overlap is some tenths of a degree shorter; the
  // 1 kohm dampers of the other units carry a tenth to a third of the commutated current
  // while it changes, and the commutation ends sooner, by up to a third.
  const double formula = solapamiento(c.alpha, c.l_mh / 1000.0, 1.0, VPICO);
  if (c.amortiguador_de_10k) {
    EXPECT_NEAR(m.at(c.u), formula, 0.6) << donde;
  } else {
    EXPECT_LE(m.at(c.u), formula) << donde;
    EXPECT_GE(m.at(c.u), 0.65 * formula) << donde;
  }
  // In an inverter past 120 degrees the valve is reverse biased until the line voltage
  // between its phase and the incoming one turns positive: 180 - alpha - u, the dampers'
  // currents moving the terminals' voltage by some tenths of a degree.
  if (c.alpha >= 120.0) {
    EXPECT_NEAR(m.at(c.gama), 180.0 - c.alpha - m.at(c.u), 0.7) << donde;
  }
  // The T window's line of the panel's u (itself the formula) shows the measured overlap
  // (that of both bridges together, in the twelve-pulse converter).
  // Its formula, cos(alpha + u) = ..., defines u implicitly: the heading reads "u de ...".
  const std::vector<std::string> t = protocolo::LINEAS_DE_TEORIA();
  char medido[32];
  std::snprintf(medido, sizeof medido, "medido %.1f \xA7", m.at("u medido"));
  bool hallado = false;
  for (size_t k = 0; k + 1 < t.size(); ++k)
    if (t[k].rfind("u de cos(", 0) == 0) hallado = t[k + 1].find(medido) != std::string::npos;
  EXPECT_TRUE(hallado) << "no line with '" << medido << "'";
}

std::vector<Caso> casos() {
  std::vector<Caso> out;
  // The rectifier traces all six valves, the inverter T1 and T3 alone.
  std::vector<Traza> seis;
  for (int k = 1; k <= 6; ++k) seis.push_back({"iT" + std::to_string(k) + " [A]", 1.0, k});
  for (auto [a, l] : {std::pair{0.0, 30.0}, {30.0, 10.0}, {30.0, 60.0}, {60.0, 30.0}, {90.0, 60.0}})
    out.push_back({"U_4_RECTI", U_4_RECTI::RUN_4_RECTI, a, l, seis, 0, 0.0, "u medido", "Gama medido", true});
  const std::vector<Traza> dos{{"iT1 [A]", 1.0, 1}, {"iT3 [A]", 1.0, 3}};
  for (auto [a, l] : {std::pair{130.0, 10.0}, {150.0, 50.0}, {140.0, 100.0}})
    out.push_back({"U_4_MODINV", U_4_MODINV::RUN_4_MODINV, a, l, dos});
  // The twelve-pulse converter traces the input currents of phase u of the delta-fed
  // bridge ("A", 30 degrees later) and of phase x of the star-fed one ("B"): valves 1 and 4.
  // Its Alpha steps by 2 degrees from 30: 14 is a value it takes (15 would run at 14).
  for (auto [a, l] : {std::pair{14.0, 10.0}, {30.0, 50.0}, {60.0, 100.0}}) {
    out.push_back({"U_6_PUL12_C", U_6_PUL12_C::RUN_6_PUL12_C, a, l, {{"iU [A]", 1.0, 1, true}, {"iU [A]", -1.0, 4, true}}, 0,
                   30.0, "u medido A", "Gama medido A"});
    out.push_back({"U_6_PUL12_C", U_6_PUL12_C::RUN_6_PUL12_C, a, l, {{"iX [A]", 1.0, 1, true}, {"iX [A]", -1.0, 4, true}}, 1,
                   0.0, "u medido B", "Gama medido B"});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Casos, MedidasPuente, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<Caso>& i) {
                           return i.param.unidad + "_" + i.param.u.substr(i.param.u.size() - 1) + "_a" +
                                  std::to_string(static_cast<int>(i.param.alpha)) + "_L" +
                                  std::to_string(static_cast<int>(i.param.l_mh));
                         });

// Mean and rms of uD and the THD of iR against the CSV's own columns: trapezoids between
// the rows, closed by the segment from the last row back to the first a period later
// (the sweep repeats), and the fundamental of iR by a Fourier sum over the same segments.
TEST(MedidasPuenteCsv, MeanRmsAndThdAgainstTheCsv) {
  const std::string csv = archivo_temporal("trazas.csv");
  correr(U_4_RECTI::RUN_4_RECTI, 3, {{"ALPHA", 30.0}, {"L_CONMU", 30.0}}, "", csv);
  const Trazas tr = leer_trazas(csv);
  const auto m = medidas_por_etiqueta();
  const auto promedios = [&tr](const std::string& nombre, double& media, double& eficaz, double& a1, double& b1) {
    auto c = columna(tr, nombre);
    c.push_back({c.front().first + 360.0, c.front().second});
    double s = 0, s2 = 0, sc = 0, ss = 0, dur = 0;
    for (size_t i = 1; i < c.size(); ++i) {
      const double d = (c[i].first - c[i - 1].first) / 18000.0;
      if (d <= 0) continue;
      const double y0 = c[i - 1].second, y1 = c[i].second;
      const double tm = (c[i].first + c[i - 1].first) / 2 / 18000.0;
      s += (y0 + y1) / 2 * d;
      s2 += (y0 * y0 + y0 * y1 + y1 * y1) / 3 * d;
      sc += (y0 + y1) / 2 * std::cos(W * tm) * d;
      ss += (y0 + y1) / 2 * std::sin(W * tm) * d;
      dur += d;
    }
    media = s / dur;
    eficaz = std::sqrt(s2 / dur);
    a1 = 2 * sc / dur;
    b1 = 2 * ss / dur;
  };
  double media, eficaz, a1, b1;
  promedios("uD [V]", media, eficaz, a1, b1);
  EXPECT_NEAR(m.at("uD medio"), media, 1e-6 * std::fabs(media));
  EXPECT_NEAR(m.at("uD eficaz"), eficaz, 1e-6 * eficaz);
  promedios("iR [A]", media, eficaz, a1, b1);
  const double i1 = std::hypot(a1, b1) / std::sqrt(2.0);
  const double thd = std::sqrt(eficaz * eficaz - media * media - i1 * i1) / i1;
  EXPECT_NEAR(m.at("THD iR"), 100.0 * thd, 0.1);
  // A six-pulse line current with overlap has less distortion than its 31.1 % without.
  EXPECT_LT(m.at("THD iR"), 100.0 * std::sqrt(PI * PI / 9 - 1));
  EXPECT_GT(m.at("THD iR"), 20.0);
}

// The notch units on a constant 10 A: the width of the notches measured on a line
// voltage is the overlap, as the closed form cos(a + u) = cos a - 2 w L I / (sqrt 3 * 311)
// gives it with the commutation loop's inductance per phase, also at alpha 0, where each
// notch begins gradually (its departure grows from nothing), and where the notches of
// one line voltage differ in depth (those of a commutation between its own two phases
// reach zero, the others half as far). U_ZARVEL53: Lcc = 3 mH, on the terminals, within a
// step and a half (0.5 degree). U_ZARVEL54: LN + Lcc = 1 + 10 mH; at the terminals (uRS1)
// the 1 kohm dampers across the inductances leave a tail after the commutation's end, a
// degree and a half at the most, which the notch includes; before Lcc (uRS2) the notch
// is a tenth as deep (LN / (LN + Lcc)), its gradual start read a little later.
TEST(MedidasMuescas, NotchWidthIsTheOverlap) {
  struct Caso {
    protocolo::RunProc run;
    std::vector<double> alphas;
    double l;
    std::string canal;
    double abajo, arriba;  // the width less the overlap, at least and at most (degrees)
  };
  const std::vector<Caso> casos{
      {U_ZARVEL53::RUN_ZARVEL53, {0.0, 5.0, 10.0, 20.0}, 0.003, "uRS_borne", -0.5, 0.5},
      {U_ZARVEL54::RUN_ZARVEL54, {0.0, 10.0, 20.0}, 0.011, "uRS1", 0.0, 1.6},
      {U_ZARVEL54::RUN_ZARVEL54, {0.0, 10.0, 20.0}, 0.011, "uRS2", -1.0, 1.0},
  };
  for (const Caso& c : casos) {
    for (const double alpha : c.alphas) {
      correr(c.run, 3, {{"ALPHA", alpha}});
      const auto m = medidas_por_etiqueta();
      ASSERT_EQ(m.count(c.canal + " muesca ancho"), 1u) << c.canal << " " << alpha;
      const double u = solapamiento(alpha, c.l, 10.0, VPICO);
      EXPECT_GE(m.at(c.canal + " muesca ancho") - u, c.abajo) << c.canal << " " << alpha;
      EXPECT_LE(m.at(c.canal + " muesca ancho") - u, c.arriba) << c.canal << " " << alpha;
      EXPECT_GT(m.at(c.canal + " muesca prof."), 10.0) << c.canal << " " << alpha;
    }
  }
}

}  // namespace
