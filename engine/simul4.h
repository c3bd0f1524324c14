// simul4 - the time-stepping driver PASEO: consistent switch states, explicit trapezoidal
// steps, step control around switching instants, the per-step hook; and the trace log.
#pragma once

#include <string>

namespace simul4 {

// Runs the simulation: INICIO, counting pass, formation for a consistent switch state,
// then steps forever, calling PESCA after every accepted step. Returns when time passes
// TFINAL (never, with experiments that wrap time) or when a stop is requested.
void PASEO();
// One explicit step of length DT from X0 and T: writes X, then V, then runs the check pass.
void RUNC(double DT);
// True when DX[k] = DX0[k] for every switch k = 1..NDIODOS.
bool IGULEE();

// Trace log: CAMINO_LOG, "telvix.log" in the working folder unless the program sets another
// path before the log is opened (started from the desktop menu it has a folder of its own).
extern std::string CAMINO_LOG;
// Creates or empties it and opens it for writing, only as a regular file (no symbolic link
// followed, no pipe or device opened); otherwise a warning on stderr and no log.
void ABRIRFLOG();
void CERRARFLOG();  // closes it
// Program start: opens the trace log (a log that cannot be opened is a warning, not a
// failure) and installs ALFINAL to run at process end. Runs once; later calls do nothing.
void ALINICIO();
// Process end: closes the trace log.
void ALFINAL();

// Largest number of formations BEE tries before it gives up on finding switch states that
// agree with the voltages they produce.
constexpr int MAX_BEE_ROUNDS = 100;

// A way out of PASEO's loop for batch runs and tests: checked after every call of PESCA
// (the initial point, each accepted step, each forced acceptance). When set, PASEO
// clears it and returns normally.
void request_stop();
bool stop_requested();
// An optional predicate asked at the same points; PASEO returns when it answers true.
using StopPredicate = bool (*)();
void set_stop_predicate(StopPredicate pred);

// Puts every engine global back to its start value: the state of module variable, the
// hook variables (all null), the stop request and the stop predicate.
void reset_engine();

// One trace line (without its end of line) as TRACE writes it: "t: " T, " L:" the switch
// states as 0/1, "X: " X[1..NX], "V: " V[1..NN], then xc. Numbers as format_trace_number.
std::string trace_line(char xc);
// A double in the trace's exponent form: sign or blank, d.d, 'E', exponent sign, three
// exponent digits (" 5.0E-006").
std::string format_trace_number(double x);

}  // namespace simul4
