// Helpers shared by the engine tests: a clean engine for every test, direct sizing for
// stamping tests, and the plumbing of fatal-path (death) tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/formaec4.h"
#include "engine/simul4.h"
#include "engine/variable.h"

namespace engine_test {

// A literal text as a POSIX extended regular expression (what death tests match with).
inline std::string literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string(".[]{}()\\*+?|^$").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// Run first inside a death-test child: no input that could hold ERROR waiting for
// Enter, and standard output (where ERROR reports) joined to standard error (which the
// death test reads).
inline void child_console() {
  if (std::freopen("/dev/null", "r", stdin) == nullptr) std::_Exit(98);
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

// Every engine test starts and ends with the engine globals at their start values.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { simul4::reset_engine(); }
  void TearDown() override { simul4::reset_engine(); }
};

// Sizes the engine for stamping tests without a counting pass and clears the matrix.
inline void sizes(int32_t nn, int32_t nx, int32_t nindep) {
  variable::NN = nn;
  variable::NX = nx;
  variable::NINDEP = nindep;
  variable::N = nn + nx;
  variable::NM = variable::N + nx + nindep + 1;
  variable::NVE = 0;
  variable::ND = 0;
  FormaEc4::LIMPIE();
}

// Column of the constant 1 and of source k in the present layout.
inline int32_t col_const() { return variable::N + variable::NX + 1; }
inline int32_t col_source(int32_t k) { return col_const() + k; }

// Expects `statement` to end the process through horrores::ERROR with exit code 1 and a
// console report that contains `message`.
inline void expect_fatal(const std::function<void()>& statement, const std::string& message) {
  EXPECT_EXIT(
      {
        child_console();
        statement();
      },
      ::testing::ExitedWithCode(1), literal(message));
}

}  // namespace engine_test

