// laminas - the handout outputs of one headless run: a print figure of the scope's frames
// (--figure) and the harmonic table of every spectrum the run computed (--harmonics).
#pragma once

#include <string>

#include "experiments/common/protocolo.h"

namespace laminas {

// Makes the batch run's --png a print figure: the plotter draws its grid and borders in
// the kit's figure grid colour, and the screenshot is written by gfx::save_figure_png
// with the frames the plotter laid out. Call after protocolo::REINICIAR, before the run.
void PREPARAR_FIGURA(protocolo::Lote& lote);

// Keeps a copy of every spectrum computed from here on (see memorias::GUARDAR_ESPECTROS).
void GUARDAR_ESPECTROS();

// The harmonic table of the spectra kept, as CSV: per spectrum (the quantity the memory
// records, its unit, and the title of the chart it is drawn on) and harmonic 0 .. N div 2,
// the harmonic's frequency, amplitude (peak, in that unit; harmonic 0: the mean value), RMS
// value, amplitude relative to the fundamental, phase (x = sum of A cos(k w t + phase),
// t from the window's start) and the spectrum's THD (harmonics 2 .. N div 2 against the
// fundamental).
std::string TABLA_DE_ARMONICOS();

// Writes TABLA_DE_ARMONICOS() as `camino` (whole or not at all); false with the reason.
bool ESCRIBIR_ARMONICOS(const std::string& camino, std::string& por_que);

// A CSV cell: quoted when it holds a comma, a quote or a line break.
std::string CELDA_CSV(const std::string& texto);

}  // namespace laminas
