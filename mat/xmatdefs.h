// xmatdefs - zero test, machine epsilon and 2*pi shared by the numeric code.
#pragma once

namespace xmatdefs {

// Machine epsilon of doubles (2^-52), found by CALCEPS at program start.
extern double ASUMACERO;
// 2*pi as the engine uses it.
extern double DOSPI;

// Halves E from 1 until 1 + E == 1 (or 500000 rounds) and returns 2*E.
double CALCEPS();

// True when |X| < ASUMACERO; false for a value that is not a number.
bool ESCERO(double X);

}  // namespace xmatdefs
