// trazado - what the plotter drew, kept so that the scope's cursor can read the traces
// at any instant: for every channel the points given to TRAZO in the sweep on screen and
// in the sweep before it, and the bars of its spectrum chart. The plotter writes it; the
// cursor reads it.
//
// Sections: [records] [writing, by the plotter] [reading]
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace trazado {

// ---------------------------------------------------------------- [records]
// One point given to TRAZO, in user values; `corte`: a new trace starts here (the pen was
// up), so nothing is drawn between the point before and this one.
struct Punto {
  double x, y;
  bool corte;
};

// The points of one channel, split into series by their order within one instant: a
// channel traced twice per step (a value and its base line, a band's two edges) has two
// series, each a trace of its own that runs forward in x.
using Series = std::vector<std::vector<Punto>>;

// One bar of a chart: position P on the chart's x axis (the bar stands over P .. P + 1),
// the harmonic it shows, and the values it runs between, in the frame's units.
struct Barra {
  int32_t posicion;
  int32_t armonico;
  double base, valor;
  int color;
};

struct Canal {
  Series actual;    // since the frame was last cleared: what it shows now
  Series anterior;  // the sweep before, moved here when the frame is cleared or time goes back
  std::vector<Barra> barras;  // the chart on screen (cleared with the frame)
};

const Canal& canal(int32_t n);

// ---------------------------------------------------------------- [writing, by the plotter]
// A point of TRAZO on channel n; pluma_arriba: the channel's pen was up.
void punto(int32_t n, double x, double y, bool pluma_arriba);
// The frame of channel n is cleared: every channel drawn on that frame keeps its points
// as the sweep before and starts empty, and the frame's bars are gone.
void borrado(int32_t n);
// A bar drawn on channel n, replacing one at the same position.
void barra(int32_t n, const Barra& b);
// A chart drawn afresh on channel n: its bars start empty.
void barras_nuevas(int32_t n);
// Every record empty (a new layout).
void vaciar();

// ---------------------------------------------------------------- [reading]
// Counts the changes that can change a reading of the record: a frame cleared, a sweep
// moved to the one before, bars drawn, a trace reaching its frame's right edge. Points
// added inside a sweep in progress do not count.
uint64_t generacion();

// The value of a series at x, on the straight segment the plotter drew there; none
// outside the traced span or in a gap between two traces.
std::optional<double> valor_en(const std::vector<Punto>& serie, double x);
// The series reach the right end xmax (within tolerance): the sweep is complete.
bool completo(const Series& s, double xmax, double tolerancia);

}  // namespace trazado
