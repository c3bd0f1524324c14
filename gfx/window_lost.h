// window_lost - what the program does when another program destroys the kit's window (a
// window manager's "destroy", xdotool windowclose): the window cannot come back, and every
// request on it is refused from then on.
#pragma once

#include <functional>

namespace gfx {

// `what` runs once, from the kit's next service of the display, when the window has been
// destroyed; nothing is shown from then on until the window is closed (CLOSEGRAPH) and
// another is opened. Without one (an empty function, the default) the program says so in
// one line on standard error and ends with exit code 1, as when the display is lost.
void on_window_destroyed(std::function<void()> what);

namespace detail {
// The window backend found its window destroyed: runs what on_window_destroyed set.
void window_destroyed();
}  // namespace detail

}  // namespace gfx
