// The menu follows saves of its definition file while it waits for a key:
// every way an editor saves, the highlight kept or moved to the nearest that
// is left, files that cannot be shown, bursts of changes, and changes that
// come while a dialogue has the keys.
#include "runner/live_reload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "runner/execute.h"
#include "runner/input_wait.h"

namespace {

// Two screens; selection n of screen s describes itself as "Sn-s".
const std::string kOld = DosLines({
    "%Old Main",
    "*Alpha",
    "? S1-1 ",
    "*Beta",
    "? S1-2 ",
    "%Old Second",
    "*Gamma",
    "? S2-1 ",
    "*Delta",
    "? S2-2 ",
    "*Epsilon",
    "? S2-3 ",
});

const std::string kNew = DosLines({
    "%New Main",
    "*Alpha",
    "? N1-1 ",
    "%New Second",
    "*Gamma",
    "? N2-1 ",
    "*Delta",
    "? N2-2 ",
    "*Epsilon",
    "? N2-3 ",
});

// The menu on screen 2, selection 3, with the watch set up as the wait sets
// it up before it blocks.
void StartOnScreenTwoSelectionThree(MenuRun& run) {
  run.Start();
  DrawMenuScreen(run.runner, 2);
  HighlightSelection(run.runner, 3);
  WatchDefinitionFile(run.runner);
}

// One wait of the menu in which the watch reports and, well after the
// change has settled, a key ends the wait.
void WaitThroughAChange(MenuRun& run) {
  run.h.backend.PushWatch();
  run.h.backend.PushKey('x', 2000);
  WaitForMenuKey(run.runner);
}

void SaveInPlace(const std::string& bytes) {
  MenuRun::WriteFile(kMdfName, bytes);
}
void SaveByRenameOver(const std::string& bytes) {
  MenuRun::WriteFile("T.new", bytes);
  std::filesystem::rename("T.new", kMdfName);
}
void SaveByDeleteAndCreate(const std::string& bytes) {
  std::filesystem::remove(kMdfName);
  MenuRun::WriteFile(kMdfName, bytes);
}

TEST(LiveReload, EachWayOfSavingShowsTheNewFileWithTheSelectionKept) {
  struct Case {
    const char* what;
    void (*save)(const std::string&);
  };
  for (const Case& c : {Case{"in place", SaveInPlace}, Case{"rename over", SaveByRenameOver},
                        Case{"delete and create", SaveByDeleteAndCreate}}) {
    SCOPED_TRACE(c.what);
    MenuRun run(kOld);
    StartOnScreenTwoSelectionThree(run);
    c.save(kNew);
    WaitThroughAChange(run);
    EXPECT_NE(run.Text(1, 2, 80).find("New Second"), std::string::npos) << run.h.Dump();
    EXPECT_EQ(run.Text(66, 4, 11), "MENU 2 OF 2");
    EXPECT_EQ(run.runner.model.currentScreen, 2);
    EXPECT_EQ(run.runner.model.currentSelection, 3);
    EXPECT_EQ(DescriptionRow(run), "N2-3");
    EXPECT_TRUE(IsSelectionArea(run.h.con));
    EXPECT_GE(run.h.backend.watchedFd(), 0);
  }
}

// What the watch looks at moves: the menu's directory is replaced, or the
// menu is a symbolic link, whose file is saved or which is made to name
// another file. Each step is a save; every one of them must show.
TEST(LiveReload, TheWatchFollowsAReplacedDirectoryAndSymbolicLinks) {
  namespace fs = std::filesystem;
  struct Step {
    std::function<void()> save;
    const char* title;  // on screen afterwards
  };
  struct Case {
    const char* what;
    const char* name;  // the menu's file as qikpik is given it
    std::function<void()> setUp;
    std::vector<Step> steps;
  };
  const auto menu = [](const char* title) {
    const std::string line = "%" + std::string(title);
    return DosLines({line.c_str(), "*One"});
  };
  const Case cases[] = {
      {"the directory replaced, then a save in place",
       "menus/M.MDF",
       [&] {
         fs::create_directory("menus");
         MenuRun::WriteFile("menus/M.MDF", menu("First"));
       },
       {{[&] {
           fs::create_directory("menus.new");
           MenuRun::WriteFile("menus.new/M.MDF", menu("Second"));
           fs::rename("menus", "menus.old");
           fs::rename("menus.new", "menus");
         },
         "Second"},
        {[&] { MenuRun::WriteFile("menus/M.MDF", menu("Third")); }, "Third"}}},
      {"a link, its file saved in place and by rename",
       "M.MDF",
       [&] {
         fs::create_directory("store");
         MenuRun::WriteFile("store/R.MDF", menu("First"));
         fs::create_symlink("store/R.MDF", "M.MDF");
       },
       {{[&] { MenuRun::WriteFile("store/R.MDF", menu("Second")); }, "Second"},
        {[&] {
           MenuRun::WriteFile("store/R.new", menu("Third"));
           fs::rename("store/R.new", "store/R.MDF");
         },
         "Third"}}},
      {"a link made to name another file, which is then saved",
       "M.MDF",
       [&] {
         fs::create_directory("store");
         MenuRun::WriteFile("store/R.MDF", menu("First"));
         MenuRun::WriteFile("store/S.MDF", menu("Second"));
         fs::create_symlink("store/R.MDF", "M.MDF");
       },
       {{[&] {
           fs::create_symlink("store/S.MDF", "M.new");
           fs::rename("M.new", "M.MDF");
         },
         "Second"},
        {[&] { MenuRun::WriteFile("store/S.MDF", menu("Third")); }, "Third"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun run("");
    c.setUp();
    run.name = c.name;
    run.Start();
    WatchDefinitionFile(run.runner);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.title);
      step.save();
      WaitThroughAChange(run);
      EXPECT_NE(run.Text(1, 2, 80).find(step.title), std::string::npos) << run.h.Dump();
    }
  }
}

TEST(LiveReload, AScreenOrSelectionThatIsGoneGivesWayToTheNearestLeft) {
  struct Case {
    const char* what;
    int screen, selection;  // shown before the save
    std::string saved;
    int expectedScreen, expectedSelection;
    const char* expectedDescription;
  };
  const std::string oneScreenOfTwo = DosLines({"%Only", "*One", "? O-1 ", "*Two", "? O-2 "});
  const Case cases[] = {
      {"selection 3 of 2 left", 2, 3,
       DosLines({"%A", "*A1", "%B", "*B1", "? B-1 ", "*B2", "? B-2 "}), 2, 2, "B-2"},
      {"screen 2 of 1 left", 2, 2, oneScreenOfTwo, 1, 2, "O-2"},
      {"screen 2 of 1 left, selection 3 of 2", 2, 3, oneScreenOfTwo, 1, 2, "O-2"},
      {"screen 1 kept, selection 2 of 1 left", 1, 2, kNew + DosLines({"%Third", "*Z"}), 1, 1,
       "N1-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun run(kOld);
    run.Start();
    DrawMenuScreen(run.runner, c.screen);
    if (c.selection > 1) HighlightSelection(run.runner, c.selection);
    WatchDefinitionFile(run.runner);
    SaveByRenameOver(c.saved);
    WaitThroughAChange(run);
    EXPECT_EQ(run.runner.model.currentScreen, c.expectedScreen);
    EXPECT_EQ(run.runner.model.currentSelection, c.expectedSelection);
    EXPECT_EQ(DescriptionRow(run), c.expectedDescription) << run.h.Dump();
  }
}

TEST(LiveReload, AFileThatCannotBeShownKeepsTheLastGoodMenuUntilAGoodSave) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* expectedNotice;
  };
  const char* unreadable = "The menu file cannot be read: the last good menu is shown";
  const char* noScreens = "The menu file has no menu screens: the last good menu is shown";
  const Case cases[] = {
      {"deleted", [] { std::filesystem::remove(kMdfName); }, unreadable},
      {"a directory now",
       [] {
         std::filesystem::remove(kMdfName);
         std::filesystem::create_directory(kMdfName);
       },
       unreadable},
      {"emptied", [] { SaveInPlace(""); }, noScreens},
      {"titles only",
       [] {
         SaveInPlace(DosLines({"%Lonely Title", ".no selection"}));
       },
       noScreens},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun run(kOld);
    StartOnScreenTwoSelectionThree(run);
    c.spoil();
    WaitThroughAChange(run);
    EXPECT_EQ(DescriptionRow(run), c.expectedNotice);
    EXPECT_NE(run.Text(1, 2, 80).find("Old Second"), std::string::npos) << run.h.Dump();
    EXPECT_EQ(run.runner.model.currentSelection, 3);
    EXPECT_TRUE(IsSelectionArea(run.h.con));
    // The shown menu is no longer the file: choosing from it would run the
    // lines at its old line numbers, or end on a file that is not there.
    ExecuteSelection(run.runner);
    EXPECT_EQ(MenuRun::Batch(), "<none>");
    EXPECT_EQ(DescriptionRow(run), c.expectedNotice);

    std::error_code ignored;
    std::filesystem::remove(kMdfName, ignored);
    SaveByRenameOver(kNew);
    WaitThroughAChange(run);
    EXPECT_NE(run.Text(1, 2, 80).find("New Second"), std::string::npos) << run.h.Dump();
    EXPECT_EQ(DescriptionRow(run), "N2-3");
    try {
      ExecuteSelection(run.runner);  // the batch is written, and the runner ends
    } catch (const ProgramExit&) {
    }
    EXPECT_NE(MenuRun::Batch(), "<none>");
    std::filesystem::remove("{TEMP}.BAT", ignored);
  }
}

TEST(LiveReload, OtherFilesOfTheDirectoryDoNotReloadTheMenu) {
  MenuRun run(kOld);
  run.Start();
  DrawMenuScreen(run.runner, 2);
  HighlightSelection(run.runner, 3);
  // Written before the watch exists: seen only if the menu read its file.
  SaveInPlace(kNew);
  WatchDefinitionFile(run.runner);
  MenuRun::WriteFile("OTHER.MDF", kNew);
  MenuRun::WriteFile("{TEMP}.BAT", "");
  WaitThroughAChange(run);
  EXPECT_NE(run.Text(1, 2, 80).find("Old Second"), std::string::npos) << run.h.Dump();
  EXPECT_EQ(DescriptionRow(run), "S2-3");
}

// Files created beside the menu still wake it: after a batch of only those
// the watch rests 50 ms (so a flood of them costs at most 20 wake-ups a
// second), and a save meanwhile is read when the rest ends.
TEST(LiveReload, AfterReportsOfOtherFilesTheWatchRestsAndMissesNoSave) {
  MenuRun run(kOld);
  StartOnScreenTwoSelectionThree(run);
  HeadlessBackend& b = run.h.backend;
  const int fd = b.watchedFd();
  ASSERT_GE(fd, 0);
  MenuRun::WriteFile("OTHER.TMP", "");
  run.runner.con.watchReady = true;  // as the backend's report sets it
  EXPECT_EQ(WatchDefinitionFile(run.runner), 50);
  EXPECT_EQ(b.watchedFd(), -1);
  SaveInPlace(kNew);  // during the rest: no report comes
  b.PushKey('x', 2000);
  WaitForMenuKey(run.runner);
  EXPECT_NE(run.Text(1, 2, 80).find("New Second"), std::string::npos) << run.h.Dump();
  EXPECT_EQ(b.watchedFd(), fd);
}

TEST(LiveReload, ABurstOfChangesIsReadOnceItHasSettled) {
  MenuRun run(kOld);
  StartOnScreenTwoSelectionThree(run);
  HeadlessBackend& b = run.h.backend;
  // A write, and 70 ms later a rename over it: a key 60 ms after each finds
  // the old menu still shown, though 100 ms have passed since the first.
  SaveInPlace(kNew);
  b.PushWatch();
  b.PushKey('x', 60);
  WaitForMenuKey(run.runner);
  EXPECT_NE(run.Text(1, 2, 80).find("Old Second"), std::string::npos) << run.h.Dump();
  SaveByRenameOver(kNew);
  b.PushWatch();
  b.PushKey('x', 60);
  WaitForMenuKey(run.runner);
  EXPECT_NE(run.Text(1, 2, 80).find("Old Second"), std::string::npos) << run.h.Dump();

  // Once quiet it is read, and the wait goes back to sleeping until the
  // minute: three quiet minutes take a few waits, not a spinning loop.
  const int waitsBefore = run.recorder.blockingWaits;
  b.PushIdle(3 * 60 * 1000);
  b.PushKey('x');
  WaitForMenuKey(run.runner);
  EXPECT_NE(run.Text(1, 2, 80).find("New Second"), std::string::npos) << run.h.Dump();
  EXPECT_LE(run.recorder.blockingWaits - waitsBefore, 6);
}

TEST(LiveReload, AChangeSeenInADialogueIsShownWhenTheMenuIsBack) {
  MenuRun run(kOld);
  StartOnScreenTwoSelectionThree(run);
  SaveByRenameOver(kNew);
  // A dialogue reads its answer while the watch reports.
  run.h.backend.PushWatch();
  run.h.backend.PushKey('y', 2000);
  EXPECT_EQ(ReadKeyPress(run.h.con), (Key{U'y', false}));
  EXPECT_NE(run.Text(1, 2, 80).find("Old Second"), std::string::npos);

  run.h.backend.PushKey('x', 2000);
  WaitForMenuKey(run.runner);
  EXPECT_NE(run.Text(1, 2, 80).find("New Second"), std::string::npos) << run.h.Dump();
  EXPECT_EQ(DescriptionRow(run), "N2-3");
}

TEST(LiveReload, AfterALoadMdfSwitchTheOtherFileIsFollowed) {
  MenuRun run(DosLines({"%First", "*Switch", "@OTHER"}));
  MenuRun::WriteFile("OTHER.MDF", kOld);
  run.Start();
  WatchDefinitionFile(run.runner);
  ExecuteSelection(run.runner);
  ASSERT_EQ(run.runner.model.fileName, "OTHER.MDF");
  WatchDefinitionFile(run.runner);
  MenuRun::WriteFile("O.new", kNew);
  std::filesystem::rename("O.new", "OTHER.MDF");
  WaitThroughAChange(run);
  EXPECT_NE(run.Text(1, 2, 80).find("New Main"), std::string::npos) << run.h.Dump();
}

}  // namespace
