// Tests of the drawing helpers on the headless kit: bevel frames, panel background,
// button faces, the note and credits windows (closing events, save-under), the arrow, and
// the annotations of angle intervals.
#include <functional>

#include "panel/tests/panel_fixture.h"

namespace {

using prueba::Rect;
using prueba::contar;
using prueba::pixel;
using prueba::texto_en;
using prueba::tinta;
using prueba::ya_muestra;

// Base of the fixtures here: a headless canvas opened without the rest of the panel, so each test
// calls the DIBUS procedures directly and reads the pixels back.
class Dibujo : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::Config config;
    config.backend = gfx::Backend::Headless;
    gfx::configure(config);
    int driver = gfx::D4BIT, modo = gfx::MFULLSCR;
    gfx::INITGRAPH(driver, modo, "TELVIX");
    // The interval flags live in DIBUS and outlast a test; without this a test would start with
    // intervals left open by the one before it.
    DIBUS::reiniciar_banderas();
  }
  void TearDown() override {
    // The hook points at a Cierre local to the test body, which is gone by now, so it is removed
    // before anything can poll again.
    gfx::headless::set_poll_hook({});
    gfx::CLOSEGRAPH();
  }

  static void fondo(int color) {
    gfx::SETFILLSTYLE(gfx::SOLIDFILL, color);
    gfx::BAR(0, 0, gfx::GETMAXX(), gfx::GETMAXY());
  }

  // Some colour everywhere, so that a window that restores badly shows.
  static void fondo_a_rayas() {
    // Row y gets colour y % 16: row 100 is 4 and row 101 is 5, so picture rows put back 1 to 15
    // rows off change the comparison.
    for (int y = 0; y <= gfx::GETMAXY(); ++y) {
      gfx::SETCOLOR(y % 16);
      gfx::LINE(0, y, gfx::GETMAXX(), y);
    }
  }
};

// ---------------------------------------------------------------- frames and buttons

TEST_F(Dibujo, BevelFrameHasShadowOnTopAndRightAndLightOnBottomAndLeft) {
  // The second pair is the first one swapped, which shows that the colours come from the arguments
  // and are not fixed.
  for (const auto& [sombra, brillo] : {std::pair{0, 15}, std::pair{15, 0}, std::pair{14, 11}}) {
    fondo(1);
    DIBUS::MARCO_DESNIVEL(10, 20, 50, 60, sombra, brillo);
    // Where a shadow side meets a light side, at the upper left and lower right, the corner pixel
    // belongs to the shadow; only the lower left corner is light.
    EXPECT_EQ(pixel(10, 20), sombra);
    EXPECT_EQ(pixel(50, 20), sombra);
    EXPECT_EQ(pixel(50, 60), sombra);
    EXPECT_EQ(pixel(10, 60), brillo);
    EXPECT_EQ(pixel(30, 20), sombra);
    EXPECT_EQ(pixel(50, 40), sombra);
    EXPECT_EQ(pixel(30, 60), brillo);
    EXPECT_EQ(pixel(10, 40), brillo);
    // The middle keeps the background: only the outline is drawn, never a fill.
    EXPECT_EQ(pixel(30, 40), 1);
  }
}

TEST_F(Dibujo, PanelBackgroundIsABrownWindowWithABlueColumnAtTheRight) {
  const int w = gfx::GETMAXX(), h = gfx::GETMAXY();
  DIBUS::DIBUJO_CONTROL_BOTONERA(w, h);
  struct Punto {
    int x, y, color;
  };
  // All points hang from w and h. At 799 x 599 the outer frame runs from (648, 6) to (791, 592)
  // and the inner one from (651, 9) to (788, 589). Their corners follow the bevel rule: outer
  // shadow 14 and light 0, inner shadow 0 and light 11.
  const Punto puntos[] = {{1, 1, 6},           {w / 2, h / 2, 6},      {w, h, 6},
                          {w - 100, 100, 1},   {w - 147, 11, 1},       {w - 11 - 1, h - 12, 1},
                          {w - 151, 6, 14},    {w - 8, h - 7, 14},     {w - 151, h - 7, 0},
                          {w - 148, 9, 0},     {w - 11, h - 10, 0},    {w - 148, h - 10, 11}};
  for (const Punto& p : puntos) EXPECT_EQ(pixel(p.x, p.y), p.color) << "(" << p.x << ", " << p.y << ")";
}

TEST_F(Dibujo, AButtonOutlineSpansFromFourPixelsLeftOfXToXPlusLong) {
  for (bool apretado : {false, true}) {
    fondo(1);
    if (apretado) {
      // The caption is empty so that only the face and its outline count. With x 100, long 54 and
      // height 12 the box is 96..154 by 50..62, the same pressed or not.
      DIBUS::INSIGNIA_ON(100, 50, "", 54, 12);
    } else {
      DIBUS::INSIGNIA(100, 50, "", 54, 12);
    }
    // Everything not blue: the face and its outline.
    int x1 = 1000, y1 = 1000, x2 = -1, y2 = -1;
    // The scanned area leaves a margin around the expected box, so an outline that grew by a few
    // pixels would be measured and not clipped.
    for (int y = 30; y < 80; ++y) {
      for (int x = 80; x < 180; ++x) {
        if (pixel(x, y) == 1) continue;
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
      }
    }
    EXPECT_EQ(x1, 96) << apretado;
    EXPECT_EQ(x2, 154) << apretado;
    EXPECT_EQ(y1, 50) << apretado;
    EXPECT_EQ(y2, 62) << apretado;
  }
}

TEST_F(Dibujo, AButtonTallerThan34ShowsTheLogoWhateverItsCaption) {
  for (auto cara : {&DIBUS::INSIGNIA, &DIBUS::INSIGNIA_ON}) {
    fondo(1);
    // Height 42 is over the limit, so the picture drawn with an empty caption is the reference for
    // the one drawn with text.
    cara(100, 50, "", 120, 42);
    const std::vector<uint8_t> sin_texto = gfx::framebuffer();
    fondo(1);
    cara(100, 50, "Cualquier cosa", 120, 42);
    EXPECT_EQ(gfx::framebuffer(), sin_texto);
    // Without this the equality above would also hold for two faces with nothing on them.
    EXPECT_GT(contar({96, 40, 240, 100}, 4), 0) << "a red logo";
  }
}

// One case of the caption position: dx and dy go from the button's (x, y) to the text's. Pressing
// moves the caption 2 left and 2 down, (3, 1) to (1, 3), and a height of 16 or more lowers it by 3
// rows.
struct Rotulo {
  bool apretado;
  int alto;
  int dx, dy;
};

class PosicionDelRotulo : public Dibujo, public ::testing::WithParamInterface<Rotulo> {};

TEST_P(PosicionDelRotulo, TheCaptionSitsWhereTheHeightSays) {
  const Rotulo r = GetParam();
  fondo(1);
  (r.apretado ? DIBUS::INSIGNIA_ON : DIBUS::INSIGNIA)(100, 50, "PAUSA", 60, r.alto);
  // Writing the caption again at the right place must change no pixel. The two tries one pixel off
  // must change some, which proves that the first check can tell positions apart.
  EXPECT_TRUE(ya_muestra(texto_en(100 + r.dx, 50 + r.dy, 0, "PAUSA")));
  EXPECT_FALSE(ya_muestra(texto_en(100 + r.dx, 50 + r.dy + 1, 0, "PAUSA")));
  EXPECT_FALSE(ya_muestra(texto_en(100 + r.dx + 1, 50 + r.dy, 0, "PAUSA")));
}

// Heights 15 and 16 are the two sides of the step in dy; 12 and 30 lie well within each side.
INSTANTIATE_TEST_SUITE_P(Alturas, PosicionDelRotulo,
                         ::testing::Values(Rotulo{false, 12, 3, 1}, Rotulo{false, 15, 3, 1},
                                           Rotulo{false, 16, 3, 4}, Rotulo{false, 30, 3, 4},
                                           Rotulo{true, 12, 1, 3}, Rotulo{true, 15, 1, 3},
                                           Rotulo{true, 16, 1, 6}, Rotulo{true, 30, 1, 6}));

// ---------------------------------------------------------------- modal windows

// Feeds a modal window its events once it is open, a few of its polls apart; if the
// window is still open after all of them it is closed by a key, and that is recorded.
class Cierre {
 public:
  // Sent in order, one at every fifth hook call made with a window open. `enviados` counts those
  // sent, so it tells how far the script got before the window closed.
  std::vector<std::function<void()>> eventos;
  size_t enviados = 0;
  bool forzado = false;
  std::vector<uint8_t> con_ventana;

  void instalar() {
    gfx::headless::set_poll_hook([this] {
      // Polls made with no window open neither count nor send, so the script cannot run ahead of
      // the window.
      if (DIBUS::PUNTERO_VENTANA == nullptr) return;
      // Taken at the first poll of the open window, before the first event, which goes out at the
      // fifth.
      if (con_ventana.empty()) con_ventana = gfx::framebuffer();
      if (++llamadas_ % 5 != 0) return;
      if (enviados < eventos.size()) {
        eventos[enviados++]();
      } else if (!forzado && llamadas_ > 5000) {
        // A window that ignored its script would loop for ever. At counted call 5005, the first
        // multiple of 5 above 5000, the buttons are released and a key is pushed, so the test
        // fails by `forzado` instead of hanging.
        forzado = true;
        gfx::headless::push_mouse(0, 0, 0);
        gfx::headless::push_key('z');
      }
    });
  }

 private:
  int llamadas_ = 0;
};

std::function<void()> botones(int b) {
  return [b] { gfx::headless::push_mouse(300, 200, b); };
}
std::function<void()> tecla(char c) {
  return [c] { gfx::headless::push_key(c); };
}

TEST_F(Dibujo, TheNoteIgnoresTheLeftButtonClosesOnTheRightAndRestoresThePixels) {
  fondo_a_rayas();
  const std::vector<uint8_t> antes = gfx::framebuffer();
  Cierre c;
  // The left press and release come first and must leave the note open; the right press and its
  // release then close it.
  c.eventos = {botones(gfx::MOUSELEFTBUTTON), botones(0), botones(gfx::MOUSERIGHTBUTTON), botones(0)};
  c.instalar();
  DIBUS::PONER_VENTANA(100, 100, 400, 200, "Primera l\xA1nea", "segunda", "tercera", "cuarta");
  // Events stop once the window is gone, so a count of 4 also shows that the note was still open
  // when the right button's release was sent.
  EXPECT_EQ(c.enviados, 4u) << "still open after the left click";
  EXPECT_FALSE(c.forzado);
  EXPECT_NE(c.con_ventana, antes);
  EXPECT_EQ(gfx::framebuffer(), antes);
  EXPECT_EQ(DIBUS::PUNTERO_VENTANA, nullptr);
  // No key was in the script, so one found here could only be the 'z' of the forced closing.
  EXPECT_FALSE(gfx::KEYPRESSED());
}

// Drawn at 2, 3 or 1.8 device pixels per canvas pixel, the note still gives back every
// device pixel it covered.
class NotaAEscala : public Dibujo, public ::testing::WithParamInterface<double> {
 protected:
  // Stands in for the base SetUp instead of calling it, because the scale has to be configured
  // before INITGRAPH opens the canvas.
  void SetUp() override {
    gfx::Config config;
    config.backend = gfx::Backend::Headless;
    config.scale = GetParam();
    gfx::configure(config);
    int driver = gfx::D4BIT, modo = gfx::MFULLSCR;
    gfx::INITGRAPH(driver, modo, "TELVIX");
    DIBUS::reiniciar_banderas();
  }
  void TearDown() override {
    Dibujo::TearDown();
    // The configuration outlives the canvas; putting back the default scale keeps the later tests
    // at one device pixel per canvas pixel.
    gfx::configure(gfx::Config{gfx::Backend::Headless});
  }
};

TEST_P(NotaAEscala, TheNoteRestoresTheScreenExactly) {
  int w = 0, h = 0;
  gfx::framebuffer_size(w, h);
  ASSERT_EQ(w, static_cast<int>(800 * GetParam()));
  fondo_a_rayas();
  const std::vector<uint8_t> antes = gfx::framebuffer();
  Cierre c;
  c.eventos = {botones(gfx::MOUSERIGHTBUTTON), botones(0)};
  c.instalar();
  // Odd coordinates matter at 1.8: column 101 falls at device pixel 181.8, so the saved area has
  // to cover partly touched pixels too.
  DIBUS::PONER_VENTANA(101, 97, 403, 203, "Primera l\xA1nea", "segunda", "tercera", "cuarta");
  EXPECT_FALSE(c.forzado);
  EXPECT_NE(c.con_ventana, antes);
  EXPECT_EQ(gfx::framebuffer(), antes);
}

INSTANTIATE_TEST_SUITE_P(Escalas, NotaAEscala, ::testing::Values(2.0, 3.0, 1.8));

TEST_F(Dibujo, TheNoteClosesOnAKeyAndLeavesTheKeyInTheBuffer) {
  fondo_a_rayas();
  const std::vector<uint8_t> antes = gfx::framebuffer();
  Cierre c;
  c.eventos = {tecla('n')};
  c.instalar();
  DIBUS::PONER_VENTANA(50, 300, 350, 420, "uno", "dos", "tres", "cuatro");
  EXPECT_FALSE(c.forzado);
  EXPECT_EQ(gfx::framebuffer(), antes);
  // Only the key press closes the note; the key itself stays for whoever reads the keyboard next.
  ASSERT_TRUE(gfx::KEYPRESSED());
  EXPECT_EQ(gfx::READKEY(), 'n');
}

TEST_F(Dibujo, TheNoteDrawsShadowWindowAndPage) {
  fondo(6);
  Cierre c;
  c.eventos = {tecla('n')};
  c.instalar();
  DIBUS::PONER_VENTANA(100, 100, 400, 200, "", "", "", "");
  // Takes the 'n' that the note left in the buffer.
  gfx::READKEY();
  const std::vector<uint8_t> foto = c.con_ventana;
  // Reads the snapshot, not the canvas, since the note has already been erased. Rows are 800 bytes
  // long at scale 1.
  auto en = [&foto](int x, int y) { return static_cast<int>(foto[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]); };
  // The shadow sits lower and further left than the window, so the rectangle's upper left and
  // lower right corners are covered by neither and keep the background 6.
  EXPECT_EQ(en(100, 195), 0) << "shadow, lower left";
  EXPECT_EQ(en(105, 105), 6) << "nothing at the upper left corner";
  EXPECT_EQ(en(395, 195), 6) << "nor at the lower right";
  EXPECT_EQ(en(200, 150), 15) << "white page";
  EXPECT_EQ(en(385, 105), 7) << "grey window";
}

class CierreDeCreditos : public Dibujo,
                         public ::testing::WithParamInterface<std::vector<std::function<void()>>> {};

TEST_P(CierreDeCreditos, TheCreditsCloseOnEitherButtonOrAKeyAndRestoreThePixels) {
  fondo_a_rayas();
  const std::vector<uint8_t> antes = gfx::framebuffer();
  Cierre c;
  c.eventos = GetParam();
  c.instalar();
  DIBUS::PONER_VENTANA_CREDITOS();
  // For a mouse button the script includes the release, so the credits must still be open when it
  // is sent; a key closes them by itself.
  EXPECT_EQ(c.enviados, c.eventos.size());
  EXPECT_FALSE(c.forzado);
  EXPECT_NE(c.con_ventana, antes);
  EXPECT_EQ(gfx::framebuffer(), antes);
}

INSTANTIATE_TEST_SUITE_P(Eventos, CierreDeCreditos,
                         ::testing::Values(std::vector{botones(gfx::MOUSELEFTBUTTON), botones(0)},
                                           std::vector{botones(gfx::MOUSERIGHTBUTTON), botones(0)},
                                           std::vector{tecla('c')}));

TEST_F(Dibujo, EveryCreditTextStaysOnTheWhitePage) {
  fondo(6);
  Cierre c;
  c.eventos = {tecla('c')};
  c.instalar();
  DIBUS::PONER_VENTANA_CREDITOS();
  gfx::READKEY();
  // Put the picture of the open window back on the canvas to look at it.
  for (size_t i = 0; i < c.con_ventana.size(); ++i) {
    // The window restored the screen on closing, while `contar` reads the live canvas, so the
    // snapshot is painted back pixel by pixel.
    gfx::PUTPIXEL(static_cast<int>(i % 800), static_cast<int>(i / 800), c.con_ventana[i]);
  }
  // Left in the working folder to be looked at; no check reads it.
  gfx::save_png("creditos.png");
  // The grey margins between the page (69..439, 90..380) and the frames stay grey.
  EXPECT_EQ(contar({440, 90, 444, 380}, 7), 5 * 291);
  // A side strip is 5 columns by 380 - 90 + 1 = 291 rows, all grey 7. One pixel of text running
  // over the page edge lowers the count.
  EXPECT_EQ(contar({64, 90, 68, 380}, 7), 5 * 291);
  EXPECT_EQ(contar({70, 85, 438, 89}, 7), 369 * 5);
  EXPECT_EQ(contar({70, 381, 438, 385}, 7), 369 * 5);
  // The logo, red, and the blue and black texts are on the page.
  EXPECT_GT(contar({69, 90, 439, 380}, 4), 0);
  // Together with the red count, these keep the margin checks from passing on an empty page.
  EXPECT_GT(contar({69, 90, 439, 380}, 1), 0);
  EXPECT_GT(contar({69, 90, 439, 380}, 0), 0);
}

// ---------------------------------------------------------------- arrow

TEST_F(Dibujo, TheArrowPointsUpOrRight) {
  fondo(0);
  // Pointing up, the given point is the tip: the barbs end 10 rows below it and the shaft reaches
  // 30 rows below.
  DIBUS::PONER_FLECHITA(100, 100, false);
  EXPECT_EQ(pixel(100, 100), 15);
  EXPECT_EQ(pixel(100, 130), 15);
  EXPECT_EQ(pixel(95, 110), 15);
  EXPECT_EQ(pixel(105, 110), 15);
  EXPECT_EQ(pixel(100, 90), 0);
  fondo(0);
  // Pointing right, the arrow reaches x 130 and its barbs end 5 columns behind that, at 125.
  DIBUS::PONER_FLECHITA(100, 100, true);
  EXPECT_EQ(pixel(130, 100), 15);
  EXPECT_EQ(pixel(125, 95), 15);
  EXPECT_EQ(pixel(125, 105), 15);
  EXPECT_EQ(pixel(100, 130), 0);
  gfx::LineSettingsType linea;
  gfx::GETLINESETTINGS(linea);
  // Line style is shared state of the kit, so the arrow must leave it solid and thin for the next
  // drawing.
  EXPECT_EQ(linea.linestyle, 0);
  EXPECT_LE(linea.thickness, 1);
}

// ---------------------------------------------------------------- annotations

// One pass of the angle through [from, to) in steps, x advancing 2 pixels per degree.
void pasada(int numero, double g1, double g2, double desde, double hasta, double paso,
            const std::string& etiqueta = "") {
  // `hasta` is sampled too: from 0 to 100 in steps of 1 there are 101 calls, the last with x 200.
  for (double g = desde; g <= hasta; g += paso) {
    DIBUS::ANOTAR_EVENTO(numero, g1, g2, g, static_cast<int32_t>(2 * g), 200, 150, 250, 150, 250, etiqueta);
  }
}

TEST_F(Dibujo, ADimensionLineSpansFromWhereTheIntervalBeganToWhereItEnded) {
  fondo(0);
  pasada(3, 30, 90, 0, 100, 1);
  // Closing the interval sets the flag again but keeps the stored x. The samples 91 to 100 that
  // follow lie outside the interval, so they start nothing.
  EXPECT_TRUE(DIBUS::BANDERA_EVENTO[3]) << "armed again";
  EXPECT_EQ(DIBUS::GUARDADO_ENX[3], 60);
  const Rect linea = tinta({0, 199, 799, 201}, 15);
  // The start is stored at 30 degrees as x 60 and the end comes at 90 degrees with x 180; line and
  // marks are drawn one pixel to the left, at 59 and 179.
  EXPECT_EQ(linea.x1, 59);
  EXPECT_EQ(linea.x2, 179);
  EXPECT_EQ(pixel(59, 150), 15) << "start mark";
  EXPECT_EQ(pixel(179, 250), 15) << "end mark";
  EXPECT_EQ(pixel(176, 198), 15) << "arrow head";
}

TEST_F(Dibujo, AnIntervalCrossedInOneStepDrawsNothing) {
  fondo(0);
  const std::vector<uint8_t> antes = gfx::framebuffer();
  // The samples jump from 20 to 45 degrees, so none falls inside 30..40: no start is stored, and
  // the second call has nothing to close.
  DIBUS::ANOTAR_EVENTO(1, 30, 40, 20, 40, 200, 150, 250, 150, 250, "x");
  DIBUS::ANOTAR_EVENTO(1, 30, 40, 45, 90, 200, 150, 250, 150, 250, "x");
  EXPECT_EQ(gfx::framebuffer(), antes);
  EXPECT_TRUE(DIBUS::BANDERA_EVENTO[1]);
}

TEST_F(Dibujo, AnIntervalWhoseEndIsNeverReachedKeepsItsFirstStart) {
  fondo(0);
  pasada(2, 30, 400, 0, 359, 1);
  EXPECT_FALSE(DIBUS::BANDERA_EVENTO[2]);
  EXPECT_EQ(DIBUS::GUARDADO_ENX[2], 60);
  // 35 degrees lies inside the interval, but the flag is still down from the first period, so x
  // 999 does not replace the stored 60.
  DIBUS::ANOTAR_EVENTO(2, 30, 400, 35, 999, 200, 150, 250, 150, 250, "");  // the next period
  EXPECT_EQ(DIBUS::GUARDADO_ENX[2], 60);
  // Drawing waits for the end of the interval, so an open one leaves no white pixel.
  EXPECT_EQ(contar({0, 0, 799, 599}, 15), 0);
}

TEST_F(Dibujo, TheStartIsRecordedAtTheFirstBoundButNotAtTheSecond) {
  // At exactly 60 an armed interval does not start; at exactly 30 it does, and x 10 is stored.
  DIBUS::ANOTAR_EVENTO(4, 30, 60, 60, 10, 200, 150, 250, 150, 250, "");
  EXPECT_TRUE(DIBUS::BANDERA_EVENTO[4]);
  DIBUS::ANOTAR_EVENTO(4, 30, 60, 30, 10, 200, 150, 250, 150, 250, "");
  EXPECT_FALSE(DIBUS::BANDERA_EVENTO[4]);
  EXPECT_EQ(DIBUS::GUARDADO_ENX[4], 10);
}

TEST_F(Dibujo, ANarrowIntervalGetsItsLabelTenPixelsLeftOfItsStart) {
  struct Caso {
    int32_t x_fin;
    int x_etiqueta;
  };
  // The interval starts at x 60; 25 pixels or more is wide.
  for (const Caso& c : {Caso{90, 65}, Caso{85, 65}, Caso{84, 50}, Caso{70, 50}}) {
    fondo(0);
    DIBUS::reiniciar_banderas();
    DIBUS::ANOTAR_EVENTO(5, 30, 60, 30, 60, 200, 200, 200, 200, 200, "X");
    DIBUS::ANOTAR_EVENTO(5, 30, 60, 60, c.x_fin, 200, 200, 200, 200, 200, "X");
    // The search stops at row 197 because the arrow heads of the line on row 200 reach up to row
    // 198.
    const Rect etiqueta = tinta({0, 150, 799, 197}, 15);
    ASSERT_LE(etiqueta.x1, etiqueta.x2) << "a label was written";
    EXPECT_GE(etiqueta.x1, c.x_etiqueta) << c.x_fin;
    // The ink of a letter may begin a little right of the text position, hence the 3 pixels
    // allowed.
    EXPECT_LE(etiqueta.x1, c.x_etiqueta + 3) << c.x_fin;
  }
}

TEST_F(Dibujo, HatchingDrawsAtBothBoundsAndNowhereElse) {
  struct Caso {
    double grados;
    bool dibuja;
  };
  const Caso casos[] = {{29.9, false}, {30, true}, {45, true}, {60, true}, {60.1, false}};
  int x = 10;
  for (const Caso& c : casos) {
    fondo(0);
    DIBUS::RELLENAR_EVENTO(30, 60, c.grados, x, 100, 120, 12);
    EXPECT_EQ(pixel(x, 110) == 12, c.dibuja) << c.grados;
    // One vertical stroke from row 100 to row 120 is 21 pixels, so the count also rules out ink in
    // other columns.
    EXPECT_EQ(contar({0, 0, 799, 599}, 12), c.dibuja ? 21 : 0) << c.grados;
    x += 10;
  }
}

TEST_F(Dibujo, ALabelAtAnAngleIsWrittenOncePerPeriodAndReArmedBelowOneDegree) {
  struct Muestra {
    double grad;
    bool escribe;
  };
  // Angle 0: written at 0.3, re-armed at once (below 1), so written again at 0.8 and at
  // 1.5; not at 1.9 (already written this period) nor at 2.5; the new period's first
  // sample (0.2) re-arms after its test, so its second one (0.6) writes.
  const Muestra muestras[] = {{0.3, true}, {0.8, true}, {1.5, true}, {1.9, false},
                              {2.5, false}, {0.2, false}, {0.6, true}};
  int x = 10;
  for (const Muestra& m : muestras) {
    DIBUS::ANOTAR_TEXTO(7, 0.0, m.grad, x, 100, 13, "I");
    // The canvas is not cleared between samples. Each looks at its own 21 columns, and the step of
    // 40 keeps an earlier label out of them.
    EXPECT_EQ(contar({x, 100, x + 20, 120}, 13) > 0, m.escribe) << m.grad;
    x += 40;
  }
}

TEST_F(Dibujo, AnnotationNumbersOutsideOneToThirtyAreIgnored) {
  fondo(0);
  const std::vector<uint8_t> antes = gfx::framebuffer();
  // With a valid number the two interval calls would start at 5 degrees and draw at 20, so an
  // unchanged picture shows that the number itself was refused.
  for (int n : {0, 31, -5}) {
    DIBUS::ANOTAR_EVENTO(n, 0, 10, 5, 10, 200, 150, 250, 150, 250, "x");
    DIBUS::ANOTAR_EVENTO(n, 0, 10, 20, 50, 200, 150, 250, 150, 250, "x");
    DIBUS::ANOTAR_TEXTO(n, 0, 1, 10, 100, 15, "x");
  }
  EXPECT_EQ(gfx::framebuffer(), antes);
}

}  // namespace
