// FormaEc4 - formation of the circuit equations: runs the circuit procedures into the
// system matrix, reduces it to explicit node and state equations (differentiating the
// relations of dependent states), and alters the state rows for the trapezoidal rule.
#pragma once

#include "engine/cytipos.h"

namespace FormaEc4 {

// Counting pass: runs the circuit once to find NX and NDIODOS, calls INICIO, then sets
// N and NM. Rejects a circuit beyond the engine's limits through horrores::ERROR.
void DIMENCIONE();
// Clears the matrix (LIMPIE) and runs CIRT1 and CIRT2 in stamping mode.
void COMPILE();
// Check pass: CIRT2 with CHEK true, so the switches set DX from V.
void CHEQUEO();
// Clears rows 1..N of M, resets ARBV, INDX, and carries X0 into X.
void LIMPIE();
// Gauss elimination with partial pivoting and back substitution on the input columns;
// handles dependent state variables by differentiating their relations once.
void ESCALER(cytipos::TMATSISTEMA& A);
// Alters the state rows of the reduced A so that an explicit step of DELTAT equals a
// trapezoidal step.
void ALTERACIONDEMATRICES(cytipos::TMATSISTEMA& A, double DELTAT);
// The same for the theta rule x1 = x0 + DELTAT*((1 - THETA)*f(x0) + THETA*f(x1)):
// THETA = 0.5 is the trapezoidal rule, THETA = 1 backward Euler. The input columns then
// multiply the inputs weighted the same way, (1 - THETA)*u0 + THETA*u1.
void ALTERACION_THETA(cytipos::TMATSISTEMA& A, double DELTAT, double THETA);
// COMPILE, then the reduced equations for the present switch states: M altered for the
// trapezoidal rule, MBE for backward Euler and MTG, MBD for the stages of TR-BDF2, all for
// a step of PASODETIEMPO. A switch
// state met before with the same stamped matrix and step is taken from the cache of
// topologies instead of being reduced again.
void OBTENERECUACIONES(double PASODETIEMPO);

// The cache of topologies: at most MAX_TOPOLOGIAS entries (the oldest goes first). An entry
// is the matrix as stamped, the equations reduced from it and the step they were altered
// for, under the switch states. A stamped matrix that differs from the entry of its switch
// states means that a parameter entering the matrices changed: the whole cache is cleared.
constexpr int MAX_TOPOLOGIAS = 64;
void LIMPIAR_CACHE();
int TOPOLOGIAS_EN_CACHE();

// What the formations cost, since the last LIMPIAR_ESTADISTICAS: calls of
// OBTENERECUACIONES, how many of them reduced the equations (not found in the cache), and
// the wall time spent in them.
struct Estadisticas {
  long formaciones = 0;
  long reducciones = 0;
  double segundos = 0.0;
};
const Estadisticas& ESTADISTICAS();
void LIMPIAR_ESTADISTICAS();
// Clears columns 1..NM of one row.
void BORRE(cytipos::TVECTFILA& X);

}  // namespace FormaEc4
