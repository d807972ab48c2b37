// F9 in the list: the check of the lines as they stand, in a box; Enter goes
// to a line, Esc comes back.
#include "editor/check_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/key_loop.h"
#include "editor/key_script.h"
#include "editor/line_list_fixture.h"
#include "support/console_fixture.h"

namespace {

constexpr std::uint8_t kF9 = 67, kDown = 80;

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
  Push(s, {X(kF9)});
  RunLoop(s);  // ends while the list waits for its key
  EXPECT_TRUE(ScreenShows(s, "Check")) << s.h.Dump();
  EXPECT_TRUE(ScreenShows(s, "     3  warning: description replaced by the one on line 4"))
      << s.h.Dump();
  EXPECT_TRUE(ScreenShows(s, "     5  error: %1 but no Get Input line before it")) << s.h.Dump();

  ListScreen closed;
  closed.Build(kProblems);
  closed.Show();
  Push(closed, {X(kF9), K('\x1b')});
  RunLoop(closed);
  EXPECT_TRUE(closed.h.Screen() == before) << closed.h.Dump();
  EXPECT_EQ(closed.editor.list.current, closed.Line(1));
}

TEST(CheckList, EnterGoesToTheChosenLineAndClosesTheList) {
  ListScreen s;
  s.Build(kProblems);
  s.Show();
  Push(s, {X(kF9), X(kDown), K('\r')});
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
  Push(s, {X(kF9)});
  RunLoop(s);
  EXPECT_TRUE(ScreenShows(s, "no problems found")) << s.h.Dump();

  // The command made a comment, not saved: the selection has none left.
  ListScreen edited;
  edited.Build(clean);
  edited.ShowAt(1, 3);
  Push(edited, {K('.'), K('\r'), X(kF9)});
  RunLoop(edited);
  EXPECT_TRUE(ScreenShows(edited, "     2  error: selection with no command")) << edited.h.Dump();
}

}  // namespace
