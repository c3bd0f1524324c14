// simul4 - time-stepping driver, switch-state iteration, step control and trace log.
#include "engine/simul4.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/cprocs.h"
#include "engine/cytipos.h"
#include "engine/filusr.h"
#include "engine/formaec4.h"
#include "engine/horrores.h"
#include "engine/variable.h"

namespace simul4 {

using namespace variable;

namespace {

std::FILE* FLOG = nullptr;
bool stop_flag = false;
StopPredicate stop_predicate = nullptr;

void call(filusr::EXTPROC proc) {
  if (proc != nullptr) proc();
}

// Calls PESCA and tells whether the run has been asked to stop (and clears the request).
bool pesca_and_stop() {
  call(filusr::PESCA);
  if (stop_flag || (stop_predicate != nullptr && stop_predicate())) {
    stop_flag = false;
    return true;
  }
  return false;
}

void TRACE(char xc) {
  if (FLOG == nullptr) return;
  const std::string line = trace_line(xc);
  std::fprintf(FLOG, "%s\n", line.c_str());
}

void CREARARCHIVOAUTOTRACE() {
  CERRARFLOG();
  ABRIRFLOG();
}

// The switch data of the last check at the accepted point: margins and gates at the
// step's start, from which a crossing inside the step is interpolated.
cytipos::TVECTSWREAL margen_inicio{};
cytipos::TVECTESTLOG compuerta_inicio{};
// Damped steps still to take after the last change of switch states.
int amortiguados = 0;
Contadores contadores;

void guardar_inicio() {
  margen_inicio = MARGEN;
  compuerta_inicio = COMPUERTA;
}

// Forms the equations for switch states that agree with the node voltages they give.
void BEE() {
  DX = DX0;
  DTMAX = DTMAX0;
  DT = DTMAX;
  int rounds = 0;
  do {
    if (++rounds > MAX_BEE_ROUNDS) {
      horrores::ERROR("simul4.bee, los estados de las llaves no se estabilizan tras " +
                      std::to_string(MAX_BEE_ROUNDS) + " formaciones");
    }
    DX0 = DX;
    if (cytipos::AUTOTRACE) TRACE('/');
    FormaEc4::OBTENERECUACIONES(DTMAX);
    RUNC(0.0);
  } while (!IGULEE());
  guardar_inicio();
  if (cytipos::AUTOTRACE) TRACE('*');
}

// The gates of every switch at instant t, from a check pass on the present voltages; the
// switch states and margins are left as they were.
void compuertas_en(double t, cytipos::TVECTESTLOG& g) {
  const auto dx = DX;
  const auto margen = MARGEN;
  const auto compuerta = COMPUERTA;
  const double t_paso = T;
  T = t;
  FormaEc4::CHEQUEO();
  g = COMPUERTA;
  T = t_paso;
  DX = dx;
  MARGEN = margen;
  COMPUERTA = compuerta;
}

// The instant at which the gate of switch k rises in (a, b], where it is closed at a and
// open at b: bisection to within TOLERANCIA_DE_CORTE.
double flanco_de_compuerta(int32_t k, double a, double b) {
  cytipos::TVECTESTLOG g{};
  while (b - a > TOLERANCIA_DE_CORTE / 2.0) {
    const double m = 0.5 * (a + b);
    compuertas_en(m, g);
    if (g[k]) {
      b = m;
    } else {
      a = m;
    }
  }
  return b;
}

// The switch data at one end of the bracket searched for the first switching in a step.
struct Extremo {
  double dt = 0.0;
  cytipos::TVECTESTLOG dx{};
  cytipos::TVECTSWREAL margen{};
  cytipos::TVECTESTLOG compuerta{};
};

Extremo extremo_actual(double dt) { return {dt, DX, MARGEN, COMPUERTA}; }

// Where the margin goes through zero between the two ends, interpolated linearly (the
// state at a cut is the linear interpolation of the full step's, so that is close).
double cruce(double m_lo, double m_hi, double lo, double hi) {
  if (!(m_lo != m_hi)) return hi;
  const double f = m_lo / (m_lo - m_hi);
  if (!(f > 0.0)) return lo;
  if (f >= 1.0) return hi;
  return lo + f * (hi - lo);
}

// The earliest instant (as a step from T) in (lo.dt, hi.dt] at which a switch that has
// changed at hi changes; `exacto` tells that it is a gate edge, found to the nanosecond.
double primer_evento(const Extremo& lo, const Extremo& hi, bool& exacto) {
  double t_ev = hi.dt;
  exacto = false;
  for (int32_t k = 1; k <= NDIODOS; ++k) {
    if (hi.dx[k] == DX0[k]) continue;
    double t_k;
    bool por_compuerta = false;
    if (hi.dx[k]) {
      // Turns on: once it is forward biased and its gate is open.
      const double t_tension = lo.margen[k] > 0.0 ? lo.dt : cruce(lo.margen[k], hi.margen[k], lo.dt, hi.dt);
      double t_compuerta = lo.dt;
      if (!lo.compuerta[k] && hi.compuerta[k]) {
        t_compuerta = flanco_de_compuerta(k, T + lo.dt, T + hi.dt) - T;
      }
      por_compuerta = t_compuerta >= t_tension && !lo.compuerta[k];
      t_k = por_compuerta ? t_compuerta : t_tension;
    } else {
      t_k = cruce(lo.margen[k], hi.margen[k], lo.dt, hi.dt);  // its current reaches zero
    }
    if (t_k < t_ev || (t_k == t_ev && por_compuerta)) {
      t_ev = t_k;
      exacto = por_compuerta;
    }
  }
  return t_ev;
}

// A step of DT from T changed switch states: finds the first switching instant in it and
// leaves X, V and DX as computed by the step cut there (a gate edge exactly; a zero of a
// current or voltage just past it, within TOLERANCIA_DE_CORTE, never closer to T than
// DTMIN). Returns the length of that step.
double cortar_en_el_evento(double dt) {
  Extremo lo;
  lo.dx = DX0;
  lo.margen = margen_inicio;
  lo.compuerta = compuerta_inicio;
  Extremo hi = extremo_actual(dt);
  bool en_hi = true;  // X, V and DX hold the step of hi.dt
  for (int intento = 0; intento < MAX_ENSAYOS_DE_CORTE; ++intento) {
    bool exacto = false;
    const double t_ev = primer_evento(lo, hi, exacto);
    double ensayo = t_ev;
    if (!exacto) ensayo = std::max(t_ev + TOLERANCIA_DE_CORTE / 2.0, std::min(DTMIN, hi.dt));
    if (!(ensayo < hi.dt - TOLERANCIA_DE_CORTE / 4.0) || !(ensayo > lo.dt)) break;
    RUNC(ensayo);
    ++contadores.ensayos;
    if (IGULEE()) {
      lo = extremo_actual(ensayo);
      en_hi = false;
    } else {
      hi = extremo_actual(ensayo);
      en_hi = true;
      if (exacto) break;
    }
    if (hi.dt - lo.dt <= TOLERANCIA_DE_CORTE && !exacto) break;
  }
  if (!en_hi) {
    RUNC(hi.dt);
    ++contadores.ensayos;
  }
  return hi.dt;
}

}  // namespace

const Contadores& CONTADORES() { return contadores; }
void LIMPIAR_CONTADORES() { contadores = Contadores{}; }

namespace {

// X_out = X_in + dt * (the state rows of A on X_in and on the inputs u): an explicit step
// with rows altered for some rule and step.
void paso_de_estados(const cytipos::TMATSISTEMA& A, const cytipos::TVECTESTREAL& x_in, double dt,
                     const cytipos::TVECTINDEPS& u, cytipos::TVECTESTREAL& x_out) {
  const int32_t s = NX - REDUNDANCIA;
  const int32_t c1 = N + NX + 1;  // column of the constant 1; sources follow it
  for (int32_t k = 1; k <= s; ++k) {
    const int32_t i = INDX[k];
    const double* fila = A[NN + k].data();
    double rate = fila[c1];
    cprocs::PROESCINDEX(rate, fila, N + 1, x_in.data(), 1, s, INDX.data());
    cprocs::PROESC(rate, fila, c1 + 1, u.data(), 1, NINDEP);
    x_out[i] = rate * dt + x_in[i];
  }
}

void fuentes_en(double t) {
  T = t;
  if (filusr::FUNCSR != nullptr) filusr::FUNCSR(t);
}

}  // namespace

// Sources are evaluated at the instants the rule uses: for the trapezoidal rule at both
// ends, weighted by half each; the node voltages and the check pass see the step's end.
// While they run T is that instant, so that the gate functions, which read T, are
// evaluated there too. The first damped step after a switching is a backward-Euler step,
// which damps the stiff modes most; the next ones, when full, are TR-BDF2 steps (a
// trapezoidal stage to GAMMA_TRBDF2 of the step, then a BDF2 stage to its end), L-stable
// and second order, so that the damping costs little accuracy; a damped cut step is the
// backward-Euler step's linear interpolation.
void RUNC(double DT) {
  const double t_inicio = T;
  const double t_fin = T + DT;
  const int32_t s = NX - REDUNDANCIA;
  if (s < NX) horrores::ERROR(" simul2:runc");
  cytipos::TVECTINDEPS u{};
  if (DT == 0.0) {
    fuentes_en(t_inicio);
    X = X0;
  } else {
    fuentes_en(t_inicio);
    RF0 = RF;
    const bool damped = amortiguados > 0;
    if (damped && amortiguados < PASOS_AMORTIGUADOS && DT == DTMAX) {
      fuentes_en(t_inicio + GAMMA_TRBDF2 * DT);
      for (int32_t j = 1; j <= NINDEP; ++j) u[j] = 0.5 * (RF0[j] + RF[j]);
      cytipos::TVECTESTREAL x_g{};
      paso_de_estados(MTG, X0, GAMMA_TRBDF2 * DT, u, x_g);
      fuentes_en(t_fin);
      constexpr double g = GAMMA_TRBDF2;
      constexpr double c_g = 1.0 / (g * (2.0 - g)), c_0 = (1.0 - g) * (1.0 - g) / (g * (2.0 - g));
      cytipos::TVECTESTREAL w{};
      for (int32_t k = 1; k <= s; ++k) {
        const int32_t i = INDX[k];
        w[i] = c_g * x_g[i] - c_0 * X0[i];
      }
      paso_de_estados(MBD, w, D_TRBDF2 * DT, RF, X);
    } else {
      fuentes_en(t_fin);
      const double peso_fin = damped ? 1.0 : 0.5;
      for (int32_t j = 1; j <= NINDEP; ++j) u[j] = (1.0 - peso_fin) * RF0[j] + peso_fin * RF[j];
      paso_de_estados(damped ? MBE : M, X0, DT, u, X);
    }
  }
  T = t_fin;
  const int32_t c1 = N + NX + 1;
  for (int32_t k = 1; k <= NN; ++k) {
    const double* fila = M[k].data();
    double v = fila[c1];
    cprocs::PROESCINDEX(v, fila, N + 1, X.data(), 1, s, INDX.data());
    cprocs::PROESC(v, fila, c1 + 1, RF.data(), 1, NINDEP);
    V[k] = v;
  }
  // The check starts from the states the equations were formed with: a state left by an
  // earlier trial (a thyristor found on with its gate open) must not carry over.
  DX = DX0;
  FormaEc4::CHEQUEO();
  T = t_inicio;
}

bool IGULEE() {
  for (int32_t k = 1; k <= NDIODOS; ++k) {
    if (DX[k] != DX0[k]) return false;
  }
  return true;
}

namespace {

// Accepts the step of DT just computed, in which no switch changed; true when the run
// is to stop.
bool aceptar(double DT) {
  X0 = X;
  T = T + DT;
  T_SIGUIENTE = T;
  guardar_inicio();
  ++contadores.aceptados;
  if (amortiguados > 0) --amortiguados;
  return pesca_and_stop();
}

}  // namespace

void PASEO() {
  if (cytipos::AUTOTRACE) CREARARCHIVOAUTOTRACE();
  V[0] = 0.0;
  for (int32_t k = 1; k <= cytipos::QNDIODOS; ++k) {
    DX[k] = false;
    DX0[k] = false;
  }
  amortiguados = 0;
  call(filusr::INICIO);
  T = TINICIAL;
  FormaEc4::DIMENCIONE();
  DT = DTMAX;
  BEE();
  amortiguados = PASOS_AMORTIGUADOS;
  if (pesca_and_stop()) return;

  bool NOFIN = true;
  bool dividir_el_corte = true;
  while (NOFIN) {
    DT = DTMAX;
    // A step that would pass the window's end, or leave less than DTMIN before it, ends
    // there, so that every sweep ends at TFINAL: a picosecond past it, so that what sums
    // its own sampling periods up to TFINAL (with their rounding) finds it reached.
    if (T < TFINAL && T + DT > TFINAL - DTMIN) DT = TFINAL - T + 1e-12;
    T_SIGUIENTE = T + DT;
    RUNC(DT);
    ++contadores.ensayos;
    if (IGULEE()) {
      // No switch changed: accept.
      if (aceptar(DT)) return;
      if (T > TFINAL) NOFIN = false;
    } else {
      // A switch changed: the step is cut at the first switching instant in it and
      // accepted in two, up to a nanosecond before that instant and across it, so that
      // whatever interpolates between accepted points meets the jump where it happens;
      // the equations are formed for the new states and the next steps are damped.
      DT = cortar_en_el_evento(DT);
      const double previo = DT - TOLERANCIA_DE_CORTE;
      if (previo > TOLERANCIA_DE_CORTE && dividir_el_corte) {
        RUNC(previo);
        ++contadores.ensayos;
        if (IGULEE()) {
          if (aceptar(previo)) return;
          DT -= previo;
          RUNC(DT);
          ++contadores.ensayos;
        } else {
          DT = previo;
        }
      }
      if (IGULEE()) {
        // The switching is not there after all: PESCA, seeing the step before it, moved
        // what decides it (a regulator that moves a firing angle at every step). Go on;
        // the next switching found is taken in one step, so that such a regulator cannot
        // keep a gate edge ahead of the steps that approach it.
        dividir_el_corte = false;
        if (aceptar(DT)) return;
        continue;
      }
      dividir_el_corte = true;
      T_SIGUIENTE = T + DT;
      X0 = X;
      T = T_SIGUIENTE;
      ++contadores.aceptados;
      ++contadores.conmutaciones;
      BEE();
      amortiguados = PASOS_AMORTIGUADOS;
      if (pesca_and_stop()) return;
    }
  }
}

void request_stop() { stop_flag = true; }
bool stop_requested() { return stop_flag; }
void set_stop_predicate(StopPredicate pred) { stop_predicate = pred; }

void reset_engine() {
  variable::reset_state();
  filusr::CIRT1 = nullptr;
  filusr::CIRT2 = nullptr;
  filusr::FUNCSR = nullptr;
  filusr::INICIO = nullptr;
  filusr::PESCA = nullptr;
  filusr::FIN = nullptr;
  stop_flag = false;
  stop_predicate = nullptr;
  amortiguados = 0;
  FormaEc4::LIMPIAR_CACHE();
}

// ---------------------------------------------------------------------------------------
// Trace log
// ---------------------------------------------------------------------------------------

std::string format_trace_number(double x) {
  if (std::isnan(x)) return "     Nan";
  if (std::isinf(x)) return x > 0 ? "    +Inf" : "    -Inf";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1E", std::fabs(x));  // "5.0E-06", "1.2E+123"
  const char* e = std::strchr(buf, 'E');
  const int exponente = std::atoi(e + 1);
  char out[32];
  std::snprintf(out, sizeof out, "%c%.*sE%c%03d", x < 0 ? '-' : ' ', static_cast<int>(e - buf), buf,
                exponente < 0 ? '-' : '+', exponente < 0 ? -exponente : exponente);
  return out;
}

std::string trace_line(char xc) {
  std::string s = "t: " + format_trace_number(T) + " L:";
  for (int32_t k = 1; k <= ND; ++k) s += DX[k] ? '1' : '0';
  s += "X: ";
  for (int32_t k = 1; k <= NX; ++k) s += format_trace_number(X[k]);
  s += "V: ";
  for (int32_t k = 1; k <= NN; ++k) s += format_trace_number(V[k]);
  s += xc;
  return s;
}

// The log is opened only as a regular file of one name: a symbolic link at its name is not
// followed, a file with other hard links is not emptied (nor written), a
// pipe or a device there cannot hold the program (the open does not block) and is never
// written, and the file is emptied only once it is known to be a regular one. When it cannot
// be opened the program says so and goes on without a log.
std::string CAMINO_LOG = "telvix.log";

void ABRIRFLOG() {
  if (CAMINO_LOG.empty()) return;  // the program found no place for it and has said so
  const char* nombre = CAMINO_LOG.c_str();
  std::string por_que;
  int fd = ::open(nombre, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    const bool existe = lstat(nombre, &st) == 0;
    if (existe && S_ISLNK(st.st_mode)) {
      por_que = "it is a symbolic link";
    } else if (existe && !S_ISREG(st.st_mode)) {
      por_que = "it is not a regular file";
    } else {
      por_que = std::strerror(err);
    }
  } else {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      por_que = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
      por_que = "it is not a regular file";
    } else if (st.st_nlink > 1) {
      // Emptying it would empty the file it is linked to, under its other name.
      por_que = "it has " + std::to_string(st.st_nlink - 1) + " other hard link" + (st.st_nlink > 2 ? "s" : "") + "; left as it is";
    } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) {
      por_que = std::strerror(errno);
    } else if ((FLOG = fdopen(fd, "w")) == nullptr) {
      por_que = std::strerror(errno);
    }
    if (FLOG == nullptr) ::close(fd);
  }
  if (FLOG == nullptr) {
    std::fprintf(stderr, "zarvel: warning: no trace log: cannot open %s (%s)\n", nombre, por_que.c_str());
  }
}

void CERRARFLOG() {
  if (FLOG != nullptr) {
    std::fclose(FLOG);
    FLOG = nullptr;
  }
}

void ALINICIO() {
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  ABRIRFLOG();
  std::atexit(ALFINAL);
}

void ALFINAL() { CERRARFLOG(); }

}  // namespace simul4
