// F9 in the list: the check of the lines as they stand, in a box; Enter goes
// to a line, Esc comes back.
#include "editor/check_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/key_loop.h"
#include "editor/key_script.h"
#include "editor/line_list_fixture.h"
#include "editor/wide_cells.h"
#include "support/console_fixture.h"

namespace {

bool ScreenShows(ListScreen& s, const std::string& text) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (RowText(s.h.Screen(), row).find(text) != std::string::npos) return true;
  }
  return false;
}

const std::vector<std::string> kProblems = {"%T", "*A", "?one", "?two", "+echo %1", "#"};

TEST(CheckList, ListsTheDiagnosticsAndEscLeavesTheScreenAsItWas) {
  ListScreen s;
  s.Build(kProblems);
  s.Show();
  const ScreenBuffer before = s.h.Screen();
  Push(s, {X(scan::kF9)});
  RunLoop(s);  // ends while the list waits for its key
  EXPECT_TRUE(ScreenShows(s, "Check")) << s.h.Dump();
  EXPECT_TRUE(ScreenShows(s, "     3  warning: description replaced by the one on line 4"))
      << s.h.Dump();
  EXPECT_TRUE(ScreenShows(s, "     5  error: %1 but no Get Input line before it")) << s.h.Dump();

  ListScreen closed;
  closed.Build(kProblems);
  closed.Show();
  Push(closed, {X(scan::kF9), K(ascii::kEsc)});
  RunLoop(closed);
  EXPECT_TRUE(closed.h.Screen() == before) << closed.h.Dump();
  EXPECT_EQ(closed.editor.list.current, closed.Line(1));
}

TEST(CheckList, EnterGoesToTheChosenLineAndClosesTheList) {
  ListScreen s;
  s.Build(kProblems);
  s.Show();
  Push(s, {X(scan::kF9), X(scan::kDown), K(ascii::kEnter)});
  RunLoop(s);
  EXPECT_EQ(s.editor.list.current, s.Line(5));
  EXPECT_FALSE(ScreenShows(s, "Check")) << s.h.Dump();
  ExpectWindowAsRedrawn(s, s.PageTop(), s.Row());
}

TEST(CheckList, ACleanFileSaysSoAndUnsavedChangesCount) {
  const std::vector<std::string> clean = {"%T", "*A", "+a", "#"};
  ListScreen s;
  s.Build(clean);
  s.Show();
  Push(s, {X(scan::kF9)});
  RunLoop(s);
  EXPECT_TRUE(ScreenShows(s, "no problems found")) << s.h.Dump();

  // The command made a comment, not saved: the selection has none left.
  ListScreen edited;
  edited.Build(clean);
  edited.ShowAt(1, 3);
  Push(edited, {K('.'), K(ascii::kEnter), X(scan::kF9)});
  RunLoop(edited);
  EXPECT_TRUE(ScreenShows(edited, "     2  error: selection with no command")) << edited.h.Dump();
}

// More diagnostics than rows: the list scrolls to keep the current one in
// view, and Enter goes to the line of the one chosen.
TEST(CheckList, ALongListScrollsAndEnterGoesToTheLineChosen) {
  std::vector<std::string> lines = {"%T", "*A", "+a"};
  for (int n = 0; n < 20; ++n) lines.push_back("?d" + std::to_string(n));
  lines.push_back("#");
  ListScreen s;
  s.Build(lines);
  s.Show();
  std::vector<Key> keys = {X(scan::kF9)};
  for (int n = 0; n < 17; ++n) keys.push_back(X(scan::kDown));
  Push(s, keys);
  RunLoop(s);
  // 19 warnings for lines 4 to 22, 16 rows: the 18th, line 21, is last.
  EXPECT_FALSE(ScreenShows(s, "     5  warning")) << s.h.Dump();
  EXPECT_TRUE(ScreenShows(s, "     6  warning: description replaced by the one on line 7"))
      << s.h.Dump();
  EXPECT_TRUE(ScreenShows(s, "    21  warning")) << s.h.Dump();
  EXPECT_FALSE(ScreenShows(s, "    22  warning")) << s.h.Dump();

  ListScreen chosen;
  chosen.Build(lines);
  chosen.Show();
  keys.push_back(K(ascii::kEnter));
  Push(chosen, keys);
  RunLoop(chosen);
  EXPECT_EQ(chosen.editor.list.current, chosen.Line(21));
}

// A message wider than the box, in wide characters: cut at a cell, ending
// in a », and nothing runs over onto the row below.
TEST(CheckList, AMessageTooWideEndsInAMarkWithinItsRow) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  std::string title = "%";
  for (int n = 0; n < 72; ++n) title += "\u4e2d";
  ListScreen s;
  s.editor.encoding = TextEncoding::Utf8;
  s.Build({title, "*A", "+a", "#"});
  s.Show();
  Push(s, {X(scan::kF9)});
  RunLoop(s);
  const ScreenBuffer& screen = s.h.Screen();
  EXPECT_NE(RowText(screen, 4).find("1  warning: title longer than 70 columns"), std::string::npos)
      << s.h.Dump();
  // An entry takes columns 9 to 70, a blank margin 71, the box's edge 72.
  EXPECT_EQ(screen.at(70, 4).ch, U'\u00BB') << s.h.Dump();
  EXPECT_EQ(screen.at(71, 4).ch, U' ');
  EXPECT_EQ(screen.at(72, 4).ch, U'\u2502');
  EXPECT_TRUE(WholeCharacters(screen, 4));
  for (int column = 9; column <= 71; ++column) {
    EXPECT_EQ(screen.at(column, 5).ch, U' ') << "column " << column << "\n" << s.h.Dump();
  }
}

}  // namespace
