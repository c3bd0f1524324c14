// protocolo - what every simulation shares around its run procedure: the registry's
// run-procedure type, the driver call that also serves batch (headless) runs and paces
// the window, parameters reachable by name, screen coordinates laid out for 480 lines,
// and the two ways a simulation ends.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/filusr.h"

namespace protocolo {

using RunProc = void (*)();

// A batch run: set by the command line before the run procedure is called.
struct Lote {
  bool activo = false;
  int barridos = 1;                                  // complete sweeps to run
  std::vector<std::pair<std::string, double>> sets;  // VAR=VALUE, display units
  std::string png;                                   // screenshot of the last sweep
  std::string csv;                                   // traced points of the last sweep
  bool medir = false;                                // accumulate TIEMPOS() (benchmarks)
  // Called at the end of every sweep but the last with the number of sweeps done: a
  // scripted run steps the panel's controls between sweeps (FIJAR), as a user would.
  std::function<void(int)> entre_barridos;
  bool estabilizar = false;  // --settle: a settle run (see PASEO) before the counted sweeps
  // Called once the run procedure's controls exist, after the --set values are applied
  // (a sweep checks its values against the control's limits there and sets its own).
  std::function<void()> despues_de_fijar;
  // Writes the screenshot in place of gfx::save_png (a print figure); false: not written.
  std::function<bool(const std::string&)> guardar_png;
  int csv_puntos = 0;  // --csv-points N: the CSV resampled at N even instants (0: as traced)
};
Lote& LOTE();

// Where the time of a batch run went, accumulated while LOTE().medir is on: the per-step
// hook as a whole (the experiment's drawing and recording, then the panel's poll) and the
// experiment's own part of it. The engine's share is the rest of the run's time.
struct Tiempos {
  double pesca = 0;        // seconds in the per-step hook, panel poll included
  double experimento = 0;  // seconds in the experiment's PESCA (traces, memories, spectra)
  long pasos = 0;          // accepted steps served
};
Tiempos& TIEMPOS();

// Called after every sweep of every run, batch or in the window, with the number of sweeps
// done in the run (a unit without the engine: after each redraw; a held screen: when it
// starts holding, as the sweep it ends); null stops it. The browser build's sweep log is
// one. REINICIAR leaves it in place.
void OBSERVAR_BARRIDOS(std::function<void(int)> observador);

// Stores the experiment's six hooks in the engine, in the protocol's order.
void GANCHOS(filusr::EXTPROC CIRT1, filusr::EXTPROC CIRT2, filusr::EXTONEREALPARPROC FUNCSR,
             filusr::EXTPROC INICIO, filusr::EXTPROC PESCA, filusr::EXTPROC FIN);

// INICIO's first part: the engine's sizes and time window (PASODIVISOR 6, TMAXTMIN 1000),
// and the same window for the plotter's horizontal scale.
void VENTANA(int32_t NN, int32_t NINDEP, double TINICIAL, double TFINAL, double DTMAX0, double DTMIN);

// One frame's set-up, in this order: DEFINAY(canal, y0, dy), TITULO, XLABEL, YLABEL,
// LINEA0, GRID. A null text is not written; a frame with its own vertical division count
// (stacked currents) has it in force from its DEFINAY to its GRID.
struct Marco {
  int32_t canal;
  double y0, dy;
  const char* titulo;
  const char* xlabel = nullptr;
  const char* ylabel = nullptr;
  bool linea0 = true;
  bool grid = true;
  int32_t gridy = 0;  // 0: the common count
};
// Sets up the frames in the order given; GRIDY is left at gridy_comun.
void DEFINIR_MARCOS(std::initializer_list<Marco> marcos, int32_t gridy_comun);
// SUPERPONGA(c, marco) for every c, in order.
void SUPERPONER(std::initializer_list<int32_t> canales, int32_t marco);
// DEFINACOLOR for every (channel, colour) pair, in order.
struct Color {
  int32_t canal;
  int color;
};
void COLOREAR(std::initializer_list<Color> colores);

// The frames' part of the end of a sweep: for each channel 0..ultimo, BORRECANAL(c,
// fondo), DESLIGUE(c), BORDE; then GRID and LINEA0, except for the channels in sin_grilla
// (spectra, redrawn by their plots) and for those in corrientes (stacked currents), which
// get their GRID alone with gridy_corrientes divisions. GRIDY is left as it was.
void BORRAR_CANALES(int32_t ultimo, int fondo, std::initializer_list<int32_t> sin_grilla,
                    std::initializer_list<int32_t> corrientes = {}, int32_t gridy_corrientes = 0);

// Run procedures call this where they would call simul4::PASEO. It applies the batch
// run's --set values to the panel controls, then runs the driver with the sweep
// observer installed: in the window it paces the drawing of each sweep (about
// gfx::sweeps_per_second() sweeps a second); in a batch run it counts sweeps, writes
// the screenshot and the CSV of the last one and makes the driver return after it.
// Interactive runs return from here when the user leaves (FIN_CERRANDO / FIN_DIRECTO).
//
// Settle run (the panel's S key in the window, LOTE().estabilizar in a batch run): sweeps
// run at full speed and unpaced, and are not counted, until the panel's values stop
// changing from one sweep's end to the next (each by less than half its display
// resolution, with what an exponential approach has still to go below that too; values
// that change at most steps, such as an instantaneous current, are left out), or for at
// most 500 sweeps; the number taken goes to standard error. In the window the picture is
// held with a note while the framebuffer is drawn as always, and any key or click stops
// the run (the key is taken); the paced display then resumes from where the run ended.
void PASEO();
// Sweeps the last settle run of this PASEO took (0: none has ended).
int BARRIDOS_ESTABILIZANDO();

// The hold after a sweep, shared by the units that redraw only when a control changes:
// while sin_cambio() answers true, BANDERA is true and the panel is served (its wrapped
// per-step hook runs, the unit's PESCA returns at once because it sees BANDERA, and the
// panel polls once), so the controls step, the read-outs refresh and pause, credits and
// leave act while the screen shows the last sweep; the window is kept alive between polls
// and the processor is left free. Time does not advance and no sweep is counted.
// A settle run ends when the hold begins (a unit that holds is in its steady state).
// In a batch run there is nobody to change a control: the hold ends at once, so
// "--sweeps N" always finishes. Units copy their panel values into the values in use in
// INICIO, so that --set values (applied before INICIO) act from the first sweep.
void RETENER(bool& BANDERA, bool (*sin_cambio)());

// The loop of the units that run no engine (static characteristics drawn on demand): the
// batch run's --set values go to the panel controls, the installed INICIO runs once, then
// the installed PESCA (the experiment's, then one poll of the panel) again and again. Each
// call is one redraw of the picture (which draws only what changed) and counts as one
// sweep: a batch run returns after LOTE().barridos of them, with the screenshot of the
// last one written (and a CSV with no traced points). In the window it returns when the
// user leaves (FIN requests the stop); it waits a little between calls, so that the panel
// answers at once and the processor is left free.
void PASEO_SIN_MOTOR();

// Names a parameter variable so that "--set NAME=VALUE" finds the panel control bound
// to it. Call before PASEO (the run procedure's controls must exist by then).
void PARAMETRO(const char* nombre, double& variable);

// Names a control that the run creates only later (a scripted run that hands the panel to
// the user at some point), with its label, the sweep from which it exists and when that is
// in words: a "--set" of it waits until it appears, and a batch run too short to reach it is
// refused with that explanation. Call before PASEO.
void PARAMETRO_TARDIO(const char* nombre, const char* etiqueta, int barrido, const char* cuando);

// Sets the panel control named as for "--set" (a PARAMETRO name or the control's label)
// to VALUE in display units, clamped to its range (with a warning), as if the user had
// stepped it there. Unlike a --set, which goes to the nearest value the control's steps
// reach, a script may place it between steps (a limit computed to the hundredth).
void FIJAR(const std::string& nombre, double valor);

// The control named as for "--set": its limits, value, decimals, label and unit (display
// units, code page 437). False when the run has no such control.
struct Control {
  double minimo = 0, maximo = 0, valor = 0;
  int decimales = 0;
  std::string etiqueta, unidad;
};
bool CONTROL(const std::string& nombre, Control& control);
// The parameter names of the run, separated by ", " (for a message).
std::string NOMBRES_DE_PARAMETROS();

// A literal screen coordinate laid out for a screen of 480 lines (GETMAXY = 479), moved
// to the same place of the frames at the present canvas size. At 479 it is the identity.
int32_t PIX(double n);

// End of a simulation (the panel's " SALIR" or the window's close button): the run is
// asked to stop, so that the driver returns after the step being served, PASEO returns,
// the run procedure frees what it made and returns to whoever started it (the launcher,
// which comes back, or the command line, which ends with exit code 0). Loops that wait
// for the user inside a run end on simul4::stop_requested(). The graphics window is
// closed by the caller once the run procedure has returned; FIN_CERRANDO (chapters 1, 2,
// 3, 5, appendices) and FIN_DIRECTO (chapters 4 and 6) are the same leave.
void FIN_CERRANDO();
void FIN_DIRECTO();

// Puts everything a run leaves behind back to its start value, so that the next run in
// the same process starts as the first did: the graphics window closed, the engine
// (state, hooks, stop request), the plotter's channels and settings, the annotation
// flags, the panel (controls, hooks, pause, focus), the batch state and the parameter
// names. A unit's own globals are set by its run procedure (docs/adding-a-simulation.md).
void REINICIAR();

// One line per value the panel shows: label, value, unit (code page 437 texts).
struct Lectura {
  std::string etiqueta;
  double valor;
  std::string unidad;
  int decimales;
};
std::vector<Lectura> LECTURAS();

// ---------------------------------------------------------------- theory and CSV names
// The closed form of a read-out: ETIQUETA is the panel label as LECTURAS() reports it
// (blanks around it ignored), FORMULA the formula as text (code page 437), VALOR its
// value at the present settings. A unit registers its formulas in its run procedure,
// before PASEO; registering a label again replaces its formula. The panel's T key shows
// them beside the measured values; "--theory" prints VALOR as a fourth column.
struct Teoria {
  std::string etiqueta;
  std::string formula;
  std::function<double()> valor;
  // For a quantity the panel does not show (a harmonic of a spectrum, say): its measured
  // value, unit and decimals. Empty for a read-out, which LECTURAS() measures.
  std::function<double()> medida;
  std::string unidad;
  int decimales = 2;
};
void TEORIA(const std::string& etiqueta, const std::string& formula, std::function<double()> valor);
// A formula beside a measured quantity that is not a panel read-out: MEDIDA gives the
// value measured (from the last sweep or the unit's own computation). The T window lists
// it like a read-out; "--theory" prints it as a line of its own after the read-outs,
// "label, measured, unit, formula's value", so only --theory adds such lines.
void TEORIA_MEDIDA(const std::string& etiqueta, const std::string& formula, std::function<double()> valor,
                   std::function<double()> medida, const std::string& unidad, int decimales);
const std::vector<Teoria>& TEORIAS();
// The registered formula of a read-out label, or null.
const Teoria* TEORIA_DE(const std::string& etiqueta);
// The lines of the T window: per formula, "label = formula", then its value and the
// measured one with the read-out's unit and decimals (code page 437).
std::vector<std::string> LINEAS_DE_TEORIA();
// The heading of a formula in the T window: "label = formula", or "label de formula"
// where the formula is an equation that holds the label on its left ("u de cos(α+u) = ...").
std::string ENCABEZADO_DE_TEORIA(const std::string& etiqueta, const std::string& formula);
// A formula's value as the T window and --theory print it: with the read-out's decimals,
// or "-" where the formula has no value (past a limit it states, such as a commutation
// that cannot complete).
std::string VALOR_DE_TEORIA(double valor, int decimales);

// Names a traced channel in the CSV: the header reads "NOMBRE [UNIDAD]" and the values are
// (y - DESPLAZAMIENTO) / ESCALA: the offset and scale that stack a trace in its frame are
// taken out, so the column is in physical units. A named channel keeps only its first
// trace of each step (the value; a lane's baseline or a thick trace's other edge is
// drawing). Unnamed channels stay "chN", "chN_2" for a second trace.
void CANAL_CSV(int32_t canal, const std::string& nombre, const std::string& unidad, double escala = 1.0,
               double desplazamiento = 0.0);
// The CSV header of a column: channel and occurrence (0: the first trace of a step).
std::string CABECERA_CSV(int32_t canal, int ocurrencia);

// The CSV of a unit that runs no engine: it traces nothing in time, so it hands the table
// of what it draws (the whole text, header line first). "--csv" writes it; a unit without
// one gets the bare header, and standard error says that the unit traces nothing.
void TABLA_CSV(std::function<std::string()> tabla);

// Forgets every TEORIA, CANAL_CSV and TABLA_CSV registration (a unit started again registers anew).
void OLVIDAR_TEORIA_Y_CANALES();

}  // namespace protocolo
