// test_teoria_ch5 - theory beside the measurement and the named CSV columns of chapter 5:
// the formula column of a headless run (--theory) of units 51 to 55 against closed forms
// computed here from the physics (numerical Fourier and mean-value integrals of the ideal
// waveforms), the measured values against the same forms within what each unit's devices
// explain, the width of the T window's lines, and every unit's CSV header and physical
// units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/cli.h"
#include "experiments/ch5/u_zarvel51.h"
#include "experiments/ch5/u_zarvel52.h"
#include "experiments/ch5/u_zarvel53.h"
#include "experiments/ch5/u_zarvel54.h"
#include "experiments/ch5/u_zarvel55.h"
#include "experiments/common/registro.h"
#include "experiments/tests/test_ch3_lote.h"
#include "experiments/tests/test_teoria_comun.h"

namespace {

using teoria_comun::correr_con_teoria;
using teoria_comun::campos;
using teoria_comun::cabecera;

using ch3_lote::PI;
using ch3_lote::rad;
using Sets = std::vector<std::pair<std::string, double>>;

// ---------------------------------------------------------------- runs
// Half a unit of the last decimal of a printed value.
double media_unidad(const std::string& valor) {
  const size_t punto = valor.find('.');
  const int decimales = punto == std::string::npos ? 0 : static_cast<int>(valor.size() - punto - 1);
  return 0.5 * std::pow(10.0, -decimales);
}

// ---------------------------------------------------------------- physics
constexpr double W = 100.0 * PI;    // 50 Hz
constexpr double U_LINEA = 380.0;   // line voltage of units 51, 52 (V rms); 52's bridges have half
constexpr int N_INTEGRAL = 36000;   // points of the numerical integrals over one period

// Phase-R current of an ideal six-pulse bridge with a 1 A load fired at alpha (degrees), at
// the angle g of the phase voltage sin(g): +1 from 30 + alpha to 150 + alpha, -1 half a period later.
double bloque(double alpha, double g) {
  const double x = std::fmod(g - alpha - 30.0 + 720.0, 360.0);
  return x < 120.0 ? 1.0 : (x >= 180.0 && x < 300.0 ? -1.0 : 0.0);
}

// Fundamental (rms phasor against the phase voltage) of a current given over 0..360 degrees.
std::complex<double> fasor(const std::function<double(double)>& i) {
  std::complex<double> suma = 0.0;
  for (int k = 0; k < N_INTEGRAL; ++k) {
    const double g = (k + 0.5) * 360.0 / N_INTEGRAL;
    suma += i(g) * std::exp(std::complex<double>(0.0, -rad(g)));
  }
  // sin(g) e^{-jg} averages to -j/2: the rms phasor against sin is j sqrt(2) times the mean.
  return std::complex<double>(0.0, 1.0) * std::sqrt(2.0) * suma / double(N_INTEGRAL);
}

// Fundamental power drawn by bridges on a network of line voltage u: 3 (u / sqrt 3) I*.
std::complex<double> potencia(double u, const std::function<double(double)>& i) {
  return 3.0 * u / std::sqrt(3.0) * std::conj(fasor(i));
}

// Mean output of an ideal bridge of line voltage u fired at alpha: each 60-degree pulse is
// the line voltage sqrt(2) u cos(x) for x from alpha - 30 to alpha + 30 degrees.
double media_salida(double u, double alpha) {
  double suma = 0.0;
  const int n = N_INTEGRAL / 6;
  for (int k = 0; k < n; ++k) suma += std::sqrt(2.0) * u * std::cos(rad(alpha - 30.0 + (k + 0.5) * 60.0 / n));
  return suma / n;
}

// The overlap of a bridge with inductance l per phase and current i, phase peak up:
// cos(alpha + u) = cos(alpha) - 2 W l i / (sqrt 3 up) (degrees).
double solape(double alpha, double l, double i, double tension) {
  return std::acos(std::cos(rad(alpha)) - 2.0 * W * l * i / (std::sqrt(3.0) * tension)) * 180.0 / PI - alpha;
}

// The notch units: 10 A, 311 V phase peak. Mean output with the commutation drop.
constexpr double ID_MUESCA = 10.0;
double ud_muesca(double alpha, double l) { return ch3_lote::ud_continua(alpha) - 3.0 * W * l * ID_MUESCA / PI; }
// Two conducting thyristors (1 V and 0.1 ohm each) and their 1 mohm shunts carry ID.
constexpr double CAIDA_VALVULAS = 2.0 * (1.0 + (0.1 + 0.001) * ID_MUESCA);

// U_ZARVEL55 builds its current with its own commutating voltage 311 V * 1.4142 in
// cos(alpha + u) = cos(alpha) - W L I / UC (not the bridge's sqrt(3)/2 * 311 V).
constexpr double UC_55 = 311.0 * 1.4142;
double solape_55(double alpha, double l, double i) {
  return std::acos(std::cos(rad(alpha)) - W * l * i / UC_55) * 180.0 / PI - alpha;
}
// Its phase current: +ID from 15 + alpha to 135 + alpha (minus that half a period later),
// each edge following cos(alpha) - cos(alpha + v) over the overlap.
double corriente_55(double alpha, double l, double id, double g) {
  if (g >= 180.0) return -corriente_55(alpha, l, id, g - 180.0);
  const double u = solape_55(alpha, l, id);
  const auto tomada = [&](double v) {
    return u == 0.0 ? id
                    : id * (std::cos(rad(alpha)) - std::cos(rad(alpha + v))) /
                          (std::cos(rad(alpha)) - std::cos(rad(alpha + u)));
  };
  const double a = 15.0 + alpha;
  if (g < a) return 0.0;
  if (g < a + u) return tomada(g - a);
  if (g < a + 120.0) return id;
  if (g < a + 120.0 + u) return id - tomada(g - a - 120.0);
  return 0.0;
}
// Harmonic h of that current relative to the fundamental, by numerical Fourier integration.
double armonico_55(double alpha, double l, double id, int h) {
  const auto amplitud = [&](int n) {
    std::complex<double> c = 0.0;
    for (int k = 0; k < N_INTEGRAL; ++k) {
      const double g = (k + 0.5) * 360.0 / N_INTEGRAL;
      c += corriente_55(alpha, l, id, g) * std::exp(std::complex<double>(0.0, -n * rad(g)));
    }
    return std::abs(c);
  };
  return amplitud(h) / amplitud(1);
}

// The bars of the spectrum that carry a formula.
struct Barra {
  int h;
  const char* etiqueta;
};
constexpr Barra BARRAS[] = {{5, "I5/I1"}, {7, "I7/I1"}, {11, "I11/I1"}, {13, "I13/I1"}};

// ---------------------------------------------------------------- theory table
struct Esperado {
  const char* etiqueta;
  double teoria;      // the closed form at the settings, computed here
  double caida;       // what the unit's devices take from it
  double tolerancia;  // measured = theory - caida within this
};

struct Caso {
  const char* nombre;
  const char* unidad;
  protocolo::RunProc run;
  Sets sets;
  std::vector<Esperado> esperados;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

// 51 and 52: a signal model, no device; the read-outs come from the ideal bridge with the
// unit's rounded constants (806.094, 256.59015): within 0.01.
Caso caso_51(const char* nombre, double alpha) {
  const std::complex<double> s = potencia(U_LINEA, [alpha](double g) { return bloque(alpha, g); });
  return {nombre, "U_ZARVEL51", U_ZARVEL51::RUN_ZARVEL51, {{"ALPHA", alpha}},
          {{"\xB3 S(1) \xB3", std::abs(s), 0.0, 0.01}, {"Ud", media_salida(U_LINEA, alpha), 0.0, 0.01}}};
}

// Two bridges at half the voltage each; the network sees the sum of their phase currents.
Caso caso_52(const char* nombre, double control, double a1, double a2) {
  const double u = U_LINEA / 2.0;
  const std::complex<double> s = potencia(u, [a1, a2](double g) { return bloque(a1, g) + bloque(a2, g); });
  return {nombre, "U_ZARVEL52", U_ZARVEL52::RUN_ZARVEL52, {{"CONTROL", control}},
          {{"P(1)", s.real(), 0.0, 0.01},
           {"Q(1)", s.imag(), 0.0, 0.01},
           {"\xB3 S(1) \xB3", std::abs(s), 0.0, 0.01},
           {"Ud total", media_salida(u, a1) + media_salida(u, a2), 0.0, 0.01},
           {"Ud1", media_salida(u, a1), 0.0, 0.01},
           {"Ud2", media_salida(u, a2), 0.0, 0.01}}};
}

// 53 and 54: the bridge with two conducting thyristors and their shunts in the path takes
// CAIDA_VALVULAS (4.02 V) from the mean, measured over 128 points per 60 degrees
// (error_de_muestreo, 2.1 V). The notch is measured step by step (5 us, 0.09 degrees at each
// end), and the 1000 ohm across each inductance carry a few percent of the commutated
// current: 0.2 degrees + 3 % of the overlap.
Caso caso_muesca(const char* nombre, const char* unidad, protocolo::RunProc run, Sets sets, double alpha, double l) {
  const double u = solape(alpha, l, ID_MUESCA, ch3_lote::VPICO);
  return {nombre, unidad, run, std::move(sets),
          {{"<uD>", ud_muesca(alpha, l), CAIDA_VALVULAS, ch3_lote::error_de_muestreo(128)},
           {"u (muesca uRS)", u, 0.0, 0.2 + 0.03 * u}}};
}

// 55: the overlap is the unit's own formula (no device: within 1e-9 of the closed form);
// the bars come from a 512-point FFT of the current, each jump placed within half a
// sample: 0.006 of the fundamental.
Caso caso_55(const char* nombre, double id, double alpha, double l_mh) {
  const double l = l_mh * 1e-3;
  Caso c{nombre, "U_ZARVEL55", U_ZARVEL55::RUN_ZARVEL55,
         {{"ID", id}, {"ALPHA", alpha}, {"LCC", l_mh}}, {{"u. comm.", solape_55(alpha, l, id), 0.0, 1e-9}}};
  for (const auto& [h, etiqueta] : BARRAS)
    c.esperados.push_back({etiqueta, armonico_55(alpha, l, id, h), 0.0, 0.006});
  return c;
}

std::vector<Caso> casos() {
  return {
      caso_51("z51_a10", 10.0),
      caso_51("z51_a170", 170.0),
      // Sequential control at both ends, at the switch-over (10 + 170) and between.
      caso_52("z52_c20", 20.0, 10.0, 10.0),
      caso_52("z52_c120", 120.0, 10.0, 110.0),
      caso_52("z52_c180", 180.0, 10.0, 170.0),
      caso_52("z52_c340", 340.0, 170.0, 170.0),
      caso_muesca("z53_a0", "U_ZARVEL53", U_ZARVEL53::RUN_ZARVEL53, {{"ALPHA", 0.0}}, 0.0, 0.003),
      caso_muesca("z53_a20", "U_ZARVEL53", U_ZARVEL53::RUN_ZARVEL53, {{"ALPHA", 20.0}}, 20.0, 0.003),
      caso_muesca("z54_a0_l1", "U_ZARVEL54", U_ZARVEL54::RUN_ZARVEL54, {{"ALPHA", 0.0}, {"LCC", 1.0}}, 0.0, 0.002),
      caso_muesca("z54_a20_l20", "U_ZARVEL54", U_ZARVEL54::RUN_ZARVEL54, {{"ALPHA", 20.0}, {"LCC", 20.0}}, 20.0,
                  0.021),
      caso_55("z55_sin_solape", 2.0, 0.0, 0.0),
      caso_55("z55_a0_l40", 5.0, 0.0, 40.0),
      caso_55("z55_a30_l40", 5.0, 30.0, 40.0),
  };
}

class Teoria5 : public testing::TestWithParam<Caso> {};

TEST_P(Teoria5, ColumnaDeLaFormulaYMedicion) {
  const Caso& c = GetParam();
  const std::string salida = correr_con_teoria(c.unidad, c.run, c.sets);
  for (const Esperado& e : c.esperados) {
    SCOPED_TRACE(e.etiqueta);
    const protocolo::Teoria* t = protocolo::TEORIA_DE(e.etiqueta);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->valor(), e.teoria, 1e-6 * (1.0 + std::fabs(e.teoria)));
    const std::vector<std::string> f = campos(salida, e.etiqueta);
    ASSERT_EQ(f.size(), 4u) << salida;
    EXPECT_NEAR(std::stod(f[3]), e.teoria, media_unidad(f[3]) + 1e-6);
    const double medido = t->medida ? t->medida() : ch3_lote::lectura(e.etiqueta);
    EXPECT_NEAR(medido, e.teoria - e.caida, e.tolerancia);
  }
  // The settings and the instantaneous read-outs have no formula: three fields.
  for (const auto& l : protocolo::LECTURAS()) {
    if (protocolo::TEORIA_DE(l.etiqueta) == nullptr) {
      EXPECT_EQ(campos(salida, l.etiqueta).size(), 3u) << l.etiqueta;
    }
  }
  // Each line of the T window fits a 640-pixel screen: 8-pixel characters from x = 45 to
  // the window's edge at 629.
  for (const std::string& linea : protocolo::LINEAS_DE_TEORIA()) EXPECT_LE(linea.size(), 70u) << linea;
}

INSTANTIATE_TEST_SUITE_P(Unidades, Teoria5, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// Without overlap the bars are exactly the textbook 1/h of the ideal blocks (the formula
// shows it), and a larger inductance only lowers them.
TEST(Teoria5, ArmonicosSinSolapeSonUnoSobreH) {
  correr_con_teoria("U_ZARVEL55", U_ZARVEL55::RUN_ZARVEL55, {{"ID", 2.0}, {"LCC", 0.0}});
  for (const auto& [h, etiqueta] : BARRAS) {
    const protocolo::Teoria* t = protocolo::TEORIA_DE(etiqueta);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->valor(), 1.0 / h, 1e-12) << etiqueta;
    U_ZARVEL55::LCC = 0.020;
    const double con_solape = t->valor();
    U_ZARVEL55::LCC = 0.0;
    EXPECT_LT(con_solape, 1.0 / h) << etiqueta;
  }
}

// ---------------------------------------------------------------- CSV
// The rows of the sweep where a column was traced.
std::vector<size_t> filas(const ch3_lote::Trazas& tr, const std::string& columna) {
  std::vector<size_t> f;
  for (size_t i = 0; i < tr.t.size(); ++i)
    if (tr.t[i] >= 0.0 && tr.t[i] <= 0.0201 && !std::isnan(tr.col.at(columna)[i])) f.push_back(i);
  EXPECT_GT(f.size(), 1000u) << columna;
  return f;
}

ch3_lote::Trazas correr_csv(const char* unidad, protocolo::RunProc run, Sets sets, const std::string& esperada) {
  const std::string csv = ch3_lote::archivo_temporal(std::string(unidad) + ".csv");
  correr_con_teoria(unidad, run, std::move(sets), csv);
  EXPECT_EQ(cabecera(csv), esperada);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  std::remove(csv.c_str());
  return tr;
}

// Time average of a column over the sweep, trapezoids between the steps.
double media(const ch3_lote::Trazas& tr, const std::string& columna) {
  const std::vector<size_t> f = filas(tr, columna);
  double integral = 0.0;
  for (size_t k = 1; k < f.size(); ++k)
    integral += (tr.col.at(columna)[f[k]] + tr.col.at(columna)[f[k - 1]]) / 2.0 * (tr.t[f[k]] - tr.t[f[k - 1]]);
  return integral / (tr.t[f.back()] - tr.t[f.front()]);
}

// The current is the 1 A block (its band's half width removed) and the reference is the
// phase voltage's sine of unit peak.
TEST(Csv5, Zarvel51) {
  const double alpha = 60.0;
  const auto tr = correr_csv("U_ZARVEL51", U_ZARVEL51::RUN_ZARVEL51, {{"ALPHA", alpha}},
                             "time_s,angle_deg,uD [V],iR [A],uR_ref [p.u.]");
  const std::vector<size_t> f = filas(tr, "iR [A]");
  // The sources are evaluated at the instant of each traced point; the points that fall on
  // a block's edge (30 + alpha + a multiple of 60), where either value holds, are left out.
  for (size_t k = 1; k < f.size(); ++k) {
    const double g = 18000.0 * tr.t[f[k]];
    const double desde_borde = std::fmod(g - alpha - 30.0 + 720.0, 60.0);
    if (desde_borde < 1e-6 || desde_borde > 60.0 - 1e-6) continue;
    EXPECT_NEAR(tr.col.at("iR [A]")[f[k]], bloque(alpha, g), 1e-9) << "angle " << g;
    EXPECT_NEAR(tr.col.at("uR_ref [p.u.]")[f[k]], std::sin(W * tr.t[f[k]]), 1e-9);
  }
}

// The three currents on their baselines 2, 5, 9 read 0 or +-1 A and the network's is the
// sum; the output voltages add up.
TEST(Csv5, Zarvel52) {
  const auto tr = correr_csv("U_ZARVEL52", U_ZARVEL52::RUN_ZARVEL52, {{"CONTROL", 250.0}},
                             "time_s,angle_deg,uD1 [V],uD2 [V],uD [V],iR1 [A],iR2 [A],iR [A]");
  for (size_t i : filas(tr, "iR [A]")) {
    const double i1 = tr.col.at("iR1 [A]")[i], i2 = tr.col.at("iR2 [A]")[i];
    EXPECT_NEAR(std::fabs(i1) * (1.0 - std::fabs(i1)), 0.0, 1e-9) << i1;
    EXPECT_NEAR(std::fabs(i2) * (1.0 - std::fabs(i2)), 0.0, 1e-9) << i2;
    EXPECT_NEAR(tr.col.at("iR [A]")[i], i1 + i2, 1e-9);
    EXPECT_NEAR(tr.col.at("uD [V]")[i], tr.col.at("uD1 [V]")[i] + tr.col.at("uD2 [V]")[i], 1e-6);
  }
}

// The phase voltage swings over its 311 V peak; the terminal voltage (a band 10 V wide on
// the screen) is the source's plus the inductance's; the output voltage (a band 20 V wide)
// has the mean of the bridge with its commutation and valve drops.
TEST(Csv5, Zarvel53) {
  const double alpha = 10.0;
  const auto tr = correr_csv("U_ZARVEL53", U_ZARVEL53::RUN_ZARVEL53, {{"ALPHA", alpha}},
                             "time_s,angle_deg,uRS [V],uST [V],uTR [V],uSR [V],uTS [V],uRT [V],uD [V],uR_borne [V],"
                             "uR [V],uLcc [V],uRS_borne [V],uR_conm [V]");
  double pico = 0.0;
  for (size_t i : filas(tr, "uR [V]")) {
    pico = std::max(pico, std::fabs(tr.col.at("uR [V]")[i]));
    EXPECT_NEAR(tr.col.at("uR_borne [V]")[i], tr.col.at("uR [V]")[i] + tr.col.at("uLcc [V]")[i], 1e-6);
  }
  EXPECT_NEAR(pico, ch3_lote::VPICO, 1.0);
  EXPECT_NEAR(media(tr, "uD [V]"), ud_muesca(alpha, U_ZARVEL53::LCC) - CAIDA_VALVULAS, 3.0);
}

// Away from the commutations no inductance carries a changing current: both line voltages
// after the inductances equal the source's; the output voltage has its mean.
TEST(Csv5, Zarvel54) {
  const double alpha = 10.0, lcc_mh = 10.0;
  const auto tr = correr_csv("U_ZARVEL54", U_ZARVEL54::RUN_ZARVEL54, {{"ALPHA", alpha}, {"LCC", lcc_mh}},
                             "time_s,angle_deg,uRS [V],uST [V],uTR [V],uSR [V],uTS [V],uRT [V],uD [V],uRS1 [V],"
                             "uRS2 [V]");
  const double l = U_ZARVEL54::LN + lcc_mh * 1e-3;
  const double u = solape(alpha, l, ID_MUESCA, ch3_lote::VPICO);
  int quietas = 0;
  for (size_t i : filas(tr, "uRS [V]")) {
    const double g = 18000.0 * tr.t[i];
    // The commutations begin at 30 + alpha + 60 k and last u; after each the 1000 ohm
    // across the inductances of the phase that went off settle with its inductance:
    // three degrees more.
    const double dentro = std::fmod(g - 30.0 - alpha + 360.0, 60.0);
    if (dentro < u + 3.0) continue;
    EXPECT_NEAR(tr.col.at("uRS1 [V]")[i], tr.col.at("uRS [V]")[i], 1.0) << "angle " << g;
    EXPECT_NEAR(tr.col.at("uRS2 [V]")[i], tr.col.at("uRS [V]")[i], 1.0) << "angle " << g;
    ++quietas;
  }
  EXPECT_GT(quietas, 1000);
  EXPECT_NEAR(media(tr, "uD [V]"), ud_muesca(alpha, l) - CAIDA_VALVULAS, 3.0);
}

// The current in amperes, the formula's at every step, reaching +-ID.
TEST(Csv5, Zarvel55) {
  const double id = 3.0, alpha = 20.0, l = 0.030;
  const auto tr = correr_csv("U_ZARVEL55", U_ZARVEL55::RUN_ZARVEL55, {{"ID", id}, {"ALPHA", alpha}, {"LCC", 30.0}},
                             "time_s,angle_deg,iR [A]");
  const std::vector<size_t> f = filas(tr, "iR [A]");
  double mayor = 0.0, menor = 0.0;
  for (size_t k = 1; k < f.size(); ++k) {
    const double g = 18000.0 * tr.t[f[k]];
    const double i = tr.col.at("iR [A]")[f[k]];
    EXPECT_NEAR(i, corriente_55(alpha, l, id, g), 1e-6) << "angle " << g;
    mayor = std::max(mayor, i);
    menor = std::min(menor, i);
  }
  EXPECT_DOUBLE_EQ(mayor, id);
  EXPECT_DOUBLE_EQ(menor, -id);
}

}  // namespace
