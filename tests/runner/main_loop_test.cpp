// Whole runs of the runner: start-up, the key table and its wrap-arounds,
// bold letters, the mouse, blanking from the loop, and the ways out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/mouse.h"
#include "run_fixture.h"
#include "runner/menu_key.h"
#include "runner/runner.h"

namespace {

// Three screens of 3, 2 and 1 selections; each selection's command names it.
const std::string kThreeScreens = DosLines({
    "%Main Menu",
    "*Word Processor",
    "+echo S1-1",
    "*Spreadsheet",
    "+echo S1-2",
    "*Backup",
    "+echo S1-3",
    "%Second",
    "*Alpha",
    "+echo S2-1",
    "*Another",
    "+echo S2-2",
    "%Third",
    "*Games",
    "+echo S3-1",
    "#END OF T.MDF",
});

// The batch a run leaves after executing a selection: its command, then the line that starts the
// menu again with the same file, each ended by CR LF. The name is fixed, so this fits runs on
// T.MDF; the default-file test spells its own text out.
std::string Executed(const char* command) {
  return std::string(command) + "\r\nMENU T.MDF\r\n";
}

using Script = std::function<void(HeadlessBackend&)>;

// The flag is needed because one number can be two keys: 72 is the letter H as a plain code and Up
// as an extended one.
struct Key {
  bool extended;
  std::uint8_t code;
};

// The keys, then Enter: the batch file names the selection that was current.
Script Keys(std::vector<Key> keys) {
  // The keys are captured by value, since the script is called after this function has returned
  // and its parameter is gone.
  return [keys](HeadlessBackend& b) {
    for (const Key& k : keys) k.extended ? b.PushExtended(k.code) : b.PushKey(k.code);
    // Enter runs whatever is highlighted, so a key that did nothing shows up as the first
    // selection's command.
    b.PushKey(ascii::kEnter);
  };
}
Key Ext(std::uint8_t code) {
  return {true, code};
}
// The cast keeps the code in 0 to 255 where char is signed.
Key Chr(char code) {
  return {false, static_cast<std::uint8_t>(code)};
}

// One row of a table: the events to queue and the command that the batch must then hold.
struct RunCase {
  const char* what;
  Script script;
  const char* expectedCommand;  // null: the run quits with an empty batch
};

// Plays each case on a MenuRun of its own, so that no highlight, screen or queued event carries
// over. Events are queued before the run starts, because Run() returns after the runner has ended.
void ExpectRuns(const std::string& mdf, const std::vector<RunCase>& cases, bool mouse = false) {
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun run(mdf, true, mouse);
    // An old batch is put there first, so an empty one at the end means that the runner emptied
    // it, not that nobody wrote it.
    MenuRun::WriteFile("{TEMP}.BAT", "stale\r\n");
    c.script(run.h.backend);
    // Whatever the script did, Esc ends a run that is still in the loop.
    run.h.backend.PushKey(ascii::kEsc, 1000);
    EXPECT_EQ(run.Run(), 0);
    // A case that expects a command but never executes one ends by the Esc above with an empty
    // batch, so it fails here instead of hanging.
    EXPECT_EQ(MenuRun::Batch(), c.expectedCommand ? Executed(c.expectedCommand) : "");
  }
}

// Each script moves and then presses Enter, so the echoed name tells both the screen and the
// selection reached. On screen 1, three Downs go 1, 2, 3 and back to 1. Down, Right, Left ends on
// S1-1 and not S1-2, because a screen that is shown again forgets its old highlight.
TEST(MainLoop, NavigationTableWithThreeScreens) {
  using namespace scan;
  ExpectRuns(
      kThreeScreens,
      {
          {"Enter", Keys({}), "echo S1-1"},
          {"Down", Keys({Ext(kDown)}), "echo S1-2"},
          {"Alt+D", Keys({Ext(kAltD)}), "echo S1-2"},
          {"Down past the last", Keys({Ext(kDown), Ext(kDown), Ext(kDown)}), "echo S1-1"},
          {"Up from the first", Keys({Ext(kUp)}), "echo S1-3"},
          {"Right", Keys({Ext(kRight)}), "echo S2-1"},
          {"PgUp is next", Keys({Ext(kPgUp)}), "echo S2-1"},
          {"Left from 1 is 3", Keys({Ext(kLeft)}), "echo S3-1"},
          {"PgDn from 1 is 3", Keys({Ext(kPgDn)}), "echo S3-1"},
          {"Right from 3 is 1", Keys({Ext(kRight), Ext(kRight), Ext(kRight)}), "echo S1-1"},
          {"a screen starts on its first selection", Keys({Ext(kDown), Ext(kRight), Ext(kLeft)}),
           "echo S1-1"},
          {"Up wraps on screen 2", Keys({Ext(kRight), Ext(kUp)}), "echo S2-2"},
          {"End", Keys({Ext(kEnd)}), "echo S3-1"},
          {"Home", Keys({Ext(kEnd), Ext(kHome)}), "echo S1-1"},
          {"Home on screen 1 resets the highlight", Keys({Ext(kDown), Ext(kHome)}), "echo S1-1"},
          {"one selection: Down stays", Keys({Ext(kEnd), Ext(kDown)}), "echo S3-1"},
          {"one selection: Up stays", Keys({Ext(kEnd), Ext(kUp)}), "echo S3-1"},
          {"extended keys outside the table do nothing", Keys({Ext(83), Ext(82), Ext(59 + 5)}),
           "echo S1-1"},
          {"an extended code 104 is upper-cased to 72 (Up)", Keys({Ext(104)}), "echo S1-3"},
          {"F4 blanks; the waking Down is swallowed", Keys({Ext(kF4), Ext(kDown)}), "echo S1-1"},
      });
}

// Every case first goes Down to the second selection. S1-2 then means that the key left the menu
// alone, and S1-1 that the screen was drawn anew with its highlight reset.
TEST(MainLoop, OneScreenIgnoresScreenMoves) {
  using namespace scan;
  const std::string mdf =
      DosLines({"%Only", "*First", "+echo S1-1", "*Second", "+echo S1-2", "#END"});
  ExpectRuns(mdf, {
                      {"Left", Keys({Ext(kDown), Ext(kLeft)}), "echo S1-2"},
                      {"Right", Keys({Ext(kDown), Ext(kRight)}), "echo S1-2"},
                      {"PgUp", Keys({Ext(kDown), Ext(kPgUp)}), "echo S1-2"},
                      {"PgDn", Keys({Ext(kDown), Ext(kPgDn)}), "echo S1-2"},
                      {"Home redraws screen 1", Keys({Ext(kDown), Ext(kHome)}), "echo S1-1"},
                      {"End redraws screen 1", Keys({Ext(kDown), Ext(kEnd)}), "echo S1-1"},
                  });
}

// A bold letter runs its selection without Enter. The scripts built by Keys() expect their letter
// to find nothing, and their Enter then runs the first selection, which is still highlighted.
TEST(MainLoop, BoldLetters) {
  // The bold letter is the first capital, not the first character: dBASE III answers to B, which
  // leaves D to Delete, and "exit to dos" has none. Word Processor and Wordstar share W to test
  // which of them wins.
  const std::string mdf =
      DosLines({"%Main", "*Word Processor", "+echo word", "*dBASE III", "+echo dbase", "*Wordstar",
                "+echo wordstar", "*exit to dos", "+echo exit", "*Delete", "+echo delete", "%Two",
                "*Zip", "+echo zip", "#END"});
  ExpectRuns(
      mdf,
      {
          {"a capital", [](HeadlessBackend& b) { b.PushKey('B'); }, "echo dbase"},
          {"lower case acts as capital", [](HeadlessBackend& b) { b.PushKey('b'); }, "echo dbase"},
          {"the lowest-numbered wins", [](HeadlessBackend& b) { b.PushKey('w'); }, "echo word"},
          {"no such letter: nothing, the loop goes on", Keys({Chr('q')}), "echo word"},
          {"only the current screen's letters", Keys({Chr('z')}), "echo word"},
          {"on the other screen",
           [](HeadlessBackend& b) {
             // Z belongs to screen 2 and is found once that screen is the current one.
             b.PushExtended(scan::kRight);
             b.PushKey('z');
           },
           "echo zip"},
          {"D executes its selection first", [](HeadlessBackend& b) { b.PushKey('d'); },
           "echo delete"},
      });
}

// No selection here has D as its bold letter, so D falls through to quitting; in BoldLetters the
// same key runs Delete. For the extended d, upper-casing takes 100 to 68, the code of F10.
TEST(MainLoop, WaysOut) {
  const std::string mdf = DosLines({"%Main", "*Word", "+echo word", "#END"});
  ExpectRuns(mdf,
             {
                 {"Esc", [](HeadlessBackend& b) { b.PushKey(ascii::kEsc); }, nullptr},
                 {"F10", [](HeadlessBackend& b) { b.PushExtended(scan::kF10); }, nullptr},
                 {"D without a D selection", [](HeadlessBackend& b) { b.PushKey('D'); }, nullptr},
                 {"d", [](HeadlessBackend& b) { b.PushKey('d'); }, nullptr},
                 {"an extended d's code is upper-cased to F10's",
                  [](HeadlessBackend& b) { b.PushExtended('d'); }, nullptr},
                 {"two quick d: the second, extended, quits too",
                  [](HeadlessBackend& b) {
                    b.PushKey('d');
                    // With a gap of 0 this key is due at the same moment as the one before.
                    b.PushKey('d', 0);
                  },
                  nullptr},
             });
}

TEST(MainLoop, QuitLeavesAClearedScreenWithTheCursorShown) {
  MenuRun run(kThreeScreens);
  run.h.backend.PushExtended(scan::kF10);
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(MenuRun::Batch(), "");
  // Rows count from 1, and each must be blank over its full 80 columns, so no piece of the menu
  // may stay behind.
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(RowText(run.h.Screen(), row), std::string(80, ' ')) << run.h.Dump();
  }
  EXPECT_TRUE(run.h.backend.cursor().visible);
}

// A gap of 0 makes a key due together with the one before it. Such a pair must be taken as two
// keys, not as a prefix and its extended code.
TEST(MainLoop, KeysArrivingTogetherEachAct) {
  using namespace scan;
  ExpectRuns(kThreeScreens, {
                                {"Down then Enter together run the selection moved to",
                                 [](HeadlessBackend& b) {
                                   // Enter must see the highlight that Down has just moved: S1-1
                                   // here would mean that it acted on the old one.
                                   b.PushExtended(kDown);
                                   b.PushKey(ascii::kEnter, 0);
                                 },
                                 "echo S1-2"},
                                {"two P together are two letters without selections",
                                 [](HeadlessBackend& b) {
                                   // P has the code 80, which is Down as an extended key. Were the
                                   // second P read that way, Enter would run S1-2.
                                   b.PushKey('P');
                                   b.PushKey('P', 0);
                                   b.PushKey(ascii::kEnter);
                                 },
                                 "echo S1-1"},
                                {"x then M together: neither is Right",
                                 [](HeadlessBackend& b) {
                                   // M is 77, the extended code of Right, so a misread pair would
                                   // end on screen 2 with S2-1.
                                   b.PushKey('x');
                                   b.PushKey('M', 0);
                                   b.PushKey(ascii::kEnter);
                                 },
                                 "echo S1-1"},
                                {"two Down together move twice",
                                 [](HeadlessBackend& b) {
                                   // Two steps from selection 1 reach 3; a lost key would leave
                                   // S1-2.
                                   b.PushExtended(kDown);
                                   b.PushExtended(kDown, 0);
                                   b.PushKey(ascii::kEnter);
                                 },
                                 "echo S1-3"},
                            });
}

// The pointer moved from the centre to (column, row), then Enter.
Script MovedTo(int column, int row) {
  // The centre is column 40, row 12, so (51, 12) is 11 columns to the right. Enter follows half a
  // second later, when the move has already been acted on.
  return [column, row](HeadlessBackend& b) {
    b.PushMouseMove(column, row);
    b.PushKey(ascii::kEnter, 500);
  };
}

// Sideways, 10 columns are too few and 11 are enough. A vertical move goes before a sideways one:
// 12 right and 1 down is Down, though 12 columns alone would turn the screen. Three rows up is a
// single Up, which wraps from selection 1 to 3.
TEST(MainLoop, TheMouse) {
  ExpectRuns(kThreeScreens,
             {
                 {"11 columns right: next screen", MovedTo(51, 12), "echo S2-1"},
                 {"10 columns right: nothing", MovedTo(50, 12), "echo S1-1"},
                 {"12 right and 1 down: Down", MovedTo(52, 13), "echo S1-2"},
                 {"3 up: Up", MovedTo(40, 9), "echo S1-3"},
                 {"each wait starts from the centre: two moves, two steps",
                  [](HeadlessBackend& b) {
                    // Two Downs lead from selection 1 to 3. If the second move brought no step of
                    // its own, Enter would run S1-2.
                    b.PushMouseMove(40, 15);
                    b.PushMouseMove(40, 18, 500);
                    b.PushKey(ascii::kEnter, 500);
                  },
                  "echo S1-3"},
                 {"left release chooses the highlighted selection",
                  [](HeadlessBackend& b) {
                    // The highlight is moved off the first selection, so that S1-2 proves the
                    // click followed it. Button 0 is the left one, and no Enter is needed.
                    b.PushExtended(scan::kDown);
                    b.PushMouseRelease(0, 40, 12);
                  },
                  "echo S1-2"},
                 {"right release quits", [](HeadlessBackend& b) { b.PushMouseRelease(1, 40, 12); },
                  nullptr},
             },
             /*mouse=*/true);
}

// A click acts as if the bold letter of the highlighted selection were typed, and the
// lowest-numbered selection with that letter wins. Enter goes by position instead: in the
// navigation table, Enter on Another runs Another.
TEST(MainLoop, LeftReleaseChoosesByBoldLetterSoAnEarlierNamesakeWins) {
  const std::string mdf = DosLines({"%Main", "*Alpha", "+echo alpha", "*Another", "+echo another",
                                    "*exit", "+echo exit", "#END"});
  ExpectRuns(mdf,
             {
                 {"second A",
                  [](HeadlessBackend& b) {
                    // Another is highlighted, but its letter A finds Alpha first.
                    b.PushExtended(scan::kDown);
                    b.PushMouseRelease(0, 40, 12);
                  },
                  "echo alpha"},
                 {"no bold letter: nothing",
                  [](HeadlessBackend& b) {
                    // Up wraps from 1 to 3, "exit", which has no capital. The click finds no
                    // letter to act on, and Enter then runs the selection by its position.
                    b.PushExtended(scan::kUp);
                    b.PushMouseRelease(0, 40, 12);
                    b.PushKey(ascii::kEnter);
                  },
                  "echo exit"},
             },
             /*mouse=*/true);
}

// Calls SelectByBoldLetter directly, without the main loop, so that the release counts can be
// looked at straight after it.
TEST(MainLoop, SelectByBoldLetterResetsTheMouseFirst) {
  MenuRun run(kThreeScreens, true, true);
  run.Start();
  run.h.backend.PushMouseRelease(1, 40, 12, 0);
  run.h.backend.PushMouseRelease(0, 40, 12, 0);
  // Time must pass and the input be drained first, so that the two releases have reached the
  // console and there is something for the reset to clear.
  run.h.backend.Advance(10);
  DrainInput(run.h.con);
  // The letter has no selection, so the counts read below are those left by the reset and not by a
  // command that ran.
  SelectByBoldLetter(run.runner, 'Q');  // no such letter: nothing is executed
  MouseReleaseInfo info;
  MouseReleases(run.h.con, 0, info);
  EXPECT_EQ(info.count, 0);
  MouseReleases(run.h.con, 1, info);
  EXPECT_EQ(info.count, 0);
  EXPECT_EQ(MenuRun::Batch(), "<none>");
}

// The Enter comes after five quiet minutes, when the screen is blank. Had it also acted on the
// menu, the batch would hold echo S1-1; the Esc a second later finds the menu back and quits.
TEST(MainLoop, IdleMenuBlanksAndTheWakingKeyIsSwallowed) {
  MenuRun run(kThreeScreens);
  MenuRun::WriteFile("{TEMP}.BAT", "stale\r\n");
  run.h.backend.PushKey(ascii::kEnter, 5 * 60 * 1000);  // wakes the screen only
  run.h.backend.PushKey(ascii::kEsc, 1000);
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(MenuRun::Batch(), "");
}

TEST(MainLoop, AFileWithoutScreensSaysSoAndLeavesTheBatchEmpty) {
  // Three ways to have no screen: a title with no selection under it, a selection with no title
  // above it, and an empty file.
  for (const char* mdf : {"%Title without selections\r\n.comment\r\n#END\r\n",
                          "*Selection before any title\r\n", ""}) {
    SCOPED_TRACE(mdf);
    MenuRun run(mdf);
    // The file has to exist in the empty case too, or the message would be NOT FOUND! instead.
    MenuRun::WriteFile(kMdfName, mdf);
    MenuRun::WriteFile("{TEMP}.BAT", "stale\r\n");
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(MenuRun::Batch(), "");
    const std::string message = "   DEFINITION FILE: T.MDF    HAS NO MENU SCREENS";
    // Padding the message to 80 columns checks that nothing else is left on its row.
    EXPECT_EQ(run.Text(1, 1, 80), message + std::string(80 - message.size(), ' ')) << run.h.Dump();
    for (int row = 2; row <= kScreenRows; ++row) {
      EXPECT_EQ(RowText(run.h.Screen(), row), std::string(80, ' ')) << run.h.Dump();
    }
    EXPECT_TRUE(run.h.backend.cursor().visible);
    // The cursor waits on the row below the message, so what is printed next does not overwrite
    // it.
    EXPECT_EQ(run.h.backend.cursor().row, 2);
  }
}

// A name is the locale's bytes: the messages show its characters, never
// each of its bytes as a code page 437 glyph.
TEST(MainLoop, StartUpMessagesShowTheNameAsTheLocaleReadsIt) {
  // Must be in force before the runs start, since the names are read by the locale; without a
  // UTF-8 locale the test stops at once.
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* what;
    const char* given;
    const char* onDisk;  // nullptr: no file
    std::string message;
  };
  const Case cases[] = {
      {"a missing file", "Menü", nullptr, "   DEFINITION FILE: Menü.MDF    NOT FOUND!"},
      {"a file without screens", "Menü", "Menü.MDF",
       "   DEFINITION FILE: Menü.MDF    HAS NO MENU SCREENS"},
      {"a missing directory", "Ördner/Menü", nullptr,
       "   DEFINITION FILE: Ördner/Menü.MDF    DIRECTORY Ördner NOT FOUND!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun run("");
    // A file with just a comment line exists but gives no screens, which tells the second message
    // from the first.
    if (c.onDisk) MenuRun::WriteFile(c.onDisk, ".nothing\r\n");
    // The names are given without an extension; the .MDF in the messages is added by the runner.
    run.name = c.given;
    EXPECT_EQ(run.Run(), 0);
    // Cells are counted in characters, not bytes: "Menü.MDF" is 8 cells but 9 bytes in UTF-8. The
    // one cell more that is read must be blank, so a name drawn byte by byte, and so too long,
    // fails.
    const int cells = static_cast<int>(Chars(c.message).size());
    EXPECT_EQ(ScreenUtf8(run.h.Screen(), 1, 1, cells + 1), c.message + " ") << run.h.Dump();
  }
}

// Passes a null name straight to RunRunner. The runner ends by throwing ProgramExit, from which
// ExpectProgramExit gets the exit code; it is 0 even when the file is missing.
TEST(MainLoop, WithoutAParameterTheDefaultFileIsLookedFor) {
  MenuRun run("");
  EXPECT_EQ(ExpectProgramExit([&] { RunRunner(run.runner, nullptr); }), 0);
  EXPECT_EQ(run.Text(1, 1, 44), "   DEFINITION FILE: QikPik.MDF    NOT FOUND!");
  // A missing file ends the run before any batch is made.
  EXPECT_EQ(MenuRun::Batch(), "<none>");

  // A second run with a screen of its own, now that the default file is there. Its batch must name
  // that file with the extension, so that the next round finds the same menu.
  MenuRun again("");
  MenuRun::WriteFile("QikPik.MDF", DosLines({"%Main", "*Go", "+echo go", "#END"}));
  again.h.backend.PushKey(ascii::kEnter);
  EXPECT_EQ(ExpectProgramExit([&] { RunRunner(again.runner, nullptr); }), 0);
  EXPECT_EQ(MenuRun::Batch(), "echo go\r\nMENU QikPik.MDF\r\n");
}

// The extension is added to the model's name as well, and so to the line that starts the menu
// again: MENU T.MDF, though just T was given.
TEST(MainLoop, TheNameGetsItsExtension) {
  MenuRun run(kThreeScreens);
  run.name = "T";
  run.h.backend.PushKey(ascii::kEnter);
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.runner.model.fileName, "T.MDF");
  EXPECT_EQ(MenuRun::Batch(), Executed("echo S1-1"));
}

// What was typed before the menu was shown (while the last round's
// commands ran) was meant for those: it never acts on the menu, while the
// keys typed at the shown menu do. The script's events with no gap are due
// at once, before the first frame.
TEST(MainLoop, KeysAndClicksTypedBeforeTheMenuIsShownDoNothing) {
  for (const bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "with a mouse" : "without a mouse");
    MenuRun run(kThreeScreens, true, mouse);
    // Each early event would leave a trace if it acted: Enter would run S1-1, b would run Backup,
    // which is S1-3, and the click S1-1. The later Down and Enter give S1-2, which none of them
    // can.
    run.h.backend.PushKey(ascii::kEnter, 0);
    run.h.backend.PushKey('b', 0);
    if (mouse) run.h.backend.PushMouseRelease(0, 40, 12, 0);
    // Pushed without the explicit 0, these two come after the menu is shown and must act.
    run.h.backend.PushExtended(scan::kDown);
    run.h.backend.PushKey(ascii::kEnter);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(MenuRun::Batch(), Executed("echo S1-2"));
    // Once, right after the first frame, which was the whole menu.
    ASSERT_EQ(run.recorder.framesAtDiscard, std::vector<std::size_t>{1});
    const ScreenBuffer& first = run.recorder.frames.front().screen;
    // The title and the date line are both in the first frame, so the early input was dropped
    // after the menu was complete and not halfway through drawing it.
    EXPECT_NE(ScreenText(first, 3, 2, 76).find("Main Menu"), std::string::npos);
    EXPECT_EQ(ScreenText(first, 3, 23, 17), "03/07/88  9:07 am") << DumpScreen(first);
  }
}

}  // namespace
