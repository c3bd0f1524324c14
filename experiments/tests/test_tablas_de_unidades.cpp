// test_tablas_de_unidades - every unit's panel against its description: each variable
// control's row, label, unit text, decimals, limits, initial value and step, and no control
// more or less; the texts drawn are code page 437 bytes (224 is alpha, 167 the degree sign).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "experiments/common/protocolo.h"
#include "experiments/common/registro.h"
#include "experiments/tests/test_ch3_lote.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace {

// NaN compares unequal to everything, itself included, so this mark has to be tested with
// std::isnan and never with ==. It stands in the maximo place of one entry, the Alfa row of
// U_4_CARAC2.
constexpr double NO_FIJO = std::numeric_limits<double>::quiet_NaN();  // a limit that follows a variable

// What one variable control must look like. The table fills the fields by position, so swapping
// two of the doubles compiles without a word and only shows up as a failed test.
struct Control {
  // The key of the entry: the test finds the control on the panel by this row, not by its place in
  // the list, so entries may come in any order (U_4_CARAC1 gives rows 5, 6, 8, 7).
  int renglon;
  const char* etiqueta;
  const char* unidad;
  int decimales;
  // In the control's own unit: {8, " Disparo", GRADO, 0, 0, 170, 30, 2} reads as no decimals, from
  // 0 to 170 degrees, starting at 30, in steps of 2.
  double minimo, maximo, inicial, paso;
};

struct Unidad {
  // Serves as the key for registro::BUSCAR and also as the suffix of the test's name, so it must
  // be unique and made of letters, digits and underscores.
  const char* nombre;
  int barridos;  // a scripted run creates its controls later
  // May be empty: for U_2_DIODOS the test then demands that the panel has no variable control at
  // all.
  std::vector<Control> controles;
};

// A single byte, 167. A degree sign typed into a UTF-8 source would be two bytes and would not
// match the panel's text.
const char* const GRADO = "\xA7";

// Built at the first call and kept for the whole run, so the test may hold a pointer to one of its
// elements.
const std::vector<Unidad>& UNIDADES() {
  // Units stand in the registry's order, which the coverage test compares. Where a digit follows a
  // code page byte the literal is split, as in "\xE0" "1": a hex escape takes every hex digit
  // after it, so "\xE01" would be read as one number too large for a char.
  static const std::vector<Unidad> u = {
      {"U_ZARVEL11", 1, {{8, " Disparo", GRADO, 0, 0, 170, 30, 2}}},
      {"U_2_DIODOS", 1, {}},
      {"U_ZARVEL31", 1, {{8, " Disparo", GRADO, 0, 0, 170, 30, 5}}},
      {"U_ZARVEL32", 1, {{8, " Disparo", GRADO, 0, 0, 170, 30, 5}}},
      {"U_ZARVEL33", 1, {{8, " Disparo", GRADO, 0, 0, 170, 30, 5}}},
      {"U_ZARVEL34", 1, {{8, " Disparo", GRADO, 0, 0, 170, 30, 5}}},
      {"U_ZARVEL35", 1, {{8, " Disparo", GRADO, 0, 0, 170, 30, 2}, {9, " L-carga", "mH", 0, 1, 50, 1, 1}}},
      {"U_ZARVEL36", 1, {{8, "  U ref.", "mV", 0, -990, 990, 870, 30}}},
      {"U_ZARVEL37", 1, {{8, " Disparo", GRADO, 1, 70, 90, 78.6, 0.2}, {7, " L", "mH", 1, 20, 200, 200, 10}}},
      {"U_ZARVEL38", 1, {{8, " Disparo", GRADO, 1, 70, 90, 78.4, 0.2}}},
      {"U_ZARVEL39", 1, {{8, " Disparo", GRADO, 1, 80, 100, 89.8, 1.0}}},
      {"U_ZARVEL3A", 1, {{8, " Disparo", GRADO, 0, 0, 170, 30, 5}}},
      {"U_ZARVEL3B", 1, {{8, " Disparo", GRADO, 0, 0, 170, 30, 5}}},
      {"U_4_RECTI", 1, {{7, " L_CONMU", "mH", 0, 1, 100, 30, 10}, {8, "  Alpha", GRADO, 0, 0, 90, 30, 2}}},
      {"U_4_REC_DE", 1, {{7, " L_CONMU", "mH", 0, 1, 80, 50, 5}, {8, "  Alpha", GRADO, 0, 1, 50, 20, 2}}},
      {"U_4_CARAC1",
       1,
       {{5, " L_conmu", "mH", 0, 0, 50, 25, 5},
        {6, "R interna", "oh", 1, 0, 5, 4, 0.5},
        {8, "   Alfa", GRADO, 0, 0, 90, 0, 5},
        {7, "   Id", "A", 1, 0, 2, 1, 0.1}}},
      {"U_4_MODINV", 1, {{8, " L_CONMU", "mH", 0, 1, 100, 50, 10}, {9, " Disparo", GRADO, 0, 90, 180, 126, 2}}},
      // The controls appear once the supply is back, at 55 ms: in the third sweep.
      {"U_4_FALLA",
       3,
       {{6, " L_CONMU", "mH", 1, 1, 10, 7, 0.5}, {8, " V_Fase", "V", 0, 40, 100, 100, 5}, {7, " Id=Cte", "A", 1, 0, 10, 5, 1}}},
      // The firing angle's upper limit follows the overlap and the minimum extinction angle.
      {"U_4_CARAC2",
       1,
       {{6, " L_conmu", "mH", 0, 0, 100, 40, 5},
        {7, "R interna", "oh", 1, 0, 5, 2, 0.5},
        {9, "   Alfa", GRADO, 0, 0, NO_FIJO, 120, 2},
        {5, "Gama_min", GRADO, 0, 0, 50, 30, 1},
        {8, "   Id", "A", 1, 0, 2, 1.7, 0.1}}},
      {"U_4_HVDC",
       1,
       {{6, " Fr. de B", "Hz", 0, 50, 60, 50, 1},
        {7, " L_CONMU", "mH", 0, 1, 5, 2, 1},
        {8, "   Id", "A", 1, 2, 15, 10, 0.5},
        {9, "  Gama", GRADO, 0, 20, 160, 40, 2}}},
      // An empty unit text: the control keeps a single blank.
      {"U_ZARVEL51", 1, {{8, "    \xE0", " ", 0, 10, 170, 10, 10}}},
      {"U_ZARVEL52", 1, {{8, " \xE0" "1 + \xE0" "2", " ", 0, 20, 340, 20, 10}}},
      {"U_ZARVEL53", 1, {{8, " Disparo", GRADO, 0, 0, 20, 10, 1}}},
      {"U_ZARVEL54", 1, {{8, " Disparo", GRADO, 0, 0, 20, 10, 1}, {7, " Lcc", "mH", 0, 1, 20, 10, 1}}},
      {"U_ZARVEL55",
       1,
       {{7, " Id", "A", 0, 1, 5, 2, 1}, {8, " Disparo", GRADO, 0, 0, 30, 0, 1}, {9, "  L comm.", "mH", 0, 0, 40, 0, 1}}},
      {"U_6_P12_I", 1, {{7, " L_CONMU", "mH", 0, 1, 100, 10, 10}, {8, " Disparo", GRADO, 0, 1, 90, 15, 2}}},
      {"U_6_FASE12", 1, {{8, "   Alfa", GRADO, 0, 0, 90, 15, 2}}},
      {"U_6_P12_V",
       1,
       {{8, " L_CONMU", "mH", 0, 1, 100, 30, 10},
        {5, " R_Carga", "Oh", 0, 525, 1000, 525, 50},
        {6, " L_Carga", "mH", 0, 1, 1000, 500, 50},
        {9, "  Alpha", GRADO, 0, 0, 90, 30, 2}}},
      {"U_6_PUL12",
       1,
       {{9, "  Alpha", GRADO, 0, 1, 90, 15, 2},
        {7, " L_Carga", "mH", 0, 1, 1000, 500, 50},
        {6, " R_Carga", "Oh", 0, 525, 1000, 525, 50}}},
      {"U_6_PUL12_C", 1, {{7, " L_CONMU", "mH", 0, 1, 100, 10, 10}, {9, "  Alpha", GRADO, 0, 0, 90, 30, 2}}},
      {"U_APEND01", 1, {{5, " Sel. f(t)", " ", 0, 0, 3, 0, 1}}},
      {"U_APEND02", 1, {{8, "     T", "mS", 1, 1, 5, 3.3, 0.1}}},
  };
  return u;
}

// Gives both the test parameters and the list held against the registry, so a unit added to the
// table gets its panel test with no further change.
std::vector<std::string> NOMBRES() {
  std::vector<std::string> n;
  for (const Unidad& u : UNIDADES()) n.emplace_back(u.nombre);
  return n;
}

class Tabla : public testing::TestWithParam<std::string> {};

// Runs the unit headless and then reads the controls it left on the panel. The count finds a
// control too many; the search by row finds one that is missing or has moved.
TEST_P(Tabla, CadaControlComoLoDescribeSuUnidad) {
  const Unidad* u = nullptr;
  for (const Unidad& x : UNIDADES())
    if (GetParam() == x.nombre) u = &x;
  // An ASSERT, since the lines below go through the pointer; the same holds for the two checks on
  // the registry's entry.
  ASSERT_NE(u, nullptr);
  const registro::Simulacion* s = registro::BUSCAR(u->nombre);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->run, nullptr);
  // The run creates the controls, so the panel can only be read after it. The number of sweeps
  // matters for U_4_FALLA, whose controls do not exist before the third.
  ch3_lote::correr(s->run, u->barridos);
  ASSERT_NE(ucntrl::CONTROLES, nullptr);
  // Borrowed pointers into the panel's list, good as long as no other run rebuilds the panel.
  std::vector<const ucntrl::TCTRLBOTONVAR*> vistos;
  // The list holds controls of other kinds too; for those the cast gives null and they are
  // skipped.
  for (ucntrl::PCTRL c : ucntrl::CONTROLES->LISTA)
    if (auto* v = dynamic_cast<const ucntrl::TCTRLBOTONVAR*>(c)) vistos.push_back(v);
  // An EXPECT, so that after a wrong count the rows are still compared and the message tells which
  // control is at fault.
  EXPECT_EQ(vistos.size(), u->controles.size()) << "variable controls on the panel";
  for (const Control& e : u->controles) {
    SCOPED_TRACE(std::string("row ") + std::to_string(e.renglon) + " \"" + e.etiqueta + "\"");
    const ucntrl::TCTRLBOTONVAR* v = nullptr;
    for (const ucntrl::TCTRLBOTONVAR* x : vistos)
      if (x->RENGLON == e.renglon) v = x;
    // Leaves the whole test, not just this entry: the rows after a missing one are not compared.
    ASSERT_NE(v, nullptr) << "no control on this row";
    EXPECT_EQ(v->TEXTO1, e.etiqueta);
    EXPECT_EQ(v->TEXTO2, e.unidad);
    EXPECT_EQ(v->DECI, e.decimales);
    // DEF is held against the initial value. The comparison allows a few units in the last place,
    // so values without an exact binary form, such as 78.6 or 0.2, do not fail by rounding.
    EXPECT_DOUBLE_EQ(v->DEF, e.inicial);
    EXPECT_DOUBLE_EQ(v->INCR, e.paso);
    // The limits are asked of the control after the run, so a limit that moves would show its
    // value at that moment.
    EXPECT_DOUBLE_EQ(v->minimo(), e.minimo);
    // A comparison with NaN would always fail, so an upper limit marked NO_FIJO is left out; the
    // row's lower limit, initial value and step are still checked.
    if (!std::isnan(e.maximo)) {
      EXPECT_DOUBLE_EQ(v->maximo(), e.maximo);
    }
  }
}

// The unit's name becomes the end of the test's name, as in
// Todas/Tabla.CadaControlComoLoDescribeSuUnidad/U_4_RECTI, so one unit can be run alone with a
// filter.
INSTANTIATE_TEST_SUITE_P(Todas, Tabla, testing::ValuesIn(NOMBRES()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

// The table names every unit of the registry once.
TEST(Tabla, CubreLasTreintaYDosUnidades) {
  // Compared as whole vectors: a unit missing, repeated or out of order fails. A new unit goes in
  // the table at the same position as in the registry.
  std::vector<std::string> registradas;
  for (const registro::Simulacion& s : registro::SIMULACIONES()) registradas.emplace_back(s.unidad);
  EXPECT_EQ(NOMBRES(), registradas);
}

// ---------------------------------------------------------------- trace colours
// The colour of every named trace after a sweep, as its unit's description gives it
// (channel, colour), for the units whose trace colours stay as set at the start.
struct Colores {
  const char* unidad;
  // Only the channels listed are checked. A channel whose colour changes during the sweep, such as
  // 18 and 19 of U_4_RECTI, is left out of its unit's list.
  std::vector<std::pair<int, int>> colores;
};

// Unlike UNIDADES, this list is not held against the registry: a unit absent from it, such as
// U_4_CARAC1, simply has no colour test, and the order is free.
const std::vector<Colores>& COLORES() {
  static const std::vector<Colores> c = {
      {"U_ZARVEL11", {{0, 1}, {1, 0}, {4, 4}, {2, 1}, {3, 4}}},
      {"U_2_DIODOS",
       {{0, 1}, {12, 12}, {13, 7}, {4, 11}, {5, 4}, {1, 14}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {11, 4}, {2, 6}}},
      {"U_ZARVEL31", {{0, 4},  {4, 0},  {5, 1},  {11, 14}, {12, 9}, {1, 14}, {14, 4}, {15, 0}, {16, 1}, {17, 4}, {18, 0},
                      {19, 1}, {2, 1},  {6, 8},  {7, 8},   {8, 1},  {9, 8},  {10, 8}, {3, 1},  {13, 4}, {20, 0}}},
      {"U_ZARVEL32", {{0, 14}, {3, 4},  {4, 0},  {5, 1},  {11, 4}, {12, 0}, {13, 1}, {1, 4},  {6, 8},  {7, 8},
                      {8, 8},  {9, 8},  {10, 8}, {2, 14}, {14, 4}, {15, 0}, {16, 1}, {17, 4}, {18, 0}, {19, 1}}},
      {"U_ZARVEL33", {{0, 14}, {3, 4}, {4, 0}, {5, 1}, {11, 4}, {12, 0}, {13, 1}, {1, 1},
                      {6, 8},  {7, 8}, {8, 1}, {9, 8}, {10, 8}, {2, 1},  {14, 4}}},
      // As U_ZARVEL32.
      {"U_ZARVEL34", {{0, 14}, {3, 4},  {4, 0},  {5, 1},  {11, 4}, {12, 0}, {13, 1}, {1, 4},  {6, 8},  {7, 8},
                      {8, 8},  {9, 8},  {10, 8}, {2, 14}, {14, 4}, {15, 0}, {16, 1}, {17, 4}, {18, 0}, {19, 1}}},
      {"U_ZARVEL35", {{3, 4},  {4, 0}, {5, 1}, {11, 4}, {12, 0}, {13, 1}, {0, 14}, {15, 14},
                      {1, 1},  {6, 8}, {7, 8}, {8, 1},  {9, 8},  {10, 8}, {2, 1}}},
      {"U_ZARVEL37", {{2, 4}, {3, 0}, {4, 1}, {5, 4}, {6, 0}, {7, 1}, {0, 6}, {8, 14}, {1, 1}}},
      {"U_ZARVEL36", {{3, 4},  {4, 0},  {5, 1},  {11, 4}, {12, 0}, {13, 1}, {0, 14}, {1, 4},  {6, 8},  {7, 8},  {8, 8},
                      {9, 8},  {10, 8}, {14, 4}, {15, 0}, {16, 0}, {17, 0}, {18, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0},
                      {2, 14}}},
      // As U_ZARVEL37.
      {"U_ZARVEL38", {{2, 4}, {3, 0}, {4, 1}, {5, 4}, {6, 0}, {7, 1}, {0, 6}, {8, 14}, {1, 1}}},
      {"U_ZARVEL39", {{3, 4}, {4, 0}, {5, 1}, {6, 4}, {7, 0}, {8, 1}, {0, 6}, {9, 14}, {1, 4}, {2, 4}, {10, 1}}},
      {"U_ZARVEL3A", {{16, 4}, {4, 0}, {5, 1}, {11, 4}, {12, 0}, {13, 1}, {0, 14}, {15, 4},
                      {1, 1},  {6, 8}, {7, 8}, {8, 1},  {9, 8},  {10, 8}, {2, 1}}},
      {"U_ZARVEL3B", {{0, 14}, {15, 4}, {11, 4}, {4, 0}, {12, 0}, {5, 1}, {13, 1}, {1, 1},
                      {8, 1},  {6, 8},  {7, 8},  {9, 8}, {10, 8}, {2, 1}, {14, 4}}},
      // vTS (channel 8) is dark grey: light grey is the frames' background. Channels 18 (ua)
      // and 19 (uk) change colour during the sweep (overlap, dashes).
      {"U_4_RECTI", {{0, 1},  {3, 0},  {4, 5},  {5, 12},  {6, 6},   {7, 14},  {8, 8},   {17, 12}, {1, 4}, {9, 0},
                     {10, 1}, {2, 14}, {11, 14}, {12, 14}, {13, 14}, {14, 14}, {15, 14}, {16, 4}}},
      {"U_4_REC_DE", {{0, 1}, {2, 0}, {3, 4}, {4, 14}, {1, 14}, {5, 12}}},
      {"U_4_MODINV", {{0, 1}, {2, 0}, {3, 5}, {4, 12}, {5, 6}, {6, 14}, {7, 8}, {1, 14}, {8, 12}, {9, 5}, {10, 5}, {11, 10}}},
      // Channel 9 is coloured twice and ends in 4.
      {"U_4_FALLA", {{0, 1},  {2, 5},  {3, 10}, {4, 0},  {5, 6},  {6, 8},  {7, 15}, {11, 12}, {15, 14},
                     {1, 14}, {8, 5},  {10, 5}, {12, 5}, {13, 10}, {9, 4}, {14, 5}}},
      {"U_4_HVDC", {{0, 1}, {3, 4}, {4, 4}, {5, 4}, {1, 4}, {6, 14}, {2, 1}, {7, 11}, {8, 4}, {9, 12}}},
      {"U_ZARVEL51", {{0, 14}, {3, 4}, {1, 1}}},
      {"U_ZARVEL52", {{0, 4}, {3, 1}, {4, 14}, {1, 4}, {5, 1}, {6, 14}}},
      {"U_ZARVEL53", {{0, 14}, {11, 4}, {3, 0}, {4, 0}, {5, 4}, {6, 0}, {7, 0}, {1, 4}, {8, 1}, {9, 14}, {10, 0}, {2, 1}}},
      {"U_ZARVEL54", {{0, 14}, {8, 4}, {3, 0}, {4, 0}, {5, 4}, {6, 0}, {7, 0}, {1, 4}, {2, 1}}},
      {"U_ZARVEL55", {{0, 4}}},
      {"U_6_P12_I", {{0, 14}, {2, 4}}},
      // Bridge B (channel 1) brown, bridge A (channel 2) green, as in the phasor diagrams.
      {"U_6_FASE12", {{0, 1}, {2, 10}, {3, 12}, {1, 6}}},
      {"U_6_P12_V", {{5, 8},  {6, 8},  {7, 8},  {8, 8},   {9, 8},   {10, 8},  {2, 12},  {0, 1},   {3, 14}, {4, 6}, {1, 14},
                     {11, 14}, {12, 14}, {13, 14}, {14, 14}, {15, 14}, {16, 6}, {17, 6}, {18, 6}, {19, 6}, {20, 6}, {21, 6}}},
      // Channel 5, the spectrum, takes its bars' colour at the end of the sweep.
      {"U_6_PUL12", {{0, 4},  {6, 0},  {7, 1},  {8, 14}, {9, 13}, {1, 14}, {10, 12}, {11, 15}, {2, 4},  {12, 14},
                     {3, 12}, {13, 1}, {14, 6}, {15, 14}, {4, 10}, {16, 10}, {17, 10}, {18, 10}, {19, 10}, {20, 10},
                     {21, 6}, {22, 6}, {23, 6}, {24, 6}, {25, 6}, {26, 6}}},
      // As U_6_PUL12.
      {"U_6_PUL12_C", {{0, 4},  {6, 0},  {7, 1},  {8, 14}, {9, 13}, {1, 14}, {10, 12}, {11, 15}, {2, 4},  {12, 14},
                     {3, 12}, {13, 1}, {14, 6}, {15, 14}, {4, 10}, {16, 10}, {17, 10}, {18, 10}, {19, 10}, {20, 10},
                     {21, 6}, {22, 6}, {23, 6}, {24, 6}, {25, 6}, {26, 6}}},
      {"U_APEND01", {{0, 4}}},
      {"U_APEND02", {{0, 4}}},
  };
  return c;
}

class ColorDeTrazo : public testing::TestWithParam<Colores> {};

// Reads the channel table as the run leaves it, so what counts is the last colour set: channel 9
// of U_4_FALLA must show 4, whatever it had before.
TEST_P(ColorDeTrazo, CadaTrazoConSuColor) {
  const Colores& c = GetParam();
  const registro::Simulacion* s = registro::BUSCAR(c.unidad);
  ASSERT_NE(s, nullptr);
  ch3_lote::correr(s->run, 1);
  // Each pair is an EXPECT of its own, so one run reports all the wrong channels with their
  // numbers.
  for (const auto& [canal, color] : c.colores) EXPECT_EQ(traxp::CANAL[canal].COLOR, color) << "channel " << canal;
}

// The generator copies each entry into its test as the parameter, and the unit's name again ends
// the test's name, so a unit may appear here only once.
INSTANTIATE_TEST_SUITE_P(Unidades, ColorDeTrazo, testing::ValuesIn(COLORES()),
                         [](const testing::TestParamInfo<Colores>& i) { return std::string(i.param.unidad); });

}  // namespace
