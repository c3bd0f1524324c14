// test_teoria_ch12_3 - theory beside the measurement and named CSV columns for chapters
// 1, 2 and 3: the formula column of a headless run (--theory) against closed forms and
// integrations done here, the measured read-outs against the same within what each
// unit's devices explain, the harmonic lines against Fourier sums of the ideal currents,
// the width of the T window, and every unit's CSV header with a physical check of its
// columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/cli.h"
#include "experiments/ch1_2/u_2_diodos.h"
#include "experiments/ch1_2/u_zarvel11.h"
#include "experiments/ch3/u_zarvel32.h"
#include "experiments/ch3/u_zarvel33.h"
#include "experiments/ch3/u_zarvel34.h"
#include "experiments/ch3/u_zarvel35.h"
#include "experiments/ch3/u_zarvel36.h"
#include "experiments/ch3/u_zarvel37.h"
#include "experiments/ch3/u_zarvel38.h"
#include "experiments/ch3/u_zarvel39.h"
#include "experiments/ch3/u_zarvel3a.h"
#include "experiments/ch3/u_zarvel3b.h"
#include "experiments/common/registro.h"
#include "experiments/tests/test_ch3_lote.h"
#include "experiments/tests/test_teoria_comun.h"

namespace {

using teoria_comun::correr_con_teoria;
using teoria_comun::campos;
using teoria_comun::cabecera;

using namespace ch3_lote;

constexpr double W = 314.1592653589793;

// ---------------------------------------------------------------- the test's own physics
// Simpson's rule over [a, b] with n (even) intervals.
double simpson(const std::function<double(double)>& f, double a, double b, int n = 20000) {
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int k = 1; k < n; ++k) s += f(a + k * h) * (k % 2 == 1 ? 4.0 : 2.0);
  return s * h / 3.0;
}

// Half-wave rectifier on a resistor: u = 311 sin(theta) from alpha to 180 degrees.
double ud_media_onda(double alpha) { return simpson([](double t) { return VPICO * std::sin(t); }, rad(alpha), PI) / (2 * PI); }
// The rms value of its fundamental, from the Fourier integrals of that half-wave.
double u1_media_onda(double alpha) {
  const double a1 = simpson([](double t) { return VPICO * std::sin(t) * std::cos(t); }, rad(alpha), PI) / PI;
  const double b1 = simpson([](double t) { return VPICO * std::sin(t) * std::sin(t); }, rad(alpha), PI) / PI;
  return std::hypot(a1, b1) / std::sqrt(2.0);
}

// The six-pulse bridge on an L-R load: from zero at the firing, theta0 = 60 + alpha degrees
// of the pulse's line voltage, the current obeys W L di/dtheta = VLINEA sin(theta) - R i
// (4th-order Runge-Kutta); when it dies before the next firing the voltage is the line
// voltage only up to there. The mean: 3/pi times the integral of the applied voltage.
double ud_carga_rl(double alpha, double r, double l) {
  const double theta0 = rad(60.0 + alpha), fin = theta0 + rad(60.0), h = rad(0.001);
  const auto di = [&](double t, double i) { return (VLINEA * std::sin(t) - r * i) / (W * l); };
  double i = 0.0, t = theta0;
  while (t < fin - 1e-12) {
    const double k1 = di(t, i), k2 = di(t + h / 2, i + h / 2 * k1), k3 = di(t + h / 2, i + h / 2 * k2),
                 k4 = di(t + h, i + h * k3);
    const double siguiente = i + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    if (siguiente <= 0.0) {
      const double fin_de_corriente = t + h * i / (i - siguiente);
      return 3.0 / PI * VLINEA * (std::cos(theta0) - std::cos(fin_de_corriente));
    }
    i = siguiente;
    t += h;
  }
  return ud_continua(alpha);
}

// The L-E-R bridges: two thyristors of 1 V and 0.1 ohm in the loop with the load r, l, E.
// Pulse after pulse from no current, W l di/dtheta = VLINEA sin(theta) - (E + 2) - (r +
// 0.2) i over the 60 degrees from 60 + alpha, the current held at zero once it dies,
// until the pulse repeats itself; the steady state's mean current over the last pulse.
double id_carga_ler(double alpha, double E, double l, double r) {
  const double theta0 = rad(60.0 + alpha), h = rad(60.0) / 600;
  const double e = E + 2.0, rr = r + 0.2;
  const auto di = [&](double t, double i) { return (VLINEA * std::sin(t) - e - rr * i) / (W * l); };
  double i = 0.0, media = 0.0;
  for (int pulso = 0; pulso < 20000; ++pulso) {
    const double inicio = i;
    double integral = 0.0;
    for (int k = 0; k < 600; ++k) {
      const double t = theta0 + k * h;
      if (i <= 0.0 && VLINEA * std::sin(t) <= e) {
        i = 0.0;  // blocked: the thyristors cannot conduct
        continue;
      }
      const double k1 = di(t, i), k2 = di(t + h / 2, i + h / 2 * k1), k3 = di(t + h / 2, i + h / 2 * k2),
                   k4 = di(t + h, i + h * k3);
      const double siguiente = std::max(0.0, i + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4));
      integral += (i + siguiente) / 2 * h;
      i = siguiente;
    }
    media = integral / rad(60.0);
    if (pulso > 10 && std::fabs(i - inicio) < 1e-10) break;
  }
  return media;
}

// Harmonic h of a current over one period given at 36000 points, as a share of its
// fundamental (a plain Fourier sum).
double relativo(const std::function<double(double)>& corriente, int h) {
  std::complex<double> c1, ch;
  const int n = 36000;
  for (int k = 0; k < n; ++k) {
    const double g = (k + 0.5) * 360.0 / n, i = corriente(g);
    c1 += i * std::polar(1.0, -rad(g));
    ch += i * std::polar(1.0, -h * rad(g));
  }
  return std::abs(ch) / std::abs(c1);
}

bool dentro(double g, double desde, double hasta) {
  g = std::fmod(g - desde + 720.0, 360.0);
  return g < hasta - desde;
}

// The phase-R current of the bridge with a free-wheeling diode and 10 A: pulse k of the
// output (k = 0 .. 5, the pairs T1-T6, T1-T2, T3-T2, T3-T4, T5-T4, T5-T6) conducts from
// its firing, 30 + alpha + 60 k degrees, until the next firing or until its line voltage
// reaches zero (150 + 60 k degrees), whichever comes first; the diode takes the rest.
// Phase R carries +10 A in pulses 0 and 1 and -10 A in pulses 3 and 4.
double fase_r_rueda_libre(double alpha, double g) {
  for (int k : {0, 1, 3, 4}) {
    const double desde = 30.0 + alpha + 60.0 * k, hasta = std::min(90.0 + alpha, 150.0) + 60.0 * k;
    if (dentro(g, desde, hasta)) return k < 3 ? 10.0 : -10.0;
  }
  return 0.0;
}

// The half-controlled bridge with 10 A: T1 conducts 120 degrees from its firing at
// 30 + alpha, the diode D4 of phase R while phase R is the lowest (210 to 330 degrees);
// phase R carries iT1 - iD4 (when both conduct the load current free-wheels through them).
double fase_r_mixto(double alpha, double g) {
  return (dentro(g, 30.0 + alpha, 150.0 + alpha) ? 10.0 : 0.0) - (dentro(g, 210.0, 330.0) ? 10.0 : 0.0);
}

// ---------------------------------------------------------------- read-outs with a formula
struct Caso {
  const char* nombre;
  const char* unidad;
  protocolo::RunProc run;
  int barridos;
  std::vector<std::pair<std::string, double>> sets;
  const char* etiqueta;
  std::function<double()> teoria;        // the closed form at the settings
  std::function<double(double)> medida;  // what the unit should measure (from the theory)
  double tolerancia;                     // and within what
};

// Per unit, what its devices take and the tolerance:
// - U_ZARVEL11: the thyristor (1 V, 0.1 ohm) takes 1 V while it conducts and leaves 10/10.1
//   of the rest to the 10 ohm load; within 0.3 V (its 10 kohm off-state leakage, 0.3 V peak
//   on the load, and the turn-off below 1 V). U1 the same 10/10.1, within 0.6 V: the 1 V
//   drop is a block of at most 1 V whose fundamental is at most 0.6 V rms.
// - U_2_DIODOS: two diodes of 0.7 V are in the formula; their 1 mohm and the shunts take 5
//   mV at 1 A; the 1024-point window of a voltage without jumps: within 0.05 V.
// - U_ZARVEL35: the formula is the ideal bridge; two thyristors take 2 V while the current
//   flows and 0.2 ohm times the mean current (0.0036 of the mean over 56 ohm), and the
//   panel adds 3/511 of its last mean (the program's allowance for them): together between
//   -2 V and +0.0023 of the mean, within 2 V; plus the 512-point window's error.
// - U_ZARVEL37, 38, 39: the steady state. A discontinuous current forgets its start within
//   a few pulses; a continuous one approaches it with the loop's time constant L / (r + 0.2
//   ohm), 1 s with 200 mH: the mean over the last window (centred 35 ms into the last
//   sweep) is the steady state plus the start's difference times e^(-t / tau). The firing
//   instants are resolved to DTMIN (0.0009 degrees, 8 mV of the mean voltage, 0.04 A at
//   0.2 ohm) and the off-state thyristors leak 10 kohm: the mean current within 0.1 A; the
//   mean voltage within the 128-point window's error (a jump of up to a line peak at each
//   firing).
const double UD_DIODOS = 3.0 * std::sqrt(3.0) * VPICO / PI - 1.4;
const double CARGA_11 = 10.0 / 10.1;
double igual(double x) { return x; }
// The mean current after `barridos` sweeps of 40 ms from i0 towards the steady state.
std::function<double(double)> acercandose(double i0, int barridos, double l, double r) {
  const double t = (barridos - 1) * 0.04 + 0.035, tau = l / (r + 0.2);
  return [=](double permanente) { return permanente + (i0 - permanente) * std::exp(-t / tau); };
}
const Caso CASOS[] = {
    {"z11_ud_a0", "U_ZARVEL11", U_ZARVEL11::RUN_ZARVEL11, 2, {{"ALPHA", 0.0}}, "Ud", [] { return ud_media_onda(0.0); },
     [](double t) { return CARGA_11 * (t - 0.5); }, 0.3},
    {"z11_ud_a150", "U_ZARVEL11", U_ZARVEL11::RUN_ZARVEL11, 2, {{"ALPHA", 150.0}}, "Ud",
     [] { return ud_media_onda(150.0); }, [](double t) { return CARGA_11 * (t - 30.0 / 360.0); }, 0.3},
    {"z11_u1_a0", "U_ZARVEL11", U_ZARVEL11::RUN_ZARVEL11, 2, {{"ALPHA", 0.0}}, "U1", [] { return u1_media_onda(0.0); },
     [](double t) { return CARGA_11 * t; }, 0.6},
    {"z11_u1_a150", "U_ZARVEL11", U_ZARVEL11::RUN_ZARVEL11, 2, {{"ALPHA", 150.0}}, "U1",
     [] { return u1_media_onda(150.0); }, [](double t) { return CARGA_11 * t; }, 0.6},
    {"diodos_ud", "U_2_DIODOS", U_2_DIODOS::RUN_2_DIODOS, 2, {}, "Ud_med.", [] { return UD_DIODOS; }, igual, 0.05},
    {"z35_a76_l1", "U_ZARVEL35", U_ZARVEL35::RUN_ZARVEL35, 3, {{"ALPHA", 76.0}, {"LCARGA", 1.0}}, "Ud",
     [] { return ud_carga_rl(76.0, 56.0, 0.001); }, igual, 2.0 + error_de_muestreo(512)},
    {"z35_a90_l50", "U_ZARVEL35", U_ZARVEL35::RUN_ZARVEL35, 3, {{"ALPHA", 90.0}, {"LCARGA", 50.0}}, "Ud",
     [] { return ud_carga_rl(90.0, 56.0, 0.05); }, igual, 2.0 + error_de_muestreo(512)},
    {"z35_a110_l20", "U_ZARVEL35", U_ZARVEL35::RUN_ZARVEL35, 3, {{"ALPHA", 110.0}, {"LCARGA", 20.0}}, "Ud",
     [] { return ud_carga_rl(110.0, 56.0, 0.02); }, igual, 2.0 + error_de_muestreo(512)},
    {"z37_id_a90", "U_ZARVEL37", U_ZARVEL37::RUN_ZARVEL37, 5, {{"ALPHA", 90.0}}, "<iD(t)>",
     [] { return id_carga_ler(90.0, 100.0, 0.2, 0.0001); }, igual, 0.1},
    {"z37_ud_a90", "U_ZARVEL37", U_ZARVEL37::RUN_ZARVEL37, 5, {{"ALPHA", 90.0}}, "<uD(t)>",
     [] { return 100.0 + 0.0001 * id_carga_ler(90.0, 100.0, 0.2, 0.0001); }, igual, error_de_muestreo(128)},
    {"z38_id_a784", "U_ZARVEL38", U_ZARVEL38::RUN_ZARVEL38, 50, {}, "<iD>",
     [] { return id_carga_ler(78.4, 100.0, 0.2, 0.001); }, acercandose(4.0, 50, 0.2, 0.001), 0.1},
    {"z38_ud_a784", "U_ZARVEL38", U_ZARVEL38::RUN_ZARVEL38, 50, {}, "<Ud>",
     [] { return 100.0 + 0.001 * id_carga_ler(78.4, 100.0, 0.2, 0.001); }, igual, error_de_muestreo(128)},
    {"z39_id_a90", "U_ZARVEL39", U_ZARVEL39::RUN_ZARVEL39, 75, {{"ALPHA", 90.0}}, "<iD>",
     [] { return id_carga_ler(90.0, 0.0, 0.2, 0.001); }, acercandose(0.0, 75, 0.2, 0.001), 0.1},
    {"z39_id_a95", "U_ZARVEL39", U_ZARVEL39::RUN_ZARVEL39, 5, {{"ALPHA", 95.0}}, "<iD>",
     [] { return id_carga_ler(95.0, 0.0, 0.2, 0.001); }, igual, 0.1},
};

class Teoria : public testing::TestWithParam<Caso> {};

TEST_P(Teoria, ColumnaDeLaFormulaYMedicion) {
  const Caso& c = GetParam();
  const std::string salida = correr_con_teoria(c.unidad, c.run, c.barridos, c.sets);
  const protocolo::Teoria* t = protocolo::TEORIA_DE(c.etiqueta);
  ASSERT_NE(t, nullptr);
  const double teoria = c.teoria();
  // The formula against the test's own computation (integrations: within their error).
  EXPECT_NEAR(t->valor(), teoria, 1e-3 * (1.0 + std::fabs(teoria)));
  const std::vector<std::string> f = campos(salida, c.etiqueta);
  ASSERT_EQ(f.size(), 4u) << salida;
  const double decimales = f[1].find('.') == std::string::npos ? 0 : f[1].size() - f[1].find('.') - 1;
  EXPECT_NEAR(std::stod(f[3]), teoria, 0.5 * std::pow(10.0, -decimales) + 2e-3 * (1.0 + std::fabs(teoria)));
  EXPECT_NEAR(lectura(c.etiqueta), c.medida(teoria), c.tolerancia) << "theory " << teoria;
}

INSTANTIATE_TEST_SUITE_P(Unidades, Teoria, testing::ValuesIn(CASOS),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// The steady state of the L-E-R load has a continuous current where the line voltage's
// mean beats E + 2 V: there the formula is the bridge's mean over R' = r + 0.2 ohm.
TEST(Teoria, CargaLerContinuaEsLaMediaDelPuente) {
  const double alpha = 78.4;
  const double continua = (UD0 * std::cos(rad(alpha)) - 102.0) / 0.201;
  EXPECT_NEAR(id_carga_ler(alpha, 100.0, 0.2, 0.001), continua, 1e-3);
  correr(U_ZARVEL38::RUN_ZARVEL38, 1);
  EXPECT_NEAR(protocolo::TEORIA_DE("<iD>")->valor(), continua, 1e-6);
}

// ---------------------------------------------------------------- harmonic lines
struct CasoArmonicos {
  const char* nombre;
  const char* unidad;
  protocolo::RunProc run;
  std::vector<std::pair<std::string, double>> sets;
  std::function<double(double)> corriente;  // the ideal phase-R current, by angle
};

// Each line "Ih/I1" against a Fourier sum of the ideal current; the unit's spectrum of
// 1024 samples a period places each edge within half a sample (0.18 degrees), which moves
// harmonic 13 of a 30-degree block by up to 0.006 of the fundamental: within 0.008.
class Armonicos : public testing::TestWithParam<CasoArmonicos> {};

TEST_P(Armonicos, LineasDeArmonicos) {
  const CasoArmonicos& c = GetParam();
  const std::string salida = correr_con_teoria(c.unidad, c.run, 2, c.sets);
  for (int h : {5, 7, 11, 13}) {
    const std::string etiqueta = "I" + std::to_string(h) + "/I1";
    const double esperado = relativo(c.corriente, h);
    const protocolo::Teoria* t = protocolo::TEORIA_DE(etiqueta);
    ASSERT_NE(t, nullptr) << etiqueta;
    ASSERT_TRUE(t->medida) << etiqueta;
    EXPECT_NEAR(t->valor(), esperado, 1e-4) << etiqueta;
    const std::vector<std::string> f = campos(salida, etiqueta);
    ASSERT_EQ(f.size(), 4u) << salida;
    EXPECT_EQ(f[2], "p.u.");
    EXPECT_NEAR(std::stod(f[3]), esperado, 0.0005 + 1e-4) << etiqueta;
    EXPECT_NEAR(std::stod(f[1]), esperado, 0.008) << etiqueta;
  }
}

const CasoArmonicos ARMONICOS[] = {
    // The diode bridge is the bridge fired at 0 degrees.
    {"diodos", "U_2_DIODOS", U_2_DIODOS::RUN_2_DIODOS, {}, [](double g) { return fase_r_rueda_libre(0.0, g); }},
    {"z3a_a30", "U_ZARVEL3A", U_ZARVEL3A::RUN_ZARVEL3A, {{"ALPHA", 30.0}},
     [](double g) { return fase_r_rueda_libre(30.0, g); }},
    {"z3a_a90", "U_ZARVEL3A", U_ZARVEL3A::RUN_ZARVEL3A, {{"ALPHA", 90.0}},
     [](double g) { return fase_r_rueda_libre(90.0, g); }},
    {"z3b_a30", "U_ZARVEL3B", U_ZARVEL3B::RUN_ZARVEL3B, {{"ALPHA", 30.0}}, [](double g) { return fase_r_mixto(30.0, g); }},
    {"z3b_a150", "U_ZARVEL3B", U_ZARVEL3B::RUN_ZARVEL3B, {{"ALPHA", 150.0}},
     [](double g) { return fase_r_mixto(150.0, g); }},
};

INSTANTIATE_TEST_SUITE_P(Unidades, Armonicos, testing::ValuesIn(ARMONICOS),
                         [](const testing::TestParamInfo<CasoArmonicos>& i) { return std::string(i.param.nombre); });

// From 120 degrees on the bridge with a free-wheeling diode carries no phase current and
// draws no spectrum: theory and measurement both 0, no quotient of nothing.
TEST(Armonicos, RuedaLibreSinCorrienteDeFase) {
  correr(U_ZARVEL3A::RUN_ZARVEL3A, 2, {{"ALPHA", 130.0}});
  for (const protocolo::Teoria& t : protocolo::TEORIAS()) {
    if (!t.medida) continue;
    EXPECT_EQ(t.valor(), 0.0) << t.etiqueta;
    EXPECT_EQ(t.medida(), 0.0) << t.etiqueta;
  }
}

// ---------------------------------------------------------------- the T window
// Every line of the T window fits a 640-pixel screen: the window starts at x = 20 and
// has 50 pixels of margin, 8 pixels a character, up to 10 pixels from the right edge; and
// its lines fit 480 lines of 12 pixels.
TEST(Teoria, VentanaTCabeEnLaPantalla) {
  for (protocolo::RunProc run :
       {U_ZARVEL11::RUN_ZARVEL11, U_2_DIODOS::RUN_2_DIODOS, U_ZARVEL35::RUN_ZARVEL35, U_ZARVEL37::RUN_ZARVEL37,
        U_ZARVEL38::RUN_ZARVEL38, U_ZARVEL39::RUN_ZARVEL39, U_ZARVEL3A::RUN_ZARVEL3A, U_ZARVEL3B::RUN_ZARVEL3B}) {
    correr(run, 1);
    const std::vector<std::string> lineas = protocolo::LINEAS_DE_TEORIA();
    EXPECT_LE(40 + 50 + 12 * static_cast<int>(lineas.size()), 480 - 10);
    for (const std::string& l : lineas) EXPECT_LE(20 + 50 + 8 * static_cast<int>(l.size()), 640 - 10) << l;
  }
}

// ---------------------------------------------------------------- CSV
// The rows of the recorded sweep where a column was traced.
template <typename F>
int por_fila(const Trazas& tr, const std::string& columna, F&& f) {
  int filas = 0;
  for (size_t i = 0; i < tr.t.size(); ++i) {
    if (std::isnan(tr.col.at(columna)[i])) continue;
    ++filas;
    f(i);
  }
  return filas;
}

double maximo_absoluto(const Trazas& tr, const std::string& columna) {
  double m = 0.0;
  por_fila(tr, columna, [&](size_t i) { m = std::max(m, std::fabs(tr.col.at(columna)[i])); });
  return m;
}

const std::string LINEAS = "uRS [V],uST [V],uTR [V],uSR [V],uTS [V],uRT [V]";
const std::string TIRISTORES = "iT1 [A],iT2 [A],iT3 [A],iT4 [A],iT5 [A],iT6 [A]";
const std::string LINEAS_REF = "uRS_ref [V],uST_ref [V],uTR_ref [V],uSR_ref [V],uTS_ref [V],uRT_ref [V]";

struct CasoCsv {
  const char* nombre;
  protocolo::RunProc run;
  std::vector<std::pair<std::string, double>> sets;
  std::string cabecera;
  std::function<void(const Trazas&)> comprobar;  // a physical check of the columns
};

// A thyristor current of a bridge with a 10 A source: 0 or 10 outside the commutations
// (instantaneous with THMI valves: a row or two in a hundred).
void corrientes_de_fuente(const Trazas& tr) {
  int filas = 0, otras = 0;
  for (int k = 1; k <= 6; ++k) {
    const std::string c = "iT" + std::to_string(k) + " [A]";
    filas += por_fila(tr, c, [&](size_t i) {
      const double x = tr.col.at(c)[i];
      otras += std::fabs(x) > 0.01 && std::fabs(x - 10.0) > 0.01;
    });
  }
  EXPECT_GT(filas, 600);
  EXPECT_LE(otras, filas / 100);
}

// iR is iT1 - iT4 and its reference uR_ref swings over the phase peak.
void fase_r(const Trazas& tr, bool con_t4) {
  EXPECT_NEAR(maximo_absoluto(tr, "uR_ref [V]"), VPICO, 1.0);
  if (!con_t4) return;
  por_fila(tr, "iR [A]", [&](size_t i) {
    EXPECT_NEAR(tr.col.at("iR [A]")[i], tr.col.at("iT1 [A]")[i] - tr.col.at("iT4 [A]")[i], 0.02);
  });
}

// The L-E-R screens: uL is uD less E at every step, the lines swing over the line peak and
// the load current is never negative.
void carga_ler(const Trazas& tr, double E) {
  por_fila(tr, "uL [V]", [&](size_t i) {
    EXPECT_NEAR(tr.col.at("uL [V]")[i] + E, tr.col.at("uD [V]")[i], 1e-6);
    EXPECT_GE(tr.col.at("iD [A]")[i], -1e-3);
  });
  EXPECT_NEAR(maximo_absoluto(tr, "uRS [V]"), VLINEA, 1.0);
}

const CasoCsv CSVS[] = {
    {"z11", U_ZARVEL11::RUN_ZARVEL11, {{"ALPHA", 30.0}}, "ufuente [V],uAK [V],uD [V],gT [-]",
     [](const Trazas& tr) {
       // The gate reads 1 from 30 to 33.6 degrees and 0 otherwise; the source is the sum
       // of the thyristor's voltage and the load's.
       int encendido = 0;
       por_fila(tr, "gT [-]", [&](size_t i) {
         const double g = 18000.0 * tr.t[i], x = tr.col.at("gT [-]")[i];
         EXPECT_TRUE(x == 0.0 || x == 1.0) << x;
         if (g > 30.01 && g < 33.59) {
           EXPECT_EQ(x, 1.0) << g;
         }
         if (g < 29.99 || g > 33.61) {
           EXPECT_EQ(x, 0.0) << g;
         }
         encendido += x == 1.0;
         EXPECT_NEAR(tr.col.at("ufuente [V]")[i], tr.col.at("uAK [V]")[i] + tr.col.at("uD [V]")[i], 1e-6);
       });
       EXPECT_GT(encendido, 0);
       EXPECT_NEAR(maximo_absoluto(tr, "ufuente [V]"), VPICO, 0.5);
     }},
    {"z32", U_ZARVEL32::RUN_ZARVEL32, {{"ALPHA", 30.0}}, LINEAS + ",uD [V]," + TIRISTORES + "," + LINEAS_REF + ",uAK1 [V]",
     [](const Trazas& tr) {
       corrientes_de_fuente(tr);
       por_fila(tr, "uRS_ref [V]", [&](size_t i) { EXPECT_EQ(tr.col.at("uRS_ref [V]")[i], tr.col.at("uRS [V]")[i]); });
     }},
    {"z33", U_ZARVEL33::RUN_ZARVEL33, {{"ALPHA", 30.0}}, LINEAS + ",uD [V]," + TIRISTORES + ",iR [A],uR_ref [V]",
     [](const Trazas& tr) { fase_r(tr, true); }},
    {"z34", U_ZARVEL34::RUN_ZARVEL34, {{"ALPHA", 30.0}}, LINEAS + ",uD [V]," + TIRISTORES + "," + LINEAS_REF + ",uAK1 [V]",
     [](const Trazas& tr) {
       // A 56 ohm load: a valve carries at most the line peak over 56 ohm.
       EXPECT_NEAR(maximo_absoluto(tr, "iT1 [A]"), VLINEA / 56.0, 0.05);
       EXPECT_NEAR(maximo_absoluto(tr, "uAK1 [V]"), VLINEA, 1.0);
     }},
    {"z35", U_ZARVEL35::RUN_ZARVEL35, {{"ALPHA", 30.0}, {"LCARGA", 20.0}},
     LINEAS + ",uD [V],iD [A]," + TIRISTORES + ",iR [A],uR_ref [V]",
     [](const Trazas& tr) {
       // The load current is the current of the upper valves together.
       por_fila(tr, "iD [A]", [&](size_t i) {
         EXPECT_NEAR(tr.col.at("iD [A]")[i], tr.col.at("iT1 [A]")[i] + tr.col.at("iT3 [A]")[i] + tr.col.at("iT5 [A]")[i],
                     0.05);
       });
       fase_r(tr, true);
     }},
    {"z36", U_ZARVEL36::RUN_ZARVEL36, {{"UREF", 300.0}},
     LINEAS + ",uD [V]," + TIRISTORES +
         ",uaux4_ini [V],uaux5_ini [V],uaux6_ini [V],uref [V],uaux1 [V],uaux2 [V],uaux3 [V],uaux4 [V],uaux5 [V],"
         "uaux6 [V]",
     [](const Trazas& tr) {
       // The reference in volts; T1's auxiliary voltage is -sin of phase S, T4's sin of it,
       // at the traced point's own instant (the file's ten digits).
       por_fila(tr, "uref [V]", [&](size_t i) { EXPECT_DOUBLE_EQ(tr.col.at("uref [V]")[i], 0.3); });
       const double s = 2.0 * PI / 3.0;
       EXPECT_GT(por_fila(tr, "uaux1 [V]", [&](size_t i) {
                   EXPECT_NEAR(tr.col.at("uaux1 [V]")[i], -std::sin(W * tr.t[i] - s), 1e-6);
                 }),
                 100);
       EXPECT_GT(por_fila(tr, "uaux4 [V]", [&](size_t i) {
                   EXPECT_NEAR(tr.col.at("uaux4 [V]")[i], std::sin(W * tr.t[i] - s), 1e-6);
                 }),
                 100);
     }},
    {"z37", U_ZARVEL37::RUN_ZARVEL37, {}, LINEAS + ",uL [V],uD [V],iD [A]",
     [](const Trazas& tr) { carga_ler(tr, 100.0); }},
    {"z38", U_ZARVEL38::RUN_ZARVEL38, {}, LINEAS + ",uL [V],uD [V],iD [A]",
     [](const Trazas& tr) { carga_ler(tr, 100.0); }},
    {"z39", U_ZARVEL39::RUN_ZARVEL39, {{"ALPHA", 89.8}}, LINEAS + ",uL [V],uD [V],iD [A],iR [A],uR_ref [V]",
     [](const Trazas& tr) {
       carga_ler(tr, 0.0);
       fase_r(tr, false);
       // The phase current is the load current or its negative, or nothing; the 10 kohm
       // across the inductance and the off-state thyristors T1 and T4 (10 kohm each) add up
       // to a line peak over 10 kohm (0.054 A) each.
       por_fila(tr, "iR [A]", [&](size_t i) {
         EXPECT_LE(std::fabs(tr.col.at("iR [A]")[i]), tr.col.at("iD [A]")[i] + 3 * 0.054 + 0.01);
       });
     }},
    {"z3a", U_ZARVEL3A::RUN_ZARVEL3A, {{"ALPHA", 90.0}}, LINEAS + ",uD [V],iDRL [A]," + TIRISTORES + ",iR [A],uR_ref [V]",
     [](const Trazas& tr) {
       // At 90 degrees each pulse, fired at 120 + 60 k degrees, ends at its line
       // voltage's zero 30 degrees later; the diode takes the 10 A until the next firing:
       // half the time.
       int lleva = 0;
       const int filas = por_fila(tr, "iDRL [A]", [&](size_t i) {
         const double x = tr.col.at("iDRL [A]")[i], g = std::fmod(18000.0 * tr.t[i], 60.0);
         if (g > 0.5 && g < 29.5) {
           EXPECT_NEAR(x, 0.0, 0.02) << g;
         }
         if (g > 30.5 && g < 59.5) {
           EXPECT_NEAR(x, 10.0, 0.02) << g;
         }
         lleva += x > 5.0;
       });
       EXPECT_NEAR(static_cast<double>(lleva) / filas, 0.5, 0.05);
       fase_r(tr, false);
     }},
    {"z3b", U_ZARVEL3B::RUN_ZARVEL3B, {{"ALPHA", 30.0}}, LINEAS + ",uD [V]," + TIRISTORES + ",iR [A],uR_ref [V]",
     [](const Trazas& tr) {
       // iT4 is drawn on or off (the diode's block); iR is 0 or the load current either way.
       fase_r(tr, false);
       int otras = 0;
       const int filas = por_fila(tr, "iR [A]", [&](size_t i) {
         const double x = std::fabs(tr.col.at("iR [A]")[i]);
         otras += x > 0.02 && std::fabs(x - 10.0) > 0.02;
       });
       EXPECT_LE(otras, filas / 100);
     }},
};

class Csv : public testing::TestWithParam<CasoCsv> {};

TEST_P(Csv, NombresUnidadesYValoresFisicos) {
  const CasoCsv& c = GetParam();
  const std::string csv = archivo_temporal(std::string(c.nombre) + ".csv");
  correr(c.run, 1, c.sets, "", csv);
  EXPECT_EQ(cabecera(csv), "time_s,angle_deg," + c.cabecera);
  c.comprobar(leer_trazas(csv));
  std::remove(csv.c_str());
}

INSTANTIATE_TEST_SUITE_P(Unidades, Csv, testing::ValuesIn(CSVS),
                         [](const testing::TestParamInfo<CasoCsv>& i) { return std::string(i.param.nombre); });

}  // namespace
