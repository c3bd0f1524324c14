// test_teoria_ch4 - chapter 4's formulas beside the measurement and its named CSV columns:
// the formula column of a headless run (--theory) against closed forms computed here from
// the physics, each measured read-out against the same forms within what the unit's
// devices (or its own way of computing the read-out) explain, no value where the
// commutation cannot complete, and every CSV header with one physical check per unit that
// the scales and lane offsets are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/cli.h"
#include "engine/simul4.h"
#include "experiments/ch4/u_4_carac1.h"
#include "experiments/ch4/u_4_carac2.h"
#include "experiments/ch4/u_4_falla.h"
#include "experiments/ch4/u_4_hvdc.h"
#include "experiments/ch4/u_4_modinv.h"
#include "experiments/ch4/u_4_rec_de.h"
#include "experiments/ch4/u_4_recti.h"
#include "experiments/common/registro.h"
#include "experiments/tests/test_ch4_lote.h"
#include "experiments/tests/test_teoria_comun.h"

namespace {

using teoria_comun::correr_con_teoria;
using teoria_comun::campos;
using teoria_comun::cabecera;

using namespace ch4_lote;

// ---------------------------------------------------------------- runs
// The formula's value of a label, or NaN when the unit registered none.
double formula(const std::string& etiqueta) {
  const protocolo::Teoria* t = protocolo::TEORIA_DE(etiqueta);
  EXPECT_NE(t, nullptr) << etiqueta;
  return t != nullptr ? t->valor() : std::nan("");
}

// ---------------------------------------------------------------- closed forms
double grados(double x) { return x * 180.0 / PI; }
// The overlap on a network of angular frequency w; NaN when the commutation cannot complete.
double u_de(double alpha, double w, double l, double i, double tension) {
  const double c = std::cos(rad(alpha)) - 2.0 * w * l * i / (std::sqrt(3.0) * tension);
  return c < -1.0 || c > 1.0 ? std::nan("") : grados(std::acos(c)) - alpha;
}
// The mean output of a six-pulse bridge with overlap (tension the phase peak).
double ud_de(double alpha, double w, double l, double i, double tension) {
  return 3.0 * std::sqrt(3.0) * tension / PI * std::cos(rad(alpha)) - 3.0 * w * l * i / PI;
}
// Two conducting thyristors (1 V + 0.1 ohm each) at the current i.
double dos_tiristores(double i) { return 2.0 * (1.0 + 0.1 * i); }

// The static characteristics: U = 311 V is the line voltage (1.35 U = 419.85 V), the drop
// 3 W L Id / pi = (1.35 U / 2)(cos(alpha) - cos(alpha + u)) gives the overlap.
constexpr double U_LINEA = 311.0;
double u_caracteristica(double alpha, double l, double id) {
  return grados(std::acos(std::cos(rad(alpha)) - std::sqrt(2.0) * W * l * id / U_LINEA)) - alpha;
}
// What the units show as u instead: the drop W L Id / U, sqrt(2) times too small for the
// line they draw, in whole degrees (reported; kept as the units have it).
double u_de_la_unidad(double alpha, double l, double id) {
  return std::trunc(grados(std::acos(std::cos(rad(alpha)) - W * l * id / U_LINEA)) - alpha);
}

// HVDC: bridge B fires so that alpha_B + u = 180 - Gama at the current order Id on its own
// network (100 V peak, w_B = 2 pi f).
double alpha_b(double gama, double f, double l, double id) {
  return grados(std::acos(2.0 * 2.0 * PI * f * l * id / (std::sqrt(3.0) * 100.0) - std::cos(rad(gama))));
}

// ---------------------------------------------------------------- formulas and read-outs
struct Linea {
  const char* etiqueta;
  double (*teoria)();    // the closed form, from the settings (and the state the unit shows)
  double (*esperado)();  // what the read-out should show
  double tolerancia;
};

struct Caso {
  const char* nombre;
  const char* unidad;
  protocolo::RunProc run;
  int barridos;
  std::vector<std::pair<std::string, double>> sets;
  std::vector<Linea> lineas;
};

// Tolerances, per unit:
// 4_RECTI: u is the closed form with the source's 1 A read back from its shunt (display
//   rounding only). Ud_med. loses the 2.2 V of two conducting thyristors at 1 A and the
//   shunts; at 90 degrees and 1 mH within 0.5 V. At 90 degrees and 100 mH the measured
//   mean stands 5.9 V above (the commutation drop there is only 30 V at 1 A, and the
//   blocked thyristors' and the dampers' 10 kohm carry up to 31 mA of the 1 A): 6.5 V.
// 4_REC_DE: the panel marks 1.125 times the computed overlap (the unit's own rule).
// 4_MODINV: the closed form with the source's 1 A: display rounding only.
// 4_FALLA (controls handed over, regulator working): the read-outs use the firing angle
//   and the load current of the step before the regulator's last correction (at most
//   0.005 degrees per ampere of error) and one step's change of the load current: 0.2.
// 4_HVDC (12 sweeps from the start): the regulator has brought the mean current within
//   0.4 A of the order; u, Beta, Alpha_B follow the instantaneous link current (ripple
//   about 0.5 A, 0.6 degrees per ampere): 0.5 degrees. The means lose two conducting
//   thyristors (1 V + 0.1 ohm at Id each) and move with the firing angle and the current
//   over the sweep: 1 V. The inductor's mean is the current's change over the sweep: 0.6 V.
//   At 60 Hz the unit computes u with the 50 Hz network's W: its read-out is the closed
//   form at 50 Hz, below the one at network B's own frequency.
// 4_CARAC1, 4_CARAC2: no circuit; Ud is the formula itself (1e-6). The u shown is not the
//   formula's (see u_de_la_unidad): it is checked against what the unit computes, and so
//   are Gama and the firing limit that follow from it.
const Caso CASOS[] = {
    {"recti_a90_l1", "U_4_RECTI", U_4_RECTI::RUN_4_RECTI, 2, {{"ALPHA", 90.0}, {"L_CONMU", 1.0}},
     {{"Ud_med.", [] { return ud_de(90.0, W, 0.001, 1.0, VPICO); },
       [] { return ud_de(90.0, W, 0.001, 1.0, VPICO) - 2.2; }, 0.5}}},
    {"recti_a90_l100", "U_4_RECTI", U_4_RECTI::RUN_4_RECTI, 2, {{"ALPHA", 90.0}, {"L_CONMU", 100.0}},
     {{"u", [] { return u_de(90.0, W, 0.1, 1.0, VPICO); }, [] { return u_de(90.0, W, 0.1, 1.0, VPICO); }, 0.01},
      {"Ud_med.", [] { return ud_de(90.0, W, 0.1, 1.0, VPICO); },
       [] { return ud_de(90.0, W, 0.1, 1.0, VPICO) - 2.2; }, 6.5}}},
    {"recde_a20_l50", "U_4_REC_DE", U_4_REC_DE::RUN_4_REC_DE, 1, {},
     {{"u", [] { return u_de(20.0, W, 0.05, 1.0, VPICO); }, [] { return 1.125 * u_de(20.0, W, 0.05, 1.0, VPICO); },
       0.01}}},
    {"recde_a50_l80", "U_4_REC_DE", U_4_REC_DE::RUN_4_REC_DE, 1, {{"ALPHA", 50.0}, {"L_CONMU", 80.0}},
     {{"u", [] { return u_de(50.0, W, 0.08, 1.0, VPICO); }, [] { return 1.125 * u_de(50.0, W, 0.08, 1.0, VPICO); },
       0.01}}},
    {"modinv_a90", "U_4_MODINV", U_4_MODINV::RUN_4_MODINV, 1, {{"ALPHA", 90.0}},
     {{"\xE1", [] { return 90.0; }, [] { return 90.0; }, 1e-9},
      {"u", [] { return u_de(90.0, W, 0.05, 1.0, VPICO); }, [] { return u_de(90.0, W, 0.05, 1.0, VPICO); }, 1e-6},
      {"Gama", [] { return 90.0 - u_de(90.0, W, 0.05, 1.0, VPICO); },
       [] { return 90.0 - u_de(90.0, W, 0.05, 1.0, VPICO); }, 1e-6}}},
    // The last step of the control before the commutation limit (160.3 degrees at 50 mH).
    {"modinv_a160", "U_4_MODINV", U_4_MODINV::RUN_4_MODINV, 1, {{"ALPHA", 160.0}},
     {{"\xE1", [] { return 20.0; }, [] { return 20.0; }, 1e-9},
      {"u", [] { return u_de(160.0, W, 0.05, 1.0, VPICO); }, [] { return u_de(160.0, W, 0.05, 1.0, VPICO); }, 1e-6},
      {"Gama", [] { return 20.0 - u_de(160.0, W, 0.05, 1.0, VPICO); },
       [] { return 20.0 - u_de(160.0, W, 0.05, 1.0, VPICO); }, 1e-6}}},
    {"falla_controles", "U_4_FALLA", U_4_FALLA::RUN_4_FALLA, 5, {},
     {{"\xE1", [] { return 180.0 - U_4_FALLA::ALPHA; }, [] { return 180.0 - U_4_FALLA::ALPHA; }, 0.2},
      {"u", [] { return u_de(U_4_FALLA::ALPHA, W, U_4_FALLA::L_CONMU, U_4_FALLA::INTENSIDAD, U_4_FALLA::TENSION); },
       [] { return u_de(U_4_FALLA::ALPHA, W, U_4_FALLA::L_CONMU, U_4_FALLA::INTENSIDAD, U_4_FALLA::TENSION); }, 0.2},
      {"Gama",
       [] {
         return 180.0 - U_4_FALLA::ALPHA -
                u_de(U_4_FALLA::ALPHA, W, U_4_FALLA::L_CONMU, U_4_FALLA::INTENSIDAD, U_4_FALLA::TENSION);
       },
       [] {
         return 180.0 - U_4_FALLA::ALPHA -
                u_de(U_4_FALLA::ALPHA, W, U_4_FALLA::L_CONMU, U_4_FALLA::INTENSIDAD, U_4_FALLA::TENSION);
       },
       0.2}}},
    {"hvdc_50hz", "U_4_HVDC", U_4_HVDC::RUN_4_HVDC, 12, {},
     {{"u", [] { return 180.0 - 40.0 - alpha_b(40.0, 50.0, 0.002, 10.0); },
       [] { return 180.0 - 40.0 - alpha_b(40.0, 50.0, 0.002, 10.0); }, 0.5},
      {"Beta", [] { return 180.0 - alpha_b(40.0, 50.0, 0.002, 10.0); },
       [] { return 180.0 - alpha_b(40.0, 50.0, 0.002, 10.0); }, 0.5},
      {"Alpha_B", [] { return alpha_b(40.0, 50.0, 0.002, 10.0); }, [] { return alpha_b(40.0, 50.0, 0.002, 10.0); },
       0.5},
      {"Ud_A_M", [] { return ud_de(U_4_HVDC::ALPHAA, W, 0.002, 10.0, 100.0); },
       [] { return ud_de(U_4_HVDC::ALPHAA, W, 0.002, 10.0, 100.0) - dos_tiristores(10.0); }, 1.0},
      {"Ud_B_M", [] { return ud_de(U_4_HVDC::ALPHAB, W, 0.002, 10.0, 100.0); },
       [] { return ud_de(U_4_HVDC::ALPHAB, W, 0.002, 10.0, 100.0) - dos_tiristores(10.0); }, 1.0},
      {"Ud_Bob_M", [] { return 0.0; }, [] { return 0.0; }, 0.6},
      {"id_med", [] { return 10.0; }, [] { return 10.0; }, 0.4}}},
    {"hvdc_60hz", "U_4_HVDC", U_4_HVDC::RUN_4_HVDC, 12, {{"FR_INVERSOR", 60.0}},
     {{"u", [] { return 180.0 - 40.0 - alpha_b(40.0, 60.0, 0.002, 10.0); },
       [] { return 180.0 - 40.0 - alpha_b(40.0, 50.0, 0.002, 10.0); }, 0.5},
      {"Ud_B_M", [] { return ud_de(U_4_HVDC::ALPHAB, 2.0 * PI * 60.0, 0.002, 10.0, 100.0); },
       [] { return ud_de(U_4_HVDC::ALPHAB, 2.0 * PI * 60.0, 0.002, 10.0, 100.0) - dos_tiristores(10.0); }, 1.0},
      {"id_med", [] { return 10.0; }, [] { return 10.0; }, 0.4}}},
    // At start: 25 mH, 4 ohm, 0 degrees, 1 A.
    {"carac1_inicio", "U_4_CARAC1", U_4_CARAC1::RUN_4_CARAC1, 1, {},
     {{"Ud", [] { return 1.35 * U_LINEA - (3.0 * W * 0.025 / PI + 4.0) * 1.0; },
       [] { return 1.35 * U_LINEA - (3.0 * W * 0.025 / PI + 4.0) * 1.0; }, 1e-6},
      {"u", [] { return u_caracteristica(0.0, 0.025, 1.0); }, [] { return u_de_la_unidad(0.0, 0.025, 1.0); },
       1e-9}}},
    {"carac1_a90_l50_id2", "U_4_CARAC1", U_4_CARAC1::RUN_4_CARAC1, 1,
     {{"ALPHA", 90.0}, {"L_CONMU", 50.0}, {"RC", 5.0}, {"ID", 2.0}},
     {{"Ud", [] { return 1.35 * U_LINEA * std::cos(rad(90.0)) - (3.0 * W * 0.05 / PI + 5.0) * 2.0; },
       [] { return 1.35 * U_LINEA * std::cos(rad(90.0)) - (3.0 * W * 0.05 / PI + 5.0) * 2.0; }, 1e-6},
      {"u", [] { return u_caracteristica(90.0, 0.05, 2.0); }, [] { return u_de_la_unidad(90.0, 0.05, 2.0); }, 1e-9}}},
    // Below 90 degrees, the drop larger than cos(alpha): the commutation ends past 90
    // degrees (the unit once took the arc-cosine's other branch there: 4 for 5).
    {"carac1_a85_l50_id2", "U_4_CARAC1", U_4_CARAC1::RUN_4_CARAC1, 1,
     {{"ALPHA", 85.0}, {"L_CONMU", 50.0}, {"RC", 5.0}, {"ID", 2.0}},
     {{"u", [] { return u_caracteristica(85.0, 0.05, 2.0); }, [] { return u_de_la_unidad(85.0, 0.05, 2.0); }, 1e-9}}},
    // At start: 40 mH, 2 ohm, 120 degrees, 1.7 A, Gama_min 30 degrees.
    {"carac2_inicio", "U_4_CARAC2", U_4_CARAC2::RUN_4_CARAC2, 1, {},
     {{"\xE1", [] { return 60.0; }, [] { return 60.0; }, 1e-9},
      {"Ud", [] { return 1.35 * U_LINEA * std::cos(rad(120.0)) - (3.0 * W * 0.04 / PI + 2.0) * 1.7; },
       [] { return 1.35 * U_LINEA * std::cos(rad(120.0)) - (3.0 * W * 0.04 / PI + 2.0) * 1.7; }, 1e-6},
      {"u", [] { return u_caracteristica(120.0, 0.04, 1.7); }, [] { return u_de_la_unidad(120.0, 0.04, 1.7); }, 1e-9},
      {"Gama", [] { return 60.0 - u_caracteristica(120.0, 0.04, 1.7); },
       [] { return 60.0 - u_de_la_unidad(120.0, 0.04, 1.7); }, 1e-9}}},
};

class Formulas : public testing::TestWithParam<Caso> {};

TEST_P(Formulas, ColumnaDeLaFormulaYMedicion) {
  const Caso& c = GetParam();
  const std::string salida = correr_con_teoria(c.unidad, c.run, c.barridos, c.sets);
  for (const Linea& l : c.lineas) {
    SCOPED_TRACE(l.etiqueta);
    const double teoria = l.teoria();
    ASSERT_TRUE(std::isfinite(teoria));
    EXPECT_NEAR(formula(l.etiqueta), teoria, 1e-9 * (1.0 + std::fabs(teoria)));
    const std::vector<std::string> f = campos(salida, l.etiqueta);
    ASSERT_EQ(f.size(), 4u) << salida;
    // The fourth column shows it with the read-out's decimals (at most one here).
    EXPECT_NEAR(std::stod(f[3]), teoria, 0.05 + 1e-9);
    EXPECT_NEAR(lectura(l.etiqueta), l.esperado(), l.tolerancia);
  }
  // A line without a formula has three fields.
  for (const auto& l : protocolo::LECTURAS()) {
    if (protocolo::TEORIA_DE(l.etiqueta) == nullptr) {
      EXPECT_EQ(campos(salida, l.etiqueta).size(), 3u) << l.etiqueta;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Unidades, Formulas, testing::ValuesIn(CASOS),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// The magnified commutation, measured on the valve currents: from T1's firing (30 +
// alpha) to where T5's current reaches zero. It is the closed form within 0.5 degrees
// (the blocked valves' 10 kohm add some 5 % to the commutated current, 0.3 degrees);
// the panel marks 1.125 times the closed form, beyond that.
TEST(Formulas, RecDeSolapamientoEnLasCorrientes) {
  const std::string csv = archivo_temporal("recde.csv");
  correr_con_teoria("U_4_REC_DE", U_4_REC_DE::RUN_4_REC_DE, 1, {}, csv);
  const Trazas tr = leer_trazas(csv);
  const std::vector<double>& i5 = tr.col.at("iT5 [A]");
  double fin = std::nan("");
  for (size_t i = 1; i < tr.t.size(); ++i) {
    const double g = 18000.0 * tr.t[i];
    if (g > 50.0 && i5[i - 1] > 0.0 && i5[i] <= 0.0) {
      fin = g;
      break;
    }
  }
  ASSERT_TRUE(std::isfinite(fin));
  EXPECT_NEAR(fin - 50.0, u_de(20.0, W, 0.05, 1.0, VPICO), 0.5);
}

// ---------------------------------------------------------------- no value in a failure
// Past the limit the commutation cannot complete: u and Gama have no value ("-" in the
// fourth column, NaN in the T window's source), beta keeps its. MODINV: 162 degrees is the
// first step of its control past 160.3; FALLA: stopped in the supply dip at the instant the
// script tells of the failure (its 30 ms note opens), where the regulator has driven the
// firing angle up with the current.
struct Falla {
  const char* nombre;
  const char* unidad;
  protocolo::RunProc run;
  int barridos;
  std::vector<std::pair<std::string, double>> sets;
  double (*coseno)();  // cos(alpha) - 2 W L I / (sqrt(3) U) where the run stops
  double (*beta)();
};

const Falla FALLAS[] = {
    {"modinv_a162", "U_4_MODINV", U_4_MODINV::RUN_4_MODINV, 1, {{"ALPHA", 162.0}},
     [] { return std::cos(rad(162.0)) - k_conmutacion(0.05, 1.0, VPICO); }, [] { return 18.0; }},
    {"falla_caida", "U_4_FALLA",
     [] {
       simul4::set_stop_predicate([] { return U_4_FALLA::T_ABSOLUTO > 0.03; });
       U_4_FALLA::RUN_4_FALLA();
     },
     2, {},
     [] {
       return std::cos(rad(U_4_FALLA::ALPHA)) -
              k_conmutacion(U_4_FALLA::L_CONMU, U_4_FALLA::INTENSIDAD, U_4_FALLA::TENSION);
     },
     [] { return 180.0 - U_4_FALLA::ALPHA; }},
};

class SinValor : public testing::TestWithParam<Falla> {};

TEST_P(SinValor, UyGamaSinValorBetaConElSuyo) {
  const Falla& c = GetParam();
  const std::string salida = correr_con_teoria(c.unidad, c.run, c.barridos, c.sets);
  ASSERT_LT(c.coseno(), -1.0);
  for (const char* etiqueta : {"u", "Gama"}) {
    EXPECT_TRUE(std::isnan(formula(etiqueta))) << etiqueta;
    const std::vector<std::string> f = campos(salida, etiqueta);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[3], "-") << etiqueta;
  }
  EXPECT_NEAR(formula("\xE1"), c.beta(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Unidades, SinValor, testing::ValuesIn(FALLAS),
                         [](const testing::TestParamInfo<Falla>& i) { return std::string(i.param.nombre); });

// The firing limit of CARAC2, a quantity of its own (the control's maximum): the closed
// form alpha + u = 180 - Gama_min beside the unit's 180 - u - Gama_min with its own u, at
// start and with the largest minimum extinction angle, inductance and current.
struct Limite {
  const char* nombre;
  std::vector<std::pair<std::string, double>> sets;
  double gama_min, l, id;
};

class LimiteDeDisparo : public testing::TestWithParam<Limite> {};

TEST_P(LimiteDeDisparo, FormulaYLimiteDeLaUnidad) {
  const Limite& c = GetParam();
  const std::string salida = correr_con_teoria("U_4_CARAC2", U_4_CARAC2::RUN_4_CARAC2, 6, c.sets);
  const double teoria = grados(std::acos(std::sqrt(2.0) * W * c.l * c.id / U_LINEA - std::cos(rad(c.gama_min))));
  EXPECT_NEAR(formula("\xE0 m\xA0x."), teoria, 1e-9);
  // The closed form is where alpha + u meets 180 - Gama_min.
  EXPECT_NEAR(teoria + u_caracteristica(teoria, c.l, c.id), 180.0 - c.gama_min, 1e-9);
  const std::vector<std::string> f = campos(salida, "\xE0 m\xA0x.");
  ASSERT_EQ(f.size(), 4u) << salida;
  EXPECT_NEAR(std::stod(f[3]), teoria, 0.05 + 1e-9);
  // The unit's limit with its own u at the present (clamped) alpha.
  const double alpha = U_4_CARAC2::ALPHA;
  EXPECT_LE(alpha, U_4_CARAC2::ALPHA_MAX);
  EXPECT_NEAR(std::stod(f[1]), 180.0 - u_de_la_unidad(alpha, c.l, c.id) - c.gama_min, 0.05 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Ajustes, LimiteDeDisparo,
    testing::Values(Limite{"inicio", {}, 30.0, 0.04, 1.7},
                    Limite{"gama50_l100_id2", {{"GAMA_MIN", 50.0}, {"L_CONMU", 100.0}, {"ID", 2.0}}, 50.0, 0.1, 2.0}),
    [](const testing::TestParamInfo<Limite>& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------- CSV
// The rows where a column was traced.
std::vector<size_t> filas(const Trazas& tr, const std::string& columna) {
  std::vector<size_t> f;
  for (size_t i = 0; i < tr.t.size(); ++i)
    if (!std::isnan(tr.col.at(columna)[i])) f.push_back(i);
  return f;
}

double pico(const Trazas& tr, const std::string& columna) {
  double p = 0.0;
  for (size_t i : filas(tr, columna)) p = std::max(p, std::fabs(tr.col.at(columna)[i]));
  return p;
}

// A valve's current lies between its reverse leakage and the load current with the
// forward leakage of the blocked valves (10 kohm each, up to 0.1 A here) and reaches the
// load current.
void comprobar_valvula(const Trazas& tr, const std::string& columna, double carga, double fuga) {
  double maximo = -1e9;
  for (size_t i : filas(tr, columna)) {
    const double x = tr.col.at(columna)[i];
    EXPECT_GT(x, -fuga) << columna << " t " << tr.t[i];
    EXPECT_LT(x, carga + fuga) << columna << " t " << tr.t[i];
    maximo = std::max(maximo, x);
  }
  EXPECT_NEAR(maximo, carga, fuga) << columna;
}

TEST(Csv, Recti) {
  const std::string csv = archivo_temporal("recti.csv");
  correr(U_4_RECTI::RUN_4_RECTI, 2, {}, "", csv);
  EXPECT_EQ(cabecera(csv),
            "time_s,angle_deg,uD [V],uRS [V],uRT [V],uST [V],uSR [V],uTR [V],uTS [V],uR [V],uS [V],uT [V],iT1 [A],"
            "iT2 [A],iT3 [A],iT4 [A],iT5 [A],iT6 [A],iR [A],uk [V],ua [V]");
  const Trazas tr = leer_trazas(csv);
  EXPECT_NEAR(pico(tr, "uR [V]"), VPICO, 1.0);
  for (const char* v : {"iT1 [A]", "iT2 [A]", "iT3 [A]", "iT4 [A]", "iT5 [A]", "iT6 [A]"})
    comprobar_valvula(tr, v, 1.0, 0.1);
  for (size_t i : filas(tr, "uD [V]")) {
    // The phase-R current is what T1 takes from terminal R less what T4 returns.
    EXPECT_NEAR(tr.col.at("iR [A]")[i], tr.col.at("iT1 [A]")[i] - tr.col.at("iT4 [A]")[i], 1e-6);
    EXPECT_NEAR(tr.col.at("uRS [V]")[i], tr.col.at("uR [V]")[i] - tr.col.at("uS [V]")[i], 1e-6);
  }
  const std::vector<size_t> uk = filas(tr, "uk [V]"), ua = filas(tr, "ua [V]");
  ASSERT_GT(uk.size(), 100u);
  ASSERT_GT(ua.size(), 10u);
  for (size_t i : uk) EXPECT_NEAR(tr.col.at("uk [V]")[i], tr.col.at("uS [V]")[i] - tr.col.at("uR [V]")[i], 1e-6);
  for (size_t i : ua)
    EXPECT_NEAR(tr.col.at("ua [V]")[i], (tr.col.at("uS [V]")[i] + tr.col.at("uR [V]")[i]) / 2.0, 1e-6);
}

TEST(Csv, RecDe) {
  const std::string csv = archivo_temporal("recde.csv");
  correr(U_4_REC_DE::RUN_4_REC_DE, 1, {}, "", csv);
  EXPECT_EQ(cabecera(csv), "time_s,angle_deg,uD [V],cero [V],uRS [V],uTS [V],iT1 [A],iT5 [A]");
  const Trazas tr = leer_trazas(csv);
  comprobar_valvula(tr, "iT1 [A]", 1.0, 0.1);
  comprobar_valvula(tr, "iT5 [A]", 1.0, 0.1);
  // 18 to 90 degrees: uRS = 538.7 sin(wt + 30) passes its peak at 60.
  EXPECT_NEAR(pico(tr, "uRS [V]"), VLINEA, 1.0);
  for (size_t i : filas(tr, "cero [V]")) EXPECT_EQ(tr.col.at("cero [V]")[i], 0.0);
}

TEST(Csv, ModInv) {
  const std::string csv = archivo_temporal("modinv.csv");
  correr(U_4_MODINV::RUN_4_MODINV, 2, {}, "", csv);
  EXPECT_EQ(cabecera(csv),
            "time_s,angle_deg,uD [V],uRS [V],uRT [V],uST [V],uSR [V],uTR [V],uTS [V],iR [A],uR [V],iT1 [A],iT3 [A],"
            "uT3 [V]");
  const Trazas tr = leer_trazas(csv);
  EXPECT_NEAR(pico(tr, "uR [V]"), VPICO, 1.0);
  EXPECT_NEAR(pico(tr, "iR [A]"), 1.0, 0.1);
  comprobar_valvula(tr, "iT1 [A]", 1.0, 0.1);
  comprobar_valvula(tr, "iT3 [A]", 1.0, 0.1);
  // The voltage across T3 is drawn from the line voltages: vST, vSR or 0 at every row,
  // and both line voltages occur.
  int st = 0, sr = 0;
  for (size_t i : filas(tr, "uT3 [V]")) {
    const double x = tr.col.at("uT3 [V]")[i];
    const bool es_st = std::fabs(x - tr.col.at("uST [V]")[i]) < 1e-6;
    const bool es_sr = std::fabs(x - tr.col.at("uSR [V]")[i]) < 1e-6;
    EXPECT_TRUE(es_st || es_sr || std::fabs(x) < 1e-9) << "t " << tr.t[i] << " " << x;
    st += es_st && std::fabs(x) > 1.0;
    sr += es_sr && std::fabs(x) > 1.0;
  }
  EXPECT_GT(st, 100);
  EXPECT_GT(sr, 100);
}

TEST(Csv, Falla) {
  const std::string csv = archivo_temporal("falla.csv");
  correr(U_4_FALLA::RUN_4_FALLA, 5, {}, "", csv);
  EXPECT_EQ(cabecera(csv),
            "time_s,angle_deg,uD [V],uRS [V],uRT [V],uST [V],uSR [V],uTR [V],uTS [V],id [A],uE [V],iR [A],uR [V],"
            "iT3 [A],uT3 [V],iT5 [A],iT6 [A]");
  const Trazas tr = leer_trazas(csv);
  // The supply is back at 100 V; node 5 is E below ground.
  EXPECT_NEAR(pico(tr, "uR [V]"), 100.0, 0.5);
  for (size_t i : filas(tr, "uE [V]")) EXPECT_NEAR(tr.col.at("uE [V]")[i], -U_4_FALLA::PILA, 1e-9);
  // Each valve carries the load current (or nothing) within the leakage of 100 V on 10 kohm.
  for (const char* v : {"iT3 [A]", "iT5 [A]", "iT6 [A]"}) {
    for (size_t i : filas(tr, v)) {
      const double x = tr.col.at(v)[i];
      EXPECT_GT(x, -0.05) << v;
      EXPECT_LT(x, tr.col.at("id [A]")[i] + 0.05) << v;
    }
  }
  EXPECT_NEAR(pico(tr, "iR [A]"), pico(tr, "id [A]"), 0.1 * pico(tr, "id [A]"));
}

TEST(Csv, Hvdc) {
  const std::string csv = archivo_temporal("hvdc.csv");
  correr(U_4_HVDC::RUN_4_HVDC, 2, {}, "", csv);
  EXPECT_EQ(cabecera(csv),
            "time_s,angle_deg,uA [V],uB [V],uB_2 [V],uB_3 [V],uBob [V],id [A],iRA [A],uRA [V],iRB [A],uRB [V]");
  const Trazas tr = leer_trazas(csv);
  EXPECT_NEAR(pico(tr, "uRA [V]"), 100.0, 0.5);
  EXPECT_NEAR(pico(tr, "uRB [V]"), 100.0, 0.5);
  // The phase currents carry the link current while their valves conduct.
  EXPECT_NEAR(pico(tr, "iRA [A]"), pico(tr, "id [A]"), 0.05 * pico(tr, "id [A]"));
  EXPECT_NEAR(pico(tr, "iRB [A]"), pico(tr, "id [A]"), 0.05 * pico(tr, "id [A]"));
  for (size_t i : filas(tr, "uB [V]")) {
    EXPECT_EQ(tr.col.at("uB_2 [V]")[i], tr.col.at("uB [V]")[i]);
    EXPECT_EQ(tr.col.at("uB_3 [V]")[i], tr.col.at("uB [V]")[i]);
    EXPECT_GT(tr.col.at("id [A]")[i], 8.0);
    EXPECT_LT(tr.col.at("id [A]")[i], 13.0);
  }
}

// The static characteristics trace nothing in time: their CSV is the line they draw, Ud
// at every tenth of an ampere from 0 to Id max after Ud = 1.35 U cos alpha - (300 L + R) Id,
// with the working point marked on its row alone.
struct Caracteristica {
  protocolo::RunProc run;
  std::vector<std::pair<std::string, double>> sets;
  double alpha, l_mh, r, id;  // the settings, in the control's units
};

TEST(Csv, CaracteristicasEscribenLaLineaDibujada) {
  const Caracteristica casos[] = {
      {U_4_CARAC1::RUN_4_CARAC1, {}, 0.0, 25.0, 4.0, 1.0},
      {U_4_CARAC1::RUN_4_CARAC1, {{"ALPHA", 60.0}, {"L_CONMU", 50.0}, {"RC", 0.5}, {"ID", 2.0}}, 60.0, 50.0, 0.5, 2.0},
      {U_4_CARAC2::RUN_4_CARAC2, {{"ID", 0.0}}, -1, 40.0, 2.0, 0.0},
      {U_4_CARAC2::RUN_4_CARAC2, {{"L_CONMU", 100.0}, {"RC", 5.0}}, -1, 100.0, 5.0, 1.7},
  };
  for (const Caracteristica& c : casos) {
    const std::string csv = archivo_temporal("carac.csv");
    correr(c.run, 1, c.sets, "", csv);
    // CARAC2 starts its firing angle from its own limits: the one in force is read back.
    const double alpha = c.alpha >= 0 ? c.alpha : U_4_CARAC2::ALPHA;
    SCOPED_TRACE("alpha " + std::to_string(alpha) + ", L " + std::to_string(c.l_mh) + " mH");
    std::ifstream in(csv);
    std::string linea;
    ASSERT_TRUE(std::getline(in, linea));
    EXPECT_EQ(linea, "Id [A],Ud [V],trabajo [-]");
    int filas = 0, marcadas = 0;
    while (std::getline(in, linea)) {
      double id = 0, ud = 0;
      int trabajo = -1;
      ASSERT_EQ(std::sscanf(linea.c_str(), "%lf,%lf,%d", &id, &ud, &trabajo), 3) << linea;
      EXPECT_NEAR(id, 0.1 * filas, 1e-9);
      const double esperado = 1.35 * 311.0 * std::cos(alpha * M_PI / 180.0) - (300.0 * c.l_mh / 1000.0 + c.r) * id;
      EXPECT_NEAR(ud, esperado, 1e-6 * (1.0 + std::fabs(esperado))) << linea;
      EXPECT_EQ(trabajo, std::fabs(id - c.id) < 1e-9 ? 1 : 0) << linea;
      marcadas += trabajo;
      ++filas;
    }
    EXPECT_EQ(filas, 21) << "0 to 2 A in tenths, both ends";
    EXPECT_EQ(marcadas, 1);
  }
}

}  // namespace
