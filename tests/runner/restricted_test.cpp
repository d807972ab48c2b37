// Restricted mode: F2 refused, every definition file kept to one directory
// (the one given, or the first file's own; links and ".." resolved), each
// file judged by what its open found, each refusal said on the description
// row, and nothing changed without the mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "run_fixture.h"
#include "runner/allowed_directory_file.h"
#include "runner/editor_handoff.h"
#include "runner/execute.h"
#include "runner/live_reload.h"
#include "support/fake_file_calls.h"

namespace {

TEST(Restricted, F2IsRefusedOnTheDescriptionRowAndTheMenuStays) {
  MenuRun run(DosLines({"%Main", "*One", "? First ", "*Two", "? Second "}));
  run.runner.restricted = true;
  run.Start();
  HighlightSelection(run.runner, 2);
  const int column = WhereX(run.h.con), row = WhereY(run.h.con);
  EditDefinitionFile(run.runner);
  // " Editing is not allowed in this menu ": 37 cells from column 21.
  EXPECT_EQ(run.Text(21, 21, 37), " Editing is not allowed in this menu ") << run.h.Dump();
  EXPECT_EQ(run.Text(20, 21, 1), " ");
  EXPECT_EQ(run.runner.model.currentSelection, 2);
  EXPECT_TRUE(IsSelectionArea(run.h.con));
  EXPECT_EQ(WhereX(run.h.con), column);
  EXPECT_EQ(WhereY(run.h.con), row);
  // The next move shows descriptions again.
  HighlightSelection(run.runner, 1);
  EXPECT_EQ(DescriptionRow(run), "First");
}

// The runner starts on menu/T.MDF, from the directory above it; a Load a MDF
// name is looked for beside menu/T.MDF first, then from the directory above,
// where OTHER.MDF and OUT.MDF lie too.
struct LoadCase {
  const char* what;
  bool restricted;
  const char* line;           // the selection's Load a MDF line
  const char* expectedTitle;  // null: refused, the first menu stays
  const char* expectedNotice;
};

TEST(Restricted, LoadMdfOnlyToFilesBesideTheFirstOne) {
  const char* outside = "Not allowed: that menu file is outside this menu's directory";
  const char* missing = "Not allowed: that menu file does not exist";
  const LoadCase cases[] = {
      {"beside it", true, "@menu/OTHER", "Other Menu", nullptr},
      {"beside it, by a way round", true, "@menu/sub/../OTHER", "Other Menu", nullptr},
      {"beside it, by a full path", true, "@{DIR}/menu/OTHER.MDF", "Other Menu", nullptr},
      {"the directory above", true, "@OUT", nullptr, outside},
      {"above, through ..", true, "@menu/../OUT", nullptr, outside},
      {"a directory below", true, "@menu/sub/IN", nullptr, outside},
      {"a link beside it to a file above", true, "@menu/LINK", nullptr, outside},
      {"a link to the directory above", true, "@menu/up/OUT", nullptr, outside},
      {"a name that does not exist", true, "@menu/NOPE", nullptr, missing},
      {"beside it, named from there", true, "@OTHER", "Other Menu", nullptr},
      {"above, named from beside it", true, "@../OUT", nullptr, outside},
      {"not restricted: above is fine", false, "@OUT", "Outer Menu", nullptr},
      {"not restricted: beside it before the current directory", false, "@OTHER", "Other Menu",
       nullptr},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun run("");
    std::filesystem::create_directories("menu/sub");
    std::string line = c.line;
    if (const std::size_t at = line.find("{DIR}"); at != std::string::npos) {
      line.replace(at, 5, std::filesystem::current_path().string());
    }
    MenuRun::WriteFile("menu/T.MDF", DosLines({"%First Menu", "*Go There", "? Goes ", line.c_str(),
                                               "*Stay", "? Stays "}));
    MenuRun::WriteFile("menu/OTHER.MDF", DosLines({"%Other Menu", "*In"}));
    MenuRun::WriteFile("menu/sub/IN.MDF", DosLines({"%Inner Menu", "*In"}));
    MenuRun::WriteFile("OUT.MDF", DosLines({"%Outer Menu", "*Out"}));
    MenuRun::WriteFile("OTHER.MDF", DosLines({"%Current Directory Menu", "*Out"}));
    std::filesystem::create_symlink("../OUT.MDF", "menu/LINK.MDF");
    std::filesystem::create_directory_symlink("..", "menu/up");
    run.name = "menu/T.MDF";
    run.runner.restricted = c.restricted;
    run.Start();

    ExecuteSelection(run.runner);
    if (c.expectedTitle) {
      EXPECT_NE(run.Text(1, 2, 80).find(c.expectedTitle), std::string::npos) << run.h.Dump();
    } else {
      EXPECT_NE(run.Text(1, 2, 80).find("First Menu"), std::string::npos) << run.h.Dump();
      EXPECT_EQ(run.runner.model.fileName, "menu/T.MDF");
      EXPECT_EQ(DescriptionRow(run), c.expectedNotice);
      EXPECT_EQ(run.runner.model.currentSelection, 1);
      EXPECT_TRUE(IsSelectionArea(run.h.con));
      // Nothing of the block is left to run.
      EXPECT_EQ(MenuRun::Batch(), "<none>");
    }
  }
}

// The first file a link: its directory is the one it names, as it is for
// every file loaded, so links beside it to files beside that one are in.
TEST(Restricted, AFirstFileThatIsALinkAllowsTheFilesBesideItsTarget) {
  MenuRun run("");
  std::filesystem::create_directories("home");
  std::filesystem::create_directories("store");
  MenuRun::WriteFile("store/main.MDF",
                     DosLines({"%First Menu", "*Sibling", "? Goes ", "@sib", "*Stay", "? Stays "}));
  MenuRun::WriteFile("store/sib.MDF", DosLines({"%Sibling Menu", "*In"}));
  std::filesystem::create_symlink("../store/main.MDF", "home/main.MDF");
  std::filesystem::create_symlink("../store/sib.MDF", "home/sib.MDF");
  run.name = "home/main.MDF";
  run.runner.restricted = true;
  run.Start();
  ExecuteSelection(run.runner);
  EXPECT_NE(run.Text(1, 2, 80).find("Sibling Menu"), std::string::npos) << run.h.Dump();
}

constexpr const char* kOutsideNotice =
    "Not allowed: that menu file is outside this menu's directory";

// A row of the screen as shown, the blanks after it cut.
std::string Row(MenuRun& run, int row) {
  std::string text = run.Text(1, row, 80);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string Real(const char* path) {
  return std::filesystem::canonical(path).string();
}

// Points the link `link` at `target`, as `ln -sfn` does: in one step.
void Repoint(const std::string& link, const std::string& target) {
  std::filesystem::create_symlink(target, link + ".new");
  std::filesystem::rename(link + ".new", link);
}

// menu/ holds the menu and the files beside it; out/ a file of the same
// form that is no business of this menu's.
struct Tree {
  Tree() {
    std::filesystem::create_directories("menu/sub");
    std::filesystem::create_directory("out");
    MenuRun::WriteFile("menu/T.MDF", DosLines({"%First Menu", "*Go There", "? Goes ", "@menu/LINK",
                                               "*Run", "+echo inside", "#"}));
    MenuRun::WriteFile("menu/OTHER.MDF", DosLines({"%Other Menu", "*In", "+echo other", "#"}));
    MenuRun::WriteFile("menu/sub/IN.MDF", DosLines({"%Inner Menu", "*In"}));
    MenuRun::WriteFile("out/EVIL.MDF", DosLines({"%Evil Menu", "*Go There", "? Goes ", "@menu/LINK",
                                                 "*Run", "+echo OUTSIDE", "#"}));
    std::filesystem::create_symlink("OTHER.MDF", "menu/LINK.MDF");
  }
};

// The one directory given: a first file elsewhere, below it, or reached
// through a link that leads elsewhere is refused as a missing one is, and
// the batch file is left alone.
TEST(Restricted, AGivenDirectoryRefusesAFirstFileOutsideIt) {
  struct Case {
    const char* what;
    const char* name;
    const char* refusal;  // null: the menu is shown
  };
  const Case cases[] = {
      {"in it", "menu/T", nullptr},
      {"in it, through a link beside it", "menu/LINK", nullptr},
      {"elsewhere", "out/EVIL", "IS OUTSIDE THE MENU'S DIRECTORY!"},
      {"below it", "menu/sub/IN", "IS OUTSIDE THE MENU'S DIRECTORY!"},
      {"a link in it to a file elsewhere", "menu/AWAY", "IS OUTSIDE THE MENU'S DIRECTORY!"},
      {"missing", "menu/NONE", "NOT FOUND!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun run("");
    Tree tree;
    std::filesystem::create_symlink("../out/EVIL.MDF", "menu/AWAY.MDF");
    MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
    run.name = c.name;
    run.runner.restricted = true;
    run.runner.allowedDirectory = Real("menu");
    if (!c.refusal) {
      run.Start();
      EXPECT_EQ(run.runner.allowedDirectory, Real("menu"));
      continue;
    }
    EXPECT_EQ(ExpectProgramExit([&] { run.Start(); }), 0);
    EXPECT_EQ(Row(run, 1), "   DEFINITION FILE: " + std::string(c.name) + ".MDF    " + c.refusal)
        << run.h.Dump();
    EXPECT_EQ(MenuRun::Batch(), "old\r\n");
  }
}

// A link swapped at the moment of the first file's open: the file opened is
// the one judged, not the one the name led to a moment before.
TEST(Restricted, AFirstFileIsJudgedByWhatItsOpenFound) {
  MenuRun run("");
  Tree tree;
  std::filesystem::create_symlink("OTHER.MDF", "menu/FIRST.MDF");
  run.name = "menu/FIRST";
  run.runner.restricted = true;
  run.runner.allowedDirectory = Real("menu");
  FakeFileCalls fake;
  fake.onCall = [](const std::string& call, const std::string& file) {
    if (call == "open" && file == "menu/FIRST.MDF") Repoint(file, "../out/EVIL.MDF");
  };
  EXPECT_EQ(ExpectProgramExit([&] { run.Start(); }), 0);
  EXPECT_EQ(Row(run, 1), "   DEFINITION FILE: menu/FIRST.MDF    IS OUTSIDE THE MENU'S DIRECTORY!")
      << run.h.Dump();
}

// Without a directory given, the first file's is the one, as opened: a link
// pointed elsewhere right after the open moves nothing.
TEST(Restricted, TheFirstFilesDirectoryIsWhereTheFileOpenedLies) {
  MenuRun run("");
  Tree tree;
  std::filesystem::create_symlink("../menu/T.MDF", "out/FIRST.MDF");
  run.name = "out/FIRST.MDF";
  run.runner.restricted = true;
  {
    FakeFileCalls fake;
    fake.onCall = [](const std::string& call, const std::string& file) {
      if (call == "fstat" && file == "out/FIRST.MDF") Repoint(file, "EVIL.MDF");
    };
    run.Start();
  }
  EXPECT_EQ(run.runner.allowedDirectory, Real("menu"));
  EXPECT_NE(run.Text(1, 2, 80).find("First Menu"), std::string::npos) << run.h.Dump();
  // What the name leads to now is outside: its selection runs nothing...
  HighlightSelection(run.runner, 2);
  ExecuteSelection(run.runner);
  EXPECT_EQ(MenuRun::Batch(), "<none>");
  EXPECT_EQ(DescriptionRow(run),
            "The menu file is outside the menu's directory: the last good menu is shown");
  EXPECT_NE(run.Text(1, 2, 80).find("First Menu"), std::string::npos) << run.h.Dump();
  // ...and stays refused, the name unchanged, until it leads inside again.
  ExecuteSelection(run.runner);
  EXPECT_EQ(MenuRun::Batch(), "<none>");
  EXPECT_EQ(run.runner.model.fileName, "out/FIRST.MDF");
}

// The run of a selection opens the file again by its name: the stamp of the
// file the menu was read from keeps it to that file, even when another file
// of the very same size and time stands under the name now.
TEST(Restricted, ASelectionRunsOnlyFromTheFileTheMenuWasReadFrom) {
  MenuRun run("");
  Tree tree;
  std::filesystem::create_symlink("T.MDF", "menu/FIRST.MDF");
  // The same bytes outside, with the same modification time.
  std::filesystem::copy_file("menu/T.MDF", "out/SAME.MDF");
  std::filesystem::last_write_time("out/SAME.MDF", std::filesystem::last_write_time("menu/T.MDF"));
  run.name = "menu/FIRST.MDF";
  run.runner.restricted = true;
  run.Start();
  Repoint("menu/FIRST.MDF", "../out/SAME.MDF");
  HighlightSelection(run.runner, 2);
  ExecuteSelection(run.runner);
  EXPECT_EQ(MenuRun::Batch(), "<none>");
  EXPECT_EQ(DescriptionRow(run),
            "The menu file is outside the menu's directory: the last good menu is shown");
  // Pointed back, it runs.
  Repoint("menu/FIRST.MDF", "T.MDF");
  ReloadDefinitionFile(run.runner);
  HighlightSelection(run.runner, 2);
  EXPECT_EQ(ExpectProgramExit([&] { ExecuteSelection(run.runner); }), 0);
  EXPECT_EQ(MenuRun::Batch(), "echo inside\r\nMENU menu/FIRST.MDF\r\n");
}

// A Load a MDF line whose link leads inside when it is looked at and is
// swapped at the moment of the open: what was opened is judged, after the
// open, and refused.
TEST(Restricted, ALoadMdfFileIsJudgedAfterItsOpenByWhatWasOpened) {
  MenuRun run("");
  Tree tree;
  run.name = "menu/T.MDF";
  run.runner.restricted = true;
  run.Start();
  FakeFileCalls fake;
  fake.onCall = [](const std::string& call, const std::string& file) {
    if (call == "open" && file == "menu/LINK.MDF") Repoint(file, "../out/EVIL.MDF");
  };
  ExecuteSelection(run.runner);
  EXPECT_NE(run.Text(1, 2, 80).find("First Menu"), std::string::npos) << run.h.Dump();
  EXPECT_EQ(run.runner.model.fileName, "menu/T.MDF");
  EXPECT_EQ(DescriptionRow(run), kOutsideNotice);
  EXPECT_EQ(MenuRun::Batch(), "<none>");
  // The order: the name opened, then the descriptor asked where it lies.
  const std::vector<std::string> trace = fake.Trace();
  const auto open = std::find(trace.begin(), trace.end(), "open menu/LINK.MDF");
  const auto judged = std::find_if(open, trace.end(), [](const std::string& line) {
    return line.starts_with("readlink /proc/self/fd/");
  });
  EXPECT_NE(open, trace.end()) << ::testing::PrintToString(trace);
  EXPECT_NE(judged, trace.end()) << ::testing::PrintToString(trace);
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                          [](const std::string& line) { return line.starts_with("readlink"); }),
            1);
}

// The menu's own file, a link pointed outside while the menu is shown: the
// reload judges it again and keeps the last good menu; pointed back inside,
// it is read again.
TEST(Restricted, ALiveReloadJudgesTheFileAgain) {
  MenuRun run("");
  Tree tree;
  run.name = "menu/LINK.MDF";
  run.runner.restricted = true;
  run.Start();
  EXPECT_EQ(run.runner.allowedDirectory, Real("menu"));
  Repoint("menu/LINK.MDF", "../out/EVIL.MDF");
  ReloadDefinitionFile(run.runner);
  EXPECT_NE(run.Text(1, 2, 80).find("Other Menu"), std::string::npos) << run.h.Dump();
  EXPECT_EQ(DescriptionRow(run),
            "The menu file is outside the menu's directory: the last good menu is shown");
  ExecuteSelection(run.runner);
  EXPECT_EQ(MenuRun::Batch(), "<none>");

  Repoint("menu/LINK.MDF", "T.MDF");
  ReloadDefinitionFile(run.runner);
  EXPECT_NE(run.Text(1, 2, 80).find("First Menu"), std::string::npos) << run.h.Dump();
  EXPECT_EQ(DescriptionRow(run), "Goes");
}

// Without a directory given, and with a batch directory, the first file's
// directory is left there for the loop, as its exact bytes; a link planted
// under the name is replaced, never written through. A directory given is
// not written again.
TEST(Restricted, TheFirstFilesDirectoryIsLeftForTheLoop) {
  MenuRun run("");
  Tree tree;
  std::filesystem::create_directory("batch");
  MenuRun::WriteFile("victim", "precious");
  std::filesystem::create_symlink("../victim", "batch/{TEMP}.DIR");
  run.name = "menu/T.MDF";
  run.runner.restricted = true;
  run.runner.batchDirectory = "batch";
  run.Start();
  std::ifstream in("batch/{TEMP}.DIR", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), Real("menu"));
  EXPECT_FALSE(std::filesystem::is_symlink("batch/{TEMP}.DIR"));
  std::ifstream victim("victim", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "precious");

  MenuRun given("");
  Tree again;
  std::filesystem::create_directory("batch");
  given.name = "menu/T.MDF";
  given.runner.restricted = true;
  given.runner.allowedDirectory = Real("menu");
  given.runner.batchDirectory = "batch";
  given.Start();
  EXPECT_FALSE(std::filesystem::exists("batch/{TEMP}.DIR"));
}

}  // namespace
