// The key loop and the in-place line editor, driven by scripted keys. A run
// ends when the script does (the headless console then ends the program), so
// the screen shows the state the last key left.
#include "editor/key_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/video.h"
#include "editor/line_list.h"
#include "key_script.h"
#include "line_list_fixture.h"
#include "wide_cells.h"

namespace {

// A typed character beyond ASCII.
Key U(char32_t c) {
  // The extended flag is false, so Push sends the whole code through PushKey; the PushExtended
  // path would cut it to eight bits.
  return {c, false};
}

// List row 1 is screen row 5 and list row 19 is screen row 23, the same rows ExpectWindowAsRedrawn
// compares.
int ScreenRow(int r) {
  return 4 + r;
}
// The high nibble 7 is the light grey background in both cases; only the foreground differs, blue
// on a colour display and black otherwise.
std::uint8_t Reverse(ListScreen& s) {
  return IsColorDisplay(s.h.con) ? 0x71 : 0x70;
}

// The field on list row r: the text then blanks to column 79, reverse video,
// the block cursor on field column `column`.
void ExpectField(ListScreen& s, int r, const std::string& text, int column) {
  // Compares one byte with one cell, so it suits text of one-cell CP437 characters;
  // CharactersByCells reads the row back as UTF-8 instead.
  const ScreenBuffer& screen = s.h.Screen();
  const int row = ScreenRow(r);
  for (int c = 18; c <= 79; ++c) {
    // Screen column 18 maps to text index 0 and column 79 to index 61, so 62 cells are checked.
    const std::size_t i = static_cast<std::size_t>(c - 18);
    // Cells behind the text must be blank, so the remains of a longer text drawn earlier make the
    // check fail.
    const std::uint8_t ch = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
    // A failed ASSERT leaves only this helper: the first wrong cell gives one dump, not up to 62,
    // and the calling test goes on.
    ASSERT_EQ(screen.at(c, row), Cp437Cell(ch, Reverse(s))) << "column " << c << "\n" << s.h.Dump();
  }
  // Field columns count from 1: column 1 is screen column 18 and column 62 is column 79, the last
  // cell of the field.
  EXPECT_EQ(s.h.backend.cursor(), (CursorView{17 + column, row, true})) << s.h.Dump();
}

// Back in the list: cursor hidden, the current line drawn plainly and marked.
void ExpectListState(ListScreen& s, const char* current, int row) {
  // Stops the helper before the next line would read through a null pointer.
  ASSERT_NE(s.editor.list.current, nullptr);
  EXPECT_EQ(s.editor.list.current->text, current);
  // The cursor row is counted within the active window, so the row check below means a list row
  // only if the window starts at the list's corner again.
  EXPECT_EQ(s.h.con.left, kListLeft);
  EXPECT_EQ(s.h.con.top, kListTop);
  EXPECT_EQ(s.Row(), row);
  EXPECT_FALSE(s.h.backend.cursor().visible);
  ExpectWindowAsRedrawn(s, s.PageTop(), row);
}

// --- the list state -----------------------------------------------------------

TEST(EditorKeyLoop, ListKeysCallTheirOperations) {
  // The row is a row of the list window, not of the screen, and the count is the number of nodes
  // left in the list.
  struct Case {
    const char* name;
    std::vector<Key> keys;
    const char* current;
    int row;
    int count;
  };
  const Case cases[] = {
      {"Down", {X(scan::kDown)}, "line 2", 2, 30},
      {"Down, Up", {X(scan::kDown), X(scan::kUp)}, "line 1", 1, 30},
      {"End", {X(scan::kEnd)}, "line 30", 19, 30},
      {"End, Home", {X(scan::kEnd), X(scan::kHome)}, "line 1", 1, 30},
      {"PgDn", {X(scan::kPgDn)}, "line 20", 1, 30},
      {"PgDn, PgUp", {X(scan::kPgDn), X(scan::kPgUp)}, "line 1", 1, 30},
      {"Ins", {X(scan::kIns)}, "", 1, 31},
      {"Del", {X(scan::kDel)}, "line 2", 1, 29},
      {"Up on the first line", {X(scan::kUp)}, "line 1", 1, 30},
      {"Down on the last line", {X(scan::kEnd), X(scan::kDown)}, "line 30", 19, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh screen for each case, so the key script, the bell count and the list start anew.
    ListScreen s;
    s.BuildNumbered(30);
    s.Show();
    Push(s, c.keys);
    RunLoop(s);
    ExpectListState(s, c.current, c.row);
    int count = 0;
    // Follows the next links from the first node, so a node that Ins failed to link in or Del
    // failed to unlink changes the count.
    for (const LineNode* l = s.editor.list.first; l; l = l->next) ++count;
    EXPECT_EQ(count, c.count);
    // Holds for Up on the first line and Down on the last as well: a move that cannot be made is
    // silent.
    EXPECT_EQ(s.h.backend.bells(), 0);
  }
}

TEST(EditorKeyLoop, KeysThatOnlyBeepOrDoNothing) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int bells;
  };
  // The last two cases guard the match on prefix characters. X('%') has the code of '%' but is
  // extended, and U+0125 has the low byte 25h, which is '%'; a comparison that dropped the flag or
  // the high bits would take either for a prefix.
  const Case cases[] = {
      {"a small letter beeps", {K('a')}, 1},
      {"a digit beeps", {K('5')}, 1},
      {"a space beeps", {K(' ')}, 1},
      {"Left, F2 and Alt+D do nothing", {X(scan::kLeft), X(scan::kF2), X(scan::kAltD)}, 0},
      // Ctrl-J is a line feed, not Enter: it beeps as any control
      // character does, and opens no field.
      {"Ctrl-J beeps, as Ctrl-K does", {K('\x0A'), K('\x0B')}, 2},
      {"an extended key with a prefix character's code changes nothing", {X('.'), X('%')}, 0},
      {"a character whose low byte is a prefix character's code beeps",
       {U(U'\u012E'), U(U'\u0125')},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScreen s;
    // The line starts as a comment, so a '%' wrongly accepted would change its prefix and label,
    // while a '.' wrongly accepted would open the field and show up in the screen comparison.
    s.Build({".only line"});
    s.Show();
    // Held by value, so what the run draws later cannot change the picture it is compared with.
    const ScreenBuffer before = s.h.Screen();
    Push(s, c.keys);
    RunLoop(s);
    EXPECT_EQ(s.h.backend.bells(), c.bells);
    EXPECT_TRUE(s.h.Screen() == before) << s.h.Dump();
    EXPECT_EQ(s.editor.list.first->prefix, '.');
    EXPECT_EQ(s.editor.list.first->label, "Comment   ");
  }
}

// The list keeps at least one line. The second Del shows that the first left the list in a state
// the loop can go on with.
TEST(EditorKeyLoop, DelOnTheOnlyLineDoesNothing) {
  ListScreen s;
  s.Build({"*only"});
  s.Show();
  const ScreenBuffer before = s.h.Screen();
  Push(s, {X(scan::kDel), X(scan::kDel)});
  RunLoop(s);
  EXPECT_TRUE(s.h.Screen() == before) << s.h.Dump();
  // If the line were deleted and all three pointers became null, the two comparisons below would
  // still pass; this check rules that out.
  ASSERT_NE(s.editor.list.first, nullptr);
  EXPECT_EQ(s.editor.list.first, s.editor.list.last);
  EXPECT_EQ(s.editor.list.current, s.editor.list.first);
}

TEST(EditorKeyLoop, APrefixCharacterChangesTheKindAndOpensTheField) {
  // Two runs of the same edit are needed, because a screen can be looked at only where its script
  // ends: the first stops with the field open, the second closes it with Enter.
  ListScreen s;
  const EditorColors& k = s.editor.colors;
  s.Build({".first", ".some text"});
  s.ShowAt(1, 2);
  Push(s, {K('%')});
  RunLoop(s);  // ends with the field open
  const int row = ScreenRow(2);
  EXPECT_EQ(s.h.Text(3, row, 10), "Title     ");
  // While the field is open the label and the prefix stand in their own colours on black; only the
  // text is in reverse video.
  EXPECT_EQ(s.h.Screen().at(3, row).attr, MakeAttr(k.LabelColor, 0));
  EXPECT_EQ(s.h.Screen().at(16, row), (Cell{'%', MakeAttr(k.PrefixColor, 0)}));
  // Only the kind has changed. The old text stays, and the cursor waits on its first character.
  ExpectField(s, 2, "some text", 1);
  EXPECT_EQ(s.editor.list.current->prefix, '%');

  ListScreen done;
  done.Build({".first", ".some text"});
  done.ShowAt(1, 2);
  Push(done, {K('%'), K(ascii::kEnter)});
  RunLoop(done);
  ExpectListState(done, "some text", 2);
  EXPECT_EQ(done.editor.list.current->label, "Title     ");
  // Back in the list the mark of the current line covers the prefix cell too, so the same cell
  // that was plain in the first run is now reversed.
  EXPECT_EQ(done.h.Screen().at(16, row), (Cell{'%', Reverse(done)}));
}

TEST(EditorKeyLoop, EveryPrefixCharacterGivesItsLabelAndKeepsTheCharacterTyped) {
  struct Case {
    char typed;
    const char* label;
  };
  // Three characters, '+', '!' and '-', share the label "Execute   ", so the label alone cannot
  // tell which was typed; the stored prefix and the prefix cell are checked as well.
  const Case cases[] = {
      {'.', "Comment   "}, {'%', "Title     "}, {'*', "Selection "}, {'?', "Descriptn "},
      {'^', "Password  "}, {'@', "Load a MDF"}, {'+', "Execute   "}, {'!', "Execute   "},
      {'-', "Execute   "}, {'=', "Exec/Pause"}, {'>', "Output Msg"}, {'<', "Get Input "},
      {'#', "End of MDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.typed));
    ListScreen s;
    // Build marks "" as a line without a prefix, so the typed character has to supply the kind.
    // The second line gives it a neighbour.
    s.Build({"", ".after"});  // an empty line takes the kind typed on it
    s.Show();
    Push(s, {K(c.typed), K(ascii::kEnter)});
    RunLoop(s);
    const LineNode& line = *s.editor.list.first;
    EXPECT_EQ(line.prefix, static_cast<std::uint8_t>(c.typed));
    EXPECT_EQ(line.label, c.label);
    EXPECT_EQ(s.h.Text(3, 5, 10), c.label);
    EXPECT_EQ(s.h.Screen().at(16, 5), Cp437Cell(static_cast<std::uint8_t>(c.typed), Reverse(s)));
    EXPECT_EQ(s.h.backend.bells(), 0);
  }
}

// --- the edit field -----------------------------------------------------------

// Opens the field on an Execute line of `text` on row 2 and types the keys;
// then the text, what the field shows, the cursor's field column, the beeps.
void ExpectFieldAfterKeys(const std::string& text, const std::vector<Key>& keys,
                          const std::string& wantText, const std::string& shown, int column,
                          int bells) {
  ListScreen s;
  // Build takes the '+' off as the prefix, so the text itself may be empty or start with a prefix
  // character without changing the kind of the line.
  s.Build({".above", "+" + text, ".below"});
  s.ShowAt(1, 2);
  Push(s, {K(ascii::kEnter)});
  Push(s, keys);
  RunLoop(s);
  // The field is still open here, so this also requires that edits reach the line as they are
  // typed and do not wait for the key that ends the field.
  EXPECT_EQ(s.editor.list.current->text, wantText);
  EXPECT_EQ(s.h.backend.bells(), bells);
  // What is shown is passed apart from the line's text, since a text longer than 62 characters
  // shows only in part.
  ExpectField(s, 2, shown, column);
  // The prefix cell is shown plainly while the field is open.
  EXPECT_EQ(s.h.Screen().at(16, ScreenRow(2)).attr, MakeAttr(s.editor.colors.PrefixColor, 0));
}

// Each case starts with the cursor on column 1 and gives the state after its last key. Apart from
// the limit cases the texts are a few characters long, so no case scrolls.
TEST(EditLine, FieldKeys) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Key> keys;  // after the Enter that opens the field
    std::string wantText;
    int wantColumn;
    int wantBells;
  };
  // These lie on both sides of the limit for Ins: 60 characters can still grow to 61, and 61
  // cannot grow.
  const std::string x60(60, 'x'), x61(61, 'x');
  // The 61 x's fill columns 1 to 61 and leave the cursor on column 62. The y typed there is
  // refused with one beep, so the expected text is x61.
  std::vector<Key> type62(61, K('x'));
  type62.push_back(K('y'));
  // Columns follow from the keys. For Backspace on "abc", two Rights go from 1 to 3, 'b' is
  // removed and the cursor ends on 2. For Ins, one Right goes to column 2, the blank pushes 'b' to
  // column 3 and the cursor goes with it.
  const Case cases[] = {
      {"the field opens on column 1", "abc", {}, "abc", 1, 0},
      {"Backspace at column 1 does nothing", "abc", {K(ascii::kBackspace)}, "abc", 1, 0},
      {"Backspace deletes before the cursor",
       "abc",
       {X(scan::kRight), X(scan::kRight), K(ascii::kBackspace)},
       "ac",
       2,
       0},
      {"Right stops one column behind the text",
       "ab",
       {X(scan::kRight), X(scan::kRight), X(scan::kRight)},
       "ab",
       3,
       1},
      {"Right on an empty text beeps", "", {X(scan::kRight)}, "", 1, 1},
      {"Left moves back", "abc", {X(scan::kRight), X(scan::kRight), X(scan::kLeft)}, "abc", 2, 0},
      {"typing replaces, then appends", "ab", {K('X'), K('Y'), K('Z')}, "XYZ", 4, 0},
      {"Del takes the character at the cursor", "abc", {X(scan::kDel)}, "bc", 1, 0},
      {"Del behind the text does nothing",
       "ab",
       {X(scan::kRight), X(scan::kRight), X(scan::kDel)},
       "ab",
       3,
       0},
      {"Ins opens a space and stays on the character",
       "abc",
       {X(scan::kRight), X(scan::kIns)},
       "a bc",
       3,
       0},
      {"Ins on 60 characters makes 61", x60, {X(scan::kIns)}, " " + x60, 2, 0},
      {"Ins on 61 characters beeps", x61, {X(scan::kIns)}, x61, 1, 1},
      {"typing reaches column 61; column 62 beeps", "", type62, x61, 62, 1},
      {"control characters are taken and shown as glyphs",
       "",
       {K('\x01'), K('\x07'), K('\x0B'), K('\x09'), K('\x7F')},
       "\x01\x07\x0B\x09\x7F",
       6,
       0},
      {"1Ah, which ends a file when read, beeps", "ab", {K('\x1A'), K('X')}, "Xb", 2, 1},
      {"LF, which ends a line when read, beeps", "ab", {K('\x0A'), K('X')}, "Xb", 2, 1},
      {"other extended keys do nothing", "ab", {X(scan::kF2), X('.'), X(scan::kAltD)}, "ab", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is passed as the shown part too, which holds as long as it fits the 62 cells.
    ExpectFieldAfterKeys(c.text, c.keys, c.wantText, c.wantText, c.wantColumn, c.wantBells);
  }
}

// In a UTF-8 locale: the field edits characters and counts cells, whatever
// the file's encoding lets in.
TEST(EditLine, CharactersByCells) {
  ScopedLocale utf8("C.UTF-8");
  // On a system without this locale the test fails here, and none of the cases run with other
  // character widths.
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* name;
    TextEncoding encoding;
    std::string text;       // the line's bytes
    std::vector<Key> keys;  // after the Enter that opens the field
    std::string wantText;   // the line's bytes afterwards
    std::string shown;      // the field's 62 cells, as UTF-8
    int wantColumn;
    int wantBells;
  };
  constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
  // A std::string, so that + joins it with literals in the cases.
  const std::string zhong = kZhong;
  // The cell count is given by hand because size() counts bytes: zhong + "a" has 4 bytes but fills
  // 3 cells and needs 59 blanks. It must not exceed 62, or the number of blanks goes negative.
  auto pad = [](const std::string& text, int cells) { return text + std::string(62 - cells, ' '); };
  auto repeat = [](Key key, int count) {
    return std::vector<Key>(static_cast<std::size_t>(count), key);
  };
  // Thirty wide characters fill cells 1 to 60. The 31st would need cells 61 and 62 and beeps, 'x'
  // fits into cell 61, and 'y' at column 62 beeps: two beeps in all.
  std::vector<Key> type32 = repeat(U(U'\u4E2D'), 31);
  type32.push_back(K('x'));
  type32.push_back(K('y'));
  // The two scrolling cases by cells: after 31 Rights over 40 wide characters the cursor's
  // character covers cells 63 and 64, so the field shows cells 3 to 64 and the cursor is on column
  // 61. With an 'a' in front and 41 Rights the cursor is on cell 82 and the field shows cells 21
  // to 82; cell 21 is the right half of a character whose left half is outside, so it is blank.
  const Case cases[] = {
      {"Right steps over a wide character",
       kUtf8,
       zhong + "a",
       {X(scan::kRight)},
       zhong + "a",
       pad(zhong + "a", 3),
       3,
       0},
      {"Left comes back onto its first cell",
       kUtf8,
       "a" + zhong,
       {X(scan::kRight), X(scan::kRight), X(scan::kLeft)},
       "a" + zhong,
       pad("a" + zhong, 3),
       2,
       0},
      {"typing \u00E9, \u20AC, \u4E2D",
       kUtf8,
       "",
       {U(U'\u00E9'), U(U'\u20AC'), U(U'\u4E2D')},
       "\xC3\xA9\xE2\x82\xAC" + zhong,
       pad("\xC3\xA9\xE2\x82\xAC" + zhong, 4),
       5,
       0},
      {"a narrow character replaces a wide one whole",
       kUtf8,
       zhong + "a",
       {K('x')},
       "xa",
       pad("xa", 2),
       2,
       0},
      {"a wide character replaces a narrow one",
       kUtf8,
       "ab",
       {U(U'\u4E2D')},
       zhong + "b",
       pad(zhong + "b", 3),
       3,
       0},
      {"Backspace takes the wide character before the cursor",
       kUtf8,
       zhong + "a",
       {X(scan::kRight), K(ascii::kBackspace)},
       "a",
       pad("a", 1),
       1,
       0},
      {"Del takes the wide character under the cursor",
       kUtf8,
       zhong + "a",
       {X(scan::kDel)},
       "a",
       pad("a", 1),
       1,
       0},
      {"a combining mark goes with the character before it",
       kUtf8,
       "e\xCC\x81x",
       {X(scan::kRight), K(ascii::kBackspace)},
       "x",
       pad("x", 1),
       1,
       0},
      {"a decomposed e acute shows in one cell, marks and all",
       kUtf8,
       "e\xCC\x81x",
       {X(scan::kRight)},
       "e\xCC\x81x",
       pad("e\xCC\x81x", 2),
       2,
       0},
      {"a heart keeps its selector and Del takes both",
       kUtf8,
       "\xE2\x9D\xA4\xEF\xB8\x8Fx",
       {X(scan::kDel)},
       "x",
       pad("x", 1),
       1,
       0},
      {"Right steps over a joined family, two cells, whole",
       kUtf8,
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
       "x",
       {X(scan::kRight)},
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
       "x",
       pad("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
           "x",
           3),
       3,
       0},
      {"Backspace takes the whole joined family",
       kUtf8,
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
       "x",
       {X(scan::kRight), K(ascii::kBackspace)},
       "x",
       pad("x", 1),
       1,
       0},
      {"a joined family counts its two cells once against the limit", kUtf8,
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7" + Times("a", 58),
       [&] {
         // The family fills 2 cells and the 58 a's bring the text to 60. As the family is one
         // step, 59 Rights reach column 61; 'b' takes that cell and 'c' at column 62 beeps.
         std::vector<Key> keys = repeat(X(scan::kRight), 59);
         keys.push_back(K('b'));
         keys.push_back(K('c'));
         return keys;
       }(),
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7" + Times("a", 58) +
           "b",
       pad("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7" +
               Times("a", 58) + "b",
           61),
       62, 1},
      {"typing stops at cell 61: a wide character there beeps, a narrow one fits", kUtf8, "",
       type32, Times(zhong, 30) + "x", Times(zhong, 30) + "x ", 62, 2},
      {"Ins on a text of 60 cells",
       kUtf8,
       Times(zhong, 30),
       {X(scan::kIns)},
       " " + Times(zhong, 30),
       pad(" " + Times(zhong, 30), 61),
       2,
       0},
      {"Ins on a text of 61 cells beeps",
       kUtf8,
       Times(zhong, 30) + "a",
       {X(scan::kIns)},
       Times(zhong, 30) + "a",
       pad(Times(zhong, 30) + "a", 61),
       1,
       1},
      {"the field scrolls by cells and shows the cursor's character whole", kUtf8, Times(zhong, 40),
       repeat(X(scan::kRight), 31), Times(zhong, 40), Times(zhong, 31), 61, 0},
      {"a wide character cut by the field's left edge leaves its cell blank", kUtf8,
       "a" + Times(zhong, 40), repeat(X(scan::kRight), 41), "a" + Times(zhong, 40),
       " " + Times(zhong, 30) + " ", 62, 0},
      {"no control character goes into a UTF-8 line",
       kUtf8,
       "ab",
       {K(ascii::kTab), K('\x01'), K('x')},
       "xb",
       pad("xb", 2),
       2,
       2},
      {"a byte that is no UTF-8 stays through an edit",
       kUtf8,
       "a\xFF"
       "b",
       {U(U'\u20AC')},
       "\xE2\x82\xAC\xFF"
       "b",
       pad("\xE2\x82\xAC\xEF\xBF\xBD"
           "b",
           3),
       2,
       0},
      {"code page 437 refuses \u20AC with a beep and takes \u00E9 as 82h",
       TextEncoding::Cp437,
       "ab",
       {U(U'\u20AC'), U(U'\u00E9')},
       "\x82"
       "b",
       pad("\xC3\xA9"
           "b",
           2),
       2,
       1},
      {"code page 437 refuses the glyphs of LF, CR and 1Ah",
       TextEncoding::Cp437,
       "ab",
       {U(U'\u25D9'), U(U'\u266A'), U(U'\u2192')},
       "ab",
       pad("ab", 2),
       1,
       3},
      {"an ASCII line takes \u00E9 as UTF-8 and keeps its TAB as 09h",
       TextEncoding::Ascii,
       "a\tb",
       {U(U'\u00E9')},
       "\xC3\xA9\tb",
       pad("\xC3\xA9\xE2\x97\x8B"
           "b",
           3),
       2,
       0},
      {"an ASCII line takes a typed control code as its byte",
       TextEncoding::Ascii,
       "ab",
       {K(ascii::kTab), U(U'\u4E2D')},
       "\t" + zhong,
       pad("\xE2\x97\x8B" + zhong, 3),
       4,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScreen s;
    // Set before Build, which decodes the first character of each line in this encoding.
    s.editor.encoding = c.encoding;
    s.Build({".above", "+" + c.text, ".below"});
    s.ShowAt(1, 2);
    Push(s, {K(ascii::kEnter)});
    Push(s, c.keys);
    RunLoop(s);
    EXPECT_EQ(s.editor.list.current->text, c.wantText);
    EXPECT_EQ(s.h.backend.bells(), c.wantBells);
    const ScreenBuffer& screen = s.h.Screen();
    EXPECT_EQ(ScreenUtf8(screen, 18, ScreenRow(2), 62), c.shown) << s.h.Dump();
    EXPECT_TRUE(WholeCharacters(screen, ScreenRow(2))) << s.h.Dump();
    // This ASSERT stands in the test itself, so a wrong attribute ends the whole test and the
    // remaining cases do not run, unlike the one in ExpectField.
    for (int col = 18; col <= 79; ++col) ASSERT_EQ(screen.at(col, ScreenRow(2)).attr, Reverse(s));
    // The column counts cells, not characters: one Right over a wide character moves the cursor
    // from 1 to 3.
    EXPECT_EQ(s.h.backend.cursor(), (CursorView{17 + c.wantColumn, ScreenRow(2), true}))
        << s.h.Dump();
  }
}

// What was typed beyond ASCII into an ASCII file is shown in the list as
// typed, beside the file's own control bytes as glyphs.
TEST(EditLine, AnAsciiLineShowsWhatWasTypedIntoIt) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  ListScreen s;
  s.editor.encoding = TextEncoding::Ascii;
  s.Build({".a\tb"});
  s.Show();
  // The two typed characters replace 'a' and the TAB, and the last Enter closes the field so that
  // the list draws the line.
  Push(s, {K(ascii::kEnter), U(U'\u00E9'), U(U'\u20AC'), K(ascii::kEnter)});
  RunLoop(s);
  EXPECT_EQ(s.editor.list.first->text,
            "\xC3\xA9\xE2\x82\xAC"
            "b");
  // Four cells are read: the three characters, each one cell wide, and the blank behind them.
  EXPECT_EQ(ScreenUtf8(s.h.Screen(), 18, ScreenRow(1), 4),
            "\xC3\xA9\xE2\x82\xAC"
            "b ");
}

// Each key is pressed right after the field opens, on column 1. That matters for Left, which ends
// the field only there and otherwise moves the cursor.
TEST(EditLine, EndingKeys) {
  struct Case {
    const char* name;
    Key key;
    const char* current;
    int row;
  };
  const Case cases[] = {
      {"Enter", K(ascii::kEnter), "line 2", 2},
      {"Left at column 1", X(scan::kLeft), "line 2", 2},
      {"Down ends and stays on the line", X(scan::kDown), "line 2", 2},
      {"Up ends and moves up", X(scan::kUp), "line 1", 1},
      {"Home", X(scan::kHome), "line 1", 1},
      {"End", X(scan::kEnd), "line 30", 19},
      {"PgUp", X(scan::kPgUp), "line 1", 1},
      {"PgDn", X(scan::kPgDn), "line 21", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScreen s;
    s.BuildNumbered(30);
    s.ShowAt(1, 2);
    Push(s, {K(ascii::kEnter), c.key});
    RunLoop(s);
    ExpectListState(s, c.current, c.row);
  }
}

TEST(EditLine, RightInTheListOpensTheFieldAndUpOnTheFirstLineStays) {
  ListScreen s;
  s.Build({".one", ".two"});
  s.Show();
  // 'O' replaces the 'o' under the cursor. Up then closes the field, keeps the edit, and has no
  // line above to go to.
  Push(s, {X(scan::kRight), K('O'), X(scan::kUp)});
  RunLoop(s);
  ExpectListState(s, "One", 1);
}

TEST(EditLine, A61CharacterTextShows61InTheFieldAnd60InTheList) {
  // The last character differs from the rest, so it can be told whether the 61st is shown or cut.
  const std::string typed = std::string(60, 'a') + "Z";
  std::vector<Key> keys;
  for (char c : typed) keys.push_back(K(c));

  ListScreen editing;
  editing.Build({"."});
  editing.Show();
  Push(editing, {K(ascii::kEnter)});
  Push(editing, keys);
  RunLoop(editing);
  ExpectField(editing, 1, typed, 62);
  // Screen column 78 is field column 61, the last one that takes a character; column 79 is left
  // for the cursor behind the text.
  EXPECT_EQ(editing.h.Screen().at(78, 5).ch, 'Z');

  ListScreen listed;
  listed.Build({"."});
  listed.Show();
  Push(listed, {K(ascii::kEnter)});
  Push(listed, keys);
  Push(listed, {K(ascii::kEnter)});
  RunLoop(listed);
  EXPECT_EQ(listed.editor.list.first->text, typed);
  ExpectListState(listed, typed.c_str(), 1);
  // The 61st character is not shown in the list; the mark says it is there.
  EXPECT_EQ(listed.h.Text(18, 5, 62), std::string(60, 'a') + " \xAF");
}

// A text longer than the field, as a file can hold: the field shows the part
// around the cursor and scrolls no further than it must.
TEST(EditLine, ALongTextScrollsThroughTheField) {
  std::string digits;  // 100 characters, each position recognisable
  // Each tenth character is a letter and the others are digits: index 9 is 'a', 19 is 'b' and 99
  // is 'j'. A view shifted by a few characters, or by exactly ten, therefore differs from the
  // expected one.
  for (int i = 0; i < 100; ++i)
    digits += static_cast<char>(i % 10 == 9 ? 'a' + i / 10 : '0' + i % 10);
  const std::string x62(62, 'x');
  // Leaves out index 80, the character the cursor stands on after 80 Rights from index 0.
  const std::string without81 = digits.substr(0, 80) + digits.substr(81);
  // After 10 Rights the cursor is on index 10, so X and Y replace indexes 10 and 11 and the length
  // stays 100.
  const std::string typedXY = digits.substr(0, 10) + "XY" + digits.substr(12);
  auto rights = [](int count) {
    return std::vector<Key>(static_cast<std::size_t>(count), X(scan::kRight));
  };
  // Takes the keys by value, so it extends a copy and returns that.
  auto plus = [](std::vector<Key> keys, std::vector<Key> more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  struct Case {
    const char* name;
    std::string text;
    std::vector<Key> keys;  // after the Enter that opens the field
    std::string wantText, shown;
    int wantColumn;
    int wantBells;
  };
  // With n Rights from the start the field begins at index n - 61 once n passes 61: 70 Rights give
  // 9 and 100 give 39. From there 62 Lefts bring the cursor to index 38, one before the field's
  // start, so the field moves to 38 and the cursor is on column 1. In the Backspace case 63
  // characters shrink to 61, which fit, so the view goes back to index 0.
  const Case cases[] = {
      {"the field opens on the first 62 characters",
       digits,
       {},
       digits,
       digits.substr(0, 62),
       1,
       0},
      {"up to field column 62 nothing scrolls", digits, rights(61), digits, digits.substr(0, 62),
       62, 0},
      {"one step further scrolls by one", digits, rights(62), digits, digits.substr(1, 62), 62, 0},
      {"behind the last character", digits, rights(100), digits, digits.substr(39), 62, 0},
      {"Right behind the last character beeps", digits, rights(101), digits, digits.substr(39), 62,
       1},
      {"Left inside the field does not scroll back", digits, plus(rights(70), {X(scan::kLeft)}),
       digits, digits.substr(9, 62), 61, 0},
      {"Left past the field's start scrolls back by one", digits,
       plus(rights(100), std::vector<Key>(62, X(scan::kLeft))), digits, digits.substr(38, 62), 1,
       0},
      {"Del in a scrolled field", digits, plus(rights(80), {X(scan::kDel)}), without81,
       without81.substr(19, 62), 62, 0},
      {"typing replaces anywhere up to position 61", digits, plus(rights(10), {K('X'), K('Y')}),
       typedXY, typedXY.substr(0, 62), 13, 0},
      {"typing at position 62 or later beeps", digits, plus(rights(70), {K('X')}), digits,
       digits.substr(9, 62), 62, 1},
      {"Ins on a long text beeps", digits, {X(scan::kIns)}, digits, digits.substr(0, 62), 1, 1},
      {"a text that comes to fit is shown from its start", x62 + "y",
       plus(rights(63), {K(ascii::kBackspace), K(ascii::kBackspace)}), x62.substr(0, 61),
       x62.substr(0, 61), 62, 0},
      {"61 characters: Right to the end, as before", std::string(61, 'x'), rights(62),
       std::string(61, 'x'), std::string(61, 'x'), 62, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFieldAfterKeys(c.text, c.keys, c.wantText, c.shown, c.wantColumn, c.wantBells);
  }
}

// --- help ---------------------------------------------------------------------

bool ScreenShows(ListScreen& s, const std::string& text) {
  // Searches row by row, so a phrase broken over two screen rows is not found.
  for (int row = 1; row <= kScreenRows; ++row) {
    if (RowText(s.h.Screen(), row).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(ShowEditorHelp, F1InTheListShowsTheKeysAndAnyKeyRestoresTheScreen) {
  ListScreen shown;
  shown.BuildNumbered(5);
  shown.Show();
  // No key follows F1, so the script runs out with the help still on the screen.
  Push(shown, {X(scan::kF1)});
  RunLoop(shown);  // ends while the help waits for its key
  EXPECT_TRUE(ScreenShows(shown, "Press any key")) << shown.h.Dump();
  EXPECT_TRUE(ScreenShows(shown, "insert a comment line")) << shown.h.Dump();
  // The widest lines, whole within the box.
  EXPECT_TRUE(ScreenShows(shown, "scrolls; \xAF in the list: it goes on")) << shown.h.Dump();
  EXPECT_TRUE(ScreenShows(shown, "check: what the menu would drop or cut")) << shown.h.Dump();

  // One ordinary and one extended key, as both forms must close the help.
  for (Key any : {K('q'), X(scan::kF10)}) {
    ListScreen s;
    s.BuildNumbered(5);
    s.Show();
    const ScreenBuffer before = s.h.Screen();
    const CursorView cursorBefore = s.h.backend.cursor();
    Push(s, {X(scan::kF1), any});
    RunLoop(s);
    EXPECT_TRUE(s.h.Screen() == before) << s.h.Dump();
    EXPECT_EQ(s.h.backend.cursor(), cursorBefore);
    // A 'q' that reached the list would beep like other small letters, so no beep means the help
    // used up the key.
    EXPECT_EQ(s.h.backend.bells(), 0);
  }

  // Moving on afterwards works from the restored row.
  ListScreen s;
  s.BuildNumbered(5);
  s.ShowAt(1, 3);
  Push(s, {X(scan::kF1), K('q'), X(scan::kDown)});
  RunLoop(s);
  ExpectListState(s, "line 4", 4);
}

TEST(ShowEditorHelp, F1InTheFieldComesBackToTheSameFieldAndCursor) {
  // A run of the same edit without help gives the screen and cursor that the run with help must
  // match.
  ListScreen plain;
  plain.Build({".one", ".two"});
  plain.ShowAt(1, 2);
  Push(plain, {K(ascii::kEnter), X(scan::kRight), K('a')});
  RunLoop(plain);

  ListScreen helped;
  helped.Build({".one", ".two"});
  helped.ShowAt(1, 2);
  // The 'z' closes the help and must not be typed: if it reached the field, the text would become
  // "tza" and not "tao".
  Push(helped, {K(ascii::kEnter), X(scan::kRight), X(scan::kF1), K('z'), K('a')});
  RunLoop(helped);
  EXPECT_EQ(helped.editor.list.current->text, "tao");
  EXPECT_TRUE(helped.h.Screen() == plain.h.Screen()) << helped.h.Dump();
  EXPECT_EQ(helped.h.backend.cursor(), plain.h.backend.cursor());
}

}  // namespace
