// cli - the command line: what the user asked for, parsed and checked.
#include "app/cli.h"

#include <charconv>
#include <cmath>

namespace cli {

namespace {

bool entero(const std::string& s, int& out) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}

bool real(const std::string& s, double& out) {
  if (s.empty()) return false;
  size_t usado = 0;
  try {
    out = std::stod(s, &usado);
  } catch (...) {
    return false;
  }
  return usado == s.size() && std::isfinite(out);
}

}  // namespace

bool ANALIZAR(const std::vector<std::string>& args, Opciones& o, std::string& error) {
  o = Opciones{};
  bool lista = false, ayuda = false;
  auto valor = [&](size_t& i, std::string& out) {
    if (i + 1 >= args.size()) {
      error = "option " + args[i] + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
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
      if (igual == std::string::npos || igual == 0 || !real(v.substr(igual + 1), x)) {
        error = "--set takes VAR=VALUE with a number, not '" + v + "'";
        return false;
      }
      o.sets.emplace_back(v.substr(0, igual), x);
    } else if (a == "--png") {
      if (!valor(i, o.png)) return false;
    } else if (a == "--csv") {
      if (!valor(i, o.csv)) return false;
    } else if (a == "--canvas") {
      if (!valor(i, v)) return false;
      const auto x = v.find_first_of("xX");
      if (x == std::string::npos || !entero(v.substr(0, x), o.ancho) || !entero(v.substr(x + 1), o.alto) ||
          o.ancho < 640 || o.alto < 480 || o.ancho > 8192 || o.alto > 8192) {
        error = "--canvas takes WxH, from 640x480 to 8192x8192, not '" + v + "'";
        return false;
      }
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return false;
    }
  }
  if (ayuda) {
    o.accion = Accion::Ayuda;
    return true;
  }
  if (lista) {
    if (!o.unidad.empty()) {
      error = "--list and --run do not go together";
      return false;
    }
    o.accion = Accion::Lista;
    return true;
  }
  if (o.unidad.empty()) {
    if (o.headless || o.barridos || !o.sets.empty() || !o.png.empty() || !o.csv.empty()) {
      error = "--headless, --sweeps, --set, --png and --csv go with --run NAME";
      return false;
    }
    return true;  // the launcher
  }
  if (!o.headless && (o.barridos || !o.png.empty() || !o.csv.empty())) {
    error = "--sweeps, --png and --csv go with --headless";
    return false;
  }
  if (o.headless && o.barridos == 0) o.barridos = 1;
  o.accion = Accion::Ejecutar;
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
         "                              run without a window for N complete sweeps (default 1), then\n"
         "                              print the panel's read-outs (label, value, unit) and exit\n"
         "\n"
         "Options:\n"
         "  --set VAR=VALUE   set a panel control before the run, as if stepped there: VAR is the\n"
         "                    parameter (ALPHA, LCARGA ...) or the control's label; VALUE in the\n"
         "                    units the control shows, clamped to its limits with a warning\n"
         "  --png FILE        write the screen at the end of the last sweep\n"
         "  --csv FILE        write every traced point of the last sweep: time, electrical angle,\n"
         "                    one column per traced channel (chN; chN_2 for its second trace)\n"
         "  --canvas WxH      size of the logical canvas (default 800x600)\n"
         "  --help            this text\n"
         "\n"
         "In the graphics window: F1 or ? lists every key and mouse action, F5/F6 halve/double\n"
         "the sweep pace, F11 toggles full screen, F12 saves a screenshot (telvix-NNN.png) in\n"
         "~/zarvel-capturas, or in the folder named by ZARVEL_CAPTURAS. A simulation started\n"
         "from the launcher returns to it when left; with --run, leaving ends the program.\n"
         "Exit codes: 0 done, 1 fatal error, 2 bad command line.\n";
}

}  // namespace cli
