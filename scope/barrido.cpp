// barrido - the last complete sweep's points and screen image.
#include "scope/barrido.h"

#include <array>

#include "gfx/graph.h"
#include "scope/traxp.h"
#include "scope/valvulas.h"

namespace barrido {

namespace {

struct Ultimo {
  std::array<trazado::Series, traxp::NCANALESMAX + 1> series;
  std::array<double, traxp::NCANALESMAX + 1> x1{}, x2{};
  uint64_t cuantos = 0;
  std::vector<uint8_t> pantalla;  // GETIMAGE of the whole screen; empty: none
  unsigned tamano = 0;            // IMAGESIZE when it was taken
};
Ultimo ultimo;

// The kit's viewport and colour, put back afterwards: the images are of the whole screen.
struct PantallaEntera {
  gfx::ViewPortType vista;
  PantallaEntera() {
    gfx::GETVIEWSETTINGS(vista);
    gfx::SETVIEWPORT(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), true);
  }
  ~PantallaEntera() { gfx::SETVIEWPORT(vista.x1, vista.y1, vista.x2, vista.y2, vista.clip); }
  PantallaEntera(const PantallaEntera&) = delete;
  PantallaEntera& operator=(const PantallaEntera&) = delete;
};

unsigned tamano_de_pantalla() { return gfx::IMAGESIZE(0, 0, gfx::GETMAXX(), gfx::GETMAXY()); }

}  // namespace

// ---------------------------------------------------------------- [the sweep]
void terminado(bool guardar_pantalla) {
  for (int32_t n = 0; n <= traxp::NCANALESMAX; ++n) {
    const auto k = static_cast<size_t>(n);
    ultimo.series[k] = trazado::canal(n).actual;  // assignment keeps the vectors' room
    ultimo.x1[k] = traxp::CANAL[k].X1;
    ultimo.x2[k] = traxp::CANAL[k].X2;
  }
  valvulas::terminado();
  ++ultimo.cuantos;
  if (guardar_pantalla && gfx::graph_open()) {
    const PantallaEntera entera;
    ultimo.tamano = tamano_de_pantalla();
    ultimo.pantalla.resize(ultimo.tamano);
    gfx::GETIMAGE(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), ultimo.pantalla.data());
  }
}

uint64_t cuantos() { return ultimo.cuantos; }

const trazado::Series& serie(int32_t n) {
  static const trazado::Series vacia;
  return n >= 0 && n <= traxp::NCANALESMAX ? ultimo.series[static_cast<size_t>(n)] : vacia;
}

double x1(int32_t n) { return n >= 0 && n <= traxp::NCANALESMAX ? ultimo.x1[static_cast<size_t>(n)] : 0.0; }
double x2(int32_t n) { return n >= 0 && n <= traxp::NCANALESMAX ? ultimo.x2[static_cast<size_t>(n)] : 0.0; }

void olvidar() {
  for (auto& s : ultimo.series) s.clear();
  ultimo.cuantos = 0;
  valvulas::olvidar();
  ultimo.pantalla.clear();
  ultimo.tamano = 0;
}

// ---------------------------------------------------------------- [the screen]
// The image of the sweep goes into the framebuffer for the time of the write, with the
// display held (nothing of it is presented), and the screen as it was goes back.
bool guardar_png(const std::string& camino) {
  if (ultimo.pantalla.empty() || !gfx::graph_open() || ultimo.tamano != tamano_de_pantalla()) {
    return gfx::save_png(camino);
  }
  const PantallaEntera entera;
  const bool retenida = gfx::display_held();
  gfx::hold_display(true);
  std::vector<uint8_t> ahora(ultimo.tamano);
  gfx::GETIMAGE(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), ahora.data());
  gfx::PUTIMAGE(0, 0, ultimo.pantalla.data(), gfx::COPYPUT);
  const bool bien = gfx::save_png(camino);
  gfx::PUTIMAGE(0, 0, ahora.data(), gfx::COPYPUT);
  gfx::hold_display(retenida);
  return bien;
}

}  // namespace barrido
