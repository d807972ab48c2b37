// A console on the headless backend, for tests: the script, the clock and the
// screen are the test's; ending the program throws ProgramExit instead.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen_dump.h"

struct ProgramExit {
  int code;
};

struct HeadlessConsole {
  explicit HeadlessConsole(bool color = true, bool mouse = false) : backend(color, mouse) {
    con.backend = &backend;
    con.exitProcess = [](int code) { throw ProgramExit{code}; };
  }
  HeadlessConsole(const HeadlessConsole&) = delete;
  HeadlessConsole& operator=(const HeadlessConsole&) = delete;

  // What the screen shows now (the console's buffer, flushed).
  const ScreenBuffer& Screen() {
    Flush(con);
    return backend.screen();
  }
  std::string Text(int column, int row, int length) {
    return ScreenText(Screen(), column, row, length);
  }
  std::string Dump() { return DumpScreen(Screen(), 1, kScreenRows, &backend.cursor()); }

  HeadlessBackend backend;
  Console con;
};

// Runs `body`, which must end the program; gives its exit code.
template <typename F>
int ExpectProgramExit(F&& body) {
  try {
    body();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}
