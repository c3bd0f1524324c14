// variable - the global state of the circuit simulator: time and step, system matrix,
// node merge table, switch states, state variables, node voltages, sources and counters.
#pragma once

#include <cstdint>

#include "engine/cytipos.h"

namespace variable {

extern double T;            // simulation time (s)
extern double T_SIGUIENTE;  // time at the end of the step being tried
extern double DT;           // current step (s)
extern double DTMIN;        // smallest step: a switching instant is accepted at or below it
extern double DTMAX;        // largest step; reset to DTMAX0 whenever the equations are formed
extern double TINICIAL;     // start of one sweep of the time window (s)
extern double TFINAL;       // end of one sweep of the time window (s)
extern double DTMAX0;       // the experiment's maximum step (s)
extern double PASODIVISOR;  // set by every experiment; read by nothing
extern double TMAXTMIN;     // set by every experiment; read by nothing

extern cytipos::TMATSISTEMA M;       // system matrix, rows 1..N, columns 1..NM
extern cytipos::TVECTVOLTIDX ARBV;   // node merge table: -1 own row, 0 grounded, j > 0 added into row j
extern cytipos::TVECTESTLOG DX;      // switch states stamped when forming / found by the check pass
extern cytipos::TVECTESTLOG DX0;     // switch states with which the present equations were formed
extern cytipos::TVECTESTREAL X;      // inductor currents at the end of the step just computed (A)
extern cytipos::TVECTESTREAL X0;     // inductor currents at the start of the step
extern cytipos::TVECTESTREALIDX INDX;  // reduced state k is X[INDX[k]]
extern cytipos::TVECTVOLT V;         // node voltages (V); V[0] is ground, always 0
extern bool CHEK;                    // false: element procedures stamp; true: check mode
extern cytipos::TVECTINDEPS RF;      // source values at the instant last evaluated (a step's end)
extern cytipos::TVECTINDEPS RF0;     // source values at the start of the step being tried
// The damped variants of the reduced equations (only their state rows NN+1..NN+s are
// used; M's make an explicit step of DTMAX equal a trapezoidal one). MBE: a backward-Euler
// step of DTMAX. MTG and MBD: the two stages of a TR-BDF2 step of DTMAX, a trapezoidal
// step of GAMMA_TRBDF2 * DTMAX and a backward-Euler step of D_TRBDF2 * DTMAX.
extern cytipos::TMATSISTEMA MBE;
extern cytipos::TMATSISTEMA MTG;
extern cytipos::TMATSISTEMA MBD;
inline constexpr double GAMMA_TRBDF2 = 0.58578643762690485;  // 2 - sqrt(2)
inline constexpr double D_TRBDF2 = (1.0 - GAMMA_TRBDF2) / (2.0 - GAMMA_TRBDF2);
// Filled by every check pass, one entry per switch: the gate the switch saw (true for a
// diode) and its signed margin, whose sign decides its state (positive: it would conduct,
// given its gate; negative: it blocks). The driver interpolates margins to find where
// inside a step a current reaches zero or a voltage changes sign.
extern cytipos::TVECTESTLOG COMPUERTA;
extern cytipos::TVECTSWREAL MARGEN;

extern int32_t NN;        // nodes besides ground (set by the experiment's INICIO)
extern int32_t NINDEP;    // source functions (set by the experiment's INICIO)
extern int32_t NX;        // state variables (inductors)
extern int32_t N;         // unknowns, NN + NX
extern int32_t NM;        // columns in use, N + NX + NINDEP + 1
extern int32_t NDIODOS;   // switches
extern int32_t NVE;       // inductors entered so far in the current pass
extern int32_t NVECIRT1;  // NVE after CIRT1
extern int32_t ND;        // switches entered so far in the current pass
extern uint16_t REDUNDANCIA;  // dependent state variables found by the reduction

// Puts every variable above back to its value at program start (time 0, steps 1, all
// switches off, zero matrix, currents and voltages, no merges, identity permutation),
// so that several simulations can run one after another in one process.
void reset_state();

}  // namespace variable
