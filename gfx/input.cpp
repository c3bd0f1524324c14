// input - the keyboard queue and the mouse state that the program reads, fed by the
// backends: KEYPRESSED, READKEY, POLLMOUSEEVENT, GETMOUSEX/Y/BUTTONS, SETMOUSEXY.
//
// Sections: [keyboard] [mouse] [reading]
#include <algorithm>
#include <iterator>

#include "gfx/backend.h"
#include "gfx/canvas.h"
#include "gfx/graph.h"

namespace gfx {

namespace {

// ---------------------------------------------------------------- [keyboard]
// 32 characters. A key without a character takes two (0 and its scan code); when a new key
// does not fit, whole keys are dropped from the front until it does.
class KeyQueue {
 public:
  static constexpr int CAPACITY = 32;

  bool empty() const { return count_ == 0; }
  int size() const { return count_; }

  void push(const uint8_t* bytes, int n) {
    while (CAPACITY - count_ < n) drop_oldest_key();
    for (int i = 0; i < n; ++i) {
      const int at = (head_ + count_) % CAPACITY;
      data_[at] = bytes[i];
      lead_[at] = n == 2 && i == 0;
      ++count_;
    }
  }

  uint8_t pop() {
    const uint8_t c = data_[head_];
    lead_[head_] = false;
    head_ = (head_ + 1) % CAPACITY;
    --count_;
    return c;
  }

  void clear() { head_ = count_ = 0; }

 private:
  void drop_oldest_key() {
    const int n = (lead_[head_] && count_ >= 2) ? 2 : 1;
    for (int i = 0; i < n; ++i) pop();
  }

  uint8_t data_[CAPACITY] = {};
  bool lead_[CAPACITY] = {};  // the 0 that starts a two-character key
  int head_ = 0, count_ = 0;
};

KeyQueue g_keys;
bool g_held[256] = {};  // by scan code

// ---------------------------------------------------------------- [mouse]
struct MouseState {
  int x = 0, y = 0, buttons = 0;
};

MouseState g_mouse;
bool g_mouse_seen = false;

// Window events waiting to become the visible state. The state advances through them in
// order up to and including the next change of the buttons, and goes on past it only after
// the program has read the buttons: a click whose press and release were pumped together
// is seen down (where it was pressed) at one poll and up at the next.
constexpr int PENDING_MAX = 64;
MouseState g_pending[PENDING_MAX];
int g_pending_head = 0, g_pending_count = 0;
bool g_buttons_read = true;

void settle_mouse() {
  while (g_pending_count > 0 && g_buttons_read) {
    const MouseState& e = g_pending[g_pending_head];
    if (e.buttons != g_mouse.buttons) g_buttons_read = false;
    g_mouse = e;
    g_pending_head = (g_pending_head + 1) % PENDING_MAX;
    --g_pending_count;
  }
}

void apply_all_pending() {
  while (g_pending_count > 0) {
    g_mouse = g_pending[g_pending_head];
    g_pending_head = (g_pending_head + 1) % PENDING_MAX;
    --g_pending_count;
  }
}

// ---------------------------------------------------------------- [reading]
void poll() { detail::active_backend().poll_input(); }

}  // namespace

void detail::push_key_byte(uint8_t c) { g_keys.push(&c, 1); }

void detail::push_extended(uint8_t scan) {
  const uint8_t two[2] = {0, scan};
  g_keys.push(two, 2);
}

void detail::set_mouse_now(int x, int y, int buttons) {
  g_pending_count = 0;
  g_buttons_read = true;
  g_mouse = MouseState{x, y, buttons};
  g_mouse_seen = true;
}

void detail::queue_mouse(int x, int y, int buttons) {
  g_mouse_seen = true;
  if (g_pending_count == PENDING_MAX) {  // a program that never reads the buttons
    apply_all_pending();
    g_buttons_read = true;
  }
  // A movement replaces a queued movement that it follows (not a change of the buttons,
  // whose position the program must see).
  if (g_pending_count > 0) {
    MouseState& last = g_pending[(g_pending_head + g_pending_count - 1) % PENDING_MAX];
    const int before = g_pending_count >= 2 ? g_pending[(g_pending_head + g_pending_count - 2) % PENDING_MAX].buttons
                                            : g_mouse.buttons;
    if (last.buttons == buttons && before == buttons) {
      last = MouseState{x, y, buttons};
      return;
    }
  }
  g_pending[(g_pending_head + g_pending_count) % PENDING_MAX] = MouseState{x, y, buttons};
  ++g_pending_count;
}

void detail::set_key_held(uint8_t scan, bool held) { g_held[scan] = held; }

void detail::release_held_keys() { std::fill(std::begin(g_held), std::end(g_held), false); }

void headless::set_key_held(int scan, bool held) { detail::set_key_held(static_cast<uint8_t>(scan), held); }

bool key_held(int scan) {
  poll();
  return scan >= 0 && scan < 256 && g_held[scan];
}

void detail::reset_input() {
  g_keys.clear();
  release_held_keys();
  g_mouse = MouseState{};
  g_mouse_seen = false;
  g_pending_count = 0;
  g_buttons_read = true;
  headless::set_poll_hook({});
}

bool KEYPRESSED() {
  poll();
  return !g_keys.empty();
}

char READKEY() {
  for (;;) {
    poll();
    if (!g_keys.empty()) return static_cast<char>(g_keys.pop());
    detail::active_backend().wait_for_input();
  }
}

bool POLLMOUSEEVENT() {
  poll();
  settle_mouse();
  return g_mouse_seen;
}

int GETMOUSEX() {
  poll();
  settle_mouse();
  return g_mouse.x;
}

int GETMOUSEY() {
  poll();
  settle_mouse();
  return g_mouse.y;
}

int GETMOUSEBUTTONS() {
  poll();
  settle_mouse();
  g_buttons_read = true;
  return g_mouse.buttons;
}

// Moves the pointer (on the window too). Not a mouse event: POLLMOUSEEVENT stays as it was.
void SETMOUSEXY(int x, int y) {
  apply_all_pending();
  g_buttons_read = true;
  g_mouse.x = x;
  g_mouse.y = y;
  detail::active_backend().warp_mouse(x, y);
}

}  // namespace gfx
