// The SVG renderer on a screen of a few cells: each cell's colours, text,
// line drawing, shades, blinking and the cursor as the fragments written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "svg_render.h"

namespace {

// Fragments are matched as plain substrings of the whole SVG, style block included, so an absent
// one must be spelled as an element would write it: class="blink" never matches the .blink rule
// that is written for each picture.
struct RenderCase {
  const char* name;
  std::function<void(ScreenBuffer&, CursorView&)> paint;
  std::vector<std::string> expected;  // fragments the picture must hold
  std::vector<std::string> absent;    // and must not
};

// A failure names the case, not the bytes of its function object.
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

// Columns and rows count from 1. Each code point takes one cell, with no wrapping or double width,
// so the text must fit its row. In `attr` the low four bits are the foreground, bits 4 to 6 the
// background and bit 7 blinking: 0x1E is colour 14 on colour 1.
void Put(ScreenBuffer& s, int column, int row, std::u32string_view text, std::uint8_t attr) {
  for (const char32_t ch : text) s.at(column++, row) = Cell{ch, attr};
}

// Pixel values follow from 10 by 20 cells: x is (column - 1) * 10, and a text's y is (row - 1) *
// 20 + 15, so row 2 has its baseline at 35.
const RenderCase kRenderCases[] = {
    {"a cell's background and text colour",
     [](ScreenBuffer& s, CursorView&) { Put(s, 1, 1, U"A", 0x1E); },
     {R"(<rect x="0" y="0" width="10" height="20" fill="#0000AA"/>)",
      R"(<text x="0" y="15" fill="#FFFF55">A</text>)"},
     {"class=\"blink\""}},
    {"a run of one colour is one text, each character on its cell",
     [](ScreenBuffer& s, CursorView&) { Put(s, 1, 2, U"H x", 0x0F); },
     {R"(<text x="0 10 20" y="35" fill="#FFFFFF">H x</text>)"},
     {}},
    {"a change of colour starts a new run; a background run is one rectangle",
     [](ScreenBuffer& s, CursorView&) {
       // 0x4F and 0x41 share background 4, hence one rectangle 30 wide, but their foregrounds 15
       // and 1 split the text in two.
       Put(s, 1, 1, U"ab", 0x4F);
       Put(s, 3, 1, U"c", 0x41);
     },
     {R"(<rect x="0" y="0" width="30" height="20" fill="#AA0000"/>)",
      R"(<text x="0 10" y="15" fill="#FFFFFF">ab</text>)",
      R"(<text x="20" y="15" fill="#0000AA">c</text>)"},
     {}},
    {"dark and light colours of one hue differ",
     [](ScreenBuffer& s, CursorView&) {
       Put(s, 1, 1, U"d", 0x06);
       Put(s, 2, 1, U"e", 0x08);
       Put(s, 3, 1, U"f", 0x0D);
     },
     {R"(fill="#AA5500">d<)", R"(fill="#555555">e<)", R"(fill="#FF55FF">f<)"},
     {}},
    {"bit 7 blinks",
     [](ScreenBuffer& s, CursorView&) { Put(s, 1, 1, U"W", 0x8F); },
     {R"(<text x="0" y="15" fill="#FFFFFF" class="blink">W</text>)", "@keyframes blink"},
     {}},
    {"markup characters are escaped",
     [](ScreenBuffer& s, CursorView&) { Put(s, 1, 1, U"<&>", 0x07); },
     {R"(>&lt;&amp;&gt;</text>)"},
     {}},
    {"text in its background's colour shows nothing",
     [](ScreenBuffer& s, CursorView&) { Put(s, 1, 1, U"X", 0x00); },
     {},
     {"<text"}},
    {"a double-line corner and edge join up",
     [](ScreenBuffer& s, CursorView&) { Put(s, 1, 1, U"╒═", 0x0B); },
     {R"(<path d="M5 7V20M5 7H20M5 13H20" stroke="#55FFFF"/>)"},
     {"<text"}},
    {"a single line meets the double line above it at its lower stroke",
     [](ScreenBuffer& s, CursorView&) {
       // The single arm going down starts at the lower stroke, y 13, and ends at the cell edge,
       // 20; the line below runs from 20 to 40. As they touch at x 5, they join into M5 13V40.
       Put(s, 1, 1, U"╤", 0x09);
       Put(s, 1, 2, U"│", 0x09);
     },
     {R"(<path d="M5 13V40M0 7H10M0 13H10" stroke="#5555FF"/>)"},
     {}},
    {"a light shade is the foreground a quarter strong",
     [](ScreenBuffer& s, CursorView&) { Put(s, 2, 1, U"░▓", 0x07); },
     {R"(<rect x="10" y="0" width="10" height="20" fill="#AAAAAA" fill-opacity="0.25"/>)",
      R"(<rect x="20" y="0" width="10" height="20" fill="#AAAAAA" fill-opacity="0.75"/>)"},
     {"<text"}},
    {"a visible cursor blinks on its cell",
     [](ScreenBuffer& s, CursorView& c) {
       // The cursor takes its cell's foreground, here colour 7, so the cell is painted first to
       // fix the expected fill.
       Put(s, 2, 2, U".", 0x07);
       c = CursorView{2, 2, true};
     },
     {R"(<rect x="10" y="20" width="10" height="20" fill="#AAAAAA" class="blink" )"},
     {}},
    {"a hidden cursor is not drawn",
     [](ScreenBuffer&, CursorView& c) {
       c = CursorView{2, 2, false};
     },
     {},
     {R"(x="10" y="20")"}},
};

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, WritesTheCellsAsSeen) {
  ScreenBuffer screen = BlankScreenBuffer();
  CursorView cursor{};
  GetParam().paint(screen, cursor);
  // The cases are rendered as 3 by 2 cells, so whatever a case paints must lie within columns 1 to
  // 3 and rows 1 to 2 to appear.
  const std::string svg = ScreenSvg(screen, cursor, 3, 2);
  EXPECT_TRUE(svg.starts_with(
      R"(<svg xmlns="http://www.w3.org/2000/svg" xml:space="preserve" width="30" height="40" viewBox="0 0 30 40">)"))
      << svg;
  // Cells with background 0 get no rectangle of their own and rely on this black one beneath
  // everything.
  EXPECT_NE(svg.find(R"(<rect width="30" height="40" fill="#000000"/>)"), std::string::npos);
  for (const std::string& fragment : GetParam().expected) {
    EXPECT_NE(svg.find(fragment), std::string::npos) << "missing " << fragment << "\n" << svg;
  }
  for (const std::string& fragment : GetParam().absent) {
    EXPECT_EQ(svg.find(fragment), std::string::npos) << "unexpected " << fragment << "\n" << svg;
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, RenderTest, ::testing::ValuesIn(kRenderCases),
                         [](const auto& param) {
                           // GoogleTest wants unique names without spaces or punctuation, so "bit
                           // 7 blinks" becomes bit7blinks. Two cases whose names differ only in
                           // the dropped characters would clash.
                           std::string name;
                           for (const char* p = param.param.name; *p; ++p) {
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST(Render, LeavesOutCellsBeyondTheSizeAsked) {
  ScreenBuffer screen = BlankScreenBuffer();
  // One cell just past the right edge and one just below the bottom, in colours that would show
  // both a letter and a blue background if drawn.
  Put(screen, 4, 1, U"Z", 0x1F);
  Put(screen, 1, 3, U"Y", 0x1F);
  const std::string svg = ScreenSvg(screen, CursorView{}, 3, 2);
  EXPECT_EQ(svg.find(">Z<"), std::string::npos);
  EXPECT_EQ(svg.find(">Y<"), std::string::npos);
  EXPECT_EQ(svg.find("#0000AA"), std::string::npos);
}

}  // namespace
