// osciloscopio - the scope's keys and what the run loop does at the end of every sweep:
// Space runs to the end of the present sweep and holds it on screen (a single sweep;
// Space again runs one more, P resumes), F12 saves the last complete sweep, R keeps it as
// a reference trace (R again clears it), M shows the measurements taken from it.
// protocolo's PASEO installs these while the circuit runs and calls the sweep hooks.
//
// Sections: [installation] [sweep hooks] [measurements]
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "scope/medidas.h"

namespace osciloscopio {

// ---------------------------------------------------------------- [installation]
// The panel's Space, R and M and the kit's F12 writer, for the run that starts.
void instalar();
void retirar();

// ---------------------------------------------------------------- [sweep hooks]
// The present sweep's picture is whole (its last point drawn, no traced frame cleared
// yet): it becomes the last complete sweep (with the screen's image in the window), and
// a single sweep asked for holds here until Space, P or the leave.
// guardar_pantalla: keep the screen's image for F12 (not in a batch run).
void barrido_completo(bool guardar_pantalla);
// A new sweep begins: frames draw the reference again before their first live point.
void barrido_nuevo();
// The first live point of this sweep is about to be drawn on channel n's frame.
void primer_trazo(int32_t n);

// Space: run to the end of the present sweep and hold (held: run one more; paused:
// resume until the end of this sweep).
void un_barrido();
// A sweep is being held at its end.
bool retenido();
// R: keep the last complete sweep as the reference with the panel's settings, or clear
// the reference that is kept.
void conmutar_referencia();
// The panel's settings as the reference names them: "Disparo = 30\xA7, L = 30 mH" (the
// variable controls' labels, values and units, code page 437).
std::string ajustes_del_panel();

// ---------------------------------------------------------------- [measurements]
// The lines of the M window: the measurements of the frame of channel `canal` (every
// frame for -1), code page 437.
std::vector<std::string> lineas_de_medidas(int32_t canal);
// The measurement of a read-out whose panel value is a formula ("u", "Gama"), if the last
// complete sweep gives one.
std::optional<medidas::Medida> medida_de_lectura(const std::string& etiqueta);
// "--measure": every measurement, "label<TAB>value<TAB>unit" a line (UTF-8); false when
// the stream failed.
bool imprimir(std::ostream& out);

}  // namespace osciloscopio
