// lib_basi - the basic circuit elements and the stamping primitive through which every
// element enters the system matrix M: resistors, inductors, generators, thyristors.
#pragma once

#include <cstdint>

#include "engine/cytipos.h"

namespace lib_basi {

// Adds VAL to M[K][J], following the node merge table ARBV for the row K (columns are
// never redirected). Nothing is added when K or J is 0, or when K resolves to ground.
void PON(int32_t K, int32_t J, double VAL);

// Two-terminal elements between nodes K and J (0 = ground); currents count from K to J.
void Y(int32_t K, int32_t J, double y);    // admittance (S)
void R(int32_t K, int32_t J, double r);    // resistance (ohm); 0 merges K and J
void L(int32_t K, int32_t J, double l);    // inductance (H): a new state variable
// Current generator of ig*s(COL) amperes leaving K and entering J, where s(0) = 1 and
// s(k) = RF[k].
void IG(int32_t COL, int32_t K, int32_t J, double ig);
// Ideal voltage generator: V[J] - V[K] = vg*s(COL). Merges the current equations of its
// two nodes; a generator that closes a loop of generators is a fatal error.
void VG(int32_t COL, int32_t K, int32_t J, double vg);
// Constant voltage vgen (J positive) in series with res.
void RVG(int32_t K, int32_t J, double res, double vgen);

// Clears elements 1..NM of one matrix row.
void BORRE(cytipos::TVECTFILA& X);

// Thyristor, anode A, cathode K, gate G: 1 V forward drop with 0.1 ohm (on) or
// 10 kohm (off). In check mode it sets its switch state from the node voltages.
void TH(int32_t A, int32_t K, bool G);
// Thyristor with 1 mV forward drop, 10 microohm on and 1 Mohm off.
void THMI(int32_t A, int32_t K, bool G);

// Shared by the switch procedures: counts one more switch in the present pass (ND) and
// stops with a fatal error when the circuit has more switches than the engine holds.
int32_t next_switch();
// Stops with a fatal error when k is not a node number the arrays can hold (0..QNN).
void check_node(int32_t k, const char* who);

}  // namespace lib_basi
