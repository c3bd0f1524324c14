// backend - the seam between the kit and what shows its framebuffer: the SDL2 window
// (backend_sdl.cpp, the only file that includes SDL) or the headless canvas
// (backend_headless.cpp). Also the kit's input sinks that backends feed. Internal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/graph.h"

namespace gfx::detail {

// Called a handful of times per frame, never per pixel: a virtual call is cheap here.
class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the display for the configured canvas; false with the reason in why.
  virtual bool open(const Config& config, const std::string& title, std::string& why) = 0;
  virtual void close() = 0;
  // The size in device pixels that the framebuffer should have now (the window's).
  virtual void framebuffer_size(int& width, int& height) = 0;
  // The program polls the keyboard or the mouse: bring pending events into the queues.
  virtual void poll_input() = 0;
  // READKEY found the queue empty: wait a little for input (or fail when none can come).
  virtual void wait_for_input() = 0;
  // Called every few hundred drawing calls: may pump events and present, on a clock.
  virtual void tick() = 0;
  virtual void present_now() = 0;
  virtual void delay(int ms) = 0;
  virtual void tone(int hz, int ms) = 0;
  virtual void warp_mouse(int x, int y) = 0;
  virtual bool paced() const = 0;
};

std::unique_ptr<Backend> make_window_backend();
// The headless backend is stateless apart from its poll hook: one instance serves always,
// also before INITGRAPH.
Backend& headless_backend();

// ---- input sinks (input.cpp)
void push_key_byte(uint8_t c);          // a key with a character
void push_extended(uint8_t scan);       // a key without one: 0, then its scan code
void set_mouse_now(int x, int y, int buttons);  // headless: the state changes at once
// Window: a mouse event; the state the program sees advances by at most one button change
// per GETMOUSEBUTTONS, so that a press and release pumped together are both seen.
void queue_mouse(int x, int y, int buttons);
// The kit's own keys (F5 and F6 pace the display); true when the key was taken.
bool take_pacing_key(int scan);
void set_key_held(uint8_t scan, bool held);
void release_held_keys();  // the window lost the keyboard
void reset_input();
// PNG screenshot path in screenshot_folder() (created if need be): "telvix-001.png", the
// first that is free; empty (with the reason in why) when the folder cannot be made.
std::string next_screenshot_name(std::string& why);
// F12: saves the screenshot (beside its name, then renamed) and returns the notice that
// tells where it went, or why it could not.
std::string take_screenshot();

// The notice shown over the window's picture for a while (F5/F6 pace, F12 file): a line of
// code page 437 text in the built-in font, yellow on black, at the top-left corner. Drawn
// into the window's ARGB pixels only, never into the framebuffer.
void draw_notice(uint32_t* argb, int pitch_pixels, int width, int height, const std::string& text);

// PC scan codes of the keys that have no character.
constexpr uint8_t SCAN_F1 = 59, SCAN_F5 = 63, SCAN_F6 = 64, SCAN_F10 = 68;
constexpr uint8_t SCAN_HOME = 71, SCAN_UP = 72, SCAN_PGUP = 73, SCAN_LEFT = 75;
constexpr uint8_t SCAN_RIGHT = 77, SCAN_END = 79, SCAN_DOWN = 80, SCAN_PGDN = 81;
constexpr uint8_t SCAN_INS = 82, SCAN_DEL = 83, SCAN_SHIFT_TAB = 15;

// The first present of a window prints this line on standard error when the environment
// has ZARVEL_FIRST_FRAME=1 (window tests wait for it).
constexpr const char* FIRST_FRAME_LINE = "TELVIX: first frame presented";
constexpr const char* FIRST_FRAME_VARIABLE = "ZARVEL_FIRST_FRAME";

}  // namespace gfx::detail
