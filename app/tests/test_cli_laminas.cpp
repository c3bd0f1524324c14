// Tests of the handout options of the command line: the values a sweep walks, what each
// option keeps, and which go together.
#include <gtest/gtest.h>

#include <cmath>

#include "app/cli.h"

namespace {

// Checks sweeps in two stages: cli::VALORES_DEL_BARRIDO turns a range into its list of values, and
// cli::ANALIZAR stores the sweep and output options or refuses combinations that make no sense.
// Rows of this type hold a range and the values expected from it, an empty list meaning that the
// step cannot walk it. The parser tests then cover accepted lines field by field and refused ones
// by a piece of their message.
struct Rango {
  double desde, hasta, paso;
  std::vector<double> valores;
};

// Both ends, a step that does not land on TO, a falling range, a single value, a step of
// a tenth (whose sums drift in binary) and a range the step cannot walk.
TEST(CliBarrido, TheValuesOfARange) {
  const std::vector<Rango> rangos = {
      {0, 150, 30, {0, 30, 60, 90, 120, 150}},
      {0, 10, 3, {0, 3, 6, 9}},
      {150, 0, -50, {150, 100, 50, 0}},
      {5, 5, 1, {5}},
      {0, 1, 0.1, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
      {-0.3, 0.3, 0.1, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}},
      {0, 1, 0, {}},
      {0, 1, -1, {}},
  };
  for (const Rango& r : rangos) {
    SCOPED_TRACE(std::to_string(r.desde) + ":" + std::to_string(r.hasta) + ":" + std::to_string(r.paso));
    // Filled by hand instead of parsed, because the parser refuses a zero step or one of the wrong
    // sign and those rows would never reach the function.
    cli::Opciones::Barrido b;
    b.desde = r.desde;
    b.hasta = r.hasta;
    b.paso = r.paso;
    const std::vector<double> v = cli::VALORES_DEL_BARRIDO(b);
    // Stops the test on a different length, since the loop below indexes both lists. For 0 to 10
    // by 3 the length is 4: after 9 the next value, 12, would pass the end.
    ASSERT_EQ(v.size(), r.valores.size());
    // The decimal values themselves, as a user would type them (0.3, not 0.30000000000000004).
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i], r.valores[i]) << i;
  }
}

TEST(CliBarrido, KeepsTheSweepAndItsOutputs) {
  cli::Opciones o;
  std::string error;
  // The range lands exactly on its end: 1 plus 9 steps of 11 is 100.
  ASSERT_TRUE(cli::ANALIZAR({"--run", "U_4_RECTI", "--headless", "--set", "ALPHA=30", "--sweep", "L_CONMU=1:100:11",
                             "--sweep-csv", "s.csv", "--sweep-png", "s.png", "--sweep-plot", "u,Ud_med."},
                            o, error))
      << error;
  EXPECT_EQ(o.barrido.variable, "L_CONMU");
  EXPECT_EQ(o.barrido.desde, 1);
  EXPECT_EQ(o.barrido.hasta, 100);
  EXPECT_EQ(o.barrido.paso, 11);
  EXPECT_EQ(o.barrido.csv, "s.csv");
  EXPECT_EQ(o.barrido.png, "s.png");
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(o.barrido.curvas, (std::vector<std::string>{"u", "Ud_med."}));
  ASSERT_TRUE(cli::ANALIZAR({"--run", "X", "--headless", "--png", "f.png", "--figure", "--harmonics", "h.csv", "--csv",
                             "t.csv", "--csv-points", "1000000"},
                            o, error))
      << error;
  EXPECT_TRUE(o.figura);
  EXPECT_EQ(o.armonicos, "h.csv");
  // The largest count accepted; one more is refused in the table below.
  EXPECT_EQ(o.puntos_csv, 1000000);
}

struct Rehusada {
  std::vector<std::string> args;
  std::string error_contiene;
};

TEST(CliBarrido, RefusesWhatDoesNotGoTogether) {
  const std::vector<std::string> z = {"--run", "X", "--headless"};
  // Appends to a copy of the headless base line, so rows do not add up. The last two rows do
  // without it because they test the lack of --headless.
  const auto con = [&z](std::vector<std::string> mas) {
    std::vector<std::string> a = z;
    a.insert(a.end(), mas.begin(), mas.end());
    return a;
  };
  // The limit on values is passed by 0 to 1000 in steps of 0.5, which makes 2001.
  const std::vector<Rehusada> filas = {
      {con({"--sweep", "ALPHA"}), "VAR=FROM:TO:STEP"},
      {con({"--sweep", "=0:1:1"}), "VAR=FROM:TO:STEP"},
      {con({"--sweep", "ALPHA=0:1:1:1"}), "VAR=FROM:TO:STEP"},
      {con({"--sweep", "ALPHA=0:1:"}), "VAR=FROM:TO:STEP"},
      {con({"--sweep", "ALPHA=0:1:0"}), "the step is zero"},
      {con({"--sweep", "ALPHA=1:0:0.5"}), "never goes from 1 to 0"},
      {con({"--sweep", "ALPHA=0:1000:0.5"}), "more than 1000 values"},
      {con({"--sweep", "A=0:1:1", "--sweep", "A=0:1:1"}), "--sweep is given more than once"},
      {con({"--sweep", "A=0:1:1", "--sweep-plot", "Ud"}), "--sweep-plot chooses the read-outs of --sweep-png"},
      {con({"--sweep", "A=0:1:1", "--sweep-png", "s.png", "--sweep-plot", "Ud,,u"}), "separated by commas"},
      {con({"--sweep", "A=0:1:1", "--csv", "t.csv"}), "describe one run"},
      {con({"--sweep", "A=0:1:1", "--harmonics", "h.csv"}), "describe one run"},
      {con({"--sweep-png", "s.png"}), "go with --sweep"},
      {con({"--figure"}), "give --png FILE"},
      {con({"--csv-points", "10"}), "give --csv FILE"},
      {con({"--csv", "t.csv", "--csv-points", "1"}), "from 2 to 1000000"},
      {con({"--csv", "t.csv", "--csv-points", "1000001"}), "from 2 to 1000000"},
      {{"--run", "X", "--figure", "--png", "f.png"}, "--headless"},
      {{"--sweep", "A=0:1:1"}, "--headless"},
  };
  for (const Rehusada& f : filas) {
    // New options for each row, so nothing from an earlier refusal can affect the next.
    cli::Opciones o;
    std::string error;
    std::string linea;
    for (const auto& a : f.args) linea += a + " ";
    SCOPED_TRACE(linea);
    EXPECT_FALSE(cli::ANALIZAR(f.args, o, error));
    EXPECT_NE(error.find(f.error_contiene), std::string::npos) << "got: " << error;
  }
}

}  // namespace
