// test_ch5_muescas - the bridges with series inductances of the commutation-notch units:
// notch width against the overlap of the commutation formula, the level of a commutating
// terminal, the notch seen before the commutation inductance, and the mean output voltage.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "experiments/ch5/u_zarvel53.h"
#include "experiments/ch5/u_zarvel54.h"
#include "experiments/tests/test_ch3_lote.h"

namespace {

using ch3_lote::PI;
using ch3_lote::rad;

constexpr double W = 100.0 * PI;  // 50 Hz
constexpr double ID = 10.0;       // load current of both units (A)
// A conducting thyristor of the engine: 1 V in series with 0.1 ohm; the shunts 1 mohm.
constexpr double CAIDA_TH = 1.0, R_TH = 0.1, RSHUNT = 0.001;

// Overlap of a six-pulse bridge with inductance l per phase and constant current ID:
// cos(alpha + u) = cos(alpha) - 2 W l ID / (sqrt(3) Up), Up the phase peak (degrees).
double solape(double alpha, double l) {
  const double c = std::cos(rad(alpha)) - 2.0 * W * l * ID / (std::sqrt(3.0) * ch3_lote::VPICO);
  return std::acos(c) * 180.0 / PI - alpha;
}

// Mean output voltage with overlap: UD0 cos(alpha) less the commutation drop 3 W l ID / pi
// and the drops of the two conducting valves and their shunts.
double ud_con_solape(double alpha, double l) {
  return ch3_lote::ud_continua(alpha) - 3.0 * W * l * ID / PI -
         2.0 * (CAIDA_TH + (R_TH + RSHUNT) * ID);
}

// Within a notch the two terminals are joined by two conducting valves: the voltage
// between them is the difference of the valves' resistive drops, at most ID (R_TH + RSHUNT).
constexpr double EN_MUESCA = ID * (R_TH + RSHUNT) + 0.1;

double grados(const ch3_lote::Trazas& tr, size_t i) { return 18000.0 * tr.t[i]; }

// The notch of a line voltage at its bridge terminals that begins near `desde` degrees:
// the span of the steps at which the voltage stays within EN_MUESCA of zero (both phases
// on one rail). Returns its width in degrees, and
// checks that the span has no gap.
double ancho_de_muesca(const ch3_lote::Trazas& tr, const std::string& canal, double desde,
                       double hasta) {
  double primero = NAN, ultimo = NAN;
  int fuera = 0;
  for (size_t i : tr.filas_del_barrido()) {
    const double g = grados(tr, i);
    if (g < desde || g > hasta) continue;
    const bool en_muesca = std::abs(tr.col.at(canal)[i]) < EN_MUESCA;
    if (en_muesca) {
      if (std::isnan(primero)) primero = g;
      ultimo = g;
    } else if (!std::isnan(primero)) {
      ++fuera;  // a step out of the notch; only those after its end are allowed
      if (g < ultimo) ADD_FAILURE() << "gap in the notch at " << g;
    }
  }
  EXPECT_FALSE(std::isnan(primero)) << "no notch in " << canal << " from " << desde;
  EXPECT_GT(fuera, 0) << "the notch does not end before " << hasta;
  return ultimo - primero;
}

// ---------------------------------------------------------------- notch width
struct Caso {
  const char* nombre;
  protocolo::RunProc run;
  const char* canal_borne;  // the line voltage RS at the bridge terminals
  double alpha;
  double lcc_mh;            // the control of U_ZARVEL54 (0: U_ZARVEL53, fixed 3 mH)
  double l;                 // inductance of the commutation loop per phase (H)
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class Muesca : public testing::TestWithParam<Caso> {};

// The commutations T1 -> T3 (from 150 + alpha) and T4 -> T6 (from 330 + alpha) short R
// and S: the line voltage RS at the terminals is zero for the overlap u. The limits of
// the controls are among the cases; the second notch is checked where it ends within the
// sweep.
TEST_P(Muesca, AnchoIgualAlSolape) {
  const Caso& c = GetParam();
  const std::string csv = ch3_lote::archivo_temporal("muesca.csv");
  std::vector<std::pair<std::string, double>> sets{{"ALPHA", c.alpha}};
  if (c.lcc_mh > 0.0) sets.push_back({"LCC", c.lcc_mh});
  ch3_lote::correr(c.run, 2, sets, "", csv);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  const double u = solape(c.alpha, c.l);
  // One step is 5 us, 0.09 degrees, at each end of the span. The 1000 ohm across each
  // inductance carry up to uRS / 2000, 0.27 A, a few percent of the current the
  // inductances take over: 3 % of the overlap.
  const double tolerancia = 0.2 + 0.03 * u;
  const double inicio1 = 150.0 + c.alpha;
  EXPECT_NEAR(ancho_de_muesca(tr, c.canal_borne, inicio1 - 3.0, inicio1 + u + 10.0), u,
              tolerancia);
  const double inicio2 = 330.0 + c.alpha;
  if (inicio2 + u + 2.0 < 360.0) {
    EXPECT_NEAR(ancho_de_muesca(tr, c.canal_borne, inicio2 - 3.0, 360.0), u, tolerancia);
  }
  // The mean output voltage of the last window, with the commutation drop of the loop
  // inductance: within the sampling error of 128 points per 60 degrees.
  EXPECT_NEAR(ch3_lote::lectura("<uD>"), ud_con_solape(c.alpha, c.l),
              ch3_lote::error_de_muestreo(128));
}

INSTANTIATE_TEST_SUITE_P(
    Unidades, Muesca,
    testing::Values(
        Caso{"z53_a0", U_ZARVEL53::RUN_ZARVEL53, "uRS_borne [V]", 0.0, 0.0, U_ZARVEL53::LCC},
        Caso{"z53_a10", U_ZARVEL53::RUN_ZARVEL53, "uRS_borne [V]", 10.0, 0.0, U_ZARVEL53::LCC},
        Caso{"z53_a20", U_ZARVEL53::RUN_ZARVEL53, "uRS_borne [V]", 20.0, 0.0, U_ZARVEL53::LCC},
        Caso{"z54_a0_l1", U_ZARVEL54::RUN_ZARVEL54, "uRS1 [V]", 0.0, 1.0, U_ZARVEL54::LN + 0.001},
        Caso{"z54_a20_l20", U_ZARVEL54::RUN_ZARVEL54, "uRS1 [V]", 20.0, 20.0,
             U_ZARVEL54::LN + 0.020}),
    [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------- U_ZARVEL53
// While T5 hands over to T1 (from 30 + alpha for the overlap), phases R and T are shorted
// through equal inductances: the terminal of R sits at (uR + uT)/2, the level that the
// reference trace shows, and the inductance of R carries half the difference uT - uR.
// The reference is drawn in four separate pieces of 50 degrees, from 10 degrees before
// each firing of T1, T3, T4, T6; the fourth is cut at the end of the sweep.
TEST(Zarvel53, NivelDelBorneEnLaConmutacion) {
  const double alpha = 10.0;
  const std::string csv = ch3_lote::archivo_temporal("53.csv");
  ch3_lote::correr(U_ZARVEL53::RUN_ZARVEL53, 2, {{"ALPHA", alpha}}, "", csv);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  const double u = solape(alpha, U_ZARVEL53::LCC);

  std::vector<std::pair<double, double>> piezas;  // angle spans of the reference
  bool dentro = false;
  int en_conmutacion = 0;
  for (size_t i : tr.filas_del_barrido()) {
    const double g = grados(tr, i);
    const double ref = tr.col.at("uR_conm [V]")[i];
    if (!std::isnan(ref)) {
      if (!dentro) piezas.push_back({g, g});
      piezas.back().second = g;
    }
    dentro = !std::isnan(ref);
    if (g > 30.0 + alpha + 0.3 && g < 30.0 + alpha + u - 0.3) {
      const double ur = tr.col.at("uR [V]")[i];
      const double urt = -tr.col.at("uTR [V]")[i];  // uR - uT = -uTR
      const double ut = ur - urt;
      EXPECT_NEAR(ref, (ur + ut) / 2.0, 1e-6) << "angle " << g;
      EXPECT_NEAR(tr.col.at("uR_borne [V]")[i], ref, 1.0) << "angle " << g;
      EXPECT_NEAR(tr.col.at("uLcc [V]")[i], (ut - ur) / 2.0, 1.0) << "angle " << g;
      ++en_conmutacion;
    }
  }
  EXPECT_GT(en_conmutacion, 50);
  ASSERT_EQ(piezas.size(), 4u);
  const double desde[4] = {20.0, 140.0, 200.0, 320.0};
  for (size_t k = 0; k < 4; ++k) {
    // The last step of the sweep may pass its end by less than a step.
    const double hasta = k < 3 ? desde[k] + 50.0 + alpha : 360.01;
    EXPECT_GT(piezas[k].first, desde[k] + alpha) << "piece " << k;
    EXPECT_NEAR(piezas[k].first, desde[k] + alpha, 0.2) << "piece " << k;
    EXPECT_LE(piezas[k].second, hasta) << "piece " << k;
    EXPECT_NEAR(piezas[k].second, hasta, 0.2) << "piece " << k;
  }
}

// ---------------------------------------------------------------- U_ZARVEL54
class Divisor : public testing::TestWithParam<double> {};

// During the notch at the terminals (U2 at zero) the loop current changes at
// uRS / (2 (LN + LCC)): before the commutation inductance (U1) the line voltage keeps the
// share LCC / (LN + LCC) of the source's, the notch there is LN / (LN + LCC) of it deep.
// Checked at the limits of the control and in between, with the notch width.
TEST_P(Divisor, ProfundidadAntesDeLcc) {
  const double lcc = GetParam() * 1e-3;
  const std::string csv = ch3_lote::archivo_temporal("54.csv");
  ch3_lote::correr(U_ZARVEL54::RUN_ZARVEL54, 2, {{"LCC", GetParam()}}, "", csv);
  ASSERT_DOUBLE_EQ(U_ZARVEL54::LCC, lcc);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  const double profundidad = U_ZARVEL54::LN / (U_ZARVEL54::LN + lcc);
  // At the start of a notch the step of voltage is first shared by the 1000 ohm across
  // the inductances, until the inductances take over, with the time constant
  // (LN + LCC) / 2000 ohm, at most 10.5 us or 0.19 degrees: the first degree is skipped.
  int en_muesca = 0;
  double inicio = -360.0;
  bool dentro = false;
  for (size_t i : tr.filas_del_barrido()) {
    const double g = grados(tr, i);
    const double u2 = tr.col.at("uRS1 [V]")[i], u1 = tr.col.at("uRS2 [V]")[i];
    const double urs = tr.col.at("uRS [V]")[i];
    const bool en = std::abs(u2) < EN_MUESCA;
    if (en && !dentro) inicio = g;
    dentro = en;
    if (!en || g < inicio + 1.0 || std::abs(urs) < 50.0) continue;
    EXPECT_NEAR((urs - u1) / urs, profundidad, 0.01) << "angle " << g;
    ++en_muesca;
  }
  EXPECT_GT(en_muesca, 40);
  const double u = solape(10.0, U_ZARVEL54::LN + lcc);
  EXPECT_NEAR(ancho_de_muesca(tr, "uRS1 [V]", 157.0, 160.0 + u + 10.0), u, 0.2 + 0.03 * u);
}

INSTANTIATE_TEST_SUITE_P(Lcc, Divisor, testing::Values(1.0, 5.0, 20.0));

}  // namespace
