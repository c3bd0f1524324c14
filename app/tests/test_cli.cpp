// Tests of the command-line parser: what each line asks for, and the one-line errors.
#include <gtest/gtest.h>

#include "app/cli.h"

namespace {

// Feeds argument lists to cli::ANALIZAR, which fills a cli::Opciones or returns false with a
// one-line reason; no simulation is started. Rows of this type drive a table test: the parser runs
// on the row's arguments, then either the action or a piece of the error text is checked. The
// tests after the table look at what an accepted line stores. Some of them pass one Opciones to
// successive calls, so the parser itself has to put fields back to their defaults: what an earlier
// line asked for must not leak into the next.
struct Caso {
  // The program's own name is not among them: the row with an empty list stands for a bare start
  // and expects Accion::Lanzador.
  std::vector<std::string> args;
  bool valido;
  // Compared only when the line is accepted. Refused rows carry Lanzador just to fill the place,
  // so it says nothing about what the parser leaves in the options after an error.
  cli::Accion accion;
  // A piece of the message, not the whole of it, so the wording around it can change without
  // breaking the row. Accepted rows leave it empty and it is not looked at.
  std::string error_contiene;
};

class Cli : public ::testing::TestWithParam<Caso> {};

// The parser's verdict, not the row's, picks the branch. A line wrongly accepted therefore fails
// on the verdict and then has its action compared, while one wrongly refused has its message
// searched.
TEST_P(Cli, ParsesOrRefuses) {
  const Caso& c = GetParam();
  cli::Opciones o;
  std::string error;
  const bool ok = cli::ANALIZAR(c.args, o, error);
  // Printing the error here shows why a line that should pass was refused.
  EXPECT_EQ(ok, c.valido) << error;
  if (ok) {
    EXPECT_EQ(o.accion, c.accion);
  } else {
    EXPECT_NE(error.find(c.error_contiene), std::string::npos) << "got: " << error;
    // The message must hold no line break of its own: the tests of the whole program count exactly
    // one on standard error after a bad command line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line only";
  }
}

// Limits are tested from both sides: scales 1 and 8 pass, 0.99 and 8.01 do not. The same goes for
// the range of a double: 1e308 fits and 1e400 overflows, while 2.2e-308, just under the smallest
// normal double, must still pass although 1e-400 would become zero. Test names come from the row's
// position (caso0, caso1 ...), so a row put in the middle renames those after it; add rows at the
// end if a name is used in a filter.
INSTANTIATE_TEST_SUITE_P(
    Lineas, Cli,
    ::testing::Values(Caso{{}, true, cli::Accion::Lanzador, ""}, Caso{{"--help"}, true, cli::Accion::Ayuda, ""},
                      Caso{{"--list"}, true, cli::Accion::Lista, ""},
                      Caso{{"--run", "U_ZARVEL11"}, true, cli::Accion::Ejecutar, ""},
                      Caso{{"--run", "U_ZARVEL11", "--headless", "--sweeps", "3", "--set", "ALPHA=45", "--png",
                            "a.png", "--csv", "a.csv", "--canvas", "1024x768"},
                           true, cli::Accion::Ejecutar, ""},
                      Caso{{"--bogus"}, false, cli::Accion::Lanzador, "unknown option '--bogus'"},
                      Caso{{"--run"}, false, cli::Accion::Lanzador, "needs a value"},
                      Caso{{"--run", "X", "--headless", "--sweeps", "0"}, false, cli::Accion::Lanzador, "--sweeps"},
                      Caso{{"--run", "X", "--headless", "--sweeps", "2x"}, false, cli::Accion::Lanzador, "--sweeps"},
                      Caso{{"--run", "X", "--set", "ALPHA"}, false, cli::Accion::Lanzador, "VAR=VALUE"},
                      Caso{{"--run", "X", "--set", "ALPHA=abc"}, false, cli::Accion::Lanzador, "VAR=VALUE"},
                      Caso{{"--run", "X", "--set", "=3"}, false, cli::Accion::Lanzador, "VAR=VALUE"},
                      Caso{{"--run", "X", "--canvas", "100x100"}, false, cli::Accion::Lanzador, "--canvas"},
                      Caso{{"--run", "X", "--canvas", "800"}, false, cli::Accion::Lanzador, "--canvas"},
                      Caso{{"--run", "X", "--png", "a.png"}, false, cli::Accion::Lanzador, "--headless"},
                      Caso{{"--headless"}, false, cli::Accion::Lanzador, "--run NAME"},
                      Caso{{"--list", "--run", "X"}, false, cli::Accion::Lanzador, "do not go together"},
                      Caso{{"--run", "X", "--headless", "--scale", "1"}, true, cli::Accion::Ejecutar, ""},
                      Caso{{"--run", "X", "--headless", "--scale", "8"}, true, cli::Accion::Ejecutar, ""},
                      Caso{{"--run", "X", "--headless", "--scale", "0.99"}, false, cli::Accion::Lanzador, "--scale"},
                      Caso{{"--run", "X", "--headless", "--scale", "8.01"}, false, cli::Accion::Lanzador, "--scale"},
                      Caso{{"--run", "X", "--headless", "--scale", "2x"}, false, cli::Accion::Lanzador, "--scale"},
                      Caso{{"--run", "X", "--scale", "2"}, false, cli::Accion::Lanzador, "--headless"},
                      Caso{{"--scale", "2"}, false, cli::Accion::Lanzador, "--run NAME"},
                      Caso{{"--run", ""}, false, cli::Accion::Lanzador, "--run needs a value, not an empty one"},
                      Caso{{"--run", "X", "--headless", "--png", ""}, false, cli::Accion::Lanzador, "--png needs"},
                      Caso{{"--run", "X", "--headless", "--csv", ""}, false, cli::Accion::Lanzador, "--csv needs"},
                      Caso{{"--run", "X", "--run", "X"}, false, cli::Accion::Lanzador, "--run is given more than once"},
                      Caso{{"--run", "X", "--headless", "--sweeps", "2", "--sweeps", "3"}, false,
                           cli::Accion::Lanzador, "--sweeps is given more than once"},
                      Caso{{"--run", "X", "--headless", "--png", "a", "--png", "b"}, false, cli::Accion::Lanzador,
                           "--png is given more than once"},
                      Caso{{"--run", "X", "--headless", "--csv", "a", "--csv", "a"}, false, cli::Accion::Lanzador,
                           "--csv is given more than once"},
                      Caso{{"--canvas", "800x600", "--canvas", "800x600"}, false, cli::Accion::Lanzador,
                           "--canvas is given more than once"},
                      // --list and --help stand alone: nothing given with them is dropped unsaid.
                      Caso{{"--list", "--sweeps", "3", "--png", "x.png", "--headless"}, false, cli::Accion::Lanzador,
                           "--list and --sweeps, --png, --headless do not go together"},
                      Caso{{"--help", "--run", "X"}, false, cli::Accion::Lanzador, "--help and --run do not go together"},
                      Caso{{"-h", "--list"}, false, cli::Accion::Lanzador, "-h and --list do not go together"},
                      Caso{{"--list", "--list"}, true, cli::Accion::Lista, ""},
                      Caso{{"-h", "--help"}, true, cli::Accion::Ayuda, ""},
                      // One parameter set twice (the panel's names know no case) is refused.
                      Caso{{"--run", "X", "--set", "ALPHA=30", "--set", "alpha=40"}, false, cli::Accion::Lanzador,
                           "--set alpha is given more than once (ALPHA=30 and alpha=40)"},
                      Caso{{"--run", "X", "--set", "ALPHA=30", "--set", "ALPHAS=40"}, true, cli::Accion::Ejecutar, ""},
                      // Numbers: what is wrong with one is said.
                      Caso{{"--run", "X", "--set", "ALPHA=1e400"}, false, cli::Accion::Lanzador,
                           "'1e400' is too large for a number"},
                      Caso{{"--run", "X", "--set", "ALPHA=-1e400"}, false, cli::Accion::Lanzador,
                           "'-1e400' is too large for a number"},
                      Caso{{"--run", "X", "--set", "ALPHA=1e-400"}, false, cli::Accion::Lanzador,
                           "'1e-400' is too small for a number"},
                      Caso{{"--run", "X", "--set", "ALPHA=1e308"}, true, cli::Accion::Ejecutar, ""},
                      Caso{{"--run", "X", "--set", "ALPHA=2.2e-308"}, true, cli::Accion::Ejecutar, ""},
                      Caso{{"--run", "X", "--set", "ALPHA=nan"}, false, cli::Accion::Lanzador, "'nan' is not a finite number"},
                      Caso{{"--run", "X", "--set", "ALPHA=inf"}, false, cli::Accion::Lanzador, "'inf' is not a finite number"},
                      Caso{{"--run", "X", "--set", "ALPHA= 5"}, false, cli::Accion::Lanzador, "' 5' is not a number"},
                      Caso{{"--run", "X", "--set", "ALPHA=5 "}, false, cli::Accion::Lanzador, "'5 ' is not a number"},
                      Caso{{"--run", "X", "--set", "ALPHA="}, false, cli::Accion::Lanzador, "an empty value is not a number"},
                      Caso{{"--run", "X", "--set", "=5"}, false, cli::Accion::Lanzador, "no VAR= before the value"},
                      Caso{{"--run", "X", "--headless", "--scale", "1e400"}, false, cli::Accion::Lanzador,
                           "--scale takes a number from 1 to 8, not '1e400': '1e400' is too large for a number"}),
    [](const ::testing::TestParamInfo<Caso>& info) { return "caso" + std::to_string(info.index); });

// Reads back the stored fields of one long line, which the table does not do: it sees only the
// action.
TEST(CliValues, KeepsWhatWasAsked) {
  cli::Opciones o;
  std::string error;
  // ASSERT rather than EXPECT: after a refusal the fields below would mean nothing.
  ASSERT_TRUE(cli::ANALIZAR({"--run", "zarvel31", "--headless", "--set", "ALPHA=45.5", "--set", "LCARGA=-3",
                             "--canvas", "1024x768"},
                            o, error))
      << error;
  // The name stays in lower case as typed; the parser neither changes it nor looks it up, which is
  // also why the table can use X as a name.
  EXPECT_EQ(o.unidad, "zarvel31");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.barridos, 1);  // one sweep unless told otherwise
  // Checked with ASSERT because the next lines index the list, and reading past its end would be
  // undefined. The settings are kept in the order given.
  ASSERT_EQ(o.sets.size(), 2u);
  EXPECT_EQ(o.sets[0].first, "ALPHA");
  EXPECT_DOUBLE_EQ(o.sets[0].second, 45.5);
  // The minus sign in LCARGA=-3 belongs to the value and must not be taken for the start of an
  // option.
  EXPECT_DOUBLE_EQ(o.sets[1].second, -3.0);
  EXPECT_EQ(o.ancho, 1024);
  EXPECT_EQ(o.alto, 768);
}

// A label may hold '=' (" Id=Cte"): the value is the number after the last one; a label in
// UTF-8 ("α") is kept as typed.
TEST(CliValues, SetSplitsAtTheLastEqualsSign) {
  cli::Opciones o;
  std::string error;
  // Splitting Id=Cte=4 at the first sign would leave "Cte=4", which is no number; the last one
  // gives the label Id=Cte and the value 4. The two escaped bytes are one UTF-8 letter, and the
  // '=' after them ends the escape since it is no hexadecimal digit.
  ASSERT_TRUE(cli::ANALIZAR({"--run", "U_4_FALLA", "--headless", "--set", "Id=Cte=4", "--set", "\xCE\xB1=30"}, o, error))
      << error;
  ASSERT_EQ(o.sets.size(), 2u);
  EXPECT_EQ(o.sets[0].first, "Id=Cte");
  EXPECT_DOUBLE_EQ(o.sets[0].second, 4.0);
  EXPECT_EQ(o.sets[1].first, "\xCE\xB1");
  EXPECT_DOUBLE_EQ(o.sets[1].second, 30.0);
  // Here the last sign ends the text, so the value is empty. The parser must refuse it rather than
  // fall back to the earlier sign.
  EXPECT_FALSE(cli::ANALIZAR({"--run", "X", "--set", "Id=Cte="}, o, error));
  EXPECT_NE(error.find("VAR=VALUE"), std::string::npos) << error;
}

// The scale is a real number, so a fraction such as 2.5 has to survive.
TEST(CliValues, KeepsTheScale) {
  cli::Opciones o;
  std::string error;
  ASSERT_TRUE(cli::ANALIZAR({"--run", "U_ZARVEL31", "--headless", "--scale", "2.5"}, o, error)) << error;
  EXPECT_DOUBLE_EQ(o.escala, 2.5);
  // The same options again, still holding 2.5 from the first call: a line without --scale must
  // bring back 1.0.
  ASSERT_TRUE(cli::ANALIZAR({"--run", "U_ZARVEL31", "--headless"}, o, error)) << error;
  EXPECT_DOUBLE_EQ(o.escala, 1.0);
}

// --settle: asked for with a headless run, kept; refused in the window (the S key
// settles there) and without a simulation.
TEST(CliSettle, OnlyWithAHeadlessRun) {
  cli::Opciones o;
  std::string error;
  ASSERT_TRUE(cli::ANALIZAR({"--run", "U_ZARVEL37", "--headless", "--settle", "--sweeps", "2"}, o, error)) << error;
  EXPECT_TRUE(o.estabilizar);
  EXPECT_EQ(o.barridos, 2);
  // Parsed into the options that already hold the flag, so it passes only if the parser clears it
  // when --settle is absent.
  ASSERT_TRUE(cli::ANALIZAR({"--run", "U_ZARVEL37", "--headless"}, o, error)) << error;
  EXPECT_FALSE(o.estabilizar);
  // Three ways to lack a headless run: a run in the window, the option alone, and --headless
  // without a simulation. The last is wrong even without --settle, yet the message must name
  // --settle.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--run", "U_ZARVEL37", "--settle"}, std::vector<std::string>{"--settle"},
        std::vector<std::string>{"--headless", "--settle"}}) {
    // The number of arguments (3, 1 or 2) tells which of the lists failed.
    EXPECT_FALSE(cli::ANALIZAR(args, o, error)) << args.size();
    EXPECT_NE(error.find("--settle"), std::string::npos) << "got: " << error;
  }
}

// --theory: kept with a headless run; refused in the window (the T key shows the formulas
// there) and without a simulation.
TEST(CliTheory, OnlyWithAHeadlessRun) {
  cli::Opciones o;
  std::string error;
  // The flag is set first so that the next call, without --theory, can show that it is cleared.
  ASSERT_TRUE(cli::ANALIZAR({"--run", "U_ZARVEL31", "--headless", "--theory"}, o, error)) << error;
  EXPECT_TRUE(o.teoria);
  ASSERT_TRUE(cli::ANALIZAR({"--run", "U_ZARVEL31", "--headless"}, o, error)) << error;
  EXPECT_FALSE(o.teoria);
  // The same three lists as for --settle, so both options keep the same rule; a change to one of
  // the loops probably belongs in the other too.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--run", "U_ZARVEL31", "--theory"}, std::vector<std::string>{"--theory"},
        std::vector<std::string>{"--headless", "--theory"}}) {
    EXPECT_FALSE(cli::ANALIZAR(args, o, error)) << args.size();
    EXPECT_NE(error.find("--theory"), std::string::npos) << error;
  }
}

}  // namespace
