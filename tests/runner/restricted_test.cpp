// Restricted mode: F2 refused, Load a MDF lines kept to the first file's own
// directory (links and ".." resolved), each refusal said on the description
// row, and nothing changed without the mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "run_fixture.h"
#include "runner/dialogs.h"
#include "runner/execute.h"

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

}  // namespace
