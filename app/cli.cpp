// cli - the command line: what the user asked for, parsed and checked.
#include "app/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <set>

#include "gfx/file_out.h"

namespace cli {

namespace {

bool entero(const std::string& s, int& out) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}

// A finite number written whole in `s`, or why `s` is not one ("" when it is).
std::string problema_de_numero(const std::string& s, double& out) {
  if (s.empty()) return "an empty value is not a number";
  errno = 0;
  char* fin = nullptr;
  out = std::strtod(s.c_str(), &fin);
  if (fin != s.c_str() + s.size() || std::isspace(static_cast<unsigned char>(s[0]))) return "'" + s + "' is not a number";
  if (std::isnan(out) || std::isinf(out)) {
    return errno == ERANGE ? "'" + s + "' is too large for a number (the largest is about 1.8e308)"
                           : "'" + s + "' is not a finite number";
  }
  if (errno == ERANGE && out == 0) return "'" + s + "' is too small for a number (nearer to zero than about 1e-308)";
  return "";
}

// Names compared as the panel compares them: without regard to case.
bool mismo_nombre(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool ANALIZAR(const std::vector<std::string>& args, Opciones& o, std::string& error) {
  o = Opciones{};
  bool lista = false, ayuda = false;
  std::set<std::string> dadas;  // options that take one value and may be given once
  auto valor = [&](size_t& i, std::string& out) {
    const std::string& opcion = args[i];
    if (i + 1 >= args.size()) {
      error = "option " + opcion + " needs a value";
      return false;
    }
    if (opcion != "--set" && !dadas.insert(opcion).second) {
      error = "option " + opcion + " is given more than once";
      return false;
    }
    out = args[++i];
    if (out.empty()) {
      error = "option " + opcion + " needs a value, not an empty one";
      return false;
    }
    return true;
  };
  std::vector<std::string> opciones;  // every option given, in order (their values not)
  std::vector<std::string> sets_dados;  // the VAR=VALUE texts of --set, as given
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a.rfind("-", 0) == 0) opciones.push_back(a);
    if (a == "--help" || a == "-h") {
      ayuda = true;
    } else if (a == "--list") {
      lista = true;
    } else if (a == "--run") {
      if (!valor(i, o.unidad)) return false;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--sweeps") {
      if (!valor(i, v)) return false;
      if (!entero(v, o.barridos) || o.barridos < 1 || o.barridos > 100000) {
        error = "--sweeps takes a whole number from 1 to 100000, not '" + v + "'";
        return false;
      }
    } else if (a == "--set") {
      if (!valor(i, v)) return false;
      const auto igual = v.find('=');
      double x = 0;
      const std::string problema = igual == std::string::npos || igual == 0
                                       ? "no VAR= before the value"
                                       : problema_de_numero(v.substr(igual + 1), x);
      if (!problema.empty()) {
        error = "--set takes VAR=VALUE with a number, not '" + v + "': " + problema;
        return false;
      }
      const std::string nombre = v.substr(0, igual);
      for (const std::string& antes : sets_dados) {
        if (mismo_nombre(antes.substr(0, antes.find('=')), nombre)) {
          error = "--set " + nombre + " is given more than once (" + antes + " and " + v + "): set each parameter once";
          return false;
        }
      }
      sets_dados.push_back(v);
      o.sets.emplace_back(nombre, x);
    } else if (a == "--png") {
      if (!valor(i, o.png)) return false;
    } else if (a == "--csv") {
      if (!valor(i, o.csv)) return false;
    } else if (a == "--settle") {
      o.estabilizar = true;
    } else if (a == "--theory") {
      o.teoria = true;
    } else if (a == "--canvas") {
      if (!valor(i, v)) return false;
      const auto x = v.find_first_of("xX");
      if (x == std::string::npos || !entero(v.substr(0, x), o.ancho) || !entero(v.substr(x + 1), o.alto) ||
          o.ancho < 640 || o.alto < 480 || o.ancho > 8192 || o.alto > 8192) {
        error = "--canvas takes WxH, from 640x480 to 8192x8192, not '" + v + "'";
        return false;
      }
    } else if (a == "--scale") {
      if (!valor(i, v)) return false;
      const std::string problema = problema_de_numero(v, o.escala);
      if (!problema.empty() || o.escala < 1 || o.escala > 8) {
        error = "--scale takes a number from 1 to 8, not '" + v + "'" + (problema.empty() ? "" : ": " + problema);
        return false;
      }
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return false;
    }
  }
  // --help and --list stand alone: what else was asked for would be silently dropped.
  if (ayuda || lista) {
    const auto sola = std::find_if(opciones.begin(), opciones.end(),
                                   [&](const std::string& op) { return ayuda ? op == "--help" || op == "-h" : op == "--list"; });
    std::string otras;
    std::set<std::string> dichas = ayuda ? std::set<std::string>{"--help", "-h"} : std::set<std::string>{"--list"};
    for (const std::string& op : opciones) {
      if (dichas.insert(op).second) otras += (otras.empty() ? "" : ", ") + op;
    }
    if (!otras.empty()) {
      error = *sola + " and " + otras + " do not go together (" + *sola + " stands alone)";
      return false;
    }
    o.accion = ayuda ? Accion::Ayuda : Accion::Lista;
    return true;
  }
  if (o.estabilizar && (o.unidad.empty() || !o.headless)) {
    error = "--settle goes with --run NAME --headless (in the window the S key settles)";
    return false;
  }
  if (o.teoria && (o.unidad.empty() || !o.headless)) {
    error = "--theory goes with --run NAME --headless (in the window the T key shows the formulas)";
    return false;
  }
  if (o.unidad.empty()) {
    if (o.headless || o.barridos || !o.sets.empty() || !o.png.empty() || !o.csv.empty() || o.escala != 1.0) {
      error = "--headless, --sweeps, --set, --png, --csv and --scale go with --run NAME";
      return false;
    }
    return true;  // the launcher
  }
  if (!o.headless && (o.barridos || !o.png.empty() || !o.csv.empty())) {
    error = "--sweeps, --png and --csv go with --headless";
    return false;
  }
  if (!o.headless && o.escala != 1.0) {
    error = "--scale goes with --headless (the window draws at its own size)";
    return false;
  }
  if (o.headless && o.barridos == 0) o.barridos = 1;
  o.accion = Accion::Ejecutar;
  return true;
}

namespace {

// Whether two output names are one file: the same path once made absolute and normalised
// (links followed as far as they exist), or two names of one existing file.
bool mismo_archivo(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea);
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  if (!ea && !eb && pa == pb) return true;
  std::error_code e;
  return fs::equivalent(a, b, e) && !e;
}

}  // namespace

bool COMPROBAR_SALIDAS(const Opciones& o, std::string& error) {
  if (!o.png.empty() && !o.csv.empty() && mismo_archivo(o.png, o.csv)) {
    error = "--png and --csv name the same file '" + o.csv + "': the two outputs must differ";
    return false;
  }
  for (const auto& [opcion, camino] : {std::pair{"--png", &o.png}, std::pair{"--csv", &o.csv}}) {
    if (camino->empty()) continue;
    const std::string problema = gfx::output_path_problem(*camino);
    if (!problema.empty()) {
      error = std::string("cannot write ") + opcion + " '" + *camino + "': " + problema;
      return false;
    }
  }
  return true;
}

std::string AYUDA() {
  return "ZARVEL - SIMULACIONES V1-2017: simulations of line-commutated power converters.\n"
         "\n"
         "Usage:\n"
         "  zarvel                      the launcher: one button per simulation\n"
         "  zarvel --list               list the 32 simulations (unit, chapter, caption)\n"
         "  zarvel --run NAME           start simulation NAME (e.g. U_ZARVEL31) in the graphics window\n"
         "  zarvel --run NAME --headless [--sweeps N] [--set VAR=VALUE]... [--png FILE] [--csv FILE]\n"
         "                    [--scale S]"
         "                              run without a window for N complete sweeps (default 1), then\n"
         "                              print the panel's read-outs (label, value, unit) and exit\n"
         "\n"
         "Options:\n"
         "  --set VAR=VALUE   set a panel control before the run, as if stepped there: VAR is the\n"
         "                    parameter (ALPHA, LCARGA ...) or the control's label; VALUE in the\n"
         "                    units the control shows, clamped to its limits with a warning\n"
         "  --png FILE        write the screen at the end of the last sweep\n"
         "  --csv FILE        write every traced point of the last sweep: time, electrical angle,\n"
         "                    one column per traced channel, named after what it shows with\n"
         "                    its unit (uD [V], iT1 [A] ...; NAME_base for a trace's baseline;\n"
         "                    chN where a unit names none), in physical units (lane offsets removed)\n"
         "  --settle          before the counted sweeps, run sweeps unshown until the read-outs\n"
         "                    stop changing (at most 500); how many it took goes to standard error\n"
         "  --theory          a fourth column on each read-out line that has a closed form: the\n"
         "                    formula's value at the run's settings (a unit with none says so)\n"
         "  --canvas WxH      size of the logical canvas (default 800x600)\n"
         "  --scale S         with --headless: draw the picture at S times the canvas (1 to 8,\n"
         "                    e.g. 2 or 3 for handouts and print); --png then has that size\n"
         "  --help            this text\n"
         "\n"
         "In the graphics window: F1 or ? lists every key and mouse action, S reaches the steady\n"
         "state at once (as --settle; a key stops it), T shows the read-outs' formulas beside the\n"
         "measured values (as --theory), C the scope's cursor, F5/F6 halve/double the sweep pace, F11\n"
         "toggles full screen, F12 saves a screenshot (telvix-NNN.png) in ~/zarvel-capturas, or in\n"
         "the folder named by ZARVEL_CAPTURAS. A simulation started from the launcher returns to it\n"
         "when left; with --run, leaving ends the program.\n"
         "Exit codes: 0 done, 1 fatal error (an output that could not be written, a lost display\n"
         "or window, a signal such as Ctrl+C, memory that ran out), 2 bad command line (also a\n"
         "picture too large for the memory that can be had). Output files are written whole or\n"
         "not at all: an interrupted run leaves no partial file.\n";
}

}  // namespace cli
