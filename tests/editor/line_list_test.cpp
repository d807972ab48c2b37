// The line list: loading, the cells of a line and an empty row, the mark, and
// the row arithmetic of moving, inserting and deleting with one-row scrolling.
#include "editor/line_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "console/runtime_error.h"
#include "format/temp_dir.h"
#include "line_list_fixture.h"
#include "wide_cells.h"

// Allocations of at least this many bytes fail while it is non-zero, so that
// the node pool runs out of memory while small strings still work. The
// deletes are replaced with it: a sanitizer's own operator delete would take
// these malloc() blocks for a mismatch. Not inlined, where the compiler would
// see free() of what it takes for operator new's memory.
static std::size_t g_failFrom = 0;

// Zero bytes are rounded up to one, because malloc(0) may return null, and the code below would
// report that as out of memory. A threshold of 0 switches the failure off.
void* operator new(std::size_t size) {
  if (g_failFrom != 0 && size >= g_failFrom) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Both forms of delete are replaced, since the compiler may call either the plain or the sized
// one. Each block came from malloc(), so each must end in free().
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// B3h, the vertical line of code page 437. TextsShowByCells expects the same glyph as U+2502.
constexpr std::uint8_t kBar = 179;
constexpr int kListTopRow = 5;

// The last message given to CaptureError. It is a global because the sink is a plain function with
// no state of its own, and a string because the view it gets owns nothing.
std::string g_error;
void CaptureError(std::string_view message) {
  g_error.assign(message);
}

// Puts a foreground colour of EditorColors on background 0, so the tests can compare whole
// attributes and not just the colour.
std::uint8_t Black(int color) {
  return MakeAttr(color, 0);
}

// Screen row of list row r.
int ScreenRow(int r) {
  // List rows count from 1: row 1 is screen row 5, row 3 is screen row 7, and row 19 is screen row
  // 23, the last one FillWindowArea covers.
  return kListTopRow + r - 1;
}

// Fills all 80 columns, also 1, 2 and 80, which drawing a line must leave alone. The cells are set
// directly in the buffer, so neither the cursor nor the current attribute moves.
void FillWindowArea(ListScreen& s, Cell with) {
  for (int row = 5; row <= 23; ++row) {
    for (int col = 1; col <= 80; ++col) s.h.con.screen.at(col, row) = with;
  }
}

// Cells from `col` on hold `text`, all in `attr`.
void ExpectCells(ListScreen& s, int col, int row, const std::string& text, std::uint8_t attr) {
  const ScreenBuffer& screen = s.h.Screen();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    // The cast matters for bytes from 80h up: where char is signed, 179 would otherwise be a
    // negative number.
    EXPECT_EQ(screen.at(c, row), Cp437Cell(static_cast<std::uint8_t>(text[i]), attr))
        << "column " << c << " of row " << row << "\n"
        << s.h.Dump();
  }
}

std::string Bar() {
  return std::string(1, static_cast<char>(kBar));
}

// --- drawing ------------------------------------------------------------------

TEST(DrawLine, CellsAndColoursPerDisplay) {
  // The expected attributes come from the editor's own colours, so one set of checks serves both
  // displays.
  for (bool color : {true, false}) {
    SCOPED_TRACE(color ? "colour" : "monochrome");
    ListScreen s(color);
    const EditorColors& k = s.editor.colors;
    s.Build({"+ECHO hi"});
    FillWindowArea(s, Cell{'Z', 0x4E});
    // Only the row counts here: column 40 shows that DrawLine finds the start of the row by
    // itself.
    GotoXY(s.h.con, 40, 3);
    DrawLine(s.editor, *s.editor.list.first);

    const int row = ScreenRow(3);
    ExpectCells(s, 1, row, "ZZ", 0x4E);  // the frame's columns stay
    // The ten characters of the label and two blanks take columns 3 to 14, up to the bar in 15.
    ExpectCells(s, 3, row, "Execute     ", Black(k.LabelColor));
    ExpectCells(s, 15, row, Bar(), Black(k.FrameColor));
    ExpectCells(s, 16, row, "+", Black(k.PrefixColor));
    ExpectCells(s, 17, row, Bar(), Black(k.FrameColor));
    ExpectCells(s, 18, row, "ECHO hi", Black(k.LineTextColor));
    // "ECHO hi" ends in column 24, so 55 blanks reach column 79. They must replace the Z cells, or
    // a shorter line would leave the end of a longer one standing.
    ExpectCells(s, 25, row, std::string(55, ' '), Black(k.LineTextColor));
    ExpectCells(s, 80, row, "Z", 0x4E);
    ExpectCells(s, 1, row - 1, "ZZZ", 0x4E);  // other rows untouched
    ExpectCells(s, 1, row + 1, "ZZZ", 0x4E);
    EXPECT_EQ(s.Row(), 3);
  }
}

TEST(DrawLine, WhatEachKindOfLineShows) {
  // Labels are always ten characters wide. An empty line has no first character, and its prefix
  // cell shows a blank.
  struct Case {
    const char* name;
    std::string line;
    std::string label, prefix, shown;
    bool more;  // the line goes on past the 60 characters shown
  };
  const std::string sixty(60, 'x');
  const Case cases[] = {
      {"empty line of the file", "", "??????????", " ", "", false},
      {"unrecognised first character", "Xabc", "??????????", "X", "abc", false},
      {"tab as first character", "\tabc", "??????????", "\t", "abc", false},
      {"60 characters fill the text columns", "." + sixty, "Comment   ", ".", sixty, false},
      {"61 characters show 60 and the mark", "." + sixty + "y", "Comment   ", ".", sixty, true},
      {"300 characters show 60 and the mark", "+" + sixty + std::string(240, 'z'), "Execute   ",
       "+", sixty, true},
      {"control codes show as glyphs",
       ">a\x07\x08\x0B\x0C\x1B"
       "b",
       "Output Msg", ">",
       "a\x07\x08\x0B\x0C\x1B"
       "b",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScreen s;
    const EditorColors& k = s.editor.colors;
    s.Build({c.line});
    GotoXY(s.h.con, 1, 2);
    DrawLine(s.editor, *s.editor.list.first);
    const int row = ScreenRow(2);
    ExpectCells(s, 3, row, c.label, Black(k.LabelColor));
    ExpectCells(s, 16, row, c.prefix, Black(k.PrefixColor));
    ExpectCells(s, 18, row, c.shown, Black(k.LineTextColor));
    // Blanks from the end of the text to column 78, just before the mark. With 60 characters the
    // text ends in column 77 and one blank is left; with none, 61 blanks run from column 18.
    ExpectCells(s, 18 + static_cast<int>(c.shown.size()), row,
                std::string(61 - c.shown.size(), ' '), Black(k.LineTextColor));
    // Column 79, the window's last, holds the mark or stays blank.
    if (c.more) {
      // AFh is the double right angle of code page 437, the U+00BB that the UTF-8 cases below
      // expect in the same column.
      ExpectCells(s, 79, row, "\xAF", Black(k.FrameColor));
    } else {
      ExpectCells(s, 79, row, " ", Black(k.LineTextColor));
    }
    // The case with byte 07h must draw it as a glyph and not sound the bell.
    EXPECT_EQ(s.h.backend.bells(), 0);
    EXPECT_EQ(s.Row(), 2);
  }
}

// Texts beyond code page 437, in a UTF-8 locale: each character in as many
// cells as it is wide, never half of one, the list's 60 cells cut before a
// character that does not fit, and the mark when the text goes on.
TEST(DrawLine, TextsShowByCells) {
  ScopedLocale utf8("C.UTF-8");
  // Widths and decoding depend on the locale, so without it the cases below would fail for the
  // wrong reason.
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* name;
    TextEncoding encoding;
    std::string line;
    std::string label, prefix;
    std::string shown;  // columns 18-79: the text, blanks, the mark's column
  };
  const std::string blanks60(60, ' ');
  const std::string x60(60, 'x');
  // Each expected text adds up to 62 cells. Two wide characters and "!" take 5, leaving 57 blanks.
  // With 59 x's, a wide character would need cells 60 and 61, so cell 60 stays blank, then comes
  // the blank of column 78, and then the mark.
  const Case cases[] = {
      {"accented", TextEncoding::Utf8, "%Caf\xC3\xA9 Men\xC3\xBC", "Title     ", "%",
       "Caf\xC3\xA9 Men\xC3\xBC" + std::string(53, ' ')},
      {"wide", TextEncoding::Utf8, "." + kZhong + "\xE6\x96\x87!", "Comment   ", ".",
       kZhong + "\xE6\x96\x87!" + std::string(57, ' ')},
      {"thirty wide characters fill the 60 cells", TextEncoding::Utf8, "." + Times(kZhong, 30),
       "Comment   ", ".", Times(kZhong, 30) + "  "},
      {"a wide character that would take cell 61 is left out, and the mark says so",
       TextEncoding::Utf8, "." + std::string(59, 'x') + kZhong, "Comment   ", ".",
       std::string(59, 'x') + "  \xC2\xBB"},
      {"a character after 60 cells gets the mark", TextEncoding::Utf8,
       "." + Times(kZhong, 30) + "a", "Comment   ", ".", Times(kZhong, 30) + " \xC2\xBB"},
      {"a mark stays on its character; other characters of width 0 are not shown",
       TextEncoding::Utf8, ".e\xCC\x81\tx\x01", "Comment   ", ".", "e\xCC\x81x" + blanks60},
      {"a mark after 60 cells is part of the last character shown", TextEncoding::Utf8,
       "." + x60 + "\xCC\x81", "Comment   ", ".", x60 + "\xCC\x81  "},
      {"a byte that is no UTF-8 shows as U+FFFD", TextEncoding::Utf8,
       ".a\xFF"
       "b",
       "Comment   ", ".",
       "a\xEF\xBF\xBD"
       "b" +
           std::string(59, ' ')},
      {"a first character beyond ASCII is shown whole", TextEncoding::Utf8, "\xC3\xA9t\xC3\xA9",
       "??????????", "\xC3\xA9", "t\xC3\xA9" + std::string(60, ' ')},
      {"a wide first character stands as U+FFFD in the one prefix cell", TextEncoding::Utf8,
       kZhong + "x", "??????????", "\xEF\xBF\xBD", "x" + std::string(61, ' ')},
      {"a first character of width 0 leaves the prefix cell blank", TextEncoding::Utf8, "\xCC\x81x",
       "??????????", " ", "x" + std::string(61, ' ')},
      {"code page 437 bytes, controls included, are its glyphs", TextEncoding::Cp437,
       ".\x82\x9A\tb", "Comment   ", ".",
       "\xC3\xA9\xC3\x9C\xE2\x97\x8B"
       "b" +
           std::string(58, ' ')},
      {"an ASCII file's controls are glyphs too", TextEncoding::Ascii,
       "\t\x01"
       "b",
       "??????????", "\xE2\x97\x8B",
       "\xE2\x98\xBA"
       "b" +
           blanks60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScreen s;
    // Set by hand, because Build takes the lines without a file whose bytes would decide it. It
    // must be set before the lines are built, as the first character is decoded by it.
    s.editor.encoding = c.encoding;
    s.Build({c.line});
    GotoXY(s.h.con, 1, 2);
    DrawLine(s.editor, *s.editor.list.first);
    const int row = ScreenRow(2);
    const ScreenBuffer& screen = s.h.Screen();
    EXPECT_EQ(ScreenUtf8(screen, 3, row, 10), c.label);
    // Three cells, columns 15 to 17: the prefix must keep to one cell, or the second bar would be
    // pushed aside.
    EXPECT_EQ(ScreenUtf8(screen, 15, row, 3), "\xE2\x94\x82" + c.prefix + "\xE2\x94\x82")
        << s.h.Dump();
    EXPECT_EQ(ScreenUtf8(screen, 18, row, 62), c.shown) << s.h.Dump();
    EXPECT_TRUE(WholeCharacters(screen, row)) << s.h.Dump();
    EXPECT_EQ(s.Row(), 2);
  }
}

TEST(DrawEmptyRow, CellsPerDisplay) {
  for (bool color : {true, false}) {
    SCOPED_TRACE(color ? "colour" : "monochrome");
    ListScreen s(color);
    FillWindowArea(s, Cell{'Z', 0x4E});
    // The row is an argument here, while DrawLine takes it from the cursor. Row 19 is the last of
    // the window, where a careless write would scroll.
    DrawEmptyRow(s.editor, 19);
    const int row = ScreenRow(19);
    const std::uint8_t frame = Black(s.editor.colors.FrameColor);
    ExpectCells(s, 1, row, "ZZ", 0x4E);
    // Columns 3 to 17 in a single colour: twelve blanks where the label would be, then the two
    // bars around an empty prefix cell.
    ExpectCells(s, 3, row, std::string(12, ' ') + Bar() + " " + Bar(), frame);
    ExpectCells(s, 18, row, std::string(62, ' '), frame);
    ExpectCells(s, 80, row, "Z", 0x4E);
    ExpectCells(s, 1, row - 1, "ZZZ", 0x4E);
  }
}

TEST(DrawPage, FillsNineteenRowsWithoutScrolling) {
  ListScreen s;
  s.BuildNumbered(3);
  DrawPage(s.editor, s.editor.list.first);
  EXPECT_EQ(s.h.Text(18, ScreenRow(1), 6), "line 1");
  EXPECT_EQ(s.h.Text(18, ScreenRow(3), 6), "line 3");
  for (int r = 4; r <= 19; ++r) {
    EXPECT_EQ(s.h.Text(3, ScreenRow(r), 15), std::string(12, ' ') + Bar() + " " + Bar()) << r;
  }
  EXPECT_EQ(s.Row(), 19);

  ListScreen full;
  full.BuildNumbered(19);
  DrawPage(full.editor, full.editor.list.first);
  EXPECT_EQ(full.h.Text(18, ScreenRow(1), 7), "line 1 ");
  EXPECT_EQ(full.h.Text(18, ScreenRow(19), 7), "line 19");
  EXPECT_EQ(full.Row(), 19);
}

TEST(MarkCurrent, ReverseVideoPrefixCellOnlyOnTheCurrentLine) {
  for (bool color : {true, false}) {
    SCOPED_TRACE(color ? "colour" : "monochrome");
    ListScreen s(color);
    // The mark is a fixed attribute for each display and not one of the editor's colours; taking
    // the mark away must bring back PrefixColor.
    const std::uint8_t reverse = color ? 0x71 : 0x70;
    const std::uint8_t plain = Black(s.editor.colors.PrefixColor);
    s.Build({".one", "", "%three"});
    s.ShowAt(1, 2);  // the empty line: its blank cell carries the mark
    ExpectCells(s, 16, ScreenRow(1), ".", plain);
    ExpectCells(s, 16, ScreenRow(2), " ", reverse);
    ExpectCells(s, 16, ScreenRow(3), "%", plain);
    // The attribute has to be put back after the mark, or whatever is written next would come out
    // in reverse video.
    EXPECT_EQ(s.h.con.attr, color ? 0x03 : 0x07);  // normal video afterwards
    EXPECT_EQ(s.Row(), 2);

    UnmarkCurrent(s.editor);
    ExpectCells(s, 16, ScreenRow(2), " ", plain);
    EXPECT_EQ(s.Row(), 2);
  }
}

// --- moving, inserting, deleting ---------------------------------------------

// prev and next agree, first and last are the ends; gives the texts in order.
std::vector<std::string> CheckedTexts(const LineList& list) {
  // Walks by next and compares each prev with the node just left. On an empty list `before` stays
  // null, so last must be null as well. The checks do not stop the walk, so the texts come back
  // even if a link is wrong.
  std::vector<std::string> texts;
  const LineNode* before = nullptr;
  for (const LineNode* line = list.first; line; line = line->next) {
    EXPECT_EQ(line->prev, before);
    texts.push_back(line->text);
    before = line;
  }
  EXPECT_EQ(list.last, before);
  return texts;
}

TEST(LineListMoves, RowArithmetic) {
  struct Case {
    const char* name;
    int lines;
    int top, row;  // the page before, by line number, and the cursor row
    void (*op)(Editor&);
    const char* wantTop;  // text of the line now on row 1
    const char* wantCurrent;
    int wantRow;
    int wantCount;
    const char* wantFirst;
  };
  const Case cases[] = {
      {"Down inside the page", 25, 1, 5, LineDown, "line 1", "line 6", 6, 25, "line 1"},
      {"Down on row 19 scrolls one row", 25, 1, 19, LineDown, "line 2", "line 20", 19, 25,
       "line 1"},
      {"Up inside the page", 25, 1, 5, LineUp, "line 1", "line 4", 4, 25, "line 1"},
      {"Up on row 1 scrolls one row back", 25, 5, 1, LineUp, "line 4", "line 4", 1, 25, "line 1"},
      {"Home", 40, 22, 19, GoFirst, "line 1", "line 1", 1, 40, "line 1"},
      {"End on 5 lines", 5, 1, 1, GoLast, "line 1", "line 5", 5, 5, "line 1"},
      {"End on 19 lines", 19, 1, 1, GoLast, "line 1", "line 19", 19, 19, "line 1"},
      {"End on 40 lines", 40, 1, 1, GoLast, "line 22", "line 40", 19, 40, "line 1"},
      {"PgUp from row 7, page at line 3", 30, 3, 7, PageUp, "line 1", "line 1", 1, 30, "line 1"},
      {"PgUp on the first page", 30, 1, 7, PageUp, "line 1", "line 1", 1, 30, "line 1"},
      {"PgUp a whole page keeps the row", 100, 40, 5, PageUp, "line 21", "line 25", 5, 100,
       "line 1"},
      {"PgDn from row 10 of 25 lines", 25, 1, 10, PageDown, "line 20", "line 25", 6, 25, "line 1"},
      {"PgDn a whole page keeps the row", 100, 1, 10, PageDown, "line 20", "line 29", 10, 100,
       "line 1"},
      {"PgDn can leave only the last line", 20, 1, 1, PageDown, "line 20", "line 20", 1, 20,
       "line 1"},
      {"PgDn on the last line", 25, 25, 1, PageDown, "line 25", "line 25", 1, 25, "line 1"},
      {"Ins on the first line", 10, 1, 1, InsertLine, "", "", 1, 11, ""},
      {"Ins in the page", 10, 1, 4, InsertLine, "line 1", "", 4, 11, "line 1"},
      {"Ins on row 19 pushes that line off", 30, 1, 19, InsertLine, "line 1", "", 19, 31, "line 1"},
      {"Del on the first line", 25, 1, 1, DeleteLine, "line 2", "line 2", 1, 24, "line 2"},
      {"Del inside a short list", 5, 1, 2, DeleteLine, "line 1", "line 3", 2, 4, "line 1"},
      {"Del inside a long list brings a line onto row 19", 30, 1, 3, DeleteLine, "line 1", "line 4",
       3, 29, "line 1"},
      {"Del on row 19 with more lines", 30, 1, 19, DeleteLine, "line 1", "line 20", 19, 29,
       "line 1"},
      {"Del on the last line on row 1", 25, 25, 1, DeleteLine, "line 24", "line 24", 1, 24,
       "line 1"},
      {"Del on the last line below row 1", 25, 20, 6, DeleteLine, "line 20", "line 24", 5, 24,
       "line 1"},
      {"Del on the only line does nothing", 1, 1, 1, DeleteLine, "line 1", "line 1", 1, 1,
       "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScreen s;
    s.BuildNumbered(c.lines);
    s.ShowAt(c.top, c.row);
    // The operation works from the page that ShowAt has drawn and the cursor row it left, so the
    // page must be shown first.
    c.op(s.editor);

    const LineNode* current = s.editor.list.current;
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text, c.wantCurrent);
    EXPECT_EQ(s.Row(), c.wantRow);
    const LineNode* top = s.PageTop();
    EXPECT_EQ(top->text, c.wantTop);
    // Also checks the links in both directions, which an insertion or deletion at either end of
    // the list could break.
    const std::vector<std::string> texts = CheckedTexts(s.editor.list);
    EXPECT_EQ(static_cast<int>(texts.size()), c.wantCount);
    // Stops here on an empty list, since front() of an empty vector is undefined.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), c.wantFirst);
    ExpectWindowAsRedrawn(s, top, c.wantRow);
  }
}

TEST(LineListMoves, InsertedLineIsAnEmptyComment) {
  ListScreen s;
  s.BuildNumbered(3);
  s.ShowAt(1, 2);
  InsertLine(s.editor);
  const LineNode& line = *s.editor.list.current;
  EXPECT_EQ(line.prefix, '.');
  EXPECT_EQ(line.text, "");
  EXPECT_EQ(line.label, "Comment   ");
  EXPECT_EQ(s.h.Text(3, ScreenRow(2), 10), "Comment   ");
  EXPECT_EQ(s.h.Text(18, ScreenRow(3), 6), "line 2");
}

// Moving one line at a time costs one row: rows already on the screen are
// never drawn again. A sentinel in column 79 of every row survives unless
// its row is redrawn (scrolling carries it along with the row).
TEST(LineListMoves, ThousandDownsRedrawOneRowEach) {
  ListScreen s;
  s.BuildNumbered(2000);
  s.Show();
  for (int key = 1; key <= 1000; ++key) {
    // Written anew before every key, because a row drawn by the last Down has lost its sentinel.
    for (int r = 1; r <= 19; ++r) s.h.con.screen.at(79, ScreenRow(r)) = Cell{'#', 0x4E};
    LineDown(s.editor);
    int redrawn = 0;
    for (int r = 1; r <= 19; ++r) {
      if (s.h.con.screen.at(79, ScreenRow(r)).ch != '#') ++redrawn;
    }
    // At most one, not exactly one: the first 18 Downs only move the cursor from row 1 to row 19.
    // The other 982 scroll and draw the new bottom row.
    ASSERT_LE(redrawn, 1) << "after Down number " << key;
  }
  EXPECT_EQ(s.editor.list.current->text, "line 1001");
  EXPECT_EQ(s.Row(), 19);
  EXPECT_EQ(s.h.Text(18, ScreenRow(1), 8), "line 983");
}

// --- loading ------------------------------------------------------------------

struct LoadedLine {
  char32_t prefix;
  std::string text;
  std::string label;
};

std::vector<LoadedLine> Loaded(const LineList& list) {
  std::vector<LoadedLine> lines;
  for (const LineNode* line = list.first; line; line = line->next) {
    lines.push_back({line->prefix, line->text, std::string(line->label)});
  }
  return lines;
}

void ExpectLoaded(const LineList& list, const std::vector<LoadedLine>& want) {
  const std::vector<LoadedLine> got = Loaded(list);
  // Must stop on a difference in length, because the loop indexes both vectors with the size of
  // one. It leaves only this helper; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].prefix, want[i].prefix) << "line " << i + 1;
    EXPECT_EQ(got[i].text, want[i].text) << "line " << i + 1;
    EXPECT_EQ(got[i].label, want[i].label) << "line " << i + 1;
  }
}

// The bytes as the file the editor loads.
void LoadFile(ListScreen& s, TempDir& dir, const std::string& bytes) {
  // The name is kept in the editor because the runtime errors of loading quote it. LoadLines reads
  // from the reader opened here and closes it when done.
  s.editor.CurrentFileName = dir.Write("T.MDF", bytes);
  ASSERT_EQ(OpenTextReader(s.editor.reader, s.editor.CurrentFileName), 0);
  LoadLines(s.editor);
}

TEST(LoadLines, PrefixTextAndLabelPerLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<LoadedLine> want;
  };
  const std::string dots(60, '.');
  // An empty file and a file with one empty line differ: the first gets a comment line made for
  // it, the second keeps a line with prefix 0. A last line without a line end counts as well.
  const Case cases[] = {
      {"kinds, an empty line and an unknown first character",
       ".abc\r\n\r\nXfoo\r\n%\r\n+run\r\n!x\r\n-y\r\n",
       {{'.', "abc", "Comment   "},
        {0, "", "??????????"},
        {'X', "foo", "??????????"},
        {'%', "", "Title     "},
        {'+', "run", "Execute   "},
        {'!', "x", "Execute   "},
        {'-', "y", "Execute   "}}},
      {"an empty file gives one empty comment line", "", {{'.', "", "Comment   "}}},
      {"a file of one empty line keeps it empty", "\r\n", {{0, "", "??????????"}}},
      {"the text is kept whole",
       "." + std::string(300, 'a') + "\r\n#end",
       {{'.', std::string(300, 'a'), "Comment   "}, {'#', "end", "End of MDF"}}},
      {"the rule line fits exactly", "." + dots + "\r\n", {{'.', dots, "Comment   "}}},
      {"a lone line feed ends a line",
       ">a\n<b\r\n",
       {{'>', "a", "Output Msg"}, {'<', "b", "Get Input "}}},
      {"1Ah ends the file",
       "=a\r\n\x1A"
       "=b\r\n",
       {{'=', "a", "Exec/Pause"}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScreen s;
    LoadFile(s, dir, c.bytes);
    EXPECT_EQ(s.editor.reader.fd, -1);  // closed
    // Loading builds the list but chooses no current line; that is left to the caller.
    EXPECT_EQ(s.editor.list.current, nullptr);
    // Called for its link checks alone; the texts are compared below.
    CheckedTexts(s.editor.list);
    ExpectLoaded(s.editor.list, c.want);
  }
}

// The file's encoding comes from all its bytes; in a UTF-8 file a line's
// first character may take several of them, and all go to the prefix.
TEST(LoadLines, TheEncodingAndEachLinesFirstCharacter) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    bool bom;
    std::vector<LoadedLine> want;
  };
  const std::string mark = "\xEF\xBB\xBF";
  // The prefix is decoded to Unicode, while the text keeps the bytes of the file. In the code page
  // 437 case, 82h as first character becomes U+00E9, but C3h A9h in the text stay two bytes. In
  // the ASCII case a leading tab becomes U+25CB, its glyph.
  const Case cases[] = {
      {"UTF-8",
       "%Caf\xC3\xA9 Men\xC3\xBC\r\n",
       TextEncoding::Utf8,
       false,
       {{'%', "Caf\xC3\xA9 Men\xC3\xBC", "Title     "}}},
      {"a first character of two bytes",
       ".a\n\xC3\xA9t\xC3\xA9\n",
       TextEncoding::Utf8,
       false,
       {{'.', "a", "Comment   "}, {U'\u00E9', "t\xC3\xA9", "??????????"}}},
      {"a wide first character, alone on its line",
       kZhong + "\r\n" + kZhong + "x\r\n",
       TextEncoding::Utf8,
       false,
       {{U'\u4E2D', "", "??????????"}, {U'\u4E2D', "x", "??????????"}}},
      {"a byte-order mark is no part of the first line",
       mark + ".x\r\n*y\r\n",
       TextEncoding::Utf8,
       true,
       {{'.', "x", "Comment   "}, {'*', "y", "Selection "}}},
      {"one byte that is no UTF-8 makes a code page 437 file",
       ".\xC3\xA9\r\n\x82t\r\n",
       TextEncoding::Cp437,
       false,
       {{'.', "\xC3\xA9", "Comment   "}, {U'\u00E9', "t", "??????????"}}},
      {"no byte above 7Fh",
       ".a\tb\r\n\tx\r\n",
       TextEncoding::Ascii,
       false,
       {{'.', "a\tb", "Comment   "}, {U'\u25CB', "x", "??????????"}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScreen s;
    LoadFile(s, dir, c.bytes);
    EXPECT_EQ(s.editor.encoding, c.encoding);
    EXPECT_EQ(s.editor.bom, c.bom);
    ExpectLoaded(s.editor.list, c.want);
  }
}

TEST(LoadLines, EachLoadStartsAFreshListReleasedInOneStep) {
  TempDir dir;
  ListScreen s;
  s.editor.CurrentFileName = dir.Write("A.MDF", ".1\r\n.2\r\n.3\r\n");
  ASSERT_EQ(OpenTextReader(s.editor.reader, s.editor.CurrentFileName), 0);
  LoadLines(s.editor);
  EXPECT_EQ(s.editor.pool.nodes.size(), 3u);
  ReleaseNodePool(s.editor);
  EXPECT_EQ(s.editor.pool.nodes.size(), 0u);
  // The list must be emptied with the pool, or first would point to a node that is gone.
  EXPECT_EQ(s.editor.list.first, nullptr);

  s.editor.CurrentFileName = dir.Write("B.MDF", "#only\r\n");
  ASSERT_EQ(OpenTextReader(s.editor.reader, s.editor.CurrentFileName), 0);
  LoadLines(s.editor);
  ASSERT_NE(s.editor.list.first, nullptr);
  // A single node: nothing of the three lines of A.MDF is left in the second list.
  EXPECT_EQ(s.editor.list.first, s.editor.list.last);
  EXPECT_EQ(s.editor.list.first->text, "only");
}

TEST(LoadLines, ReadErrorStopsWithTheRuntimeError) {
  TempDir dir;
  ListScreen s;
  s.editor.CurrentFileName = dir.Write("W.MDF", ".x\r\n");
  // A descriptor open for writing only: reading it fails.
  s.editor.reader.fd = ::open(s.editor.CurrentFileName.c_str(), O_WRONLY);
  ASSERT_GE(s.editor.reader.fd, 0);
  SetRuntimeErrorSink(CaptureError);
  const int code = ExpectProgramExit([&] { LoadLines(s.editor); });
  // Taken out before the checks, so that no later test writes to g_error by accident.
  SetRuntimeErrorSink(nullptr);
  EXPECT_EQ(code, 100);
  EXPECT_EQ(g_error, "Runtime error 100 at reading " + s.editor.CurrentFileName + ".\n");
  // The descriptor must be closed on the way out through the error too.
  EXPECT_EQ(s.editor.reader.fd, -1);
}

TEST(LoadLines, ALineTooLongForTheMemoryLeftIsRuntimeError203) {
  TempDir dir;
  ListScreen s;
  // Four megabytes without a line end, made before the limit is set, since otherwise this string
  // itself could not be allocated. The short line ahead of it loads normally.
  s.editor.CurrentFileName = dir.Write("HUGE.MDF", ".a\r\n." + std::string(4 << 20, 'h'));
  ASSERT_EQ(OpenTextReader(s.editor.reader, s.editor.CurrentFileName), 0);
  SetRuntimeErrorSink(CaptureError);
  const int code = ExpectProgramExit([&] {
    g_failFrom = 1 << 20;  // the long line cannot grow past a megabyte
    LoadLines(s.editor);
  });
  // Back to 0 before the checks, so that they and the tests after them can allocate freely again.
  g_failFrom = 0;
  SetRuntimeErrorSink(nullptr);
  EXPECT_EQ(code, 203);
  EXPECT_EQ(g_error, "Runtime error 203 at reading " + s.editor.CurrentFileName + ".\n");
  EXPECT_EQ(s.editor.reader.fd, -1);
}

TEST(NewLineNode, OutOfMemoryIsRuntimeError203) {
  ListScreen s;
  SetRuntimeErrorSink(CaptureError);
  const int code = ExpectProgramExit([&] {
    g_failFrom = 256;  // the pool's next block cannot be had
    // More lines than the memory already at hand can hold, so the pool must ask for another block.
    // The exit ends the loop early.
    for (int i = 0; i < 1000; ++i) NewLineNode(s.editor);
  });
  g_failFrom = 0;
  SetRuntimeErrorSink(nullptr);
  EXPECT_EQ(code, 203);
  EXPECT_EQ(g_error, "Runtime error 203 at allocating a line.\n");
}

}  // namespace
