// simul4 - time-stepping driver, switch-state iteration, step control and trace log.
#include "engine/simul4.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  if (cytipos::AUTOTRACE) TRACE('*');
}

}  // namespace

void RUNC(double DT) {
  if (filusr::FUNCSR != nullptr) filusr::FUNCSR(T);
  const int32_t s = NX - REDUNDANCIA;
  const int32_t c1 = N + NX + 1;  // column of the constant 1; sources follow it
  for (int32_t k = 1; k <= s; ++k) {
    const int32_t i = INDX[k];
    const double* fila = M[NN + k].data();
    double rate = fila[c1];
    cprocs::PROESCINDEX(rate, fila, N + 1, X0.data(), 1, s, INDX.data());
    cprocs::PROESC(rate, fila, c1 + 1, RF.data(), 1, NINDEP);
    X[i] = rate * DT + X0[i];
  }
  if (s < NX) horrores::ERROR(" simul2:runc");
  for (int32_t k = 1; k <= NN; ++k) {
    const double* fila = M[k].data();
    double v = fila[c1];
    cprocs::PROESCINDEX(v, fila, N + 1, X.data(), 1, s, INDX.data());
    cprocs::PROESC(v, fila, c1 + 1, RF.data(), 1, NINDEP);
    V[k] = v;
  }
  FormaEc4::CHEQUEO();
}

bool IGULEE() {
  for (int32_t k = 1; k <= NDIODOS; ++k) {
    if (DX[k] != DX0[k]) return false;
  }
  return true;
}

void PASEO() {
  if (cytipos::AUTOTRACE) CREARARCHIVOAUTOTRACE();
  V[0] = 0.0;
  for (int32_t k = 1; k <= cytipos::QNDIODOS; ++k) {
    DX[k] = false;
    DX0[k] = false;
  }
  call(filusr::INICIO);
  T = TINICIAL;
  FormaEc4::DIMENCIONE();
  DT = DTMAX;
  BEE();
  if (pesca_and_stop()) return;

  bool NOFIN = true;
  DT = DTMAX;
  while (NOFIN) {
    T_SIGUIENTE = T + DT;
    RUNC(DT);
    if (IGULEE()) {
      // No switch changed: accept.
      X0 = X;
      T = T_SIGUIENTE;
      if (pesca_and_stop()) return;
      if (DT < DTMAX) DT = DT * 1.001;
      if (DT > DTMAX) DT = DTMAX;
      if (T > TFINAL) NOFIN = false;
    } else if (DT > DTMIN) {
      // A switch changed: retry from the same point with a tenth of the step.
      DT = DT / 10.0;
    } else {
      // A switch changed within the smallest step: accept across the switching instant
      // and form the equations for the new states.
      X0 = X;
      T = T_SIGUIENTE;
      DT = DTMAX;
      BEE();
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
void ABRIRFLOG() {
  constexpr const char* nombre = "telvix.log";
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
