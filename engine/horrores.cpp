// horrores - the fatal-error procedure.
#include "engine/horrores.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace horrores {

namespace {
CloseProc close_graphics = nullptr;
}

void set_close_graphics(CloseProc proc) { close_graphics = proc; }

void ERROR(const std::string& X) {
  if (close_graphics != nullptr) {
    CloseProc proc = close_graphics;
    close_graphics = nullptr;  // a failure while closing must not recurse
    proc();
  }
  std::cout << "Horror! $#@$#%^&*&^%\n\n" << X << "\n... ENTER para finalizar" << std::endl;
  // Waits for one line; end of input (no terminal, closed pipe) returns at once.
  std::string line;
  std::getline(std::cin, line);
  std::exit(1);
}

}  // namespace horrores
