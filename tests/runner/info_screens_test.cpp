// The help (F1) and information (F3) screens: their cells, the key that
// closes them, the keys and mouse releases around them, and the menu after.
#include "runner/info_screens.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "runner/color_scheme.h"
#include "runner/menu_draw.h"
#include "runner/menu_key.h"

namespace {

// Three selections with bold letters W, S and B; each command names it.
const std::string kMenu = DosLines({
    "%Main Menu",
    "*Word Processor",
    "?Write letters",
    "+echo one",
    "*Spreadsheet",
    "+echo two",
    "*Backup",
    "+echo three",
    "%Second",
    "*Alpha",
    "+echo alpha",
    "#END",
});

struct Display {
  bool color;
  const ColorScheme* scheme;
};
const Display kDisplays[] = {{true, &kColorScheme}, {false, &kMonochromeScheme}};

struct Line {
  bool heading;
  std::string text;
};

// The command summary exactly as it must read, rows 4 to 20.
const std::vector<Line> kHelpBody = {
    {true, "GENERAL"},
    {false, "   Esc               Quit the menu"},
    {false, "   F1                Help"},
    {false, "   F2                Make CHANGES to the current menu"},
    {false, "   F3                Program information"},
    {false, "   F4                Blank the screen (manually)"},
    {true, "CHOOSING A SELECTION"},
    {false, "   RETURN (\x11\xC4\xD9)      Execute the highlighted selection"},
    {false, "   Bold Letter       Immediately executes that selection"},
    {true, "MOVING AMONG SELECTIONS"},
    {false, "   \x18                 Move UP to the previous selection"},
    {false, "   \x19                 Move DOWN to the next selection"},
    {true, "MOVING AMONG MENU SCREENS"},
    {false, "   Home              Move to the FIRST menu screen"},
    {false, "   End               Move to the LAST menu screen"},
    {false, "   \x1B or PgDn         Move to the PREVIOUS menu screen"},
    {false, "   \x1A or PgUp         Move to the NEXT menu screen"},
};

// The menu with the common parts of both screens drawn over it: the heading
// row, the cleared body window and the blinking prompt.
ScreenBuffer Overlay(const ScreenBuffer& menu, const ColorScheme& s, const std::string& title,
                     int titleColumn, int bodyLeft) {
  ScreenBuffer e = menu;
  const std::uint8_t heading = MakeAttr(s.infoHeadingColor, 0);
  for (int col = 3; col <= 78; ++col) e.at(col, 2) = Cell{' ', heading};
  for (std::size_t i = 0; i < title.size(); ++i)
    e.at(titleColumn + static_cast<int>(i), 2) =
        Cp437Cell(static_cast<std::uint8_t>(title[i]), heading);
  for (int row = 4; row <= 21; ++row)
    for (int col = bodyLeft; col <= 77; ++col) e.at(col, row) = Cell{' ', heading};
  const std::string prompt = "Hit any key";
  for (std::size_t i = 0; i < prompt.size(); ++i)
    e.at(66 + static_cast<int>(i), 23) =
        Cp437Cell(static_cast<std::uint8_t>(prompt[i]), MakeAttr(s.infoHeadingColor, 0, true));
  return e;
}

// Shows a screen on a started runner with selection 2 highlighted; gives the
// menu before and the frame shown while the screen waited.
struct Shown {
  ScreenBuffer menu;
  Frame frame;
};
Shown ShowOn(MenuRun& run, void (*show)(Runner&)) {
  run.Start();
  HighlightSelection(run.runner, 2);
  Shown s{run.h.Screen(), {}};
  run.h.backend.PushKey('x', 500);
  const std::size_t first = run.recorder.frames.size();
  show(run.runner);
  EXPECT_GT(run.recorder.frames.size(), first);
  if (run.recorder.frames.size() > first) s.frame = run.recorder.frames[first];
  return s;
}

TEST(HelpScreen, CellsInColourAndMonochrome) {
  for (const Display& d : kDisplays) {
    SCOPED_TRACE(d.color ? "colour" : "monochrome");
    MenuRun run(kMenu, d.color);
    const Shown shown = ShowOn(run, ShowHelpScreen);
    const ColorScheme& s = *d.scheme;

    ScreenBuffer expected = Overlay(shown.menu, s, "QikPik COMMANDS", 34, 10);
    for (std::size_t i = 0; i < kHelpBody.size(); ++i) {
      const Line& line = kHelpBody[i];
      const std::uint8_t attr = MakeAttr(line.heading ? s.infoHeadingColor : s.infoTextColor, 0);
      for (std::size_t j = 0; j < line.text.size(); ++j)
        expected.at(10 + static_cast<int>(j), 4 + static_cast<int>(i)) =
            Cp437Cell(static_cast<std::uint8_t>(line.text[j]), attr);
    }
    EXPECT_EQ(shown.frame.screen, expected) << DumpScreen(shown.frame.screen);

    // The glyphs below 20h stand where the table puts them, as characters.
    const ScreenBuffer& f = shown.frame.screen;
    EXPECT_EQ(ScreenText(f, 21, 11, 3), "\x11\xC4\xD9");
    EXPECT_EQ(f.at(13, 14).ch, Cp437(0x18));
    EXPECT_EQ(f.at(13, 15).ch, Cp437(0x19));
    EXPECT_EQ(f.at(13, 19).ch, Cp437(0x1B));
    EXPECT_EQ(f.at(13, 20).ch, Cp437(0x1A));
    // Every explanation starts at column 31.
    for (int row : {5, 6, 7, 8, 9, 11, 12, 14, 15, 17, 18, 19, 20}) {
      EXPECT_EQ(f.at(30, row).ch, ' ') << "row " << row;
      EXPECT_NE(f.at(31, row).ch, ' ') << "row " << row;
    }
    EXPECT_EQ(ScreenText(f, 10, 21, 68), std::string(68, ' '));
    EXPECT_EQ(f.at(66, 23).attr, 0x8F);  // White and blinking on both displays
  }
}

// Restricted mode refuses F2: its line is not offered, and the lines after
// it move up one row.
TEST(HelpScreen, RestrictedModeLeavesOutWhatItRefuses) {
  for (const Display& d : kDisplays) {
    SCOPED_TRACE(d.color ? "colour" : "monochrome");
    MenuRun run(kMenu, d.color);
    run.runner.restricted = true;
    const Shown shown = ShowOn(run, ShowHelpScreen);
    const ColorScheme& s = *d.scheme;

    ScreenBuffer expected = Overlay(shown.menu, s, "QikPik COMMANDS", 34, 10);
    int row = 4;
    for (const Line& line : kHelpBody) {
      if (line.text.starts_with("   F2 ")) continue;
      const std::uint8_t attr = MakeAttr(line.heading ? s.infoHeadingColor : s.infoTextColor, 0);
      for (std::size_t j = 0; j < line.text.size(); ++j)
        expected.at(10 + static_cast<int>(j), row) =
            Cp437Cell(static_cast<std::uint8_t>(line.text[j]), attr);
      ++row;
    }
    EXPECT_EQ(row, 20);
    EXPECT_EQ(shown.frame.screen, expected) << DumpScreen(shown.frame.screen);
    const ScreenBuffer& f = shown.frame.screen;
    EXPECT_EQ(ScreenText(f, 10, 6, 25), "   F1                Help");
    EXPECT_EQ(ScreenText(f, 10, 7, 40), "   F3                Program information");
    EXPECT_EQ(ScreenText(f, 10, 20, 68), std::string(68, ' '));
  }
}

TEST(InfoScreen, CellsInColourAndMonochrome) {
  for (const Display& d : kDisplays) {
    SCOPED_TRACE(d.color ? "colour" : "monochrome");
    MenuRun run(kMenu, d.color);
    const Shown shown = ShowOn(run, ShowInfoScreen);
    const ColorScheme& s = *d.scheme;
    const ScreenBuffer& f = shown.frame.screen;
    const std::uint8_t heading = MakeAttr(s.infoHeadingColor, 0);
    const std::uint8_t text = MakeAttr(s.infoTextColor, 0);

    // The body is the wording's; all around it is fixed.
    ScreenBuffer around = Overlay(shown.menu, s, "QikPik version 1.1", 33, 9);
    ScreenBuffer framed = f;
    for (int row = 4; row <= 21; ++row)
      for (int col = 9; col <= 77; ++col) framed.at(col, row) = around.at(col, row);
    EXPECT_EQ(framed, around) << DumpScreen(f);

    // Which rows are blank, which hold text, and in which colour.
    enum Kind { Blank, Text, Heading };
    const Kind rows[] = {Blank, Text,  Text, Text, Text, Text,    Text, Blank, Text,
                         Text,  Blank, Text, Text, Text, Heading, Text, Blank, Heading};
    for (int i = 0; i < 18; ++i) {
      const int row = 4 + i;
      SCOPED_TRACE("row " + std::to_string(row) + ": " + RowText(f, row));
      const std::string line = ScreenText(f, 9, row, 69);
      const std::size_t last = line.find_last_not_of(' ');
      if (rows[i] == Blank) {
        EXPECT_EQ(last, std::string::npos);
        continue;
      }
      ASSERT_NE(last, std::string::npos);
      // At most 64 characters: nothing wraps in the 69-column window.
      EXPECT_LT(last, 64u);
      for (std::size_t c = 0; c <= last; ++c) {
        const Cell cell = f.at(9 + static_cast<int>(c), row);
        if (cell.ch != ' ') {
          ASSERT_EQ(cell.attr, rows[i] == Heading ? heading : text);
        }
      }
      // Cells past the line's end are the cleared window.
      for (int col = 9 + static_cast<int>(last) + 1; col <= 77; ++col)
        ASSERT_EQ(f.at(col, row), (Cell{' ', heading}));
    }
    EXPECT_EQ(ScreenText(f, 9, 18, 27), "                         OR");
    // The contact lines are indented; the closing line starts the row.
    for (int row : {15, 16, 17}) EXPECT_EQ(ScreenText(f, 9, row, 3), "   ") << row;
    EXPECT_NE(f.at(9, 21).ch, ' ');
    EXPECT_NE(f.at(9, 5).ch, ' ');
  }
}

TEST(InfoScreen, WordingNamesNoContactDetails) {
  MenuRun run(kMenu);
  const Shown shown = ShowOn(run, ShowInfoScreen);
  std::string body;
  for (int row = 4; row <= 21; ++row) body += ScreenText(shown.frame.screen, 9, row, 69) + "\n";
  for (const char* banned : {"@", "http", "www.", "://", "Tel", "Phone", "Street", "P.O."})
    EXPECT_EQ(body.find(banned), std::string::npos) << banned << " in\n" << body;
  for (char c : body) EXPECT_FALSE(c >= '0' && c <= '9') << "a number in\n" << body;
  EXPECT_NE(body.find("menu shell for text terminals"), std::string::npos) << body;
  // The terms are named, and where to read them.
  EXPECT_NE(body.find("pass on this program under the MIT"), std::string::npos) << body;
  EXPECT_NE(body.find("licence; its terms are in the LICENSE file"), std::string::npos) << body;
}

TEST(InfoScreens, TheMenuComesBackExactly) {
  for (auto show : {ShowHelpScreen, ShowInfoScreen}) {
    MenuRun run(kMenu);
    run.Start();
    HighlightSelection(run.runner, 2);
    const ScreenBuffer before = run.h.Screen();
    const int x = WhereX(run.h.con), y = WhereY(run.h.con);
    // An extended key closes it, with both its codes and all typed ahead.
    run.h.backend.PushExtended(scan::kF1);
    run.h.backend.PushText("abc", 0);
    run.h.backend.PushExtended(scan::kDown, 0);
    show(run.runner);
    EXPECT_EQ(run.h.Screen(), before) << run.h.Dump();
    EXPECT_TRUE(IsSelectionArea(run.h.con));
    EXPECT_EQ(WhereX(run.h.con), x);
    EXPECT_EQ(WhereY(run.h.con), y);
    EXPECT_FALSE(KeyPressed(run.h.con));
  }
}

// The last frame before quitting: what the menu showed when Esc came.
ScreenBuffer MenuBeforeQuit(const std::function<void(HeadlessBackend&)>& keys) {
  MenuRun run(kMenu);
  keys(run.h.backend);
  run.h.backend.PushKey(ascii::kEsc, 1000);
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(MenuRun::Batch(), "");
  const std::vector<Frame>& frames = run.recorder.frames;
  for (auto f = frames.rbegin(); f != frames.rend(); ++f) {
    if (ScreenText(f->screen, 39, 2, 9) == "Main Menu") return f->screen;
  }
  ADD_FAILURE() << "no menu frame";
  return {};
}

TEST(InfoScreens, UpAndDownStillMoveTheHighlightAfterwards) {
  using namespace scan;
  for (std::uint8_t key : {kF1, kF3}) {
    SCOPED_TRACE(key == kF1 ? "F1" : "F3");
    const ScreenBuffer with = MenuBeforeQuit([key](HeadlessBackend& b) {
      b.PushExtended(kDown);
      b.PushExtended(key);
      b.PushKey('x', 500);
      b.PushExtended(kUp);
      b.PushExtended(kUp);
    });
    const ScreenBuffer without = MenuBeforeQuit([](HeadlessBackend& b) {
      b.PushExtended(kDown);
      b.PushExtended(kUp);
      b.PushExtended(kUp);
    });
    EXPECT_EQ(with, without) << DumpScreen(with);
    EXPECT_EQ(ScreenText(with, 25, 9, 6), "Backup");
    EXPECT_EQ(with.at(25, 9).attr, 0x71);  // highlighted
  }
}

TEST(InfoScreens, KeysAndMouseAroundTheScreens) {
  using namespace scan;
  using Script = std::function<void(HeadlessBackend&)>;
  struct Case {
    const char* what;
    bool mouse;
    Script keys;  // then Enter, then Esc
    const char* batch;
  };
  const Case cases[] = {
      {"F1 while the help is shown closes it and is used up", false,
       [](HeadlessBackend& b) {
         b.PushExtended(kF1);
         b.PushExtended(kF1, 500);
         b.PushExtended(kDown, 500);
       },
       "echo two\r\nMENU T.MDF\r\n"},
      {"F3 while the information is shown closes it and is used up", false,
       [](HeadlessBackend& b) {
         b.PushExtended(kF3);
         b.PushExtended(kF3, 500);
         b.PushExtended(kDown, 500);
       },
       "echo two\r\nMENU T.MDF\r\n"},
      {"keys typed ahead are all swallowed", false,
       [](HeadlessBackend& b) {
         b.PushExtended(kF1);
         b.PushExtended(kDown, 500);
         b.PushExtended(kDown, 0);
         b.PushKey(ascii::kEnter, 0);
         // One B left over would run Backup.
         b.PushText("BBB", 0);
       },
       "echo one\r\nMENU T.MDF\r\n"},
      {"a mouse release is kept for the next wait, which acts on it first", true,
       [](HeadlessBackend& b) {
         b.PushExtended(kF1);
         b.PushMouseRelease(0, 40, 12, 500);
         b.PushKey('x', 500);
         // Had the screen taken the release, this Down and the Enter would run
         // selection 2.
         b.PushExtended(kDown, 500);
       },
       "echo one\r\nMENU T.MDF\r\n"},
      {"a mouse movement during the screen is forgotten", true,
       [](HeadlessBackend& b) {
         b.PushExtended(kF3);
         b.PushMouseMove(70, 20, 500);
         b.PushKey('x', 500);
       },
       "echo one\r\nMENU T.MDF\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun run(kMenu, true, c.mouse);
    c.keys(run.h.backend);
    run.h.backend.PushKey(ascii::kEnter, 500);
    run.h.backend.PushKey(ascii::kEsc, 500);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(MenuRun::Batch(), c.batch);
  }
}

TEST(InfoScreens, TheScreenStaysUntilAKeyEvenAfterAMouseRelease) {
  MenuRun run(kMenu, true, /*mouse=*/true);
  HeadlessBackend& b = run.h.backend;
  b.PushExtended(scan::kF1);
  b.PushMouseRelease(0, 40, 12, 500);
  b.PushKey('x', 5000);
  run.Run();
  // Every frame from the help screen on shows it until the key came.
  const std::vector<Frame>& frames = run.recorder.frames;
  std::size_t i = 0;
  while (i < frames.size() && ScreenText(frames[i].screen, 66, 23, 11) != "Hit any key") ++i;
  ASSERT_LT(i, frames.size());
  const LocalTime shownAt = frames[i].time;
  while (i < frames.size() && ScreenText(frames[i].screen, 66, 23, 11) == "Hit any key") ++i;
  ASSERT_LT(i, frames.size());
  const LocalTime goneAt = frames[i].time;
  const int shownMs = shownAt.second * 1000 + shownAt.hundredths * 10;
  const int goneMs = goneAt.second * 1000 + goneAt.hundredths * 10;
  EXPECT_EQ(goneMs - shownMs, 5500);
}

}  // namespace
