// test_ch3_ler - the three bridges with an L-E-R load (U_ZARVEL37, 38, 39): the read-outs
// of a few sweeps against an independent integration of the load current, the lag of the
// phase current of the variable inductor, the load-current guard and its message window,
// the "Reponer" button with the light-grey value it leaves, the firing-angle limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/variable.h"
#include "experiments/ch3/ler3.h"
#include "experiments/ch3/u_zarvel37.h"
#include "experiments/ch3/u_zarvel38.h"
#include "experiments/ch3/u_zarvel39.h"
#include "experiments/tests/test_ch3_lote.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"

namespace {

using ch3_lote::PI;

// ---------------------------------------------------------------- the load current
// The bridge with its L-E-R load integrated on its own, from the circuit's physics: the
// thyristor fired at alpha + 30 + (K - 1) * 60 degrees (of phase R) forms with the one
// fired before it the pair that puts a line voltage on the load, sqrt(3) * 311 *
// sin(theta - (K - 1) * 60 + 30); each conducting thyristor drops 1 V plus 0.1 ohm; the
// current through L obeys L di/dt = u - 2 - 0.2 i - R i - E and stops at zero, until a
// firing finds a line voltage above E + 2 V. The off-state leakage of the thyristors
// (10 kohm each) and the 10 kohm across the inductance are left out of the load current
// (the phase-R current below takes the leakage in).
// The engine computes the node voltages of a step from the source values at the step's
// end, so a voltage recorded at time t is the network's at t: uD is recorded here so.
struct Carga {
  double alpha;  // degrees
  double L;      // H
  double R;      // ohm
  double E;      // V
  double i0;     // load current at the start (A)
};

struct Integrada {
  double ud;       // means over the last window the unit evaluates in its last sweep,
  double id;       // 10/300 s to 11/300 s into the sweep, 128 samples as its memories take
  double ud_exacta;  // the mean of uD over that window as an integral, without the delay
  bool continua;   // the current did not stop inside that window
  double i_final;  // load current at the end of the last sweep
  double fase_ir;  // phase of the fundamental of the phase-R current over the last sweep,
                   // degrees, against sin(wt) (negative: lagging the phase-R voltage)
};

constexpr double W = 314.1592653589793;
constexpr double TW = 0.02 / 6.0;
constexpr double DT_MEMORIA = TW / 128.0;
constexpr int SUBPASOS = 32;  // integration steps per sample of the memories

Integrada integrar(const Carga& c, int barridos) {
  const double vlinea = ch3_lote::VLINEA;
  const double dt = DT_MEMORIA / SUBPASOS;
  const long pasos_por_barrido = 12L * 128L * SUBPASOS;  // 0.04 s
  auto disparo = [&](int K) { return std::fmod(c.alpha + 30.0 + (K - 1) * 60.0, 360.0); };
  // The first firing of thyristor K strictly after time t.
  auto proximo_disparo = [&](int K, double t) {
    const double a = disparo(K);
    double tk = (a + 360.0 * (std::floor((18000.0 * t - a) / 360.0) + 1.0)) / 18000.0;
    if (tk <= t) tk += 360.0 / 18000.0;  // t was that firing itself, rounded
    return tk;
  };
  auto tension = [&](int K, double t) { return vlinea * std::sin(W * t - (K - 1) * PI / 3.0 + PI / 6.0); };
  // The pair conducting at t = 0 is the one formed by the last firing before 360 degrees.
  int par = 1;
  for (int K = 2; K <= 6; ++K)
    if (disparo(K) > disparo(par)) par = K;
  double i = c.i0;
  bool conduce = i > 0.0 || tension(par, 0.0) > c.E + 2.0;
  auto didt = [&](double t, double corriente) {
    return (tension(par, t) - 2.0 - (0.2 + c.R) * corriente - c.E) / c.L;
  };
  auto salida = [&](double t) { return conduce ? tension(par, t) - 2.0 - 0.2 * i : c.E; };
  // The phase-R current at time t, iT1 - iT4, with the leakage of the thyristors that are
  // off, (uAK - 1 V) / 10 kohm each: their anodes and cathodes sit on the phases and on
  // the rails, which the conducting pair holds (or, with nothing conducting, the leakage
  // itself holds at -1 V and +1 V from the neutral). A conducting thyristor carries the
  // load current (with the 10 kohm across L) less the leakage of the other two of its group.
  auto corriente_fase_r = [&](double t) {
    constexpr int arriba[6] = {0, 0, 1, 1, 2, 2};  // phase of the upper valve of pair K
    constexpr int abajo[6] = {1, 2, 2, 0, 0, 1};   // and of the lower one
    double u[3];
    for (int p = 0; p < 3; ++p) u[p] = 311.0 * std::sin(W * t - p * 2.0 * PI / 3.0);
    const double v7 = conduce ? u[arriba[par - 1]] - 1.0 - 0.1 * i : -1.0;
    const double v0 = conduce ? u[abajo[par - 1]] + 1.0 + 0.1 * i : 1.0;
    const double carga = conduce ? i + (v7 - v0 - c.E) / 10000.0 : 0.0;
    double sup[3], inf[3];
    for (int p = 0; p < 3; ++p) {
      sup[p] = (u[p] - v7 - 1.0) / 10000.0;
      inf[p] = (v0 - u[p] - 1.0) / 10000.0;
    }
    if (conduce) {
      const int a = arriba[par - 1], b = abajo[par - 1];
      sup[a] = carga - (sup[0] + sup[1] + sup[2] - sup[a]);
      inf[b] = carga - (inf[0] + inf[1] + inf[2] - inf[b]);
    }
    return sup[0] - inf[0];
  };

  Integrada r{};
  double suma_u = 0.0, suma_i = 0.0, integral_u = 0.0, a1 = 0.0, b1 = 0.0;
  bool en_ventana = false;
  // From t0 to t1 with the present pair: the current by Runge-Kutta, the integral of uD
  // by a trapezoid while in the window.
  auto avanzar = [&](double t0, double t1) {
    const double h = t1 - t0;
    if (en_ventana) integral_u += salida(t0) * h / 2;
    if (conduce) {
      const double k1 = didt(t0, i), k2 = didt(t0 + h / 2, i + h / 2 * k1);
      const double k3 = didt(t0 + h / 2, i + h / 2 * k2), k4 = didt(t1, i + h * k3);
      i += h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
      if (i <= 0.0) {
        i = 0.0;
        conduce = false;
        if (en_ventana) r.continua = false;
      }
    }
    if (en_ventana) integral_u += salida(t1) * h / 2;
  };
  r.continua = true;
  const long total = pasos_por_barrido * barridos;
  const long inicio_ultimo = pasos_por_barrido * (barridos - 1);
  for (long n = 0; n < total; ++n) {
    const long m = n + 1 - inicio_ultimo;  // step within the last sweep, ending at t + dt
    en_ventana = m > 10L * 128 * SUBPASOS && m <= 11L * 128 * SUBPASOS;
    double t = n * dt;
    const double fin = (n + 1) * dt;
    for (;;) {  // up to each firing inside the step, then the firing
      int K_siguiente = 0;
      double t_disparo = fin;
      for (int K = 1; K <= 6; ++K) {
        const double tk = proximo_disparo(K, t);
        if (tk <= t_disparo) {
          t_disparo = tk;
          K_siguiente = K;
        }
      }
      avanzar(t, t_disparo);
      t = t_disparo;
      if (K_siguiente == 0) break;
      if (conduce) {
        par = K_siguiente;  // the incoming thyristor takes the current at once
      } else if (tension(K_siguiente, t) > c.E + 2.0) {
        par = K_siguiente;
        conduce = true;
      }
      if (t >= fin) break;
    }
    if (m > 0) {
      const double ir = corriente_fase_r(fin);
      a1 += ir * std::cos(W * fin) * dt;
      b1 += ir * std::sin(W * fin) * dt;
      if (en_ventana && m % SUBPASOS == 0) {  // samples at multiples of DT_MEMORIA
        suma_u += conduce ? tension(par, fin) - 2.0 - 0.2 * i : c.E;
        suma_i += i;
      }
    }
  }
  r.ud = suma_u / 128.0;
  r.id = suma_i / 128.0;
  r.ud_exacta = integral_u / TW;
  r.i_final = i;
  r.fase_ir = std::atan2(a1, b1) * 180.0 / PI;
  return r;
}

// Phase (degrees, against sin(wt)) of the fundamental of a traced channel over the last
// sweep, by trapezoids between the accepted steps.
double fase_trazada(const ch3_lote::Trazas& tr, const std::string& canal) {
  const std::vector<double>& f = tr.col.at(canal);
  double a = 0.0, b = 0.0;
  for (size_t k = 1; k < tr.t.size(); ++k) {
    if (std::isnan(f[k]) || std::isnan(f[k - 1])) continue;
    const double h = tr.t[k] - tr.t[k - 1];
    a += (f[k] * std::cos(W * tr.t[k]) + f[k - 1] * std::cos(W * tr.t[k - 1])) / 2 * h;
    b += (f[k] * std::sin(W * tr.t[k]) + f[k - 1] * std::sin(W * tr.t[k - 1])) / 2 * h;
  }
  return std::atan2(a, b) * 180.0 / PI;
}

// Pictures of the screens for a person to look at: written where ZARVEL_CAPTURAS names a
// folder, nowhere otherwise.
std::string captura(const std::string& nombre) {
  const char* carpeta = std::getenv("ZARVEL_CAPTURAS");
  return carpeta == nullptr ? std::string() : std::string(carpeta) + "/ch3_" + nombre + ".png";
}

// ---------------------------------------------------------------- read-outs
struct Caso {
  const char* nombre;
  protocolo::RunProc run;
  std::vector<std::pair<std::string, double>> sets;
  Carga carga;
  int barridos;
  const char* ud;  // labels of the read-outs of <uD>, <iD> and the instantaneous iD
  const char* id;
  const char* iinst;
  bool extincion;  // the current falls to zero at the end of each pulse
  int32_t ultimo_canal;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class Lecturas : public testing::TestWithParam<Caso> {};

// Tolerances. The engine fires a thyristor at its gate's instant and evaluates the
// sources at the instant each step integrates to, so what is left of the volt-seconds of
// a pulse is the integration rule's own error (trapezoidal, two backward-Euler steps
// after each firing): over a run a mean voltage on the inductance within 0.02 V, which
// moves the current by 0.02 V x time / L. Where the current falls to zero the leakage
// below decides the instant conduction stops, which this integration leaves out: there
// the mean voltage on the inductance is within 0.15 V. The four thyristors that are off
// leak some tens of milliamperes through their 10 kohm: 0.03 A more. The mean output voltage follows the current through
// the 0.2 ohm of the conducting pair, plus 0.02 V. Where the current falls to zero at the
// end of each pulse (39 at its start angle) the leakage decides when conduction stops
// and moves the mean output voltage by up to 0.4 V.
TEST_P(Lecturas, ComoLaCargaIntegrada) {
  const Caso& c = GetParam();
  ch3_lote::correr(c.run, c.barridos, c.sets, captura(c.nombre));
  const Integrada esperada = integrar(c.carga, c.barridos);
  const double tol_i = (c.extincion ? 0.15 : 0.02) * c.barridos * ler3::TFINAL / c.carga.L + 0.03;
  const double tol_ud = c.extincion ? 0.4 : 0.2 * tol_i + 0.02;
  EXPECT_NEAR(ch3_lote::lectura(c.ud), esperada.ud, tol_ud);
  EXPECT_NEAR(ch3_lote::lectura(c.id), esperada.id, tol_i);
  EXPECT_NEAR(ch3_lote::lectura(c.iinst), esperada.i_final, tol_i);
  EXPECT_DOUBLE_EQ(ch3_lote::lectura("Disparo"), c.carga.alpha);
  // With continuous current the integration agrees with the bridge's closed form: over a
  // pulse the mean is 514.4 cos(alpha) less the two thyristors in series, 2 V + 0.2 ohm
  // times the mean current.
  if (esperada.continua) {
    EXPECT_NEAR(esperada.ud_exacta, ch3_lote::ud_continua(c.carga.alpha) - 2.0 - 0.2 * esperada.id, 0.02)
        << "continuous current";
  }
  // The run ended at the end of a sweep: time wrapped, and every channel's pen is lifted,
  // so that no channel joins the end of the sweep to the start of the next with a line
  // across its frame.
  EXPECT_LT(variable::T, ler3::TFINAL);
  for (int32_t canal = 0; canal <= c.ultimo_canal; ++canal)
    EXPECT_FALSE(traxp::CANAL[canal].INICIALIZADO) << "channel " << canal;
}

const Caso CASOS[] = {
    // 37 as it starts: 78.6 degrees, 200 mH, 1 A, E = 100 V, R = 0.1 mohm; the current
    // falls slowly (the bridge gives 101.7 V, less 2.2 V in the thyristors).
    // By its third sweep the current at the end of each pulse (under 0.1 A) is within the
    // leakage of the four blocked valves, so that the leakage decides when conduction
    // stops, as where the current falls to zero.
    {"z37_inicio", U_ZARVEL37::RUN_ZARVEL37, {}, {78.6, 0.2, 0.0001, 100.0, 1.0}, 3, "<uD(t)>", "<iD(t)>",
     "iD(t)", true, 8},
    // 37 with the inductance stepped to 50 mH and the angle to 78 degrees: it rises.
    {"z37_50mH", U_ZARVEL37::RUN_ZARVEL37, {{"LCARGA", 50.0}, {"ALPHA", 78.0}},
     {78.0, 0.05, 0.0001, 100.0, 1.0}, 2, "<uD(t)>", "<iD(t)>", "iD(t)", false, 8},
    // 38 as it starts: 78.4 degrees, 200 mH, 4 A, R = 1 mohm.
    {"z38_inicio", U_ZARVEL38::RUN_ZARVEL38, {}, {78.4, 0.2, 0.001, 100.0, 4.0}, 3, "<Ud>", "<iD>", "iD",
     false, 8},
    // 38 commanded 0.4 degrees down: the current grows faster.
    {"z38_78", U_ZARVEL38::RUN_ZARVEL38, {{"ALPHA", 78.0}}, {78.0, 0.2, 0.001, 100.0, 4.0}, 2, "<Ud>",
     "<iD>", "iD", false, 8},
    // 39 as it starts: pure 200 mH from zero current at 89.8 degrees; the mean output
    // voltage stays near zero.
    {"z39_inicio", U_ZARVEL39::RUN_ZARVEL39, {}, {89.8, 0.2, 0.001, 0.0, 0.0}, 3, "<Ud>", "<iD>", "iD",
     true, 10},
    // 39 at 88 degrees: the current builds up.
    {"z39_88", U_ZARVEL39::RUN_ZARVEL39, {{"ALPHA", 88.0}}, {88.0, 0.2, 0.001, 0.0, 0.0}, 2, "<Ud>", "<iD>",
     "iD", false, 10},
};

INSTANTIATE_TEST_SUITE_P(LER, Lecturas, testing::ValuesIn(CASOS),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// The variable inductor: the phase-R current lags the phase-R voltage by about the
// firing angle, like an inductor's (90 degrees). The phase of each comes from the traced
// points of the last sweep; the lag expected from the integration, within 1 degree (the
// one-step delay of the recorded signals is 0.09 degrees).
class Inductor : public testing::TestWithParam<double> {};

TEST_P(Inductor, CorrienteDeFaseAtrasada) {
  const Carga carga{GetParam(), 0.2, 0.001, 0.0, 0.0};
  const std::string csv = ch3_lote::archivo_temporal("z39_fase.csv");
  ch3_lote::correr(U_ZARVEL39::RUN_ZARVEL39, 2, {{"ALPHA", carga.alpha}}, "", csv);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  std::remove(csv.c_str());
  const double fase_v = fase_trazada(tr, "uR_ref [V]");  // the phase-R voltage, 311 sin(wt)
  const double atraso = fase_v - fase_trazada(tr, "iR [A]");
  const Integrada esperada = integrar(carga, 2);
  EXPECT_NEAR(fase_v, 0.0, 0.5);
  EXPECT_NEAR(atraso, -esperada.fase_ir, 1.0);
  EXPECT_GT(atraso, 60.0);
}

INSTANTIATE_TEST_SUITE_P(LER, Inductor, testing::Values(89.8, 88.0, 95.0));

// ---------------------------------------------------------------- the guard
struct Umbral {
  double id;
  bool dispara;
};

TEST(LerGuarda, SoloUnaMediaPorEncimaDe9A) {
  const Umbral casos[] = {
      {0.0, false}, {8.99, false}, {9.0, false}, {std::nextafter(9.0, 10.0), true},
      {40.3, true}, {-20.0, false}, {std::nan(""), false},
  };
  for (const Umbral& c : casos) EXPECT_EQ(ler3::CORRIENTE_EXCESIVA(c.id), c.dispara) << "iD = " << c.id;
}

// A small firing angle drives the mean current far above 9 A within the first sweep; at
// its end the message window stops the run (closed by the batch run's right button) and
// the unit takes up again from its starting angle and current.
struct Disparo {
  const char* nombre;
  protocolo::RunProc run;
  double alpha;  // set at the start
  ler3::Estado* estado;
  double alpha0;       // restored
  double corriente0;   // restored into X0[1] and X[1]
  bool repone_lecturas;  // 37 also restores UD = 101 and ID = 1.1
};

void PrintTo(const Disparo& d, std::ostream* os) { *os << d.nombre; }

class GuardaEnMarcha : public testing::TestWithParam<Disparo> {};

TEST_P(GuardaEnMarcha, ReponeElArranque) {
  const Disparo& d = GetParam();
  ch3_lote::correr(d.run, 1, {{"ALPHA", d.alpha}});
  const ler3::Estado& e = *d.estado;
  EXPECT_EQ(e.ALPHA, d.alpha0);
  EXPECT_EQ(variable::X0[1], d.corriente0);
  EXPECT_EQ(variable::X[1], d.corriente0);
  // The control takes up the restored angle at the same step.
  EXPECT_DOUBLE_EQ(ch3_lote::lectura("Disparo"), d.alpha0);
  if (d.repone_lecturas) {
    EXPECT_EQ(e.UD, 101.0);
    EXPECT_EQ(e.ID, 1.1);
  } else {
    // The means stay as measured: the last window's current is still above 9 A, and the
    // mean voltage is the bridge's at the small angle with the current continuous, less
    // the drops (within the window's sampling of the firing jump and the one-step delay
    // of the recorded voltage, 5 V).
    EXPECT_GT(e.ID, ler3::CORRIENTE_MAXIMA);
    EXPECT_NEAR(e.UD, ch3_lote::ud_continua(d.alpha) - 2.0 - 0.2 * e.ID, 5.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LER, GuardaEnMarcha,
    testing::Values(
        Disparo{"z37", U_ZARVEL37::RUN_ZARVEL37, 70.0, &U_ZARVEL37::ESTADO, 78.6, 1.0, true},
        Disparo{"z38", U_ZARVEL38::RUN_ZARVEL38, 70.0, &U_ZARVEL38::ESTADO, 78.4, 4.0, false},
        Disparo{"z39", U_ZARVEL39::RUN_ZARVEL39, 80.0, &U_ZARVEL39::ESTADO, 89.8, 4.0, false}),
    [](const testing::TestParamInfo<Disparo>& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------- scripted interactive runs
// An interactive run (no batch) driven by the kit's poll hook, in a child process that
// ends with exit code 0 and "OK" when every check passed, or 1 and what failed. The
// script is a function called at every poll of the keyboard or the mouse.
constexpr int MX = ch3_lote::ANCHO - 1;

[[noreturn]] void terminar(const std::string& fallas) {
  std::fprintf(stderr, "%s\n", fallas.empty() ? "OK" : fallas.c_str());
  std::fflush(stderr);
  std::_Exit(fallas.empty() ? 0 : 1);
}

void correr_con_guion(protocolo::RunProc run, std::vector<std::pair<std::string, double>> sets,
                      std::function<void()> guion) {
  simul4::reset_engine();
  gfx::configure({gfx::Backend::Headless, ch3_lote::ANCHO, ch3_lote::ALTO});
  auto& l = protocolo::LOTE();
  l.activo = false;
  l.sets = std::move(sets);
  gfx::headless::set_poll_hook(std::move(guion));
  run();
  terminar("the run returned");
}

// A click of the left button at (x, y): down at one poll, up 100 polls later.
struct Clic {
  int x, y;
  long llamadas = 0;
  // Advances the click by one poll; true once the button is up again.
  bool avanzar() {
    ++llamadas;
    if (llamadas == 1) gfx::headless::push_mouse(x, y, gfx::MOUSELEFTBUTTON);
    if (llamadas == 100) gfx::headless::push_mouse(x, y, 0);
    return llamadas >= 100;
  }
};

// Pixels of one colour in the value field of the firing-angle control (row 8).
int pixeles_del_valor(int color) {
  const int y0 = ucntrl::y_renglon(8);
  const auto& fb = gfx::framebuffer();
  int n = 0;
  for (int y = y0 + 17; y <= y0 + 26; ++y)
    for (int x = MX - 110; x <= MX - 68; ++x)
      if (fb[static_cast<size_t>(y) * ch3_lote::ANCHO + x] == color) ++n;
  return n;
}

ucntrl::TCTRLBOTONVAR2* control_de_disparo() {
  for (const auto& c : ucntrl::CONTROLES->LISTA)
    if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR2*>(&*c)) return v;
  return nullptr;
}

// "Reponer alpha0" after the user had set another angle: the angle is the start angle again,
// and the control shows it at the next step in light grey, the colour of a value the
// simulation changed (the user's values are light green).
struct Reponer {
  const char* nombre;
  protocolo::RunProc run;
  ler3::Estado* estado;
  double alpha0;
  double alpha_usuario;
};

void PrintTo(const Reponer& r, std::ostream* os) { *os << r.nombre; }

class BotonReponer : public testing::TestWithParam<Reponer> {};

void guion_reponer(const Reponer& r) {
  long polls = 0;
  Clic clic{MX - 80, ucntrl::y_renglon(9) + 15};
  std::string fallas;
  correr_con_guion(r.run, {{"ALPHA", r.alpha_usuario}}, [&]() {
    if (++polls < 2000) return;  // let the run go some steps first
    if (polls == 2000) {
      if (r.estado->ALPHA != r.alpha_usuario) fallas += " angle not set by --set;";
      if (pixeles_del_valor(traxp::VERDECLARO) == 0) fallas += " user value not light green;";
    }
    if (!clic.avanzar()) return;
    if (clic.llamadas < 1000) return;  // some steps after the click
    if (r.estado->ALPHA != r.alpha0) fallas += " ALPHA = " + std::to_string(r.estado->ALPHA) + ";";
    auto* control = control_de_disparo();
    if (control == nullptr || control->VALOR != r.alpha0) fallas += " control value not alpha0;";
    if (pixeles_del_valor(traxp::GRISCLARO) == 0) fallas += " no light-grey digits;";
    if (pixeles_del_valor(traxp::VERDECLARO) != 0) fallas += " light-green digits left;";
    if (!gfx::beeps().empty()) fallas += " a beep;";
    terminar(fallas);
  });
}

TEST_P(BotonReponer, VuelveAAlpha0EnGrisClaro) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts a fresh process
  EXPECT_EXIT(guion_reponer(GetParam()), testing::ExitedWithCode(0), "^OK");
}

INSTANTIATE_TEST_SUITE_P(LER, BotonReponer,
                         testing::Values(Reponer{"z38", U_ZARVEL38::RUN_ZARVEL38, &U_ZARVEL38::ESTADO, 78.4, 80.0},
                                         Reponer{"z39", U_ZARVEL39::RUN_ZARVEL39, &U_ZARVEL39::ESTADO, 89.8, 95.0}),
                         [](const testing::TestParamInfo<Reponer>& i) { return std::string(i.param.nombre); });

// The firing-angle control at one of its limits: one more step that way keeps the angle
// at the limit and beeps, 200 Hz above the maximum and 100 Hz below the minimum, 90 ms.
struct Limite {
  const char* nombre;
  protocolo::RunProc run;
  ler3::Estado* estado;
  double minimo, maximo;  // ALPHAMIN and ALPHAMAX of the unit
  bool arriba;            // at the maximum, clicking ">>"; else at the minimum, "<<"
};

void PrintTo(const Limite& l, std::ostream* os) { *os << l.nombre; }

class LimitesDelDisparo : public testing::TestWithParam<Limite> {};

void guion_limite(const Limite& l) {
  const double limite = l.arriba ? l.maximo : l.minimo;
  long polls = 0;
  // "<<" at (mx - 138 .. mx - 116, y0 + 14 .. y0 + 29), ">>" 96 pixels right.
  Clic clic{MX - 127 + (l.arriba ? 96 : 0), ucntrl::y_renglon(8) + 21};
  correr_con_guion(l.run, {{"ALPHA", limite}}, [&]() {
    if (++polls < 500) return;
    if (!clic.avanzar() || clic.llamadas < 300) return;
    std::string fallas;
    auto* control = control_de_disparo();
    if (control == nullptr) terminar("no firing-angle control");
    if (control->MIN != l.minimo || control->MAX != l.maximo) fallas += " limits;";
    if (l.estado->ALPHA != limite) fallas += " ALPHA = " + std::to_string(l.estado->ALPHA) + ";";
    if (control->VALOR != limite) fallas += " control value;";
    const auto& b = gfx::beeps();
    if (b.size() != 1 || b[0].hz != (l.arriba ? 200 : 100) || b[0].ms != 90) fallas += " beep;";
    terminar(fallas);
  });
}

TEST_P(LimitesDelDisparo, SeQuedaEnElLimiteYPita) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(guion_limite(GetParam()), testing::ExitedWithCode(0), "^OK");
}

INSTANTIATE_TEST_SUITE_P(
    LER, LimitesDelDisparo,
    testing::Values(Limite{"z37_max", U_ZARVEL37::RUN_ZARVEL37, &U_ZARVEL37::ESTADO, 70, 90, true},
                    Limite{"z38_min", U_ZARVEL38::RUN_ZARVEL38, &U_ZARVEL38::ESTADO, 70, 90, false},
                    Limite{"z38_max", U_ZARVEL38::RUN_ZARVEL38, &U_ZARVEL38::ESTADO, 70, 90, true},
                    Limite{"z39_min", U_ZARVEL39::RUN_ZARVEL39, &U_ZARVEL39::ESTADO, 80, 100, false},
                    Limite{"z39_max", U_ZARVEL39::RUN_ZARVEL39, &U_ZARVEL39::ESTADO, 80, 100, true}),
    [](const testing::TestParamInfo<Limite>& i) { return std::string(i.param.nombre); });

// The guard in an interactive run: at the end of the first sweep the message window is on
// the screen and the simulation stands still until the right button; then the run goes on
// from the start angle and current. The first sweep also shows that the mean values are
// renewed eleven times a sweep (the twelfth window is still open when it ends).
void guion_aviso() {
  std::string fallas;
  double nmuestra_max = 0.0;
  long polls_con_aviso = 0;
  double t_con_aviso = 0.0;
  correr_con_guion(U_ZARVEL38::RUN_ZARVEL38, {{"ALPHA", 70.0}}, [&]() {
    nmuestra_max = std::max(nmuestra_max, U_ZARVEL38::ESTADO.NMUESTRA);
    if (DIBUS::PUNTERO_VENTANA != nullptr) {  // the message window is open
      if (++polls_con_aviso == 1) {
        t_con_aviso = variable::T;
        using protocolo::PIX;
        const int x1 = PIX(100), y1 = PIX(100), x2 = PIX(400), y2 = PIX(180);
        const auto& fb = gfx::framebuffer();
        auto px = [&](int x, int y) { return fb[static_cast<size_t>(y) * ch3_lote::ANCHO + x]; };
        // The white page (x1 + 20, y1 + 10) - (x2 - 10, y2 - 20), with black text on
        // its first line at y1 + 15.
        if (px(x2 - 12, y2 - 22) != traxp::BLANCO) fallas += " no white page;";
        int negros = 0;
        for (int y = y1 + 15; y < y1 + 25; ++y)
          for (int x = x1 + 25; x < x2 - 10; ++x) negros += px(x, y) == traxp::NEGRO;
        if (negros < 50) fallas += " no text;";
        if (const std::string png = captura("z38_aviso"); !png.empty()) gfx::save_png(png);
        if (nmuestra_max != 11) fallas += " windows per sweep " + std::to_string(nmuestra_max) + ";";
      }
      if (polls_con_aviso == 200) {
        if (variable::T != t_con_aviso) fallas += " time moved under the message;";
        gfx::headless::push_mouse(10, 10, gfx::MOUSERIGHTBUTTON);
      }
      if (polls_con_aviso == 300) gfx::headless::push_mouse(10, 10, 0);
      return;
    }
    if (polls_con_aviso == 0) return;
    // Closed: the run goes on with the start angle and current.
    if (variable::T < 0.005) return;
    if (U_ZARVEL38::ESTADO.ALPHA != U_ZARVEL38::ALPHA0) fallas += " angle not restored;";
    if (!(std::abs(variable::X[1] - 4.0) < 1.0)) fallas += " current not from 4 A;";
    terminar(fallas);
  });
}

TEST(LerGuarda, VentanaDeAvisoDetieneLaSimulacion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(guion_aviso(), testing::ExitedWithCode(0), "^OK");
}

}  // namespace
