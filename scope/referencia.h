// referencia - a reference trace: a complete sweep kept (its points in the frames' units)
// and drawn behind the live traces of every later sweep in a dim colour of its own, with
// the settings it was taken at written in each frame's corner ("ref: Disparo = 30\xA7").
// The run loop draws a frame's reference just before the first live point of each sweep
// is drawn in it, so the live traces go over it and the next clearing takes it away.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/graph.h"

namespace referencia {

// The palette index the reference is drawn in (an RGB of its own: nothing else draws it),
// a dim slate behind every trace colour.
constexpr int COLOR = 230;
constexpr gfx::Rgb RGB{70, 80, 120};
// The settings' text: near-white letters on a box of the reference's colour, readable on
// the grey and the black frames alike (the box is drawn behind the live traces too).
constexpr int COLOR_TEXTO = 231;
constexpr gfx::Rgb RGB_TEXTO{240, 240, 250};

// Keeps the last complete sweep (scope/barrido.h) of every channel as the reference, with
// its settings' text; false when no sweep has completed yet.
bool tomar(const std::string& ajustes);
// No reference any more (the frames lose it at their next clearing).
void borrar();
bool hay();
const std::string& ajustes();
// Draws the reference of every channel in the frame of channel n, and the settings' text,
// unless it was drawn in that frame since the frame was last cleared.
void dibujar_marco(int32_t n);
// A new sweep: every frame takes its reference again at its first live point.
void nuevo_barrido();

}  // namespace referencia
