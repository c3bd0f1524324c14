// test_teoria_ch6_apend - theory beside the measurement and the named CSV columns of the
// 12-pulse converter's units and of the appendices: the formula column of a headless run
// (--theory) against closed forms computed here, the measured read-outs and spectrum
// lines against them within what each unit's circuit explains, and every CSV header with
// a physical check that the drawing's offsets and scales were taken out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/cli.h"
#include "experiments/apend/u_apend01.h"
#include "experiments/apend/u_apend02.h"
#include "experiments/ch6/u_6_fase12.h"
#include "experiments/ch6/u_6_p12_i.h"
#include "experiments/ch6/u_6_p12_v.h"
#include "experiments/ch6/u_6_pul12.h"
#include "experiments/ch6/u_6_pul12_c.h"
#include "experiments/common/registro.h"
#include "experiments/tests/test_ch6_lote.h"
#include "experiments/tests/test_teoria_comun.h"

namespace {

using teoria_comun::correr_con_teoria;
using teoria_comun::campos;

using namespace ch6_lote;
using ch3_lote::VPICO;
using Sets = std::vector<std::pair<std::string, double>>;

double grados(double radianes) { return radianes * 180.0 / PI; }

// ---------------------------------------------------------------- closed forms
// Two ideal bridges in series on a dc current i behind series inductances l per phase:
// 2 (UD0 cos alpha - 3 w l i / pi), UD0 = 1.35 times the 380.9 V line voltage.
double ud_ideal(double alpha, double l, double i) { return 2.0 * (UD0 * std::cos(rad(alpha)) - 3.0 * W * l * i / PI); }
// The current an R-L load draws from it: i = ud_ideal / r solved for i.
double i_ideal(double alpha, double l, double r) { return 2.0 * UD0 * std::cos(rad(alpha)) / (r + 6.0 * W * l / PI); }
// The overlap in degrees.
double u_ideal(double alpha, double l, double i) { return grados(solape(alpha, l, i)); }

// What the circuit's own elements make of the ideal mean, per bridge: its two conducting
// thyristors (1 V + 0.1 ohm each) and half the 1 ohm link below it; then at most 2.5 V
// lower or higher (a blocked thyristor is 10 kOhm, a gate is seen a step late: the means
// read up to 2 V high per bridge even without series inductance at 60 degrees, which no
// drop explains), and up to the share `resto` of its overlap drop higher, which the 1 kOhm
// across each series inductor takes from the commutation (test_ch6_salida).
struct Banda {
  double centro, abajo, arriba;
};
Banda banda(double alpha, double l, double i, double ideal) {
  const double caidas = 2.0 * caida_tiristores(i) + caida_enlace(i);
  const double resto = l > 0.0 ? VLINEA * std::sin(rad(alpha) + solape(alpha, l, i)) / (2.0 * 1000.0 * i) : 0.0;
  return {ideal - caidas, 2.0 * 2.5, 2.0 * (2.5 + resto * 3.0 * W * l * i / PI)};
}

// ---------------------------------------------------------------- read-outs
struct Caso {
  const char* nombre;
  const char* unidad;
  protocolo::RunProc run;
  Sets sets;
  const char* etiqueta;
  double teoria;  // the closed form at the settings
  Banda medida;   // where the read-out must lie
};

// Overlap read-outs: the unit computes u from the same relation with the dc current it
// measures at the step; on the 1 A source that is the closed form within the display's
// 0.05. On the R-L load the current at the sweep's last step carries the 600 Hz ripple
// and the devices' drops: within 10 % of the overlap.
Banda exacto(double v) { return {v, 0.06, 0.06}; }
Banda diez_por_ciento(double v) { return {v, 0.1 * v, 0.1 * v}; }

// The R-L load's mean: the current the mean drives through r with the drops in the loop
// (corriente_rl), r times it, within the per-bridge band.
Banda banda_rl(double alpha, double l, double r) {
  const double i = corriente_rl(alpha, l, r);
  Banda b = banda(alpha, l, i, 0.0);
  b.centro = r * i;
  return b;
}

Banda banda_1a(double alpha, double l) { return banda(alpha, l, 1.0, ud_ideal(alpha, l, 1.0)); }

const Caso CASOS[] = {
    // U_6_P12_I, 1 A: a small and the largest overlap, up to the end of the range (90).
    {"p12i_u_a15_l10", "U_6_P12_I", U_6_P12_I::RUN_6_P12_I, {{"ALPHA", 15.0}, {"L_CONMU", 10.0}}, "u",
     u_ideal(15.0, 0.01, 1.0), exacto(u_ideal(15.0, 0.01, 1.0))},
    {"p12i_u_a90_l100", "U_6_P12_I", U_6_P12_I::RUN_6_P12_I, {{"ALPHA", 90.0}, {"L_CONMU", 100.0}}, "u",
     u_ideal(90.0, 0.1, 1.0), exacto(u_ideal(90.0, 0.1, 1.0))},
    // Below 90 degrees with cos(alpha) smaller than the commutation term: the overlap ends
    // past 90 degrees (the read-out once took the arc-cosine's other branch: 2.7 for 6.7).
    {"p12i_u_a88_l100", "U_6_P12_I", U_6_P12_I::RUN_6_P12_I, {{"ALPHA", 88.0}, {"L_CONMU", 100.0}}, "u",
     u_ideal(88.0, 0.1, 1.0), exacto(u_ideal(88.0, 0.1, 1.0))},
    {"p12i_ud_a15_l10", "U_6_P12_I", U_6_P12_I::RUN_6_P12_I, {{"ALPHA", 15.0}, {"L_CONMU", 10.0}}, "v_d med.",
     ud_ideal(15.0, 0.01, 1.0), banda_1a(15.0, 0.01)},
    {"p12i_ud_a90_l100", "U_6_P12_I", U_6_P12_I::RUN_6_P12_I, {{"ALPHA", 90.0}, {"L_CONMU", 100.0}}, "v_d med.",
     ud_ideal(90.0, 0.1, 1.0), banda_1a(90.0, 0.1)},
    // U_6_P12_V, R-L load of 525 ohm: the largest overlap at 0, and 60 degrees.
    {"p12v_u_a0_l100", "U_6_P12_V", U_6_P12_V::RUN_6_P12_V, {{"ALPHA", 0.0}, {"L_CONMU", 100.0}}, "u",
     u_ideal(0.0, 0.1, i_ideal(0.0, 0.1, 525.0)), diez_por_ciento(u_ideal(0.0, 0.1, i_ideal(0.0, 0.1, 525.0)))},
    {"p12v_u_a60_l30", "U_6_P12_V", U_6_P12_V::RUN_6_P12_V, {{"ALPHA", 60.0}, {"L_CONMU", 30.0}}, "u",
     u_ideal(60.0, 0.03, i_ideal(60.0, 0.03, 525.0)), diez_por_ciento(u_ideal(60.0, 0.03, i_ideal(60.0, 0.03, 525.0)))},
    {"p12v_ud_a0_l100", "U_6_P12_V", U_6_P12_V::RUN_6_P12_V, {{"ALPHA", 0.0}, {"L_CONMU", 100.0}}, "v_d med.",
     525.0 * i_ideal(0.0, 0.1, 525.0), banda_rl(0.0, 0.1, 525.0)},
    {"p12v_ud_a60_l30", "U_6_P12_V", U_6_P12_V::RUN_6_P12_V, {{"ALPHA", 60.0}, {"L_CONMU", 30.0}}, "v_d med.",
     525.0 * i_ideal(60.0, 0.03, 525.0), banda_rl(60.0, 0.03, 525.0)},
    // U_6_PUL12, no series inductance: u is 0; the mean from 1 degree to the last angle
    // of sure continuous conduction, 75.
    {"pul12_u_a45", "U_6_PUL12", U_6_PUL12::RUN_6_PUL12, {{"ALPHA", 45.0}}, "u", 0.0, exacto(0.0)},
    {"pul12_ud_a1", "U_6_PUL12", U_6_PUL12::RUN_6_PUL12, {{"ALPHA", 1.0}}, "Ud med.", ud_ideal(1.0, 0.0, 0.0),
     banda_rl(1.0, 0.0, 525.0)},
    {"pul12_ud_a75", "U_6_PUL12", U_6_PUL12::RUN_6_PUL12, {{"ALPHA", 75.0}, {"R_CARGA", 1000.0}}, "Ud med.",
     ud_ideal(75.0, 0.0, 0.0), banda_rl(75.0, 0.0, 1000.0)},
    // U_6_PUL12_C, 1 A: the largest overlap at 0, a small one at 90.
    {"pul12c_u_a0_l100", "U_6_PUL12_C", U_6_PUL12_C::RUN_6_PUL12_C, {{"ALPHA", 0.0}, {"L_CONMU", 100.0}}, "u",
     u_ideal(0.0, 0.1, 1.0), exacto(u_ideal(0.0, 0.1, 1.0))},
    {"pul12c_ud_a0_l100", "U_6_PUL12_C", U_6_PUL12_C::RUN_6_PUL12_C, {{"ALPHA", 0.0}, {"L_CONMU", 100.0}}, "Ud med.",
     ud_ideal(0.0, 0.1, 1.0), banda_1a(0.0, 0.1)},
    {"pul12c_ud_a90_l10", "U_6_PUL12_C", U_6_PUL12_C::RUN_6_PUL12_C, {{"ALPHA", 90.0}, {"L_CONMU", 10.0}}, "Ud med.",
     ud_ideal(90.0, 0.01, 1.0), banda_1a(90.0, 0.01)},
    // U_6_FASE12, no series inductance, 1 A.
    {"fase12_ud_a0", "U_6_FASE12", U_6_FASE12::RUN_6_FASE12, {{"ALPHA", 0.0}}, "v_d med.", ud_ideal(0.0, 0.0, 1.0),
     banda_1a(0.0, 0.0)},
    {"fase12_ud_a90", "U_6_FASE12", U_6_FASE12::RUN_6_FASE12, {{"ALPHA", 90.0}}, "v_d med.", ud_ideal(90.0, 0.0, 1.0),
     banda_1a(90.0, 0.0)},
};

class Lecturas : public testing::TestWithParam<Caso> {};

TEST_P(Lecturas, ColumnaDeLaFormulaYMedicion) {
  const Caso& c = GetParam();
  const std::string salida = correr_con_teoria(c.unidad, c.run, c.sets);
  const protocolo::Teoria* t = protocolo::TEORIA_DE(c.etiqueta);
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->valor(), c.teoria, 1e-9 * (1.0 + std::fabs(c.teoria)));
  const std::vector<std::string> f = campos(salida, c.etiqueta);
  ASSERT_EQ(f.size(), 4u) << salida;
  EXPECT_NEAR(std::stod(f[3]), c.teoria, 0.05 + 1e-9);  // one decimal
  const double medido = ch3_lote::lectura(c.etiqueta);
  EXPECT_GE(medido, c.medida.centro - c.medida.abajo) << salida;
  EXPECT_LE(medido, c.medida.centro + c.medida.arriba) << salida;
  // Instantaneous read-outs and settings have no formula.
  for (const char* sin : {"Tiempo", "Grados", "i_d", "id", "i_R inst.", "v_d inst.", "Ud inst.", "ALPHA", "Alpha",
                          "Disparo", "L_CONMU"}) {
    EXPECT_EQ(protocolo::TEORIA_DE(sin), nullptr) << sin;
  }
}

INSTANTIATE_TEST_SUITE_P(Unidades, Lecturas, testing::ValuesIn(CASOS),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// Beyond 75 degrees the R-L load's current may stop: no value is right for every load,
// and the formula gives none rather than a wrong one. The phasor display's u is a fixed
// figure, not computed: no formula.
TEST(Lecturas, SinValorDondeLaFormulaNoVale) {
  const std::string salida = correr_con_teoria("U_6_PUL12", U_6_PUL12::RUN_6_PUL12, {{"ALPHA", 80.0}});
  EXPECT_EQ(campos(salida, "Ud med.")[3], "-");
  EXPECT_TRUE(std::isnan(protocolo::TEORIA_DE("u")->valor()));
  EXPECT_GT(ch3_lote::lectura("Ud med."), 0.0);  // the current still flows, in blocks
  correr_con_teoria("U_6_FASE12", U_6_FASE12::RUN_6_FASE12, {});
  EXPECT_EQ(protocolo::TEORIA_DE("u"), nullptr);
  EXPECT_NE(protocolo::TEORIA_DE("v_d med."), nullptr);
}

// ---------------------------------------------------------------- harmonics
// The network current's harmonics h over its fundamental, lines of their own: 5 and 7
// cancel between the bridges (theory 0, measured below 0.005), 11 and 13 are 1/h times
// the overlap's reduction (test_ch6_lote). The measured ratio is within 12 % of the
// theory plus 0.06/h: a blocked thyristor is 10 kOhm, and its current lifts the
// fundamental up to 12 % and moves a harmonic by up to 0.06/h of the ideal fundamental
// (test_ch6_armonicos); plus half the last decimal shown.
struct CasoArmonicos {
  const char* nombre;
  const char* unidad;
  protocolo::RunProc run;
  Sets sets;
  double alpha, l, i;
};
const CasoArmonicos ARMONICOS[] = {
    {"p12i_a15_l10", "U_6_P12_I", U_6_P12_I::RUN_6_P12_I, {{"ALPHA", 15.0}, {"L_CONMU", 10.0}}, 15.0, 0.01, 1.0},
    {"p12i_a60_l100", "U_6_P12_I", U_6_P12_I::RUN_6_P12_I, {{"ALPHA", 60.0}, {"L_CONMU", 100.0}}, 60.0, 0.1, 1.0},
    {"pul12c_a0_l100", "U_6_PUL12_C", U_6_PUL12_C::RUN_6_PUL12_C, {{"ALPHA", 0.0}, {"L_CONMU", 100.0}}, 0.0, 0.1, 1.0},
    // Without series inductance on the largest load inductance, where the dc current's
    // ripple is 0.2 % (the formula takes the current as smooth).
    {"pul12_a1", "U_6_PUL12", U_6_PUL12::RUN_6_PUL12, {{"ALPHA", 1.0}, {"L_CARGA", 1000.0}}, 1.0, 0.0, 0.0},
};

class Armonicos : public testing::TestWithParam<CasoArmonicos> {};

TEST_P(Armonicos, LineasDelEspectro) {
  const CasoArmonicos& c = GetParam();
  const std::string salida = correr_con_teoria(c.unidad, c.run, c.sets);
  for (int h : {5, 7, 11, 13}) {
    const std::string etiqueta = "I" + std::to_string(h) + "/I1";
    const double mu = c.l > 0.0 ? solape(c.alpha, c.l, c.i) : 0.0;
    // Relative to the fundamental, which the overlap lowers too (by F(1)).
    const double teoria =
        (h == 5 || h == 7) ? 0.0 : reduccion_por_solape(h, c.alpha, mu) / (h * reduccion_por_solape(1, c.alpha, mu));
    const protocolo::Teoria* t = protocolo::TEORIA_DE(etiqueta);
    ASSERT_NE(t, nullptr) << etiqueta;
    ASSERT_TRUE(t->medida) << etiqueta;
    EXPECT_NEAR(t->valor(), teoria, 1e-12) << etiqueta;
    const std::vector<std::string> f = campos(salida, etiqueta);
    ASSERT_EQ(f.size(), 4u) << salida;
    EXPECT_EQ(f[2], "p.u.");
    EXPECT_NEAR(std::stod(f[3]), teoria, 0.0005 + 1e-12) << etiqueta;
    const double medido = std::stod(f[1]);
    if (teoria == 0.0) {
      EXPECT_LT(medido, 0.005) << etiqueta;
    } else {
      EXPECT_NEAR(medido, teoria, 0.12 * teoria + 0.06 / h + 0.0005) << etiqueta;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Espectros, Armonicos, testing::ValuesIn(ARMONICOS),
                         [](const testing::TestParamInfo<CasoArmonicos>& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------- appendices
// The Fourier series of each function, from its shape: quarter-wave odd, so
// b_h = (4/pi) * integral over 30..90 degrees (0..90 for the sine) of f sin(hx).
// f1, a 120-degree block: b_h = 4 cos(h 30)/(h pi) for odd h.
// f2, the sine on the block: (2/pi) [S(h-1) - S(h+1)], S(k) = integral of cos(kx) over
// 30..90 degrees = (sin(k 90) - sin(k 30))/k, or 60 degrees (pi/3) for k = 0.
// f3, sin(x + 30) on 30..90 (the other arc its mirror): (2/pi) [C(h-1, -30) - C(h+1, 30)],
// C(k, p) = integral of cos(kx + p) over 30..90 degrees.
double integral_coseno(int k, double p) {
  const double a = PI / 6.0, b = PI / 2.0;
  if (k == 0) return (b - a) * std::cos(p);
  return (std::sin(k * b + p) - std::sin(k * a + p)) / k;
}
double serie(int f, int h) {
  if (h % 2 == 0) return 0.0;
  switch (f) {
    case 0: return h == 1 ? 1.0 : 0.0;
    case 1: return 4.0 * std::cos(h * PI / 6.0) / (h * PI);
    case 2: return 2.0 / PI * (integral_coseno(h - 1, 0.0) - integral_coseno(h + 1, 0.0));
    default: return 2.0 / PI * (integral_coseno(h - 1, -PI / 6.0) - integral_coseno(h + 1, PI / 6.0));
  }
}

// The spectrum holds 128 samples of the period: within 0.02 of the fundamental of the
// continuous series (each edge falls within half a sample, 1.4 degrees, and the harmonics
// above 64 fold back: test_apend), plus half the last decimal shown.
void comprobar_lineas(const std::string& salida, const std::function<double(int)>& relativo) {
  for (int h : {3, 5, 7}) {
    const std::string etiqueta = "A" + std::to_string(h) + "/A1";
    const protocolo::Teoria* t = protocolo::TEORIA_DE(etiqueta);
    ASSERT_NE(t, nullptr) << etiqueta;
    EXPECT_NEAR(t->valor(), relativo(h), 1e-12) << etiqueta;
    const std::vector<std::string> f = campos(salida, etiqueta);
    ASSERT_EQ(f.size(), 4u) << salida;
    EXPECT_NEAR(std::stod(f[3]), relativo(h), 0.0005 + 1e-12) << etiqueta;
    EXPECT_NEAR(std::stod(f[1]), relativo(h), 0.02 + 0.0005) << etiqueta;
  }
}

class Apend01 : public testing::TestWithParam<int> {};

TEST_P(Apend01, SerieDeFourierDeCadaFuncion) {
  const int f = GetParam();
  const std::string salida = correr_con_teoria("U_APEND01", U_APEND01::RUN_APEND01, {{"NUMERODEFUNCION", double(f)}});
  comprobar_lineas(salida, [f](int h) { return std::fabs(serie(f, h)) / std::fabs(serie(f, 1)); });
  // The formula shown is the chosen function's.
  const std::string formula = protocolo::TEORIA_DE("A5/A1")->formula;
  const char* propia[] = {"0:", "|cos(5", "sen x", "sen(x+30"};
  EXPECT_NE(formula.find(propia[f]), std::string::npos) << formula;
}
INSTANTIATE_TEST_SUITE_P(Selector, Apend01, testing::Values(0, 1, 2, 3));

class Apend02 : public testing::TestWithParam<double> {};

// From the narrowest pulse (1 ms half-width) to the square wave (5 ms): the pulse of
// half-width T is even and alternates, a_h = -(4/(h pi)) sin(h w T) for odd h.
TEST_P(Apend02, SerieDeFourierDelPulso) {
  const double ms = GetParam();
  const std::string salida = correr_con_teoria("U_APEND02", U_APEND02::RUN_APEND02, {{"T", ms}});
  const double wt = 2.0 * PI * 50.0 * ms / 1000.0;
  comprobar_lineas(salida, [wt](int h) { return std::fabs(std::sin(h * wt) / h) / std::fabs(std::sin(wt)); });
}
INSTANTIATE_TEST_SUITE_P(Anchos, Apend02, testing::Values(1.0, 5.0));

// ---------------------------------------------------------------- CSV
// The CSV's header line and its columns.
struct Csv {
  std::string cabecera;
  ch3_lote::Trazas trazas;
};
Csv correr_csv(const char* unidad, protocolo::RunProc run, Sets sets) {
  const std::string csv = ch3_lote::archivo_temporal(std::string(unidad) + ".csv");
  correr_con_teoria(unidad, run, std::move(sets), csv);
  std::ifstream in(csv);
  Csv c;
  std::getline(in, c.cabecera);
  c.trazas = ch3_lote::leer_trazas(csv);
  return c;
}
double maximo(const ch3_lote::Trazas& tr, const std::string& col) {
  double m = -1e300;
  for (double v : tr.col.at(col)) {
    if (!std::isnan(v)) m = std::max(m, v);
  }
  return m;
}
double minimo(const ch3_lote::Trazas& tr, const std::string& col) {
  double m = 1e300;
  for (double v : tr.col.at(col)) {
    if (!std::isnan(v)) m = std::min(m, v);
  }
  return m;
}
// Every value of a column is 0 or 1 (a gate), and it takes both.
void compuerta(const ch3_lote::Trazas& tr, const std::string& col) {
  bool cero = false, uno = false;
  for (double v : tr.col.at(col)) {
    if (std::isnan(v)) continue;
    EXPECT_TRUE(std::fabs(v) < 1e-9 || std::fabs(v - 1.0) < 1e-9) << col << " " << v;
    cero = cero || std::fabs(v) < 1e-9;
    uno = uno || std::fabs(v - 1.0) < 1e-9;
  }
  EXPECT_TRUE(cero && uno) << col;
}
std::string disparos() {
  std::string s;
  for (const char* g : {"gA", "gB"})
    for (int k = 1; k <= 6; ++k) s += std::string(",") + g + std::to_string(k) + " [-]";
  return s;
}
// A bridge's phase terminal carries, besides the dc current, what its blocked thyristors
// (10 kOhm each) let through: up to three of them at the line peak, 3 x 54 mA.
const double FUGAS = 3.0 * VLINEA / 10000.0;
// The network current iX/2 + (iU - iV)/(2 sqrt 3) of block currents of height i: at most
// (1/2 + 1/sqrt 3) i, 1.077 i, in its middle step.
const double PICO_RED = 0.5 + 1.0 / std::sqrt(3.0);

// The star phase voltage swings over its peak 311 V, the line voltage over 538.7 V.
void fase_y_linea(const ch3_lote::Trazas& tr, const std::string& fase, const std::string& linea) {
  EXPECT_NEAR(maximo(tr, fase), VPICO, 1.0);
  EXPECT_NEAR(minimo(tr, fase), -VPICO, 1.0);
  if (!linea.empty()) {
    EXPECT_NEAR(maximo(tr, linea), VLINEA, 2.0);
  }
}

TEST(Csv, P12_I) {
  const Csv c = correr_csv("U_6_P12_I", U_6_P12_I::RUN_6_P12_I, {{"ALPHA", 15.0}, {"L_CONMU", 10.0}});
  EXPECT_EQ(c.cabecera, "time_s,angle_deg,iR [A],uR [V]");
  fase_y_linea(c.trazas, "uR [V]", "");
  // The network current of the 1 A source.
  EXPECT_NEAR(maximo(c.trazas, "iR [A]"), PICO_RED, PICO_RED * FUGAS);
  EXPECT_NEAR(minimo(c.trazas, "iR [A]"), -PICO_RED, PICO_RED * FUGAS);
}

TEST(Csv, P12_V) {
  const Csv c = correr_csv("U_6_P12_V", U_6_P12_V::RUN_6_P12_V, {{"ALPHA", 30.0}});
  EXPECT_EQ(c.cabecera,
            "time_s,angle_deg,cero1 [V],cero2 [V],cero3 [V],cero4 [V],cero5 [V],cero6 [V],id [A],ud [V],udA [V],"
            "udB [V]" + disparos());
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(maximo(c.trazas, "cero" + std::to_string(k) + " [V]"), 0.0);
    EXPECT_EQ(minimo(c.trazas, "cero" + std::to_string(k) + " [V]"), 0.0);
  }
  // The load current is what the mean drives through the 525 ohm.
  EXPECT_NEAR(media(un_periodo(c.trazas, "id [A]")), media(un_periodo(c.trazas, "ud [V]")) / 525.0, 0.01);
  for (const char* g : {"gA", "gB"})
    for (int k = 1; k <= 6; ++k) compuerta(c.trazas, g + std::to_string(k) + " [-]");
}

// The six-frame units share their names; U_6_PUL12 on its R-L load, U_6_PUL12_C on 1 A.
const std::string SEIS_MARCOS = "time_s,angle_deg,uR [V],uS [V],uT [V],uuv [V],uxy [V],iU [A],iV [A],iX [A],"
                                "iR_red [A],uR_red [V],id [A],ud [V],ud1 [V],ud2 [V]" +
                                disparos();

void seis_marcos(const Csv& c, double id) {
  EXPECT_EQ(c.cabecera, SEIS_MARCOS);
  for (const char* f : {"uR [V]", "uS [V]", "uT [V]", "uR_red [V]"}) fase_y_linea(c.trazas, f, "");
  fase_y_linea(c.trazas, "uR [V]", "uuv [V]");
  fase_y_linea(c.trazas, "uR [V]", "uxy [V]");
  EXPECT_NEAR(media(un_periodo(c.trazas, "id [A]")), id, 0.02 * id);
  // A bridge input current is the dc current while its phase conducts, 0 or its negative
  // otherwise (the dc current's ripple is within 2 %).
  for (const char* i : {"iU [A]", "iV [A]", "iX [A]"}) {
    EXPECT_NEAR(maximo(c.trazas, i), id, FUGAS + 0.02 * id) << i;
    EXPECT_NEAR(minimo(c.trazas, i), -id, FUGAS + 0.02 * id) << i;
  }
  EXPECT_NEAR(maximo(c.trazas, "iR_red [A]"), PICO_RED * id, PICO_RED * (FUGAS + 0.02 * id));
  // The output is the sum of the bridges' less the 1 ohm link's drop.
  EXPECT_NEAR(media(un_periodo(c.trazas, "ud [V]")),
              media(un_periodo(c.trazas, "ud1 [V]")) + media(un_periodo(c.trazas, "ud2 [V]")) - id, 0.01 * id);
  for (const char* g : {"gA", "gB"})
    for (int k = 1; k <= 6; ++k) compuerta(c.trazas, g + std::to_string(k) + " [-]");
}

TEST(Csv, PUL12) {
  const Csv c = correr_csv("U_6_PUL12", U_6_PUL12::RUN_6_PUL12, {{"ALPHA", 15.0}, {"L_CARGA", 1000.0}});
  seis_marcos(c, corriente_rl(15.0, 0.0, 525.0));
}

TEST(Csv, PUL12_C) {
  const Csv c = correr_csv("U_6_PUL12_C", U_6_PUL12_C::RUN_6_PUL12_C, {{"ALPHA", 30.0}});
  seis_marcos(c, 1.0);
  EXPECT_NEAR(minimo(c.trazas, "id [A]"), 1.0, 1e-6);
}

TEST(Csv, FASE12) {
  const Csv c = correr_csv("U_6_FASE12", U_6_FASE12::RUN_6_FASE12, {{"ALPHA", 30.0}});
  EXPECT_EQ(c.cabecera, "time_s,angle_deg,id [A],ud [V],udB [V],udA [V]");
  EXPECT_NEAR(minimo(c.trazas, "id [A]"), 1.0, 1e-6);
  EXPECT_NEAR(maximo(c.trazas, "id [A]"), 1.0, 1e-6);
  const Periodo ud = un_periodo(c.trazas, "ud [V]");
  EXPECT_NEAR(media(ud), media(un_periodo(c.trazas, "udA [V]")) + media(un_periodo(c.trazas, "udB [V]")) - 1.0, 0.01);
}

// The function itself, the thick trace's half-width taken out: the sine between -1 and
// 1, the block's values -1, 0 and 1 only.
TEST(Csv, Apendices) {
  Csv c = correr_csv("U_APEND01", U_APEND01::RUN_APEND01, {{"NUMERODEFUNCION", 0.0}});
  EXPECT_EQ(c.cabecera, "time_s,angle_deg,f [V]");
  EXPECT_NEAR(maximo(c.trazas, "f [V]"), 1.0, 1e-3);
  EXPECT_NEAR(minimo(c.trazas, "f [V]"), -1.0, 1e-3);
  c = correr_csv("U_APEND02", U_APEND02::RUN_APEND02, {{"T", 2.5}});
  EXPECT_EQ(c.cabecera, "time_s,angle_deg,f [V]");
  int n[3] = {0, 0, 0};
  for (double v : c.trazas.col.at("f [V]")) {
    if (std::isnan(v)) continue;
    const double r = std::round(v);
    EXPECT_NEAR(v, r, 1e-9);
    if (std::fabs(r) <= 1.0) ++n[static_cast<int>(r) + 1];
  }
  EXPECT_GT(n[0], 0);
  EXPECT_GT(n[1], 0);
  EXPECT_GT(n[2], 0);
}

}  // namespace
