// window_demo - opens the kit's real window, draws a known picture, beeps once, then echoes
// on standard output every key it reads ("key N") and every change of the mouse buttons
// ("mouse X Y BUTTONS"), and ends on Escape with the display pace ("pace S"). Driven by window_test.sh under Xvfb.
#include <cstdio>

#include "gfx/graph.h"

int main() {
  gfx::Config config;
  config.backend = gfx::Backend::Window;
  gfx::configure(config);
  int driver = gfx::D4BIT, mode = gfx::MFULLSCR;
  gfx::INITGRAPH(driver, mode, "TELVIX");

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
