// The run-time error stop: terminal restored first, then the message, then the code.
#include "console/runtime_error.h"

#include <gtest/gtest.h>

#include "support/console_fixture.h"
#include "support/sanitizers.h"

namespace {

std::string g_message;
bool g_shutDownFirst = false;
HeadlessBackend* g_backend = nullptr;

void Capture(std::string_view message) {
  g_message = std::string(message);
  g_shutDownFirst = g_backend && g_backend->shutDown();
}

TEST(RuntimeError, RestoresTheTerminalThenReportsAndExitsWithTheNumber) {
  HeadlessConsole h;
  g_backend = &h.backend;
  SetRuntimeErrorSink(&Capture);
  Write(h.con, "screen stays");
  const int code = ExpectProgramExit([&] { RuntimeError(h.con, 101, "writing {TEMP}.BAT"); });
  SetRuntimeErrorSink(nullptr);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(g_message, "Runtime error 101 at writing {TEMP}.BAT.\n");
  EXPECT_TRUE(g_shutDownFirst);
  // What was drawn reached the terminal before it was handed back.
  EXPECT_EQ(ScreenText(h.backend.screen(), 1, 1, 12), "screen stays");
}

// The message names the file it was writing as untrusted text: no control
// code of the name reaches the stream.
TEST(RuntimeError, NamesTheFileWithoutItsControlCodesActing) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  HeadlessConsole h;
  g_backend = &h.backend;
  SetRuntimeErrorSink(&Capture);
  const int code =
      ExpectProgramExit([&] { RuntimeError(h.con, 101, "writing d\x1b[2J\x07/{TEMP}.BAT"); });
  SetRuntimeErrorSink(nullptr);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(g_message, "Runtime error 101 at writing d\u2190[2J\u2022/{TEMP}.BAT.\n");
}

}  // namespace

namespace {

TEST(RuntimeErrorDeathTest, RunningOutOfMemoryIsRuntimeError203) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer's operator new ends the program itself on a failed "
                    "allocation and never calls the new-handler under test";
  }
  EXPECT_EXIT(
      {
        HeadlessBackend backend;
        Console con;
        con.backend = &backend;
        StopOnOutOfMemory(con);
        // More than any machine gives: the handler must end the program.
        volatile std::size_t huge = static_cast<std::size_t>(1) << 62;
        char* p = new char[huge];
        p[0] = 1;
      },
      testing::ExitedWithCode(203), "Runtime error 203 at allocating memory\\.");
}

}  // namespace
