// The page's address as the command line of the browser build (web_args).
#include "app/web_args.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Sets = std::vector<std::pair<std::string, double>>;

// One query with the result LEER must give for it. When valida is false only error is compared
// with the row, and the other expected fields go unread.
struct Caso {
  const char* consulta;
  bool valida;
  cli::Accion accion;
  std::string unidad;
  Sets sets;
  bool registro;
  std::string error;  // the whole message when not valid
};

// Each query goes through LEER whole, so splitting, decoding, translation to arguments and the
// parser's own messages are checked together. That is why a repeated ALPHA is expected to fail
// with a message that speaks of --set.
TEST(WebArgs, QueriesAreReadAsTheCommandLine) {
  // Empty pieces between & signs are skipped, so "?&run=U_4_RECTI&&ALPHA=1e2&" yields one run and
  // one set of 100. In "ALPHA=6%30" the %30 is the byte 0x30, the digit 0, which makes 60.
  const std::vector<Caso> casos = {
      {"", true, cli::Accion::Lanzador, "", {}, false, ""},
      {"?", true, cli::Accion::Lanzador, "", {}, false, ""},
      {"?log=1", true, cli::Accion::Lanzador, "", {}, true, ""},
      {"?run=U_ZARVEL31&ALPHA=60&L_CONMU=30", true, cli::Accion::Ejecutar, "U_ZARVEL31",
       {{"ALPHA", 60}, {"L_CONMU", 30}}, false, ""},
      {"run=U_ZARVEL31&log=1", true, cli::Accion::Ejecutar, "U_ZARVEL31", {}, true, ""},
      {"?log=0&run=U_4_RECTI&ALPHA=-5.5", true, cli::Accion::Ejecutar, "U_4_RECTI", {{"ALPHA", -5.5}}, false, ""},
      {"?&run=U_4_RECTI&&ALPHA=1e2&", true, cli::Accion::Ejecutar, "U_4_RECTI", {{"ALPHA", 100}}, false, ""},
      {"?run=U_4_RECTI&ALPHA=6%30", true, cli::Accion::Ejecutar, "U_4_RECTI", {{"ALPHA", 60}}, false, ""},
      {"?run=U_4_RECTI&ALPHA=1&ALPHA=2", false, cli::Accion::Lanzador, "", {}, false,
       "--set ALPHA is given more than once (ALPHA=1 and ALPHA=2): set each parameter once"},
      {"?log=yes", false, cli::Accion::Lanzador, "", {}, false, "log takes 1 or 0, not 'yes'"},
      {"?log", false, cli::Accion::Lanzador, "", {}, false, "log takes 1 or 0, not ''"},
      {"?ALPHA=60", false, cli::Accion::Lanzador, "", {}, false,
       "--headless, --sweeps, --set, --png, --csv and --scale go with --run NAME"},
      {"?run=U_ZARVEL31&ALPHA=abc", false, cli::Accion::Lanzador, "", {}, false,
       "--set takes VAR=VALUE with a number, not 'ALPHA=abc': 'abc' is not a number"},
      {"?run=U_ZARVEL31&ALPHA", false, cli::Accion::Lanzador, "", {}, false,
       "--set takes VAR=VALUE with a number, not 'ALPHA=': an empty value is not a number"},
      {"?run=", false, cli::Accion::Lanzador, "", {}, false, "option --run needs a value, not an empty one"},
      {"?run=A&run=B", false, cli::Accion::Lanzador, "", {}, false, "option --run is given more than once"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.consulta);
    web_args::Enlace e;
    std::string error;
    // ASSERT ends the whole test on a mismatch, since the checks below depend on which way the
    // call went; later rows then do not run.
    ASSERT_EQ(web_args::LEER(c.consulta, e, error), c.valida) << error;
    if (!c.valida) {
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(e.opciones.accion, cli::Accion::Lanzador);  // a link that cannot be used shows the launcher
      continue;
    }
    EXPECT_EQ(e.opciones.accion, c.accion);
    EXPECT_EQ(e.opciones.unidad, c.unidad);
    // Compares names, order and exact doubles; values such as -5.5 have exact binary forms.
    EXPECT_EQ(e.opciones.sets, c.sets);
    EXPECT_EQ(e.registro, c.registro);
    EXPECT_FALSE(e.opciones.headless);  // the page is the window
  }
}

// A percent sign without two hex digits after it comes back unchanged. Decoding is a single pass:
// "1%2B1" gives "1+1", whose plus is not turned into a blank.
TEST(WebArgs, ComponentsAreDecoded) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"", ""},          {"abc", "abc"},      {"a+b", "a b"},     {"%41%62", "Ab"},
      {"%2f%2F", "//"},  {"%C3%A1", "\xC3\xA1"}, {"%", "%"},     {"%4", "%4"},
      {"%zz", "%zz"},    {"50%", "50%"},      {"%25", "%"},       {"1%2B1", "1+1"},
  };
  for (const auto& [entrada, salida] : casos) EXPECT_EQ(web_args::DECODIFICAR(entrada), salida) << entrada;
}

}  // namespace
