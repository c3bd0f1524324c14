// test_ch4_hvdc - the HVDC link: the rectifier's regulator holds the link current at the
// Id setting, the inverter keeps the set extinction angle (measured on its phase current
// against its network's voltage), and the frequency of network B shows in its voltages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "experiments/ch4/u_4_hvdc.h"
#include "experiments/tests/test_ch4_lote.h"

namespace {

using namespace ch4_lote;

double media(const Trazas& tr, const std::string& canal) {
  double integral = 0.0;
  for (size_t i = 1; i < tr.t.size(); ++i)
    integral += (tr.col.at(canal)[i] + tr.col.at(canal)[i - 1]) / 2.0 * (tr.t[i] - tr.t[i - 1]);
  return integral / (tr.t.back() - tr.t.front());
}

Trazas correr_hvdc(int barridos, std::vector<std::pair<std::string, double>> sets, const std::string& nombre) {
  const std::string csv = archivo_temporal(nombre);
  correr(U_4_HVDC::RUN_4_HVDC, barridos, std::move(sets), "", csv);
  return leer_trazas(csv);
}

// The regulator moves the firing angle once per 60-degree window with a time constant of
// about 14 sweeps: from its start near 10 A it settles in 15 sweeps, a step to 13 A takes
// longer.
struct Consigna {
  double id;
  int barridos;
  double tolerancia;  // relative
};
class Regulador : public testing::TestWithParam<Consigna> {};

// The link current averaged over the last sweep.
TEST_P(Regulador, CorrienteEnLaConsigna) {
  const Consigna c = GetParam();
  const Trazas tr = correr_hvdc(c.barridos, {{"ID", c.id}}, "id.csv");
  EXPECT_NEAR(media(tr, "id [A]"), c.id, c.tolerancia * c.id);
  EXPECT_NEAR(U_4_HVDC::INTEN_MED, c.id, (c.tolerancia + 0.01) * c.id);
  EXPECT_GT(U_4_HVDC::ALPHAA, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Consignas, Regulador,
                         testing::Values(Consigna{10.0, 15, 0.03}, Consigna{13.0, 25, 0.03}),
                         [](const testing::TestParamInfo<Consigna>& i) {
                           return "Id" + std::to_string(static_cast<int>(i.param.id));
                         });

// Bridge B at 50 Hz: thyristor 1 takes phase R's current until the commutation to
// thyristor 3 ends; vR = vS again at 330 degrees, so gamma = 330 - that angle.
class Extincion : public testing::TestWithParam<double> {};

TEST_P(Extincion, AnguloDeExtincionMantenido) {
  const double gama = GetParam();
  const Trazas tr = correr_hvdc(6, {{"GAMA", gama}}, "gama.csv");
  const std::vector<double>& irb = tr.col.at("iRB [A]");  // counted out of the bridge
  const auto corriente = [&](size_t i) { return -irb[i]; };
  const double id = media(tr, "id [A]");
  bool lleno = false;
  double fin = std::nan("");
  for (size_t i = 0; i < tr.t.size(); ++i) {
    if (corriente(i) > 0.8 * id) lleno = true;
    if (lleno && corriente(i) < 0.01 * id) {
      fin = std::fmod(18000.0 * tr.t[i], 360.0);
      break;
    }
  }
  ASSERT_FALSE(std::isnan(fin));
  EXPECT_NEAR(330.0 - fin, gama, 1.5);
  EXPECT_NEAR(U_4_HVDC::ALPHAB, 180.0 - gama - U_4_HVDC::U, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Ajustes, Extincion, testing::Values(40.0, 60.0),
                         [](const testing::TestParamInfo<double>& i) {
                           return "Gama" + std::to_string(static_cast<int>(i.param));
                         });

// Zero crossings of network B's phase-R voltage half a period
// of B apart, at both ends of the frequency control; the 100 V peak is kept.
class Frecuencia : public testing::TestWithParam<double> {};

TEST_P(Frecuencia, SemiperiodoDeLaRedB) {
  const double f = GetParam();
  const Trazas tr = correr_hvdc(2, {{"FR_INVERSOR", f}}, "fr.csv");
  const std::vector<double>& urb = tr.col.at("uRB [V]");
  std::vector<double> cruces;
  double pico = 0.0;
  for (size_t i = 1; i < tr.t.size(); ++i) {
    const double a = urb[i - 1], b = urb[i];
    pico = std::max(pico, std::fabs(b));
    // A crossing is where the sign changes, or where a point falls on the zero itself.
    if (a != 0.0 && (b == 0.0 || (a < 0.0) != (b < 0.0))) cruces.push_back(tr.t[i - 1] + (tr.t[i] - tr.t[i - 1]) * a / (a - b));
  }
  ASSERT_GE(cruces.size(), 2u);
  for (size_t k = 1; k < cruces.size(); ++k) EXPECT_NEAR(cruces[k] - cruces[k - 1], 0.5 / f, 1e-4) << k;
  EXPECT_NEAR(pico, 100.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Limites, Frecuencia, testing::Values(50.0, 60.0),
                         [](const testing::TestParamInfo<double>& i) {
                           return "Hz" + std::to_string(static_cast<int>(i.param));
                         });

// The extinction angle at both ends of its control. At 20 degrees the inverter's counter
// voltage leaves the rectifier too little even at zero firing angle: the regulator rests
// at 0 with the current below the setting. At 160 no firing angle of B keeps it: B's angle
// stays within the firing range and every value stays finite.
TEST(Hvdc, GamaEnSusLimites) {
  correr(U_4_HVDC::RUN_4_HVDC, 10, {{"GAMA", 20.0}});
  EXPECT_LT(U_4_HVDC::ALPHAA, 5.0);
  EXPECT_LT(U_4_HVDC::INTEN_MED, U_4_HVDC::ID - 3.0);
  EXPECT_GT(U_4_HVDC::INTEN_MED, 0.0);
}

TEST(Hvdc, GamaMaxima) {
  correr(U_4_HVDC::RUN_4_HVDC, 4, {{"GAMA", 160.0}});
  EXPECT_GE(U_4_HVDC::ALPHAB, 0.0);
  EXPECT_LE(U_4_HVDC::ALPHAB, 180.0);
  EXPECT_GE(U_4_HVDC::U, 0.0);
  EXPECT_LE(U_4_HVDC::U, 180.0);
  EXPECT_TRUE(std::isfinite(U_4_HVDC::INTEN_MED));
  EXPECT_TRUE(std::isfinite(U_4_HVDC::ALPHAA));
}

}  // namespace
