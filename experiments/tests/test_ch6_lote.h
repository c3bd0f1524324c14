// test_ch6_lote - for the chapter-6 tests: the 12-pulse converter's physics (mean output
// voltages with and without overlap, the harmonics of the network current) and the
// analysis of the traced points of one period. The batch run itself is chapter 3's.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "experiments/tests/test_ch3_lote.h"

namespace ch6_lote {

using ch3_lote::PI;
using ch3_lote::rad;
using ch3_lote::UD0;     // one six-pulse bridge at zero firing angle, 514.4 V
using ch3_lote::VLINEA;  // line-voltage peak of both secondaries, 538.7 V
constexpr double W = 314.1592653589793;
constexpr double PERIODO = 0.02;

// Drops of the circuit's own elements at a dc current i: two conducting thyristors in
// each bridge (1 V and 0.1 ohm each) and the 1 ohm link between the bridges.
inline double caida_tiristores(double i) { return 2.0 * (1.0 + 0.1 * i); }
inline double caida_enlace(double i) { return 1.0 * i; }

// One bridge: 3*sqrt(3)*311/pi * cos(alpha), less the overlap drop 3*w*L*I/pi of a series
// inductance L per phase, less its thyristors.
inline double ud_puente(double alpha, double l, double i) {
  return UD0 * std::cos(rad(alpha)) - 3.0 * W * l * i / PI - caida_tiristores(i);
}
// The whole converter on a constant current i.
inline double ud_total(double alpha, double l, double i) {
  return 2.0 * ud_puente(alpha, l, i) - caida_enlace(i);
}
// The dc current of the converter on a resistor r (the load's inductance carries no mean
// voltage): 2 UD0 cos(alpha) - 4 V = i * (r + 2 * 3wL/pi + 4 * 0.1 + 1).
inline double corriente_rl(double alpha, double l, double r) {
  return (2.0 * UD0 * std::cos(rad(alpha)) - 4.0) / (r + 6.0 * W * l / PI + 0.4 + 1.0);
}

// The overlap angle mu (radians) of cos(alpha + mu) = cos(alpha) - 2 w L I / line peak.
inline double solape(double alpha, double l, double i) {
  return std::acos(std::cos(rad(alpha)) - 2.0 * W * l * i / VLINEA) - rad(alpha);
}

// The fundamental of the network phase current, (iU - iV)/(2 sqrt 3) + iX/2, for
// rectangular 120-degree bridge currents of height i: 2 sqrt(3)/pi * i.
inline double fundamental_ideal(double i) { return 2.0 * std::sqrt(3.0) / PI * i; }
// The factor by which an overlap mu lowers harmonic h of a bridge current below i1/h
// (the commutation current taken as the cosine of an ideal inductive loop):
// sqrt(A^2 + B^2 - 2AB cos(2 alpha + mu)) / (cos alpha - cos(alpha + mu)),
// A = sin((h-1) mu/2)/(h-1) (mu/2 for h = 1), B = sin((h+1) mu/2)/(h+1); 1 without overlap.
inline double reduccion_por_solape(int h, double alpha, double mu) {
  if (mu <= 0.0) return 1.0;
  const double a = rad(alpha);
  const double A = h == 1 ? mu / 2.0 : std::sin((h - 1) * mu / 2.0) / (h - 1);
  const double B = std::sin((h + 1) * mu / 2.0) / (h + 1);
  return std::sqrt(A * A + B * B - 2.0 * A * B * std::cos(2.0 * a + mu)) /
         (std::cos(a) - std::cos(a + mu));
}

// ---------------------------------------------------------------- one period of a trace
// The points of one channel over one period from the first point of the last sweep,
// closed by the first point again one period later (the sweep's last step may stop short
// of it by less than a step).
struct Periodo {
  std::vector<double> t, y;
};
inline Periodo un_periodo(const ch3_lote::Trazas& tr, const std::string& canal) {
  const std::vector<double>& c = tr.col.at(canal);
  Periodo p;
  for (size_t i = 0; i < tr.t.size(); ++i) {
    if (std::isnan(c[i])) continue;
    if (!p.t.empty() && tr.t[i] >= p.t.front() + PERIODO) break;
    p.t.push_back(tr.t[i]);
    p.y.push_back(c[i]);
  }
  p.t.push_back(p.t.front() + PERIODO);
  p.y.push_back(p.y.front());
  return p;
}
// Mean value over the period (trapezoids between the accepted steps).
inline double media(const Periodo& p) {
  double s = 0.0;
  for (size_t i = 1; i < p.t.size(); ++i) s += (p.y[i] + p.y[i - 1]) / 2.0 * (p.t[i] - p.t[i - 1]);
  return s / (p.t.back() - p.t.front());
}
// Peak amplitude of harmonic h over the period.
inline double armonico(const Periodo& p, int h) {
  const double w = 2.0 * PI * h / PERIODO;
  double a = 0.0, b = 0.0;
  for (size_t i = 1; i < p.t.size(); ++i) {
    const double dt = p.t[i] - p.t[i - 1];
    a += (p.y[i] * std::cos(w * p.t[i]) + p.y[i - 1] * std::cos(w * p.t[i - 1])) / 2.0 * dt;
    b += (p.y[i] * std::sin(w * p.t[i]) + p.y[i - 1] * std::sin(w * p.t[i - 1])) / 2.0 * dt;
  }
  return 2.0 / PERIODO * std::hypot(a, b);
}

}  // namespace ch6_lote
