// protocolo - the driver call shared by every simulation: batch runs (sweep count,
// screenshot, CSV of the traced points), display pace in the window, parameters by name.
//
// Sections: [state] [parameters] [csv] [sweep observer] [modal notes in batch runs]
//           [driver call] [hold] [read-outs] [ends]
#include "experiments/common/protocolo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <thread>

#include "engine/filusr.h"
#include "engine/simul4.h"
#include "engine/variable.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace protocolo {

// ---------------------------------------------------------------- [state]
namespace {

Lote lote;

struct Parametro {
  std::string nombre;
  double* variable;
};
std::vector<Parametro> parametros;

filusr::EXTPROC pesca_servida = nullptr;  // the panel's per-step hook, wrapped below
int barridos_hechos = 0;
bool barrido_terminando = false;  // the step being served ends a sweep
bool captura_hecha = false;

using Reloj = std::chrono::steady_clock;
Reloj::time_point inicio_barrido;
bool reloj_en_marcha = false;

long polls_sin_paso = 0;  // polls since the last accepted step (batch runs)

bool igual_sin_mayusculas(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string recortado(const std::string& s) {
  const auto no_blanco = [](unsigned char c) { return c != ' ' && c != '\t'; };
  auto b = std::find_if(s.begin(), s.end(), no_blanco);
  auto e = std::find_if(s.rbegin(), s.rend(), no_blanco).base();
  return b < e ? std::string(b, e) : std::string();
}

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

// ---------------------------------------------------------------- [parameters]
void PARAMETRO(const char* nombre, double& variable) {
  for (auto& p : parametros) {
    if (igual_sin_mayusculas(p.nombre, nombre)) {
      p.variable = &variable;
      return;
    }
  }
  parametros.push_back({nombre, &variable});
}

namespace {

// The operable control bound to a variable, or null.
ucntrl::TCTRLBOTONVAR* control_de(const double* variable) {
  if (ucntrl::CONTROLES == nullptr) return nullptr;
  for (ucntrl::PCTRL c : ucntrl::CONTROLES->LISTA) {
    if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(c); v != nullptr && v->PVAR == variable) return v;
  }
  return nullptr;
}

// The operable control whose label reads NAME (blanks around the label ignored), or null.
ucntrl::TCTRLBOTONVAR* control_rotulado(const std::string& nombre) {
  if (ucntrl::CONTROLES == nullptr) return nullptr;
  for (ucntrl::PCTRL c : ucntrl::CONTROLES->LISTA) {
    if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(c); v != nullptr) {
      if (igual_sin_mayusculas(recortado(v->TEXTO1), nombre)) return v;
    }
  }
  return nullptr;
}

[[noreturn]] void parametro_desconocido(const std::string& nombre) {
  std::string conocidos;
  for (const auto& p : parametros) {
    conocidos += (conocidos.empty() ? "" : ", ") + p.nombre;
  }
  std::cerr << "zarvel: --set: this simulation has no parameter '" << nombre << "'"
            << (conocidos.empty() ? std::string(" (it has none)") : " (it has: " + conocidos + ")") << "\n";
  std::exit(2);
}

// Sets a control as if the user had stepped it to VALUE (display units), clamped.
void fijar(const std::string& nombre, double valor) {
  ucntrl::TCTRLBOTONVAR* control = nullptr;
  for (const auto& p : parametros) {
    if (igual_sin_mayusculas(p.nombre, nombre)) control = control_de(p.variable);
  }
  if (control == nullptr) control = control_rotulado(nombre);
  if (control == nullptr) parametro_desconocido(nombre);
  const double minimo = control->minimo();
  const double maximo = control->maximo();
  double v = valor;
  if (!(v >= minimo)) v = minimo;  // NaN goes to the minimum too
  if (v > maximo) v = maximo;
  if (v != valor) {
    std::cerr << "zarvel: warning: " << nombre << "=" << valor << " is outside " << minimo << " .. " << maximo
              << "; using " << v << "\n";
  }
  control->FIJAR(v);
}

}  // namespace

// ---------------------------------------------------------------- [csv]
namespace {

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

  bool escribir(const std::string& camino) const {
    std::ofstream out(camino);
    if (!out) return false;
    out << "time_s,angle_deg";
    for (const auto& [canal, n] : cabeceras) {
      out << ",ch" << canal;
      if (n > 0) out << "_" << (n + 1);
    }
    out << "\n" << std::setprecision(10);
    for (size_t i = 0; i < filas.size(); ++i) {
      out << tiempos[i] << "," << 18000.0 * tiempos[i];
      for (double v : filas[i]) {
        out << ",";
        if (!std::isnan(v)) out << v;
      }
      out << "\n";
    }
    return static_cast<bool>(out);
  }
};

Registro registro_csv;

void observar_trazo(int32_t canal, double x, double y) { registro_csv.punto(canal, x, y); }

// The first frame cleared at the end of the last sweep: the screen is then complete.
void antes_de_borrar(int32_t) {
  if (!barrido_terminando || captura_hecha) return;
  if (!lote.activo || barridos_hechos + 1 != lote.barridos || lote.png.empty()) return;
  captura_hecha = true;
  if (!gfx::save_png(lote.png)) std::exit(1);
}

}  // namespace

// ---------------------------------------------------------------- [sweep observer]
namespace {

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
  while (Reloj::now() + std::chrono::milliseconds(1) < objetivo) {
    const auto resto = objetivo - Reloj::now();
    std::this_thread::sleep_for(std::min<Reloj::duration>(resto, std::chrono::milliseconds(8)));
    gfx::present();
  }
}

void pesca_observada() {
  polls_sin_paso = 0;
  barrido_terminando = variable::T >= variable::TFINAL;
  if (lote.activo) registro_csv.activo = barridos_hechos + 1 == lote.barridos;
  // The point is shown when its time in the sweep comes (before the sweep's end wraps T).
  if (gfx::paced()) marcar_paso();
  if (lote.medir) {
    const auto t0 = Reloj::now();
    if (pesca_servida != nullptr) pesca_servida();
    tiempos.pesca += segundos_desde(t0);
    ++tiempos.pasos;
  } else if (pesca_servida != nullptr) {
    pesca_servida();
  }
  if (!barrido_terminando) return;
  barrido_terminando = false;
  ++barridos_hechos;
  if (gfx::paced()) {
    // The next sweep starts where this one ended on the clock.
    inicio_barrido += std::chrono::duration_cast<Reloj::duration>(
        std::chrono::duration<double>(1.0 / gfx::sweeps_per_second()));
  }
  if (!lote.activo) return;
  if (barridos_hechos >= lote.barridos) {
    if (!lote.csv.empty() && !registro_csv.escribir(lote.csv)) {
      std::cerr << "zarvel: cannot write " << lote.csv << "\n";
      std::exit(1);
    }
    registro_csv.activo = false;
    simul4::request_stop();
  } else {
    registro_csv.limpiar();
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

void PASEO() {
  for (const auto& [nombre, valor] : lote.sets) fijar(nombre, valor);
  pesca_servida = filusr::PESCA;
  filusr::PESCA = pesca_observada;
  barridos_hechos = 0;
  captura_hecha = false;
  reloj_en_marcha = false;
  registro_csv = Registro{};
  traxp::OBSERVADOR_TRAZO = observar_trazo;
  traxp::OBSERVADOR_BORRADO = antes_de_borrar;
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
  filusr::PESCA = pesca_servida;
}

// ---------------------------------------------------------------- [hold]
void RETENER(bool& BANDERA, bool (*sin_cambio)()) {
  if (lote.activo) return;
  BANDERA = true;
  while (sin_cambio() && !simul4::stop_requested()) {
    if (pesca_servida != nullptr) pesca_servida();
    // Between polls the window stays live and nothing spins: about 100 polls a second
    // answer a click or a key at once.
    gfx::DELAY(10);
  }
  BANDERA = false;
  // The sweep clock takes up the pace from here instead of rushing to catch up.
  reloj_en_marcha = false;
}

// ---------------------------------------------------------------- [read-outs]
std::vector<Lectura> LECTURAS() {
  std::vector<Lectura> out;
  auto recorrer = [&out](const ucntrl::TCONTROLES* panel) {
    if (panel == nullptr) return;
    for (ucntrl::PCTRL c : panel->LISTA) {
      if (auto* d = dynamic_cast<ucntrl::TCTRLVER2VAR*>(c)) {
        out.push_back({recortado(d->TEXTO1), *d->PVAR1, recortado(d->TEXTO2), d->DECIMALES1});
        out.push_back({recortado(d->TEXTO3), *d->PVAR2, recortado(d->TEXTO4), d->DECIMALES2});
      } else if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(c)) {
        out.push_back({recortado(v->TEXTO1), v->VALOR, recortado(v->TEXTO2), v->DECI});
      }
    }
  };
  recorrer(ucntrl::DISPLAYS);
  recorrer(ucntrl::CONTROLES);
  return out;
}

// ---------------------------------------------------------------- [ends]
int32_t PIX(double n) { return static_cast<int32_t>(std::lround(n * gfx::GETMAXY() / 479.0)); }

void FIN_CERRANDO() { simul4::request_stop(); }

void FIN_DIRECTO() { simul4::request_stop(); }

void REINICIAR() {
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
  parametros.clear();
  pesca_servida = nullptr;
  pesca_del_experimento = nullptr;
  barridos_hechos = 0;
  barrido_terminando = false;
  captura_hecha = false;
  reloj_en_marcha = false;
  polls_sin_paso = 0;
  registro_csv = Registro{};
}

}  // namespace protocolo
