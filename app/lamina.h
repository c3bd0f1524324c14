// lamina - a plot for print of values against a variable: measured points as markers, a
// formula's values as a line, on white with axes, ticks, units and a legend, drawn with
// the graphics kit on its headless backend and written as a PNG.
#pragma once

#include <string>
#include <vector>

namespace lamina {

struct Serie {
  std::string nombre;      // the legend's text (UTF-8)
  std::vector<double> y;   // one value per x of the plot; NaN: no point there
  bool linea = false;      // false: markers at the points, true: a line through them
  int color = 1;           // palette colour (0..15)
  std::vector<double> x = {};  // the series' own abscissae (a finer curve); empty: the plot's
};

struct Grafica {
  std::string titulo;  // UTF-8
  std::string eje_x;   // label of the x axis with its unit
  std::string eje_y;   // label of the y axis with its unit
  std::vector<double> x;
  std::vector<Serie> series;
};

// Draws the plot on a headless canvas of ancho x alto at `escala` (closing the graphics
// window, which the caller must not have in use) and writes it as `camino`. False, with a
// line on standard error, when it cannot be written.
bool DIBUJAR_PNG(const Grafica& g, const std::string& camino, int ancho, int alto, double escala);

}  // namespace lamina
