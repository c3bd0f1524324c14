// Tests of the mouse adapter on the headless kit: the fixed button count, the sampled
// state before and after the first mouse event, and the button bits.
#include <gtest/gtest.h>

#include "gfx/graph.h"
#include "panel/raton.h"

namespace {

class Raton : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::Config config;
    config.backend = gfx::Backend::Headless;
    gfx::configure(config);
    int driver = gfx::D4BIT, modo = gfx::MFULLSCR;
    gfx::INITGRAPH(driver, modo, "TELVIX");
  }
  void TearDown() override { gfx::CLOSEGRAPH(); }
};

struct Muestra {
  uint16_t x = 1, y = 1;
  bool izquierda = true, centro = true, derecha = true;
};

Muestra leer() {
  Muestra m;
  RATON::LEER_RATON(m.x, m.y, m.izquierda, m.centro, m.derecha);
  return m;
}

TEST_F(Raton, TwoButtonsAlwaysAndNoMessage) {
  EXPECT_EQ(RATON::NUMERO_DE_BOTONES(), 2);
  EXPECT_EQ(RATON::CONTBOTON, 2);
  EXPECT_TRUE(RATON::RATON_INSTALADO());
  ::testing::internal::CaptureStdout();
  RATON::INICIALIZAR_RATON();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(Raton, BeforeTheFirstMouseEventThePointerReadsOriginWithButtonsUp) {
  const Muestra m = leer();
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, 0);
  EXPECT_FALSE(m.izquierda);
  EXPECT_FALSE(m.centro);
  EXPECT_FALSE(m.derecha);
}

TEST_F(Raton, ButtonBitsAreLeftOneRightTwoCentreFour) {
  struct Caso {
    int botones;
    bool izquierda, centro, derecha;
  };
  const Caso casos[] = {{0, false, false, false}, {1, true, false, false}, {2, false, false, true},
                        {4, false, true, false},  {3, true, false, true},  {7, true, true, true}};
  for (const Caso& c : casos) {
    gfx::headless::push_mouse(123, 456, c.botones);
    const Muestra m = leer();
    EXPECT_EQ(m.x, 123);
    EXPECT_EQ(m.y, 456);
    EXPECT_EQ(m.izquierda, c.izquierda) << c.botones;
    EXPECT_EQ(m.centro, c.centro) << c.botones;
    EXPECT_EQ(m.derecha, c.derecha) << c.botones;
  }
  // Events are looked at, never taken: the live state stays readable.
  EXPECT_EQ(leer().x, 123);
  EXPECT_TRUE(gfx::POLLMOUSEEVENT());
}

}  // namespace
