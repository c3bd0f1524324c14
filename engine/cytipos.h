// cytipos - size limits of the circuit simulator and the fixed-size array types of its state.
#pragma once

#include <array>
#include <cstdint>

namespace cytipos {

constexpr int32_t QN = 36;        // rows of the system matrix: node voltages plus state derivatives
constexpr int32_t QNM = 56;       // columns of the system matrix
constexpr int32_t QNN = 24;       // nodes besides ground
constexpr int32_t QNX = 12;       // state variables (one per inductor)
constexpr int32_t QNDIODOS = 34;  // switching elements
constexpr int32_t QNINDEP = 8;    // source functions

// Build-time switch of the trace log "telvix.log": off, so the file stays empty.
constexpr bool AUTOTRACE = false;

// Arrays indexed from 1 keep an unused entry 0, so that the index ranges read as in the
// formulas (row r, column c, switch k). Arrays that hold ground at index 0 use it.
using TVECTFILA = std::array<double, QNM + 1>;             // 1..56, one row of the system matrix
using TMATSISTEMA = std::array<TVECTFILA, QN + 1>;         // 1..36 rows
using TVECTESTLOG = std::array<bool, QNDIODOS + 1>;        // 1..34 switch states (true = on)
using TVECTSWREAL = std::array<double, QNDIODOS + 1>;      // 1..34 one number per switch
using TVECTESTREAL = std::array<double, QNX + 1>;          // 1..12 state variables
using TVECTESTREALIDX = std::array<uint16_t, QNX + 1>;     // 1..12 permutation of the states
using TVECTVOLT = std::array<double, QNN + 1>;             // 0..24 node voltages, 0 is ground
using TVECTVOLTIDX = std::array<int32_t, QN + 1>;          // 0..36 node merge table
using TVECTINDEPS = std::array<double, QNINDEP + 1>;       // 1..8 source values

}  // namespace cytipos
