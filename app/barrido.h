// barrido - a parameter sweep from the command line: the simulation run once per value
// of one control, each run brought to its steady state, and one table of every read-out
// against the value (standard output, --sweep-csv), with a plot of chosen read-outs
// beside their formulas (--sweep-png).
#pragma once

#include <iosfwd>

#include "app/cli.h"
#include "experiments/common/registro.h"

namespace barrido {

// Runs the sweep of o.barrido and writes its table on `out` (UTF-8, tab-separated, units
// in the header). Values outside the control's limits, a control the unit lacks and a
// --sweep-plot label it does not show end the program with code 2 before the first run.
// Returns the exit code: 0, or 1 when a file could not be written.
int EJECUTAR(const registro::Simulacion& s, const cli::Opciones& o, std::ostream& out);

}  // namespace barrido
