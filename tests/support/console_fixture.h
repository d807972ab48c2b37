// A console on the headless backend, for tests: the script, the clock and the
// screen are the test's; ending the program throws ProgramExit instead.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <ostream>
#include <string>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen_dump.h"
#include "format/cp437.h"
#include "format/encoding.h"
#include "support/scoped_locale.h"

// A code page 437 code as the character cells hold for it, and a cell of it:
// the expected screens are written in the codes the frames are drawn with.
constexpr char32_t Cp437(std::uint8_t code) {
  return kCp437Unicode[code];
}
constexpr Cell Cp437Cell(std::uint8_t code, std::uint8_t attr) {
  return Cell{kCp437Unicode[code], attr};
}

// Cells and screens as a person reads them when an expectation fails.
inline void PrintTo(const Cell& c, std::ostream* os) {
  std::string glyph;
  AppendUtf8(glyph, c.ch == 0 ? U' ' : c.ch);
  char attr[8];
  std::snprintf(attr, sizeof attr, "%02X", c.attr);
  *os << "'" << glyph << "' attr " << attr
      << (c.part == CellPart::Left    ? " left"
          : c.part == CellPart::Right ? " right"
                                      : "");
}
inline void PrintTo(const ScreenBuffer& s, std::ostream* os) {
  *os << "\n" << DumpScreen(s);
}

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
