// test_ch5_s1 - the fundamental apparent power of the signal-model bridges: P(1), Q(1),
// |S(1)| and Ud against 1.35 U Id cos/sin(alpha) and against the fundamental of the traced
// phase current; the sequential split of the control; the vector diagram in its frame;
// and the hold after a sweep, released by a click on ">>" or skipped in a batch run.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/apend/u_apend02.h"
#include "experiments/ch5/u_zarvel51.h"
#include "experiments/ch5/u_zarvel52.h"
#include "experiments/tests/test_ch3_lote.h"
#include "panel/ucntrl.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double U_LINEA = 380.0;  // line voltage (V rms)
// Fundamental apparent power of a six-pulse bridge carrying 1 A: 3 sqrt(2) / pi U Id.
const double S_PUENTE = 3.0 * std::sqrt(2.0) / PI * U_LINEA;
double rad(double grados) { return grados * PI / 180.0; }

// Fundamental of a traced current over the sweep, as a phasor (rms) against the phase
// voltage sin(w t): a current lagging by phi gives |I| e^{-j phi}.
std::complex<double> fundamental(const ch3_lote::Trazas& tr, const std::string& canal, double base) {
  std::complex<double> suma = 0;
  double duracion = 0;
  for (size_t i = 1; i < tr.t.size(); ++i) {
    const double t0 = tr.t[i - 1], t1 = tr.t[i];
    if (t0 < 0 || t1 > 0.02 + 1e-9 || std::isnan(tr.col.at(canal)[i])) continue;
    const double dt = t1 - t0;
    const double v = tr.col.at(canal)[i] - base;
    suma += v * std::exp(std::complex<double>(0, -2 * PI * 50 * t1)) * dt;
    duracion += dt;
  }
  // sin(w t) e^{-j w t} averages to -j/2: the rms phasor against sin is j sqrt(2) times the mean.
  return std::complex<double>(0, 1) * std::sqrt(2.0) * suma / duracion;
}

// ---------------------------------------------------------------- screen
// The diagram stays inside the third frame: the frame's edges are intact and no pixel of
// the diagram's colours (cyan, light red, yellow, white) lies outside it in the frame's cell.
void diagrama_dentro_del_marco() {
  const traxp::CUADRO& c = traxp::CANAL[2];
  const auto& fb = gfx::framebuffer();
  const auto px = [&](int x, int y) { return fb[static_cast<size_t>(y) * ch3_lote::ANCHO + x]; };
  for (int x = c.XP1; x <= c.XP2; ++x) {
    EXPECT_EQ(px(x, c.YP1), traxp::AZUL) << "top edge at x " << x;
    EXPECT_EQ(px(x, c.YP2), traxp::AZUL) << "bottom edge at x " << x;
  }
  for (int y = c.YP1; y <= c.YP2; ++y) {
    EXPECT_EQ(px(c.XP1, y), traxp::AZUL) << "left edge at y " << y;
    EXPECT_EQ(px(c.XP2, y), traxp::AZUL) << "right edge at y " << y;
  }
  int fuera = 0;
  for (int y = c.YFP1; y < ch3_lote::ALTO; ++y)
    for (int x = 0; x <= c.XFP2; ++x) {
      const bool dentro = x > c.XP1 && x < c.XP2 && y > c.YP1 && y < c.YP2;
      const int color = px(x, y);
      if (!dentro && (color == traxp::CELESTE || color == traxp::ROJOCLARO || color == traxp::AMARILLO ||
                      color == traxp::BLANCO))
        ++fuera;
    }
  EXPECT_EQ(fuera, 0);
}

// A point three quarters along a vector of the diagram, from (x0, y0) in the 480-line
// layout at `grados` with length `largo`, has the colour given.
void vector_en(int x0, int y0, int largo, double grados, int color) {
  const int x = static_cast<int>(std::nearbyint(largo * std::cos(rad(grados))));
  const int y = static_cast<int>(std::nearbyint(largo * std::sin(rad(grados))));
  const int sx = protocolo::PIX(x0) + static_cast<int>(std::lround(0.75 * (protocolo::PIX(x0 + x) - protocolo::PIX(x0))));
  const int sy = protocolo::PIX(y0) + static_cast<int>(std::lround(0.75 * (protocolo::PIX(y0 - y) - protocolo::PIX(y0))));
  EXPECT_EQ(gfx::framebuffer()[static_cast<size_t>(sy) * ch3_lote::ANCHO + sx], color)
      << "vector at " << grados << " degrees";
}

// ---------------------------------------------------------------- U_ZARVEL51
class Lugar51 : public testing::TestWithParam<double> {};

TEST_P(Lugar51, PotenciaAparenteFundamental) {
  const double alpha = GetParam();
  const std::string csv = ch3_lote::archivo_temporal("51.csv");
  ch3_lote::correr(U_ZARVEL51::RUN_ZARVEL51, 1, {{"ALPHA", alpha}}, "", csv);
  using namespace U_ZARVEL51;
  EXPECT_EQ(ALPHA, alpha);
  EXPECT_NEAR(UD, S_PUENTE * std::cos(rad(alpha)), 0.01);
  EXPECT_NEAR(P1, S_PUENTE * std::cos(rad(alpha)), 0.01);
  EXPECT_NEAR(Q1, S_PUENTE * std::sin(rad(alpha)), 0.01);
  EXPECT_NEAR(S1, S_PUENTE, 0.01);
  EXPECT_NEAR(ch3_lote::lectura("Ud"), UD, 1e-12);

  // The traced current: blocks of 120 degrees, unit height, whose fundamental (sqrt(6)/pi
  // rms) lags the phase voltage by alpha; at 380 V it carries the S(1) that the panel shows.
  const auto tr = ch3_lote::leer_trazas(csv);
  const std::complex<double> i1 = fundamental(tr, "iR [A]", 0.0);
  EXPECT_NEAR(std::abs(i1), std::sqrt(6.0) / PI, 0.005);
  EXPECT_NEAR(-std::arg(i1) * 180 / PI, alpha, 0.5);
  EXPECT_NEAR(std::sqrt(3.0) * U_LINEA * std::abs(i1), S1, 0.01 * S1);
  std::remove(csv.c_str());

  // The new vector in white, the first one drawn (at 11 degrees) left in cyan.
  vector_en(150, 452, 100, alpha, traxp::BLANCO);
  if (alpha >= 30) vector_en(150, 452, 100, 11.0, traxp::CELESTE);
  diagrama_dentro_del_marco();
}

INSTANTIATE_TEST_SUITE_P(Alphas, Lugar51, testing::Values(10.0, 60.0, 90.0, 120.0, 170.0));

// ---------------------------------------------------------------- U_ZARVEL52
// The split over the whole range of the control, 20 to 340 degrees in steps of 10: the
// two angles add up to the control, each stays within 10 to 170, bridge 1 rests at 10
// below 180 and bridge 2 at 170 from 180 on, and neither angle ever goes back.
TEST(Secuencial52, RepartoEnTodoElRango) {
  double a1_antes = 10, a2_antes = 0;
  for (int control = 20; control <= 340; control += 10) {
    double a1 = 0, a2 = 0;
    U_ZARVEL52::REPARTIR(control, a1, a2);
    EXPECT_EQ(a1 + a2, control);
    EXPECT_GE(a1, 10);
    EXPECT_LE(a1, 170);
    EXPECT_GE(a2, 10);
    EXPECT_LE(a2, 170);
    EXPECT_EQ(control < 180 ? a1 : a2, control < 180 ? 10 : 170) << "control " << control;
    EXPECT_GE(a1, a1_antes);
    EXPECT_GE(a2, a2_antes);
    a1_antes = a1;
    a2_antes = a2;
  }
}

class Secuencial52 : public testing::TestWithParam<double> {};

// Each bridge gives half of 1.35 U Id at its own angle; the sum of the two phase currents
// (at the transformer's half voltage) carries the S(1) of the sum.
TEST_P(Secuencial52, SumaDeLosDosPuentes) {
  const double control = GetParam();
  const std::string csv = ch3_lote::archivo_temporal("52.csv");
  ch3_lote::correr(U_ZARVEL52::RUN_ZARVEL52, 1, {{"CONTROL", control}}, "", csv);
  using namespace U_ZARVEL52;
  const double a1 = ch3_lote::lectura("\xE0" "1"), a2 = ch3_lote::lectura("\xE0" "2");
  EXPECT_EQ(a1 + a2, control);
  EXPECT_EQ(control < 180 ? a1 : a2, control < 180 ? 10 : 170);
  const double s = S_PUENTE / 2;
  EXPECT_NEAR(UD1, s * std::cos(rad(a1)), 0.01);
  EXPECT_NEAR(UD2, s * std::cos(rad(a2)), 0.01);
  EXPECT_NEAR(UDT, s * (std::cos(rad(a1)) + std::cos(rad(a2))), 0.01);
  EXPECT_NEAR(P1, UDT, 1e-12);
  EXPECT_NEAR(Q1, s * (std::sin(rad(a1)) + std::sin(rad(a2))), 0.01);
  EXPECT_NEAR(S1, std::hypot(P1, Q1), 1e-9);

  const auto tr = ch3_lote::leer_trazas(csv);
  const std::complex<double> suma = fundamental(tr, "iR [A]", 0.0);
  EXPECT_NEAR(std::sqrt(3.0) * U_LINEA / 2 * std::abs(suma), S1, 0.01 * S_PUENTE);
  std::remove(csv.c_str());

  vector_en(150 + static_cast<int>(std::nearbyint(50 * std::cos(rad(a1)))),
            452 - static_cast<int>(std::nearbyint(50 * std::sin(rad(a1)))), 50, a2, traxp::BLANCO);
  diagrama_dentro_del_marco();
}

INSTANTIATE_TEST_SUITE_P(Controles, Secuencial52, testing::Values(20.0, 170.0, 180.0, 250.0, 340.0));

// ---------------------------------------------------------------- the hold
// A scripted user on the headless backend's poll hook: once the unit holds, it checks that
// the time stands still while the panel is served, clicks ">>" of the control bound to
// `variable` (pointer over it, button down, button up, one panel poll apart), and when the
// unit holds again after the next sweep it stops the run.
struct Usuario {
  const bool* retenido;
  const double* variable;
  int etapa = 0;
  int polls_retenido = 0;
  double t_al_retener = std::numeric_limits<double>::quiet_NaN();
  bool tiempo_quieto = true;
  long llamadas = 0;
  int x = 0, y = 0;

  void operator()() {
    if (++llamadas > 2'000'000) {  // never held or never released: end the run, the test fails
      simul4::request_stop();
      return;
    }
    if (*retenido && etapa >= 1 && etapa <= 3) {
      ++polls_retenido;
      if (variable::T != t_al_retener) tiempo_quieto = false;
    }
    switch (etapa) {
      case 0:
        if (!*retenido) return;
        t_al_retener = variable::T;
        ubicar_boton();
        gfx::headless::push_mouse(x, y, 0);
        etapa = 1;
        return;
      case 1:
        if (ucntrl::XX == x && ucntrl::YY == y) {
          gfx::headless::push_mouse(x, y, gfx::MOUSELEFTBUTTON);
          etapa = 2;
        }
        return;
      case 2:
        if (ucntrl::IZQUIERDA) {
          gfx::headless::push_mouse(x, y, 0);
          etapa = 3;
        }
        return;
      case 3:
        if (!*retenido) etapa = 4;
        return;
      case 4:
        if (*retenido) {
          simul4::request_stop();
          etapa = 5;
        }
        return;
      default:
        return;
    }
  }

  // The centre of the ">>" half of the control bound to the variable.
  void ubicar_boton() {
    for (ucntrl::PCTRL c : ucntrl::CONTROLES->LISTA) {
      if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(c); v != nullptr && v->PVAR == variable) {
        x = (v->XX1 + v->XX2) / 2 + v->DESPLAZAMIENTO;
        y = (v->YY1 + v->YY2) / 2;
      }
    }
  }
};

// Runs a unit in the headless backend as a user would in the window (no batch run).
void correr_con_usuario(protocolo::RunProc run, Usuario& u) {
  simul4::reset_engine();
  gfx::configure({gfx::Backend::Headless, ch3_lote::ANCHO, ch3_lote::ALTO});
  protocolo::LOTE() = protocolo::Lote{};
  gfx::headless::set_poll_hook([&u] { u(); });
  run();
}

// The first sweep ends with the panel's angle equal to the one in use: the unit holds,
// the time stands still, the panel keeps polling; a click on ">>" releases it, the next
// sweep runs at 20 degrees and draws the vector there, and the unit holds again.
TEST(Retener, UnClicEnElControlSueltaLaRetencion) {
  Usuario u{&U_ZARVEL51::LOOP_NUEVO_VALOR, &U_ZARVEL51::ALPHA_BOTON};
  correr_con_usuario(U_ZARVEL51::RUN_ZARVEL51, u);
  EXPECT_EQ(u.etapa, 5);
  EXPECT_GE(u.t_al_retener, 0.02);
  EXPECT_LT(u.t_al_retener, 0.0201);
  EXPECT_TRUE(u.tiempo_quieto);
  EXPECT_GT(u.polls_retenido, 3);
  EXPECT_EQ(U_ZARVEL51::ALPHA_BOTON, 20.0);
  EXPECT_EQ(U_ZARVEL51::ALPHA, 20.0);
  EXPECT_EQ(U_ZARVEL51::A_VIEJO, 20.0);
  EXPECT_FALSE(U_ZARVEL51::LOOP_NUEVO_VALOR);
}

// The pulse unit starts with the panel's 3.3 ms equal to the 0.0033 s in use, so it
// holds at the end of its very first sweep; ">>" takes it to 3.4 ms.
TEST(Retener, ElPulsoRetieneDesdeElPrimerBarrido) {
  Usuario u{&U_APEND02::LOOP_POR_T, &U_APEND02::TPEDIDO};
  correr_con_usuario(U_APEND02::RUN_APEND02, u);
  EXPECT_EQ(u.etapa, 5);
  EXPECT_LT(u.t_al_retener, 0.0201);
  EXPECT_TRUE(u.tiempo_quieto);
  EXPECT_DOUBLE_EQ(U_APEND02::TACTUAL, 0.0034);
}

// A batch run has nobody to click: the hold ends at once and every sweep is counted.
TEST(Retener, UnLoteNuncaSeDetiene) {
  ch3_lote::correr(U_ZARVEL52::RUN_ZARVEL52, 4);
  EXPECT_FALSE(U_ZARVEL52::LOOP_NUEVO_VALOR);
  EXPECT_EQ(U_ZARVEL52::CONTROL, 20.0);
}

}  // namespace
