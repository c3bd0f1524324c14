// protocolo - the driver call shared by every simulation: batch runs (sweep count,
// screenshot, CSV of the traced points), display pace in the window, parameters by name.
//
// Sections: [state] [settle] [theory and csv names] [csv] [sweep observer]
//           [modal notes in batch runs] [driver call] [hold] [loop without engine]
//           [read-outs] [ends]
#include "experiments/common/protocolo.h"
#include "experiments/common/parametros.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>

#include "engine/filusr.h"
#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/common/osciloscopio.h"
#include "experiments/common/remuestreo.h"
#include "gfx/file_out.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/raton.h"
#include "panel/ucntrl.h"
#include "scope/canales.h"
#include "scope/referencia.h"
#include "scope/traxp.h"

namespace protocolo {

// ---------------------------------------------------------------- [state]
namespace {

Lote lote;

filusr::EXTPROC pesca_servida = nullptr;  // the panel's per-step hook, wrapped below
int barridos_hechos = 0;
bool barrido_terminando = false;  // the step being served ends a sweep
bool captura_hecha = false;

using Reloj = std::chrono::steady_clock;
Reloj::time_point inicio_barrido;
bool reloj_en_marcha = false;

long polls_sin_paso = 0;  // polls since the last accepted step (batch runs)

using parametros::recortado;

// The drawing settings in force (viewport, text style and justification, colour), kept
// while something is drawn over the whole screen and put back when it is done.
class AjustesDeDibujo {
 public:
  AjustesDeDibujo() {
    gfx::GETVIEWSETTINGS(vista_);
    gfx::GETTEXTSETTINGS(texto_);
    color_ = gfx::GETCOLOR();
    gfx::SETVIEWPORT(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), true);
  }
  AjustesDeDibujo(const AjustesDeDibujo&) = delete;
  AjustesDeDibujo& operator=(const AjustesDeDibujo&) = delete;
  ~AjustesDeDibujo() {
    gfx::SETCOLOR(color_);
    gfx::SETTEXTSTYLE(texto_.font, texto_.direction, texto_.charsize);
    gfx::SETTEXTJUSTIFY(texto_.horiz, texto_.vert);
    gfx::SETVIEWPORT(vista_.x1, vista_.y1, vista_.x2, vista_.y2, vista_.clip);
  }

 private:
  gfx::ViewPortType vista_;
  gfx::TextSettingsType texto_;
  int color_ = 0;
};

}  // namespace

Lote& LOTE() { return lote; }

namespace {
Tiempos tiempos;
filusr::EXTPROC pesca_del_experimento = nullptr;  // measured inside the panel's hook

double segundos_desde(Reloj::time_point t0) { return std::chrono::duration<double>(Reloj::now() - t0).count(); }

void pesca_del_experimento_medida() {
  const auto t0 = Reloj::now();
  pesca_del_experimento();
  tiempos.experimento += segundos_desde(t0);
}
}  // namespace

Tiempos& TIEMPOS() { return tiempos; }

// ---------------------------------------------------------------- [settle]
namespace {

// Every value the panel shows, with its display resolution: the read-outs (two per
// TCTRLVER2VAR), then the values of the variable controls.
template <typename F>
void recorrer_lecturas(F&& f) {
  auto recorrer = [&f](const ucntrl::TCONTROLES* panel) {
    if (panel == nullptr) return;
    for (ucntrl::PCTRL c : panel->LISTA) {
      if (auto* d = dynamic_cast<ucntrl::TCTRLVER2VAR*>(c)) {
        f(d->TEXTO1, d->PVAR1, d->TEXTO2, d->DECIMALES1);
        f(d->TEXTO3, d->PVAR2, d->TEXTO4, d->DECIMALES2);
      } else if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(c)) {
        f(v->TEXTO1, &v->VALOR, v->TEXTO2, v->DECI);
      }
    }
  };
  recorrer(ucntrl::DISPLAYS);
  recorrer(ucntrl::CONTROLES);
}

// The settle run: sweeps at full speed, not shown, until the read-outs stop changing.
// In the window the picture stays as it was (with a note) while the framebuffer goes on
// being drawn as always, so that the screen is whole when the paced display resumes.
constexpr int BARRIDOS_MAXIMOS_AL_ESTABILIZAR = 500;
// A read-out that changes at more steps of one sweep than this follows the instant (a
// current, the angle now): it is no result of a sweep and is left out of the comparison
// (sampled at a sweep's end it moves with where the last step fell).
constexpr int CAMBIOS_DE_UNA_LECTURA_INSTANTANEA = 64;

struct Seguida {
  const double* valor;
  double resolucion;      // one unit of the last decimal shown
  double en_el_paso = 0;  // at the last step
  int cambios = 0;        // steps of this sweep at which it changed
  bool instantanea = false;
  std::vector<double> al_fin;  // at the end of every sweep of the run
};

struct Estabilizacion {
  bool pedida = false;  // the S key (or --settle) asked for it; it starts at the next step
  bool activa = false;
  int barridos = 0;  // sweep ends since it began (the first may close a partial sweep)
  std::vector<Seguida> seguidas;
};
Estabilizacion estabilizacion;

void pedir_estabilizacion() { estabilizacion.pedida = true; }
int barridos_de_la_ultima = 0;  // sweeps the last settle run took

// A read-out's change is judged between the means of its values at the ends of the last
// three blocks of sweeps, each a quarter of the run so far and 8 sweeps at least: one
// sweep's change may hide a drift in the wobble of where the steps fell (U_ZARVEL38's
// current creeps by 0.01 A a sweep, a tenth of its resolution, while 1 A short of its
// steady state, and wobbles by 0.1 A over some 30 sweeps on its way).
constexpr size_t TRAMO_MINIMO = 8;

// Settled when the change from one block to the next is below half the resolution and so
// is what an exponential approach, at the ratio of that change to the one before, has
// still to go.
bool quieta(double cambio, double cambio_anterior, double resolucion) {
  const double media = resolucion / 2;
  if (!(std::abs(cambio) < media)) return false;
  if (cambio == 0) return true;
  if (cambio_anterior == 0) return false;
  const double razon = cambio / cambio_anterior;
  if (razon <= 0) return true;  // it swings about its value
  if (razon >= 1) return false;
  return std::abs(cambio) * razon / (1 - razon) < media;
}

// Unchanged, to a hundredth of the resolution, over the last two sweeps: a unit whose
// every sweep is the same returns at once.
bool fija(const Seguida& l) {
  const auto& x = l.al_fin;
  const size_t k = x.size();
  return k >= 3 && std::abs(x[k - 1] - x[k - 2]) < l.resolucion / 100 &&
         std::abs(x[k - 2] - x[k - 3]) < l.resolucion / 100;
}

bool asentada(const Seguida& l) {
  const auto& x = l.al_fin;
  const size_t tramo = std::max(TRAMO_MINIMO, x.size() / 4);
  if (x.size() < 3 * tramo) return false;
  const auto media = [&x, tramo](size_t bloque) {  // 0: the last block
    const auto fin = x.end() - static_cast<std::ptrdiff_t>(bloque * tramo);
    double suma = 0;
    for (auto it = fin - static_cast<std::ptrdiff_t>(tramo); it != fin; ++it) suma += *it;
    return suma / static_cast<double>(tramo);
  };
  return quieta(media(0) - media(1), media(1) - media(2), l.resolucion);
}

// A small note centred over the frames, shown once: the framebuffer gets its pixels back
// at once, and the held window goes on showing it until the settle run ends.
void mostrar_aviso_de_estabilizacion() {
  static const std::string linea1 = "Buscando el r\x82gimen permanente...";
  static const std::string linea2 = "(una tecla o un clic lo detiene)";
  const AjustesDeDibujo ajustes;
  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 0);
  gfx::SETTEXTJUSTIFY(gfx::CENTERTEXT, gfx::TOPTEXT);
  const int alto = gfx::TEXTHEIGHT("H");
  const int ancho = std::max(gfx::TEXTWIDTH(linea1), gfx::TEXTWIDTH(linea2)) + 24;
  const int cx = (gfx::GETMAXX() - 150) / 2;  // the frames lie left of the panel column
  const int cy = gfx::GETMAXY() / 2;
  const int x1 = cx - ancho / 2, x2 = cx + ancho / 2;
  const int y1 = cy - alto - 10, y2 = cy + alto + 10;
  std::vector<uint8_t> fondo(gfx::IMAGESIZE(x1, y1, x2, y2));
  gfx::GETIMAGE(x1, y1, x2, y2, fondo.data());
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 15);
  gfx::BAR(x1, y1, x2, y2);
  gfx::SETCOLOR(0);
  gfx::RECTANGLE(x1, y1, x2, y2);
  gfx::OUTTEXTXY(cx, y1 + 8, linea1);
  gfx::OUTTEXTXY(cx, y1 + 10 + alto, linea2);
  gfx::present();
  gfx::PUTIMAGE(x1, y1, fondo.data(), gfx::COPYPUT);
}

void empezar_estabilizacion() {
  estabilizacion.pedida = false;
  estabilizacion.activa = true;
  estabilizacion.barridos = 0;
  estabilizacion.seguidas.clear();
  recorrer_lecturas([](const std::string&, const double* valor, const std::string&, int decimales) {
    estabilizacion.seguidas.push_back({valor, std::pow(10.0, -std::max(0, decimales)), *valor, 0, false, {}});
    estabilizacion.seguidas.back().al_fin.reserve(BARRIDOS_MAXIMOS_AL_ESTABILIZAR);
  });
  if (gfx::paced()) {
    mostrar_aviso_de_estabilizacion();
    gfx::hold_display(true);
  }
}

void terminar_estabilizacion(bool estable) {
  if (!estabilizacion.activa) return;
  estabilizacion.activa = false;
  barridos_de_la_ultima = estabilizacion.barridos;
  const char* quien = lote.activo ? "zarvel: --settle: " : "TELVIX: S: ";
  if (estable) {
    std::cerr << quien << "steady state after " << estabilizacion.barridos << " sweeps";
  } else {
    std::cerr << quien << "stopped after " << estabilizacion.barridos << " sweeps, before a steady state";
  }
  // In the window the console has no other trace of the values reached.
  if (!lote.activo) {
    const char* separador = ": ";
    for (const Lectura& l : LECTURAS()) {
      std::cerr << separador << gfx::cp437_to_utf8(l.etiqueta) << " " << std::fixed
                << std::setprecision(std::max(0, l.decimales)) << l.valor << std::defaultfloat << " "
                << gfx::cp437_to_utf8(l.unidad);
      separador = ", ";
    }
  }
  std::cerr << "\n";
  if (gfx::paced()) {
    gfx::hold_display(false);
    gfx::present();
  }
  // The paced display takes up from here instead of rushing to catch up.
  reloj_en_marcha = false;
}

// Any key or click stops a settle run in the window; like a note's, the key is taken and
// the click is waited out, so neither acts on the panel.
bool detenida_por_el_usuario() {
  if (gfx::KEYPRESSED()) {
    if (gfx::READKEY() == 0 && gfx::KEYPRESSED()) gfx::READKEY();
    return true;
  }
  uint16_t x = 0, y = 0;
  bool izquierda = false, centro = false, derecha = false;
  RATON::LEER_RATON(x, y, izquierda, centro, derecha);
  if (!izquierda && !centro && !derecha) return false;
  while (izquierda || centro || derecha) {
    gfx::DELAY(1);
    RATON::LEER_RATON(x, y, izquierda, centro, derecha);
  }
  return true;
}

// After every step of a settle run: which read-outs follow the instant.
void seguir_paso(bool fin_de_barrido) {
  for (Seguida& l : estabilizacion.seguidas) {
    if (*l.valor != l.en_el_paso && ++l.cambios > CAMBIOS_DE_UNA_LECTURA_INSTANTANEA) l.instantanea = true;
    l.en_el_paso = *l.valor;
    if (fin_de_barrido) l.cambios = 0;
  }
}

// At a sweep's end of a settle run: true when every result of a sweep has stopped moving
// (values that follow the instant are left out).
bool estable_al_fin_de_barrido() {
  ++estabilizacion.barridos;
  bool todas_fijas = true, todas_asentadas = true;
  for (Seguida& l : estabilizacion.seguidas) {
    l.al_fin.push_back(*l.valor);
    if (l.instantanea) continue;
    todas_fijas = todas_fijas && fija(l);
    todas_asentadas = todas_asentadas && asentada(l);
  }
  // Three sweep ends at least: the first may close a sweep begun before the run.
  return estabilizacion.barridos >= 3 && (todas_fijas || todas_asentadas);
}

}  // namespace

int BARRIDOS_ESTABILIZANDO() { return barridos_de_la_ultima; }

// ---------------------------------------------------------------- [theory and csv names]
namespace {

std::vector<Teoria> teorias;

std::function<std::string()> tabla_csv;  // the drawing of a unit without engine

// The T key: the formulas beside the measured values, in the help's modal window (its
// own text style, sized to the lines and centred; "label = formula" as headings).
void mostrar_teoria() { DIBUS::PONER_VENTANA_AYUDA(LINEAS_DE_TEORIA()); }

void registrar_teoria(Teoria t) {
  ucntrl::MOSTRAR_TEORIA = mostrar_teoria;
  for (Teoria& u : teorias) {
    if (u.etiqueta == t.etiqueta) {
      u = std::move(t);
      return;
    }
  }
  teorias.push_back(std::move(t));
}
}  // namespace

void TEORIA(const std::string& etiqueta, const std::string& formula, std::function<double()> valor) {
  registrar_teoria({recortado(etiqueta), formula, std::move(valor), nullptr, "", 2});
}

void TEORIA_MEDIDA(const std::string& etiqueta, const std::string& formula, std::function<double()> valor,
                   std::function<double()> medida, const std::string& unidad, int decimales) {
  registrar_teoria({recortado(etiqueta), formula, std::move(valor), std::move(medida), unidad, decimales});
}

const std::vector<Teoria>& TEORIAS() { return teorias; }

const Teoria* TEORIA_DE(const std::string& etiqueta) {
  const std::string e = recortado(etiqueta);
  for (const Teoria& t : teorias) {
    if (t.etiqueta == e) return &t;
  }
  return nullptr;
}

std::vector<std::string> LINEAS_DE_TEORIA() {
  std::vector<std::string> out;
  out.push_back("Teor\xa1" "a y medici\xa2n");
  const std::vector<Lectura> lecturas = LECTURAS();
  for (const Teoria& t : teorias) {
    const Lectura* medida = nullptr;
    for (const Lectura& l : lecturas) {
      if (l.etiqueta == t.etiqueta) medida = &l;
    }
    const Lectura propia{t.etiqueta, t.medida ? t.medida() : 0.0, t.unidad, t.decimales};
    if (t.medida) medida = &propia;
    // A read-out that is itself a formula (the overlap) is measured from the waveforms.
    const std::optional<medidas::Medida> de_ondas = osciloscopio::medida_de_lectura(t.etiqueta);
    const Lectura medida_de_ondas{t.etiqueta, de_ondas ? de_ondas->valor : 0.0, medida != nullptr ? medida->unidad : "",
                                  medida != nullptr ? medida->decimales : de_ondas ? de_ondas->decimales : 2};
    if (de_ondas) medida = &medida_de_ondas;
    const int decimales = medida != nullptr ? medida->decimales : 2;
    const std::string unidad = medida != nullptr && !medida->unidad.empty() ? " " + medida->unidad : "";
    out.push_back(ENCABEZADO_DE_TEORIA(t.etiqueta, t.formula));
    out.push_back("   teor\xa1" "a " + VALOR_DE_TEORIA(t.valor(), decimales) + unidad + "   medido " +
                  (medida != nullptr ? recortado(ucntrl::formato(medida->valor, 0, decimales)) + unidad : "-"));
  }
  return out;
}

std::string ENCABEZADO_DE_TEORIA(const std::string& etiqueta, const std::string& formula) {
  // An equation that holds the label before its first '=' (cos(α+u) = ... for u) defines
  // it implicitly: "u = cos(α+u) = ..." would say u equals a cosine.
  // The label's name is its first word ("u" of "u. comm.").
  const std::string izquierda = formula.substr(0, std::min(formula.find('='), formula.find(',')));
  const auto letra = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  const std::string nombre = etiqueta.substr(0, std::find_if_not(etiqueta.begin(), etiqueta.end(), letra) - etiqueta.begin());
  for (size_t p = izquierda.find(nombre); !nombre.empty() && p != std::string::npos;
       p = izquierda.find(nombre, p + 1)) {
    const size_t fin = p + nombre.size();
    if ((p == 0 || !letra(izquierda[p - 1])) && (fin >= izquierda.size() || !letra(izquierda[fin]))) {
      return etiqueta + " de " + formula;
    }
  }
  return etiqueta + " = " + formula;
}

std::string VALOR_DE_TEORIA(double valor, int decimales) {
  return std::isfinite(valor) ? recortado(ucntrl::formato(valor, 0, decimales)) : "-";
}

void TABLA_CSV(std::function<std::string()> tabla) { tabla_csv = std::move(tabla); }

void CANAL_CSV(int32_t canal, const std::string& nombre, const std::string& unidad, double escala,
               double desplazamiento) {
  canales::nombrar(canal, nombre, unidad, escala, desplazamiento);
}

std::string CABECERA_CSV(int32_t canal, int ocurrencia) {
  const canales::Nombre* n = canales::de(canal);
  if (n == nullptr) {
    return "ch" + std::to_string(canal) + (ocurrencia > 0 ? "_" + std::to_string(ocurrencia + 1) : "");
  }
  return n->nombre + (ocurrencia > 0 ? "_" + std::to_string(ocurrencia + 1) : "") + " [" + n->unidad + "]";
}

void OLVIDAR_TEORIA_Y_CANALES() {
  tabla_csv = nullptr;
  teorias.clear();
  canales::olvidar();
  ucntrl::MOSTRAR_TEORIA = nullptr;
}

// ---------------------------------------------------------------- [csv]
namespace {

using canales::en_unidades;

// One row per accepted step of the recorded sweep; one column per (channel, n-th trace
// of that channel within the step): a channel traced twice, value then baseline, keeps both.
struct Registro {
  std::map<std::pair<int32_t, int>, size_t> columna;  // (channel, occurrence) -> column
  std::vector<std::pair<int32_t, int>> cabeceras;
  std::vector<double> tiempos;
  std::vector<std::vector<double>> filas;
  std::vector<int> ocurrencias = std::vector<int>(traxp::NCANALESMAX + 1, 0);
  bool activo = false;

  void limpiar() {
    tiempos.clear();
    filas.clear();
  }

  void punto(int32_t canal, double x, double y) {
    if (!activo || canal < 0 || canal > traxp::NCANALESMAX) return;
    if (tiempos.empty() || x != tiempos.back()) {
      tiempos.push_back(x);
      filas.emplace_back(cabeceras.size(), std::numeric_limits<double>::quiet_NaN());
      std::fill(ocurrencias.begin(), ocurrencias.end(), 0);
    }
    const auto clave = std::make_pair(canal, ocurrencias[canal]++);
    // A named channel has one column, its first trace of the step (the value): a baseline
    // or the other edge of a thick trace is drawing, not a quantity.
    if (clave.second > 0 && canales::de(canal) != nullptr) return;
    auto it = columna.find(clave);
    size_t c;
    if (it == columna.end()) {
      c = cabeceras.size();
      columna.emplace(clave, c);
      cabeceras.push_back(clave);
      for (auto& f : filas) f.push_back(std::numeric_limits<double>::quiet_NaN());
    } else {
      c = it->second;
    }
    filas.back()[c] = y;
  }

  // The whole table is written beside the file and renamed when complete; false with the
  // reason in `por_que`.
  bool escribir(const std::string& camino, std::string& por_que) const {
    std::ostringstream out;
    out << "time_s,angle_deg";
    for (const auto& [canal, n] : cabeceras) out << "," << CABECERA_CSV(canal, n);
    out << "\n" << std::setprecision(10);
    // --csv-points: the sweep's window read at evenly spaced instants instead of the steps.
    const bool remuestreado = lote.csv_puntos > 0 && !filas.empty();
    const remuestreo::Tabla tabla = remuestreado
        ? remuestreo::REMUESTREAR({tiempos, filas}, variable::TINICIAL, variable::TFINAL, lote.csv_puntos)
        : remuestreo::Tabla{};
    const auto& ts = remuestreado ? tabla.tiempos : tiempos;
    const auto& fs = remuestreado ? tabla.filas : filas;
    for (size_t i = 0; i < fs.size(); ++i) {
      out << ts[i] << "," << 18000.0 * ts[i];
      for (size_t c = 0; c < fs[i].size(); ++c) {
        out << ",";
        if (!std::isnan(fs[i][c])) out << en_unidades(cabeceras[c].first, fs[i][c]);
      }
      out << "\n";
    }
    return gfx::write_file_replacing(camino, out.str(), por_que);
  }
};

Registro registro_csv;

// Writes the batch run's CSV, if one was asked for; a failed write ends the run with
// exit code 1 and the reason.
void escribir_csv_o_terminar(const Registro& registro) {
  std::string por_que;
  if (!lote.csv.empty() && !registro.escribir(lote.csv, por_que)) {
    std::cerr << "zarvel: cannot write " << lote.csv << ": " << por_que << "\n";
    std::exit(1);
  }
}

// Channels traced since the last sweep began: a frame holds traces of this sweep when
// one of them was drawn in its rectangle (superposed channels share their frame's).
std::vector<bool> trazados(traxp::NCANALESMAX + 1, false);

bool marco_con_trazos(int32_t canal) {
  if (canal < 0 || canal > traxp::NCANALESMAX) return false;
  const traxp::CUADRO& m = traxp::CANAL[canal];
  for (int32_t c = 0; c <= traxp::NCANALESMAX; ++c) {
    const traxp::CUADRO& o = traxp::CANAL[c];
    if (trazados[c] && o.XP1 == m.XP1 && o.XP2 == m.XP2 && o.YP1 == m.YP1 && o.YP2 == m.YP2) return true;
  }
  return false;
}

void observar_trazo(int32_t canal, double x, double y) {
  if (canal >= 0 && canal <= traxp::NCANALESMAX && !trazados[canal]) {
    // The frame's first live point of the sweep: what lies behind the traces goes first.
    if (!marco_con_trazos(canal)) osciloscopio::primer_trazo(canal);
    trazados[canal] = true;
  }
  registro_csv.punto(canal, x, y);
}

bool guardar_png(const std::string& camino) {
  return lote.guardar_png ? lote.guardar_png(camino) : gfx::save_png(camino);
}

// ---------------------------------------------------------------- [instant of the last sweep]
// The picture, the printed read-outs and the formulas' values of a batch run are of one
// instant, the end of the last sweep: the screen as it stood when its first traced frame
// was about to be cleared (the traces complete), and the read-outs once the unit has
// closed the sweep (its means and spectra done), with the time read at the step that
// ended it, not after the unit wrapped it round to the next sweep's start.
struct Rectangulo {
  int32_t x1, y1, x2, y2;
};
struct Instante {
  double t_fin = 0;                  // the time of the step that ended the last sweep
  std::vector<uint8_t> pantalla;     // the screen before its traced frames were cleared
  std::vector<Rectangulo> sin_trazos;  // frames without traces then (spectra, redrawn at the end)
  bool tomado = false;               // the read-outs below are those printed
  std::vector<Lectura> lecturas;
};
Instante instante;

// The whole screen, kept before the end of the last sweep clears its traces.
void guardar_pantalla() {
  if (!instante.pantalla.empty() || lote.png.empty()) return;
  {
    const AjustesDeDibujo ajustes;
    instante.pantalla.resize(gfx::IMAGESIZE(0, 0, gfx::GETMAXX(), gfx::GETMAXY()));
    gfx::GETIMAGE(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), instante.pantalla.data());
  }
  instante.sin_trazos.clear();
  for (int32_t c = 0; c <= traxp::NCANALESMAX; ++c) {
    const traxp::CUADRO& m = traxp::CANAL[c];
    if (m.XP2 > m.XP1 && m.YP2 > m.YP1 && !marco_con_trazos(c)) instante.sin_trazos.push_back({m.XP1, m.YP1, m.XP2, m.YP2});
  }
}

// Every read-out written anew with its value now, 0 included (the panel leaves a value
// that never left 0 blank; the printout shows it, and so must the picture).
void escribir_todas_las_lecturas() {
  if (ucntrl::DISPLAYS == nullptr) return;
  for (ucntrl::PCTRL c : ucntrl::DISPLAYS->LISTA) {
    if (auto* d = dynamic_cast<ucntrl::TCTRLVER2VAR*>(c)) {
      d->VALOR_MOSTRADO1 = std::numeric_limits<double>::quiet_NaN();
      d->VALOR_MOSTRADO2 = std::numeric_limits<double>::quiet_NaN();
    }
  }
  const AjustesDeDibujo ajustes;
  ucntrl::DISPLAYS->ACTUARONKEY(ucntrl::SIN_TECLA);
}

// The instant taken: the kept screen back, the read-outs written at the sweep's end, the
// picture written, and the read-outs kept for the printout.
void tomar_instante() {
  if (instante.tomado || !lote.activo) return;
  const double t = variable::T;
  variable::T = instante.t_fin;
  if (!instante.pantalla.empty()) {
    const AjustesDeDibujo ajustes;
    // The frames without traces keep what the end of the sweep drew in them (its spectra).
    std::vector<std::vector<uint8_t>> ahora;
    for (const Rectangulo& r : instante.sin_trazos) {
      ahora.emplace_back(gfx::IMAGESIZE(r.x1, r.y1, r.x2, r.y2));
      gfx::GETIMAGE(r.x1, r.y1, r.x2, r.y2, ahora.back().data());
    }
    gfx::PUTIMAGE(0, 0, instante.pantalla.data(), gfx::COPYPUT);
    for (size_t k = 0; k < ahora.size(); ++k) {
      gfx::PUTIMAGE(instante.sin_trazos[k].x1, instante.sin_trazos[k].y1, ahora[k].data(), gfx::COPYPUT);
    }
  }
  escribir_todas_las_lecturas();
  if (!lote.png.empty() && !captura_hecha) {
    captura_hecha = true;
    if (!guardar_png(lote.png)) std::exit(1);
  }
  // The formulas follow the settings, which stay as they are from here to the printout.
  instante.lecturas = LECTURAS();
  instante.tomado = true;
  variable::T = t;
  instante.pantalla.clear();
  instante.pantalla.shrink_to_fit();
}

// The first frame with traces cleared at the end of the last sweep: the screen is then
// complete. Frames without traces (spectra) are cleared and redrawn before it by some
// units, and their new drawing belongs in the picture.
// At that instant the sweep is whole on screen: it becomes the last complete sweep (and
// may be held there, a single sweep).
bool barrido_completo_tomado = false;

void tomar_barrido_completo() {
  if (barrido_completo_tomado || estabilizacion.activa) return;
  barrido_completo_tomado = true;
  osciloscopio::barrido_completo(!lote.activo);
}

void antes_de_borrar(int32_t canal) {
  if (!barrido_terminando || !marco_con_trazos(canal)) return;
  tomar_barrido_completo();
  if (barridos_hechos + 1 == lote.barridos && !estabilizacion.activa && lote.activo) guardar_pantalla();
}

}  // namespace

// ---------------------------------------------------------------- [sweep observer]
namespace {

std::function<void(int)> observador_de_barridos;

// Holds the drawing of a sweep to the wall clock: the point at fraction f of the window
// is shown f / sweeps_per_second seconds after the sweep began.
void marcar_paso() {
  const double ventana = variable::TFINAL - variable::TINICIAL;
  if (!(ventana > 0)) return;
  const double f = std::clamp((variable::T - variable::TINICIAL) / ventana, 0.0, 1.0);
  const double sps = gfx::sweeps_per_second();
  const auto ahora = Reloj::now();
  if (!reloj_en_marcha) {
    inicio_barrido = ahora - std::chrono::duration_cast<Reloj::duration>(std::chrono::duration<double>(f / sps));
    reloj_en_marcha = true;
  }
  auto objetivo = inicio_barrido + std::chrono::duration_cast<Reloj::duration>(std::chrono::duration<double>(f / sps));
  if (ahora > objetivo + std::chrono::milliseconds(250)) {
    // Far behind (a pause, a note window, a slow machine): take up the pace from here.
    inicio_barrido = ahora - std::chrono::duration_cast<Reloj::duration>(std::chrono::duration<double>(f / sps));
    return;
  }
  // Steps are computed in bursts up to half a display frame (8 ms) ahead of their time, then
  // the sweep waits that long in the kit, which keeps the window live (in a browser, gives
  // the page its turn) and presents at the display's pace: about 125 waits a second at the
  // default pace, where a sleep and a present for every other step made a thousand.
  while (Reloj::now() + std::chrono::milliseconds(8) < objetivo) gfx::DELAY(8);
}

void pesca_observada() {
  polls_sin_paso = 0;
  if (estabilizacion.pedida) empezar_estabilizacion();
  const bool estabilizando = estabilizacion.activa;
  barrido_terminando = variable::T >= variable::TFINAL;
  if (barrido_terminando) instante.t_fin = variable::T;
  if (lote.activo) registro_csv.activo = !estabilizando && barridos_hechos + 1 == lote.barridos;
  // The point is shown when its time in the sweep comes (before the sweep's end wraps T).
  if (gfx::paced() && !estabilizando) marcar_paso();
  if (estabilizando && !lote.activo && detenida_por_el_usuario()) terminar_estabilizacion(false);
  if (lote.medir) {
    const auto t0 = Reloj::now();
    if (pesca_servida != nullptr) pesca_servida();
    tiempos.pesca += segundos_desde(t0);
    ++tiempos.pasos;
  } else if (pesca_servida != nullptr) {
    pesca_servida();
  }
  if (estabilizacion.activa) seguir_paso(barrido_terminando);
  if (!barrido_terminando) return;
  barrido_terminando = false;
  if (estabilizacion.activa) {
    // A settle run's sweeps are not counted: --sweeps counts those after it.
    if (estable_al_fin_de_barrido()) {
      terminar_estabilizacion(true);
    } else if (estabilizacion.barridos >= BARRIDOS_MAXIMOS_AL_ESTABILIZAR) {
      terminar_estabilizacion(false);
    }
    if (lote.activo) registro_csv.limpiar();
    barrido_completo_tomado = false;
    return;
  }
  tomar_barrido_completo();  // a unit that cleared no traced frame at its end
  barrido_completo_tomado = false;
  osciloscopio::barrido_nuevo();
  ++barridos_hechos;
  std::fill(trazados.begin(), trazados.end(), false);
  if (observador_de_barridos) {
    // The sweep's read-outs as a batch run prints them: of the step that ended it, not of
    // the time the unit has already wrapped round to the next sweep's start.
    const double t = variable::T;
    variable::T = instante.t_fin;
    observador_de_barridos(barridos_hechos);
    variable::T = t;
  }
  if (gfx::paced()) {
    // The next sweep starts where this one ended on the clock.
    inicio_barrido += std::chrono::duration_cast<Reloj::duration>(
        std::chrono::duration<double>(1.0 / gfx::sweeps_per_second()));
  }
  if (!lote.activo) return;
  if (barridos_hechos >= lote.barridos) {
    tomar_instante();
    escribir_csv_o_terminar(registro_csv);
    registro_csv.activo = false;
    simul4::request_stop();
  } else {
    registro_csv.limpiar();
    if (lote.entre_barridos) lote.entre_barridos(barridos_hechos);
  }
}

}  // namespace

// ---------------------------------------------------------------- [modal notes in batch runs]
namespace {

// A batch run has nobody to close a note window: when the program has polled many times
// without a step (it waits in a note), click the right button, which closes notes and
// which the panel ignores.
void poll_en_lote() {
  ++polls_sin_paso;
  if (polls_sin_paso == 2000) gfx::headless::push_mouse(gfx::GETMOUSEX(), gfx::GETMOUSEY(), gfx::MOUSERIGHTBUTTON);
  if (polls_sin_paso == 2100) {
    gfx::headless::push_mouse(gfx::GETMOUSEX(), gfx::GETMOUSEY(), 0);
    polls_sin_paso = 0;
  }
}

}  // namespace

// ---------------------------------------------------------------- [driver call]
void GANCHOS(filusr::EXTPROC CIRT1, filusr::EXTPROC CIRT2, filusr::EXTONEREALPARPROC FUNCSR,
             filusr::EXTPROC INICIO, filusr::EXTPROC PESCA, filusr::EXTPROC FIN) {
  filusr::CIRT1 = CIRT1;
  filusr::CIRT2 = CIRT2;
  filusr::FUNCSR = FUNCSR;
  filusr::INICIO = INICIO;
  filusr::PESCA = PESCA;
  filusr::FIN = FIN;
}

void VENTANA(int32_t NN, int32_t NINDEP, double TINICIAL, double TFINAL, double DTMAX0, double DTMIN) {
  variable::NN = NN;
  variable::NINDEP = NINDEP;
  variable::TINICIAL = TINICIAL;
  variable::TFINAL = TFINAL;
  variable::DTMAX0 = DTMAX0;
  variable::DTMIN = DTMIN;
  variable::PASODIVISOR = 6;
  variable::TMAXTMIN = 1000;
  traxp::TRAXP_TINICIAL = TINICIAL;
  traxp::TRAXP_TFINAL = TFINAL;
}

void DEFINIR_MARCOS(std::initializer_list<Marco> marcos, int32_t gridy_comun) {
  for (const Marco& m : marcos) {
    traxp::GRIDY = m.gridy != 0 ? m.gridy : gridy_comun;
    traxp::DEFINAY(m.canal, m.y0, m.dy);
    if (m.titulo != nullptr) traxp::TITULO(m.titulo);
    if (m.xlabel != nullptr) traxp::XLABEL(m.xlabel);
    if (m.ylabel != nullptr) traxp::YLABEL(m.ylabel);
    if (m.linea0) traxp::LINEA0();
    if (m.grid) traxp::GRID();
    traxp::GRIDY = gridy_comun;
  }
}

void SUPERPONER(std::initializer_list<int32_t> canales, int32_t marco) {
  for (int32_t c : canales) traxp::SUPERPONGA(c, marco);
}

void COLOREAR(std::initializer_list<Color> colores) {
  for (const Color& c : colores) traxp::DEFINACOLOR(c.canal, c.color);
}

void BORRAR_CANALES(int32_t ultimo, int fondo, std::initializer_list<int32_t> sin_grilla,
                    std::initializer_list<int32_t> corrientes, int32_t gridy_corrientes) {
  const auto contiene = [](std::initializer_list<int32_t> lista, int32_t c) {
    return std::find(lista.begin(), lista.end(), c) != lista.end();
  };
  const int32_t gridy = traxp::GRIDY;
  for (int32_t c = 0; c <= ultimo; ++c) {
    traxp::BORRECANAL(c, fondo);
    traxp::DESLIGUE(c);
    traxp::BORDE();
    if (contiene(corrientes, c)) {
      traxp::GRIDY = gridy_corrientes;
      traxp::GRID();
      traxp::GRIDY = gridy;
    } else if (!contiene(sin_grilla, c)) {
      traxp::GRID();
      traxp::LINEA0();
    }
  }
}

namespace {

// A panel whose rows do not fit the canvas, even with the buttons pressed down, is not run:
// standard error says what canvas would hold it; a batch run ends with exit code 2 (the
// command line asked for the canvas), the window shows the same in a note and the run ends.
bool panel_sin_lugar() {
  if (ucntrl::CONTROLES == nullptr || ucntrl::PANEL_CABE()) return false;
  const int alto = ucntrl::ALTO_NECESARIO();
  const int ancho = std::max(gfx::GETMAXX() + 1, alto * 4 / 3);
  std::cerr << "zarvel: the canvas " << gfx::GETMAXX() + 1 << "x" << gfx::GETMAXY() + 1
            << " is too small for this simulation's panel: its row " << ucntrl::RENGLON_MAS_BAJO()
            << " needs a canvas " << alto << " lines tall (--canvas " << ancho << "x" << alto
            << " or larger; 800x600 holds every simulation)\n";
  if (lote.activo) std::exit(2);
  DIBUS::PONER_VENTANA(40, 100, 440, 180, "  El panel de esta simulaci\xA2n no cabe",
                       "  en una pantalla de " + std::to_string(gfx::GETMAXY() + 1) + " l\xA1neas:",
                       "  necesita " + std::to_string(alto) + " (--canvas 800x600 o mayor).",
                       "  Una tecla o el bot\xA2n derecho la cierra.");
  simul4::request_stop();  // the run procedure ends as when left
  return true;
}

}  // namespace

void PASEO() {
  if (panel_sin_lugar()) return;
  for (const auto& [nombre, valor] : lote.sets) parametros::fijar(nombre, valor, true);
  if (lote.despues_de_fijar) lote.despues_de_fijar();
  pesca_servida = filusr::PESCA;
  filusr::PESCA = pesca_observada;
  barridos_hechos = 0;
  captura_hecha = false;
  std::fill(trazados.begin(), trazados.end(), false);
  reloj_en_marcha = false;
  registro_csv = Registro{};
  instante = Instante{};
  estabilizacion = Estabilizacion{};
  barridos_de_la_ultima = 0;
  estabilizacion.pedida = lote.activo && lote.estabilizar;
  ucntrl::ESTABILIZAR = pedir_estabilizacion;
  traxp::OBSERVADOR_TRAZO = observar_trazo;
  traxp::OBSERVADOR_BORRADO = antes_de_borrar;
  barrido_completo_tomado = false;
  osciloscopio::instalar();
  const bool medir_experimento = lote.medir && ucntrl::USRPESCA != nullptr;
  if (medir_experimento) {
    pesca_del_experimento = ucntrl::USRPESCA;
    ucntrl::USRPESCA = pesca_del_experimento_medida;
  }
  if (lote.activo && gfx::configuration().backend == gfx::Backend::Headless) {
    gfx::headless::set_poll_hook(poll_en_lote);
  }
  simul4::PASEO();
  // Batch runs come back after their last sweep, interactive ones when the user leaves.
  if (medir_experimento) ucntrl::USRPESCA = pesca_del_experimento;
  if (lote.activo) gfx::headless::set_poll_hook({});
  traxp::OBSERVADOR_TRAZO = nullptr;
  traxp::OBSERVADOR_BORRADO = nullptr;
  ucntrl::ESTABILIZAR = nullptr;
  osciloscopio::retirar();
  filusr::PESCA = pesca_servida;
}

void OBSERVAR_BARRIDOS(std::function<void(int)> observador) { observador_de_barridos = std::move(observador); }

// ---------------------------------------------------------------- [hold]
void RETENER(bool& BANDERA, bool (*sin_cambio)()) {
  if (lote.activo) return;
  // A unit that holds is in its steady state: a settle run ends here, and S asks nothing.
  terminar_estabilizacion(true);
  // The held screen is the sweep under way, finished: the sweep observer has it now.
  if (observador_de_barridos && sin_cambio()) observador_de_barridos(barridos_hechos + 1);
  BANDERA = true;
  while (sin_cambio() && !simul4::stop_requested()) {
    // Drawn at every poll: a repaint of the window (a change of size) brings it back.
    ucntrl::AVISO_DE_ESPERA(true);
    if (pesca_servida != nullptr) pesca_servida();
    estabilizacion.pedida = false;
    // Between polls the window stays live and nothing spins: about 100 polls a second
    // answer a click or a key at once.
    gfx::DELAY(10);
  }
  BANDERA = false;
  ucntrl::AVISO_DE_ESPERA(false);
  // The sweep clock takes up the pace from here instead of rushing to catch up.
  reloj_en_marcha = false;
}

// ---------------------------------------------------------------- [loop without engine]
void PASEO_SIN_MOTOR() {
  if (panel_sin_lugar()) return;
  for (const auto& [nombre, valor] : lote.sets) parametros::fijar(nombre, valor, true);
  if (lote.despues_de_fijar) lote.despues_de_fijar();
  captura_hecha = false;
  instante = Instante{};
  registro_csv = Registro{};
  const bool sin_ventana = lote.activo && gfx::configuration().backend == gfx::Backend::Headless;
  if (sin_ventana) gfx::headless::set_poll_hook(poll_en_lote);
  if (filusr::INICIO != nullptr) filusr::INICIO();
  for (int hechos = 0; (!lote.activo || hechos < lote.barridos) && !simul4::stop_requested(); ++hechos) {
    polls_sin_paso = 0;
    if (filusr::PESCA != nullptr) filusr::PESCA();
    if (observador_de_barridos) observador_de_barridos(hechos + 1);
    // About 100 redraws a second: every click is answered at once and nothing spins.
    if (!lote.activo) gfx::DELAY(10);
  }
  if (sin_ventana) gfx::headless::set_poll_hook({});
  // The user left (FIN): nothing to write, as when a run with the engine is left.
  if (!lote.activo || simul4::stop_requested()) return;
  // A few redraws are fewer polls than the panel waits between refreshes of its read-outs:
  // the picture and the printed values show the last redraw's.
  instante.t_fin = variable::T;
  tomar_instante();
  if (lote.csv.empty()) return;
  if (!tabla_csv) {
    std::cerr << "zarvel: --csv: this simulation traces nothing in time; " << lote.csv
              << " has only the header\n";
    escribir_csv_o_terminar(registro_csv);
    return;
  }
  std::string por_que;
  if (!gfx::write_file_replacing(lote.csv, tabla_csv(), por_que)) {
    std::cerr << "zarvel: cannot write " << lote.csv << ": " << por_que << "\n";
    std::exit(1);
  }
}

// ---------------------------------------------------------------- [read-outs]
std::vector<Lectura> LECTURAS() {
  if (instante.tomado) return instante.lecturas;  // a finished batch run: its last sweep's end
  std::vector<Lectura> out;
  recorrer_lecturas([&out](const std::string& etiqueta, const double* valor, const std::string& unidad, int decimales) {
    out.push_back({recortado(etiqueta), *valor, recortado(unidad), decimales});
  });
  return out;
}

// ---------------------------------------------------------------- [ends]
int32_t PIX(double n) { return static_cast<int32_t>(std::lround(n * gfx::GETMAXY() / 479.0)); }

void FIN_CERRANDO() { simul4::request_stop(); }

void FIN_DIRECTO() { simul4::request_stop(); }

void REINICIAR() {
  OLVIDAR_TEORIA_Y_CANALES();
  referencia::borrar();  // a reference belongs to the unit it was taken on
  traxp::TERMINEGR();
  simul4::reset_engine();
  traxp::CANAL.fill(traxp::CUADRO{});
  traxp::ACTIVO = 0;
  traxp::GRIDX = 10;
  traxp::GRIDY = 8;
  traxp::QUITA = 12;
  traxp::COLORAUXILIAR = traxp::AZUL;
  traxp::COLORDEFFONDO = traxp::GRISCLARO;
  traxp::COLORDEFTRAZO = traxp::AZUL;
  traxp::T = 0.0;
  traxp::TINICIAL = 0.0;
  traxp::TFINAL = 100.0;
  traxp::XPUNTO = traxp::YPUNTO = 0;
  traxp::OBSERVADOR_TRAZO = nullptr;
  traxp::OBSERVADOR_BORRADO = nullptr;
  DIBUS::reiniciar_banderas();
  ucntrl::REINICIAR();
  lote = Lote{};
  tiempos = Tiempos{};
  parametros::olvidar();
  pesca_servida = nullptr;
  pesca_del_experimento = nullptr;
  barridos_hechos = 0;
  barrido_terminando = false;
  captura_hecha = false;
  reloj_en_marcha = false;
  polls_sin_paso = 0;
  registro_csv = Registro{};
  instante = Instante{};
}

}  // namespace protocolo
