// The golden file layout: one changed cell is one changed line, letters stay
// with their colours, and the diff a failure prints.
#include "golden_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

// Renders small in-memory screens with GoldenText and checks the exact text that comes out,
// without running a program or reading a file. The parameterized cases go the whole round: a
// screen is rendered, its legend is read back with LegendOf, a changed copy is rendered with those
// letters, and the UnifiedDiff of both texts is cut down to its changed lines. The other tests pin
// the legend, the character mapping, the attribute names and the hunk arithmetic separately.
constexpr std::uint8_t kGreyOnBlack = 0x07, kWhiteOnBlue = 0x1F, kYellowOnBlue = 0x1E;

// Row 1 makes 1F the first attribute the legend scan meets, so without an earlier legend it
// becomes a and the blank cells' 07 becomes b; the expected rows rely on those letters.
ScreenBuffer TwoColourScreen() {
  ScreenBuffer screen = BlankScreenBuffer();
  for (int column = 1; column <= kScreenColumns; ++column) screen.at(column, 1).attr = kWhiteOnBlue;
  return screen;
}

std::string Text(const ScreenBuffer& screen, const Legend& previous = {}) {
  // The cursor's column comes first: {5, 3, true} is written as row 3, column 5, shown.
  return GoldenText("a screen", screen, CursorView{5, 3, true}, previous);
}

// The changed lines of a diff, without its headers and context.
std::vector<std::string> Changes(const std::string& diff) {
  std::vector<std::string> changes;
  std::size_t at = 0;
  while (at < diff.size()) {
    const std::size_t end = diff.find('\n', at);
    const std::string line = diff.substr(at, end - at);
    at = end == std::string::npos ? diff.size() : end + 1;
    // This prefix test would also drop a changed line whose own text began with -- or ++; no line
    // of a golden text begins so.
    const bool header = line.rfind("---", 0) == 0 || line.rfind("+++", 0) == 0;
    if (!header && (line[0] == '-' || line[0] == '+')) changes.push_back(line);
  }
  return changes;
}

struct OneCellCase {
  const char* name;
  std::function<void(ScreenBuffer&)> change;
  std::vector<std::string> changes;  // the diff's - and + lines
};

// In the first case column 7 of row 12 turns from b to a: six b, one a and 73 b make the 80 cells.
// A new colour also adds its legend line, while a new character leaves the attribute rows alone.
const OneCellCase kOneCell[] = {
    {"ColourAlreadyOnTheScreen",
     [](ScreenBuffer& s) { s.at(7, 12).attr = kWhiteOnBlue; },
     {"-12 |" + std::string(80, 'b') + "|", "+12 |bbbbbba" + std::string(73, 'b') + "|"}},
    {"ColourNewToTheScreen",
     [](ScreenBuffer& s) { s.at(80, 25).attr = kYellowOnBlue; },
     {"+  c 1E yellow on blue", "-25 |" + std::string(80, 'b') + "|",
      "+25 |" + std::string(79, 'b') + "c|"}},
    {"Character",
     [](ScreenBuffer& s) { s.at(1, 2).ch = U'═'; },
     {"-02 |" + std::string(80, ' ') + "|", "+02 |═" + std::string(79, ' ') + "|"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const OneCellCase& c, std::ostream* os) {
  *os << c.name;
}

class OneCell : public testing::TestWithParam<OneCellCase> {};

TEST_P(OneCell, ChangesOneRowOfTheFile) {
  const ScreenBuffer before = TwoColourScreen();
  const std::string old = Text(before);
  ScreenBuffer after = before;
  GetParam().change(after);
  const std::string now = Text(after, LegendOf(old));
  EXPECT_EQ(Changes(UnifiedDiff(old, now, "old", "new")), GetParam().changes)
      << UnifiedDiff(old, now, "old", "new");
}

INSTANTIATE_TEST_SUITE_P(Golden, OneCell, testing::ValuesIn(kOneCell),
                         [](const testing::TestParamInfo<OneCellCase>& p) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique.
                           return std::string(p.param.name);
                         });

TEST(GoldenText, StartsWithTheCursorAndTheLegend) {
  const std::string text = Text(TwoColourScreen());
  EXPECT_EQ(text.substr(0, text.find("text:\n")),
            "# a screen\n"
            "# written by ./dev goldens, compared by golden_tests: not edited by hand\n"
            "cursor: row 3, column 5, shown\n"
            "legend:\n"
            "  a 1F white on blue\n"
            "  b 07 light grey on black\n");
  EXPECT_NE(text.find("\n   |....:....1....:....2"), std::string::npos);
}

TEST(GoldenText, ColoursKeepTheLettersTheFileGaveThem) {
  // The file had yellow on blue as "a": the screen's first colour does not
  // take that letter from it, and a letter no longer used is dropped.
  const Legend previous = {{'a', kYellowOnBlue}, {'b', kGreyOnBlack}, {'z', 0x4F}};
  ScreenBuffer screen = TwoColourScreen();
  screen.at(3, 3).attr = kYellowOnBlue;
  const std::string text = Text(screen, previous);
  EXPECT_NE(text.find("legend:\n"
                      "  a 1E yellow on blue\n"
                      "  b 07 light grey on black\n"
                      "  c 1F white on blue\n"
                      "text:\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n03 |bbabbbbb"), std::string::npos) << text;
  EXPECT_EQ(LegendOf(text), (Legend{{'a', 0x1E}, {'b', 0x07}, {'c', 0x1F}}));
}

TEST(GoldenText, ControlCodesShowAsTheirPicturesAndWideCharactersOnce) {
  ScreenBuffer screen = BlankScreenBuffer();
  screen.at(1, 1).ch = 0x1B;
  screen.at(2, 1).ch = 0x7F;
  screen.at(3, 1) = Cell{U'漢', 0x07, CellPart::Left};
  screen.at(4, 1) = Cell{U' ', 0x07, CellPart::Right};
  screen.at(5, 1).ch = 0x85;
  const std::string text = Text(screen);
  // The wide character covers two cells but is written once, so five cells give four characters
  // and 75 spaces fill the row.
  EXPECT_NE(text.find("\n01 |␛␡漢\uFFFD" + std::string(75, ' ') + "|\n"), std::string::npos)
      << text;
}

TEST(GoldenText, BlinkingIsNamed) {
  EXPECT_EQ(AttrName(0x8E), "yellow on black, blinking");
  EXPECT_EQ(AttrName(0x70), "black on light grey");
}

TEST(UnifiedDiff, NumbersItsRunsAndJoinsNearOnes) {
  const std::string a = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n";
  const std::string b = "1\n2\nthree\n4\n5\n6\nseven\n8\n9\n10\n11\n12\nthirteen\n";
  EXPECT_EQ(UnifiedDiff(a, b, "old", "new"),
            "--- old\n+++ new\n"
            "@@ -1,9 +1,9 @@\n 1\n 2\n-3\n+three\n 4\n 5\n 6\n-7\n+seven\n 8\n 9\n"
            "@@ -11,2 +11,3 @@\n 11\n 12\n+thirteen\n");
  EXPECT_EQ(UnifiedDiff(a, a, "old", "new"), "");
}

}  // namespace
