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
  // Headless backend: the framebuffer is the canvas times this (2: a picture twice as
  // wide and high for print, drawn at that resolution). The window backend draws at the
  // window's own size instead.
  double scale = 1.0;
};

// Chooses backend and canvas size; call before INITGRAPH (later calls are ignored while
// the graphics window is open).
void configure(const Config& config);
const Config& configuration();

// ---------------------------------------------------------------- [window]
constexpr int D4BIT = 2;      // 16-colour driver
constexpr int MFULLSCR = 12;  // borderless window covering the screen
constexpr int GROK = 0;

// Opens the graphics window (or the headless canvas) and sets the classic defaults (white
// on black, solid lines, full-screen viewport, text font 0 size 0, copy mode); called again
// while open it only clears the canvas and sets the defaults. On the window backend, when
// no window can be opened, prints one line on standard error ("TELVIX: cannot open the
// graphics window: <why>") and ends the process with exit code 1. The window covers the
// screen (or not, with Config::fullscreen false) and shows the canvas scaled with its
// aspect kept: the framebuffer has the window's own size and everything is drawn at that
// resolution (see [display size]). Keys of the window itself, never queued for the
// program: F11 switches between full screen and a window, F12 saves a PNG screenshot
// "telvix-NNN.png" in screenshot_folder(), F5 halves and F6 doubles sweeps_per_second();
// the new pace and the saved file's path are shown for about two seconds over the picture
// (a notice drawn on the window only: the framebuffer keeps no mark of it). A close request
// from the system is only noted (close_requested). When the first frame of a window has
// been presented and the environment has ZARVEL_FIRST_FRAME=1, the window backend prints
// "TELVIX: first frame presented" on standard error (window tests wait for it).
void INITGRAPH(int& driver, int& mode, const std::string& title);
int GRAPHRESULT();  // 0, or -11 after a refused call (a viewport with crossed corners)
// Closes the window; drawing stops (the last picture stays in framebuffer()), and the
// keyboard queue, the mouse state and the headless poll hook are cleared.
void CLOSEGRAPH();
bool graph_open();
int GETMAXX();
int GETMAXY();
// x:y aspect ratio of a pixel (square pixels: both 10000).
void GETASPECTRATIO(int& xasp, int& yasp);

// ---------------------------------------------------------------- [display size]
// The program draws in canvas pixels; the framebuffer has the output's pixels: the
// window's size, or canvas x Config::scale headless. One scale maps the one to the other
// with the canvas letterboxed: a canvas column or row covers its device pixels whole (so
// strokes side by side fill their area at any scale), slanted strokes are round(scale)
// device pixels wide, patterns are scaled with them, text is rendered at scale x its size, fills, arcs and points at full
// resolution, and the mouse is mapped back to canvas pixels. At scale 1 device and canvas
// pixels are the same.
//
// When the window changes size (F11, the user, the window manager) the framebuffer follows
// it at the kit's next poll or present, carrying the old picture over coarsely scaled, and
// take_repaint() turns true once: a program that can redraw its picture does so then (the
// panel and the launcher do). Images taken with GETIMAGE before keep their size and are
// scaled when put back; take IMAGESIZE anew for images taken after a change of size.
bool take_repaint();
void framebuffer_size(int& width, int& height);  // device pixels
double display_scale();                          // device pixels per canvas pixel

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
// The colour that CLEARDEVICE and CLEARVIEWPORT fill with (palette entry 0 stays black).
void SETBKCOLOR(int color);
int GETBKCOLOR();
void SETFILLSTYLE(int pattern, int color);
// style 0 solid, 1 dotted (0xCCCC), 3 dashed (0xF8F8), 4 the caller's 16-pixel pattern
// (the plotter's grid passes 0x2222); bit 15 of the pattern is the first pixel of every
// line, and the pattern starts afresh with each line. Thickness in pixels (0 and 1 mean
// one, 3 is the classic thick line): copies of the line side by side across its major
// axis. Circles and arcs are always solid and as thick as the lines (a ring of that many
// pixels centred on the radius).
void SETLINESTYLE(int style, uint16_t pattern, int thickness);
void GETLINESETTINGS(LineSettingsType& settings);
void SETWRITEMODE(int mode);  // 0: copy, 1: xor; only lines and rectangles use it
// Coordinates of every drawing call are relative to the viewport's top-left corner and,
// with clip on, clipped to it (always to the screen). Moves the current position to
// (0, 0). Crossed corners are refused (GRAPHRESULT -11, settings unchanged).
void SETVIEWPORT(int x1, int y1, int x2, int y2, bool clip);
void GETVIEWSETTINGS(ViewPortType& viewport);
void CLEARVIEWPORT();  // fills the viewport with the background colour
void CLEARDEVICE();    // whole screen to the background colour, viewport reset

// ---------------------------------------------------------------- [shapes]
void LINE(int x1, int y1, int x2, int y2);  // both end points drawn
void MOVETO(int x, int y);
void LINETO(int x, int y);
void RECTANGLE(int x1, int y1, int x2, int y2);
// Filled with the fill colour, both corners included, no outline.
void BAR(int x1, int y1, int x2, int y2);
void PUTPIXEL(int x, int y, int color);
int GETPIXEL(int x, int y);  // 0 off the screen
void CIRCLE(int x, int y, int r);
// Degrees, counter-clockwise from the positive x axis (y grows downwards on screen); the
// points at both end angles are drawn; an end below the start runs on through 360.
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

// size 1..5: 8 pixels of height per unit; larger: the height itself; 0: default (14).
// The type (em) is 3/4 of that height (size 2: 12-pixel type on lines of 14 pixels, which
// TEXTHEIGHT reports). Font 1 is drawn as font 2. Direction 90 (or 1) reads upwards.
void SETTEXTSTYLE(int font, int direction, int size);
// horiz: 0 left, 1 centre, 2 right; vert: 0 top, 1 bottom, 2 baseline (the foot of the
// letters on the anchor's row). For text that reads upwards they apply in the text's own
// frame: left-bottom at (x, y) rises from y with the letters to the left of x.
void SETTEXTJUSTIFY(int horiz, int vert);
void GETTEXTSETTINGS(TextSettingsType& settings);
// s holds code page 437 bytes (160 a-acute, 167 ordinal, 224 alpha ...), drawn in the
// current colour with no background, clipped like every drawing.
void OUTTEXTXY(int x, int y, const std::string& s);
void OUTTEXT(const std::string& s);  // at the current position, which moves on (left, horizontal)
int TEXTWIDTH(const std::string& s);
int TEXTHEIGHT(const std::string& s);  // height of a line of the current font and size

// ---------------------------------------------------------------- [images]
unsigned IMAGESIZE(int x1, int y1, int x2, int y2);
// Sizes and images are in device pixels: GETIMAGE and PUTIMAGE at the same place restore
// the screen exactly at any scale.
// Copies the rectangle (viewport-relative, not clipped) into bitmap (IMAGESIZE bytes).
void GETIMAGE(int x1, int y1, int x2, int y2, void* bitmap);
// Whether the rectangle on the screen holds exactly what GETIMAGE would copy into bitmap
// now (false also when the image was taken at another scale): no copy is made.
bool SAMEIMAGE(int x1, int y1, int x2, int y2, const void* bitmap);
// Puts it back with its top-left corner at (x, y), clipped; mode 0 copies exactly.
void PUTIMAGE(int x, int y, const void* bitmap, int mode);

// ---------------------------------------------------------------- [keyboard]
// Queue of 32 characters; when full the oldest key is dropped. Keys without a character
// arrive as 0 followed by their PC scan code (up 72, down 80, left 75, right 77, Home 71,
// End 79, PgUp 73, PgDn 81, Ins 82, Del 83, F1..F10 59..68, less F5 and F6, which pace
// the display). Typed characters arrive as code page 437 bytes; Enter 13, Backspace 8,
// Tab 9, Escape 27, Ctrl+A..Z 1..26.
bool KEYPRESSED();
// The key with this scan code (arrows, function keys ...) is held down now. The window
// does not repeat such keys by itself: a program repeats what it wants to, on its clock.
bool key_held(int scan);
// Waits for a key. On the headless backend with an empty queue it calls the poll hook
// until a key comes; with no hook set (nothing could ever come) it says so on standard
// error and ends the process with exit code 1.
char READKEY();

// ---------------------------------------------------------------- [mouse]
// true once any mouse event was queued; takes nothing. Until then the state reads (0, 0)
// with no button down.
bool POLLMOUSEEVENT();
// The present state, in canvas pixels. On the window a press and a release that arrive
// together are still seen one after the other: the state passes a change of the buttons
// only after GETMOUSEBUTTONS has shown the previous one. Clicks in the bars beside the
// picture are ignored.
int GETMOUSEX();
int GETMOUSEY();
int GETMOUSEBUTTONS();  // 1 left, 2 right, 4 middle
void SETMOUSEXY(int x, int y);  // moves the pointer; not a mouse event
constexpr int MOUSELEFTBUTTON = 1, MOUSERIGHTBUTTON = 2, MOUSEMIDDLEBUTTON = 4;

// ---------------------------------------------------------------- [time and sound]
// The window stays live while waiting (events pumped, frames presented).
void DELAY(int ms);  // the headless backend does not sleep
// A square-wave tone through the sound device; silent without one (said once on standard
// error), still returns after ms. The headless backend only records it.
void SOUND(int hz, int ms);
// Beeps made since start (frequency, milliseconds): lets tests see a beep.
struct Beep {
  int hz, ms;
};
const std::vector<Beep>& beeps();

// ---------------------------------------------------------------- [headless control]
namespace headless {
void push_key(char c);              // one character into the keyboard queue
void push_extended_key(int scan);   // 0, then the scan code
void set_key_held(int scan, bool held);  // what key_held reports (nothing is queued)
// Sets the mouse state (position, buttons) and queues a mouse event.
void push_mouse(int x, int y, int buttons);
// Called whenever the program polls the keyboard or the mouse (KEYPRESSED, READKEY,
// POLLMOUSEEVENT, GETMOUSE*): scripted tests feed their events from here. Pass {} to clear.
// Not re-entered: polls made by the hook itself do not call it. CLOSEGRAPH clears it.
void set_poll_hook(std::function<void()> hook);
// Test-only: called with the position and the bytes of every OUTTEXTXY and OUTTEXT, after
// the text is drawn, so a test can list what a screen writes. Pass nullptr to clear;
// INITGRAPH and CLOSEGRAPH keep it. Unset, it costs one test of a pointer.
using TextObserver = void (*)(int x, int y, const std::string& s);
void set_text_observer(TextObserver observer);
// As if the window's close button had been clicked (see close_requested).
void request_close();
// As if the window had been resized to width x height device pixels (see take_repaint).
void resize_window(int width, int height);
}  // namespace headless

// The framebuffer: one palette index per device pixel, row-major (framebuffer_size).
const std::vector<uint8_t>& framebuffer();
// Writes the canvas as the framebuffer shows it (its device pixels, without the bars of
// a letterbox) as an RGB PNG; false (and a line on stderr) when it cannot.
bool save_png(const std::string& path);
// Where F12 saves: $ZARVEL_CAPTURAS when set, else ~/zarvel-capturas (created at the first
// screenshot); the working folder when there is no home folder.
std::string screenshot_folder();
// What F12 writes into the screenshot's file (a path beside its final name): null, the
// default, is save_png; a program that keeps a better picture than the screen's (the last
// complete sweep) installs its own writer.
using ScreenshotWriter = bool (*)(const std::string& path);
void set_screenshot_writer(ScreenshotWriter writer);
// Pumps the window's events and presents the framebuffer now if anything was drawn since
// the last frame (window backend); no-op headless. Without it frames are presented at
// most 60 times a second from drawing, polling and DELAY.
void present();

// ---------------------------------------------------------------- [desktop forms]
// What a plain desktop window (the launcher) needs beyond the 16-colour kit.
// Extra colours: indices 16..255 get an RGB of the program's choosing (0..15 stay the
// palette); SETCOLOR, SETFILLSTYLE and the text below accept them.
void set_rgb(int index, Rgb rgb);
// The window was asked to close (its close button or the window manager) since INITGRAPH.
// The kit never closes by itself: the simulations ignore it, the launcher honours it.
bool close_requested();

// A face for UTF-8 text: font as in SETTEXTSTYLE (0 mono, 2 serif, 3 sans), em in pixels.
struct TextFace {
  int font = SANSSERIFFONT;
  int px = 12;
  bool bold = false;
};
// Draws UTF-8 text horizontally with its top-left corner at (x, y) (viewport-relative),
// in colour, with no background; returns its width. The current text settings are untouched.
int draw_text_utf8(int x, int y, const std::string& utf8, const TextFace& face, int color);
int text_width_utf8(const std::string& utf8, const TextFace& face);
// Code page 437 bytes as UTF-8 (what the program prints on the console).
std::string cp437_to_utf8(const std::string& s);

// ---------------------------------------------------------------- [saved settings]
// The viewport, line style, text style and justification and the drawing colour as they
// are when made, put back when it goes out of scope: for code that draws something of its
// own (a repaint, a label) in the middle of what another part of the program is drawing.
class SavedSettings {
 public:
  SavedSettings() {
    GETVIEWSETTINGS(view_);
    GETLINESETTINGS(line_);
    GETTEXTSETTINGS(text_);
    color_ = GETCOLOR();
  }
  SavedSettings(const SavedSettings&) = delete;
  SavedSettings& operator=(const SavedSettings&) = delete;
  ~SavedSettings() {
    SETVIEWPORT(view_.x1, view_.y1, view_.x2, view_.y2, view_.clip);
    SETLINESTYLE(line_.linestyle, line_.upattern, line_.thickness);
    SETTEXTSTYLE(text_.font, text_.direction, text_.charsize);
    SETTEXTJUSTIFY(text_.horiz, text_.vert);
    SETCOLOR(color_);
  }

 private:
  ViewPortType view_;
  LineSettingsType line_;
  TextSettingsType text_;
  int color_ = 0;
};

// ---------------------------------------------------------------- [display pace]
// Sweeps per second at which the window shows a sweep being drawn (F5 halves, F6 doubles,
// between 1/8 and 64). The experiments' sweep code reads it; headless runs are unpaced.
double sweeps_per_second();
void set_sweeps_per_second(double value);
bool paced();  // true on the window backend
// While held, the window keeps showing its last picture: drawing goes on in the
// framebuffer, but nothing is presented from drawing, polling or DELAY; present() still
// presents (a modal note must be seen). For runs that compute ahead of the display.
void hold_display(bool held);
bool display_held();

}  // namespace gfx
