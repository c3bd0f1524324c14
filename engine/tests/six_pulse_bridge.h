// The six-pulse thyristor bridge of the chapter-3 simulations as engine hooks alone (no
// drawing): 311 V peak star network, THMI thyristors with long gate pulses, 10 A
// constant load current. Shared by the engine's physics test and its benchmark.
#pragma once

#include <cmath>

#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/variable.h"

namespace six_pulse_bridge {

constexpr double W = 314.1592653589793;
constexpr double SEXRAD = 0.017453292519943295;
constexpr double PERIODO = 0.02;
constexpr double SHUNT = 0.001;

inline double alpha_deg = 0.0;  // firing angle (degrees)
inline double t_end = 0.06;     // the run ends once time passes it

// Gate of thyristor k = 1..6: open from alpha + 30 + (k - 1)*60 up to 210 + (k - 1)*60
// degrees of phase R.
inline bool disparo(int k) {
  const double theta = W * variable::T - 2.0943951023931953 - (k - 1) * 3.141592653589793 / 3;
  return std::sin(theta) >= -std::cos(alpha_deg * SEXRAD) && std::cos(theta) >= 0;
}

// Node plan: 1, 2, 3 phases R, S, T; 11 the neutral; 4, 5, 6 feed the upper thyristors
// and 8, 9, 10 the lower ones through shunts; 7 the positive output; ground the negative.
inline void cirt1() {
  using namespace lib_basi;
  VG(1, 11, 1, 311.0);
  VG(2, 11, 2, 311.0);
  VG(3, 11, 3, 311.0);
  R(1, 4, SHUNT);
  R(2, 5, SHUNT);
  R(3, 6, SHUNT);
  R(1, 8, SHUNT);
  R(2, 9, SHUNT);
  R(3, 10, SHUNT);
  IG(0, 7, 0, 10.0);
}

inline void cirt2() {
  using namespace lib_basi;
  THMI(4, 7, disparo(1));
  THMI(0, 10, disparo(2));
  THMI(5, 7, disparo(3));
  THMI(0, 8, disparo(4));
  THMI(6, 7, disparo(5));
  THMI(0, 9, disparo(6));
}

inline void funcsr(double t) {
  variable::RF[1] = std::sin(W * t);
  variable::RF[2] = std::sin(W * t - 2.0943951023931953);
  variable::RF[3] = std::sin(W * t - 4.1887902047863905);
}

inline void inicio() {
  variable::NN = 11;
  variable::NINDEP = 3;
  variable::TINICIAL = 0.0;
  variable::TFINAL = t_end;
  variable::DTMAX0 = 0.000005;
  variable::DTMIN = variable::DTMAX0 / 100;
}

// Stores the bridge's hooks; the caller adds its own PESCA.
inline void install(double alpha) {
  alpha_deg = alpha;
  filusr::CIRT1 = cirt1;
  filusr::CIRT2 = cirt2;
  filusr::FUNCSR = funcsr;
  filusr::INICIO = inicio;
}

}  // namespace six_pulse_bridge
