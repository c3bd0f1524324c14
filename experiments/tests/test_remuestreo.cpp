// test_remuestreo - uneven columns read at even instants: on the segments between their
// own points, gaps skipped, ends held, empty columns left empty.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "experiments/common/remuestreo.h"

namespace {

constexpr double NADA = std::numeric_limits<double>::quiet_NaN();

TEST(Remuestreo, ReadsEachColumnOnItsOwnSegments) {
  // Column 0: y = 10 t at t = 0.5, 1, 3 (a gap at 2). Column 1: only at 2 and 3 (-1, 1).
  // Column 2: never traced.
  const remuestreo::Tabla tabla{{0.5, 1, 2, 3},
                                {{5, NADA, NADA}, {10, NADA, NADA}, {NADA, -1, NADA}, {30, 1, NADA}}};
  const remuestreo::Tabla r = remuestreo::REMUESTREAR(tabla, 0, 4, 9);
  const std::vector<double> t = {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4};
  // Column 0 is held at 5 before 0.5 and at 30 after 3; column 1 at -1 before 2, 1 after 3.
  const std::vector<double> c0 = {5, 5, 10, 15, 20, 25, 30, 30, 30};
  const std::vector<double> c1 = {-1, -1, -1, -1, -1, 0, 1, 1, 1};
  ASSERT_EQ(r.tiempos.size(), t.size());
  ASSERT_EQ(r.filas.size(), t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(t[i]);
    EXPECT_DOUBLE_EQ(r.tiempos[i], t[i]);
    ASSERT_EQ(r.filas[i].size(), 3u);
    EXPECT_DOUBLE_EQ(r.filas[i][0], c0[i]);
    EXPECT_DOUBLE_EQ(r.filas[i][1], c1[i]);
    EXPECT_TRUE(std::isnan(r.filas[i][2]));
  }
  EXPECT_EQ(r.tiempos.back(), 4.0) << "the last instant is the window's end exactly";
}

TEST(Remuestreo, AnEmptyTableHasItsInstantsAndNoColumns) {
  const remuestreo::Tabla r = remuestreo::REMUESTREAR({}, 0, 0.02, 3);
  ASSERT_EQ(r.tiempos.size(), 3u);
  EXPECT_DOUBLE_EQ(r.tiempos[1], 0.01);
  for (const auto& f : r.filas) EXPECT_TRUE(f.empty());
}

}  // namespace
