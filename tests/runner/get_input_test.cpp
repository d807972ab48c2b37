// Get Input prompts: free text over the dotted field, choice lists moved by
// keys and the mouse, long lists, and whole selections that use the answers.
#include "runner/get_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/mouse.h"
#include "console/video.h"
#include "runner/choice_list.h"
#include "runner/run_fixture.h"

namespace {

constexpr std::uint8_t kNormal = 0x03;    // cyan on black
constexpr std::uint8_t kReverse = 0x71;   // blue on light grey
constexpr int kRowLeft = 4, kRowTop = 5;  // the message window's first cell
// The window opened in Prompt spans columns 4 to 76, which makes 76 - 4 + 1 = 73 cells.
constexpr int kRowCells = 73;

// One blank marks a slot nobody has filled, so a test can tell it from an answer left empty, which
// is stored as "". Slots are numbered from 1, and slot 0 is left alone.
InputVariables Blanks() {
  InputVariables vars;
  // assign, not = U" ": gcc 12 warns wrongly (-Wrestrict).
  for (int slot = 1; slot <= 9; ++slot) vars.slots[slot].assign(1, U' ');
  return vars;
}

// A runner whose message window is open and empty, as the block leaves it
// before its first Get Input line.
struct Prompt {
  // The window is set before the clearing, so that the cursor starts in its first cell, and the
  // colour too, as Marked and Look expect empty cells in kNormal.
  explicit Prompt(bool mouse = false) : r("", true, mouse) {
    Console& con = r.h.con;
    if (mouse) MouseReset(con, r.runner.mouse);
    Window(con, kRowLeft, kRowTop, 76, 20);
    NormalVideo(con);
    ClrScr(con);
    HideCursor(con, true);
  }
  // ChooseFromList on the script pushed so far. The script running out ends
  // the program (as a lost terminal); then the screen shows where it stood.
  void Choose(const std::string& line) {
    // ProgramExit is caught here so that a script without Enter or Esc leaves the list on screen
    // for the test to look at. In that case picked keeps its starting false.
    try {
      picked = ChooseFromList(r.runner, Chars(line), vars);
      returned = true;
    } catch (const ProgramExit&) {
      returned = false;
    }
  }
  // As Choose, but free text has no abandoned outcome, so only returned is set. Esc in the field
  // clears the typing and does not leave the prompt.
  void AskText() {
    try {
      AskForText(r.runner, vars);
      returned = true;
    } catch (const ProgramExit&) {
      returned = false;
    }
  }
  HeadlessBackend& script() { return r.h.backend; }
  // An answer as UTF-8, to compare with the texts the test writes.
  std::string slot(int n) const { return EncodeUtf8(vars.slots[n]); }

  MenuRun r;
  InputVariables vars = Blanks();
  bool returned = false;
  // Tells a stored choice (true) from Esc (false), and means something only when returned is true.
  bool picked = false;
};

// A row of the message window with reverse-video runs in [ ]; any cell in
// neither colour shows as '?'.
std::string Marked(const ScreenBuffer& screen, int windowRow, int cells = kRowCells) {
  std::string text;
  bool inReverse = false;
  for (int column = kRowLeft; column < kRowLeft + cells; ++column) {
    // windowRow counts from 1, so row 1 is screen row 5.
    const Cell cell = screen.at(column, kRowTop + windowRow - 1);
    const bool reverse = cell.attr == kReverse;
    // The bracket goes in before the cell that changes colour. A highlight of no cells therefore
    // leaves no brackets at all.
    if (reverse != inReverse) text += reverse ? '[' : ']';
    inReverse = reverse;
    // Cells become code page 437 bytes, which is why the page markers appear as \xAE and \xAF in
    // the expected rows.
    text += (cell.attr == kNormal || reverse) ? static_cast<char>(Cp437Code(cell.ch)) : '?';
  }
  // Closes a highlight that runs to the last cell read. The bracket also keeps a highlighted
  // trailing blank, as in "[Monthly ]", from being trimmed below.
  if (inReverse) text += ']';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Marked(Prompt& p, int windowRow = 1) {
  return Marked(p.r.h.Screen(), windowRow);
}

// ---------------------------------------------------------------------------

TEST(SplitChoices, CommasBlanksAndEmptyChoices) {
  struct Case {
    std::string line;
    std::vector<std::string> choices;
  };
  // Blanks after a comma are dropped, but those before one are kept, as in "Weekly ", and so are
  // blanks that open the line. An empty choice counts between commas or at the front, but not
  // after a last comma. Each choice is cut to 80 on its own, so a long one does not take its
  // neighbour with it.
  const std::vector<Case> cases = {
      {"Daily, Weekly ,Monthly", {"Daily", "Weekly ", "Monthly"}},
      {"  lead,  x", {"  lead", "x"}},
      {"a,,b", {"a", "", "b"}},
      {"a,  ,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a"}},
      {"a,   ", {"a"}},
      {"one", {"one"}},
      {" ", {" "}},
      {std::string(90, 'x') + ",y", {std::string(80, 'x'), "y"}},
      {"y," + std::string(90, 'x'), {"y", std::string(80, 'x')}},
  };
  for (const Case& c : cases) {
    std::vector<std::u32string> expected;
    for (const std::string& choice : c.choices) expected.push_back(Chars(choice));
    EXPECT_EQ(SplitChoices(Chars(c.line)), expected) << c.line;
  }
}

// The keys hold no Enter or Esc, so the list is still open when they run out, and row is what
// Marked gives at that point.
struct MoveCase {
  const char* what;
  std::function<void(HeadlessBackend&)> keys;
  std::string row;
};

TEST(ChooseFromList, HighlightMoves) {
  // Right, Space and capital M step forward, Left and capital K step back. The capitals match the
  // arrows' PC scan codes: Right is 77, the code of "M", and Left is 75, the code of "K". That is
  // why the small letters must do nothing.
  const std::vector<MoveCase> cases = {
      {"choice 1 starts highlighted", [](HeadlessBackend&) {}, "[Daily] Weekly  Monthly"},
      {"Right", [](HeadlessBackend& b) { b.PushExtended(scan::kRight); },
       "Daily [Weekly ] Monthly"},
      {"Right twice",
       [](HeadlessBackend& b) {
         b.PushExtended(scan::kRight);
         b.PushExtended(scan::kRight);
       },
       "Daily Weekly  [Monthly]"},
      {"Right on the last wraps to choice 1",
       [](HeadlessBackend& b) {
         // Three steps over three choices: 1 to 2, 2 to 3, 3 to 1.
         for (int i = 0; i < 3; ++i) b.PushExtended(scan::kRight);
       },
       "[Daily] Weekly  Monthly"},
      {"Left on choice 1 wraps to the last",
       [](HeadlessBackend& b) { b.PushExtended(scan::kLeft); }, "Daily Weekly  [Monthly]"},
      {"Left twice",
       [](HeadlessBackend& b) {
         // The first Left wraps to Monthly, the second goes back to Weekly.
         b.PushExtended(scan::kLeft);
         b.PushExtended(scan::kLeft);
       },
       "Daily [Weekly ] Monthly"},
      {"Space", [](HeadlessBackend& b) { b.PushKey(' '); }, "Daily [Weekly ] Monthly"},
      {"capital M", [](HeadlessBackend& b) { b.PushKey('M'); }, "Daily [Weekly ] Monthly"},
      {"capital K", [](HeadlessBackend& b) { b.PushKey('K'); }, "Daily Weekly  [Monthly]"},
      {"small m and k, Up, a letter do nothing",
       [](HeadlessBackend& b) {
         b.PushKey('m');
         b.PushKey('k');
         b.PushExtended(scan::kUp);
         b.PushKey('x');
       },
       "[Daily] Weekly  Monthly"},
      {"keys arriving together each act",
       [](HeadlessBackend& b) {
         // Neither press may be lost when the second is already waiting: choice 1 to 2 to 3.
         b.PushExtended(scan::kRight);
         b.PushExtended(scan::kRight, 0);
       },
       "Daily Weekly  [Monthly]"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    Prompt p;
    c.keys(p.script());
    p.Choose("Daily, Weekly ,Monthly");
    // Moving the highlight alone neither ends the list nor uses up a slot.
    EXPECT_FALSE(p.returned);
    EXPECT_EQ(Marked(p), c.row);
    EXPECT_EQ(p.vars.nextSlot, 1);
  }
}

TEST(ChooseFromList, TheCursorStandsAfterTheCurrentChoice) {
  Prompt p;
  p.script().PushExtended(scan::kRight);
  p.Choose("Daily, Weekly ,Monthly");
  // "Daily" is 5 cells, its blank 1 and "Weekly " 7, which makes 13. con.x is a screen column, so
  // the window's left edge is added.
  EXPECT_EQ(p.r.h.con.x, kRowLeft + 13);
  EXPECT_EQ(p.r.h.con.y, kRowTop);
}

TEST(ChooseFromList, EnterStoresTheChoiceAndLeavesItHighlighted) {
  Prompt p;
  // Starting at slot 3 shows that the answer goes where nextSlot points, and slot 1 must keep its
  // blank.
  p.vars.nextSlot = 3;
  p.script().PushExtended(scan::kRight);
  p.script().PushKey(ascii::kEnter);
  p.Choose("Daily, Weekly ,Monthly");
  ASSERT_TRUE(p.returned);
  EXPECT_TRUE(p.picked);
  EXPECT_EQ(p.slot(3), "Weekly ");
  EXPECT_EQ(p.vars.nextSlot, 4);
  EXPECT_EQ(p.slot(1), " ");
  EXPECT_EQ(Marked(p), "Daily [Weekly ] Monthly");
  // WhereX and WhereY count within the window, unlike con.x and con.y: column 1 of row 2 is where
  // the next line of the block goes on.
  EXPECT_EQ(WhereX(p.r.h.con), 1);
  EXPECT_EQ(WhereY(p.r.h.con), 2);
  // The highlight stays on screen but the drawing colour must be back to normal, or what is
  // written next would come out in reverse.
  EXPECT_EQ(p.r.h.con.attr, kNormal);
}

TEST(ChooseFromList, AnEmptyChoiceCanBeChosen) {
  Prompt p;
  p.script().PushKey(' ');
  p.script().PushKey(ascii::kEnter);
  p.Choose("a,,b");
  ASSERT_TRUE(p.returned);
  EXPECT_EQ(p.slot(1), "");
  // The empty choice has no cells to colour, so no brackets appear. The two blanks are the one
  // after "a" and the empty choice's own.
  EXPECT_EQ(Marked(p), "a  b");
}

TEST(ChooseFromList, AChoiceIsStoredCutTo60) {
  // 70 is under the 80 a choice may have and over the 60 a slot takes, so the cut seen here is the
  // one made on storing.
  const std::string longChoice(70, 'q');
  Prompt p;
  p.script().PushKey(ascii::kEnter);
  p.Choose(longChoice);
  ASSERT_TRUE(p.returned);
  EXPECT_EQ(p.slot(1), std::string(60, 'q'));
}

TEST(ChooseFromList, EscAbandonsAndFillsNothing) {
  Prompt p;
  // The highlight is moved first, so that Esc has a changed state to abandon.
  p.script().PushKey(' ');
  p.script().PushKey(ascii::kEsc);
  p.Choose("Daily, Weekly ,Monthly");
  ASSERT_TRUE(p.returned);
  EXPECT_FALSE(p.picked);
  EXPECT_EQ(p.slot(1), " ");
  EXPECT_EQ(p.vars.nextSlot, 1);
}

struct MouseCase {
  const char* what;
  std::function<void(Prompt&)> script;
  bool returned;
  // After a right release nothing is stored, so the slot's starting blank is expected.
  std::string slot1;  // when it returned after a pick
  std::string row;
};

TEST(ChooseFromList, Mouse) {
  // The pointer starts from column 40, and 5 columns either way make one step, however much
  // further it went. Distance adds up over small moves: 44 gives 4 and does nothing, 45 then gives
  // 5 and steps. A release at 47 is taken at once and picks Daily, while one at 52 lets the move
  // step to Weekly first.
  const std::vector<MouseCase> cases = {
      {"5 columns right steps once", [](Prompt& p) { p.script().PushMouseMove(45, 12); }, false, "",
       "Daily [Weekly ] Monthly"},
      {"4 columns do nothing", [](Prompt& p) { p.script().PushMouseMove(44, 12); }, false, "",
       "[Daily] Weekly  Monthly"},
      {"4 and then 1 more make 5",
       [](Prompt& p) {
         p.script().PushMouseMove(44, 12);
         p.script().PushMouseMove(45, 12);
       },
       false, "", "Daily [Weekly ] Monthly"},
      {"5 columns left steps back (wrapping)", [](Prompt& p) { p.script().PushMouseMove(35, 12); },
       false, "", "Daily Weekly  [Monthly]"},
      {"a far move is still one step", [](Prompt& p) { p.script().PushMouseMove(80, 12); }, false,
       "", "Daily [Weekly ] Monthly"},
      {"each step parks the pointer again",
       [](Prompt& p) {
         // Distance counts from where the last step was taken: 45 steps, 50 is 5 further and steps
         // again, 54 is only 4 past 50. Counted from column 40 throughout, 54 would make a third
         // step and wrap to Daily.
         p.script().PushMouseMove(45, 12);
         p.script().PushMouseMove(50, 12);
         p.script().PushMouseMove(54, 12);
       },
       false, "", "Daily Weekly  [Monthly]"},
      {"rows play no part", [](Prompt& p) { p.script().PushMouseMove(40, 24); }, false, "",
       "[Daily] Weekly  Monthly"},
      {"left release is Enter", [](Prompt& p) { p.script().PushMouseRelease(0, 40, 12); }, true,
       "Daily", "[Daily] Weekly  Monthly"},
      {"right release is Esc", [](Prompt& p) { p.script().PushMouseRelease(1, 40, 12); }, true, " ",
       "[Daily] Weekly  Monthly"},
      {"a release 7 columns away is read, the move is not taken",
       [](Prompt& p) { p.script().PushMouseRelease(0, 47, 12); }, true, "Daily",
       "[Daily] Weekly  Monthly"},
      {"a release 12 columns away: the move first, the release next",
       [](Prompt& p) { p.script().PushMouseRelease(0, 52, 12); }, true, "Weekly ",
       "Daily [Weekly ] Monthly"},
      {"a release counted before the list is not taken again",
       [](Prompt& p) {
         // The runner already knows of a release when the list opens. Only the 12 columns of
         // movement may act, giving one step and no pick.
         p.r.runner.releaseInfo = MouseReleaseInfo{0, 1};
         p.script().PushMouseMove(52, 12, 0);  // already there at the first look
       },
       false, "", "Daily [Weekly ] Monthly"},
      {"keys still work", [](Prompt& p) { p.script().PushKey('M'); }, false, "",
       "Daily [Weekly ] Monthly"},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.what);
    Prompt p(/*mouse=*/true);
    // Without a mouse the cases that expect no movement would pass while testing nothing.
    ASSERT_TRUE(p.r.runner.mouse.present);
    c.script(p);
    p.Choose("Daily, Weekly ,Monthly");
    EXPECT_EQ(p.returned, c.returned);
    if (c.returned) {
      EXPECT_EQ(p.slot(1), c.slot1);
    }
    EXPECT_EQ(Marked(p), c.row);
  }
}

// --- free text ---------------------------------------------------------------

struct TextCase {
  // The keys come before the Enter that the test adds to each case; row is the field as it looks
  // after that Enter.
  const char* what;
  std::function<void(HeadlessBackend&)> keys;
  std::string row;
  std::string answer;
};

TEST(AskForText, TypingOverTheDots) {
  const std::string dots(60, '.');
  // Backspace and Esc write blanks where the characters stood and do not bring the dots back:
  // "abcd" less one leaves "abc" and a blank. An extended key is not ignored: Up has scan code 72,
  // which is "H". Typing past 60 still shows on the row, and only the stored answer is cut.
  const std::vector<TextCase> cases = {
      {"Enter alone: an empty answer", [](HeadlessBackend&) {}, dots, ""},
      {"typed text overwrites the dots, the rest stay",
       [](HeadlessBackend& b) { b.PushText("abc"); }, "abc" + dots.substr(3), "abc"},
      {"Backspace removes the last character",
       [](HeadlessBackend& b) {
         b.PushText("abcd");
         b.PushKey(ascii::kBackspace);
       },
       "abc " + dots.substr(4), "abc"},
      {"Esc removes all typed",
       [](HeadlessBackend& b) {
         b.PushText("abc");
         b.PushKey(ascii::kEsc);
         b.PushText("x");
       },
       "x  " + dots.substr(3), "x"},
      {"an extended key adds its scan code's character",
       [](HeadlessBackend& b) {
         b.PushText("a");
         b.PushExtended(scan::kUp);
         b.PushText("b");
       },
       "aHb" + dots.substr(3), "aHb"},
      {"an answer is cut to 60", [](HeadlessBackend& b) { b.PushText(std::string(70, 'z')); },
       std::string(70, 'z'), std::string(60, 'z')},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    Prompt p;
    p.vars.nextSlot = 2;
    c.keys(p.script());
    p.script().PushKey(ascii::kEnter);
    p.AskText();
    ASSERT_TRUE(p.returned);
    EXPECT_EQ(Marked(p), c.row);
    EXPECT_EQ(p.slot(2), c.answer);
    EXPECT_EQ(p.vars.nextSlot, 3);
    // The cursor is shown only while the user types, so it must be hidden again once the answer is
    // in.
    EXPECT_TRUE(p.r.h.con.cursorHidden);
    EXPECT_EQ(p.r.h.con.y, kRowTop + 1) << "Enter moves to the next row";
    EXPECT_EQ(p.r.h.con.x, kRowLeft);
  }
}

TEST(AskForText, AnAnswerTakes60Columns) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* what;
    std::u32string typed;
    std::u32string answer;
  };
  // The limit counts columns, not characters: 31 wide ones need 62 columns, so 30 are kept. After
  // 59 letters a wide one would end in column 61, and the cut is made there: the "b" behind it is
  // lost too, though it alone would fit.
  const Case cases[] = {
      {"accented letters take one column each", std::u32string(61, U'é'), std::u32string(60, U'é')},
      {"wide characters two: 30 of them fill the field", std::u32string(31, U'字'),
       std::u32string(30, U'字')},
      {"one that would pass column 60 is left out whole", std::u32string(59, U'a') + U"字b",
       std::u32string(59, U'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prompt p;
    p.script().PushText(c.typed);
    p.script().PushKey(ascii::kEnter);
    p.AskText();
    ASSERT_TRUE(p.returned);
    EXPECT_EQ(p.vars.slots[1], c.answer);
  }
}

TEST(AskForText, TheCursorIsShownAtTheStartOfTheField) {
  Prompt p;
  p.script().PushText("ab");
  p.AskText();  // the script ends while the user is typing
  ASSERT_FALSE(p.returned);
  const CursorView& cursor = p.r.h.backend.cursor();
  EXPECT_TRUE(cursor.visible);
  // Two characters are typed, so the cursor stands two cells into the field.
  EXPECT_EQ(cursor.column, kRowLeft + 2);
  EXPECT_EQ(cursor.row, kRowTop);
}

// --- long lists ----------------------------------------------------------------

std::vector<std::string> Numbered(const std::string& stem, int count) {
  std::vector<std::string> choices;
  for (int i = 1; i <= count; ++i) choices.push_back(stem + std::to_string(i));
  return choices;
}

std::string Joined(const std::vector<std::string>& choices) {
  std::string line;
  // The comma is left out while the line is still empty, so the first choice must have some text.
  for (const std::string& c : choices) line += (line.empty() ? "" : ",") + c;
  return line;
}

TEST(ChoicePages, AListThatFitsIsOnePage) {
  // 72 cells exactly: 36 choices of one character and a blank each.
  std::vector<std::u32string> choices(36, U"x");
  ASSERT_EQ(ChoicePages(choices).size(), 1u);
  // A 37th choice needs 74 cells, two more than the row gives to a list.
  choices.push_back(U"y");
  EXPECT_GT(ChoicePages(choices).size(), 1u);
}

// What one frame shows of a choice list on the first row.
struct ListView {
  std::string highlighted;
  int reverseRuns = 0;
  bool lastCellBlank = true;
  std::string row;
};

ListView Look(const ScreenBuffer& screen) {
  ListView v;
  v.row = Marked(screen, 1);
  bool inReverse = false;
  for (int column = kRowLeft; column < kRowLeft + kRowCells; ++column) {
    const Cell cell = screen.at(column, kRowTop);
    const bool reverse = cell.attr == kReverse;
    // Counts only the cell where a run starts, so a highlight of many cells is one run.
    if (reverse && !inReverse) ++v.reverseRuns;
    if (reverse) v.highlighted += static_cast<char>(Cp437Code(cell.ch));
    inReverse = reverse;
  }
  // A list may use 72 of the 73 cells, and this is the one left over, in screen column 76.
  const Cell last = screen.at(kRowLeft + kRowCells - 1, kRowTop);
  v.lastCellBlank = last.ch == ' ' && last.attr == kNormal;
  return v;
}

// The choices highlighted, frame by frame, with repeats dropped; every frame
// must show one highlight and keep the row's last cell free.
std::vector<std::string> HighlightTrail(const std::vector<Frame>& frames) {
  std::vector<std::string> trail;
  for (const Frame& frame : frames) {
    const ListView v = Look(frame.screen);
    EXPECT_TRUE(v.lastCellBlank) << v.row;
    // A frame without any highlight, such as one from before the list is drawn, adds nothing to
    // the trail.
    if (v.reverseRuns == 0) continue;
    EXPECT_EQ(v.reverseRuns, 1) << v.row;
    // Only repeats in a row are dropped. A choice that is highlighted again later is listed again,
    // which lets a test follow the wrap.
    if (trail.empty() || trail.back() != v.highlighted) trail.push_back(v.highlighted);
  }
  return trail;
}

TEST(ChooseFromList, EveryOneOfAHundredChoicesIsReachable) {
  const std::vector<std::string> choices = Numbered("c", 100);
  Prompt p;
  // 99 of these reach c100 and the last one wraps to c1. The two Lefts then go to c100 and c99, so
  // the trail has 103 entries.
  for (int i = 0; i < 100; ++i) p.script().PushKey(' ');
  p.script().PushExtended(scan::kLeft);  // back over the wrap
  p.script().PushExtended(scan::kLeft);
  p.script().PushKey(ascii::kEnter);
  p.Choose(Joined(choices));
  ASSERT_TRUE(p.returned);
  EXPECT_EQ(p.slot(1), "c99");

  std::vector<std::string> expected = choices;
  expected.push_back("c1");
  expected.push_back("c100");
  expected.push_back("c99");
  EXPECT_EQ(HighlightTrail(p.r.recorder.frames), expected);
}

TEST(ChooseFromList, ALongListShowsAPageWithMarkers) {
  const std::vector<std::string> choices = Numbered("Choice-", 12);
  Prompt p;
  // Up to Choice-9 each takes 9 cells with its blank. Seven take 63, and an eighth would fill all
  // 72 with no cell left for the marker.
  p.Choose(Joined(choices));
  // Seven choices of 9 cells and 1 of 10 would pass the 72nd; "»" shows
  // that more follow.
  EXPECT_EQ(Marked(p), "[Choice-1] Choice-2 Choice-3 Choice-4 Choice-5 Choice-6 Choice-7 \xAF");

  Prompt left;
  // Wraps from the first choice to the last, so the last page is drawn: a marker in front for the
  // choices before it, none behind.
  left.script().PushExtended(scan::kLeft);
  left.Choose(Joined(choices));
  EXPECT_EQ(Marked(left), "\xAE Choice-8 Choice-9 Choice-10 Choice-11 [Choice-12]");

  Prompt back;  // from the first choice of a later page to the one before it
  // Seven steps highlight Choice-8, the first of the second page. Left must bring back the same
  // first page with its last choice lit, not a row shifted by one.
  for (int i = 0; i < 7; ++i) back.script().PushExtended(scan::kRight);
  back.script().PushExtended(scan::kLeft);
  back.Choose(Joined(choices));
  EXPECT_EQ(Marked(back), "Choice-1 Choice-2 Choice-3 Choice-4 Choice-5 Choice-6 [Choice-7] \xAF");
}

TEST(ChooseFromList, AChoiceWiderThanTheRowIsShownCut) {
  const std::string wide(80, 'w');
  Prompt p;
  p.script().PushKey(' ');
  p.script().PushKey(' ');
  p.script().PushKey(ascii::kEnter);
  p.Choose("a," + wide + ",b");
  ASSERT_TRUE(p.returned);
  EXPECT_EQ(p.slot(1), "b");
  // One entry each for "a", the wide choice and "b". With more on both sides the wide one shares
  // its 72 cells with a marker and a blank in front and a blank and a marker behind, which leaves
  // 68.
  const std::vector<std::string> trail = HighlightTrail(p.r.recorder.frames);
  ASSERT_EQ(trail.size(), 3u);
  EXPECT_EQ(trail[1], std::string(68, 'w'));
}

// --- wide characters -----------------------------------------------------------

TEST(ChoicePages, AWideCharacterTakesTwoCellsOfTheRow) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  // 72 cells exactly: 24 choices of one wide character and a blank each.
  std::vector<std::u32string> choices(24, U"日");
  ASSERT_EQ(ChoicePages(choices).size(), 1u);
  // 24 choices of 2 + 1 cells fill the 72, and one more would need 75.
  choices.push_back(U"本");
  EXPECT_GT(ChoicePages(choices).size(), 1u);
}

TEST(SplitChoices, AChoiceIsCutTo80Columns) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  // 41 wide characters take 82 columns, so one is cut, and the choice after the comma must still
  // be found.
  std::u32string line(41, U'字');
  const std::vector<std::u32string> choices = SplitChoices(line + U",x");
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0], std::u32string(40, U'字'));
}

TEST(ChooseFromList, AChoiceWithWideCharactersIsHighlightedOnItsCells) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* what;
    int rights;         // Space presses
    int highlighted;    // first cell of the highlight
    int width;          // its cells
    std::string slot1;  // after Enter
  };
  // From the window's left edge, the first choice fills cells 0 to 3, a blank is 4, "abc" is 5 to
  // 7, a blank is 8 and the last letter is 9. Counting characters instead of cells would put the
  // second and third highlights two cells too far left.
  const Case cases[] = {
      {"the first choice", 0, kRowLeft, 4, "日本"},
      {"the next one starts after the wide choice and its blank", 1, kRowLeft + 5, 3, "abc"},
      {"the last one, at the column remembered for it", 2, kRowLeft + 9, 1, "é"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prompt p;
    for (int i = 0; i < c.rights; ++i) p.script().PushKey(' ');
    p.script().PushKey(ascii::kEnter);
    p.Choose("日本,abc,é");
    ASSERT_TRUE(p.returned);
    EXPECT_EQ(p.slot(1), c.slot1);
    const ScreenBuffer& screen = p.r.h.Screen();
    EXPECT_EQ(ScreenUtf8(screen, kRowLeft, kRowTop, 12), "日本 abc é  ");
    for (int column = kRowLeft; column < kRowLeft + 12; ++column) {
      // The blanks between choices and the cells after the list must stay in the normal colour
      // too.
      const bool inside = column >= c.highlighted && column < c.highlighted + c.width;
      EXPECT_EQ(screen.at(column, kRowTop).attr, inside ? kReverse : kNormal) << column;
    }
    // A wide character is held as a left and a right half, and recolouring it must leave both in
    // place.
    EXPECT_EQ(screen.at(kRowLeft, kRowTop).part, CellPart::Left);
    EXPECT_EQ(screen.at(kRowLeft + 1, kRowTop).part, CellPart::Right);
  }
}

// --- whole selections ---------------------------------------------------------

struct SelectionCase {
  const char* what;
  std::vector<std::string> block;
  std::function<void(HeadlessBackend&)> keys;
  std::string batch;
};

TEST(GetInput, WholeSelections) {
  // An answer is written as a quoted assignment, and the command refers to it in double quotes, so
  // the shell sees one word whatever was typed. Only slots that the command names are assigned:
  // the case with nine answers writes just 1 and 9. An unfilled slot gets no variable and goes in
  // directly as a quoted blank.
  const std::vector<SelectionCase> cases = {
      {"COPY %1 %2 with A: and B:",
       {"<", "<", "+COPY %1 %2"},
       [](HeadlessBackend& b) {
         b.PushText("A:\r");
         b.PushText("B:\r");
       },
       "QIKPIK_1='A:'\r\nQIKPIK_2='B:'\r\nCOPY \"${QIKPIK_1}\" \"${QIKPIK_2}\"\r\n"},
      {"an empty answer is an empty value",
       {"<", "+ECHO [%1]"},
       [](HeadlessBackend& b) { b.PushKey(ascii::kEnter); },
       "QIKPIK_1=''\r\nECHO [\"${QIKPIK_1}\"]\r\n"},
      {"an unfilled slot is one blank, as one word",
       {"<", "+ECHO [%3]"},
       [](HeadlessBackend& b) { b.PushText("x\r"); },
       "ECHO [' ']\r\n"},
      {"a choice into %1, text into %2",
       {">Which?", "<Daily, Weekly ,Monthly", ">Name?", "<", "+backup %1 %2"},
       [](HeadlessBackend& b) {
         // M moves from Daily to Weekly, whose trailing blank must survive into the batch.
         b.PushKey('M');
         b.PushKey(ascii::kEnter);
         b.PushText("bob\r");
       },
       "QIKPIK_1='Weekly '\r\nQIKPIK_2='bob'\r\nbackup \"${QIKPIK_1}\" \"${QIKPIK_2}\"\r\n"},
      {"a tenth Get Input line asks nothing and fills nothing",
       {"<c1", "<c2", "<c3", "<c4", "<c5", "<c6", "<c7", "<c8", "<c9", "<c10", "+echo %1 %9"},
       [](HeadlessBackend& b) {
         // Nine Enters answer nine prompts. If the tenth line asked as well, the script would run
         // out before the batch was written.
         for (int i = 0; i < 9; ++i) b.PushKey(ascii::kEnter);
       },
       "QIKPIK_1='c1'\r\nQIKPIK_9='c9'\r\necho \"${QIKPIK_1}\" \"${QIKPIK_9}\"\r\n"},
      {"a hidden choice of a long list from the file",
       {"<" + Joined(Numbered("Choice-", 12)), "+run %1"},
       [](HeadlessBackend& b) {
         // K steps back from the first choice to the last, which is on a page not yet shown.
         b.PushKey('K');
         b.PushKey(ascii::kEnter);
       },
       "QIKPIK_1='Choice-12'\r\nrun \"${QIKPIK_1}\"\r\n"},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string mdf = "%T\r\n*A\r\n";
    for (const std::string& line : c.block) mdf += line + "\r\n";
    mdf += "#\r\n";
    MenuRun r(mdf);
    // The first Enter starts the selection, so the case's own keys go to its prompts.
    r.h.backend.PushKey(ascii::kEnter);
    c.keys(r.h.backend);
    EXPECT_EQ(r.Run(), 0);
    EXPECT_EQ(MenuRun::Batch(), c.batch + "MENU T.MDF\r\n");
  }
}

TEST(GetInput, EscInTheSecondPromptAbandonsAndRestoresTheScreen) {
  MenuRun r(DosLines({"%T", "*A", ">First", "<a,b", ">Second", "<c,d", "+never", "#"}));
  // The first Enter starts the selection, the second takes "a" in the first list, and Esc leaves
  // the second list. The hang-up then ends the main loop, which would otherwise wait for more
  // keys.
  r.h.backend.PushKey(ascii::kEnter);
  r.h.backend.PushKey(ascii::kEnter);
  r.h.backend.PushKey(ascii::kEsc);
  r.h.backend.PushTerminate(SIGHUP);
  EXPECT_EQ(r.Run(), 128 + SIGHUP) << "back in the main loop until the hang-up";
  ASSERT_FALSE(r.recorder.frames.empty());
  const ScreenBuffer menu = r.recorder.frames.front().screen;
  // Without this check a blank first frame could match a blank last screen, and the comparison
  // below would prove nothing.
  ASSERT_FALSE(menu == BlankScreenBuffer()) << "the first frame is the menu";
  // The prompts were shown...
  bool prompted = false;
  // The window starts in row 5: the first message there, its list in row 6, the second message in
  // row 7.
  for (const Frame& f : r.recorder.frames) prompted |= ScreenText(f.screen, 4, 7, 7) == "Second ";
  EXPECT_TRUE(prompted);
  // ...and the menu came back cell for cell.
  EXPECT_TRUE(r.h.Screen() == menu) << r.h.Dump();
  // The first prompt was answered, yet leaving the second must drop the whole selection, so no
  // batch text is there.
  EXPECT_EQ(MenuRun::Batch(), "<none>");
}

TEST(GetInput, MessagesShowAnswersAsTyped) {
  // The one-choice list at the end keeps the window open, so the message is still on screen when
  // the script runs out.
  MenuRun r(DosLines({"%T", "*A", "<", ">said [%1] [%3]", "<wait", "#"}));
  r.h.backend.PushKey(ascii::kEnter);
  r.h.backend.PushText("x; rm -rf ~\r");
  r.Run();
  // The answer appears without the quoting that commands get, and the unfilled slot 3 shows as its
  // single blank. Row 5 holds the text field, so the message is in row 6.
  EXPECT_EQ(ScreenText(r.h.Screen(), 4, 6, 23), "said [x; rm -rf ~] [ ] ");
}

}  // namespace
