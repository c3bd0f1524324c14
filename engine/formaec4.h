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
// COMPILE; ESCALER(M); ALTERACIONDEMATRICES(M, PASODETIEMPO).
void OBTENERECUACIONES(double PASODETIEMPO);
// Clears columns 1..NM of one row.
void BORRE(cytipos::TVECTFILA& X);

}  // namespace FormaEc4
