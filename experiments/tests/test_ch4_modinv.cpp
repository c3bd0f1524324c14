// test_ch4_modinv - the inverter with commutation-failure detection, run headless with the
// firing-angle control stepped between sweeps as a user would: overlap, extinction and
// advance angles against the closed form, the failure detected, beeped and reported past
// the angle where the overlap stops growing and not before, and cleared below 120.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "experiments/ch4/u_4_modinv.h"
#include "experiments/tests/test_ch4_lote.h"
#include "gfx/graph.h"
#include "engine/simul4.h"
#include "engine/variable.h"
#include "panel/dibus.h"

namespace {

using namespace ch4_lote;

struct Estado {
  double alpha, u, gama, beta;
  bool falla;
  size_t beeps;
  uint32_t notas;
};

// Runs the inverter one sweep at each angle of the list (the first is set before the
// run) and records the panel's state at the end of each sweep.
std::vector<Estado> correr_angulos(const std::vector<double>& angulos, double l_mh = 50.0) {
  std::vector<Estado> estados;
  auto anotar = [&estados]() {
    estados.push_back({U_4_MODINV::ALPHA, lectura("u"), lectura("Gama"), lectura("\xE1"), U_4_MODINV::FALLA,
                       gfx::beeps().size(), DIBUS::ventanas_abiertas()});
  };
  protocolo::LOTE().entre_barridos = [&](int n) {
    anotar();
    protocolo::FIJAR("ALPHA", angulos[static_cast<size_t>(n)]);
  };
  correr(U_4_MODINV::RUN_4_MODINV, static_cast<int>(angulos.size()), {{"ALPHA", angulos[0]}, {"L_CONMU", l_mh}});
  anotar();
  protocolo::LOTE().entre_barridos = nullptr;
  return estados;
}

TEST(Modinv, AngulosSinFalla) {
  const std::vector<double> angulos{126.0, 140.0, 160.0, 90.0, 180.0 - 60.0};
  const auto e = correr_angulos(angulos);
  ASSERT_EQ(e.size(), angulos.size());
  for (size_t k = 0; k < e.size(); ++k) {
    const double a = angulos[k];
    const double u = solapamiento(a, 0.05, 1.0, VPICO);
    EXPECT_DOUBLE_EQ(e[k].alpha, a);
    EXPECT_NEAR(e[k].u, u, 0.01) << a;
    EXPECT_NEAR(e[k].gama, 180.0 - a - u, 0.01) << a;
    EXPECT_NEAR(e[k].beta, 180.0 - a, 1e-9) << a;
    EXPECT_FALSE(e[k].falla) << a;
  }
  EXPECT_NEAR(e[0].u, 4.2, 0.05);
  EXPECT_NEAR(e[2].u, 16.4, 0.05);
  EXPECT_EQ(e.back().beeps, e.front().beeps);
}

// Up to just below the limit nothing; just past it a beep, the failure and, 2 ms later,
// the note; lowering to 150 and to 120 keeps the state, 118 ends it.
TEST(Modinv, FallaEnElLimite) {
  const double limite = alpha_limite(0.05, 1.0, VPICO);
  const std::vector<double> angulos{126.0, 160.0, limite - 0.2, limite + 0.2, 150.0, 120.0, 118.0};
  const size_t beeps0 = gfx::beeps().size();
  const uint32_t notas0 = DIBUS::ventanas_abiertas();
  const auto e = correr_angulos(angulos);
  ASSERT_EQ(e.size(), angulos.size());
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_FALSE(e[k].falla) << angulos[k];
    EXPECT_EQ(e[k].beeps, beeps0);
    EXPECT_EQ(e[k].notas, notas0);
  }
  EXPECT_NEAR(e[2].u, solapamiento(limite - 0.2, 0.05, 1.0, VPICO), 0.01);
  EXPECT_TRUE(e[3].falla);
  EXPECT_EQ(e[3].beeps, beeps0 + 1);
  EXPECT_EQ(e[3].notas, notas0 + 1);
  EXPECT_GT(U_4_MODINV::T_FALLA, 0.0);
  // The values of the failing step stay: the end of the commutation mirrored to 360 - A.
  const double a = limite + 0.2;
  // |cos| > 1: the end of the commutation comes out reflected below 180 degrees, A = 180 -
  // atan(sqrt(c^2 - 1) / |c|); the failing step mirrors it to 360 - A, which fixes Gama at
  // 180 - a - (360 - A - a) = A - 180; the overlap shown afterwards is A - a again.
  const double c = std::cos(rad(a)) - k_conmutacion(0.05, 1.0, VPICO);
  ASSERT_LT(c, -1.0);
  const double A = 180.0 - std::atan(std::sqrt(c * c - 1.0) / -c) * 180.0 / PI;
  EXPECT_NEAR(e[3].u, A - a, 0.01);
  EXPECT_NEAR(e[3].gama, A - 180.0, 0.01);
  EXPECT_NEAR(e[3].beta, 180.0 - a, 1e-6);
  for (size_t k = 4; k < 6; ++k) {
    EXPECT_TRUE(e[k].falla) << angulos[k];
    EXPECT_DOUBLE_EQ(e[k].gama, e[3].gama);
  }
  EXPECT_EQ(e[5].beeps, beeps0 + 1);
  EXPECT_FALSE(e[6].falla);
  EXPECT_NEAR(e[6].u, solapamiento(118.0, 0.05, 1.0, VPICO), 0.01);
}

// The smallest inductance: the limit lies near 177 degrees; 176 still commutes, the step
// to 178 fails.
TEST(Modinv, InductanciaMinima) {
  const double limite = alpha_limite(0.001, 1.0, VPICO);
  ASSERT_GT(limite, 176.0);
  ASSERT_LT(limite, 178.0);
  const size_t beeps0 = gfx::beeps().size();
  const auto e = correr_angulos({170.0, 176.0, 178.0}, 1.0);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_NEAR(e[0].u, solapamiento(170.0, 0.001, 1.0, VPICO), 0.01);
  EXPECT_NEAR(e[1].u, solapamiento(176.0, 0.001, 1.0, VPICO), 0.01);
  EXPECT_FALSE(e[1].falla);
  EXPECT_TRUE(e[2].falla);
  EXPECT_EQ(e[2].beeps, beeps0 + 1);
}

// Started past the limit (162 degrees at 50 mH, as if stepped there): the failure the
// screen shows is reported at once, beeped, noted and, in a batch run, told on stderr.
TEST(Modinv, ArranqueMasAllaDelLimite) {
  ASSERT_LT(alpha_limite(0.05, 1.0, VPICO), 162.0);
  const size_t beeps0 = gfx::beeps().size();
  const uint32_t notas0 = DIBUS::ventanas_abiertas();
  testing::internal::CaptureStderr();
  correr(U_4_MODINV::RUN_4_MODINV, 2, {{"ALPHA", 162.0}, {"L_CONMU", 50.0}});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(U_4_MODINV::FALLA);
  EXPECT_EQ(gfx::beeps().size(), beeps0 + 1);
  EXPECT_EQ(DIBUS::ventanas_abiertas(), notas0 + 1);
  EXPECT_NE(err.find("FALLA POR CONMUTACION"), std::string::npos) << err;
  EXPECT_LT(U_4_MODINV::T_FALLA, 0.001);
}

// At 154 degrees the limit inductance is 86.8 mH: raising L_CONMU from 50 to 80 mH keeps
// the commutation, the step to 90 mH fails it and is reported.
TEST(Modinv, FallaAlSubirLaInductancia) {
  const double l_limite = (std::cos(rad(154.0)) + 1.0) * std::sqrt(3.0) * VPICO / (2.0 * W * 1.0);
  ASSERT_GT(l_limite, 0.08);
  ASSERT_LT(l_limite, 0.09);
  const std::vector<double> inductancias{50.0, 70.0, 80.0, 90.0};
  std::vector<bool> fallas;
  const size_t beeps0 = gfx::beeps().size();
  const uint32_t notas0 = DIBUS::ventanas_abiertas();
  protocolo::LOTE().entre_barridos = [&](int n) {
    fallas.push_back(U_4_MODINV::FALLA);
    protocolo::FIJAR("L_CONMU", inductancias[static_cast<size_t>(n)]);
  };
  correr(U_4_MODINV::RUN_4_MODINV, 4, {{"ALPHA", 154.0}, {"L_CONMU", 50.0}});
  protocolo::LOTE().entre_barridos = nullptr;
  fallas.push_back(U_4_MODINV::FALLA);
  ASSERT_EQ(fallas.size(), 4u);
  EXPECT_FALSE(fallas[0]);
  EXPECT_FALSE(fallas[1]);
  EXPECT_FALSE(fallas[2]);
  EXPECT_TRUE(fallas[3]);
  EXPECT_EQ(gfx::beeps().size(), beeps0 + 1);
  EXPECT_EQ(DIBUS::ventanas_abiertas(), notas0 + 1);
}

// A failure raised 1 ms before the end of the first sweep: its note comes 2 ms later, in
// the second sweep, after the time window wrapped.
bool subir_al_final() {
  static bool hecho = false;
  if (!hecho && variable::T > 0.019) {
    protocolo::FIJAR("ALPHA", 170.0);
    hecho = true;
  }
  return false;
}

TEST(Modinv, NotaDeUnaFallaAlFinalDelBarrido) {
  const uint32_t notas0 = DIBUS::ventanas_abiertas();
  simul4::reset_engine();
  simul4::set_stop_predicate(subir_al_final);
  gfx::configure({gfx::Backend::Headless, ANCHO, ALTO});
  auto& l = protocolo::LOTE();
  l.activo = true;
  l.barridos = 2;
  l.sets = {};
  U_4_MODINV::RUN_4_MODINV();
  EXPECT_TRUE(U_4_MODINV::FALLA);
  EXPECT_GT(U_4_MODINV::T_FALLA, 0.019);
  EXPECT_EQ(DIBUS::ventanas_abiertas(), notas0 + 1);
}

// The picture late in the second sweep at both canvases (the smaller is 720x540: the
// panel's rows need more than 480 lines): every mark inside the frames (none in a margin,
// which no sweep clears), the lower "Gama" dimension too.
class ModinvPantalla : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ModinvPantalla, CotasDentroDeLosMarcos) {
  const auto [ancho, alto] = GetParam();
  correr_hasta(U_4_MODINV::RUN_4_MODINV, 2, ancho, alto);
  ASSERT_TRUE(ucntrl::PANEL_CABE());
  ASSERT_FALSE(U_4_MODINV::FALLA);
  for (int32_t k = 0; k < 2; ++k) EXPECT_EQ(en_margenes(k, 15), 0) << "frame " << k;
  // The lower Gama runs from the end of the commutation T1 -> T3 (alpha - 90 + u) over
  // Gama degrees: a white row of frame 1 spans it.
  const double u = solapamiento(126.0, 0.05, 1.0, VPICO);
  const double desde = 126.0 - 90.0 + u + 1.0, hasta = desde + (180.0 - 126.0 - u);
  const int x1 = columna_de(1, desde) + 4, x2 = columna_de(1, hasta) - 6;
  const traxp::CUADRO& f1 = traxp::CANAL[1];
  int filas = 0;
  for (int y = f1.YP1 + 1; y < f1.YP2; ++y) filas += contar_color(x1, y, x2, y, 15) == x2 - x1 + 1 ? 1 : 0;
  EXPECT_GE(filas, 1);
}

INSTANTIATE_TEST_SUITE_P(Lienzos, ModinvPantalla, testing::Values(std::pair{720, 540}, std::pair{800, 600}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& i) {
                           return con_lienzo("lienzo", i.param);
                         });

TEST(ModinvLienzos, RechazadaA640x480) { rechazada_en_640x480(U_4_MODINV::RUN_4_MODINV); }

}  // namespace
