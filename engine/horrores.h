// horrores - the fatal-error procedure: closes the graphics window, reports on the
// console, waits for Enter and ends the process with exit code 1.
#pragma once

#include <string>

namespace horrores {

// Reports a fatal error with the text X and ends the process with exit code 1.
// The console shows "Horror! $#@$#%^&*&^%", an empty line, X, and
// "... ENTER para finalizar" on standard output. At a terminal it then waits for Enter;
// without one (batch runs, CI, a pipe) it reads a line only when one is already waiting,
// so a closed, empty or idle input never holds the process.
[[noreturn]] void ERROR(const std::string& X);

// The engine knows nothing of graphics: whoever opens the graphics window installs here
// the procedure that closes it, and ERROR calls it first. Null means nothing to close.
using CloseProc = void (*)();
void set_close_graphics(CloseProc proc);

}  // namespace horrores
