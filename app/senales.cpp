// senales - the program's handlers of ending signals and of a failed allocation.
#include "app/senales.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "gfx/file_out.h"

namespace senales {

namespace {

void decir(const char* linea) {
  const ssize_t escrito = ::write(STDERR_FILENO, linea, std::strlen(linea));
  static_cast<void>(escrito);
}

const char* linea_de(int senal) {
  switch (senal) {
    case SIGINT: return "zarvel: interrupted (SIGINT); the program ends\n";
    case SIGTERM: return "zarvel: asked to end (SIGTERM); the program ends\n";
    case SIGHUP: return "zarvel: the terminal went away (SIGHUP); the program ends\n";
    case SIGPIPE: return "zarvel: SIGPIPE sent by another process; the program ends\n";
    case SIGXFSZ: return "zarvel: SIGXFSZ sent by another process; the program ends\n";
    default: return "zarvel: ended by a signal\n";
  }
}

// Only async-signal-safe calls. A SIGPIPE or SIGXFSZ that this process's own write raised
// (the kernel sends it as if from the writer itself) returns: that write then fails with
// EPIPE or EFBIG, and the code that made it reports the error with the file's name.
void al_recibir(int senal, siginfo_t* info, void* /*contexto*/) {
  if ((senal == SIGPIPE || senal == SIGXFSZ) && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) {
    return;
  }
  gfx::remove_partial_files();
  decir(linea_de(senal));
  _exit(1);
}

[[noreturn]] void al_terminar() {
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      _exit(SIN_MEMORIA());
    } catch (...) {
    }
  }
  gfx::remove_partial_files();
  decir("zarvel: internal error (an exception that nothing caught); the program aborts\n");
  std::abort();
}

}  // namespace

void INSTALAR() {
  for (const int senal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) {
    struct sigaction antes {};
    sigaction(senal, nullptr, &antes);
    const bool ignorable = senal == SIGINT || senal == SIGTERM || senal == SIGHUP;
    if (ignorable && antes.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_sigaction = al_recibir;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigfillset(&sa.sa_mask);
    sigaction(senal, &sa, nullptr);
  }
  std::set_terminate(al_terminar);
}

int SIN_MEMORIA() {
  gfx::remove_partial_files();
  decir("zarvel: out of memory (an allocation failed); the program ends\n");
  return 1;
}

}  // namespace senales
