// graph - the BGI-style graphics kit: 16-colour drawing into an in-memory framebuffer,
// text, save-under images, keyboard queue, mouse, delay and beep. The drawing code knows
// nothing of SDL; a window backend (SDL2) or the headless backend is chosen with
// gfx::configure before INITGRAPH.
//
// Sections: [configuration] [window] [state] [shapes] [text] [images] [keyboard]
//           [mouse] [time and sound] [headless control] [display pace]
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gfx {

// ---------------------------------------------------------------- [configuration]
enum class Backend { Window, Headless };

struct Config {
  Backend backend = Backend::Window;
  int width = 800;   // logical canvas: GETMAXX = width - 1
  int height = 600;  // GETMAXY = height - 1
  bool fullscreen = true;  // window backend: start full screen (F11 toggles)
};

// Chooses backend and canvas size; call before INITGRAPH (later calls are ignored while
// the graphics window is open).
void configure(const Config& config);
const Config& configuration();

// ---------------------------------------------------------------- [window]
constexpr int D4BIT = 2;      // 16-colour driver
constexpr int MFULLSCR = 12;  // borderless window covering the screen
constexpr int GROK = 0;

// Opens the graphics window (or the headless canvas). On the window backend, when no
// window can be opened, prints one line on standard error saying why and ends the
// process with exit code 1.
void INITGRAPH(int& driver, int& mode, const std::string& title);
int GRAPHRESULT();
void CLOSEGRAPH();
bool graph_open();
int GETMAXX();
int GETMAXY();
// x:y aspect ratio of a pixel (square pixels: both 10000).
void GETASPECTRATIO(int& xasp, int& yasp);

// Palette (RGB of the 16 colours).
struct Rgb {
  uint8_t r, g, b;
};
extern const Rgb PALETTE[16];

// ---------------------------------------------------------------- [state]
constexpr int SOLIDLN = 0, DOTTEDLN = 1, DASHEDLN = 3, USERBITLN = 4;
constexpr int NORMWIDTH = 1, THICKWIDTH = 3;
constexpr int SOLIDFILL = 1;
constexpr int COPYPUT = 0;

struct LineSettingsType {
  int linestyle = 0;
  uint16_t upattern = 0xFFFF;
  int thickness = 1;
};
struct ViewPortType {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

void SETCOLOR(int color);
int GETCOLOR();
void SETBKCOLOR(int color);
int GETBKCOLOR();
void SETFILLSTYLE(int pattern, int color);
// style 0 solid, 1 dotted, 3 dashed, 4 dash-dot-dot; thickness 0 or 1 = one pixel, 3 = thick.
void SETLINESTYLE(int style, uint16_t pattern, int thickness);
void GETLINESETTINGS(LineSettingsType& settings);
void SETWRITEMODE(int mode);  // 0: copy
// Coordinates of every drawing call are relative to the viewport's top-left corner and,
// with clip on, clipped to it.
void SETVIEWPORT(int x1, int y1, int x2, int y2, bool clip);
void GETVIEWSETTINGS(ViewPortType& viewport);
void CLEARVIEWPORT();  // fills the viewport with the background colour
void CLEARDEVICE();    // whole screen to the background colour, viewport reset

// ---------------------------------------------------------------- [shapes]
void LINE(int x1, int y1, int x2, int y2);
void MOVETO(int x, int y);
void LINETO(int x, int y);
void RECTANGLE(int x1, int y1, int x2, int y2);
void BAR(int x1, int y1, int x2, int y2);  // filled with the fill colour, no outline
void PUTPIXEL(int x, int y, int color);
int GETPIXEL(int x, int y);
void CIRCLE(int x, int y, int r);
// Degrees, counter-clockwise from the positive x axis (y grows downwards on screen).
void ARC(int x, int y, int start_angle, int end_angle, int r);
void FILLELLIPSE(int x, int y, int rx, int ry);  // fill colour, outline in drawing colour

// ---------------------------------------------------------------- [text]
constexpr int DEFAULTFONT = 0;  // Courier New
constexpr int TRIPLEXFONT = 1;
constexpr int SMALLFONT = 2;    // Times New Roman
constexpr int SANSSERIFFONT = 3;  // Arial
constexpr int HORIZDIR = 0, VERTDIR = 90;
constexpr int LEFTTEXT = 0, CENTERTEXT = 1, RIGHTTEXT = 2;
constexpr int TOPTEXT = 0, BOTTOMTEXT = 1, BASELINETEXT = 2;

struct TextSettingsType {
  int font = 0;
  int direction = 0;
  int charsize = 0;
  int horiz = LEFTTEXT;
  int vert = TOPTEXT;
};

// size 1..5: 8 pixels of height per unit; larger: the height itself; 0: default.
void SETTEXTSTYLE(int font, int direction, int size);
void SETTEXTJUSTIFY(int horiz, int vert);
void GETTEXTSETTINGS(TextSettingsType& settings);
// s holds code page 437 bytes (160 a-acute, 167 ordinal, 224 alpha ...).
void OUTTEXTXY(int x, int y, const std::string& s);
void OUTTEXT(const std::string& s);
int TEXTWIDTH(const std::string& s);
int TEXTHEIGHT(const std::string& s);

// ---------------------------------------------------------------- [images]
unsigned IMAGESIZE(int x1, int y1, int x2, int y2);
void GETIMAGE(int x1, int y1, int x2, int y2, void* bitmap);
void PUTIMAGE(int x, int y, const void* bitmap, int mode);

// ---------------------------------------------------------------- [keyboard]
// Queue of 32 characters; when full the oldest key is dropped. Keys without a character
// arrive as 0 followed by their PC scan code (up 72, down 80, left 75, right 77 ...).
bool KEYPRESSED();
char READKEY();  // waits for a key

// ---------------------------------------------------------------- [mouse]
bool POLLMOUSEEVENT();  // true once any mouse event was queued; takes nothing
int GETMOUSEX();
int GETMOUSEY();
int GETMOUSEBUTTONS();  // 1 left, 2 right, 4 middle
void SETMOUSEXY(int x, int y);
constexpr int MOUSELEFTBUTTON = 1, MOUSERIGHTBUTTON = 2, MOUSEMIDDLEBUTTON = 4;

// ---------------------------------------------------------------- [time and sound]
void DELAY(int ms);  // the headless backend does not sleep
void SOUND(int hz, int ms);  // a tone; silent without audio device, still returns after ms
// Beeps made since start (frequency, milliseconds): lets tests see a beep.
struct Beep {
  int hz, ms;
};
const std::vector<Beep>& beeps();

// ---------------------------------------------------------------- [headless control]
namespace headless {
void push_key(char c);              // one character into the keyboard queue
void push_extended_key(int scan);   // 0, then the scan code
// Sets the mouse state (position, buttons) and queues a mouse event.
void push_mouse(int x, int y, int buttons);
// Called whenever the program polls the keyboard or the mouse (KEYPRESSED, READKEY,
// POLLMOUSEEVENT, GETMOUSE*): scripted tests feed their events from here. Pass {} to clear.
void set_poll_hook(std::function<void()> hook);
}  // namespace headless

// The framebuffer: one palette index per pixel, row-major, width x height.
const std::vector<uint8_t>& framebuffer();
// Writes the framebuffer as an RGB PNG; false (and a line on stderr) when it cannot.
bool save_png(const std::string& path);
// Presents the framebuffer now (window backend); no-op headless.
void present();

// ---------------------------------------------------------------- [display pace]
// Sweeps per second at which the window shows a sweep being drawn (F5 halves, F6 doubles,
// between 1/8 and 64). The experiments' sweep code reads it; headless runs are unpaced.
double sweeps_per_second();
void set_sweeps_per_second(double value);
bool paced();  // true on the window backend

}  // namespace gfx
