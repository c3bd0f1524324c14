// test_ch4_falla - the scripted supply dip of the inverter: the whole script runs to its
// end in a batch run (its note windows closed as a user would), the commutation failure
// shows in the second sweep (thyristor 3 keeps the current that thyristor 5 began to take) and not in the first, and
// the regulator holds the current once the user has the controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "experiments/ch4/u_4_falla.h"
#include "experiments/tests/test_ch4_lote.h"
#include "gfx/graph.h"
#include "experiments/ch4/puente4.h"
#include "panel/dibus.h"

namespace {

using namespace ch4_lote;

size_t contar(int hz, int ms, size_t desde) {
  const auto& b = gfx::beeps();
  return static_cast<size_t>(
      std::count_if(b.begin() + static_cast<long>(desde), b.end(), [&](const gfx::Beep& x) { return x.hz == hz && x.ms == ms; }));
}

// The script's clock counts millisecond boundaries: 0.020 after the first sweep and 0.021
// after each later one (the wrap from 20 to 0 counts); its notes and controls all come
// within three sweeps.
TEST(Falla, GuionCompleto) {
  const size_t beeps0 = gfx::beeps().size();
  const uint32_t notas0 = DIBUS::ventanas_abiertas();
  correr(U_4_FALLA::RUN_4_FALLA, 4);
  EXPECT_NEAR(U_4_FALLA::T_ABSOLUTO, 0.020 + 3 * 0.021, 0.0015);
  // Six notes: working, dip, firing angle, failure, short circuit, back to normal; and the
  // return of the supply.
  EXPECT_EQ(DIBUS::ventanas_abiertas() - notas0, 7u);
  EXPECT_EQ(contar(60, 100, beeps0), 6u);
  EXPECT_EQ(contar(600, 100, beeps0), 1u);
  EXPECT_EQ(contar(60, 500, beeps0), 1u);
  ASSERT_TRUE(U_4_FALLA::CONTROLES_CREADOS);
  EXPECT_DOUBLE_EQ(U_4_FALLA::L_CONMU, 0.007);
  EXPECT_DOUBLE_EQ(U_4_FALLA::TENSION, 100.0);
  EXPECT_DOUBLE_EQ(U_4_FALLA::ID, 5.0);
  EXPECT_NEAR(lectura("L_CONMU"), 7.0, 1e-9);
}

// A failed commutation from thyristor 3 to thyristor 5: T5 starts to take the current
// (above 0.5 A) and gives it back to T3 (below 0.05 A again) while T3 still carries the
// load: T3 never blocked.
bool cortocircuito(int barridos) {
  const std::string csv = archivo_temporal("falla" + std::to_string(barridos) + ".csv");
  correr(U_4_FALLA::RUN_4_FALLA, barridos, {}, "", csv);
  const Trazas tr = leer_trazas(csv);
  bool empezada = false;
  for (size_t i = 0; i < tr.t.size(); ++i) {
    const double i3 = tr.col.at("iT3 [A]")[i], i5 = tr.col.at("iT5 [A]")[i];
    if (i3 < 1.0) empezada = false;  // the commutation completed: T3 blocked
    if (i5 > 0.5 && i3 > 1.0) empezada = true;
    if (empezada && i5 < 0.05 && i3 > 5.0) return true;
  }
  return false;
}

TEST(Falla, SinFallaEnElPrimerBarrido) { EXPECT_FALSE(cortocircuito(1)); }

TEST(Falla, FallaEnElSegundoBarrido) { EXPECT_TRUE(cortocircuito(2)); }

// Once the user has the controls the regulator keeps the mean current within its dead
// band of ID / R_CARGA around the reference (and the ripple).
TEST(Falla, CorrienteRegulada) {
  const std::string csv = archivo_temporal("falla_id.csv");
  correr(U_4_FALLA::RUN_4_FALLA, 8, {}, "", csv);
  const Trazas tr = leer_trazas(csv);
  double integral = 0.0;
  for (size_t i = 1; i < tr.t.size(); ++i)
    integral += (tr.col.at("id [A]")[i] + tr.col.at("id [A]")[i - 1]) / 2.0 * (tr.t[i] - tr.t[i - 1]);
  const double id = integral / (tr.t.back() - tr.t.front());
  EXPECT_NEAR(id, 5.0, 5.0 / 10.0 + 0.3);
}

// The picture at both canvases (the smaller is 720x540: the panel's rows need more than
// 480 lines) late in the second sweep (the failure) and in the fourth (the controls
// handed over): no mark in a margin, none running off the frames (the lower "U" end mark
// stops at T6's lane).
class FallaPantalla : public testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(FallaPantalla, CotasDentroDeLosMarcos) {
  const auto [ancho, alto, barrido] = GetParam();
  correr_hasta(U_4_FALLA::RUN_4_FALLA, barrido, ancho, alto);
  ASSERT_TRUE(ucntrl::PANEL_CABE());
  for (int32_t k = 0; k < 2; ++k) EXPECT_EQ(en_margenes(k, 15), 0) << "frame " << k;
}

INSTANTIATE_TEST_SUITE_P(Lienzos, FallaPantalla,
                         testing::Combine(testing::Values(720), testing::Values(540), testing::Values(2, 4)));
INSTANTIATE_TEST_SUITE_P(Lienzos800, FallaPantalla,
                         testing::Combine(testing::Values(800), testing::Values(600), testing::Values(2, 4)));

TEST(FallaLienzos, RechazadaA640x480) { rechazada_en_640x480(U_4_FALLA::RUN_4_FALLA); }

// The note of the 32nd millisecond tells what conducts then: at the step it opens, each
// thyristor it names carries the load current and no other one carries any.
TEST(Falla, LaNotaDe32MsNombraLosTiristoresQueConducen) {
  detalle::vueltas = 0;
  simul4::reset_engine();
  simul4::set_stop_predicate([] { return U_4_FALLA::T_ABSOLUTO > 0.032; });
  gfx::configure({gfx::Backend::Headless, ANCHO, ALTO});
  auto& l = protocolo::LOTE();
  l.activo = true;
  l.barridos = 3;
  l.sets = {};
  const uint32_t notas0 = DIBUS::ventanas_abiertas();
  U_4_FALLA::RUN_4_FALLA();
  ASSERT_GT(U_4_FALLA::T_ABSOLUTO, 0.032);
  ASSERT_EQ(DIBUS::ventanas_abiertas() - notas0, 5u);  // the 32 ms note was the last one
  std::string texto;
  for (const char* linea : U_4_FALLA::NOTA_32_MS) texto += std::string(linea) + " ";
  for (int32_t K = 1; K <= 6; ++K) {
    const double i = puente4::CORRIENTE(puente4::PLAN, K);
    const bool nombrado = texto.find("tiristor " + std::to_string(K)) != std::string::npos;
    if (nombrado)
      EXPECT_NEAR(i, U_4_FALLA::INTENSIDAD, 0.05 * U_4_FALLA::INTENSIDAD) << "T" << K;
    else
      EXPECT_LT(std::fabs(i), 0.05) << "T" << K;
  }
  EXPECT_GT(U_4_FALLA::INTENSIDAD, 5.0);
}

}  // namespace
