// cursor - a measuring cursor on the scope. With the mouse over a time frame a vertical
// hairline marks that instant on every frame with the same time axis, and each of them
// gets a box with the electrical angle, the time and the value of each of its traces
// there, in the frame's units; over a spectrum chart the box gives the harmonic and the
// height of the bar under the mouse. A click pins cursor A, a second click cursor B and
// shows the differences B - A. The key C switches it on and off (off at start).
//
// The cursor is drawn over the picture with the pixels it covers saved, in colours of its
// own (copies of the palette's, numbered from PRIMER_COLOR) that nothing else draws in.
// Whatever the simulation draws where the cursor stands is thus recognised at the end of
// the panel's poll: it becomes what lies beneath the cursor, and the cursor's pixels go
// back on top. Before the panel serves a key or a click (which may open a window over
// the frames) the cursor is taken off altogether. So no trace stays drawn over it, and
// once it is gone the screen is exactly what it would have been without it, at the cost
// of comparing its few rectangles with the screen after every step.
//
// Values come from the plotter's record (scope/trazado.h), always from the last complete
// sweep, running or paused, in physical units: a channel named for the CSV
// (scope/canales.h) shows its name, unit and value with its lane's offset and drawing
// scale taken out ("uD 434 V"); an unnamed one "chN" and its drawn values. A box stands
// in the corner of its frame that covers the fewest points of the traces there.
//
// Sections: [switching] [the panel's poll] [what the boxes show]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cursor {

// The cursor draws palette colour c in colour PRIMER_COLOR + c (same RGB).
constexpr int PRIMER_COLOR = 240;

// ---------------------------------------------------------------- [switching]
bool activo();
// On, or off (which forgets the pins and takes the cursor off the screen at the next
// hiding, which the panel's poll has already done).
void conmutar();
// Off, no pins, nothing remembered on screen: a new graphics window.
void reiniciar();
// The whole screen was drawn anew (the window changed size): what the cursor had on it is
// gone; it stays on, with its pins, and is drawn again at the next poll.
void pantalla_nueva();

// ---------------------------------------------------------------- [the panel's poll]
// Takes the cursor off the screen: every pixel it covers shows what lies beneath it.
void ocultar();
// Takes in what has been drawn over the cursor since it was shown (it now lies beneath)
// and puts the cursor's pixels back on top.
void reparar();
// The pointer as the poll sampled it (canvas pixels, left button down) and whether the
// simulation is paused. A press of the left button over a time frame pins a cursor.
void raton(int x, int y, bool izquierdo, bool pausado);
// Brings the screen up to the present state: repairs the cursor, and redraws it when it
// has changed (saving what it covers), or takes it off when it is off or the pointer is
// outside the frames.
void mostrar();
bool visible();

// ---------------------------------------------------------------- [what the boxes show]
// The value of one channel at an instant (or its bar at a harmonic): one value per series
// (a channel traced twice per step has two); none where nothing is traced.
struct Traza {
  int32_t canal;
  int color;
  std::vector<std::optional<double>> valores;  // a named channel: its value alone
  std::string nombre;  // "uD", or "ch7" for an unnamed channel
  std::string unidad;  // "V"; empty for an unnamed channel
};

// One column of a time frame's box: the instant and the values of the frame's traces.
struct Lectura {
  std::string nombre;  // "cursor", "A", "B", or "B-A" for the differences
  double t;            // seconds
  double angulo;       // electrical degrees at 50 Hz, 18000 t
  std::vector<Traza> trazas;
};

struct Rect {
  int x1, y1, x2, y2;
  bool operator==(const Rect&) const = default;
};

// The box of one frame, as drawn.
struct Caja {
  int32_t canal;  // the frame's lowest channel
  Rect marco;     // the frame's rectangle
  Rect caja;      // the box's rectangle on screen (within the frame)
  bool espectro;
  std::vector<Lectura> columnas;  // time frame: live cursor and pins, then B - A
  int32_t armonico = 0;           // spectrum: the harmonic under the mouse
  std::vector<Traza> barras;      // spectrum: the height of each channel's bar there
  std::vector<int> lineas_x;      // columns of the hairlines drawn in the frame
};

// The boxes of the cursor's last showing (empty when it showed none), kept after it is
// hidden until it is shown again.
const std::vector<Caja>& cajas();
// The text of a box as drawn, row by row and cell by cell (a swatch's cell is empty):
// for a time frame the column heads (with pins), "\xA0ngulo" and "t" rows, then one row
// per trace: its name, then its value and unit in each column ("434 V", "--" where
// nothing is traced).
std::vector<std::vector<std::string>> textos(const Caja& caja);
// A value with three significant digits ("434", "1.00", "0.0123"; powers of ten past
// 1e5 and below 1e-3).
std::string texto_valor(double v);

}  // namespace cursor
