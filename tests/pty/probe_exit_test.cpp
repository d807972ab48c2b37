// However the program ends, the terminal is left as it was found: its
// modes, and the screen cleared in its own colours; a run-time error's
// message then stands on its own.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e_fixture.h"
#include "probe_fixture.h"

namespace {

enum class Ending { Key, Signal };

struct EndCase {
  const char* name;
  std::vector<std::string> args;
  Ending how;
  int signal;           // for Ending::Signal
  int exitCode;         // expected code when it exits
  bool mayDieOfSignal;  // dying of `signal` counts as well as exit 128+signal
};

void ExpectEndedAs(const PtySession& s, const EndCase& c) {
  ASSERT_TRUE(s.status.ended);
  if (c.mayDieOfSignal && s.status.signaled) {
    EXPECT_EQ(s.status.signal, c.signal);
    return;
  }
  EXPECT_TRUE(s.status.exited) << "died of signal " << s.status.signal;
  EXPECT_EQ(s.status.code, c.exitCode);
}

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class ProbeEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProbeEnd, LeavesTheTerminalAsItWasFound) {
  const EndCase& c = GetParam();
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, WithArgs(c.args), &error)) << error;
  // While running the program has the terminal in its own modes.
  EXPECT_NE(ReadTermios(s), s.initialTermios) << "the probe did not take the terminal over";

  if (c.how == Ending::Key) {
    SendBytes(s, "q");
  } else {
    SendSignal(s, c.signal);
  }
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  ExpectEndedAs(s, c);

  ExpectTerminalRestored(s);

  // The card is the program's screen, not a closing message: nothing of it
  // stays, and no cell keeps its colours.
  EXPECT_TRUE(ScreenIsBlank(s)) << ScreenDump(s);
  EXPECT_EQ(CellNotInOwnColours(s), "") << ScreenDump(s);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ProbeEnd,
    ::testing::Values(EndCase{"Normal", {}, Ending::Key, 0, 0, false},
                      EndCase{"ExitCode", {"--exit-code", "3"}, Ending::Key, 0, 3, false},
                      EndCase{"Sigterm", {}, Ending::Signal, SIGTERM, 128 + SIGTERM, true},
                      EndCase{"Sighup", {}, Ending::Signal, SIGHUP, 128 + SIGHUP, true},
                      EndCase{"Sigint", {}, Ending::Signal, SIGINT, 128 + SIGINT, true}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

TEST(ProbeRuntimeError, MessageComesAfterTheTerminalIsRestoredAndCleared) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, WithArgs({"--runtime-error", "101"}), &error)) << error;
  SendBytes(s, "q");
  ASSERT_TRUE(WaitExit(s));
  EXPECT_TRUE(s.status.exited && s.status.code == 101) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
  const std::string message = "Runtime error 101 at probe end.";
  EXPECT_EQ(MessageAloneOnTheScreen(s, {message}), "") << ScreenDump(s);
  const std::size_t at = s.transcript.rfind(message);
  ASSERT_NE(at, std::string::npos) << ScreenDump(s);
  // Nothing that changes the terminal's modes comes after the message.
  EXPECT_EQ(s.transcript.find("\x1b[?", at), std::string::npos)
      << "tail: " << ::testing::PrintToString(s.transcript.substr(at));
  EXPECT_TRUE(ScreenHasText(s, message));
}

TEST(ProbeLostTerminal, EndsTheProgram) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, {}, &error)) << error;
  HangUp(s);
  ASSERT_TRUE(WaitExit(s)) << "still running after its terminal was closed";
  EXPECT_TRUE(s.status.signaled ? s.status.signal == SIGHUP
                                : s.status.code == 128 + SIGHUP || s.status.code == 0)
      << "exit " << s.status.code << " signal " << s.status.signal;
}

}  // namespace
