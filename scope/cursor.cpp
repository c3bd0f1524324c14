// cursor - the scope's measuring cursor: hairlines and value boxes drawn over the frames
// with save-under, read from the plotter's record.
//
// Sections: [state] [frames] [readings] [text] [layout] [drawing] [public]
#include "scope/cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/graph.h"
#include "scope/canales.h"
#include "scope/trazado.h"
#include "scope/traxp.h"

namespace cursor {

namespace {

// ---------------------------------------------------------------- [state]
constexpr double GRADOS_POR_SEGUNDO = 18000.0;  // 360 degrees in 20 ms (50 Hz)
constexpr int COLOR_LINEA = traxp::VIOLETA;
constexpr int COLOR_FONDO = traxp::BLANCO;
constexpr int COLOR_TEXTO = traxp::NEGRO;

// The cursor draws palette colour c as colour PRIMER_COLOR + c, with the same RGB: no
// other drawing of the program uses those numbers, so a pixel of the cursor that shows
// anything else has been drawn over since.
void colores_propios() {
  for (int c = 0; c < 16; ++c) gfx::set_rgb(PRIMER_COLOR + c, gfx::PALETTE[c]);
}
int propio(int color) { return PRIMER_COLOR + (color & 15); }

// One rectangle the cursor covers: what lies beneath it and what the cursor shows there,
// both as the kit's images (device pixels: a window larger than the canvas draws at its
// own resolution, so one canvas pixel may hold several different device pixels).
struct Pieza {
  Rect r;
  std::vector<uint8_t> debajo;
  std::vector<uint8_t> encima;
};

// One row of a box: a colour swatch (the trace's colour) or a label, then its cells.
struct Fila {
  int muestra = -1;  // colour of the swatch, -1: the first cell is a label
  std::vector<std::string> celdas;
  bool cabecera = false;  // the column heads, repeated atop every band
  bool operator==(const Fila&) const = default;
};

// Everything to draw in one frame.
struct Dibujo {
  Rect marco;
  std::vector<int> lineas_x;
  std::vector<bool> lineas_fijas;  // a pin (dashed) or the live cursor (solid)
  std::vector<std::pair<Rect, std::string>> letras;
  std::vector<Fila> filas;
  std::vector<int> anchos;
  // The rows in bands side by side when they do not fit the frame's height: each band
  // holds rows of filas (indices), a continuation band repeating the column heads.
  std::vector<std::vector<size_t>> bandas;
  Rect caja{};
  bool con_caja = false;
  bool operator==(const Dibujo&) const = default;
};

struct Estado {
  bool activo = false;
  int x = -1, y = -1;  // the pointer as last sampled
  bool izquierdo = false;
  bool pausado = false;
  // Pins (times in seconds) and the time axis they were taken on.
  std::optional<double> a, b;
  double eje1 = 0.0, eje2 = 0.0;
  std::vector<Pieza> piezas;       // on screen now
  std::vector<Dibujo> dibujados;   // what they show
  std::vector<Caja> cajas;
  // What the boxes were last read from: while it stays the same, they are not read again.
  struct Clave {
    bool activo;
    int x, y;
    std::optional<double> a, b;
    bool pausado;
    uint64_t generacion;
    bool operator==(const Clave&) const = default;
  };
  std::optional<Clave> leido;
};
Estado e;

// ---------------------------------------------------------------- [frames]
// One frame of the screen and the channels drawn on it.
struct Marco {
  Rect r;
  std::vector<int32_t> canales;
  bool espectro = false;  // some channel shows bars
  bool tiempo = false;    // some channel has traced points
  double x1 = 0.0, x2 = 0.0;  // x window of the first channel with points or bars
};

bool tiene_puntos(const trazado::Series& s) {
  return std::any_of(s.begin(), s.end(), [](const auto& v) { return !v.empty(); });
}

std::vector<Marco> marcos() {
  std::vector<Marco> lista;
  for (int32_t c = 0; c <= traxp::NCANALESMAX; ++c) {
    const traxp::CUADRO& q = traxp::CANAL[static_cast<size_t>(c)];
    if (q.XP2 <= q.XP1 || q.YP2 <= q.YP1) continue;  // no frame laid out
    const Rect r{q.XP1, q.YP1, q.XP2, q.YP2};
    auto m = std::find_if(lista.begin(), lista.end(), [&](const Marco& o) {
      return o.r.x1 == r.x1 && o.r.y1 == r.y1 && o.r.x2 == r.x2 && o.r.y2 == r.y2;
    });
    if (m == lista.end()) {
      lista.push_back({r, {}, false, false, 0.0, 0.0});
      m = lista.end() - 1;
    }
    m->canales.push_back(c);
    const trazado::Canal& reg = trazado::canal(c);
    const bool barras = !reg.barras.empty();
    const bool puntos = tiene_puntos(reg.actual) || tiene_puntos(reg.anterior);
    if ((barras || puntos) && !m->espectro && !m->tiempo) {
      m->x1 = q.X1;
      m->x2 = q.X2;
    }
    m->espectro = m->espectro || barras;
    m->tiempo = m->tiempo || puntos;
  }
  return lista;
}

bool dentro(const Rect& r, int x, int y) { return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2; }

bool mismo_eje(double a1, double a2, double b1, double b2) {
  const double tol = 1e-9 * std::max(std::fabs(a2 - a1), 1e-300);
  return std::fabs(a1 - b1) <= tol && std::fabs(a2 - b2) <= tol;
}

// The x value at the middle of a pixel column, and the column of an x value (as TRAZOXY
// places a point).
double x_de_columna(const Marco& m, int x) {
  const double v = m.x1 + (x - m.r.x1 + 0.5) * (m.x2 - m.x1) / (m.r.x2 - m.r.x1);
  return std::clamp(v, std::min(m.x1, m.x2), std::max(m.x1, m.x2));
}

int columna_de_x(const Marco& m, double v) {
  return m.r.x1 + static_cast<int>((v - m.x1) * (m.r.x2 - m.r.x1) / (m.x2 - m.x1));
}

// ---------------------------------------------------------------- [readings]
// The last complete sweep of a channel: the one on screen once it has reached the right
// edge (a sweep held at its end, a unit that holds its picture), else the one before.
// Paused in the middle of a sweep, the half-drawn one is not read either.
const trazado::Series& fuente(int32_t c, const Marco& m) {
  const trazado::Canal& reg = trazado::canal(c);
  const double tolerancia = std::fabs(m.x2 - m.x1) * 1e-3;
  return trazado::completo(reg.actual, std::max(m.x1, m.x2), tolerancia) ? reg.actual : reg.anterior;
}

Lectura leer(const Marco& m, const std::string& nombre, double t) {
  Lectura l{nombre, t, GRADOS_POR_SEGUNDO * t, {}};
  for (int32_t c : m.canales) {
    const trazado::Series& s = fuente(c, m);
    if (!tiene_puntos(trazado::canal(c).actual) && !tiene_puntos(trazado::canal(c).anterior)) continue;
    Traza tr{c, traxp::CANAL[static_cast<size_t>(c)].COLOR, {}, "ch" + std::to_string(c), ""};
    const canales::Nombre* nombre = canales::de(c);
    for (const auto& serie : s) {
      const std::optional<double> v = trazado::valor_en(serie, t);
      if (nombre == nullptr) {
        tr.valores.push_back(v);
        continue;
      }
      // A named channel's first trace of an instant is its value; a second one (a lane's
      // base line, a thick trace's other edge) is drawing.
      tr.valores.push_back(v ? std::optional<double>(canales::en_unidades(c, *v)) : std::nullopt);
      break;
    }
    if (nombre != nullptr) {
      tr.nombre = nombre->nombre;
      tr.unidad = nombre->unidad;
    }
    if (tr.valores.empty()) tr.valores.push_back(std::nullopt);
    l.trazas.push_back(std::move(tr));
  }
  return l;
}

Lectura diferencia(const Lectura& a, const Lectura& b) {
  Lectura d{"B-A", b.t - a.t, b.angulo - a.angulo, b.trazas};
  for (size_t k = 0; k < d.trazas.size() && k < a.trazas.size(); ++k) {
    auto& v = d.trazas[k].valores;
    const auto& va = a.trazas[k].valores;
    for (size_t s = 0; s < v.size(); ++s) {
      if (s < va.size() && v[s] && va[s]) {
        v[s] = *v[s] - *va[s];
      } else {
        v[s] = std::nullopt;
      }
    }
  }
  return d;
}

// ---------------------------------------------------------------- [text]
std::string formato(const char* f, double v) {
  char texto[64];
  std::snprintf(texto, sizeof texto, f, v == 0.0 ? 0.0 : v);  // no "-0"
  return texto;
}

}  // namespace

std::string texto_valor(double v) {
  const double a = std::fabs(v);
  if (a != 0.0 && (a < 1e-3 || a >= 1e5)) return formato("%.2e", v);
  // Three significant digits, trailing zeros kept: 434, 43.4, 4.34, 0.434, 0.0434.
  char texto[64];
  int decimales = a == 0.0 ? 2 : 2 - static_cast<int>(std::floor(std::log10(a)));
  std::snprintf(texto, sizeof texto, "%.*f", std::max(decimales, 0), v);
  // Rounding may carry into a fourth digit (9.995 -> 10.00): one decimal fewer.
  if (decimales > 0 && std::fabs(std::strtod(texto, nullptr)) >= std::pow(10.0, 3 - decimales)) {
    std::snprintf(texto, sizeof texto, "%.*f", decimales - 1, v);
  }
  const std::string s = texto;
  return std::strtod(texto, nullptr) == 0.0 && !s.empty() && s[0] == '-' ? s.substr(1) : s;  // no "-0"
}

namespace {

std::string texto_valores(const Traza& t) {
  std::string s;
  for (size_t k = 0; k < t.valores.size(); ++k) {
    if (k > 0) s += " / ";
    s += t.valores[k] ? texto_valor(*t.valores[k]) : "--";
  }
  return t.unidad.empty() || s == "--" ? s : s + " " + t.unidad;
}


std::vector<Fila> filas_de_tiempo(const Caja& c) {
  std::vector<Fila> filas;
  if (c.columnas.size() > 1) {
    Fila cabecera{-1, {"", ""}, true};
    for (const Lectura& l : c.columnas) cabecera.celdas.push_back(l.nombre);
    filas.push_back(cabecera);
  }
  Fila angulo{-1, {"", "\xA0ngulo"}};
  Fila tiempo{-1, {"", "t"}};
  for (const Lectura& l : c.columnas) {
    angulo.celdas.push_back(formato("%.1f\xA7", l.angulo));
    tiempo.celdas.push_back(formato("%.3f ms", l.t * 1000.0));
  }
  filas.push_back(angulo);
  filas.push_back(tiempo);
  const size_t n = c.columnas.empty() ? 0 : c.columnas.front().trazas.size();
  for (size_t k = 0; k < n; ++k) {
    Fila f{c.columnas.front().trazas[k].color, {"", c.columnas.front().trazas[k].nombre}};
    for (const Lectura& l : c.columnas) f.celdas.push_back(texto_valores(l.trazas[k]));
    filas.push_back(f);
  }
  return filas;
}

std::vector<Fila> filas_de_espectro(const Caja& c) {
  std::vector<Fila> filas{{-1, {"arm\xA2nico", std::to_string(c.armonico)}}};
  for (const Traza& t : c.barras) filas.push_back({t.color, {"", texto_valores(t)}});
  return filas;
}

// ---------------------------------------------------------------- [layout]
constexpr int MARGEN = 4;        // inside the box's border
constexpr int SEPARACION = 10;   // between columns
constexpr int ANCHO_MUESTRA = 14;
constexpr int DESPLAZAMIENTO = 8;  // between the hairline and the box

void estilo_texto() {
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  gfx::SETTEXTJUSTIFY(gfx::LEFTTEXT, gfx::TOPTEXT);
}

std::vector<int> anchos(const std::vector<Fila>& filas) {
  std::vector<int> a;
  for (const Fila& f : filas) {
    if (a.size() < f.celdas.size()) a.resize(f.celdas.size(), 0);
    for (size_t k = 0; k < f.celdas.size(); ++k) {
      const int w = (k == 0 && f.muestra >= 0) ? ANCHO_MUESTRA : gfx::TEXTWIDTH(f.celdas[k]);
      a[k] = std::max(a[k], w);
    }
  }
  return a;
}

// The width of a band of rows: its cells and the space between them.
int ancho_de_banda(const std::vector<int>& anchos) {
  int w = -SEPARACION;
  for (int a : anchos) w += a + SEPARACION;
  return std::max(w, 0);
}

// The rows in bands of at most `caben` rows: the first band from the top, each further one
// beginning with the column heads.
std::vector<std::vector<size_t>> bandas_de_filas(const std::vector<Fila>& filas, int caben) {
  const size_t n = filas.size();
  const size_t repetidas = n > 0 && filas[0].cabecera ? 1 : 0;
  const auto por_banda = static_cast<size_t>(std::max(caben, static_cast<int>(repetidas) + 1));
  std::vector<std::vector<size_t>> bandas(1);
  for (size_t i = 0; i < n; ++i) {
    if (bandas.back().size() == por_banda) {
      bandas.emplace_back();
      for (size_t r = 0; r < repetidas; ++r) bandas.back().push_back(r);
    }
    bandas.back().push_back(i);
  }
  return bandas;
}

// The box in a corner of the frame (top left, top right, bottom left, bottom right, in that
// order of preference): the one that covers the fewest points of the frame's traces.
// Spectrum charts keep the box beside the pointer's column, on the side where it fits.
Rect en_esquina(const Rect& marco, int esquina, int ancho, int alto) {
  const int x1 = esquina % 2 == 0 ? marco.x1 + 3 : std::max(marco.x2 - 2 - ancho, marco.x1 + 3);
  const int y1 = esquina < 2 ? marco.y1 + 3 : std::max(marco.y2 - 2 - alto, marco.y1 + 3);
  return {x1, y1, std::min(x1 + ancho - 1, marco.x2), std::min(y1 + alto - 1, marco.y2)};
}

Rect junto_a_columna(const Rect& marco, int x, int ancho, int alto) {
  int x1 = x + DESPLAZAMIENTO;
  if (x1 + ancho - 1 > marco.x2 - 2) x1 = x - DESPLAZAMIENTO - ancho + 1;
  x1 = std::max(x1, marco.x1 + 2);
  const int y1 = marco.y1 + 3;
  return {x1, y1, std::min(x1 + ancho - 1, marco.x2), std::min(y1 + alto - 1, marco.y2)};
}

// The pixels of the frame's traces (the last complete sweep, as TRAZOXY places them, one
// per pixel step along each segment) that fall in each rectangle.
std::vector<long> puntos_dentro(const std::vector<int32_t>& canales_del_marco, const std::vector<Rect>& rects) {
  std::vector<long> cuenta(rects.size(), 0);
  for (int32_t c : canales_del_marco) {
    const traxp::CUADRO& q = traxp::CANAL[static_cast<size_t>(c)];
    if (q.X2 == q.X1 || q.Y2 == q.Y1) continue;
    const Marco m{{q.XP1, q.YP1, q.XP2, q.YP2}, {c}, false, true, q.X1, q.X2};
    for (const auto& serie : fuente(c, m)) {
      int xa = 0, ya = 0;
      for (size_t i = 0; i < serie.size(); ++i) {
        const trazado::Punto& p = serie[i];
        const double fx = (p.x - q.X1) * (q.XP2 - q.XP1) / (q.X2 - q.X1);
        const double fy = (q.Y2 - p.y) * (q.YP2 - q.YP1) / (q.Y2 - q.Y1);
        const int xb = q.XP1 + static_cast<int>(std::clamp(fx, -1.0, q.XP2 - q.XP1 + 1.0));
        const int yb = q.YP1 + static_cast<int>(std::clamp(fy, -1.0, q.YP2 - q.YP1 + 1.0));
        const bool segmento = i > 0 && !p.corte;
        const int pasos = segmento ? std::max(std::abs(xb - xa), std::abs(yb - ya)) : 0;
        for (int k = segmento ? 1 : 0; k <= pasos; ++k) {
          const int x = pasos == 0 ? xb : xa + (xb - xa) * k / pasos;
          const int y = pasos == 0 ? yb : ya + (yb - ya) * k / pasos;
          for (size_t r = 0; r < rects.size(); ++r) {
            if (dentro(rects[r], x, y)) ++cuenta[r];
          }
        }
        xa = xb;
        ya = yb;
      }
    }
  }
  return cuenta;
}

Rect lugar_de_caja(const Rect& marco, const std::vector<int32_t>& canales_del_marco, int ancho, int alto) {
  std::vector<Rect> esquinas;
  for (int k = 0; k < 4; ++k) esquinas.push_back(en_esquina(marco, k, ancho, alto));
  const std::vector<long> cuenta = puntos_dentro(canales_del_marco, esquinas);
  const auto mejor = std::min_element(cuenta.begin(), cuenta.end()) - cuenta.begin();
  return esquinas[static_cast<size_t>(mejor)];
}

// A letter naming a pin, at the foot of its hairline.
Rect lugar_de_letra(const Rect& marco, int x, const std::string& letra) {
  const int w = gfx::TEXTWIDTH(letra);
  const int h = gfx::TEXTHEIGHT("H");
  return {std::min(x + 2, marco.x2), std::max(marco.y2 - h - 1, marco.y1),
          std::min(x + 2 + w, marco.x2), marco.y2 - 1};
}

// ---------------------------------------------------------------- [drawing]
// Horizontal lines of one colour: a filled rectangle that leaves the fill style alone.
void rellenar(int x1, int y1, int x2, int y2, int color) {
  gfx::SETCOLOR(propio(color));
  for (int y = y1; y <= y2; ++y) gfx::LINE(x1, y, x2, y);
}

// Each piece is drawn through a viewport clipped to the rectangle saved for it, so that
// nothing outside what was saved is ever touched.
void dibujar(const Dibujo& d) {
  const Rect& m = d.marco;
  gfx::SETCOLOR(propio(COLOR_LINEA));
  for (size_t k = 0; k < d.lineas_x.size(); ++k) {
    const int x = d.lineas_x[k];
    gfx::SETVIEWPORT(x, m.y1 + 1, x, m.y2 - 1, true);
    gfx::SETLINESTYLE(d.lineas_fijas[k] ? gfx::DASHEDLN : gfx::SOLIDLN, 0, gfx::NORMWIDTH);
    gfx::LINE(0, 0, 0, m.y2 - m.y1 - 2);
  }
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, gfx::NORMWIDTH);
  for (const auto& [r, letra] : d.letras) {
    gfx::SETVIEWPORT(r.x1, r.y1, r.x2, r.y2, true);
    gfx::OUTTEXTXY(0, 0, letra);
  }
  if (!d.con_caja) return;
  const Rect& c = d.caja;
  gfx::SETVIEWPORT(c.x1, c.y1, c.x2, c.y2, true);
  const int w = c.x2 - c.x1, h = c.y2 - c.y1;
  rellenar(0, 0, w, h, COLOR_FONDO);
  gfx::SETCOLOR(propio(COLOR_TEXTO));
  gfx::RECTANGLE(0, 0, w, h);
  const int alto = gfx::TEXTHEIGHT("H");
  for (size_t b = 0; b < d.bandas.size(); ++b) {
    int y = MARGEN;
    for (const size_t i : d.bandas[b]) {
      const Fila& f = d.filas[i];
      int x = MARGEN + static_cast<int>(b) * (ancho_de_banda(d.anchos) + 2 * SEPARACION);
      for (size_t k = 0; k < f.celdas.size(); ++k) {
        if (k == 0 && f.muestra >= 0) {
          const int ym = y + alto / 2;
          rellenar(x, ym - 4, x + ANCHO_MUESTRA - 1, ym + 3, f.muestra);
          gfx::SETCOLOR(propio(COLOR_TEXTO));
          gfx::RECTANGLE(x, ym - 4, x + ANCHO_MUESTRA - 1, ym + 3);
        } else {
          gfx::SETCOLOR(propio(COLOR_TEXTO));
          gfx::OUTTEXTXY(x, y, f.celdas[k]);
        }
        x += d.anchos[k] + SEPARACION;
      }
      y += alto;
    }
  }
}

// The pixels of r as they are on screen, as the kit's image.
void leer(const Rect& r, std::vector<uint8_t>& imagen) {
  imagen.resize(gfx::IMAGESIZE(r.x1, r.y1, r.x2, r.y2));
  gfx::GETIMAGE(r.x1, r.y1, r.x2, r.y2, imagen.data());
}

void guardar(const Rect& r) {
  Pieza p{r, {}, {}};
  leer(r, p.debajo);
  e.piezas.push_back(std::move(p));
}

// The kit's settings that the cursor changes, put back afterwards.
struct Ajustes {
  gfx::ViewPortType vista;
  gfx::LineSettingsType linea;
  gfx::TextSettingsType texto;
  int color;

  Ajustes() {
    gfx::GETVIEWSETTINGS(vista);
    gfx::GETLINESETTINGS(linea);
    gfx::GETTEXTSETTINGS(texto);
    color = gfx::GETCOLOR();
    gfx::SETVIEWPORT(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), true);
  }
  ~Ajustes() {
    gfx::SETVIEWPORT(vista.x1, vista.y1, vista.x2, vista.y2, vista.clip);
    gfx::SETLINESTYLE(linea.linestyle, linea.upattern, linea.thickness);
    gfx::SETTEXTSTYLE(texto.font, texto.direction, texto.charsize);
    gfx::SETTEXTJUSTIFY(texto.horiz, texto.vert);
    gfx::SETCOLOR(color);
  }
  Ajustes(const Ajustes&) = delete;
  Ajustes& operator=(const Ajustes&) = delete;
};

// The box's size for its rows, and its place: a corner of a time frame (its channels
// given), beside column x in a spectrum chart.
void medir_caja(Dibujo& d, int x, const std::vector<int32_t>* canales_del_marco) {
  d.anchos = anchos(d.filas);
  // As many rows as the frame's height takes below the box's top (marco.y1 + 3); more go
  // into further bands beside the first.
  const int alto_fila = gfx::TEXTHEIGHT("H");
  const int caben = (d.marco.y2 - (d.marco.y1 + 3) + 1 - 2 * MARGEN - 1) / std::max(alto_fila, 1);
  d.bandas = bandas_de_filas(d.filas, caben);
  const auto nbandas = static_cast<int>(d.bandas.size());
  const int ancho = 2 * MARGEN + nbandas * ancho_de_banda(d.anchos) + (nbandas - 1) * 2 * SEPARACION + 1;
  const int alto = 2 * MARGEN + static_cast<int>(d.bandas.front().size()) * alto_fila + 1;
  d.caja = canales_del_marco != nullptr ? lugar_de_caja(d.marco, *canales_del_marco, ancho, alto)
                                        : junto_a_columna(d.marco, x, ancho, alto);
  d.con_caja = true;
}

// The spectrum chart under the pointer: the harmonic and each channel's bar there.
std::vector<Dibujo> dibujos_de_espectro(const Marco& m) {
  const auto posicion = static_cast<int32_t>(std::floor(x_de_columna(m, e.x)));
  Caja caja{m.canales.front(), m.r, {}, true, {}, 0, {}, {}};
  bool hay = false;
  for (int32_t c : m.canales) {
    for (const trazado::Barra& b : trazado::canal(c).barras) {
      if (b.posicion != posicion) continue;
      caja.armonico = b.armonico;
      caja.barras.push_back({c, b.color, {b.valor}, "", ""});
      hay = true;
    }
  }
  if (!hay) return {};
  Dibujo d;
  d.marco = m.r;
  d.filas = filas_de_espectro(caja);
  medir_caja(d, e.x, nullptr);
  caja.caja = d.caja;
  e.cajas.push_back(caja);
  return {d};
}

// Every frame on the pointer's time axis: hairlines of the live cursor and the pins, and
// a box of readings.
std::vector<Dibujo> dibujos_de_tiempo(const std::vector<Marco>& todos, const Marco& bajo) {
  const double t = x_de_columna(bajo, e.x);
  const bool pines = e.a && mismo_eje(e.eje1, e.eje2, bajo.x1, bajo.x2);
  std::vector<Dibujo> dibujos;
  for (const Marco& m : todos) {
    if (!m.tiempo || m.espectro || !mismo_eje(m.x1, m.x2, bajo.x1, bajo.x2)) continue;
    Caja caja{m.canales.front(), m.r, {}, false, {}, 0, {}, {}};
    Dibujo d;
    d.marco = m.r;
    const int x_vivo = columna_de_x(m, t);
    d.lineas_x.push_back(x_vivo);
    d.lineas_fijas.push_back(false);
    if (pines) {
      caja.columnas.push_back(leer(m, "A", *e.a));
      d.lineas_x.push_back(columna_de_x(m, *e.a));
      d.lineas_fijas.push_back(true);
      d.letras.push_back({lugar_de_letra(m.r, d.lineas_x.back(), "A"), "A"});
      if (e.b) {
        caja.columnas.push_back(leer(m, "B", *e.b));
        caja.columnas.push_back(diferencia(caja.columnas[0], caja.columnas[1]));
        d.lineas_x.push_back(columna_de_x(m, *e.b));
        d.lineas_fijas.push_back(true);
        d.letras.push_back({lugar_de_letra(m.r, d.lineas_x.back(), "B"), "B"});
      } else {
        caja.columnas.push_back(leer(m, "cursor", t));
      }
    } else {
      caja.columnas.push_back(leer(m, "cursor", t));
    }
    d.filas = filas_de_tiempo(caja);
    medir_caja(d, x_vivo, &m.canales);
    caja.caja = d.caja;
    caja.lineas_x = d.lineas_x;
    e.cajas.push_back(std::move(caja));
    dibujos.push_back(std::move(d));
  }
  return dibujos;
}

std::optional<Marco> marco_bajo(const std::vector<Marco>& todos) {
  for (const Marco& m : todos) {
    if (dentro(m.r, e.x, e.y) && (m.espectro || m.tiempo)) return m;
  }
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- [public]
bool activo() { return e.activo; }

void conmutar() {
  e.activo = !e.activo;
  if (!e.activo) {
    e.a.reset();
    e.b.reset();
  }
}

void reiniciar() { e = Estado(); }

void pantalla_nueva() {
  e.piezas.clear();
  e.dibujados.clear();
  e.leido.reset();
}

// Pixels of the cursor that something else has drawn over since it was shown: what was
// drawn there is what now lies beneath the cursor, and the cursor's pixel goes back on
// top. Exact, since nothing else draws in the cursor's colours. The images compare byte
// for byte: their headers are equal while the scale is, and a change of scale (the
// window resized, the screen about to be repainted) leaves nothing to repair.
void reparar() {
  if (e.piezas.empty()) return;
  if (!gfx::graph_open()) {  // the window was closed under it: nothing to put back
    e.piezas.clear();
    e.dibujados.clear();
    return;
  }
  const Ajustes ajustes;  // the whole screen as the viewport: the pieces' places are absolute
  // All pieces are read before any pixel goes back: where pieces overlap, each of them
  // must see what was drawn there.
  static std::vector<std::vector<uint8_t>> ahora;
  ahora.resize(e.piezas.size());
  bool cambio = false;
  for (size_t k = 0; k < e.piezas.size(); ++k) {
    const Pieza& p = e.piezas[k];
    ahora[k].clear();
    if (gfx::SAMEIMAGE(p.r.x1, p.r.y1, p.r.x2, p.r.y2, p.encima.data())) continue;
    leer(p.r, ahora[k]);
    if (ahora[k].size() != p.encima.size()) {  // another scale: the screen is redrawn anew
      e.piezas.clear();
      e.dibujados.clear();
      e.leido.reset();
      return;
    }
    cambio = true;
  }
  if (!cambio) return;
  for (size_t k = 0; k < e.piezas.size(); ++k) {
    if (ahora[k].empty()) continue;
    Pieza& p = e.piezas[k];
    for (size_t i = 0; i < ahora[k].size(); ++i) {
      if (ahora[k][i] != p.encima[i]) p.debajo[i] = ahora[k][i];
    }
    gfx::PUTIMAGE(p.r.x1, p.r.y1, p.encima.data(), gfx::COPYPUT);
  }
}

void ocultar() {
  if (e.piezas.empty()) return;
  reparar();
  if (e.piezas.empty()) return;
  const Ajustes ajustes;
  // Every piece was saved before anything of the cursor was drawn: any order restores.
  for (const Pieza& p : e.piezas) gfx::PUTIMAGE(p.r.x1, p.r.y1, p.debajo.data(), gfx::COPYPUT);
  e.piezas.clear();
  e.dibujados.clear();
  e.leido.reset();
}

void raton(int x, int y, bool izquierdo, bool pausado) {
  const bool pulsado = izquierdo && !e.izquierdo;
  e.x = x;
  e.y = y;
  e.izquierdo = izquierdo;
  e.pausado = pausado;
  if (!pulsado || !e.activo) return;
  const std::vector<Marco> todos = marcos();
  const std::optional<Marco> m = marco_bajo(todos);
  if (!m || m->espectro) return;
  const double t = x_de_columna(*m, x);
  if (!e.a || !mismo_eje(e.eje1, e.eje2, m->x1, m->x2)) {
    e.a = t;
    e.b.reset();
    e.eje1 = m->x1;
    e.eje2 = m->x2;
  } else if (!e.b) {
    e.b = t;
  } else {
    e.a = t;  // a third click starts a new pair
    e.b.reset();
  }
}

void mostrar() {
  reparar();
  const Estado::Clave clave{e.activo, e.x, e.y, e.a, e.b, e.pausado, trazado::generacion()};
  if (!e.piezas.empty() && e.leido == clave) return;  // on screen as it should be
  e.cajas.clear();
  std::vector<Dibujo> dibujos;
  if (e.activo && gfx::graph_open()) {
    const std::vector<Marco> todos = marcos();
    if (const std::optional<Marco> m = marco_bajo(todos)) {
      const Ajustes ajustes;
      estilo_texto();
      dibujos = m->espectro ? dibujos_de_espectro(*m) : dibujos_de_tiempo(todos, *m);
    }
  }
  if (!e.piezas.empty() && dibujos == e.dibujados) {  // already on screen
    e.leido = clave;
    return;
  }
  ocultar();
  if (dibujos.empty()) return;
  const Ajustes ajustes;
  estilo_texto();
  colores_propios();
  // Save all that will be covered before drawing any of it.
  for (const Dibujo& d : dibujos) {
    for (int x : d.lineas_x) guardar({x, d.marco.y1 + 1, x, d.marco.y2 - 1});
    for (const auto& letra : d.letras) guardar(letra.first);
    if (d.con_caja) guardar(d.caja);
  }
  for (const Dibujo& d : dibujos) dibujar(d);
  gfx::SETVIEWPORT(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), true);  // dibujar left a piece's
  for (Pieza& p : e.piezas) leer(p.r, p.encima);
  e.dibujados = std::move(dibujos);
  e.leido = clave;
}

bool visible() { return !e.piezas.empty(); }

const std::vector<Caja>& cajas() { return e.cajas; }

std::vector<std::vector<std::string>> textos(const Caja& caja) {
  std::vector<std::vector<std::string>> out;
  for (const Fila& f : caja.espectro ? filas_de_espectro(caja) : filas_de_tiempo(caja)) {
    out.push_back(f.celdas);
    if (f.muestra >= 0) out.back()[0].clear();
  }
  return out;
}

}  // namespace cursor
