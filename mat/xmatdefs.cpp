// xmatdefs - zero test, machine epsilon and 2*pi shared by the numeric code.
#include "mat/xmatdefs.h"

#include <cmath>

namespace xmatdefs {

double CALCEPS() {
  volatile double e = 1.0;
  long rounds = 0;
  do {
    e = e * 0.5;
    ++rounds;
  } while (1.0 + e != 1.0 && rounds < 500000);
  return 2.0 * e;
}

double ASUMACERO = CALCEPS();
double DOSPI = 6.283185307179586;

bool ESCERO(double X) { return std::fabs(X) < ASUMACERO; }

}  // namespace xmatdefs
