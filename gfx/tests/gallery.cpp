// gallery - draws every primitive and the three fonts at several sizes (and the built-in
// fallback font) on the headless backend and writes the picture as a PNG, to look at.
// Usage: gfx_gallery [out.png]
#include <cstdio>
#include <string>

#include "gfx/graph.h"
#include "gfx/text.h"

namespace {

// A panel row drawn the way the panel's variable control and read-out place their parts.
void panel_rows(int mx) {
  using namespace gfx;
  SETFILLSTYLE(SOLIDFILL, 1);
  BAR(mx - 147, 11, mx - 11, 300);
  // y0 is the top of the current block and the rest is placed from it and from mx, the right edge.
  // The tops are 60, 103, 146, 206 and 256; each advance exceeds the height of the block before
  // it, so blocks do not overlap.
  int y0 = 60;
  SETTEXTSTYLE(SANSSERIFFONT, HORIZDIR, 2);
  SETFILLSTYLE(SOLIDFILL, 7);
  BAR(mx - 143, y0, mx - 17, y0 + 30);
  SETFILLSTYLE(SOLIDFILL, 0);
  BAR(mx - 110, y0 + 17, mx - 51, y0 + 26);
  SETCOLOR(1);
  OUTTEXTXY(mx - 141, y0 + 1, "   1");
  OUTTEXTXY(mx - 45, y0 + 1, " 180");
  SETCOLOR(10);
  OUTTEXTXY(mx - 107, y0 + 15, "  30.0");
  OUTTEXTXY(mx - 65, y0 + 15, "\xA7");
  SETCOLOR(0);
  // The two arrow texts further down also use this colour 0, as only the fill style changes in
  // between.
  OUTTEXTXY(mx - 107, y0 + 1, "Alfa");
  SETFILLSTYLE(SOLIDFILL, 7);
  BAR(mx - 138, y0 + 14, mx - 116, y0 + 29);
  BAR(mx - 42, y0 + 14, mx - 20, y0 + 29);
  OUTTEXTXY(mx - 135, y0 + 15, "<<");
  OUTTEXTXY(mx - 39, y0 + 15, ">>");
  y0 += 43;
  SETFILLSTYLE(SOLIDFILL, 3);
  BAR(mx - 143, y0, mx - 15, y0 + 40);
  SETFILLSTYLE(SOLIDFILL, 0);
  BAR(mx - 91, y0 + 3, mx - 39, y0 + 19);
  BAR(mx - 91, y0 + 22, mx - 39, y0 + 38);
  SETCOLOR(0);
  OUTTEXTXY(mx - 140, y0 + 5, "Vd");
  OUTTEXTXY(mx - 35, y0 + 5, "V");
  OUTTEXTXY(mx - 140, y0 + 21, "Id");
  OUTTEXTXY(mx - 35, y0 + 21, "A");
  SETCOLOR(14);
  OUTTEXTXY(mx - 80, y0 + 4, "-123.4");
  OUTTEXTXY(mx - 80, y0 + 22, "  0.58");
  y0 += 43;
  SETFILLSTYLE(SOLIDFILL, 1);
  BAR(mx - 143, y0, mx - 15, y0 + 45);
  SETCOLOR(14);
  // A hex escape swallows every hex digit that follows it. Here the s ends it; a letter from a to
  // f in that place would need the literal split in two.
  OUTTEXTXY(mx - 140, y0 - 1, "Puente trif\xA0sico");
  OUTTEXTXY(mx - 140, y0 + 14, "con tiristores");
  OUTTEXTXY(mx - 140, y0 + 29, "\xE0 = 30\xA7  \xE1 \xB3 \xC4\xC4");
  y0 += 60;
  SETFILLSTYLE(SOLIDFILL, 7);
  BAR(mx - 120, y0, mx - 20, y0 + 42);
  SETTEXTSTYLE(SMALLFONT, HORIZDIR, 2);
  SETCOLOR(0);
  // Three copies make the relief: colour 0 one pixel left and below, colour 15 one pixel right and
  // above, and colour 4 in the middle. The middle one comes last so that it covers the others
  // where they overlap.
  OUTTEXTXY(mx - 115 + 5, y0 + 1, "TELVIX");
  SETCOLOR(15);
  OUTTEXTXY(mx - 115 + 7, y0 - 1, "TELVIX");
  SETCOLOR(4);
  OUTTEXTXY(mx - 115 + 6, y0, "TELVIX");
  y0 += 50;
  // No fill style is set here, so the bar takes colour 7 from the block above.
  BAR(mx - 138, y0, mx - 18, y0 + 42);
  SETTEXTSTYLE(SMALLFONT, HORIZDIR, 4);
  SETCOLOR(0);
  OUTTEXTXY(mx - 138 + 3, y0 + 3, "TELVIX");
  SETCOLOR(15);
  OUTTEXTXY(mx - 138 + 5, y0 + 1, "TELVIX");
  SETCOLOR(4);
  OUTTEXTXY(mx - 138 + 4, y0 + 2, "TELVIX");
}

// A released button face drawn the way the panel's helpers draw it: lines and radius-4
// arcs must meet.
void button(int X, int Y, const std::string& name, int L, int A) {
  using namespace gfx;
  SETLINESTYLE(SOLIDLN, 0, 0);
  SETCOLOR(0);
  // The outline runs from X - 4 to X + L and from Y to Y + A, so the face begins four pixels left
  // of X: X = 662 with L = 22 covers 658 to 684. Each side stops four pixels short of its corners,
  // where the arcs take over.
  LINE(X, Y, X + L - 4, Y);
  LINE(X + L, Y + 4, X + L, Y + A - 4);
  LINE(X + L - 4, Y + A, X, Y + A);
  LINE(X - 4, Y + A - 4, X - 4, Y + 4);
  // The centre is four pixels in from both sides, so the arc ends at (X, Y) and (X - 4, Y + 4),
  // exactly where the top and left lines end. The other three corners mirror this.
  ARC(X, Y + 4, 90, 180, 4);
  ARC(X + L - 4, Y + 4, 0, 90, 4);
  ARC(X + L - 4, Y + A - 4, 270, 0, 4);
  ARC(X, Y + A - 4, 180, 270, 4);
  SETCOLOR(8);
  LINE(X - 2, Y + 2, X - 2, Y + A - 2);
  LINE(X - 1, Y + 3, X - 1, Y + A - 1);
  LINE(X - 3, Y + 3, X - 3, Y + A - 3);
  LINE(X - 2, Y + A - 2, X + L - 2, Y + A - 2);
  LINE(X - 1, Y + A - 1, X + L - 3, Y + A - 1);
  SETFILLSTYLE(SOLIDFILL, 7);
  // Drawn after the dark edge lines because it paints over most of the one at X - 1. Drawing it
  // before them would leave a wider dark edge on the left.
  BAR(X - 1, Y + 2, X + L - 3, Y + A - 3);
  SETCOLOR(15);
  LINE(X - 1, Y + 1, X + L - 4, Y + 1);
  // Only tall faces have room for a second light row under the top edge; of the buttons in main,
  // that is the one 30 high.
  if (A > 25) {
    LINE(X, Y + 2, X + L - 3, Y + 2);
    PUTPIXEL(X + L - 3, Y + 3, 15);
  }
  LINE(X + L - 1, Y + 4, X + L - 1, Y + A - 4);
  LINE(X + L - 2, Y + 2, X + L - 2, Y + A - 3);
  // The single pixels mend the corners where light and dark edges meet, so they must follow the
  // lines and the bar.
  PUTPIXEL(X + L - 4, Y + 2, 15);
  PUTPIXEL(X + L - 3, Y + 3, 15);
  PUTPIXEL(X - 1, Y + A - 3, 8);
  PUTPIXEL(X - 1, Y + 3, 8);
  PUTPIXEL(X - 2, Y + 2, 7);
  PUTPIXEL(X + L - 3, Y + 2, 15);
  PUTPIXEL(X + L - 3, Y + A - 3, 15);
  PUTPIXEL(X + L - 2, Y + A - 2, 15);
  SETTEXTSTYLE(SANSSERIFFONT, HORIZDIR, 2);
  SETCOLOR(0);
  // Low faces have the text one pixel below the top instead of four: the heights 12 and 15 take Y
  // + 1, and 30 takes Y + 4.
  OUTTEXTXY(X + 3, A >= 16 ? Y + 4 : Y + 1, name);
}

void fonts_table() {
  using namespace gfx;
  const std::string sample = "Angulo \xE0=30\xA7 \xE1 \xB3 \xA0\x82\xA1\xA2\xA3\xA4\xA5\xA6 Hg";
  int y = 5;
  for (int font : {DEFAULTFONT, SMALLFONT, SANSSERIFFONT}) {
    for (int size : {0, 1, 2, 3}) {
      SETTEXTSTYLE(font, HORIZDIR, size);
      SETCOLOR(0);
      // The label names the font number and size, so "2/1" in the picture is font 2 at size 1.
      const std::string label = std::to_string(font) + "/" + std::to_string(size) + " " + sample;
      OUTTEXTXY(5, y, label);
      SETCOLOR(4);
      // The dot marks the y given to OUTTEXTXY, one pixel left of the text, to show how the glyphs
      // sit against it.
      PUTPIXEL(4, y, 4);
      // The height is measured after SETTEXTSTYLE, so each row advances by its own font and size
      // plus two pixels.
      y += TEXTHEIGHT("H") + 2;
    }
  }
  // This switch is global and stays on until the matching call below; left on, the panel and
  // button texts drawn later would use the built-in font as well.
  gfx::detail::use_builtin_font(true);
  for (int size : {1, 2, 3}) {
    SETTEXTSTYLE(SANSSERIFFONT, HORIZDIR, size);
    SETCOLOR(1);
    OUTTEXTXY(5, y, "Built-in: " + sample + " !\"#$%&'()*+,-./0123456789:;<=>?@");
    y += TEXTHEIGHT("H") + 2;
  }
  SETTEXTSTYLE(SANSSERIFFONT, HORIZDIR, 2);
  OUTTEXTXY(5, y, "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
  y += TEXTHEIGHT("H") + 2;
  gfx::detail::use_builtin_font(false);
}

void shapes() {
  using namespace gfx;
  int y = 440;
  SETCOLOR(1);
  for (int style : {SOLIDLN, DOTTEDLN, DASHEDLN, USERBITLN}) {
    // 0x2222 is 0010 four times over. Used as a pattern, with the highest bit first, it draws
    // steps 2, 6, 10 and 14 of every 16.
    SETLINESTYLE(style, 0x2222, 1);
    LINE(10, y, 200, y);
    SETLINESTYLE(style, 0x2222, 3);
    // The slope of 10 pixels over 180 shows how a three-pixel line and its pattern behave at the
    // minor steps.
    LINE(220, y, 400, y + 10);
    y += 12;
  }
  // Back to a thin solid line, since RECTANGLE below follows the current style and would otherwise
  // be drawn with the last pattern, three pixels thick.
  SETLINESTYLE(SOLIDLN, 0, 1);
  SETCOLOR(0);
  CIRCLE(440, 470, 20);
  // Angles run counter-clockwise with y up, so the two arcs are the upper right and lower left
  // quarters of one circle.
  ARC(500, 470, 0, 90, 20);
  ARC(500, 470, 180, 270, 20);
  SETFILLSTYLE(SOLIDFILL, 14);
  FILLELLIPSE(560, 470, 30, 15);
  SETFILLSTYLE(SOLIDFILL, 4);
  BAR(10, 500, 60, 520);
  SETCOLOR(15);
  RECTANGLE(70, 500, 120, 520);
  // Vertical label rising from its anchor (marked in red), as the plotter's Y labels.
  SETTEXTSTYLE(SANSSERIFFONT, VERTDIR, 2);
  SETTEXTJUSTIFY(LEFTTEXT, BOTTOMTEXT);
  SETCOLOR(0);
  OUTTEXTXY(150, 590, "Tensi\xA2n (V) \xE0");
  PUTPIXEL(150, 590, 4);
  SETTEXTSTYLE(SANSSERIFFONT, HORIZDIR, 2);
  OUTTEXTXY(170, 590, "bottom-left \xE1");
  PUTPIXEL(170, 590, 4);
  // The justification persists between calls, and panel_rows and button, which main runs next,
  // give the top left corner of their texts.
  SETTEXTJUSTIFY(LEFTTEXT, TOPTEXT);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "gallery.png";
  gfx::Config config;
  // The backend is chosen before INITGRAPH, which starts the graphics with it.
  config.backend = gfx::Backend::Headless;
  gfx::configure(config);
  int driver = gfx::D4BIT, mode = gfx::MFULLSCR;
  gfx::INITGRAPH(driver, mode, "TELVIX");
  gfx::SETBKCOLOR(7);
  gfx::CLEARDEVICE();
  fonts_table();
  shapes();
  // With a right edge of 799 the panel covers x 652 to 788 and ends at y 300, above the button
  // area that starts at 330.
  panel_rows(gfx::GETMAXX());
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 1);
  gfx::BAR(600, 330, 799, 420);
  button(662, 350, "<<", 22, 15);
  button(758, 350, ">>", 22, 15);
  button(662, 380, " PAUSA", 60, 12);
  button(731, 380, " SALIR", 54, 12);
  button(662, 398, " Nota", 126, 30);
  // Prints the font family behind each number, so that the picture can be judged knowing which
  // fonts this machine supplied.
  for (int f : {0, 2, 3}) std::printf("font %d: %s\n", f, gfx::detail::font_family(f).c_str());
  // The exit status tells a script whether the picture was written; save_png has already printed
  // the reason for a failure.
  return gfx::save_png(out) ? 0 : 1;
}
