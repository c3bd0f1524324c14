// Tests of cprocs: pivot search, the elimination step and the dot products.
#include <gtest/gtest.h>

#include "engine/cprocs.h"
#include "engine/tests/engine_test_util.h"
#include "engine/variable.h"

using namespace cprocs;
using variable::M;

namespace {
class CProcs : public engine_test::EngineTest {};
}  // namespace

TEST_F(CProcs, PivotSearchTakesTheFirstRowOfLargestMagnitude) {
  M[2][3] = -4.0;
  M[3][3] = 2.0;
  M[4][3] = 4.0;
  M[5][3] = -4.0;
  M[6][3] = 9.0;  // outside the searched rows
  // Rows 2, 4 and 5 tie at magnitude 4, so the sign is ignored and the lowest row wins; starting
  // at row 3 moves the choice to row 4.
  EXPECT_EQ(POINTMAXCOL(M, 1, 5, 3), 2);
  EXPECT_EQ(POINTMAXCOL(M, 3, 5, 3), 4);
  EXPECT_EQ(POINTMAXCOL(M, 3, 3, 3), 3);
  EXPECT_EQ(POINTMAXCOL(M, 1, 6, 3), 6);
}

TEST_F(CProcs, RowAndColumnOperationsRespectTheirRanges) {
  for (int j = 1; j <= 5; ++j) {
    M[1][j] = j;
    M[2][j] = 10 * j;
  }
  // Adds 0.5 times row 2 in columns 2 to 4 only: 2 + 0.5 * 20 = 12, while columns 1 and 5 keep
  // their values.
  SUMFILAFAC(M[1], M[2], 2, 4, 0.5);
  EXPECT_EQ(M[1][1], 1.0);
  EXPECT_EQ(M[1][2], 12.0);
  EXPECT_EQ(M[1][4], 24.0);
  EXPECT_EQ(M[1][5], 5.0);
  // Swaps just columns 1 and 2, so M[1][3] stays at 3 + 0.5 * 30 = 18.
  INTERCAFILA(M[1], M[2], 1, 2);
  EXPECT_EQ(M[1][1], 10.0);
  EXPECT_EQ(M[2][2], 12.0);
  EXPECT_EQ(M[1][3], 18.0);
  // The row range 2 to 2 leaves row 1 unswapped.
  INTERCACOL(M, 1, 5, 2, 2);
  EXPECT_EQ(M[2][1], 50.0);
  EXPECT_EQ(M[2][5], 1.0);
  EXPECT_EQ(M[1][1], 10.0);
  DIVFILA(M[2], 2, 3, 2.0);
  EXPECT_EQ(M[2][2], 6.0);
  EXPECT_EQ(M[2][3], 15.0);
  EXPECT_EQ(M[2][4], 40.0);
}

TEST_F(CProcs, EliminationClearsTheColumnLogicallyButLeavesItsEntries) {
  // Pivot row 1: [2 1 1 | 4]; rows 2 and 3 below it.
  const double rows[3][4] = {{2, 1, 1, 4}, {4, 3, 0, 2}, {0, 5, 1, 1}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) M[r + 1][c + 1] = rows[r][c];
  // The factor for row 2 is 4 / 2 = 2, giving 3 - 2 * 1 = 1 and 2 - 2 * 4 = -6; later readers must
  // not rely on entries below the pivot.
  ELIMINACION1(M, 1, 3, 4);
  EXPECT_EQ(M[2][1], 4.0);  // stale, not zeroed
  EXPECT_EQ(M[2][2], 1.0);
  EXPECT_EQ(M[2][3], -2.0);
  EXPECT_EQ(M[2][4], -6.0);
  // Row 3 has a zero in the pivot column and is not touched.
  EXPECT_EQ(M[3][2], 5.0);
  EXPECT_EQ(M[3][4], 1.0);
}

TEST_F(CProcs, DotProductsAddToTheirResult) {
  const double v1[] = {99, 1, 2, 3, 4};
  const double v2[] = {99, 10, 20, 30};
  // Entry 0 is unused because indexing starts at 1.
  const uint16_t indx[] = {0, 3, 1, 2};
  double res = 0.5;
  PROESC(res, v1, 2, v2, 1, 3);  // 2*10 + 3*20 + 4*30
  EXPECT_EQ(res, 200.5);
  res = 1.0;
  PROESCINDEX(res, v1, 1, v2, 1, 3, indx);  // 1*30 + 2*10 + 3*20
  EXPECT_EQ(res, 111.0);
  res = 7.0;
  // An empty range adds no terms, so the starting value survives.
  PROESC(res, v1, 1, v2, 1, 0);
  EXPECT_EQ(res, 7.0);
}
