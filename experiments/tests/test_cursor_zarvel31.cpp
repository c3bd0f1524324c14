// test_cursor_zarvel31 - the scope's measuring cursor on a real unit: after a headless
// run of the thyristor bridge with a constant 10 A output current, the cursor reads the
// thyristor-current lanes at chosen angles, checked against the bridge's conduction
// intervals.
#include <gtest/gtest.h>

#include <cmath>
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
  double base;    // the lane's base line in the frame's units
};

// The lanes of T1 and T4, one of each valve group.
constexpr Carril CARRILES[] = {{1, 2, 110.0}, {4, 8, 50.0}};

TEST(CursorZarvel31, ReadsTheThyristorCurrentLanesOfTheLastSweep) {
  ch3_lote::correr(U_ZARVEL31::RUN_ZARVEL31, 2, {{"ALPHA", ALPHA}});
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
    for (const Carril& carril : CARRILES) {
      const cursor::Traza* traza = nullptr;
      for (const auto& t : l.trazas)
        if (t.canal == carril.canal) traza = &t;
      ASSERT_NE(traza, nullptr) << "T" << carril.k;
      ASSERT_EQ(traza->valores.size(), 2u);  // the lane and its base line
      ASSERT_TRUE(traza->valores[0] && traza->valores[1]);
      const double esperado = carril.base + (conduce(carril.k, angulo) ? ID : 0.0);
      EXPECT_NEAR(*traza->valores[0], esperado, 0.01) << "T" << carril.k << " at " << angulo;
      EXPECT_EQ(*traza->valores[1], carril.base);
    }
  }
}

}  // namespace
