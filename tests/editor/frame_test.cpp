// The editor's frame and status line, cell by cell, in colour and monochrome.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor_frame.h"
#include "editor/editor_startup.h"
#include "editor/line_list.h"
#include "editor_files.h"

namespace {

// Draws the editor's frame and its bottom line on a headless screen and compares the cells with
// pictures worked out here by hand. The tests that check attributes run over kDisplays, one entry
// for colour and one for monochrome: the entry gives the expected colours, ExpectedFrame and
// ExpectStatusLine give the shapes. The status line tests set the colours, draw the frame and then
// the status line, because they also check cells the frame left behind. RepeatChar is tested on
// its own.
struct DisplayCase {
  bool color;
  int frame;     // frame colour on black
  int nameFg;    // the name's reverse video, on light grey
  int normalFg;  // NormalVideo, on black
};

const DisplayCase kDisplays[] = {
    {true, 9, 1, 3},
    {false, 7, 0, 7},
};

// The frame as it must be: every cell of rows 1-25.
ScreenBuffer ExpectedFrame(int frame) {
  ScreenBuffer s;
  const std::uint8_t fa = MakeAttr(frame, 0);
  const std::uint8_t ha = MakeAttr(15, 0);
  for (Cell& c : s.cells) c = Cell{' ', fa};
  auto put = [&](int col, int row, std::uint8_t ch, std::uint8_t a) {
    s.at(col, row) = Cp437Cell(ch, a);
  };
  // Later puts overwrite earlier ones, so the straight lines go first and the corners and
  // junctions after them.
  for (int col = 2; col <= 79; ++col) {
    put(col, 1, 205, fa);
    put(col, 4, 205, fa);
    put(col, 24, 205, fa);
  }
  for (int row = 2; row <= 23; ++row) {
    put(1, row, 179, fa);
    put(80, row, 179, fa);
  }
  put(1, 1, 213, fa);
  put(80, 1, 184, fa);
  put(1, 24, 212, fa);
  put(80, 24, 190, fa);
  put(1, 4, 198, fa);
  put(80, 4, 181, fa);
  // This loop also crosses row 4 and breaks the horizontal line there, so the junction for column
  // 17, row 4 has to be put after it.
  for (int row = 2; row <= 23; ++row) put(17, row, 179, fa);
  put(17, 1, 209, fa);
  put(17, 4, 216, fa);
  put(17, 24, 207, fa);
  // The second divider begins below row 4. Its junction there, 209, has a stem downwards and none
  // upwards, while column 17 gets 216, a full crossing.
  for (int row = 5; row <= 23; ++row) put(15, row, 179, fa);
  put(15, 4, 209, fa);
  put(15, 24, 207, fa);
  auto text = [&](int col, int row, std::string_view t) {
    for (char ch : t) put(col++, row, static_cast<std::uint8_t>(ch), ha);
  };
  text(7, 2, "MDF");
  text(4, 3, "FUNCTIONS");
  text(36, 2, "Menu Definition File");
  text(40, 3, "INFORMATION");
  return s;
}

TEST(EditorFrame, EveryCellInColourAndMonochrome) {
  for (const DisplayCase& d : kDisplays) {
    HeadlessEditor e(d.color);
    // Text already on the screen shows whether drawing the frame also blanks the cells that get no
    // line or letter.
    Write(e.h.con, "leftover text from before");
    SetEditorColors(e.editor);
    DrawEditorFrame(e.editor);
    const ScreenBuffer expected = ExpectedFrame(d.frame);
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= kScreenColumns; ++col) {
        const Cell got = e.h.Screen().at(col, row);
        const Cell want = expected.at(col, row);
        // The first wrong cell ends the test; an EXPECT here would print a screen dump for each
        // wrong cell.
        ASSERT_EQ(got, want) << "colour " << d.color << " at column " << col << ", row " << row
                             << " got " << int(got.ch) << "/" << int(got.attr) << "\n"
                             << e.h.Dump();
      }
    }
    // Left for the list: its window, normal video.
    Console& con = e.h.con;
    EXPECT_EQ(con.left, kListLeft);
    EXPECT_EQ(con.top, kListTop);
    EXPECT_EQ(con.right, kListRight);
    EXPECT_EQ(con.bottom, kListBottom);
    EXPECT_EQ(con.attr, MakeAttr(d.normalFg, 0));
  }
}

TEST(EditorFrame, ColourSetFollowsTheDisplay) {
  for (const DisplayCase& d : kDisplays) {
    HeadlessEditor e(d.color);
    SetEditorColors(e.editor);
    EXPECT_EQ(e.editor.colors.FrameColor, d.frame);
    EXPECT_EQ(e.editor.colors.PromptFrameFg, d.color ? 14 : 15);
    EXPECT_EQ(e.editor.colors.ExitFrameBg, d.color ? 6 : 7);
  }
}

// Row 25 for a name shown as `shown`: the reverse field where the key hints
// do not cover it, the hints themselves, and no scrolling.
void ExpectStatusLine(HeadlessEditor& e, const DisplayCase& d, const std::string& shown) {
  const ScreenBuffer& s = e.h.Screen();
  const std::uint8_t reverse = MakeAttr(d.nameFg, 7);
  // Two blanks stand on either side of the name and the field begins on column 4, so a name of n
  // characters covers columns 4 to n + 7: MENU.MDF, with 8, ends on column 15.
  const std::string field = "  " + shown + "  ";
  auto covered = [](int col) {
    // Three stretches of ten columns, one for each key hint; there the hint wins over the name,
    // and the loop at the end checks it instead.
    return (col >= 35 && col <= 44) || (col >= 52 && col <= 61) || (col >= 68 && col <= 77);
  };
  for (int i = 0; i < static_cast<int>(field.size()); ++i) {
    const int col = 4 + i;
    if (covered(col)) continue;
    ASSERT_EQ(s.at(col, 25), Cp437Cell(static_cast<std::uint8_t>(field[i]), reverse))
        << "column " << col << "\n"
        << e.h.Dump();
  }
  const std::uint8_t status = MakeAttr(15, 0);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(s.at(35 + i, 25), Cp437Cell(static_cast<std::uint8_t>("ESC = Quit"[i]), status));
    EXPECT_EQ(s.at(52 + i, 25), Cp437Cell(static_cast<std::uint8_t>("F9 = Check"[i]), status));
    EXPECT_EQ(s.at(68 + i, 25), Cp437Cell(static_cast<std::uint8_t>("F1 = HELP!"[i]), status));
  }
  // Nothing scrolled: the frame still starts on row 1.
  EXPECT_EQ(s.at(1, 1).ch, Cp437(213));
  EXPECT_EQ(s.at(1, 24).ch, Cp437(212));
}

TEST(StatusLine, NameInReverseVideoAndTheKeyHints) {
  for (const DisplayCase& d : kDisplays) {
    HeadlessEditor e(d.color);
    SetEditorColors(e.editor);
    DrawEditorFrame(e.editor);
    e.editor.CurrentFileName = "MENU.MDF";
    DrawStatusLine(e.editor);
    ExpectStatusLine(e, d, "MENU.MDF");
    EXPECT_EQ(e.h.Text(1, 25, 3), "   ");
    // Column 16 is the first cell behind the field and column 45 the first behind ESC = Quit; both
    // must still have the frame's colours.
    EXPECT_EQ(e.h.Screen().at(16, 25), (Cell{' ', MakeAttr(d.frame, 0)}));
    EXPECT_EQ(e.h.Screen().at(45, 25), (Cell{' ', MakeAttr(d.frame, 0)}));
    EXPECT_EQ(e.h.Screen().at(78, 25).ch, ' ');
    EXPECT_EQ(e.h.con.attr, MakeAttr(d.normalFg, 0));
    EXPECT_EQ(e.h.con.left, kListLeft);
    EXPECT_EQ(e.h.con.bottom, kListBottom);
  }
}

TEST(StatusLine, ALongNameRunsUnderTheHintsAndIsCutBeforeTheLastColumn) {
  const std::string longest(72, 'n');  // its field ends on column 79
  struct Case {
    std::string name;
    std::string shown;
  };
  // With its four blanks a name of 72 characters fills 76 cells, columns 4 to 79. Names of 73 and
  // 252 characters must therefore show just their first 72.
  const Case cases[] = {
      {std::string(40, 'a'), std::string(40, 'a')},
      {longest, longest},
      {longest + "X", longest},
      {std::string(72, 'b') + std::string(180, 'c'), std::string(72, 'b')},
      // A file name may hold control codes: shown as glyphs, never acted on.
      {"a\nb\a\r\bc.MDF", "a\nb\a\r\bc.MDF"},
  };
  for (const DisplayCase& d : kDisplays) {
    for (const Case& c : cases) {
      HeadlessEditor e(d.color);
      SetEditorColors(e.editor);
      DrawEditorFrame(e.editor);
      e.editor.CurrentFileName = c.name;
      DrawStatusLine(e.editor);
      SCOPED_TRACE(c.name.size());
      ExpectStatusLine(e, d, c.shown);
      if (c.shown.size() == 72) {
        EXPECT_EQ(e.h.Screen().at(79, 25), (Cell{' ', MakeAttr(d.nameFg, 7)}));
      }
      EXPECT_EQ(e.h.Screen().at(80, 25), (Cell{' ', MakeAttr(d.frame, 0)}));
      EXPECT_EQ(e.editor.CurrentFileName, c.name);  // only the picture is cut
      EXPECT_EQ(e.h.backend.bells(), 0);
    }
  }
}

// The name as the locale's characters, cut by cells before column 80; the
// hints written over it take whole characters away, never half of one.
TEST(StatusLine, ANameBeyondAsciiIsShownAndCutByCells) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  auto zhong = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "\xE4\xB8\xAD";  // 中
    return text;
  };
  struct Case {
    std::string name;
    std::string shown;  // columns 4-79
  };
  // A hint that covers half of a wide character turns the other half into a blank. In the second
  // case the wide characters start on even columns from 6: the one on 34-35 loses its right half
  // to the E on 35, so column 34 is blank, and the one on 44-45 leaves column 45 blank. The
  // leading "a" of the third case shifts them to odd columns, and the blanks move to 51, 62 and
  // 67.
  const Case cases[] = {
      {"Caf\xC3\xA9 Men\xC3\xBC.MDF", "  Caf\xC3\xA9 Men\xC3\xBC.MDF  " + std::string(14, ' ') +
                                          "ESC = Quit" + std::string(7, ' ') + "F9 = Check" +
                                          std::string(6, ' ') + "F1 = HELP!  "},
      // 72 cells at most: 36 of the wide characters, from column 6 to 77.
      {zhong(40) + ".MDF",
       "  " + zhong(14) + " ESC = Quit " + zhong(3) + "F9 = Check" + zhong(3) + "F1 = HELP!  "},
      {"a" + zhong(40),
       "  a" + zhong(14) + "ESC = Quit" + zhong(3) + " F9 = Check " + zhong(2) + " F1 = HELP!  "},
      {"bad\xFF.MDF", "  bad\xEF\xBF\xBD.MDF  " + std::string(19, ' ') + "ESC = Quit" +
                          std::string(7, ' ') + "F9 = Check" + std::string(6, ' ') +
                          "F1 = HELP!  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessEditor e;
    SetEditorColors(e.editor);
    DrawEditorFrame(e.editor);
    e.editor.CurrentFileName = c.name;
    DrawStatusLine(e.editor);
    const ScreenBuffer& s = e.h.Screen();
    EXPECT_EQ(ScreenUtf8(s, 4, 25, 76), c.shown) << e.h.Dump();
    // Column 80 is left out because the check reads the cell to the right; it has its own check
    // below.
    for (int col = 1; col < 80; ++col) {
      if (s.at(col, 25).part == CellPart::Left) {
        EXPECT_EQ(s.at(col + 1, 25).part, CellPart::Right) << col;
      }
    }
    EXPECT_EQ(s.at(80, 25).ch, U' ');
  }
}

TEST(RepeatChar, CountsBelowOneGiveNothingAndTheTextStopsAt255) {
  struct Case {
    int count;
    std::size_t length;
  };
  // Both sides of each limit are covered: -3 and 0 give an empty text, 255 is still given in full,
  // and 300 is cut to 255.
  for (Case c :
       {Case{-3, 0}, Case{0, 0}, Case{1, 1}, Case{78, 78}, Case{255, 255}, Case{300, 255}}) {
    EXPECT_EQ(RepeatChar('=', c.count), std::string(c.length, '=')) << c.count;
  }
}

}  // namespace
