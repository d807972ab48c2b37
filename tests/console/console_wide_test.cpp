// Characters of every width on the console: a wide one takes two cells,
// one of width 0 takes none, and no operation ever leaves half of a wide
// character on the screen.
#include <gtest/gtest.h>

#include <string>

#include "support/console_fixture.h"

namespace {

// Every Left cell has its Right beside it and every Right its Left.
std::string HalfCharacters(const ScreenBuffer& s) {
  std::string where;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const CellPart part = s.at(c, row).part;
      const bool lonelyLeft = part == CellPart::Left &&
                              (c == kScreenColumns || s.at(c + 1, row).part != CellPart::Right);
      const bool lonelyRight =
          part == CellPart::Right && (c == 1 || s.at(c - 1, row).part != CellPart::Left);
      if (lonelyLeft || lonelyRight)
        where += "(" + std::to_string(c) + "," + std::to_string(row) + ")";
    }
  }
  return where;
}

// Cells of row `row` from `column` as text: a wide character once, a Right
// cell as nothing, so that the text reads as it shows.
std::string Shown(HeadlessConsole& h, int column, int row, int length) {
  return ScreenUtf8(h.Screen(), column, row, length);
}

TEST(ConsoleWide, WritingTakesTheCellsOfTheWidth) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  HeadlessConsole h;
  Write(h.con, std::u32string_view(U"a中\u0301b"));
  const ScreenBuffer& s = h.Screen();
  EXPECT_EQ(s.at(1, 1), (Cell{U'a', 0x07}));
  EXPECT_EQ(s.at(2, 1), (Cell{U'中', 0x07, CellPart::Left, 1, {0x301}}));
  EXPECT_EQ(s.at(3, 1).part, CellPart::Right);
  EXPECT_EQ(s.at(4, 1), (Cell{U'b', 0x07}));
  EXPECT_EQ(WhereX(h.con), 5);

  // At the window's last column a wide character goes to the next row whole.
  Window(h.con, 10, 5, 14, 8);
  Write(h.con, std::u32string_view(U"abcd中"));
  EXPECT_EQ(Shown(h, 10, 5, 5), "abcd ");
  EXPECT_EQ(Shown(h, 10, 6, 2), "中");
  EXPECT_EQ(WhereX(h.con), 3);
  EXPECT_EQ(WhereY(h.con), 2);
  // Control codes act as they always did.
  Write(h.con, std::u32string_view(U"\rX"));
  EXPECT_EQ(Shown(h, 10, 6, 3), "X  ");
  EXPECT_EQ(HalfCharacters(h.Screen()), "");
}

TEST(ConsoleWide, CellsWithoutWrappingLeaveOutWhatDoesNotFit) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  HeadlessConsole h;
  Window(h.con, 1, 1, 5, 2);
  WriteCells(h.con, std::u32string_view(U"abcd中ef"));
  EXPECT_EQ(Shown(h, 1, 1, 6), "abcd  ");
  EXPECT_EQ(Shown(h, 1, 2, 2), "  ");
  GotoXY(h.con, 1, 2);
  WriteCells(h.con, std::u32string_view(U"中中中"));
  EXPECT_EQ(Shown(h, 1, 2, 6), "中中  ");
  EXPECT_EQ(HalfCharacters(h.Screen()), "");
}

// Whatever overwrites, clears, inserts or deletes part of a wide character
// takes the whole of it.
TEST(ConsoleWide, NoOperationLeavesHalfACharacter) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* name;
    void (*act)(Console&);
    std::string row;  // row 1 afterwards, columns 1-8
  };
  const Case cases[] = {
      {"a narrow one over the left half",
       [](Console& c) {
         GotoXY(c, 3, 1);
         WriteCharacter(c, U'x');
       },
       "中x 中  "},
      {"a narrow one over the right half",
       [](Console& c) {
         GotoXY(c, 4, 1);
         WriteCharacter(c, U'x');
       },
       "中 x中  "},
      {"a wide one across two",
       [](Console& c) {
         GotoXY(c, 2, 1);
         WriteCharacter(c, U'日');
       },
       " 日 中  "},
      {"clearing from the right half",
       [](Console& c) {
         GotoXY(c, 4, 1);
         ClrEol(c);
       },
       "中      "},
      {"a window whose edge cuts one",
       [](Console& c) {
         Window(c, 2, 1, 6, 3);
         InsLine(c);
         Window(c, 1, 1, 80, 25);
       },
       "        "},
      {"a window's row moved onto one",
       [](Console& c) {
         Window(c, 4, 1, 10, 3);
         DelLine(c);
         Window(c, 1, 1, 80, 25);
       },
       "中      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessConsole h;
    Write(h.con, std::u32string_view(U"中中中"));
    c.act(h.con);
    EXPECT_EQ(Shown(h, 1, 1, 8), c.row);
    EXPECT_EQ(HalfCharacters(h.Screen()), "");
  }
}

TEST(ConsoleWide, LineInputCountsColumnsAndErasesWholeCharacters) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  HeadlessConsole h;
  // Six columns: a b 中 take four, 日 two more, then nothing fits.
  h.backend.PushText(std::u32string_view(U"ab中日x\u0301"));
  h.backend.PushKey(ascii::kEnter);
  GotoXY(h.con, 1, 3);
  EXPECT_EQ(ReadLine(h.con, 6), U"ab中日");
  EXPECT_EQ(Shown(h, 1, 3, 8), "ab中日  ");
  // Backspace takes a wide character's two cells.
  h.backend.PushText(std::u32string_view(U"中日"));
  h.backend.PushKey(ascii::kBackspace);
  h.backend.PushKey(ascii::kEnter);
  GotoXY(h.con, 1, 5);
  EXPECT_EQ(ReadLine(h.con, 6), U"中");
  EXPECT_EQ(Shown(h, 1, 5, 6), "中    ");
  EXPECT_EQ(HalfCharacters(h.Screen()), "");
}

TEST(ConsoleWide, LineInputKeepsACombiningMarkWithItsCharacter) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* name;
    std::u32string typed;  // then Enter
    std::u32string line;
    const char* shown;
  };
  const Case cases[] = {
      {"a decomposed e-acute goes whole into the line", U"e\u0301a", U"e\u0301a", "ea   "},
      {"two marks on one character", U"a\u0301\u0308b", U"a\u0301\u0308b", "ab   "},
      {"a mark with nothing before it is dropped", U"\u0301ab", U"ab", "ab   "},
      {"backspace takes the character with its mark", U"ae\u0301\b", U"a", "a    "},
      {"a mark after backspace has no character to go with", U"ab\b\u0301", U"a", "a    "},
      {"a control code is still not taken", U"a\u0085b", U"ab", "ab   "},
      // Five columns: f and g do not fit, and the mark does not go onto e.
      {"a mark after a refused character is refused", U"abcdefg\u0301", U"abcde", "abcde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessConsole h;
    for (char32_t ch : c.typed) {
      if (ch == U'\b')
        h.backend.PushKey(ascii::kBackspace);
      else
        h.backend.PushText(std::u32string_view(&ch, 1));
    }
    h.backend.PushKey(ascii::kEnter);
    GotoXY(h.con, 1, 3);
    EXPECT_EQ(ReadLine(h.con, 5), c.line);
    EXPECT_EQ(Shown(h, 1, 3, 5), c.shown);
  }
}

// A cell keeps the zero-width characters written after its character, and
// a sequence takes the width of its first character.
TEST(ConsoleWide, ACellKeepsTheZeroWidthCharactersAfterItsCharacter) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* name;
    std::u32string text;
    Cell first;
    int nextColumn;  // where "x" written after it lands
  };
  const Case cases[] = {
      {"a decomposed e acute is one cell", U"e\u0301",
       Cell{U'e', 0x07, CellPart::Whole, 1, {0x301}}, 2},
      {"a heart keeps its presentation selector", U"\u2764\uFE0F",
       Cell{U'\u2764', 0x07, CellPart::Whole, 1, {0xFE0F}}, 2},
      {"a joined family is one wide character", U"\U0001F468\u200D\U0001F469\u200D\U0001F467",
       Cell{U'\U0001F468', 0x07, CellPart::Left, 4, {0x200D, 0x1F469, 0x200D, 0x1F467}}, 3},
      {"marks beyond four are dropped", U"a\u0301\u0302\u0303\u0304\u0305",
       Cell{U'a', 0x07, CellPart::Whole, 4, {0x301, 0x302, 0x303, 0x304}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool cells : {false, true}) {
      HeadlessConsole h;
      if (cells) {
        WriteCells(h.con, c.text + U"x");
      } else {
        Write(h.con, std::u32string_view(c.text + U"x"));
      }
      EXPECT_EQ(h.Screen().at(1, 1), c.first) << (cells ? "cells" : "write");
      EXPECT_EQ(h.Screen().at(c.nextColumn, 1), (Cell{U'x', 0x07}));
    }
  }

  // A mark after a cursor move has no character to join: it is not shown.
  HeadlessConsole h;
  Write(h.con, std::u32string_view(U"e"));
  GotoXY(h.con, 5, 1);
  Write(h.con, std::u32string_view(U"\u0301x"));
  EXPECT_EQ(h.Screen().at(1, 1), (Cell{U'e', 0x07}));
  EXPECT_EQ(h.Screen().at(5, 1), (Cell{U'x', 0x07}));
  // The dump shows the cell as written.
  Write(h.con, std::u32string_view(U"\u0301"));
  EXPECT_EQ(ScreenUtf8(h.Screen(), 5, 1, 1), "x\xCC\x81");

  // Recolouring a letter (the bold letter of a name) keeps its accent.
  GotoXY(h.con, 5, 1);
  TextColor(h.con, 15);
  EXPECT_FALSE(RecolorCharacter(h.con, U'y'));
  EXPECT_TRUE(RecolorCharacter(h.con, U'x'));
  EXPECT_EQ(h.Screen().at(5, 1), (Cell{U'x', 0x0F, CellPart::Whole, 1, {0x301}}));
}

}  // namespace
