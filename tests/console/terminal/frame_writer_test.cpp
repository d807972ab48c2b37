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

// `piece` n times, as bytes.
std::string Repeated(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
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
  // Yellow "ab" on blue, a white-on-blue blank, then the yellow again.
  const TermGrid yellowOnBlue = RowOf(U"ab", 0x1E);
  const TermGrid blankOnBlue = RowOf(U" ", 0x17, 2, &yellowOnBlue);
  const WriterCase cases[] = {
      {"nothing changed: nothing sent", "xterm-256color", ColorMode::Colors16, cleared, ""},
      {"a run is repeated, and stops short of the last column", "xterm-256color",
       ColorMode::Colors16, RowOf(Times(U'x', 80)), "\x1b[37;40mx\x1b[77bxx"},
      {"a UTF-8 run is written out: rep only ever follows ASCII", "xterm-256color",
       ColorMode::Colors16, RowOf(Times(U'═', 10)), "\x1b[37;40m" + Repeated("═", 10)},
      {"no rep after a non-ASCII letter either", "ansi", ColorMode::Colors8, RowOf(Times(U'é', 6)),
       "\x1b[37;40méééééé"},
      {"too short a run is written out", "xterm-256color", ColorMode::Colors16, RowOf(U"aaab"),
       "\x1b[37;40maaab"},
      {"colours set once, in one sequence", "xterm-256color", ColorMode::Colors16,
       RowOf(U"ab", 0x1E), "\x1b[93;44mab"},
      {"a wide character goes once for its two cells", "xterm-256color", ColorMode::Colors16,
       RowOf(U"中x"), "\x1b[37;40m中x"},
      {"a line through tmux: its own characters, not repeated", "tmux-256color",
       ColorMode::Colors16, RowOf(U"├" + Times(U'─', 78) + U"┤"),
       "\x1b[37;40m├" + Repeated("─", 78) + "┤"},
      {"tmux-256color has no rep in its entry: none is sent", "tmux-256color", ColorMode::Colors16,
       RowOf(Times(U'x', 12)), "\x1b[37;40m" + Repeated("x", 12)},
      {"a blank keeps the pen that has its background", "xterm-256color", ColorMode::Colors16,
       RowOf(U"c", 0x1E, 3, &blankOnBlue), "\x1b[93;44mab c"},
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

TEST(FrameWriter, ErasesOnlyWithWhatTheEntryHas) {
  // tmux-256color's entry has no ech: a run of blanks inside the row is
  // written as blanks.
  TermGrid zs = RowOf(Times(U'z', 80));
  TermGrid inside = zs;
  for (int c = 1; c <= 10; ++c) inside.at(c, 0) = TermCell{};
  const WriterSetup setup = SetupFor("tmux-256color", ColorMode::Colors16);
  WriterState state = ClearedState();
  state.shown = zs;
  std::string out;
  ComposeFrame(setup, state, inside, out);
  EXPECT_EQ(Visible(out), Visible("\x1b[C          "));
}

// In a UTF-8 locale lines go as their own characters on every terminal:
// never through the alternate character set, never repeated.
TEST(FrameWriter, LinesAreTheirOwnCharactersInUtf8) {
  struct LineCase {
    const char* term;
    ColorMode mode;
  };
  const LineCase cases[] = {
      {"xterm", ColorMode::Colors8},          {"xterm-256color", ColorMode::Colors16},
      {"tmux-256color", ColorMode::Colors16}, {"screen", ColorMode::Colors8},
      {"linux", ColorMode::Colors8},          {"ansi", ColorMode::Colors8}};
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.term);
    const WriterSetup setup = SetupFor(c.term, c.mode);
    WriterState state = ClearedState();
    std::string out;
    ComposeFrame(setup, state, RowOf(U"┌──────┐"), out);
    EXPECT_EQ(Visible(out), Visible("\x1b[37;40m┌──────┐"));
  }
  // Outside UTF-8 the same line is drawn with the alternate set.
  const WriterSetup setup = SetupFor("xterm", ColorMode::Colors8, false);
  WriterState state = ClearedState();
  std::string out;
  ComposeFrame(setup, state, RowOf(U"┌──────┐"), out);
  EXPECT_EQ(Visible(out), Visible("\x1b[37;40m\x1b(0lqqqqqqk"));
}

// After the last column of a row, the next row starts with a return and a
// line feed where the terminal keeps the cursor on the row (am and xenl);
// on ansi (no xenl) terminals of the name differ there, so it is addressed.
TEST(FrameWriter, StartsTheNextRowWithALineFeed) {
  TermGrid want = RowOf(U"ab", 0x07, kColumns - 2);
  want.at(0, 1) = TermCell{U'c', 0x07, false, CellPart::Whole};
  struct RowCase {
    const char* what;
    const char* term;
    bool newlineReturns;
    std::string bytes;
  };
  const RowCase cases[] = {
      {"a return and a line feed", "xterm-256color", false, "\x1b[79G\x1b[37;40mab\r\nc"},
      {"the tty adds the return", "xterm-256color", true, "\x1b[79G\x1b[37;40mab\nc"},
      {"no xenl: an address", "ansi", false, "\x1b[79G\x1b[37;40mab\x1b[2;1Hc"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriterSetup setup = SetupFor(c.term, ColorMode::Colors8);
    setup.newlineReturns = c.newlineReturns;
    WriterState state = ClearedState();
    std::string out;
    ComposeFrame(setup, state, want, out);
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

// A cell's zero-width characters go with its character, in order, as they
// were written: never dropped, never repeated with rep.
TEST(FrameWriter, SendsTheZeroWidthCharactersOfACell) {
  auto withMarks = [](TermGrid grid, int column, std::u32string_view marks) {
    TermCell& cell = grid.at(column, 0);
    for (const char32_t m : marks) cell.marks[cell.markCount++] = m;
    return grid;
  };
  const TermGrid family = [&] {
    TermGrid g = RowOf(U"");
    g.at(0, 0) = TermCell{U'\U0001F468', 0x07, false, CellPart::Left};
    g.at(1, 0) = TermCell{0, 0x07, false, CellPart::Right};
    return withMarks(g, 0, U"\u200D\U0001F469\u200D\U0001F467");
  }();
  TermGrid accents = RowOf(Times(U'e', 6));
  for (int c = 0; c < 6; ++c) accents = withMarks(accents, c, U"\u0301");
  const WriterCase cases[] = {
      {"a decomposed e acute is e then U+0301", "xterm-256color", ColorMode::Colors16,
       withMarks(RowOf(U"ex"), 0, U"\u0301"), "\x1b[37;40me\xCC\x81x"},
      {"a heart keeps its presentation selector", "xterm-256color", ColorMode::Colors16,
       withMarks(RowOf(U"\u2764"), 0, U"\uFE0F"), "\x1b[37;40m\xE2\x9D\xA4\xEF\xB8\x8F"},
      {"a joined family goes once for its two cells", "xterm-256color", ColorMode::Colors16, family,
       "\x1b[37;40m\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
      {"a run of marked letters is written out, not repeated", "xterm-256color",
       ColorMode::Colors16, accents, "\x1b[37;40m" + Repeated("e\xCC\x81", 6)},
      {"a mark on a blank is sent, not erased", "xterm-256color", ColorMode::Colors16,
       withMarks(RowOf(U"a "), 1, U"\u0301"), "\x1b[37;40ma \xCC\x81"},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.what);
    const WriterSetup setup = SetupFor(c.term, c.mode);
    WriterState state = ClearedState();
    std::string out;
    ComposeFrame(setup, state, c.want, out);
    EXPECT_EQ(Visible(out), Visible(c.bytes));
    std::string again;
    ComposeFrame(setup, state, c.want, again);
    EXPECT_EQ(Visible(again), "") << "a second frame of the same cells";
  }

  // A mark added to a letter already shown rewrites the letter with it.
  const WriterSetup setup = SetupFor("xterm-256color", ColorMode::Colors16);
  WriterState state = ClearedState();
  std::string out;
  ComposeFrame(setup, state, RowOf(U"e"), out);
  out.clear();
  ComposeFrame(setup, state, withMarks(RowOf(U"e"), 0, U"\u0301"), out);
  EXPECT_NE(out.find("e\xCC\x81"), std::string::npos) << Visible(out);
}
