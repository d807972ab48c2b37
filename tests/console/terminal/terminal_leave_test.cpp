// The bytes that give the terminal back: the pen reset to the terminal's
// own colours, then the screen cleared in them, with a closing message
// written again from the top-left.
#include "console/terminal/terminal_leave.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/terminal/terminal_output.h"

namespace {

std::string Visible(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "\\E";
    } else if (c < 0x20) {
      out += "^" + std::string(1, static_cast<char>(c + '@'));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A session on `term` of the given size that has shown `frame`.
void Prepare(TerminalSession& s, const char* term, int columns, int rows) {
  ASSERT_EQ(LoadTermCaps(term, -1, s.setup.caps), TerminalTypeCheck::Usable) << term;
  PrepareWriter(s.setup, ColorMode::Colors16, true);
  s.columns = columns;
  s.rows = rows;
  s.layout = LayoutFor(columns, rows);
  s.shownFrame = BlankScreenBuffer();
  s.shownValid = true;
}

void Put(ScreenBuffer& frame, int column, int row, std::string_view text, std::uint8_t attr) {
  for (const char c : text) frame.at(column++, row) = Cell{static_cast<char32_t>(c), attr};
}

struct LeaveCase {
  const char* what;
  LeaveFor why;
  void (*draw)(TerminalSession&);
  const char* bytes;  // after ResetBytes
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.what;
}

void NothingDrawn(TerminalSession& s) {
  s.shownValid = false;
}
void ClearedScreen(TerminalSession&) {}
void Menu(TerminalSession& s) {
  Put(s.shownFrame, 30, 2, "Main Menu", 0x1F);
}
void Message(TerminalSession& s) {
  Put(s.shownFrame, 1, 1, "X.MDF NOT FOUND!", 0x07);
  s.shownCursor = CursorView{1, 2, true};
}
void MessageBesideHiddenText(TerminalSession& s) {
  Put(s.shownFrame, 1, 1, "hidden", 0x00);
  Put(s.shownFrame, 1, 2, "SAID", 0x0E);
  s.shownCursor = CursorView{1, 3, true};
}

class Leaving : public ::testing::TestWithParam<LeaveCase> {};

// xterm-256color on 100x30: the frame stands centred, and the message
// moves to the top-left.
TEST_P(Leaving, ClearsInTheTerminalsOwnColours) {
  const LeaveCase& c = GetParam();
  TerminalSession s;
  Prepare(s, "xterm-256color", 100, 30);
  c.draw(s);
  EXPECT_EQ(Visible(LeavingScreen(s, c.why)), Visible(c.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Leaving,
    ::testing::Values(
        LeaveCase{"EndBeforeAnyFrame", LeaveFor::End, NothingDrawn, ""},
        LeaveCase{"ClearBeforeAnyFrame", LeaveFor::Clear, NothingDrawn, "\x1b[H\x1b[2J"},
        LeaveCase{"EndOnAClearedScreen", LeaveFor::End, ClearedScreen, "\x1b[H\x1b[2J"},
        LeaveCase{"EndOnAMenu", LeaveFor::End, Menu, "\x1b[H\x1b[2J"},
        LeaveCase{"HandOverOnAMenu", LeaveFor::Clear, Menu, "\x1b[H\x1b[2J"},
        LeaveCase{"EndWithAMessage", LeaveFor::End, Message, "\x1b[H\x1b[2JX.MDF NOT FOUND!\r\n"},
        LeaveCase{"HandOverWithAMessage", LeaveFor::Clear, Message, "\x1b[H\x1b[2J"},
        LeaveCase{"EndWithAMessageBesideHiddenText", LeaveFor::End, MessageBesideHiddenText,
                  "\x1b[H\x1b[2J\r\nSAID\r\n"}),
    [](const ::testing::TestParamInfo<LeaveCase>& p) { return std::string(p.param.what); });

// Without clear, each row is erased in turn.
TEST(Leaving, WithoutClearErasesEachRow) {
  TerminalSession s;
  Prepare(s, "xterm-256color", 80, 3);
  s.setup.caps.clear.clear();
  EXPECT_EQ(Visible(LeavingScreen(s, LeaveFor::Clear)),
            Visible("\x1b[1;1H\x1b[K\x1b[2;1H\x1b[K\x1b[3;1H\x1b[K\x1b[1;1H"));
}

struct ResetCase {
  const char* term;
  bool mouse;
  const char* bytes;
};

void PrintTo(const ResetCase& c, std::ostream* os) {
  *os << c.term;
}

class Reset : public ::testing::TestWithParam<ResetCase> {};

// Mouse reporting off, line drawing off, sgr0 and op (where the entry has
// it: sgr0 need not give back the terminal's own colours), the cursor.
TEST_P(Reset, GivesBackTheTerminalsOwnPen) {
  const ResetCase& c = GetParam();
  TerminalSession s;
  Prepare(s, c.term, 80, 25);
  s.mouseCapable = c.mouse;
  EXPECT_EQ(Visible(ResetBytes(s)), Visible(c.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Terms, Reset,
    ::testing::Values(ResetCase{"xterm-256color", true,
                                "\x1b[?1003l\x1b[?1006l\x1b[?1000l\x1b(B\x1b(B\x1b[m\x1b[39;49m"
                                "\x1b[?12l\x1b[?25h"},
                      ResetCase{"vt100", false, "\x0f\x1b[m\x0f"}),
    [](const ::testing::TestParamInfo<ResetCase>& p) {
      std::string name;
      for (const char ch : std::string(p.param.term)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      }
      return name;
    });

}  // namespace
