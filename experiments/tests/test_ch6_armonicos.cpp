// test_ch6_armonicos - harmonics of the network phase current of the 12-pulse converter:
// 5, 7, 17 and 19 cancelled between the two bridges, 11, 13, 23 and 25 at 1/h of the
// fundamental, lowered by the overlap when there is series inductance.
#include <gtest/gtest.h>

#include <string>

#include "experiments/ch6/u_6_pul12.h"
#include "experiments/ch6/u_6_pul12_c.h"
#include "experiments/tests/test_ch6_lote.h"

namespace {

using namespace ch6_lote;

constexpr int CANCELADOS[] = {5, 7, 17, 19};
constexpr int CARACTERISTICOS[] = {11, 13, 23, 25};

struct Espectro {
  Periodo red;       // the network current IR_RED (A)
  Periodo estrella;  // the star-fed bridge's input current iX (A)
  double id;         // the dc current (A)
};

// The CSV columns of the six-frame units, in amperes: the network current, the star-fed
// bridge's input current and the load current.
Espectro correr(protocolo::RunProc run, std::vector<std::pair<std::string, double>> sets) {
  const std::string csv = ch3_lote::archivo_temporal("espectro.csv");
  ch3_lote::correr(run, 2, std::move(sets), "", csv);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  return {un_periodo(tr, "iR_red [A]"), un_periodo(tr, "iX [A]"), media(un_periodo(tr, "id [A]"))};
}

// Each bridge's input current is a 120-degree block wave with every odd harmonic but the
// triple ones; the network current adds the delta-fed bridge's, turned by 30 degrees,
// which cancels 5, 7, 17 and 19 and doubles 11, 13, 23 and 25. Harmonic h is checked
// against fundamental_ideal(id)/h times the overlap's reduction: within 6 %, for the
// blocked thyristors are not open circuits (10 kOhm: up to 54 mA, 3 to 5 % of the dc
// current, flows through them and adds to the phase currents). The same off-state
// current is why the fundamental stands up to 12 % above the ideal, so harmonic h of
// the fundamental itself is 1/h within 15 %.
void comprobar(const Espectro& e, double alpha, double mu) {
  const double i1 = armonico(e.red, 1);
  const double i1_estrella = armonico(e.estrella, 1);
  EXPECT_NEAR(i1 / fundamental_ideal(e.id), 1.06, 0.07);
  for (int h : CANCELADOS) {
    EXPECT_LT(armonico(e.red, h) / i1, 0.005) << "h = " << h;
    // Not absent from either bridge: the star bridge's current has it near 1/h (less the
    // overlap's reduction).
    EXPECT_GT(armonico(e.estrella, h) / i1_estrella, 0.5 * reduccion_por_solape(h, alpha, mu) / h)
        << "h = " << h;
  }
  for (int h : CARACTERISTICOS) {
    const double esperado = reduccion_por_solape(h, alpha, mu);
    EXPECT_NEAR(h * armonico(e.red, h) / fundamental_ideal(e.id), esperado, 0.06) << "h = " << h;
    EXPECT_NEAR(h * armonico(e.red, h) / i1, esperado, 0.15 * esperado) << "h = " << h;
  }
}

// Without series inductance, at a small firing angle and with the largest load
// inductance, where the 600 Hz ripple of the dc current is 0.2 % of it.
TEST(Armonicos, SinInductanciaSerie) {
  const Espectro e = correr(U_6_PUL12::RUN_6_PUL12, {{"ALPHA", 1.0}, {"L_CARGA", 1000.0}});
  EXPECT_NEAR(e.id, corriente_rl(1.0, 0.0, 525.0), 0.01);
  comprobar(e, 1.0, 0.0);
}

class ConSolape : public testing::TestWithParam<double> {};

// With series inductance L on the constant 1 A: the overlap mu rounds the current's
// steps and lowers the characteristic harmonics, the higher ones most (at 100 mH and
// alpha = 30, mu = 11.5 degrees: h = 11 to 81 %, h = 25 to 25 %).
TEST_P(ConSolape, ReduceLosArmonicos) {
  const double l_mh = GetParam();
  constexpr double alpha = 30.0;
  const Espectro e = correr(U_6_PUL12_C::RUN_6_PUL12_C, {{"ALPHA", alpha}, {"L_CONMU", l_mh}});
  EXPECT_NEAR(e.id, 1.0, 1e-6);
  const double mu = solape(alpha, l_mh / 1000.0, 1.0);
  comprobar(e, alpha, mu);
  // The panel shows the same overlap, in degrees.
  EXPECT_NEAR(ch3_lote::lectura("u"), mu * 180.0 / PI, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Inductancias, ConSolape, testing::Values(10.0, 50.0, 100.0),
                         [](const testing::TestParamInfo<double>& i) {
                           return "L" + std::to_string(static_cast<int>(i.param)) + "mH";
                         });

}  // namespace
