// test_ch6_salida - the 12-pulse converter's output: the mean voltage of each bridge and
// of the whole converter against the closed form, with and without series inductance,
// and the twelve pulses per period.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "experiments/ch6/u_6_fase12.h"
#include "experiments/ch6/u_6_p12_i.h"
#include "experiments/ch6/u_6_p12_v.h"
#include "experiments/ch6/u_6_pul12.h"
#include "experiments/ch6/u_6_pul12_c.h"
#include "experiments/tests/test_ch6_lote.h"

namespace {

using namespace ch6_lote;

// One unit at one operating point, and where its output voltages are traced (empty: not
// traced, the panel's mean alone is checked).
struct Caso {
  const char* nombre;
  protocolo::RunProc run;
  double alpha;
  double l_mh;      // series inductance per phase (0: shorts)
  double r_carga;   // R-L load resistor; 0: a constant 1 A
  const char* ud;   // channel of V[4]
  const char* ud_b;  // channel of bridge B (delta-fed)
  const char* ud_a;  // channel of bridge A (star-fed)
  const char* etiqueta;  // the panel's mean
};

class Media12 : public testing::TestWithParam<Caso> {};

// With a constant current i the bridges give UD0 cos(alpha) - 3wL i/pi less their
// thyristors' drops each, the converter twice that less the link's drop. On an R-L load
// the current is what that voltage drives through the resistor, and the mean of V[4] is
// r i. Two things of the circuit's own stand between it and the closed form:
// - the 1 kOhm across each series inductor still carries E sin(alpha + mu)/(2R) of the
//   outgoing phase's inductor current when its valve turns off; that share of the
//   commutation's volt-seconds never reaches the output, and the mean stands up to that
//   fraction of the overlap drop higher;
// - the switch models (a blocked thyristor is 10 kOhm, not open; a gate is seen a step
//   late): up to 2.5 V per bridge (0.5 % of UD0), more the larger the firing angle (2 V
//   at 60 degrees).
TEST_P(Media12, MediaDeCadaPuenteYDelConvertidor) {
  const Caso c = GetParam();
  const std::string csv = ch3_lote::archivo_temporal("12.csv");
  std::vector<std::pair<std::string, double>> sets{{"ALPHA", c.alpha}};
  if (c.l_mh > 0.0) sets.emplace_back("L_CONMU", c.l_mh);
  ch3_lote::correr(c.run, 2, sets, "", *c.ud != '\0' ? csv : "");
  const double l = c.l_mh / 1000.0;
  const double i = c.r_carga > 0.0 ? corriente_rl(c.alpha, l, c.r_carga) : 1.0;
  const double puente = ud_puente(c.alpha, l, i);
  const double total = c.r_carga > 0.0 ? c.r_carga * i : ud_total(c.alpha, l, i);
  const double mu = solape(c.alpha, l, i);
  const double resto = VLINEA * std::sin(rad(c.alpha) + mu) / (2.0 * 1000.0 * i);
  const double caida = 3.0 * W * l * i / PI;  // one bridge's overlap drop
  // [puente - tol, puente + resto * caida + tol] for a bridge; twice that for the whole
  // (on an R-L load the current's change with the voltage shrinks it, never widens it).
  const double tol = 2.5;
  auto dentro = [&](double medido, double esperado, int puentes, const char* que) {
    EXPECT_GE(medido, esperado - puentes * tol) << c.nombre << " " << que;
    EXPECT_LE(medido, esperado + puentes * (resto * caida + tol)) << c.nombre << " " << que;
  };
  dentro(ch3_lote::lectura(c.etiqueta), total, 2, "panel");
  if (*c.ud == '\0') return;
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  dentro(media(un_periodo(tr, c.ud)), total, 2, "V[4]");
  dentro(media(un_periodo(tr, c.ud_b)), puente, 1, "B");
  dentro(media(un_periodo(tr, c.ud_a)), puente, 1, "A");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Media12,
    testing::Values(
        Caso{"PUL12", U_6_PUL12::RUN_6_PUL12, 1.0, 0.0, 525.0, "ud [V]", "ud1 [V]", "ud2 [V]", "Ud med."},
        Caso{"PUL12", U_6_PUL12::RUN_6_PUL12, 45.0, 0.0, 525.0, "ud [V]", "ud1 [V]", "ud2 [V]", "Ud med."},
        Caso{"PUL12", U_6_PUL12::RUN_6_PUL12, 60.0, 0.0, 525.0, "ud [V]", "ud1 [V]", "ud2 [V]", "Ud med."},
        Caso{"P12_V", U_6_P12_V::RUN_6_P12_V, 0.0, 30.0, 525.0, "ud [V]", "udA [V]", "udB [V]", "v_d med."},
        Caso{"P12_V", U_6_P12_V::RUN_6_P12_V, 60.0, 100.0, 525.0, "ud [V]", "udA [V]", "udB [V]", "v_d med."},
        Caso{"P12_I", U_6_P12_I::RUN_6_P12_I, 15.0, 100.0, 0.0, "", "", "", "v_d med."},
        Caso{"P12_I", U_6_P12_I::RUN_6_P12_I, 90.0, 50.0, 0.0, "", "", "", "v_d med."},
        Caso{"PUL12_C", U_6_PUL12_C::RUN_6_PUL12_C, 30.0, 50.0, 0.0, "ud [V]", "ud1 [V]", "ud2 [V]",
             "Ud med."},
        Caso{"FASE12", U_6_FASE12::RUN_6_FASE12, 60.0, 0.0, 0.0, "ud [V]", "udB [V]", "udA [V]",
             "v_d med."}),
    [](const testing::TestParamInfo<Caso>& i) {
      return std::string(i.param.nombre) + "_alpha" + std::to_string(static_cast<int>(i.param.alpha)) +
             "_L" + std::to_string(static_cast<int>(i.param.l_mh)) + "mH";
    });

// Without series inductance each of the twelve firings lifts the output at once, from the
// line voltage that falls to the one 60 degrees ahead: by VLINEA (sin(60 + alpha) -
// sin(120 + alpha)) = 269 V at alpha = 30. Twelve such steps per period, 30 degrees apart,
// the first where bridge A's thyristor 1 fires (alpha + 30 degrees); and the wave repeats
// every 30 degrees.
TEST(Pul12, DocePulsosPorPeriodo) {
  constexpr double alpha = 30.0;
  const std::string csv = ch3_lote::archivo_temporal("pulsos.csv");
  ch3_lote::correr(U_6_PUL12::RUN_6_PUL12, 2, {{"ALPHA", alpha}}, "", csv);
  const Periodo p = un_periodo(ch3_lote::leer_trazas(csv), "ud [V]");
  const double salto = VLINEA * (std::sin(rad(60.0 + alpha)) - std::sin(rad(120.0 + alpha)));
  std::vector<double> angulos;
  for (size_t i = 1; i < p.t.size(); ++i)
    if (p.y[i] - p.y[i - 1] > salto / 2.0) angulos.push_back(p.t[i] * 18000.0);
  std::string lista;
  for (double a : angulos) lista += std::to_string(a) + " ";
  ASSERT_EQ(angulos.size(), 12u) << lista;
  // Each at a firing (alpha + 30 + 30 j degrees), found by the engine within a step
  // (20 us, 0.36 degrees) after it; one every 30 degrees.
  for (size_t k = 0; k < angulos.size(); ++k) {
    const double tarde = std::fmod(angulos[k] - (alpha + 30.0) + 720.0, 30.0);
    EXPECT_TRUE(tarde < 0.37 || tarde > 29.99) << angulos[k];
    if (k > 0) {
      EXPECT_NEAR(angulos[k] - angulos[k - 1], 30.0, 0.37) << angulos[k];
    }
  }

  // The period sampled every quarter degree, compared with itself 30 degrees later.
  auto valor = [&p](double grados) {
    const double t = std::fmod(grados, 360.0) / 18000.0;
    const size_t i = std::upper_bound(p.t.begin(), p.t.end(), t) - p.t.begin();
    if (i == 0 || i >= p.t.size()) return p.y.front();
    const double f = (t - p.t[i - 1]) / (p.t[i] - p.t[i - 1]);
    return p.y[i - 1] + f * (p.y[i] - p.y[i - 1]);
  };
  double diferencia = 0.0, maximo = -1e9, minimo = 1e9;
  for (double g = 0.125; g < 360.0; g += 0.25) {
    const double v = valor(g);
    maximo = std::max(maximo, v);
    minimo = std::min(minimo, v);
    // Away from the steps, where a quarter degree's misplacement is a whole step.
    if (std::fabs(std::remainder(g - alpha, 30.0)) > 1.0)
      diferencia = std::max(diferencia, std::fabs(valor(g + 30.0) - v));
  }
  EXPECT_GT(maximo - minimo, salto * 0.9);
  EXPECT_LT(diferencia, 5.0);
}

}  // namespace
