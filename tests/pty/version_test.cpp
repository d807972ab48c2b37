// The version each program prints and each manual page's title line names:
// one version for all of them, the one the build was given.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "e2e_fixture.h"
#include "pty_harness.h"

namespace {

TEST(Version, EveryProgramAndManualPageNamesTheSameOne) {
  struct Case {
    std::string program, path;
  };
  const Case cases[] = {{"qikpik", QIKPIK_PATH}, {"piksmith", PIKSMITH_PATH}, {"menu", MENU_PATH}};
  std::string version;  // as the first program prints it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    PtySession s;
    std::string error;
    ASSERT_TRUE(StartPty(s, ProgramOptions({c.path, "--version"}), &error)) << error;
    ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
    EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
    const std::string line = RowText(s, 1);
    // The information screen calls it version 1.1.
    ASSERT_TRUE(line.starts_with(c.program + " 1.1.")) << line;
    EXPECT_EQ(RowText(s, 2), "");
    const std::string named = line.substr(c.program.size() + 1);
    if (version.empty()) version = named;
    EXPECT_EQ(named, version);

    std::string name = c.program;
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::optional<std::string> page =
        ReadBytes(std::string(BUILT_MAN_DIR "/") + c.program + ".1");
    ASSERT_TRUE(page.has_value());
    const std::string title = page->substr(0, page->find('\n'));
    EXPECT_TRUE(title.starts_with(".TH " + name + " 1 ")) << title;
    EXPECT_NE(title.find(" \"" + c.program + " " + version + "\" "), std::string::npos) << title;
  }
}

}  // namespace
