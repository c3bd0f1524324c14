// memoria - whether the memory a headless run's picture needs can be had, checked before
// the run: a canvas times its scale can ask for gigabytes.
#pragma once

#include <cstdint>
#include <string>

#include "app/cli.h"

namespace memoria {

// Bytes a headless run's pictures take at their largest: the framebuffer (a byte a pixel)
// and, with --png, its RGB copy for the encoder (three bytes a pixel).
uint64_t NECESARIA(const cli::Opciones& o);

// Bytes this process can still get: the least of its address-space and data limits
// (ulimit -v, -d) less what it already uses, its control group's memory limit less what
// the group already uses, and the machine's memory and swap.
uint64_t DISPONIBLE();

// Why the run cannot have its memory ("" when it can): the size asked for, what it needs
// and what can be had.
std::string PROBLEMA(const cli::Opciones& o);

}  // namespace memoria
