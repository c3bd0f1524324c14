// Tests of the launcher window on the headless kit: its layout, the focus order driven by
// the keyboard, clicks, and closing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/launcher.h"
#include "gfx/graph.h"

namespace {

struct Lanzador : ::testing::Test {
  std::vector<std::string> pulsados;
  widgets::Formulario form = UZARVEL::CREAR_FORM1([this](const registro::Simulacion& s) { pulsados.push_back(s.unidad); });

  void SetUp() override {
    gfx::Config c;
    c.backend = gfx::Backend::Headless;
    gfx::configure(c);
    form.abrir();
    ASSERT_TRUE(form.paso());
  }
  void TearDown() override { gfx::CLOSEGRAPH(); }
};

TEST_F(Lanzador, ClientAreaAndButtonsAsLaidOut) {
  EXPECT_EQ(gfx::GETMAXX(), 1261);
  EXPECT_EQ(gfx::GETMAXY(), 604);
  ASSERT_EQ(form.botones().size(), 32u);
  const auto& b = form.botones();
  // A few rows of the table, one per column and chapter.
  auto fila = [&](const std::string& nombre) {
    for (const auto& x : b) {
      if (x.nombre == nombre) return x;
    }
    ADD_FAILURE() << nombre;
    return b[0];
  };
  const auto z11 = fila("bt_zarvel11");
  EXPECT_EQ(std::vector<int>({z11.x, z11.y, z11.ancho, z11.alto}), std::vector<int>({43, 96, 256, 25}));
  const auto b1 = fila("Button1");
  EXPECT_EQ(std::vector<int>({b1.x, b1.y, b1.ancho}), std::vector<int>({40, 424, 259}));
  const auto falla = fila("bt_4_falla");
  EXPECT_EQ(std::vector<int>({falla.x, falla.y, falla.ancho}), std::vector<int>({336, 224, 448}));
  const auto ap2 = fila("bt_apend02");
  EXPECT_EQ(std::vector<int>({ap2.x, ap2.y, ap2.ancho}), std::vector<int>({840, 352, 298}));
  // Every button starts the simulation of its own row, and each one a different one.
  std::vector<std::string> todos;
  for (const auto& x : b) {
    x.click();
    todos.push_back(pulsados.back());
    const registro::Simulacion* s = registro::BUSCAR(pulsados.back());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(x.nombre, s->boton);
  }
  std::sort(todos.begin(), todos.end());
  EXPECT_EQ(std::unique(todos.begin(), todos.end()), todos.end());
}

TEST_F(Lanzador, TitleOnTheHighlightColourAndCaptionsInk) {
  // The title block: highlight blue behind white bold text.
  int azul = 0, blanco = 0;
  for (int y = 16; y < 16 + 33; ++y) {
    for (int x = 40; x < 40 + 512; ++x) {
      const int c = gfx::GETPIXEL(x, y);
      if (c == gfx::GETPIXEL(41, 17)) ++azul;
      else ++blanco;
    }
  }
  EXPECT_GT(azul, 512 * 33 / 2);
  EXPECT_GT(blanco, 300);  // the bold title's ink
}

TEST_F(Lanzador, TabAndShiftTabFollowThePlacementOrder) {
  // The focus starts on the first control placed, bt_2_diodos; Enter presses it.
  gfx::headless::push_key('\r');
  form.paso();
  ASSERT_EQ(pulsados.size(), 1u);
  EXPECT_EQ(pulsados.back(), "U_2_DIODOS");
  gfx::headless::push_key('\t');
  gfx::headless::push_key('\t');
  gfx::headless::push_key(' ');
  form.paso();
  EXPECT_EQ(pulsados.back(), "U_4_CARAC2");  // third in the order: bt_4_carac2
  gfx::headless::push_extended_key(15);  // Shift+Tab
  gfx::headless::push_key('\r');
  form.paso();
  EXPECT_EQ(pulsados.back(), "U_4_CARAC1");
  // Shift+Tab from the first control wraps to the last, Button1.
  gfx::headless::push_extended_key(15);
  gfx::headless::push_extended_key(15);
  gfx::headless::push_key('\r');
  form.paso();
  EXPECT_EQ(pulsados.back(), "U_ZARVEL37");
}

TEST_F(Lanzador, AClickIsPressAndReleaseOverTheSameButton) {
  gfx::headless::push_mouse(50, 100, gfx::MOUSELEFTBUTTON);  // on bt_zarvel11
  form.paso();
  EXPECT_TRUE(pulsados.empty());
  gfx::headless::push_mouse(50, 100, 0);
  form.paso();
  ASSERT_EQ(pulsados.size(), 1u);
  EXPECT_EQ(pulsados.back(), "U_ZARVEL11");
  // Pressed on one button and released on another: nothing.
  gfx::headless::push_mouse(50, 100, gfx::MOUSELEFTBUTTON);
  form.paso();
  gfx::headless::push_mouse(50, 165, 0);
  form.paso();
  EXPECT_EQ(pulsados.size(), 1u);
}

TEST_F(Lanzador, ClosingTheWindowEndsTheLoop) {
  EXPECT_TRUE(form.paso());
  gfx::headless::request_close();
  EXPECT_FALSE(form.paso());
  EXPECT_TRUE(pulsados.empty());
}

}  // namespace
