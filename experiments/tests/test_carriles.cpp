// test_carriles - stacked lanes and their labels: each label stands centred beside its
// own lane (the currents of the chapter-4 bridges, the diode currents of U_2_DIODOS, the
// phase currents of U_ZARVEL52, the gate blocks of the 12-pulse units), at the canvases
// the program is used at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "experiments/ch1_2/u_2_diodos.h"
#include "experiments/ch4/u_4_falla.h"
#include "experiments/ch4/u_4_modinv.h"
#include "experiments/ch4/u_4_recti.h"
#include "experiments/ch5/u_zarvel52.h"
#include "experiments/ch6/u_6_p12_v.h"
#include "experiments/ch6/u_6_pul12.h"
#include "experiments/tests/test_ch4_lote.h"
#include "scope/traxp.h"

namespace {

using namespace ch4_lote;

constexpr int FONDO = 6;  // the window's background, under the frames' margins

struct Carril {
  double base;    // the trace's baseline (value of the frame's scale)
  double centro;  // the middle of what it draws
  int color;      // the trace's colour
};

struct Caso {
  const char* nombre;
  protocolo::RunProc run;
  int32_t marco;
  std::vector<Carril> carriles;
  bool cabe_en_640x480;  // the panel's rows fit 480 lines (the refusal of the others is
                         // tested beside their screens)
};

// The lanes as the units trace them: U_2_DIODOS iR (10 per ampere, +-10) about 0 and diode
// k's block of 10 on -20 k; U_ZARVEL52 iR1 (+-1) about 2, iR2 about 5, their sum about 9;
// the 12-pulse gate K of the delta-fed bridge on -10 K, of the star-fed one on
// -10 (6 + K), blocks 6 high in P12_V and 3 in the six-frame screen.
std::vector<Carril> disparos(double alto) {
  std::vector<Carril> c;
  for (int K = 1; K <= 12; ++K)
    c.push_back({-10.0 * K, -10.0 * K + alto / 2.0, K <= 6 ? (alto > 4 ? traxp::AMARILLO : traxp::VERDECLARO)
                                                          : traxp::MARRON});
  return c;
}
std::vector<Carril> diodos() {
  std::vector<Carril> c{{0.0, 0.0, 14}};
  for (int k = 1; k <= 6; ++k) c.push_back({-20.0 * k, -20.0 * k + 5.0, 4});
  return c;
}
// The chapter-4 currents: RECTI's thyristor K on -50 K (22 per ampere of 1 A), iR's
// positive half above 0;
// MODINV's T1 on -60 and T3 on -120 (40 per ampere), iR and vR about 0; FALLA's T3, T5,
// T6 on -40, -80, -120 (2.2 per ampere of its 5 A), iR and vR about 0.
std::vector<Carril> tiristores_recti() {
  std::vector<Carril> c{{0.0, 11.0, 4}};
  for (int K = 1; K <= 6; ++K) c.push_back({-50.0 * K, -50.0 * K + 11.0, 14});
  return c;
}
const Caso CASOS[] = {
    {"RECTI", U_4_RECTI::RUN_4_RECTI, 2, tiristores_recti(), true},
    {"MODINV", U_4_MODINV::RUN_4_MODINV, 1, {{0.0, 0.0, 14}, {-60.0, -40.0, 5}, {-120.0, -100.0, 5}}, false},
    {"FALLA", U_4_FALLA::RUN_4_FALLA, 1,
     {{0.0, 0.0, 14}, {-40.0, -34.5, 5}, {-80.0, -74.5, 5}, {-120.0, -114.5, 5}}, false},
    {"DIODOS", U_2_DIODOS::RUN_2_DIODOS, 1, diodos(), true},
    {"ZARVEL52", U_ZARVEL52::RUN_ZARVEL52, 1, {{2.0, 2.0, 4}, {5.0, 5.0, 1}, {9.0, 9.0, 14}}, true},
    {"P12_V", U_6_P12_V::RUN_6_P12_V, 1, disparos(6.0), false},
    {"PUL12", U_6_PUL12::RUN_6_PUL12, 4, disparos(3.0), false},
};

// (case, the canvas: the smaller one or 800x600)
class Carriles : public testing::TestWithParam<std::tuple<size_t, bool>> {};

// Each lane's baseline is where the test says (its colour along that row of the plot);
// the ink in the frame's left margin between the midpoints to the neighbouring lanes is
// centred on the lane's middle within 1.5 pixels; no ink lies outside those bands.
TEST_P(Carriles, RotuloCentradoEnSuCarril) {
  const auto [indice, grande] = GetParam();
  const Caso& c = CASOS[indice];
  const auto lienzo = lienzo_de(c.cabe_en_640x480, grande);
  correr_hasta(c.run, 1, lienzo.first, lienzo.second, {}, 0.0195);
  ASSERT_TRUE(ucntrl::PANEL_CABE());
  const traxp::CUADRO& m = traxp::CANAL[c.marco];
  const int x1 = m.XFP1 + 1, x2 = m.XP1 - 2;
  std::vector<Carril> carriles = c.carriles;  // from the top down
  std::sort(carriles.begin(), carriles.end(), [](const Carril& a, const Carril& b) { return a.centro > b.centro; });
  std::vector<double> filas;
  for (const Carril& k : carriles) filas.push_back(fila_de(c.marco, k.centro));
  int tinta_total = 0;
  for (int y = m.YFP1; y <= m.YFP2; ++y)
    for (int x = x1; x <= x2; ++x) tinta_total += pixel(x, y) != FONDO ? 1 : 0;
  int tinta_en_bandas = 0;
  for (size_t i = 0; i < carriles.size(); ++i) {
    const Carril& k = carriles[i];
    const int base = fila_de(c.marco, k.base);
    int en_base = 0;
    for (int y = base - 1; y <= base + 1; ++y) en_base += contar_color(m.XP1 + 1, y, m.XP2 - 1, y, k.color);
    EXPECT_GT(en_base, (m.XP2 - m.XP1) / 10) << c.nombre << " lane " << i << ": no baseline at row " << base;
    const double arriba = i == 0 ? m.YFP1 : (filas[i] + filas[i - 1]) / 2.0;
    const double abajo = i + 1 == filas.size() ? m.YFP2 : (filas[i] + filas[i + 1]) / 2.0;
    double suma = 0.0;
    int n = 0;
    for (int y = static_cast<int>(std::ceil(arriba)); y < abajo; ++y)
      for (int x = x1; x <= x2; ++x)
        if (pixel(x, y) != FONDO) {
          suma += y;
          ++n;
        }
    tinta_en_bandas += n;
    ASSERT_GT(n, 0) << c.nombre << " lane " << i << ": no label";
    EXPECT_NEAR(suma / n, filas[i], 1.5) << c.nombre << " lane " << i;
  }
  EXPECT_EQ(tinta_en_bandas, tinta_total) << c.nombre;
}

std::string nombre_del_caso(const testing::TestParamInfo<std::tuple<size_t, bool>>& i) {
  const Caso& c = CASOS[std::get<0>(i.param)];
  return con_lienzo(c.nombre, lienzo_de(c.cabe_en_640x480, std::get<1>(i.param)));
}

INSTANTIATE_TEST_SUITE_P(Unidades, Carriles,
                         testing::Combine(testing::Range<size_t>(0, std::size(CASOS)), testing::Bool()),
                         nombre_del_caso);

}  // namespace
