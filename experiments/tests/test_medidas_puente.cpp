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

#include "experiments/ch4/u_4_recti.h"
#include "experiments/ch5/u_zarvel53.h"
#include "experiments/tests/test_ch4_lote.h"
#include "scope/medidas.h"

namespace {

using namespace ch4_lote;

struct Caso {
  double alpha, l_mh;
};

class MedidasPuente : public testing::TestWithParam<Caso> {};

std::map<std::string, double> medidas_por_etiqueta() {
  std::map<std::string, double> m;
  for (const auto& x : medidas::del_barrido()) m[x.etiqueta] = x.valor;
  return m;
}

// The rows where a column is traced (the CSV holds the last sweep: from its first step to
// its last, a step past 360 degrees), as (angle, value).
std::vector<std::pair<double, double>> columna(const Trazas& tr, const std::string& nombre) {
  std::vector<std::pair<double, double>> out;
  const auto& v = tr.col.at(nombre);
  for (size_t i = 0; i < tr.t.size(); ++i)
    if (!std::isnan(v[i]) && tr.t[i] >= 0) out.push_back({18000.0 * tr.t[i], v[i]});
  return out;
}

// The first angle after `desde` at which the column falls through zero (from above), or
// rises through it (from below), interpolated.
std::optional<double> cruce(const std::vector<std::pair<double, double>>& c, double desde, bool bajando) {
  for (size_t i = 1; i < c.size(); ++i) {
    const auto& [a0, v0] = c[i - 1];
    const auto& [a1, v1] = c[i];
    if (a1 <= desde) continue;
    if (bajando ? (v0 > 0 && v1 <= 0) : (v0 <= 0 && v1 > 0)) return a0 + (a1 - a0) * v0 / (v0 - v1);
  }
  return std::nullopt;
}

// The valves fire on the unit's own schedule: valve K at 30 + alpha + 60 (K - 1) degrees
// (T3 at 150 + alpha). The outgoing valve K's current falls through zero u after the
// incoming valve K + 2 fires; then the valve stands between its phase and the incoming
// valve's, and its voltage turns positive where those two phase voltages cross again
// (the phase columns uR, uS, uT): for T1 (R) after T3 (S) takes the upper rail, where uR
// rises above uS.
TEST_P(MedidasPuente, OverlapAndExtinctionFromTheValveCurrents) {
  const Caso c = GetParam();
  const std::string csv = archivo_temporal("trazas.csv");
  correr(U_4_RECTI::RUN_4_RECTI, 3, {{"ALPHA", c.alpha}, {"L_CONMU", c.l_mh}}, "", csv);
  const Trazas tr = leer_trazas(csv);
  constexpr char FASE[7] = {' ', 'R', 'T', 'S', 'R', 'T', 'S'};
  double u = 0, gamma = 0;
  int n = 0;
  for (int k = 1; k <= 6; ++k) {
    const int entrante = (k + 1) % 6 + 1;
    const double disparo = std::fmod(30.0 + c.alpha + 60.0 * (entrante - 1), 360.0);
    const auto i = columna(tr, "iT" + std::to_string(k) + " [A]");
    const std::optional<double> cero = cruce(i, disparo, true);
    if (!cero || *cero > disparo + 40.0) continue;  // the handover crosses the sweep's end
    // Upper valves (odd) stand at u(own) - u(incoming), lower ones at the reverse.
    const std::string propia = std::string("u") + FASE[k] + " [V]", otra = std::string("u") + FASE[entrante] + " [V]";
    const auto a = columna(tr, propia), b = columna(tr, otra);
    std::vector<std::pair<double, double>> v;
    for (size_t r = 0; r < a.size() && r < b.size(); ++r)
      v.push_back({a[r].first, (k % 2 == 1 ? 1.0 : -1.0) * (a[r].second - b[r].second)});
    const std::optional<double> positiva = cruce(v, *cero, false);
    if (!positiva) continue;
    u += *cero - disparo;
    gamma += *positiva - *cero;
    ++n;
  }
  ASSERT_GE(n, 4);
  const auto m = medidas_por_etiqueta();
  ASSERT_EQ(m.count("u medido"), 1u);
  ASSERT_EQ(m.count("Gama medido"), 1u);
  // One integration step (at most 10 us, 0.18 degree) separates the firing from the step
  // the current is first seen rising at.
  EXPECT_NEAR(m.at("u medido"), u / n, 0.2) << "alpha " << c.alpha << ", L " << c.l_mh << " mH";
  EXPECT_NEAR(m.at("Gama medido"), gamma / n, 0.2) << "alpha " << c.alpha << ", L " << c.l_mh << " mH";
  // And both near what the closed form gives (the damper's leakage and the valves' drop
  // move the circuit's overlap by a few tenths of a degree).
  EXPECT_NEAR(m.at("u medido"), solapamiento(c.alpha, c.l_mh / 1000.0, 1.0, VPICO), 0.6);
  // The T window's line of the panel's u (itself the formula) shows the measured overlap.
  // Its formula, cos(alpha + u) = ..., defines u implicitly: the heading reads "u de ...".
  const std::vector<std::string> t = protocolo::LINEAS_DE_TEORIA();
  char medido[32];
  std::snprintf(medido, sizeof medido, "medido %.1f \xA7", m.at("u medido"));
  bool hallado = false;
  for (size_t k = 0; k + 1 < t.size(); ++k)
    if (t[k].rfind("u de cos(", 0) == 0) hallado = t[k + 1].find(medido) != std::string::npos;
  EXPECT_TRUE(hallado) << "no line with '" << medido << "'";
}

INSTANTIATE_TEST_SUITE_P(Casos, MedidasPuente,
                         testing::Values(Caso{30, 10}, Caso{30, 60}, Caso{60, 30}, Caso{90, 60}),
                         [](const testing::TestParamInfo<Caso>& i) {
                           return "a" + std::to_string(static_cast<int>(i.param.alpha)) + "_L" +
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

// The notch unit (U_ZARVEL53, Lcc = 3 mH, 10 A): the width of the notches measured on the
// terminal line voltage is the overlap, as the closed form cos(a + u) = cos a - 2 w L I /
// (sqrt 3 * 311) gives it (one integration step, 0.47 degree, either way).
TEST(MedidasMuescas, NotchWidthIsTheOverlap) {
  for (const double alpha : {5.0, 10.0, 20.0}) {
    correr(U_ZARVEL53::RUN_ZARVEL53, 3, {{"ALPHA", alpha}});
    const auto m = medidas_por_etiqueta();
    ASSERT_EQ(m.count("uRS_borne muesca ancho"), 1u) << alpha;
    EXPECT_NEAR(m.at("uRS_borne muesca ancho"), solapamiento(alpha, 0.003, 10.0, VPICO), 0.5) << alpha;
    EXPECT_GT(m.at("uRS_borne muesca prof."), 100.0) << alpha;
  }
}

}  // namespace
