// test_cursor_zarvel31 - the scope's measuring cursor on a real unit: after a headless
// run of the thyristor bridge with a constant 10 A output current, the cursor reads the
// thyristor-current lanes at chosen angles, checked against the bridge's conduction
// intervals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "experiments/ch3/u_zarvel31.h"
#include "experiments/tests/test_ch3_lote.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"
#include "scope/cursor.h"
#include "scope/traxp.h"

namespace {

constexpr double ID = 10.0;      // the unit's output current (A)
constexpr double ALPHA = 30.0;   // firing angle (degrees)
constexpr int32_t CORRIENTES = 2;  // the frame of the thyristor currents

// Thyristor K (1..6) of the six-pulse bridge fires at ALPHA + 30 + (K - 1) 60 degrees of
// phase R and carries the whole output current for 120 degrees, until the next valve of
// its group fires (no commutation inductance: the current moves at once).
bool conduce(int k, double angulo) {
  const double inicio = ALPHA + 30.0 + (k - 1) * 60.0;
  const double dentro = std::fmod(angulo - inicio + 720.0, 360.0);
  return dentro < 120.0;
}

struct Carril {
  int k;          // thyristor
  int32_t canal;  // its lane's channel
};

// The lanes of T1 and T4, one of each valve group.
constexpr Carril CARRILES[] = {{1, 2}, {4, 8}};

// A CSV column's value at time t, on the straight segment between the rows around it.
double en_el_csv(const ch3_lote::Trazas& tr, const std::string& columna, double t) {
  const std::vector<double>& v = tr.col.at(columna);
  for (size_t i = 1; i < tr.t.size(); ++i) {
    if (tr.t[i - 1] <= t && t <= tr.t[i] && !std::isnan(v[i - 1]) && !std::isnan(v[i])) {
      if (tr.t[i] == tr.t[i - 1]) return v[i];
      return v[i - 1] + (v[i] - v[i - 1]) * (t - tr.t[i - 1]) / (tr.t[i] - tr.t[i - 1]);
    }
  }
  return std::nan("");
}

// Each lane's row: the thyristor's CSV name and unit and its current in amperes (the
// lane's base line and drawing offset taken out), the CSV's value at that instant, and
// 10 A or 0 as the valve conducts or blocks.
TEST(CursorZarvel31, ReadsTheThyristorCurrentLanesOfTheLastSweep) {
  const std::string csv = ch3_lote::archivo_temporal("trazas.csv");
  ch3_lote::correr(U_ZARVEL31::RUN_ZARVEL31, 2, {{"ALPHA", ALPHA}}, "", csv);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  ASSERT_TRUE(gfx::graph_open());
  ucntrl::USRPESCA = nullptr;  // from here the panel polls without a simulation step
  gfx::headless::push_key('C');
  const traxp::CUADRO& m = traxp::CANAL[CORRIENTES];
  const double periodo = m.X2 - m.X1;
  ASSERT_NEAR(periodo, 0.02, 1e-12);
  // Angles in the middle of conduction and blocking intervals of both valves, away from
  // the instants where the current moves from one valve to the next.
  for (double objetivo : {15.0, 95.0, 150.0, 205.0, 275.0, 335.0}) {
    const int x = m.XP1 + static_cast<int>(objetivo / 360.0 * (m.XP2 - m.XP1));
    gfx::headless::push_mouse(x, (m.YP1 + m.YP2) / 2, 0);
    ucntrl::UCNTRLPESCA();
    std::optional<cursor::Caja> caja;
    for (const auto& c : cursor::cajas())
      if (c.canal == CORRIENTES) caja = c;
    ASSERT_TRUE(caja.has_value()) << objetivo;
    ASSERT_EQ(caja->columnas.size(), 1u);
    const cursor::Lectura& l = caja->columnas[0];
    const double angulo = 360.0 * (x - m.XP1 + 0.5) / (m.XP2 - m.XP1);
    EXPECT_NEAR(l.angulo, angulo, 1e-9);
    const std::vector<std::vector<std::string>> texto = cursor::textos(*caja);
    for (const Carril& carril : CARRILES) {
      const cursor::Traza* traza = nullptr;
      for (const auto& t : l.trazas)
        if (t.canal == carril.canal) traza = &t;
      ASSERT_NE(traza, nullptr) << "T" << carril.k;
      const std::string nombre = "iT" + std::to_string(carril.k);
      EXPECT_EQ(traza->nombre, nombre);
      EXPECT_EQ(traza->unidad, "A");
      ASSERT_EQ(traza->valores.size(), 1u);  // the value; the lane's base line is drawing
      ASSERT_TRUE(traza->valores[0]);
      EXPECT_NEAR(*traza->valores[0], en_el_csv(tr, nombre + " [A]", l.t), 1e-6) << nombre << " at " << angulo;
      EXPECT_NEAR(*traza->valores[0], conduce(carril.k, angulo) ? ID : 0.0, 0.01) << nombre << " at " << angulo;
      // Its row as drawn: the swatch, the name, the value with its unit (a conducting valve
      // carries the whole 10 A; a blocking one only its damper's leakage, shown as it is).
      const auto fila = std::find_if(texto.begin(), texto.end(), [&](const auto& f) { return f.size() == 3 && f[1] == nombre; });
      ASSERT_NE(fila, texto.end()) << nombre;
      EXPECT_EQ((*fila)[0], "");
      if (conduce(carril.k, angulo)) {
        EXPECT_EQ((*fila)[2], "10.0 A") << nombre << " at " << angulo;
      } else {
        EXPECT_EQ((*fila)[2].substr((*fila)[2].size() - 2), " A") << nombre << " at " << angulo;
      }
    }
  }
}

// Frames with more traces than rows fit in their height (the output-voltage frame: uD and
// six line voltages; the lanes: six thyristors) get their box's rows in bands side by side:
// every trace's colour swatch (a 12 x 6 interior in the cursor's copy of its colour) is on
// the screen inside the box, for the live cursor alone and with pins A and B (three
// columns and a row of column heads).
TEST(CursorZarvel31, EveryRowOfABoxIsOnTheScreen) {
  ch3_lote::correr(U_ZARVEL31::RUN_ZARVEL31, 2, {{"ALPHA", ALPHA}});
  ASSERT_TRUE(gfx::graph_open());
  ucntrl::USRPESCA = nullptr;
  gfx::headless::push_key('C');
  const traxp::CUADRO& m = traxp::CANAL[1];
  const auto columna = [&m](double angulo) { return m.XP1 + static_cast<int>(angulo / 360.0 * (m.XP2 - m.XP1)); };
  const int y = (m.YP1 + m.YP2) / 2;
  for (const bool pines : {false, true}) {
    if (pines) {
      for (double angulo : {60.0, 120.0}) {
        gfx::headless::push_mouse(columna(angulo), y, gfx::MOUSELEFTBUTTON);
        ucntrl::UCNTRLPESCA();
        gfx::headless::push_mouse(columna(angulo), y, 0);
        ucntrl::UCNTRLPESCA();
      }
    }
    gfx::headless::push_mouse(columna(200.0), y, 0);
    ucntrl::UCNTRLPESCA();
    ASSERT_GE(cursor::cajas().size(), 4u);
    const auto& fb = gfx::framebuffer();
    const int ancho = gfx::GETMAXX() + 1;
    for (const cursor::Caja& c : cursor::cajas()) {
      EXPECT_EQ(c.columnas.size(), pines ? 3u : 1u);
      std::map<int, int> swatches;
      for (const cursor::Traza& t : c.columnas.front().trazas) {
        if (t.color != traxp::NEGRO && t.color != traxp::VIOLETA && t.color != traxp::BLANCO) ++swatches[t.color];
      }
      for (const auto& [color, n] : swatches) {
        int pixeles = 0;
        for (int py = c.caja.y1; py <= c.caja.y2; ++py)
          for (int px = c.caja.x1; px <= c.caja.x2; ++px)
            pixeles += fb[static_cast<size_t>(py) * ancho + px] == cursor::PRIMER_COLOR + color;
        EXPECT_GE(pixeles, 72 * n) << "frame of channel " << c.canal << ", colour " << color << (pines ? ", pins" : "");
      }
      EXPECT_LE(c.caja.y2, c.marco.y2);
    }
  }
}

}  // namespace
