// Tests of horrores::ERROR: the exact console report on standard output, exit code 1,
// the graphics window closed first, and no wait when there is no one to press Enter.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/horrores.h"

namespace {

enum class Input { kDevNull, kClosed, kLineReady, kIdlePipe };

struct Outcome {
  bool exited = false;
  int code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  bool timed_out = false;
};

std::string drain(int fd) {
  std::string s;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  return s;
}

// Runs `body` in a child process with the given standard input and collects what it
// writes and how it ends. A child still running after 10 s is killed.
template <typename Body>
Outcome run_child(Input input, Body body) {
  int out[2], err[2], in[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe(in) != 0) return {};
  if (input == Input::kLineReady) {
    // The line is in the pipe before the child starts, so the child always finds it and
    // the parent never writes into a pipe whose reader has already gone.
    const char line[] = "\n";
    if (write(in[1], line, 1) != 1) ADD_FAILURE() << "could not feed the child";
  }
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    switch (input) {
      case Input::kDevNull: {
        const int fd = open("/dev/null", O_RDONLY);
        dup2(fd, STDIN_FILENO);
        break;
      }
      case Input::kClosed:
        close(STDIN_FILENO);
        break;
      case Input::kLineReady:
      case Input::kIdlePipe:
        dup2(in[0], STDIN_FILENO);
        break;
    }
    close(out[0]);
    close(err[0]);
    close(in[1]);
    body();
    std::_Exit(99);  // ERROR did not end the process
  }
  close(out[1]);
  close(err[1]);
  close(in[0]);
  // For kIdlePipe the write end stays open and empty while the child runs.
  Outcome o;
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
      o.timed_out = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(2000);
  }
  close(in[1]);
  o.out = drain(out[0]);
  o.err = drain(err[0]);
  close(out[0]);
  close(err[0]);
  o.exited = WIFEXITED(status);
  o.code = o.exited ? WEXITSTATUS(status) : -1;
  return o;
}

const std::string kReport =
    "Horror! $#@$#%^&*&^%\n"
    "\n"
    "FromaEc4.PruebaPivote, CIRCUITO INCONEXO\n"
    "... ENTER para finalizar\n";

}  // namespace

TEST(Error, WritesTheReportOnStandardOutputAndExitsWithCode1) {
  const Outcome o = run_child(Input::kDevNull, [] { horrores::ERROR("FromaEc4.PruebaPivote, CIRCUITO INCONEXO"); });
  EXPECT_FALSE(o.timed_out);
  EXPECT_TRUE(o.exited);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, kReport);
  EXPECT_EQ(o.err, "");
}

TEST(Error, NeverWaitsWithoutSomeoneToPressEnter) {
  for (Input input : {Input::kClosed, Input::kLineReady, Input::kIdlePipe}) {
    SCOPED_TRACE(static_cast<int>(input));
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = run_child(input, [] { horrores::ERROR("FromaEc4.PruebaPivote, CIRCUITO INCONEXO"); });
    EXPECT_FALSE(o.timed_out);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, kReport);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(Error, ClosesTheGraphicsWindowBeforeReporting) {
  const Outcome o = run_child(Input::kDevNull, [] {
    horrores::set_close_graphics([] { std::fputs("closed\n", stdout); });
    horrores::ERROR("x");
  });
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "closed\nHorror! $#@$#%^&*&^%\n\nx\n... ENTER para finalizar\n");
}

TEST(Error, AFailureWhileClosingDoesNotCloseTwice) {
  const Outcome o = run_child(Input::kDevNull, [] {
    horrores::set_close_graphics([] {
      std::fputs("closing\n", stdout);
      horrores::ERROR("inner");  // the window's own close fails fatally
    });
    horrores::ERROR("outer");
  });
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "closing\nHorror! $#@$#%^&*&^%\n\ninner\n... ENTER para finalizar\n");
}
