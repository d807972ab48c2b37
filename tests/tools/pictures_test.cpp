// The committed screen pictures: each shows the screen it is named for, and
// each is what the picture command makes from the code and demo of now.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "console/screen_dump.h"
#include "scenes.h"
#include "svg_render.h"

namespace {

struct Expected {
  const char* name;
  int row;
  const char* text;  // somewhere on that row
};

// What each picture is meant to show, as the programs word it.
const Expected kExpected[] = {
    {"menu", 2, "QikPik Demo - Files and Directories"},
    {"get-input", 7, "Count the lines that hold which word?"},
    {"help", 2, "QikPik COMMANDS"},
    {"editor", 2, "Menu Definition File"},
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Pictures, ShowTheirScreensAndAreUpToDate) {
  std::string error;
  const std::vector<Picture> pictures = TakePictures(QIKPIK_SOURCE_DIR "/examples", error);
  ASSERT_EQ(pictures.size(), std::size(kExpected)) << error;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    EXPECT_EQ(p.name, kExpected[i].name);
    EXPECT_NE(RowText(p.screen, kExpected[i].row).find(kExpected[i].text), std::string::npos)
        << p.name << ":\n"
        << DumpScreen(p.screen);
    const std::string path = std::string(QIKPIK_SOURCE_DIR "/docs/") + p.name + ".svg";
    EXPECT_TRUE(ReadFile(path) == ScreenSvg(p.screen, p.cursor, kScreenColumns, kScreenRows))
        << path << " is not what the code draws now: run ./dev pictures and commit docs/";
  }
}

TEST(Pictures, TheTypedAnswerShowsWithTheCursorAfterIt) {
  std::string error;
  const std::vector<Picture> pictures = TakePictures(QIKPIK_SOURCE_DIR "/examples", error);
  ASSERT_EQ(pictures.size(), std::size(kExpected)) << error;
  const Picture& input = pictures[1];
  EXPECT_NE(RowText(input.screen, 8).find("Load......"), std::string::npos)
      << DumpScreen(input.screen);
  EXPECT_TRUE(input.cursor.visible);
  EXPECT_EQ(input.cursor.row, 8);
}

TEST(Pictures, ReportAMissingDemo) {
  std::string error;
  EXPECT_TRUE(TakePictures(QIKPIK_SOURCE_DIR "/no-such-directory", error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
