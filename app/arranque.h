// arranque - program start: every module's start-up work, in one place, and the two ways
// a simulation is started (in the window, or headless as a batch run).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "app/cli.h"
#include "experiments/common/protocolo.h"
#include "experiments/common/registro.h"

namespace arranque {

// Keeps descriptors 0, 1 and 2 taken: one that is closed at start is opened on /dev/null,
// read-only, so that no file the program opens later (the trace log) takes its number and
// gets what was meant for the console; writing to a closed standard output then fails.
void MANTENER_DESCRIPTORES();

// Writes `texto` on standard output, all of it; false (and a line on stderr with the
// reason) when it cannot be written.
bool ESCRIBIR_SALIDA(const std::string& texto);

// Started from the desktop menu, whose working folder is the home folder: the trace log goes to
// a folder of the program's own, $XDG_STATE_HOME/zarvel (~/.local/state/zarvel when that is
// unset or not absolute), made if missing. When it cannot be made, a warning and no log:
// never a file in the home folder.
void LOG_EN_CARPETA_DE_ESTADO();

// Opens the trace log, resets the plotter's channels, reads pathDrvs.cfg.
void INICIAR_MODULOS();

// Runs a simulation in the full-screen graphics window of the given canvas, from a clean
// state (protocolo::REINICIAR), until the user leaves it; then closes the window and
// returns the exit code (0).
int EJECUTAR_EN_VENTANA(const registro::Simulacion& s, const cli::Opciones& o);

// Runs a simulation headless, from a clean state, for o.barridos sweeps, then writes the panel's read-outs
// (label, value, unit; UTF-8) on `out`. Returns the exit code.
// `preparar`, when given, sees the batch run's settings just before the run starts.
// With --harmonics the table of the run's spectra is written after it (exit code 1 when
// it cannot be, said on standard error).
int EJECUTAR_SIN_VENTANA(const registro::Simulacion& s, const cli::Opciones& o, std::ostream& out,
                         const std::function<void(protocolo::Lote&)>& preparar = {});

// A text of the program (code page 437 bytes) in UTF-8.
std::string A_UTF8(const std::string& cp437);

// A read-out as the headless run prints it: label, value, unit (UTF-8), tab-separated.
std::string LINEA_DE_LECTURA(const protocolo::Lectura& l);

}  // namespace arranque
