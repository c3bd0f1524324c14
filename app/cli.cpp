// cli - the command line: what the user asked for, parsed and checked.
#include "app/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>

#include "gfx/file_out.h"

namespace cli {

namespace {

// Takes the whole string or fails: from_chars skips no leading space and accepts no plus sign, and
// p == e refuses anything left over. "800" passes, while "", " 5", "+5" and "12x" are refused, as
// is a number beyond the range of int.
bool entero(const std::string& s, int& out) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}

// A finite number written whole in `s`, or why `s` is not one ("" when it is).
std::string problema_de_numero(const std::string& s, double& out) {
  // For an empty string strtod stops where it began, which is also the end of the text, so the
  // whole-text test below would take it for a valid 0.
  if (s.empty()) return "an empty value is not a number";
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // mislead the two range tests below.
  errno = 0;
  char* fin = nullptr;
  out = std::strtod(s.c_str(), &fin);
  // "5x" leaves strtod short of the end. " 5" would reach the end, because strtod skips leading
  // space, so the first character is tested separately.
  if (fin != s.c_str() + s.size() || std::isspace(static_cast<unsigned char>(s[0]))) return "'" + s + "' is not a number";
  if (std::isnan(out) || std::isinf(out)) {
    // Tells two infinities apart: "1e999" overflows and sets ERANGE, while a typed "inf" or "nan"
    // is converted without an error and gets the other message.
    return errno == ERANGE ? "'" + s + "' is too large for a number (the largest is about 1.8e308)"
                           : "'" + s + "' is not a finite number";
  }
  // "1e-400" comes back as 0 with ERANGE and is refused, since the user did not ask for zero. A
  // plain "0" leaves errno at 0 and passes. A tiny result that is not zero passes too, even if
  // errno was set.
  if (errno == ERANGE && out == 0) return "'" + s + "' is too small for a number (nearer to zero than about 1e-308)";
  return "";
}

// For callers that word their own message: the reason is dropped. `out` may already have been
// written when the answer is false, so it is to be used only after true.
bool real(const std::string& s, double& out) { return problema_de_numero(s, out).empty(); }

// Names compared as the panel compares them: without regard to case.
bool mismo_nombre(const std::string& a, const std::string& b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has. The casts matter for label bytes above 127: tolower is undefined for a negative
  // char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// "VAR=VALUE" with a name and a number.
bool variable_y_valor(const std::string& v, std::pair<std::string, double>& out) {
  const auto igual = v.find('=');
  // The position is tested before substr uses it, and a name needs at least one character. The
  // number is stored before the name, so a refused text can still have changed out.second.
  if (igual == std::string::npos || igual == 0 || !real(v.substr(igual + 1), out.second)) return false;
  out.first = v.substr(0, igual);
  return true;
}

// --sweep VAR=FROM:TO:STEP: a range that STEP walks from FROM to TO, in at most 1000 values.
bool barrido_dado(const std::string& v, Opciones::Barrido& b, std::string& error) {
  // Cuts the text at '=' and at two colons, then checks that the step can walk the range. For
  // "ALPHA=0:150:15" the cuts are at 5, 7 and 11, which gives "0", "150" and "15". On false
  // `error` is set, and `b` may be partly filled.
  const auto igual = v.find('=');
  // The search starts at '=', so a colon inside the name is not taken for the end of FROM.
  const auto p1 = v.find(':', igual == std::string::npos ? 0 : igual);
  const auto p2 = p1 == std::string::npos ? p1 : v.find(':', p1 + 1);
  const std::string forma = "--sweep takes VAR=FROM:TO:STEP with three numbers, not '" + v + "'";
  // The order of these tests counts: p2 is npos whenever p1 is, so the substr calls are reached
  // only with real positions. The search after p2 refuses a fourth part, as in "A=0:10:1:2".
  if (igual == std::string::npos || igual == 0 || p2 == std::string::npos ||
      v.find(':', p2 + 1) != std::string::npos || !real(v.substr(igual + 1, p1 - igual - 1), b.desde) ||
      !real(v.substr(p1 + 1, p2 - p1 - 1), b.hasta) || !real(v.substr(p2 + 1), b.paso)) {
    error = forma;
    return false;
  }
  b.variable = v.substr(0, igual);
  if (b.paso == 0) {
    error = "--sweep " + v + ": the step is zero";
    return false;
  }
  // The product is negative when the step points away from TO: 0:150:-15 gives 150 * -15. With
  // FROM equal to TO it is 0, which passes and yields a single value.
  if ((b.hasta - b.desde) * b.paso < 0) {
    error = "--sweep " + v + ": a step of " + v.substr(p2 + 1) + " never goes from " + v.substr(igual + 1, p1 - igual - 1) +
            " to " + v.substr(p1 + 1, p2 - p1 - 1) + " (give the step the sign of TO - FROM)";
    return false;
  }
  // Counted with the function that also produces the values for the runs, so the limit and the
  // sweep agree. 0:999:1 gives 1000 values and passes; 0:1000:1 gives 1001 and is refused.
  if (VALORES_DEL_BARRIDO(b).size() > 1000) {
    error = "--sweep " + v + ": more than 1000 values (take a larger step)";
    return false;
  }
  return true;
}

// Which handout options go with which.
bool handouts_validos(const Opciones& o, std::string& error) {
  // A name that is not empty means that --sweep was given, because barrido_dado refuses an empty
  // one. The tests that follow build on each other: each may assume what the earlier ones have
  // settled.
  const bool barrido = !o.barrido.variable.empty();
  // puntos_csv at 0 counts as not given; the parser accepts no value below 2. A missing --run is
  // not noticed here but by ANALIZAR, after this function has returned.
  if ((barrido || o.figura || !o.armonicos.empty() || o.puntos_csv) && !o.headless) {
    error = "--sweep, --figure, --harmonics and --csv-points go with --run NAME --headless";
    return false;
  }
  if (!barrido && (!o.barrido.csv.empty() || !o.barrido.png.empty() || !o.barrido.curvas.empty())) {
    error = "--sweep-csv, --sweep-png and --sweep-plot go with --sweep VAR=FROM:TO:STEP";
    return false;
  }
  if (barrido && (!o.png.empty() || !o.csv.empty() || !o.armonicos.empty() || o.figura)) {
    error = "--sweep runs the simulation once per value: --png, --csv, --harmonics and --figure "
            "describe one run (the sweep's table goes to --sweep-csv, its plot to --sweep-png)";
    return false;
  }
  // A sweep is certain here if there are curves, since the test for sweep options without --sweep
  // has already returned. What is left to ask is whether there is a plot to put them in.
  if (!o.barrido.curvas.empty() && o.barrido.png.empty()) {
    error = "--sweep-plot chooses the read-outs of --sweep-png FILE";
    return false;
  }
  if (o.figura && o.png.empty()) {
    error = "--figure makes the --png FILE a print figure: give --png FILE";
    return false;
  }
  if (o.puntos_csv && o.csv.empty()) {
    error = "--csv-points N resamples the --csv FILE: give --csv FILE";
    return false;
  }
  return true;
}

}  // namespace

// Each value is computed from its index k and not by adding the step to the previous value, so
// rounding errors do not pile up over a long sweep.
std::vector<double> VALORES_DEL_BARRIDO(const Opciones::Barrido& b) {
  std::vector<double> valores;
  // A zero step would divide by zero below, and a step of the wrong sign reaches nothing: both
  // give an empty list.
  if (b.paso == 0 || (b.hasta - b.desde) * b.paso < 0) return valores;
  // The small addition keeps TO in the list when the division falls a hair short: 0.3 / 0.1 is
  // 2.9999999999999996, which floor alone would turn into 2. When the step does not divide the
  // range, the last value stays before TO: 0:100:30 gives 0, 30, 60 and 90.
  const double pasos = std::floor((b.hasta - b.desde) / b.paso + 1e-6);
  // Written as a negation so that an infinite or NaN quotient is caught as well, before the cast
  // to int, which would be undefined for it. The 100001 copies are enough to exceed the limit of
  // 1000 in barrido_dado.
  if (!(pasos < 100000)) return std::vector<double>(100001, b.desde);  // only counted
  for (int k = 0; k <= static_cast<int>(pasos); ++k) {
    // To 12 significant digits, the decimal value a user typed: 0.1 * 3 is 0.3, not the
    // binary sum a hair above it, and -0.3 + 3 * 0.1 is 0.
    const double x = b.desde + k * b.paso;
    char texto[32];
    // Rounding to 12 digits is relative and cannot remove a remainder near zero: -0.3 + 3 * 0.1
    // leaves about 5.6e-17, which would print as such. Anything below a billionth of the step is
    // therefore taken as 0; here the threshold is 1e-10.
    std::snprintf(texto, sizeof texto, "%.12g", std::abs(x) < 1e-9 * std::abs(b.paso) ? 0.0 : x);
    valores.push_back(std::strtod(texto, nullptr));
  }
  return valores;
}

// Works in two passes. The loop reads the arguments from left to right and checks each value by
// itself; the tests after it judge which options go together, so the order on the command line
// does not matter there. On false `error` holds the message and `o` may be half filled.
bool ANALIZAR(const std::vector<std::string>& args, Opciones& o, std::string& error) {
  // Starts from the defaults, so that nothing from an earlier call counts as given: the checks
  // after the loop recognise many options by a field that is no longer empty or zero.
  o = Opciones{};
  bool lista = false, ayuda = false;
  std::set<std::string> dadas;  // options that take one value and may be given once
  // Fetches the argument after option i and moves i onto it, so the loop does not read the value
  // as an option. A value may begin with '-': "--scale -1" gets as far as the range test and its
  // message.
  auto valor = [&](size_t& i, std::string& out) {
    // A reference to the option's own element: it still names the option after ++i, for the
    // message about an empty value.
    const std::string& opcion = args[i];
    if (i + 1 >= args.size()) {
      error = "option " + opcion + " needs a value";
      return false;
    }
    // --set and --ref may be repeated. Options without a value do not come through here, so giving
    // one twice merely sets it again.
    if (opcion != "--set" && opcion != "--ref" && !dadas.insert(opcion).second) {
      error = "option " + opcion + " is given more than once";
      return false;
    }
    out = args[++i];
    // An empty text is how the later checks recognise an option that was not given, so `--png ""`
    // would otherwise be dropped without a word.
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
    // Collected for the test that --help and --list stand alone. Values do not get in, even those
    // that begin with '-', because `valor` has already stepped over them.
    if (a.rfind("-", 0) == 0) opciones.push_back(a);
    if (a == "--help" || a == "-h") {
      // Only noted, not acted on at once: the rest of the line is still read, so an unknown option
      // after --help is reported.
      ayuda = true;
    } else if (a == "--list") {
      lista = true;
    } else if (a == "--run") {
      if (!valor(i, o.unidad)) return false;
    } else if (a == "--menu") {
      o.menu = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--sweeps") {
      if (!valor(i, v)) return false;
      // The lower limit of 1 leaves 0 free to mean that --sweeps was not given.
      if (!entero(v, o.barridos) || o.barridos < 1 || o.barridos > 100000) {
        error = "--sweeps takes a whole number from 1 to 100000, not '" + v + "'";
        return false;
      }
    } else if (a == "--set") {
      if (!valor(i, v)) return false;
      // The value is a number: the last '=' ends the name (a label may hold one, " Id=Cte").
      const auto igual = v.rfind('=');
      double x = 0;
      // " Id=Cte=5" splits at the second '=' into " Id=Cte" and 5. The position is tested first,
      // so a text without '=' gets its own reason instead of being read as a number from its
      // start.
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
    } else if (a == "--measure") {
      o.medidas = true;
    } else if (a == "--ref") {  // the reference run's settings, as --set's
      std::pair<std::string, double> ajuste;
      if (!valor(i, v)) return false;
      if (!variable_y_valor(v, ajuste)) {
        error = "--ref takes VAR=VALUE with a number, not '" + v + "'";
        return false;
      }
      o.referencia.push_back(ajuste);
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
      // Both parts must be whole numbers, so "800x600x2" fails on "600x2". The tests for the
      // limits come last, when both fields have been read.
      if (x == std::string::npos || !entero(v.substr(0, x), o.ancho) || !entero(v.substr(x + 1), o.alto) ||
          o.ancho < 640 || o.alto < 480 || o.ancho > 8192 || o.alto > 8192) {
        error = "--canvas takes WxH, from 640x480 to 8192x8192, not '" + v + "'";
        return false;
      }
    } else if (a == "--scale") {
      if (!valor(i, v)) return false;
      const std::string problema = problema_de_numero(v, o.escala);
      // The reason is added only when the text is not a number: "9" gets the plain message with
      // the range, "abc" also gets why it could not be read.
      if (!problema.empty() || o.escala < 1 || o.escala > 8) {
        error = "--scale takes a number from 1 to 8, not '" + v + "'" + (problema.empty() ? "" : ": " + problema);
        return false;
      }
    } else if (a == "--sweep") {  // handouts: sweeps, figures, harmonic tables, even CSV
      if (!valor(i, v)) return false;
      if (!barrido_dado(v, o.barrido, error)) return false;
    } else if (a == "--sweep-csv") {
      if (!valor(i, o.barrido.csv)) return false;
    } else if (a == "--sweep-png") {
      if (!valor(i, o.barrido.png)) return false;
    } else if (a == "--sweep-plot") {
      if (!valor(i, v)) return false;
      // Without a further comma q becomes the end of the text, and p = q + 1 then ends the loop.
      // The condition is p <= size so that a trailing comma is seen as an empty label: for "a,"
      // the second round has p = q = 2 and is refused. Spaces around a label are kept here;
      // barrido trims them when it compares.
      for (size_t p = 0, q = 0; p <= v.size(); p = q + 1) {
        q = std::min(v.find(',', p), v.size());
        if (q == p) {
          error = "--sweep-plot takes read-out labels separated by commas, not '" + v + "'";
          return false;
        }
        o.barrido.curvas.push_back(v.substr(p, q - p));
      }
    } else if (a == "--figure") {
      o.figura = true;
    } else if (a == "--harmonics") {
      if (!valor(i, o.armonicos)) return false;
    } else if (a == "--csv-points") {
      if (!valor(i, v)) return false;
      if (!entero(v, o.puntos_csv) || o.puntos_csv < 2 || o.puntos_csv > 1000000) {
        error = "--csv-points takes a whole number from 2 to 1000000, not '" + v + "'";
        return false;
      }
    } else {
      // A bare word without a dash ends here too: there are no positional arguments.
      error = "unknown option '" + a + "' (see --help)";
      return false;
    }
  }
  // --help and --list stand alone: what else was asked for would be silently dropped.
  if (ayuda || lista) {
    // Finds the option as it was typed, -h or --help, for the message. The search cannot come back
    // empty: ayuda and lista are set only by arguments that were put into `opciones` just before.
    const auto sola = std::find_if(opciones.begin(), opciones.end(),
                                   [&](const std::string& op) { return ayuda ? op == "--help" || op == "-h" : op == "--list"; });
    std::string otras;
    // Starting with the option's own spellings keeps -h beside --help from counting as a conflict.
    // The set also names each other option once: "--list --set A=1 --set B=2" reports --set a
    // single time. If both are given, --help leads and --list is among the others.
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
  if ((o.medidas || !o.referencia.empty()) && (o.unidad.empty() || !o.headless)) {
    error = "--ref and --measure go with --run NAME --headless (in the window: R and M)";
    return false;
  }
  // Comes before the test for a missing --run, so a handout option without --headless gets the
  // more exact message.
  if (!handouts_validos(o, error)) return false;
  if (o.unidad.empty()) {
    // Options such as --settle, --theory and --sweep need no mention here: without --headless they
    // have already been refused, and with it the first test catches them. --canvas and --menu are
    // left out because the launcher accepts them. "--scale 1" equals the default and passes as not
    // given.
    if (o.headless || o.barridos || !o.sets.empty() || !o.png.empty() || !o.csv.empty() || o.escala != 1.0) {
      error = "--headless, --sweeps, --set, --png, --csv and --scale go with --run NAME";
      return false;
    }
    // accion keeps the value that Opciones{} gave it.
    return true;  // the launcher
  }
  // --set is absent from this test because it also works in the window.
  if (!o.headless && (o.barridos || !o.png.empty() || !o.csv.empty())) {
    error = "--sweeps, --png and --csv go with --headless";
    return false;
  }
  if (!o.headless && o.escala != 1.0) {
    error = "--scale goes with --headless (the window draws at its own size)";
    return false;
  }
  // The default is filled in last, since the checks above read 0 as --sweeps not given.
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
  // Comparing normalised paths also works for files that do not exist yet: "a.png" and "./a.png"
  // are found to be one.
  if (!ea && !eb && pa == pb) return true;
  std::error_code e;
  // Asks the file system, which recognises two hard links to one file although their paths differ.
  // If it cannot answer, for instance because neither file exists, the names count as different.
  return fs::equivalent(a, b, e) && !e;
}

}  // namespace

// Goes in two steps: first each pair of outputs is compared, then each path is tried by itself, so
// a shared name is reported before a path that cannot be written.
bool COMPROBAR_SALIDAS(const Opciones& o, std::string& error) {
  // Pointers into `o`, valid for this call. An output option missing from this table is compared
  // with no other and its path is not tested.
  const std::pair<const char*, const std::string*> salidas[] = {
      {"--png", &o.png}, {"--csv", &o.csv}, {"--harmonics", &o.armonicos},
      {"--sweep-csv", &o.barrido.csv}, {"--sweep-png", &o.barrido.png}};
  for (size_t i = 0; i < std::size(salidas); ++i) {
    // Starting at i + 1 compares each pair once and no entry with itself: five options make ten
    // pairs.
    for (size_t j = i + 1; j < std::size(salidas); ++j) {
      const std::string& a = *salidas[i].second;
      const std::string& b = *salidas[j].second;
      // An empty name is an output that was not asked for. Two outputs under one name could not
      // both remain, as the second would take the place of the first.
      if (!a.empty() && !b.empty() && mismo_archivo(a, b)) {
        error = std::string(salidas[i].first) + " and " + salidas[j].first + " name the same file '" + b +
                "': the two outputs must differ";
        return false;
      }
    }
  }
  // output_path_problem answers with an empty text when it finds nothing against the path;
  // otherwise its text becomes the reason in the message.
  for (const auto& [opcion, camino] : salidas) {
    if (camino->empty()) continue;
    const std::string problema = gfx::output_path_problem(*camino);
    if (!problema.empty()) {
      error = std::string("cannot write ") + opcion + " '" + *camino + "': " + problema;
      return false;
    }
  }
  return true;
}

// One long literal joined from adjacent strings. Its numbers are typed by hand, so a change to a
// limit or default in ANALIZAR, such as the scale from 1 to 8 or the single default sweep, has to
// be repeated here.
std::string AYUDA() {
  return "ZARVEL - SIMULACIONES V1-2017: simulations of line-commutated power converters.\n"
         "\n"
         "Usage: zarvel [--menu] [--canvas WxH]\n"
         "  or:  zarvel --list\n"
         "  or:  zarvel --run NAME [--set VAR=VALUE]... [--canvas WxH]\n"
         "  or:  zarvel --run NAME --headless [OPTION]...\n"
         "\n"
         "Without options the program opens the launcher: one button per simulation. --list lists\n"
         "the 32 simulations (unit, chapter, caption). --run NAME starts simulation NAME (e.g.\n"
         "U_ZARVEL31) in the graphics window; with --headless it runs without a window for N\n"
         "complete sweeps (default 1), then prints the panel's read-outs (label, value, unit) and\n"
         "exits.\n"
         "\n"
         "Options:\n"
         "  --headless        run the simulation without a window (with --run NAME)\n"
         "  --sweeps N        with --headless: the number of complete sweeps to run (default 1)\n"
         "  --set VAR=VALUE   set a panel control before the run, as if stepped there: VAR is the\n"
         "                    parameter (ALPHA, LCARGA ...) or the control's label (UTF-8 or code\n"
         "                    page 437); VALUE in the units the control shows, clamped to its\n"
         "                    limits and put on the nearest value its steps reach, each with a\n"
         "                    warning; a control that a scripted run creates later is set when\n"
         "                    it appears\n"
         "  --png FILE        write the screen at the end of the last sweep\n"
         "  --csv FILE        write every traced point of the last sweep: time, electrical angle,\n"
         "                    one column per traced channel, named after what it shows with\n"
         "                    its unit (uD [V], iT1 [A] ...; NAME_base for a trace's baseline;\n"
         "                    chN where a unit names none), in physical units (lane offsets removed)\n"
         "  --settle          before the counted sweeps, run sweeps unshown until the read-outs\n"
         "                    stop changing (at most 500); how many it took goes to standard error\n"
         "  --theory          a fourth column on each read-out line that has a closed form: the\n"
         "                    formula's value at the run's settings (a unit with none says so)\n"
         "  --ref VAR=VALUE   (repeatable) first run the simulation at these settings and draw its\n"
         "                    last sweep behind the traces of the --png, dim, as a reference\n"
         "  --measure         after the read-outs, the measurements from the last sweep's waveforms\n"
         "                    (label, value, unit): mean, rms, min and max of each named trace, THD\n"
         "                    of the line currents; in the bridges u medido and Gama medido\n"
         "  --canvas WxH      size of the logical canvas (default 800x600); a simulation whose\n"
         "                    panel needs more lines refuses it and says what it needs\n"
         "  --scale S         with --headless: draw the picture at S times the canvas (1 to 8,\n"
         "                    e.g. 2 or 3 for handouts and print); --png then has that size\n"
         "  --menu            as the desktop menu starts it: the trace log goes to\n"
         "                    $XDG_STATE_HOME/zarvel (~/.local/state/zarvel when unset) instead of\n"
         "                    the working folder\n"
         "  --sweep VAR=FROM:TO:STEP\n"
         "                    with --headless: run once per value (each to its steady state, as\n"
         "                    --settle; --sweeps N counted after it), then print one table: the\n"
         "                    value, every read-out (with --theory, each formula's value beside\n"
         "                    it), tab-separated, units in the header; progress on stderr\n"
         "  --sweep-csv FILE  the sweep's table as CSV\n"
         "  --sweep-png FILE  a plot for print of read-outs against the variable: measured points,\n"
         "                    the formula's curve, axes, units, legend\n"
         "  --sweep-plot LABEL[,LABEL...]\n"
         "                    the read-outs plotted (default: those with a formula)\n"
         "  --figure          with --png: a print figure, the scope's frames only, on white, in\n"
         "                    print colours (with --scale 3 sharp for print)\n"
         "  --harmonics FILE  every spectrum of the run as CSV: its quantity and unit, harmonic,\n"
         "                    frequency, amplitude, RMS, relative to the fundamental, phase, THD\n"
         "  --csv-points N    with --csv: the traces at N even instants instead of every step\n"
         "  --help            this text\n"
         "\n"
         "A handout (see README):\n"
         "  zarvel --run U_ZARVEL31 --headless --theory --sweep ALPHA=0:150:15 \\\n"
         "         --sweep-csv ud_alpha.csv --sweep-png ud_alpha.png --scale 3\n"
         "  zarvel --run U_4_RECTI --headless --theory --set ALPHA=30 --sweep L_CONMU=10:100:10 \\\n"
         "         --sweep-plot u --sweep-png overlap.png --scale 3\n"
         "  zarvel --run U_2_DIODOS --headless --settle --figure --png diodes.png --scale 3 \\\n"
         "         --harmonics diodes_h.csv --csv diodes.csv --csv-points 1000\n"
         "\n"
         "In the graphics window: F1 or ? lists every key and mouse action, S reaches the steady\n"
         "state at once (as --settle; a key stops it), T shows the read-outs' formulas beside the\n"
         "measured values (as --theory), C the scope's cursor, Space one complete sweep and hold,\n"
         "R a reference trace, M the measurements (as --measure), F5/F6 halve/double the sweep pace, F11\n"
         "toggles full screen, F12 saves the last complete sweep (telvix-NNN.png) in ~/zarvel-capturas, or in\n"
         "the folder named by ZARVEL_CAPTURAS. A simulation started from the launcher returns to it\n"
         "when left; with --run, leaving ends the program.\n"
         "Exit codes: 0 done, 1 fatal error (an output that could not be written, a lost display\n"
         "or window, a signal such as Ctrl+C, memory that ran out), 2 bad command line (also a\n"
         "picture too large for the memory that can be had). Output files are written whole or\n"
         "not at all: an interrupted run leaves no partial file.\n";
}

}  // namespace cli
