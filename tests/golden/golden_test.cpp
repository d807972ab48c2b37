// The committed golden screens: each is what the programs draw now from
// golden.MDF, and each shows the screen it is named for. The test only
// compares; ./dev goldens writes the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "console/screen_dump.h"
#include "golden_scenes.h"
#include "golden_text.h"

namespace {

const std::string kDir = QIKPIK_GOLDEN_DIR;
const std::string kScreens = kDir + "/screens";

std::string ReadFile(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<GoldenScreen> Screens() {
  std::string error;
  std::vector<GoldenScreen> screens = TakeGoldenScreens(kDir + "/golden.MDF", error);
  EXPECT_FALSE(screens.empty()) << error;
  return screens;
}

TEST(GoldenScreens, AreWhatTheCodeDrawsNow) {
  for (const GoldenScreen& s : Screens()) {
    const std::string path = kScreens + "/" + s.name + ".txt";
    bool found = false;
    const std::string committed = ReadFile(path, found);
    if (!found) {
      ADD_FAILURE() << path << " is missing: run ./dev goldens and commit it";
      continue;
    }
    const std::string now = GoldenText(s.about, s.screen, s.cursor, LegendOf(committed));
    if (now != committed) {
      ADD_FAILURE() << s.name << ": the screen differs from its golden file\n"
                    << UnifiedDiff(committed, now, path, s.name + " as drawn now")
                    << "If the change is meant, run ./dev goldens and commit "
                       "tests/golden/screens/.";
    }
  }
}

TEST(GoldenScreens, NoFileIsLeftThatNoScreenMakes) {
  std::set<std::string> made;
  for (const GoldenScreen& s : Screens()) made.insert(s.name + ".txt");
  for (const auto& entry : std::filesystem::directory_iterator(kScreens)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(made.count(name)) << kScreens << "/" << name
                                  << " is made by no screen: ./dev goldens removes it";
  }
}

// What each screen must show, as the programs word it, so that a scene
// whose keys went astray cannot pass for its screen in a golden file.
struct Shows {
  const char* name;
  int row;
  const char* text;  // somewhere on that row
  bool cursorShown;
};

const Shows kShows[] = {
    {"menu", 2, "Golden Screens - First Screen", false},
    {"prompt", 6, "word......", true},
    {"choice", 6, "Red Green Blue", false},
    {"help", 2, "QikPik COMMANDS", false},
    {"info", 2, "QikPik version", false},
    {"editor", 2, "Menu Definition File", false},
    {"exit-dialog", 7, "SAVE your changes? [Y/N]", true},
    {"check-list", 7, "25  error: selection with no command", false},
    {"name-prompt", 11, "NEW.MDF does not exist--create it? [Y/N]", true},
};

TEST(GoldenScreens, EachShowsTheScreenItIsNamedFor) {
  const std::vector<GoldenScreen> screens = Screens();
  ASSERT_EQ(screens.size(), std::size(kShows));
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const GoldenScreen& s = screens[i];
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.name, kShows[i].name);
    EXPECT_NE(ScreenUtf8(s.screen, 1, kShows[i].row, kScreenColumns).find(kShows[i].text),
              std::string::npos)
        << DumpScreen(s.screen, 1, kScreenRows, &s.cursor);
    EXPECT_EQ(s.cursor.visible, kShows[i].cursorShown);
  }
}

}  // namespace
