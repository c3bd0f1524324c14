// filusr - the six hook procedures through which an experiment plugs its circuit and
// its screen into the engine. Null until the experiment stores its own.
#pragma once

namespace filusr {

using EXTPROC = void (*)();
using EXTONEREALPARPROC = void (*)(double);

extern EXTPROC CIRT1;               // enters the fixed elements
extern EXTPROC CIRT2;               // enters the switches (also in check mode)
extern EXTONEREALPARPROC FUNCSR;    // writes RF[1..NINDEP] for the time given
extern EXTPROC INICIO;              // sizes, time window, screen (runs twice)
extern EXTPROC PESCA;               // after every accepted step
extern EXTPROC FIN;                 // the panel's leave button

}  // namespace filusr
