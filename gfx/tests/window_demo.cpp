// window_demo - opens the kit's real window, draws a known picture, beeps once, then echoes
// on standard output every key it reads ("key N") and every change of the mouse buttons
// ("mouse X Y BUTTONS"), and ends on Escape with the display pace ("pace S"). Driven by
// window_test.sh under Xvfb.
// "window_demo lines": white strokes of one canvas pixel on black instead (a horizontal
// and a vertical line every 7 pixels), redrawn whenever the window changes size; ends on
// Escape. Driven by window_scale_test.sh.
#include <cstdio>
#include <string>

#include "gfx/graph.h"

namespace {

void draw_lines() {
  gfx::SETBKCOLOR(0);
  gfx::CLEARDEVICE();
  gfx::SETCOLOR(15);
  for (int y = 3; y <= gfx::GETMAXY(); y += 7) gfx::LINE(0, y, gfx::GETMAXX(), y);
  for (int x = 3; x <= gfx::GETMAXX(); x += 7) gfx::LINE(x, 0, x, gfx::GETMAXY());
  gfx::present();
}

int lines() {
  draw_lines();
  for (;;) {
    if (gfx::take_repaint()) draw_lines();
    if (gfx::KEYPRESSED() && gfx::READKEY() == 27) break;
    gfx::DELAY(5);
  }
  gfx::CLOSEGRAPH();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gfx::Config config;
  config.backend = gfx::Backend::Window;
  gfx::configure(config);
  int driver = gfx::D4BIT, mode = gfx::MFULLSCR;
  gfx::INITGRAPH(driver, mode, "TELVIX");
  if (argc > 1 && std::string(argv[1]) == "lines") return lines();

  gfx::SETBKCOLOR(9);
  gfx::CLEARDEVICE();
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 12);
  gfx::BAR(100, 100, 300, 200);
  gfx::SETCOLOR(0);
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  gfx::OUTTEXTXY(100, 220, "TELVIX: \xE0 = 30\xA7, tensi\xA2n");
  gfx::SETLINESTYLE(gfx::USERBITLN, 0x2222, 1);
  gfx::RECTANGLE(0, 0, gfx::GETMAXX(), gfx::GETMAXY());
  gfx::present();

  gfx::SOUND(1000, 40);  // returns after 40 ms with or without a sound device
  std::printf("beeped\n");
  std::fflush(stdout);

  int buttons = 0;
  for (;;) {
    if (gfx::KEYPRESSED()) {
      const int c = static_cast<unsigned char>(gfx::READKEY());
      std::printf("key %d\n", c);
      std::fflush(stdout);
      if (c == 27) break;
    }
    if (gfx::POLLMOUSEEVENT()) {
      const int x = gfx::GETMOUSEX(), y = gfx::GETMOUSEY(), b = gfx::GETMOUSEBUTTONS();
      if (b != buttons) {
        buttons = b;
        std::printf("mouse %d %d %d\n", x, y, b);
        std::fflush(stdout);
      }
    }
    gfx::DELAY(2);
  }
  std::printf("pace %g\n", gfx::sweeps_per_second());
  gfx::CLOSEGRAPH();
  return 0;
}
