// horrores - the fatal-error procedure.
#include "engine/horrores.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace horrores {

namespace {
CloseProc close_graphics = nullptr;

// A person at a terminal is asked to press Enter. Without a terminal (batch runs, CI,
// a pipe) a line is read only when one is already there, so a closed, empty or idle
// input never holds the process.
void wait_for_enter() {
  if (isatty(STDIN_FILENO) == 0) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0) return;
  }
  std::string line;
  std::getline(std::cin, line);
}
}  // namespace

void set_close_graphics(CloseProc proc) { close_graphics = proc; }

void ERROR(const std::string& X) {
  if (close_graphics != nullptr) {
    CloseProc proc = close_graphics;
    close_graphics = nullptr;  // a failure while closing must not recurse
    proc();
  }
  std::cout << "Horror! $#@$#%^&*&^%\n\n" << X << "\n... ENTER para finalizar" << std::endl;
  wait_for_enter();
  std::exit(1);
}

}  // namespace horrores
