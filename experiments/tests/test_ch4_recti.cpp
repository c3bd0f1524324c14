// test_ch4_recti - the bridge with series inductances in rectifier mode (U_4_RECTI) and
// its magnified commutation (U_4_REC_DE): overlap read-outs against the closed form and
// the mean output voltage against the commutation drop 3 W L I / pi.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "experiments/ch4/u_4_rec_de.h"
#include "experiments/ch4/u_4_recti.h"
#include "experiments/tests/test_ch4_lote.h"
#include "engine/simul4.h"
#include "engine/variable.h"
#include "gfx/graph.h"
#include "scope/traxp.h"

namespace {

using namespace ch4_lote;

struct Caso {
  double alpha, l_mh;
  bool media;  // the mean is checked too
};

class Recti : public testing::TestWithParam<Caso> {};

// Overlap: cos(alpha + u) = cos(alpha) - 2 W L I / (sqrt(3) 311) with the 1 A load. Mean:
// 514.4 cos(alpha) - 3 W L I / pi, less two conducting thyristors (1 V + 0.1 ohm each),
// within 1 %. At 90 degrees the mean is near zero and the off-state conduction of the
// blocked thyristors (10 kohm) shifts it by a few volts: there only the overlap is checked.
TEST_P(Recti, SolapamientoYTensionMedia) {
  const Caso c = GetParam();
  correr(U_4_RECTI::RUN_4_RECTI, 2, {{"ALPHA", c.alpha}, {"L_CONMU", c.l_mh}});
  const double l = c.l_mh / 1000.0;
  EXPECT_NEAR(lectura("u"), solapamiento(c.alpha, l, 1.0, VPICO), 0.01);
  EXPECT_NEAR(lectura("Id_carga"), 1.0, 1e-6);
  if (c.media) {
    const double esperado = UD0 * std::cos(rad(c.alpha)) - 3.0 * W * l * 1.0 / PI - 2.2;
    EXPECT_NEAR(lectura("Ud_med."), esperado, 0.01 * std::fabs(esperado));
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, Recti,
                         testing::Values(Caso{0, 1, true}, Caso{0, 30, true}, Caso{30, 30, true},
                                         Caso{44, 50, true}, Caso{60, 30, true}, Caso{0, 100, true},
                                         Caso{90, 1, false}, Caso{90, 100, false}),
                         [](const testing::TestParamInfo<Caso>& i) {
                           return "alpha" + std::to_string(static_cast<int>(i.param.alpha)) + "_L" +
                                  std::to_string(static_cast<int>(i.param.l_mh)) + "mH";
                         });

// The screen near the end of the second sweep (the run stopped there, before the frames
// are cleared): the overlap hatched in colour 13 in the output voltage's frame, none in the
// currents' frame (the middle frame has colour 13 of its own, in the dashed uk),
// the node voltage drawn in colour 10 in the middle frame.
int vueltas = 0;
double t_anterior = 0.0;
bool casi_al_final_del_segundo_barrido() {
  if (variable::T < t_anterior) ++vueltas;
  t_anterior = variable::T;
  return vueltas == 1 && variable::T > 0.0195;
}

TEST(Recti, RayadoEnElMarcoDeLaSalida) {
  simul4::reset_engine();
  simul4::set_stop_predicate(casi_al_final_del_segundo_barrido);
  gfx::configure({gfx::Backend::Headless, ANCHO, ALTO});
  protocolo::LOTE().activo = true;
  protocolo::LOTE().barridos = 3;
  U_4_RECTI::RUN_4_RECTI();
  ASSERT_EQ(vueltas, 1);
  EXPECT_GT(pixeles_en_marco(0, 13), 50);
  EXPECT_EQ(pixeles_en_marco(2, 13), 0);
  EXPECT_GT(pixeles_en_marco(1, 10), 20);
}

// The picture at the canvases the program is used at, late in the second sweep.
class RectiPantalla : public testing::TestWithParam<std::pair<int, int>> {};

// Every annotation inside the frames: no white mark in a margin (which no sweep clears,
// so a mark there stays after the firing angle changes), the phase labels UR (red) and
// uk (yellow) under frame 1's title, not over it, the node-voltage label ua (green) in
// ua's frame and not in the currents' frame below.
TEST_P(RectiPantalla, AnotacionesDentroDeLosMarcos) {
  const auto [ancho, alto] = GetParam();
  correr_hasta(U_4_RECTI::RUN_4_RECTI, 2, ancho, alto);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(en_margenes(k, 15), 0) << "frame " << k;
  const traxp::CUADRO& f1 = traxp::CANAL[1];
  EXPECT_EQ(contar_color(f1.XP1, f1.YFP1, f1.XP2, f1.YP1 - 1, 4), 0);
  EXPECT_EQ(contar_color(f1.XP1, f1.YFP1, f1.XP2, f1.YP1 - 1, 14), 0);
  EXPECT_GT(contar_color(f1.XP1 + 1, f1.YP1 + 1, f1.XP2 - 1, f1.YP2 - 1, 4), 50);  // uR and its label
  const traxp::CUADRO& f2 = traxp::CANAL[2];
  EXPECT_EQ(contar_color(f2.XP1, f2.YFP1, f2.XP2, f2.YP2, 10), 0);
}

// The 180-degree dimension from T3's voltage zero (150) to 330 degrees is a white line
// inside frame 1: a row there is white over the whole span.
TEST_P(RectiPantalla, CotaDe180GradosEnElMarco) {
  const auto [ancho, alto] = GetParam();
  correr_hasta(U_4_RECTI::RUN_4_RECTI, 2, ancho, alto);
  const traxp::CUADRO& f1 = traxp::CANAL[1];
  const int x1 = columna_de(1, 150.0) + 4, x2 = columna_de(1, 330.0) - 6;
  int filas = 0;
  for (int y = f1.YP1 + 1; y < f1.YP2; ++y) filas += contar_color(x1, y, x2, y, 15) == x2 - x1 + 1 ? 1 : 0;
  EXPECT_GE(filas, 1);
}

// vTS is visible: not in the frames' background colour, and drawn where its value lies.
// vTS = 311 (sin(wt - 240) - sin(wt - 120)) = sqrt(3) 311 cos(wt): -538.7 V at 180 degrees,
// 270 V from any other line voltage there.
TEST_P(RectiPantalla, VtsVisible) {
  const auto [ancho, alto] = GetParam();
  correr_hasta(U_4_RECTI::RUN_4_RECTI, 2, ancho, alto);
  const int color = traxp::CANAL[8].COLOR;
  EXPECT_NE(color, traxp::COLORDEFFONDO);
  const int x = columna_de(0, 180.0), y = fila_de(0, -VLINEA);
  EXPECT_GT(contar_color(x - 1, y - 2, x + 1, y + 2, color), 0) << x << " " << y;
}

INSTANTIATE_TEST_SUITE_P(Lienzos, RectiPantalla, testing::Values(std::pair{640, 480}, std::pair{800, 600}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& i) {
                           return con_lienzo("lienzo", i.param);
                         });

// The magnified commutation: 20 degrees and 50 mH compute 8.19 and mark 1.125 times it;
// every sweep pauses 100 ms (none in a headless run) and restarts from the same currents,
// so two runs of different lengths end on the same output voltage.
TEST(RecDe, SolapamientoMarcado) {
  correr(U_4_REC_DE::RUN_4_REC_DE, 2);
  EXPECT_NEAR(U_4_REC_DE::U, 1.125 * solapamiento(20.0, 0.05, 1.0, VPICO), 0.01);
  EXPECT_NEAR(U_4_REC_DE::INTENSIDAD, 1.0, 1e-6);
}

TEST(RecDe, LimitesDeLosControles) {
  correr(U_4_REC_DE::RUN_4_REC_DE, 1, {{"ALPHA", 50.0}, {"L_CONMU", 1.0}});
  EXPECT_NEAR(U_4_REC_DE::U, 1.125 * solapamiento(50.0, 0.001, 1.0, VPICO), 0.01);
}

TEST(RecDe, CadaBarridoEmpiezaIgual) {
  correr(U_4_REC_DE::RUN_4_REC_DE, 1);
  const double ud1 = lectura("Ud");
  correr(U_4_REC_DE::RUN_4_REC_DE, 3);
  EXPECT_NEAR(lectura("Ud"), ud1, 0.5);
}

}  // namespace
