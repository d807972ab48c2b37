// The selection password prompt: its box, the masked entry, the verdict and
// its pause, and whole runs through a refused and an accepted password.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "runner/color_scheme.h"
#include "runner/menu_draw.h"
#include "runner/menu_key.h"
#include "runner/password_prompt.h"

namespace {

// Seventy characters in two different halves, so an entry that lost, gained or shifted a character
// around the middle could not match by chance.
const std::string kLongPassword = std::string(35, 'L') + std::string(35, 'm');

// Selections 2 to 6 are guarded; each command names its selection.
const std::string kGuarded = DosLines({
    "%Main Menu",
    "*Plain",
    "+echo plain",
    "*Guarded",
    "^Kq7zW",
    "+echo guarded",
    "*Joined",
    "^ab",
    "^cd",
    "+echo joined",
    ("*Long\r\n^" + kLongPassword + "\r\n+echo long").c_str(),
    "*Escape",
    "^go\x1B",
    "+echo escape",
    "*Arrow",
    "^aK",
    "+echo arrow",
    "#END",
});
// Selections count from 1 in the order of the "*" lines: Plain is 1, Guarded 2, and so on to Arrow
// 6. A new "*" entry in the menu text above shifts these numbers.
constexpr int kGuardedSel = 2, kJoined = 3, kLong = 4, kEscape = 5, kArrow = 6;

struct Display {
  bool color;
  const ColorScheme* scheme;
  // The attribute of ordinary text, which the cleared list and the box must both carry: cyan on
  // black in colour, light grey on black in monochrome.
  std::uint8_t normal;
};
const Display kDisplays[] = {{true, &kColorScheme, 0x03}, {false, &kMonochromeScheme, 0x07}};

// 31 cells in all: the ">" lands on column 27 and the 30 shade cells on columns 28 to 57 of row
// 12.
const std::string kEmptyField = ">" + std::string(30, '\xB0');

// A started runner with `selection` highlighted, as ExecuteSelection finds it.
struct Prompt {
  // The order matters: the menu must be drawn before a selection can be highlighted, and the
  // snapshot in `menu` is taken last, so it holds exactly the screen the prompt is about to cover.
  explicit Prompt(int selection, bool color = true) : run(kGuarded, color) {
    run.Start();
    HighlightSelection(run.runner, selection);
    menu = run.h.Screen();
  }
  // Runs the prompt on the keys pushed so far; frames[first] is its first.
  bool Ask() {
    // Starting the menu has already recorded frames, so their count is noted before the prompt
    // draws anything. Keys have to be queued before this call, with Enter last, because the prompt
    // reads until Enter.
    first = run.recorder.frames.size();
    return AskSelectionPassword(run.runner);
  }
  std::vector<Frame> Frames() const {
    // Returns copies, so the result stays valid whatever is recorded afterwards. Before Ask() has
    // run, `first` is 0 and this gives the frames of the menu start as well.
    return {run.recorder.frames.begin() + static_cast<std::ptrdiff_t>(first),
            run.recorder.frames.end()};
  }

  MenuRun run;
  ScreenBuffer menu{};
  std::size_t first = 0;
};

// The field row (">" and 30 cells) of a frame.
std::string FieldRow(const Frame& frame) {
  return ScreenText(frame.screen, 27, 12, 31);
}
// `marked` must lie between 0 and 30; beyond that one of the two repeat counts goes negative and
// turns into a huge string length. Marks(2) is ">", two dark cells and 28 light ones.
std::string Marks(int marked) {
  return ">" + std::string(marked, '\xB2') + std::string(30 - marked, '\xB0');
}

// The menu with the selection list cleared and the empty prompt drawn.
ScreenBuffer ExpectedPrompt(const ScreenBuffer& menu, std::uint8_t normal) {
  ScreenBuffer s = menu;
  for (int row = kAreaTop; row <= kAreaBottom; ++row)
    for (int col = kAreaLeft; col <= kAreaRight; ++col) s.at(col, row) = Cell{' ', normal};
  // Five rows of 37 cells, placed from column 25, row 9, so the box spans columns 25 to 61 and
  // rows 9 to 13. In the fourth row the side and a space take columns 25 and 26, which puts the
  // ">" on 27.
  const std::string rows[] = {
      "\xD5" + std::string(35, '\xCD') + "\xB8", "\xB3 Please enter password to continue \xB3",
      "\xC3" + std::string(35, '\xC4') + "\xB4", "\xB3 " + kEmptyField + "   \xB3",
      "\xD4" + std::string(35, '\xCD') + "\xBE",
  };
  for (int i = 0; i < 5; ++i) {
    // The inner loop reads 37 bytes from each row, so a miscounted literal is reported here rather
    // than showing up only as a puzzling screen difference.
    EXPECT_EQ(rows[i].size(), 37u);
    for (int j = 0; j < 37; ++j)
      s.at(25 + j, 9 + i) = Cp437Cell(static_cast<std::uint8_t>(rows[i][j]), normal);
  }
  return s;
}

// Milliseconds since midnight: 01:02:03.45 gives (62 * 60 + 3) * 1000 + 450 = 3723450. The date is
// left out, so the difference of two results is right only within one day.
std::int64_t Ms(const LocalTime& t) {
  return ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.hundredths * 10;
}

TEST(PasswordMatches, ExactCharactersOnly) {
  struct Case {
    const char* what;
    std::u32string entry, password;
    bool matches;
  };
  // The two entries with a NUL pass their length explicitly, since a string built from the bare
  // literal would end at the NUL and the case would compare plain "a" with "a". U+0141 is there
  // because its low byte is 0x41, the code of "A".
  const Case cases[] = {
      {"the same text", U"Kq7zW", U"Kq7zW", true},
      {"capitals differ from small letters", U"kq7zw", U"Kq7zW", false},
      {"one character more", U"Kq7zWx", U"Kq7zW", false},
      {"one character less", U"Kq7z", U"Kq7zW", false},
      {"the last character differs", U"Kq7zX", U"Kq7zW", false},
      {"an empty entry", U"", U"Kq7zW", false},
      {"an empty entry is never right, not even for an empty password", U"", U"", false},
      {"characters beyond ASCII", U"\u00e9\u20ac", U"\u00e9\u20ac", true},
      {"a different character beyond ASCII", U"\u00e9\u20ad", U"\u00e9\u20ac", false},
      {"a character beyond the basic plane", U"\U0001F511", U"\U0001F511", true},
      {"two characters that share their low bytes", U"\u0141", U"\u0041", false},
      {"a NUL inside is a character like any other", std::u32string(U"a\0b", 3), U"a", false},
      {"a trailing NUL is one character more", std::u32string(U"a\0", 2), U"a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PasswordMatches(c.entry, c.password), c.matches) << c.what;
  }
}

TEST(PasswordPrompt, TheBoxOverTheSelectionList) {
  for (const Display& d : kDisplays) {
    SCOPED_TRACE(d.color ? "colour" : "monochrome");
    Prompt p(kGuardedSel, d.color);
    // Enter is queued before the prompt starts, as Ask() returns only after it; the entry is
    // empty, and only the first frame matters here.
    p.run.h.backend.PushKey(ascii::kEnter);
    p.Ask();
    const std::vector<Frame> frames = p.Frames();
    ASSERT_FALSE(frames.empty());
    // Everything outside the selection list stays; inside it only the box.
    const ScreenBuffer expected = ExpectedPrompt(p.menu, d.normal);
    EXPECT_EQ(frames[0].screen, expected) << DumpScreen(frames[0].screen, 1, kScreenRows);
    EXPECT_EQ(frames[0].cursor, (CursorView{28, 12, false}));
  }
}

// Follows the field frame by frame through typing and erasing. The entry itself may grow longer
// than the 30 cells, so the number of marks is the entry's length capped at 30.
TEST(PasswordPrompt, MaskedEntryAndBackspace) {
  using Script = std::function<void(HeadlessBackend&)>;
  struct Case {
    const char* what;
    Script keys;
    std::vector<int> marks;  // the marked cells of each frame, in order
  };
  const Case cases[] = {
      {"three typed, three Backspaces give back the 30 shade cells",
       [](HeadlessBackend& b) {
         b.PushText("abc");
         for (int i = 0; i < 3; ++i) b.PushKey(ascii::kBackspace);
       },
       {0, 1, 2, 3, 2, 1, 0}},
      {"Backspace with nothing typed changes nothing",
       [](HeadlessBackend& b) {
         b.PushKey(ascii::kBackspace);
         b.PushKey('a');
         b.PushKey(ascii::kBackspace);
         b.PushKey(ascii::kBackspace);
       },
       {0, 1, 0}},
      {"more than 30: the field stays full, Backspace un-marks once inside it again",
       [](HeadlessBackend& b) {
         // The field fills at 30 while the entry goes on to 32. The three Backspaces take it to
         // 31, 30 and 29, and only the last of them removes a mark.
         b.PushText(std::string(32, 'x'));
         for (int i = 0; i < 3; ++i) b.PushKey(ascii::kBackspace);
       },
       [] {
         std::vector<int> m;
         for (int i = 0; i <= 30; ++i) m.push_back(i);
         m.push_back(29);  // 32 -> 31 -> 30 change nothing on the screen
         return m;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prompt p(kGuardedSel);
    c.keys(p.run.h.backend);
    p.run.h.backend.PushKey(ascii::kEnter);
    // What is left to submit is empty in the first two cases and 29 letters x in the third, so
    // each of them must be refused.
    EXPECT_FALSE(p.Ask());
    const ScreenBuffer box = ExpectedPrompt(p.menu, 0x03);
    std::vector<int> seen;
    for (const Frame& f : p.Frames()) {
      const std::string field = FieldRow(f);
      // The verdict is written over the field row from column 27, so a row starting with this text
      // ends the typing frames. rfind with position 0 tests the start of the string only.
      if (field.rfind("       Password is ", 0) == 0) break;
      int marked = 0;
      while (marked < 30 && field[1 + marked] == '\xB2') ++marked;
      // The loop counts marks from the left only; comparing the whole row then proves that the ">"
      // is there and that no stray mark follows the first light cell.
      ASSERT_EQ(field, Marks(marked));
      EXPECT_EQ(f.cursor, (CursorView{28 + marked, 12, false}));
      // Not one cell outside the field changes while typing.
      ScreenBuffer outside = f.screen;
      // Blanks out the one permitted difference by copying the 30 field cells from the expected
      // box; the ">" on column 27 is still compared.
      for (int col = 28; col <= 57; ++col) outside.at(col, 12) = box.at(col, 12);
      ASSERT_EQ(outside, box) << DumpScreen(f.screen, 1, kScreenRows);
      // Successive frames with the same count are folded into one, so `marks` lists changes only.
      // A Backspace on an empty entry therefore leaves no trace in the list.
      if (seen.empty() || seen.back() != marked) seen.push_back(marked);
    }
    EXPECT_EQ(seen, c.marks);
  }
}

// Checks the returned answer together with what the prompt leaves behind: the verdict text and its
// attribute, the bell, and the console state that the caller goes on with.
TEST(PasswordPrompt, Verdicts) {
  using Script = std::function<void(HeadlessBackend&)>;
  struct Case {
    const char* what;
    int selection;
    Script keys;
    bool right;
  };
  const std::string longEntry = kLongPassword;
  const Case cases[] = {
      {"the right password", kGuardedSel, [](HeadlessBackend& b) { b.PushText("Kq7zW"); }, true},
      {"capitals differ", kGuardedSel, [](HeadlessBackend& b) { b.PushText("kq7zw"); }, false},
      {"the right password and one more", kGuardedSel,
       [](HeadlessBackend& b) { b.PushText("Kq7zWW"); }, false},
      {"Enter at once", kGuardedSel, [](HeadlessBackend&) {}, false},
      {"Backspace takes the character out of the entry", kGuardedSel,
       [](HeadlessBackend& b) {
         b.PushText("Kq7zX");
         b.PushKey(ascii::kBackspace);
         b.PushKey('W');
       },
       true},
      {"Esc does not cancel: it is a character", kGuardedSel,
       [](HeadlessBackend& b) {
         b.PushText("Kq7zW");
         b.PushKey(ascii::kEsc);
       },
       false},
      {"Esc as the password's last character", kEscape,
       [](HeadlessBackend& b) {
         b.PushText("go");
         b.PushKey(ascii::kEsc);
       },
       true},
      {"two Password lines typed as one entry", kJoined,
       [](HeadlessBackend& b) { b.PushText("abcd"); }, true},
      {"the first Password line alone", kJoined, [](HeadlessBackend& b) { b.PushText("ab"); },
       false},
      {"an extended key counts as its scan code: Left is K", kArrow,
       [](HeadlessBackend& b) {
         // The Left key has scan code 0x4B, which is also the code of "K", so these two keys make
         // the entry "aK".
         b.PushKey('a');
         b.PushExtended(scan::kLeft);
       },
       true},
      {"keys arriving together all count: a pasted password", kGuardedSel,
       [](HeadlessBackend& b) { b.PushText("Kq7zW", 0); }, true},
      {"a key typed ahead is not lost", kGuardedSel,
       [](HeadlessBackend& b) {
         // The entry becomes "Kq7zxW" and is refused. Had the x been dropped, "Kq7zW" would remain
         // and be accepted, so the refusal shows that it was counted.
         b.PushText("Kq7z");
         b.PushKey('x');
         b.PushKey('W', 0);
       },
       false},
      {"the 70-character password", kLong,
       [longEntry](HeadlessBackend& b) { b.PushText(longEntry); }, true},
      {"typing goes on past 70: the entry keeps its first 70", kLong,
       [longEntry](HeadlessBackend& b) { b.PushText(longEntry + "zzzzz"); }, true},
      {"69 of the 70", kLong,
       [longEntry](HeadlessBackend& b) { b.PushText(longEntry.substr(0, 69)); }, false},
  };
  for (const Display& d : kDisplays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(d.color ? "colour: " : "monochrome: ") + c.what);
      Prompt p(c.selection, d.color);
      c.keys(p.run.h.backend);
      p.run.h.backend.PushKey(ascii::kEnter);
      EXPECT_EQ(p.Ask(), c.right);

      // Black would not show on the black background: monochrome shows white.
      const int title = d.color ? d.scheme->titleTextColor : 15;
      // Only WRONG blinks; CORRECT has the same colours and stands still.
      const std::uint8_t verdict = MakeAttr(title, 0, /*blink=*/!c.right);
      // Both texts are padded to 13 cells. With the 19 cells of "       Password is " they cover
      // columns 27 to 58, which overwrites the whole field, so no mark survives beside the
      // verdict.
      const std::string verdictText = c.right ? "CORRECT      " : "WRONG        ";
      MenuRun& run = p.run;
      for (int i = 0; i < 19; ++i)
        ASSERT_EQ(run.At(27 + i, 12),
                  Cp437Cell(static_cast<std::uint8_t>("       Password is "[i]), d.normal))
            << run.h.Dump();
      for (int i = 0; i < 13; ++i)
        ASSERT_EQ(run.At(46 + i, 12), Cp437Cell(static_cast<std::uint8_t>(verdictText[i]), verdict))
            << run.h.Dump();
      // The rest of the field row: what the field left, then the box's side.
      EXPECT_EQ(run.At(59, 12), (Cell{' ', d.normal}));
      EXPECT_EQ(run.At(61, 12), Cp437Cell(0xB3, d.normal));
      EXPECT_EQ(run.h.backend.bells(), c.right ? 0 : 1);
      // The prompt must hand the console back with the normal attribute and the selection area as
      // its window, or whatever is printed next would come out in the verdict's colours or in the
      // wrong place.
      EXPECT_EQ(run.h.con.attr, d.normal);
      EXPECT_TRUE(IsSelectionArea(run.h.con));
    }
  }
}

TEST(PasswordPrompt, PasswordsBeyondAsciiAreTypedAsTheyRead) {
  // The typed text is UTF-8, so the test needs a UTF-8 locale and stops at once if this one cannot
  // be set.
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* what;
    std::string password;  // the Password line's text, in the file's bytes
    std::string typed;     // UTF-8, as the terminal sends it
    bool right;
    int marks;  // on the field when Enter comes
  };
  // The limit of 70 is in columns, and a wide character takes two: 36 of them need 72, so 35 are
  // kept. After 69 letters a wide character would end on column 71, so it and the "b" behind it
  // are dropped from password and entry alike. Marks count characters, not columns or bytes:
  // "Grüße€" gives 6.
  const Case cases[] = {
      {"a UTF-8 password typed as it reads", "Grüße€", "Grüße€", true, 6},
      {"the same letters without their accents", "Grüße€", "Grusse€", false, 7},
      {"a code page 437 password: the same word typed", "caf\x82", "café", true, 4},
      {"wide characters: one mark each", "日本", "日本", true, 2},
      {"36 wide characters keep 70 columns: typing all 36 matches", Repeated("鍵", 36),
       Repeated("鍵", 36), true, 30},
      {"the 35 that fit match too", Repeated("鍵", 36), Repeated("鍵", 35), true, 30},
      {"34 of them do not", Repeated("鍵", 36), Repeated("鍵", 34), false, 30},
      {"what follows a wide character that passes column 70 counts in neither",
       std::string(69, 'a') + "鍵b", std::string(69, 'a') + "鍵b", true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The password goes into the menu text byte for byte, so the 0x82 of the code page 437 case
    // reaches the menu reader unchanged. The menu has this one selection only.
    MenuRun run("%T\r\n*Guarded\r\n^" + c.password + "\r\n+echo ok\r\n#END\r\n");
    run.Start();
    run.h.backend.PushText(Chars(c.typed));
    run.h.backend.PushKey(ascii::kEnter);
    const std::size_t first = run.recorder.frames.size();
    EXPECT_EQ(AskSelectionPassword(run.runner), c.right);
    // The last frame before the verdict shows the marks of the whole entry.
    std::string field;
    for (std::size_t i = first; i < run.recorder.frames.size(); ++i) {
      const std::string row = FieldRow(run.recorder.frames[i]);
      if (row.rfind("       Password is ", 0) == 0) break;
      // Keeps the latest row seen before the verdict. If no such frame was recorded, `field` stays
      // empty and the comparison below fails.
      field = row;
    }
    EXPECT_EQ(field, Marks(c.marks));
  }
}

TEST(PasswordPrompt, TheVerdictStaysUpForOneAndAHalfSeconds) {
  for (bool typedRight : {true, false}) {
    SCOPED_TRACE(typedRight ? "CORRECT" : "WRONG");
    Prompt p(kGuardedSel);
    HeadlessBackend& b = p.run.h.backend;
    const std::int64_t start = b.MonotonicMs();
    // Both entries have five characters, so one sum serves for both: five keys at 10 ms each and
    // Enter after another 10 ms make the 60 ms added to `start`.
    b.PushText(typedRight ? "Kq7zW" : "nope!", 10);
    b.PushKey(ascii::kEnter, 10);
    const std::int64_t enter = start + 60;
    // A key typed during the pause neither shortens it nor is lost.
    b.PushKey('x', 100);
    p.Ask();
    EXPECT_EQ(b.MonotonicMs(), enter + 1500);
    // The verdict was on the screen from the Enter on.
    const std::vector<Frame> frames = p.Frames();
    ASSERT_FALSE(frames.empty());
    const Frame& last = frames.back();
    EXPECT_EQ(ScreenText(last.screen, 46, 12, 1), typedRight ? "C" : "W");
    // The last recorded frame is 1500 ms old when the prompt returns, so the verdict was drawn at
    // Enter and nothing was redrawn during the pause.
    EXPECT_EQ(Ms(last.time), Ms(b.Now()) - 1500);
    ASSERT_TRUE(KeyPressed(p.run.h.con));
    EXPECT_EQ(ReadKeyPress(p.run.h.con), (Key{'x', false}));
  }
}

// Whole runs: the first frame showing the prompt, and the frames around it.
std::vector<std::size_t> PromptFrames(const std::vector<Frame>& frames) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const bool prompt = ScreenText(frames[i].screen, 27, 10, 12) == "Please enter";
    // The first frame has no predecessor; testing i > 0 first keeps the index from running below
    // zero.
    const bool before = i > 0 && ScreenText(frames[i - 1].screen, 27, 10, 12) == "Please enter";
    if (prompt && !before) found.push_back(i);
  }
  return found;
}

TEST(PasswordPrompt, WrongThenRightInOneRun) {
  for (const Display& d : kDisplays) {
    SCOPED_TRACE(d.color ? "colour" : "monochrome");
    MenuRun run(kGuarded, d.color);
    MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
    HeadlessBackend& b = run.h.backend;
    // Down moves from the first selection, which has no password, to Guarded; the Enter after it
    // opens the prompt.
    b.PushExtended(scan::kDown);
    b.PushKey(ascii::kEnter);
    b.PushText("zzTop");
    b.PushKey(ascii::kEnter);
    // The quiet stretch is longer than the 1500 ms pause, so the menu is back on the screen before
    // the next Enter asks for the password again.
    b.PushIdle(2000);
    b.PushKey(ascii::kEnter, 1000);
    b.PushText("Kq7zW");
    b.PushKey(ascii::kEnter);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(MenuRun::Batch(), "echo guarded\r\nMENU T.MDF\r\n");

    const std::vector<Frame>& frames = run.recorder.frames;
    const std::vector<std::size_t> prompts = PromptFrames(frames);
    ASSERT_EQ(prompts.size(), 2u);
    const Frame& menu = frames[prompts[0] - 1];
    ASSERT_EQ(ScreenText(menu.screen, 25, 7, 7), "Guarded");
    // The reversed attribute marks the current selection: blue on light grey in colour, black on
    // light grey in monochrome.
    EXPECT_EQ(menu.screen.at(25, 7).attr, d.color ? 0x71 : 0x70);

    // After WRONG the menu comes back as it was, the same selection current.
    std::size_t back = prompts[0];
    // The verdict replaces only the field row, so the text on row 10 still counts its frames as
    // prompt. The loop therefore stops at the first menu frame, and the frame before it shows
    // WRONG.
    while (back < frames.size() && ScreenText(frames[back].screen, 27, 10, 12) == "Please enter")
      ++back;
    ASSERT_LT(back, prompts[1]);
    EXPECT_EQ(frames[back].screen, menu.screen) << DumpScreen(frames[back].screen);
    EXPECT_EQ(frames[back].cursor, menu.cursor);
    EXPECT_EQ(Ms(frames[back].time) - Ms(frames[back - 1].time), 1500);

    // The second prompt is new and empty, at the same place.
    EXPECT_EQ(frames[prompts[1]].screen, frames[prompts[0]].screen);
    EXPECT_EQ(frames[prompts[1]].cursor, frames[prompts[0]].cursor);
    EXPECT_EQ(FieldRow(frames[prompts[1]]), kEmptyField);

    // The entries never show in the clear, nor reach the batch file.
    for (const Frame& f : frames) {
      for (int row = 1; row <= kScreenRows; ++row) {
        const std::string text = RowText(f.screen, row);
        ASSERT_EQ(text.find("zzTop"), std::string::npos) << DumpScreen(f.screen);
        ASSERT_EQ(text.find("Kq7zW"), std::string::npos) << DumpScreen(f.screen);
      }
    }
    EXPECT_EQ(MenuRun::Batch().find("Kq7zW"), std::string::npos);
  }
}

TEST(PasswordPrompt, ASelectionWithoutPasswordAsksNothing) {
  MenuRun run(kGuarded);
  // The first selection is current when the menu opens, so a single Enter runs Plain.
  run.h.backend.PushKey(ascii::kEnter);
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(MenuRun::Batch(), "echo plain\r\nMENU T.MDF\r\n");
  EXPECT_TRUE(PromptFrames(run.recorder.frames).empty());
}

}  // namespace
