#include "console/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 3;

// The terminal as the writer would know it right after a clear: every cell
// a plain blank, the cursor home, the pen the terminal's own. Attribute 07h
// is asked for as white on black (\E[37;40m): the PC's colours, not the
// terminal's own.
WriterState ClearedState() {
  WriterState state;
  state.shown.Resize(kColumns, kRows);
  state.shownKnown = true;
  state.row = 0;
  state.column = 0;
  state.penKnown = true;
  return state;
}

WriterSetup SetupFor(const char* term, ColorMode mode, bool utf8 = true) {
  WriterSetup setup;
  EXPECT_EQ(LoadTermCaps(term, -1, setup.caps), TerminalTypeCheck::Usable) << term;
  AddKnownCapabilities(setup.caps, term, false);
  PrepareWriter(setup, mode, utf8);
  return setup;
}

// Row 0 of a grid of plain blanks written as `text` from `column` in the
// attribute; a wide character takes the cell after it too.
TermGrid RowOf(std::u32string_view text, std::uint8_t attr = 0x07, int column = 0,
               const TermGrid* base = nullptr) {
  TermGrid grid;
  if (base) {
    grid = *base;
  } else {
    grid.Resize(kColumns, kRows);
  }
  for (const char32_t ch : text) {
    TermCell& cell = grid.at(column, 0);
    cell = TermCell{ch, attr, false, CellPart::Whole};
    if (ch == U'中') {
      cell.part = CellPart::Left;
      grid.at(column + 1, 0) = TermCell{ch, attr, false, CellPart::Right};
      ++column;
    }
    ++column;
  }
  return grid;
}

std::u32string Times(char32_t ch, int n) {
  return std::u32string(static_cast<std::size_t>(n), ch);
}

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

struct WriterCase {
  const char* what;
  const char* term;
  ColorMode mode;
  TermGrid want;
  std::string bytes;
};

TEST(FrameWriter, WritesEachChangeInTheCheapestForm) {
  const TermGrid cleared = RowOf(U"");
  const WriterCase cases[] = {
      {"nothing changed: nothing sent", "xterm-256color", ColorMode::Colors16, cleared, ""},
      {"a run is repeated, and stops short of the last column", "xterm-256color",
       ColorMode::Colors16, RowOf(Times(U'x', 80)), "\x1b[37;40mx\x1b[77bxx"},
      {"a UTF-8 run is repeated where rep takes any character", "xterm-256color",
       ColorMode::Colors16, RowOf(U"═" + Times(U'═', 9)), "\x1b[37;40m═\x1b[9b"},
      {"too short a run is written out", "xterm-256color", ColorMode::Colors16, RowOf(U"aaab"),
       "\x1b[37;40maaab"},
      {"colours set once, in one sequence", "xterm-256color", ColorMode::Colors16,
       RowOf(U"ab", 0x1E), "\x1b[93;44mab"},
      {"a wide character goes once for its two cells", "xterm-256color", ColorMode::Colors16,
       RowOf(U"中x"), "\x1b[37;40m中x"},
      {"a line through tmux: line drawing letters and one repeat", "tmux-256color",
       ColorMode::Colors16, RowOf(U"├" + Times(U'─', 78) + U"┤"), "\x1b[37;40m├\x0eq\x1b[76bqu"},
      {"tmux repeats no UTF-8 character", "tmux-256color", ColorMode::Colors16,
       RowOf(Times(U'═', 6)), "\x1b[37;40m══════"},
      {"a line on the Linux console stays UTF-8", "linux", ColorMode::Colors8,
       RowOf(Times(U'─', 3)), "\x1b[37;40m───"},
      {"the monochrome display's invisible attribute is a blank", "xterm-256color", ColorMode::Mono,
       RowOf(U"abc", 0x00), ""},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.what);
    const WriterSetup setup = SetupFor(c.term, c.mode);
    WriterState state = ClearedState();
    std::string out;
    ComposeFrame(setup, state, c.want, out);
    EXPECT_EQ(Visible(out), Visible(c.bytes));
    // What the writer now takes the terminal to show is what it was asked.
    std::string again;
    ComposeFrame(setup, state, c.want, again);
    EXPECT_EQ(Visible(again), "") << "a second frame of the same cells";
  }
}

TEST(FrameWriter, ErasesWhatIsCheaperErased) {
  // The terminal shows a row of z; the new row has blanks in the
  // terminal's own colours where the z were.
  const TermGrid zs = RowOf(Times(U'z', 80));
  TermGrid toEnd = zs;
  TermGrid inside = zs;
  for (int c = 2; c < kColumns; ++c) toEnd.at(c, 0) = TermCell{};
  for (int c = 1; c <= 10; ++c) inside.at(c, 0) = TermCell{};
  struct EraseCase {
    const char* what;
    const TermGrid& want;
    std::string bytes;
  };
  const EraseCase cases[] = {
      {"blanks to the end of the row", toEnd, "\x1b[3G\x1b[K"},
      {"a run of blanks inside the row", inside, "\x1b[C\x1b[10X"},
  };
  const WriterSetup setup = SetupFor("xterm-256color", ColorMode::Colors16);
  for (const EraseCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriterState state = ClearedState();
    state.shown = zs;
    std::string out;
    ComposeFrame(setup, state, c.want, out);
    EXPECT_EQ(Visible(out), Visible(c.bytes));
  }
}

TEST(FrameWriter, ANewSizeStartsFromAClearScreen) {
  const WriterSetup setup = SetupFor("xterm-256color", ColorMode::Colors16);
  WriterState state;  // knows nothing
  std::string out;
  ComposeFrame(setup, state, RowOf(U"a"), out);
  EXPECT_EQ(Visible(out), Visible("\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[37;40ma"));
}

}  // namespace
