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

// Three entries too long for their rows: under the list, below a rule, the
// chosen one stands whole, its later rows under the message; it follows
// the choice.
const std::vector<std::string> kLongProblems = {"%T",      "*A", "<",        "@%1",
                                                "+echo x", "*B", "+echo %1", "#"};

TEST(CheckList, TheChosenEntryIsShownWholeUnderTheList) {
  struct Case {
    const char* what;
    int downs;
    std::vector<std::string> rows;  // screen rows 18 to 20, columns 9 to 70
  };
  const Case cases[] = {
      {"the first",
       0,
       {"     4  warning: Load a MDF takes its name from %1; whoever",
        "        types the answer picks the file", ""}},
      {"the second",
       1,
       {"     5  warning: command after line 4 ended the selection's",
        "        lines; it is never read", ""}},
      {"the last",
       2,
       {"     7  error: %1 but no Get Input line before it; it becomes", "        a blank", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListScreen s;
    s.Build(kLongProblems);
    s.Show();
    std::vector<Key> keys = {X(scan::kF9)};
    for (int n = 0; n < c.downs; ++n) keys.push_back(X(scan::kDown));
    Push(s, keys);
    RunLoop(s);
    const ScreenBuffer& screen = s.h.Screen();
    // The list's rows end in the cut mark; the rule stands on row 17, a
    // blank either side.
    EXPECT_EQ(screen.at(70, 4).ch, U'\u00BB') << s.h.Dump();
    EXPECT_EQ(ScreenUtf8(screen, 9, 17, 3), " \u2500\u2500") << s.h.Dump();
    EXPECT_EQ(ScreenUtf8(screen, 69, 17, 3), "\u2500\u2500 ");
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const int row = 18 + static_cast<int>(i);
      std::string expected = " " + c.rows[i];
      expected.resize(62, ' ');
      EXPECT_EQ(ScreenUtf8(screen, 9, row, 62), expected) << "row " << row << "\n" << s.h.Dump();
    }
  }
}

// Entries that fit their rows need nothing more: the list keeps all 16 rows.
TEST(CheckList, EntriesThatFitTakeAllTheRows) {
  std::vector<std::string> lines = {"%T", "*A", "+a"};
  for (int n = 0; n < 20; ++n) lines.push_back("?d" + std::to_string(n));
  lines.push_back("#");
  ListScreen s;
  s.Build(lines);
  s.Show();
  Push(s, {X(scan::kF9)});
  RunLoop(s);
  EXPECT_NE(RowText(s.h.Screen(), 19).find("    19  warning"), std::string::npos) << s.h.Dump();
  for (int row = 4; row <= 21; ++row) EXPECT_NE(s.h.Screen().at(9, row).ch, U'\u2500') << row;
}

// Enter on a line that the page shows moves the mark there and nothing
// else; a line beyond the page is shown on row 1 of a page drawn from it.
TEST(CheckList, EnterScrollsOnlyToALineNotOnThePage) {
  // Entries for lines 3 and 35.
  std::vector<std::string> lines = {"%T", "*A", "?one", "?two"};
  for (int n = 0; n < 30; ++n) lines.push_back(".c" + std::to_string(n));
  lines.push_back("+echo %1");
  lines.push_back("#");
  struct Case {
    const char* what;
    int top, row;  // the page shown before F9
    int downs;     // 0: line 3's entry, 1: line 35's
    int line, rowAfter, topAfter;
  };
  const Case cases[] = {
      {"on the page, below the current line", 1, 1, 0, 3, 3, 1},
      {"on the page, above the current line", 2, 10, 0, 3, 2, 2},
      {"on the last row of the page", 17, 1, 1, 35, 19, 17},
      {"below the page", 1, 1, 1, 35, 1, 35},
      {"above the page", 20, 5, 0, 3, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListScreen s;
    s.Build(lines);
    s.ShowAt(c.top, c.row);
    std::vector<Key> keys = {X(scan::kF9)};
    for (int n = 0; n < c.downs; ++n) keys.push_back(X(scan::kDown));
    keys.push_back(K(ascii::kEnter));
    Push(s, keys);
    RunLoop(s);
    EXPECT_EQ(s.editor.list.current, s.Line(c.line));
    EXPECT_EQ(s.Row(), c.rowAfter);
    EXPECT_EQ(s.PageTop(), s.Line(c.topAfter));
    ExpectWindowAsRedrawn(s, s.Line(c.topAfter), c.rowAfter);
  }
}

}  // namespace
