// The menu's cells: frame, title bar, number line, selections, description
// row, clock and bottom line, in colour and monochrome.
#include <gtest/gtest.h>

#include <string>

#include "console/video.h"
#include "run_fixture.h"
#include "runner/color_scheme.h"
#include "runner/input_wait.h"
#include "runner/menu_draw.h"

namespace {

// Brings up the menu on definition texts held in strings and compares screen cells, character and
// attribute, with positions worked out by hand. A MenuRun is built from the text and Start draws
// screen 1; after that a test may call DrawMenuScreen, HighlightSelection or DrawClock and look at
// the result through ExpectCells, ExpectBlank and ExpectCharacter. Copies of the screen taken
// before a step show which cells that step left alone. The date, time and rule formatters are
// called directly, without a menu.
const std::string kEightSelections = DosLines({
    ".comment before the first screen",
    "%Main Menu",
    "*Word Processor",
    "?Write letters",
    "+echo wp",
    "*1-2-3 Spreadsheet",
    "? Sums ",
    "*exit to dos",
    "*Games",
    "*Mail",
    "*Backup",
    "*Calendar",
    "*Zip files",
    "%Second Screen",
    "*Alpha",
    "%Third",
    "*Beta",
    "#END OF T.MDF",
});

// Ties a display kind to the scheme it should use. The normal and reverse attributes are spelled
// out as numbers, so they are checked independently of the scheme's fields; in 0x71 the background
// is 7 and the text colour 1.
struct Display {
  bool color;
  const ColorScheme* scheme;
  std::uint8_t normal, reverse;
};
const Display kDisplays[] = {{true, &kColorScheme, 0x03, 0x71},
                             {false, &kMonochromeScheme, 0x07, 0x70}};

// With background 0 the attribute equals the text colour, so OnBlack(7) is 0x07.
std::uint8_t OnBlack(int color) {
  return MakeAttr(color, 0);
}

// Each cell of `text` from (column,row) holds that character in `attr`.
void ExpectCells(MenuRun& run, int column, int row, const std::string& text, std::uint8_t attr) {
  // The cast keeps bytes above 0x7F, such as the frame's \xCD, from turning negative where char is
  // signed. A failed ASSERT leaves this helper at the first wrong cell, giving one screen dump and
  // not one per column; the calling test still goes on.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Cell cell = run.At(column + static_cast<int>(i), row);
    ASSERT_EQ(cell, Cp437Cell(static_cast<std::uint8_t>(text[i]), attr))
        << "at column " << column + static_cast<int>(i) << ", row " << row << "\n"
        << run.h.Dump();
  }
}

// Both columns are included: 5 to 38 is 34 cells. The attribute counts as well, so a blank in the
// title bar's colour does not pass for one in the normal colour.
void ExpectBlank(MenuRun& run, int fromColumn, int toColumn, int row, std::uint8_t attr) {
  ExpectCells(run, fromColumn, row, std::string(toColumn - fromColumn + 1, ' '), attr);
}

TEST(MenuDraw, FrameCrossRulesHintAndBottomLine) {
  struct Case {
    const Display& display;
    bool mouse;
    const char* bottomLine;
    int bottomColumn;
  };
  // The bottom line is centred by (80 - n) div 2: 36 characters start in column 22, and the 10 of
  // "Esc = QUIT" in column 35.
  const Case cases[] = {
      {kDisplays[0], true, "BUTTONS: LEFT = CHOOSE, RIGHT = QUIT", 22},
      {kDisplays[0], false, "Esc = QUIT", 35},
      {kDisplays[1], true, "BUTTONS: LEFT = CHOOSE, RIGHT = QUIT", 22},
      {kDisplays[1], false, "Esc = QUIT", 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display.color ? "colour" : "monochrome") +
                 (c.mouse ? ", mouse" : ", no mouse"));
    MenuRun run(kEightSelections, c.display.color, c.mouse);
    run.Start();
    const ColorScheme& s = *c.display.scheme;
    const std::uint8_t frame = OnBlack(s.frameColor);
    // The frame runs from column 1 to column 79, which leaves 77 columns between its corners.
    const std::string edge(77, '\xCD'), rule(77, '\xC4');

    ExpectCells(run, 1, 1, "\xD5" + edge + "\xB8", frame);
    ExpectCells(run, 1, 24, "\xD4" + edge + "\xBE", frame);
    for (int row : {3, 22}) ExpectCells(run, 1, row, "\xC3" + rule + "\xB4", frame);
    for (int row = 2; row <= 23; ++row) {
      if (row == 3 || row == 22) continue;
      ExpectCells(run, 1, row, "\xB3", frame);
      ExpectCells(run, 79, row, "\xB3", frame);
    }
    // Column 80 lies outside the frame and must keep the normal attribute on all 25 rows.
    for (int row = 1; row <= 25; ++row) ExpectBlank(run, 80, 80, row, c.display.normal);

    ExpectCells(run, 67, 23, "F1 = HELP!", OnBlack(s.helpHintColor));
    // The hint's 10 characters fill columns 67 to 76, so two blanks remain before the frame.
    ExpectBlank(run, 77, 78, 23, c.display.normal);

    const std::string line = c.bottomLine;
    // Last column of the text, for instance 22 + 36 - 1 = 57. Blanks are checked on both sides of
    // it, so the row is covered from 1 to 80.
    const int end = c.bottomColumn + static_cast<int>(line.size()) - 1;
    ExpectBlank(run, 1, c.bottomColumn - 1, 25, c.display.normal);
    ExpectCells(run, c.bottomColumn, 25, line, OnBlack(s.bottomLineColor));
    ExpectBlank(run, end + 1, 80, 25, c.display.normal);
    EXPECT_FALSE(run.h.backend.cursor().visible);
  }
}

TEST(MenuDraw, TitleBarNumberLineAndSelections) {
  for (const Display& d : kDisplays) {
    SCOPED_TRACE(d.color ? "colour" : "monochrome");
    MenuRun run(kEightSelections, d.color);
    run.Start();
    const ColorScheme& s = *d.scheme;
    const std::uint8_t title = MakeAttr(s.titleTextColor, s.titleBackColor);
    if (!d.color) {
      EXPECT_EQ(title, 0x70);  // black on light grey
    }

    // "Main Menu" centred: screen column 4 + (80 - 9) div 2 = 39.
    ExpectBlank(run, 2, 4, 2, d.normal);
    ExpectBlank(run, 5, 38, 2, title);
    ExpectCells(run, 39, 2, "Main Menu", title);
    ExpectBlank(run, 48, 75, 2, title);
    ExpectBlank(run, 76, 78, 2, d.normal);

    // Label and numbers have different colours, so "MENU 1 OF 3" is checked in four pieces,
    // starting at 66, 71, 73 and 76.
    ExpectCells(run, 66, 4, "MENU ", OnBlack(s.screenLabelColor));
    ExpectCells(run, 71, 4, "1 ", OnBlack(s.screenNumberColor));
    ExpectCells(run, 73, 4, "OF ", OnBlack(s.screenLabelColor));
    ExpectCells(run, 76, 4, "3", OnBlack(s.screenNumberColor));

    // Eight selections on rows 5, 7, ..., 19; the first highlighted whole.
    const std::uint8_t name = OnBlack(s.selectionNameColor);
    const std::uint8_t bold = OnBlack(s.boldLetterColor);
    if (!d.color) {
      EXPECT_EQ(name, 0x07);
    }
    ExpectCells(run, 25, 5, "Word Processor", d.reverse);
    // The highlight covers the name's 14 characters, columns 25 to 38, and stops there; the rest
    // of the area stays normal.
    ExpectBlank(run, 39, 75, 5, d.normal);
    ExpectCells(run, 25, 7, "1-2-3 ", name);
    // The bold letter is the first capital, not the first character: six characters come before
    // the S, so it stands in column 25 + 6 = 31.
    ExpectCells(run, 31, 7, "S", bold);
    ExpectCells(run, 32, 7, "preadsheet", name);
    ExpectCells(run, 25, 9, "exit to dos", name);  // no capital: no bold letter
    const char* rest[] = {"Games", "Mail", "Backup", "Calendar", "Zip files"};
    // Selection k stands on row 2k + 3: the fourth on row 11, the eighth on row 19.
    for (int k = 4; k <= 8; ++k) {
      const std::string text = rest[k - 4];
      ExpectCells(run, 25, 2 * k + 3, text.substr(0, 1), bold);
      ExpectCells(run, 26, 2 * k + 3, text.substr(1), name);
    }
    for (int row = 6; row <= 20; row += 2) ExpectBlank(run, 25, 75, row, d.normal);

    // Description of selection 1: " Write letters " has 15 characters, so it
    // starts at (80 - 15) div 2 = 32.
    ExpectBlank(run, 2, 31, 21, d.normal);
    // The file has no blanks around this text; the drawing adds one on each side, and both are
    // highlighted with it.
    ExpectCells(run, 32, 21, " Write letters ", d.reverse);
    ExpectBlank(run, 47, 78, 21, d.normal);

    // Between keys: the selection area, the cursor on selection 1's row.
    EXPECT_TRUE(IsSelectionArea(run.h.con));
    EXPECT_EQ(run.h.con.x, 25);
    EXPECT_EQ(run.h.con.y, 5);
    EXPECT_EQ(AttrBackground(run.h.con.attr), 0);
  }
}

TEST(MenuDraw, OtherScreenReplacesTitleNumberDescriptionAndList) {
  MenuRun run(kEightSelections);
  run.Start();
  // A copy, not a reference: it keeps the first screen while the console draws the second.
  const ScreenBuffer before = run.h.Screen();
  DrawMenuScreen(run.runner, 2);
  EXPECT_EQ(run.runner.model.currentScreen, 2);
  EXPECT_EQ(run.runner.model.currentSelection, 1);
  EXPECT_EQ(run.At(36, 2), (Cell{' ', MakeAttr(15, 4)}));  // 4 + (80 - 13) div 2 = 37
  EXPECT_EQ(run.Text(37, 2, 13), "Second Screen");
  EXPECT_EQ(run.Text(66, 4, 11), "MENU 2 OF 3");
  ExpectCells(run, 25, 5, "Alpha", 0x71);
  // Screen 1 had names down to row 19, so blanks here prove that the longer list was erased and
  // not just overwritten by the shorter one.
  for (int row = 6; row <= 20; ++row) ExpectBlank(run, 25, 75, row, 0x03);
  ExpectBlank(run, 2, 78, 21, 0x03);  // Alpha has no description
  // The frame, the hint and the bottom line are not drawn again.
  for (int row : {1, 3, 22, 23, 24, 25}) {
    for (int column = 1; column <= 80; ++column) {
      // The clock's place, from column 3 on, is left out of the comparison.
      if (row == 23 && column < 25) continue;
      ASSERT_EQ(run.At(column, row), before.at(column, row)) << column << "," << row;
    }
  }
}

TEST(MenuDraw, HighlightMoveRedrawsTwoNamesAndTheDescriptionRow) {
  MenuRun run(kEightSelections);
  run.Start();
  // Starts from selection 3 so that neither name involved is the one Start highlights. The move to
  // 4 may then touch rows 9, 11 and 21 and nothing else; rows 5 and 7 must come out identical.
  HighlightSelection(run.runner, 3);
  const ScreenBuffer before = run.h.Screen();
  HighlightSelection(run.runner, 4);
  EXPECT_EQ(run.runner.model.currentSelection, 4);

  ExpectCells(run, 25, 9, "exit to dos", OnBlack(10));
  ExpectCells(run, 25, 11, "Games", 0x71);  // no bold letter while highlighted
  ExpectBlank(run, 2, 78, 21, 0x03);        // Games has no description
  for (int row = 1; row <= 25; ++row) {
    if (row == 9 || row == 11 || row == 21) continue;
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(run.At(column, row), before.at(column, row)) << column << "," << row;
    }
  }
  // The cursor stays on the new selection's row, after its name.
  EXPECT_EQ(run.h.con.y, 11);
  EXPECT_EQ(run.h.con.x, 30);

  HighlightSelection(run.runner, 2);
  // Losing the highlight brings the bold letter back, so the name is again in two colours.
  ExpectCells(run, 25, 11, "G", OnBlack(15));
  ExpectCells(run, 26, 11, "ames", OnBlack(10));
  ExpectCells(run, 25, 7, "1-2-3 Spreadsheet", 0x71);
  // "? Sums " keeps its own blanks: "  Sums  " is 8 long, from column 36.
  ExpectCells(run, 36, 21, "  Sums  ", 0x71);
}

TEST(MenuDraw, OverlongTitleAndNamesAreCutSoThatNoRowMoves) {
  const std::string title70(70, 'T');
  // The selection area is columns 25 to 75, 51 wide. The X is character 61 and falls outside it,
  // so the visible part has no bold letter; the Q is character 51 and lands exactly in column 75.
  std::string name70 = std::string(60, 'n') + "Xnnnnnnnnn";  // bold letter beyond column 51
  std::string name51 = std::string(50, 'm') + "Q";           // bold letter in the last column
  // The c_str() pointers refer to temporary strings that live until this whole declaration is
  // done, so DosLines has to be called inside it and not given a list stored earlier.
  MenuRun run(DosLines(
      {("%" + title70).c_str(), ("*" + name70).c_str(), ("*" + name51).c_str(), "*Third", "#END"}));
  run.Start();
  // The model keeps the full 70 characters; cutting to 51 happens when the name is drawn.
  ASSERT_EQ(run.runner.model.Selection(1, 1).name.size(), 70u);

  // The title ends at the bar's last column instead of running into row 3.
  ExpectBlank(run, 5, 5, 2, MakeAttr(15, 4));
  // Centring would start at 4 + (80 - 70) div 2 = 9 and end in column 78, past the bar. Starting
  // in column 6 makes the last character land in column 75.
  ExpectCells(run, 6, 2, title70, MakeAttr(15, 4));
  ExpectCells(run, 1, 3, "\xC3" + std::string(77, '\xC4') + "\xB4", OnBlack(11));

  ExpectCells(run, 25, 5, std::string(51, 'n'), 0x71);
  ExpectCells(run, 25, 7, std::string(50, 'm'), OnBlack(10));
  ExpectCells(run, 75, 7, "Q", OnBlack(15));
  ExpectCells(run, 25, 9, "T", OnBlack(15));
  ExpectCells(run, 26, 9, "hird", OnBlack(10));
  for (int row : {6, 8, 10}) ExpectBlank(run, 25, 75, row, 0x03);
  ExpectCells(run, 79, 5, "\xB3", OnBlack(11));
  EXPECT_EQ(run.h.con.y, 5);

  // Highlight moves over the full-width names keep every row in place.
  HighlightSelection(run.runner, 2);
  // Writing into column 75 could carry the cursor to the next row; its row after the move shows
  // that it did not.
  EXPECT_EQ(run.h.con.y, 7);
  HighlightSelection(run.runner, 3);
  EXPECT_EQ(run.h.con.y, 9);
  ExpectCells(run, 25, 5, std::string(51, 'n'), OnBlack(10));
  ExpectCells(run, 25, 7, std::string(50, 'm'), OnBlack(10));
  ExpectCells(run, 75, 7, "Q", OnBlack(15));
  ExpectCells(run, 25, 9, "Third", 0x71);
  for (int row : {6, 8, 10}) ExpectBlank(run, 25, 75, row, 0x03);
}

TEST(MenuDraw, ControlBytesInMenuTextsShowAsGlyphsInPlace) {
  // A TAB inside a line is an ordinary character of it; so are VT, BS and BEL.
  const std::string title = "Ti\ttle\a", first = "na\tMe\b", second = "B\x0bx\b";
  const std::string description = "De\asc\t";
  MenuRun run("%" + title + "\r\n*" + first + "\r\n?" + description + "\r\n*" + second +
              "\r\n?\t\t\r\n#END\r\n");
  run.Start();
  // Taken after the first draw, so comparing with it shows only what the highlight move changed.
  // Damage done by the first draw itself would be in both, which is why rows 3, 6 and 22 are also
  // compared with fixed contents below.
  const ScreenBuffer frame = run.h.Screen();
  ExpectCells(run, 40, 2, title, MakeAttr(15, 4));  // 4 + (80 - 7) div 2
  ExpectCells(run, 25, 5, first, 0x71);
  ExpectCells(run, 25, 7, "B", OnBlack(15));
  ExpectCells(run, 26, 7, second.substr(1), OnBlack(10));
  ExpectCells(run, 36, 21, " " + description + " ", 0x71);  // (80 - 8) div 2
  HighlightSelection(run.runner, 2);
  ExpectCells(run, 25, 5, "na\t", OnBlack(10));
  // "na" and the TAB take columns 25 to 27, so the capital stands in 28; a TAB that jumped to a
  // stop would move it.
  ExpectCells(run, 28, 5, "M", OnBlack(15));
  ExpectCells(run, 29, 5, "e\b", OnBlack(10));
  ExpectCells(run, 25, 7, second, 0x71);
  ExpectCells(run, 38, 21, " \t\t ", 0x71);  // (80 - 4) div 2

  // Nothing moved into the rows around them, and nothing rang.
  for (int row : {1, 3, 6, 8, 22}) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(run.At(column, row), frame.at(column, row)) << column << "," << row;
    }
  }
  ExpectBlank(run, 25, 75, 6, 0x03);
  ExpectCells(run, 1, 3, "\xC3" + std::string(77, '\xC4') + "\xB4", OnBlack(11));
  ExpectCells(run, 1, 22, "\xC3" + std::string(77, '\xC4') + "\xB4", OnBlack(11));
  EXPECT_EQ(run.h.backend.bells(), 0);
  EXPECT_EQ(run.h.con.y, 7);
  // The cursor went forward one column per byte, 25 + 4 = 29, with the BS at the end not taking it
  // back.
  EXPECT_EQ(run.h.con.x, 25 + static_cast<int>(second.size()));
}

TEST(MenuDraw, TitlesCentreWhileTheyFit) {
  struct Case {
    int length;
    // When the centred title would pass column 75, it starts at 76 - n instead. For 65 the formula
    // gives 11 and the end falls in 75, which fits; for 66 it also gives 11 but ends in 76, so the
    // start moves to 10.
    int firstColumn;
  };
  // 4 + (80 - n) div 2 while the title still ends by column 75.
  for (const Case& c :
       {Case{1, 43}, Case{9, 39}, Case{64, 12}, Case{65, 11}, Case{66, 10}, Case{70, 6}}) {
    SCOPED_TRACE(c.length);
    const std::string title(c.length, 'a');
    MenuRun run(DosLines({("%" + title).c_str(), "*One", "#END"}));
    run.Start();
    // The cell before the title must be blank, or a title starting too early could go unnoticed.
    EXPECT_EQ(run.At(c.firstColumn - 1, 2).ch, ' ');
    ExpectCells(run, c.firstColumn, 2, title, MakeAttr(15, 4));
    EXPECT_LE(c.firstColumn + c.length - 1, 75);
    ExpectBlank(run, 76, 78, 2, 0x03);
  }
}

// A character of the given width at (column,row): a wide one as its two
// halves.
void ExpectCharacter(MenuRun& run, int column, int row, char32_t ch, std::uint8_t attr,
                     bool wide = false) {
  if (!wide) {
    ASSERT_EQ(run.At(column, row), (Cell{ch, attr})) << column << "," << row << "\n"
                                                     << run.h.Dump();
    return;
  }
  // The left half carries the character. For the right half only its part and attribute are
  // compared, so what character it stores is left open.
  ASSERT_EQ(run.At(column, row), (Cell{ch, attr, CellPart::Left})) << column << "," << row << "\n"
                                                                   << run.h.Dump();
  ASSERT_EQ(run.At(column + 1, row).part, CellPart::Right) << column + 1 << "," << row;
  ASSERT_EQ(run.At(column + 1, row).attr, attr) << column + 1 << "," << row;
}

TEST(MenuDraw, UnicodeTextsArePlacedAndCentredByTheirColumns) {
  ScopedLocale utf8("C.UTF-8");
  // Asserted so that a system without this locale fails here and not in a long run of wrong cells.
  // The locale is set before the MenuRun is built.
  ASSERT_TRUE(utf8.ok);
  // 26 characters of two columns make 52, one more than the area's 51.
  const std::string longName = "*" + Repeated("名", 26);
  MenuRun run(DosLines(
      {"%Café Menü", "*Grüße", "?漢字 ok", "*日X", longName.c_str(), "%日本語", "*A", "#END"}));
  run.Start();
  const std::uint8_t title = MakeAttr(15, 4);

  // "Café Menü" takes 9 columns: from 4 + (80 - 9) div 2 = 39.
  ExpectBlank(run, 5, 38, 2, title);
  // One element per character, so the index matches the column; in a UTF-8 string é would take two
  // elements and shift what follows.
  const std::u32string cafe = U"Café Menü";
  for (int i = 0; i < 9; ++i) ExpectCharacter(run, 39 + i, 2, cafe[i], title);
  ExpectBlank(run, 48, 75, 2, title);

  // " 漢字 ok " takes 9 columns: from (80 - 9) div 2 = 35.
  ExpectBlank(run, 2, 34, 21, 0x03);
  ExpectCharacter(run, 35, 21, U' ', 0x71);
  // A wide character moves the next one on by two: blank in 35, then 36 and 38, and " ok " from 40
  // to 43.
  ExpectCharacter(run, 36, 21, U'漢', 0x71, true);
  ExpectCharacter(run, 38, 21, U'字', 0x71, true);
  ExpectCells(run, 40, 21, " ok ", 0x71);
  ExpectBlank(run, 44, 78, 21, 0x03);

  ExpectCells(run, 25, 5, "Gr", 0x71);
  ExpectCharacter(run, 27, 5, U'ü', 0x71);
  // The bold letter after a wide character stands in column 3 of the name.
  ExpectCharacter(run, 25, 7, U'日', OnBlack(10), true);
  ExpectCells(run, 27, 7, "X", OnBlack(15));
  // 26 wide characters take 52 columns: 25 of them fill 50, the last cell
  // of the area stays blank rather than holding half of the 26th.
  for (int i = 0; i < 25; ++i) ExpectCharacter(run, 25 + 2 * i, 9, U'名', OnBlack(10), true);
  ExpectBlank(run, 75, 75, 9, 0x03);
  // The frame on that row is intact, so the name did not run on to the right.
  ExpectCells(run, 79, 9, "\xB3", OnBlack(11));

  // "日本語" takes 6 columns: from 4 + (80 - 6) div 2 = 41.
  DrawMenuScreen(run.runner, 2);
  ExpectBlank(run, 5, 40, 2, title);
  ExpectCharacter(run, 41, 2, U'日', title, true);
  ExpectCharacter(run, 43, 2, U'本', title, true);
  ExpectCharacter(run, 45, 2, U'語', title, true);
  ExpectBlank(run, 47, 75, 2, title);
}

TEST(MenuDraw, ACodePage437FileShowsTheSameCellsInEveryLocale) {
  // The literals are split before the "e" because a hex escape takes in every hex digit that
  // follows, and \xE1e would be read as one number. A lone \x82 is not valid UTF-8, so the text
  // cannot be taken for a UTF-8 file under either locale.
  const std::string mdf = DosLines({"%Caf\x82 Men\x81",
                                    "*Gr\x81\xE1"
                                    "e",
                                    "?\xB0\xB1\xB2 box \xDB", "*\x9B\x9C Xy", "#END"});
  ScreenBuffer screens[2];
  const char* locales[] = {"C", "C.UTF-8"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(locales[i]);
    ScopedLocale locale(locales[i]);
    ASSERT_TRUE(locale.ok);
    MenuRun run(mdf);
    run.Start();
    // Each byte is one cell holding its glyph, as the screen always showed it.
    ExpectCells(run, 39, 2, "Caf\x82 Men\x81", MakeAttr(15, 4));
    ExpectCells(run, 25, 5,
                "Gr\x81\xE1"
                "e",
                0x71);
    ExpectCells(run, 34, 21, " \xB0\xB1\xB2 box \xDB ", 0x71);  // (80 - 11) div 2
    ExpectCells(run, 25, 7, "\x9B\x9C ", OnBlack(10));
    ExpectCells(run, 28, 7, "X", OnBlack(15));
    // Copied out because the run ends with this pass of the loop; comparing the two whole screens
    // afterwards also covers cells not named above.
    screens[i] = run.h.Screen();
  }
  EXPECT_EQ(screens[0], screens[1]) << DumpScreen(screens[1]);
}

TEST(MenuDraw, DateAndTimeFormats) {
  struct Case {
    LocalTime time;
    const char* date;
    const char* clock;
  };
  // Midnight stays hour 0 and is not shown as 12, noon is 12 pm, and from 13 on 12 is subtracted,
  // so 23:59 becomes 11:59 pm. Hours have no leading zero, minutes always two digits, and the year
  // shows its last two.
  const Case cases[] = {
      {{1988, 3, 7, 12, 30, 0, 0}, "03/07/88", "12:30 pm"},
      {{1988, 3, 7, 0, 5, 59, 99}, "03/07/88", "0:05 am"},
      {{1988, 3, 7, 13, 0, 0, 0}, "03/07/88", "1:00 pm"},
      {{1988, 3, 7, 23, 59, 0, 0}, "03/07/88", "11:59 pm"},
      {{1988, 3, 7, 9, 7, 0, 0}, "03/07/88", "9:07 am"},
      {{2024, 1, 5, 11, 0, 0, 0}, "01/05/24", "11:00 am"},
      {{2005, 12, 31, 12, 0, 0, 0}, "12/31/05", "12:00 pm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDate(c.time), c.date);
    EXPECT_EQ(FormatTime(c.time), c.clock);
  }
}

TEST(MenuDraw, ClockOnRow23KeepsWindowAndCursor) {
  for (const Display& d : kDisplays) {
    SCOPED_TRACE(d.color ? "colour" : "monochrome");
    MenuRun run(kEightSelections, d.color);
    run.Start();
    // Moves off the first selection so that a clock which put the cursor back to its starting
    // place, and not to where it was, would be caught.
    HighlightSelection(run.runner, 2);
    const int x = run.h.con.x, y = run.h.con.y;

    run.h.backend.SetClock(LocalTime{1988, 3, 7, 12, 59, 10, 0});
    DrawClock(run.runner);
    // These 18 characters fill columns 3 to 20.
    ExpectCells(run, 3, 23, "03/07/88  12:59 pm", OnBlack(d.scheme->clockColor));
    EXPECT_EQ(run.h.con.x, x);
    EXPECT_EQ(run.h.con.y, y);
    EXPECT_TRUE(IsSelectionArea(run.h.con));
    // The clock is written in its own colour, so the console's current attribute must be put back
    // along with window and cursor.
    EXPECT_EQ(run.h.con.attr, d.normal);

    // A shorter time leaves nothing of the longer one behind.
    run.h.backend.SetClock(LocalTime{1988, 3, 7, 13, 0, 0, 0});
    DrawClock(run.runner);
    ExpectCells(run, 3, 23, "03/07/88  1:00 pm", OnBlack(d.scheme->clockColor));
    // The new text has 17 characters and ends in column 19. Column 20 held the old "m" and must be
    // blank, as must the rest up to the help hint in column 67.
    ExpectBlank(run, 20, 66, 23, d.normal);
  }
}

TEST(MenuDraw, HorizontalRule) {
  EXPECT_EQ(HorizontalRule(77), std::string(77, '\xC4'));
  // A width of zero gives an empty string, not a shortest rule of one character.
  EXPECT_EQ(HorizontalRule(0), "");
}

}  // namespace
