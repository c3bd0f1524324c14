// simul4 - the time-stepping driver PASEO: consistent switch states, explicit trapezoidal
// steps, step control around switching instants, the per-step hook; and the trace log.
#pragma once

#include <string>

namespace simul4 {

// Runs the simulation: INICIO, counting pass, formation for a consistent switch state,
// then steps of DTMAX forever, calling PESCA after every accepted step. Returns when time
// passes TFINAL (never, with experiments that wrap time) or when a stop is requested.
// A step in which a switch changes is cut at the first switching instant inside it: a
// gate edge exactly (bisection to TOLERANCIA_DE_CORTE), a current zero or a voltage sign
// change by interpolating the switch margins (just past it, within TOLERANCIA_DE_CORTE,
// never closer to the step's start than DTMIN). That step is accepted, the equations are
// formed for the new states, and the next PASOS_AMORTIGUADOS steps are damped (one
// backward-Euler step, then TR-BDF2 steps: L-stable, the latter second order), which
// damp what the trapezoidal rule would leave ringing after the switching.
void PASEO();
// One explicit step of length DT from X0 and T: writes X, then V, then runs the check
// pass. Sources, gates and the check are evaluated at the step's end, T + DT (T holds that
// instant while they run, and is put back afterwards).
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
// Damped steps (backward Euler, then TR-BDF2) after every change of switch states.
constexpr int PASOS_AMORTIGUADOS = 2;
// How close a cut step lands to a switching instant (s).
constexpr double TOLERANCIA_DE_CORTE = 1e-9;
// Largest number of trial steps spent locating one switching instant.
constexpr int MAX_ENSAYOS_DE_CORTE = 40;

// What the driver did since the last LIMPIAR_CONTADORES: accepted steps, steps tried
// (accepted or not, the zero steps of the formations left out), and switchings.
struct Contadores {
  long aceptados = 0;
  long ensayos = 0;
  long conmutaciones = 0;
};
const Contadores& CONTADORES();
void LIMPIAR_CONTADORES();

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
