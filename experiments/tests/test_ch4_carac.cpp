// test_ch4_carac - the static characteristics: the working point, the overlap and the
// voltage drops on the screen against Ud = 419.85 cos(alpha) - (300 L + R) Id, and the
// firing limit 180 - u - gama_min of the rectifier-inverter. Batch runs: each redraw is a
// sweep, the --set values act before the first.
#include <gtest/gtest.h>

#include <cmath>

#include "experiments/ch4/u_4_carac1.h"
#include "experiments/ch4/u_4_carac2.h"
#include "experiments/tests/test_ch3_lote.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double W = 2 * PI * 50;

// Mean output with the commutation drop 3 w L / pi (= 300 L at 50 Hz, ohm) and R.
double ud(double alpha, double l, double r, double id) {
  return 419.85 * std::cos(alpha * PI / 180) - (3 * W / PI * l + r) * id;
}
// Overlap: the commutation ends where cos(alpha + u) = cos(alpha) - w L Id / 311 (whole degrees).
double solape(double alpha, double l, double id) {
  const double x = std::cos(alpha * PI / 180) - W * l * id / 311.0;
  return std::trunc(std::acos(x) * 180 / PI - alpha);
}

// The graph: the no-load voltage 0.22 pixel per volt above y 280, Id = 2 A at 200 pixels
// right of x 150; the drop enters the pixels unscaled (rectifier) or at 0.22 (converter).
struct Caso {
  double alpha, l_mh, r, id, gama_min;
};
struct Geometria {
  int y1, y2, xpunto, ypunto;
};
Geometria geometria(const Caso& c, double alpha, double escala_caida) {
  const double l = c.l_mh / 1000;
  const double arriba = 280 - 0.22 * 419.85 * std::cos(alpha * PI / 180);
  const double caida_por_amperio = (300 * l + c.r) * escala_caida;
  return {int(std::nearbyint(arriba)), int(std::nearbyint(arriba + caida_por_amperio * 2.0)),
          int(std::nearbyint(150 + c.id * 100)), int(std::nearbyint(arriba + caida_por_amperio * c.id))};
}

// Pixels of a colour in a screen column between two rows of the 480-line layout.
int en_columna(int x, int ya, int yb, int color) {
  const int x_ = protocolo::PIX(x), a = protocolo::PIX(std::min(ya, yb)), b = protocolo::PIX(std::max(ya, yb));
  int n = 0;
  for (int y = a; y <= b; ++y) n += gfx::framebuffer()[static_cast<size_t>(y) * ch3_lote::ANCHO + x_] == color;
  return n;
}

// The working point, its yellow centre, and the two drop bars, the largest (cyan, 15
// pixels left of the voltage axis) and the present one (light red, 7 pixels left).
void comprobar_dibujo(const carac4::Dibujo& d, const Geometria& g) {
  EXPECT_EQ(d.X1, 150);
  EXPECT_EQ(d.X2, 350);
  EXPECT_EQ(d.Y1, g.y1);
  EXPECT_EQ(d.Y2, g.y2);
  EXPECT_EQ(d.XPUNTO, g.xpunto);
  EXPECT_EQ(d.YPUNTO, g.ypunto);
  const auto& fb = gfx::framebuffer();
  EXPECT_EQ(fb[static_cast<size_t>(protocolo::PIX(g.ypunto)) * ch3_lote::ANCHO + protocolo::PIX(g.xpunto)],
            traxp::AMARILLO);
  EXPECT_EQ(en_columna(150 - 15, g.y1, g.y2, traxp::CELESTE),
            std::abs(protocolo::PIX(g.y2) - protocolo::PIX(g.y1)) + 1);
  EXPECT_EQ(en_columna(150 - 7, g.y1, g.ypunto, traxp::ROJOCLARO),
            std::abs(protocolo::PIX(g.ypunto) - protocolo::PIX(g.y1)) + 1);
}

class Rectificador : public testing::TestWithParam<Caso> {};

// One redraw (one sweep) with the panel set as given.
TEST_P(Rectificador, PuntoDeTrabajoYCaidas) {
  const Caso c = GetParam();
  ch3_lote::correr(U_4_CARAC1::RUN_4_CARAC1, 1,
                   {{"ALPHA", c.alpha}, {"L_CONMU", c.l_mh}, {"RC", c.r}, {"ID", c.id}});
  EXPECT_NEAR(U_4_CARAC1::UD, ud(c.alpha, c.l_mh / 1000, c.r, c.id), 1e-9);
  EXPECT_EQ(U_4_CARAC1::U, solape(c.alpha, c.l_mh / 1000, c.id));
  EXPECT_NEAR(ch3_lote::lectura("Ud"), U_4_CARAC1::UD, 1e-12);
  comprobar_dibujo(U_4_CARAC1::DIBUJO, geometria(c, c.alpha, 1.0));
}

INSTANTIATE_TEST_SUITE_P(Casos, Rectificador,
                         testing::Values(Caso{0, 25, 4, 1, 0},     // the start: Ud 408.35, u 12
                                         Caso{90, 25, 4, 1, 0},    // the line starts on the Id axis
                                         Caso{45, 50, 0, 1.5, 0},  // largest L
                                         Caso{30, 0, 5, 0, 0},     // no current: no present drop
                                         Caso{65, 10, 2.5, 0.5, 0}));

class Convertidor : public testing::TestWithParam<Caso> {};

// Redraws until the firing limit settles. The first redraw limits alpha to 180 - u -
// gama_min with the overlap u at the requested alpha; from then on alpha stays below the
// limit computed at alpha itself, which the extinction angle gama = 180 - alpha - u keeps
// at gama_min or above.
TEST_P(Convertidor, LimiteDeDisparoYPuntoDeTrabajo) {
  const Caso c = GetParam();
  ch3_lote::correr(U_4_CARAC2::RUN_4_CARAC2, 6,
                   {{"GAMA_MIN", c.gama_min}, {"L_CONMU", c.l_mh}, {"RC", c.r}, {"ID", c.id}, {"ALPHA", c.alpha}});
  using namespace U_4_CARAC2;
  const double l = c.l_mh / 1000;
  const double x_pedido = std::cos(c.alpha * PI / 180) - W * l * c.id / 311.0;
  if (x_pedido >= -1.0) {
    EXPECT_EQ(ALPHA, std::min(c.alpha, 180 - solape(c.alpha, l, c.id) - c.gama_min));
  } else {
    EXPECT_LT(ALPHA, c.alpha);  // the commutation could not end at the requested angle
  }
  EXPECT_EQ(U, solape(ALPHA, l, c.id));
  EXPECT_EQ(ALPHA_MAX, 180 - U - c.gama_min);
  EXPECT_LE(ALPHA, ALPHA_MAX);
  EXPECT_EQ(GAMA, 180 - ALPHA - U);
  EXPECT_GE(GAMA, c.gama_min);
  EXPECT_EQ(BETA, std::trunc(180 - ALPHA));
  EXPECT_NEAR(UD, ud(ALPHA, l, c.r, c.id), 1e-9);
  EXPECT_EQ(ch3_lote::lectura("Alfa"), ALPHA);  // the control follows the limited angle
  EXPECT_EQ(DIBUJO.YHOLDOFF, std::nearbyint(280 - 0.22 * 419.85 * std::cos((180 - c.gama_min) * PI / 180)));
  comprobar_dibujo(DIBUJO, geometria(c, ALPHA, 0.22));
}

INSTANTIATE_TEST_SUITE_P(Casos, Convertidor,
                         testing::Values(Caso{120, 40, 2, 1.7, 30},  // the start: u 4, limit 146, hold-off at y 360
                                         Caso{170, 40, 2, 1.7, 30},  // limited
                                         Caso{140, 40, 2, 1.7, 50},  // a larger gama_min pulls the limit below alpha
                                         Caso{60, 0, 0, 0, 50},      // rectifier, far from the limit
                                         Caso{150, 100, 5, 0.5, 0}));

// The far end of every control: alpha asked at 180 with the largest L and Id and no
// minimum extinction angle. Nothing divides by zero and every value stays finite.
TEST(Convertidor, ExtremoSinValoresIndefinidos) {
  ch3_lote::correr(U_4_CARAC2::RUN_4_CARAC2, 6,
                   {{"GAMA_MIN", 0}, {"L_CONMU", 100}, {"RC", 5}, {"ID", 2}, {"ALPHA", 180}});
  using namespace U_4_CARAC2;
  for (double v : {U, ALPHA, ALPHA_MAX, GAMA, BETA, UD}) EXPECT_TRUE(std::isfinite(v));
  EXPECT_LT(ALPHA, 180);
  EXPECT_LE(ALPHA, ALPHA_MAX);
  EXPECT_EQ(ALPHA_MAX, 180 - U);
}

// The start values of the second unit as the panel shows them.
TEST(Convertidor, ArranqueComoLoMuestraElPanel) {
  ch3_lote::correr(U_4_CARAC2::RUN_4_CARAC2, 1);
  EXPECT_EQ(U_4_CARAC2::U, 4);
  EXPECT_EQ(U_4_CARAC2::BETA, 60);
  EXPECT_EQ(U_4_CARAC2::GAMA, 56);
  EXPECT_EQ(U_4_CARAC2::ALPHA_MAX, 146);
  EXPECT_NEAR(U_4_CARAC2::UD, -233.7, 0.05);
  EXPECT_EQ(U_4_CARAC2::DIBUJO.YHOLDOFF, 360);
}

}  // namespace
