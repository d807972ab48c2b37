// Start-up: which file is opened, the name prompt and its create question,
// and the template a new file receives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "editor/editor_startup.h"
#include "editor/key_script.h"
#include "editor/line_list.h"
#include "editor_files.h"
#include "support/dir_names.h"
#include "support/fake_file_calls.h"
#include "support/odd_files.h"

namespace {

const std::string kDots(61, '.');

std::string TemplateFor(const std::string& name) {
  return DosLines({kDots,
                   ".QikPik MENU DEFINITION FILE",
                   ".WRITTEN BY:",
                   ".DATE WRITTEN:",
                   ".NOTES:         CUSTOMIZE THIS FILE TO YOUR NEEDS",
                   kDots,
                   "%Title of the First Menu Screen",
                   kDots,
                   "*One Option",
                   "?Description of One Option",
                   "+ECHO COMMANDS EXECUTED FOR THE FIRST",
                   "+ECHO MENU OPTION.",
                   kDots,
                   "%Title of the Second Menu Screen",
                   kDots,
                   "*Another Option",
                   "?Description of Another Option",
                   "+ECHO COMMANDS EXECUTED FOR",
                   "+ECHO ANOTHER OPTION.",
                   "#END OF " + name});
}

// Runs the start-up on the scripted keys. When the script runs dry while the
// editor still waits, the program ends (code 129) and the screen shows the wait.
int StartUp(HeadlessEditor& e, const std::string* argument) {
  try {
    EditorStartup(e.editor, argument);
  } catch (const ProgramExit& end) {
    return end.code;
  }
  return -1;
}

const std::string kPromptLine = " Enter the name of a definition file to create or edit:";
const std::string kHint = " F10, or Esc on an empty name, ends PikSmith.";
// The create question names the file, from column 12 under the bar.
std::string QuestionFor(const std::string& name) {
  return name + " does not exist--create it? [Y/N] ";
}

void ExpectBarHolds(HeadlessEditor& e, const std::string& name) {
  EXPECT_EQ(e.h.Text(12, 9, 57), name + std::string(57 - name.size(), ' ')) << e.h.Dump();
  EXPECT_EQ(e.h.Screen().at(12, 9).attr, MakeAttr(1, 7));
}

void ExpectEmptyBar(HeadlessEditor& e, bool color) {
  const std::uint8_t reverse = MakeAttr(color ? 1 : 0, 7);
  for (int col = 12; col <= 68; ++col) {
    ASSERT_EQ(e.h.Screen().at(col, 9), (Cell{' ', reverse})) << "column " << col << "\n"
                                                             << e.h.Dump();
  }
  EXPECT_NE(e.h.Screen().at(11, 9).attr, reverse);
  EXPECT_NE(e.h.Screen().at(69, 9).attr, reverse);
  EXPECT_EQ(e.h.backend.cursor().column, 12);
  EXPECT_EQ(e.h.backend.cursor().row, 9);
  EXPECT_TRUE(e.h.backend.cursor().visible);
}

TEST(WriteTemplate, TheTwentyLinesEndingInTheResolvedName) {
  ScratchDir dir;
  for (std::string name : {"MENU.MDF", "QikPik.MDF", "sub dir.mdf"}) {
    EXPECT_EQ(WriteTemplate(name), 0);
    EXPECT_EQ(ReadFile(name), TemplateFor(name)) << name;
  }
  EXPECT_EQ(SortedNames("."), (std::vector<std::string>{"MENU.MDF", "QikPik.MDF", "sub dir.mdf"}));
}

TEST(WriteTemplate, NeverOverwritesAFileThatIsThere) {
  // FileExists turns down a read-only file; the create question must not
  // then destroy it (root could otherwise truncate it).
  ScratchDir dir;
  WriteFile("MENU.MDF", "*keep me\r\n");
  ::chmod("MENU.MDF", 0444);
  EXPECT_EQ(WriteTemplate("MENU.MDF"), EEXIST);
  EXPECT_EQ(ReadFile("MENU.MDF"), "*keep me\r\n");
  EXPECT_EQ(SortedNames("."), std::vector<std::string>{"MENU.MDF"});
}

TEST(WriteTemplate, ACreateFailureIsTheErrorAndLeavesNothing) {
  ScratchDir dir;
  EXPECT_EQ(WriteTemplate("no/such/dir/X.MDF"), ENOENT);
  FakeFileCalls fake;
  fake.FillAfter(100, ENOSPC);
  EXPECT_EQ(WriteTemplate("FULL.MDF"), ENOSPC);
  EXPECT_EQ(SortedNames("."), std::vector<std::string>{});
}

TEST(EditorStartup, AnExistingFileOpensWithoutAPrompt) {
  ScratchDir dir;
  WriteFile("MENU.MDF", DosLines({"%Main", "*Editor"}));
  for (std::string argument : {"MENU", "MENU.MDF"}) {
    HeadlessEditor e;
    EXPECT_EQ(StartUp(e, &argument), -1) << e.h.Dump();
    EXPECT_EQ(e.editor.CurrentFileName, "MENU.MDF");
    EXPECT_EQ(e.h.Text(4, 25, 12), "  MENU.MDF  ");
    EXPECT_EQ(e.h.Text(16, 5, 1), "%");
    EXPECT_EQ(e.h.Text(18, 5, 4), "Main");
    EXPECT_EQ(e.editor.list.current, e.editor.list.first);
    EXPECT_EQ(e.h.backend.bells(), 0);
    EXPECT_FALSE(e.h.backend.cursor().visible);
    EXPECT_FALSE(e.h.backend.mouseReporting());
    // The list window with the cursor on its first row, as the key loop expects.
    EXPECT_EQ(e.h.con.left, kListLeft);
    EXPECT_EQ(WhereY(e.h.con), 1);
  }
}

TEST(EditorStartup, WithoutAParameterThePromptIsShownOverTheFrame) {
  for (bool color : {true, false}) {
    ScratchDir dir;
    HeadlessEditor e(color);
    EXPECT_EQ(StartUp(e, nullptr), kWaiting);
    const ScreenBuffer& s = e.h.Screen();
    const EditorColors& c = e.editor.colors;
    const std::uint8_t frame = MakeAttr(c.PromptFrameFg, c.PromptFrameBg);
    EXPECT_EQ(s.at(10, 5), Cp437Cell(213, frame));
    EXPECT_EQ(s.at(70, 13), Cp437Cell(190, frame));
    EXPECT_EQ(s.at(40, 13), Cp437Cell(205, frame));  // no title
    EXPECT_EQ(e.h.Text(11, 7, static_cast<int>(kPromptLine.size())), kPromptLine);
    EXPECT_EQ(s.at(12, 7).attr, MakeAttr(c.PromptTextFg, c.PromptTextBg));
    ExpectEmptyBar(e, color);
    // The frame is still there around the prompt.
    EXPECT_EQ(s.at(1, 1).ch, Cp437(213));
    EXPECT_EQ(s.at(17, 14).ch, Cp437(179));
  }
}

TEST(EditorStartup, EnterOnAnEmptyBarCreatesQikPikOnYes) {
  ScratchDir dir;
  HeadlessEditor e;
  e.h.backend.PushKey(ascii::kEnter);
  e.h.backend.PushKey('y');
  EXPECT_EQ(StartUp(e, nullptr), -1) << e.h.Dump();
  EXPECT_EQ(e.editor.CurrentFileName, "QikPik.MDF");
  EXPECT_EQ(ReadFile("QikPik.MDF"), TemplateFor("QikPik.MDF"));
  EXPECT_EQ(e.h.backend.bells(), 1);  // the one of the question
  // The prompt is gone and the new file's first page is shown.
  EXPECT_EQ(e.h.Text(4, 25, 14), "  QikPik.MDF  ");
  EXPECT_EQ(e.h.Text(16, 5, 1), ".");
  EXPECT_EQ(e.h.Text(18, 5, 60), std::string(60, '.'));
  EXPECT_EQ(e.h.Text(16, 11, 1), "%");
  EXPECT_EQ(e.h.Text(18, 11, 7), "Title o");
  EXPECT_EQ(e.h.Text(18, 23, 20), "ECHO ANOTHER OPTION.");  // line 19 of 20 on the last row
  EXPECT_EQ(e.h.Text(18, 7, 11), "WRITTEN BY:");
  EXPECT_EQ(e.h.Text(18, 9, 6), "NOTES:");
}

TEST(EditorStartup, TheCreateQuestionNamesTheFileOnItsOwnRowWithABell) {
  ScratchDir dir;
  HeadlessEditor e;
  e.h.backend.PushText("NEW\r");
  EXPECT_EQ(StartUp(e, nullptr), kWaiting);
  const std::string question = QuestionFor("NEW.MDF");
  EXPECT_EQ(e.h.Text(11, 11, 1 + static_cast<int>(question.size())), " " + question) << e.h.Dump();
  EXPECT_EQ(e.h.Screen().at(12, 11).attr,
            MakeAttr(e.editor.colors.PromptTextFg, e.editor.colors.PromptTextBg));
  EXPECT_EQ(e.h.Text(11, 12, 59), kHint + std::string(59 - kHint.size(), ' '));
  EXPECT_EQ(e.h.backend.bells(), 1);
  EXPECT_EQ(e.h.backend.cursor().column, 12 + static_cast<int>(question.size()));
  EXPECT_TRUE(e.h.backend.cursor().visible);
  EXPECT_FALSE(PathExists("NEW.MDF"));
}

// A name too long for the question row gives way from its start; the
// answer still has its room on the row.
TEST(EditorStartup, ALongNameGivesWayInTheCreateQuestion) {
  ScratchDir dir;
  HeadlessEditor e;
  e.h.backend.PushText(std::string(40, 'q') + "\r");
  e.h.backend.PushKey('n');
  EXPECT_EQ(StartUp(e, nullptr), kWaiting);
  HeadlessEditor asked;
  asked.h.backend.PushText(std::string(40, 'q') + "\r");
  EXPECT_EQ(StartUp(asked, nullptr), kWaiting);
  const std::string question =
      "..." + std::string(13, 'q') + ".MDF does not exist--create it? [Y/N] ";
  EXPECT_EQ(asked.h.Text(12, 11, static_cast<int>(question.size())), question) << asked.h.Dump();
  EXPECT_EQ(asked.h.backend.cursor().column, 12 + static_cast<int>(question.size()));
  // N: the whole name is back in the bar, to be put right.
  ExpectBarHolds(e, std::string(40, 'q') + ".MDF");
}

TEST(EditorStartup, NoToCreateClearsTheQuestionAndAsksAgainWithTheNameToEdit) {
  ScratchDir dir;
  HeadlessEditor e;
  // Long enough to run on below the bar; that must not stay on the screen.
  // With ".MDF" it is longer than the bar can hold: the bar starts empty.
  e.h.backend.PushText(std::string(70, 'x') + "\r");
  e.h.backend.PushKey('N');
  EXPECT_EQ(StartUp(e, nullptr), kWaiting);
  const std::uint8_t text = MakeAttr(e.editor.colors.PromptTextFg, e.editor.colors.PromptTextBg);
  for (int row : {10, 11}) {
    for (int col = 11; col <= 69; ++col) {
      ASSERT_EQ(e.h.Screen().at(col, row), (Cell{' ', text})) << col << "," << row << "\n"
                                                              << e.h.Dump();
    }
  }
  EXPECT_EQ(e.h.Text(11, 12, 59), kHint + std::string(59 - kHint.size(), ' '));
  ExpectEmptyBar(e, true);
  EXPECT_EQ(e.h.Text(11, 7, static_cast<int>(kPromptLine.size())), kPromptLine);
  EXPECT_TRUE(std::filesystem::is_empty("."));

  // A name the bar holds stays in it after N, the cursor behind it, to be
  // edited: NEW.MDF, four Backspaces and S make NEWS.
  ScratchDir other;
  HeadlessEditor edited;
  edited.h.backend.PushText("NEW\rn");
  EXPECT_EQ(StartUp(edited, nullptr), kWaiting);
  ExpectBarHolds(edited, "NEW.MDF");
  EXPECT_EQ(edited.h.backend.cursor().column, 19);
  EXPECT_EQ(edited.h.backend.cursor().row, 9);
  HeadlessEditor created;
  created.h.backend.PushText("NEW\rn\b\b\b\bS\ry");
  EXPECT_EQ(StartUp(created, nullptr), -1) << created.h.Dump();
  EXPECT_EQ(created.editor.CurrentFileName, "NEWS.MDF");
  EXPECT_EQ(ReadFile("NEWS.MDF"), TemplateFor("NEWS.MDF"));
  EXPECT_FALSE(PathExists("NEW.MDF"));
}

TEST(EditorStartup, NoNameOrOneTooLongIsAskedForWithAnEmptyBar) {
  ScratchDir dir;
  const std::string tooLong(300, 'a');  // could not be kept whole
  for (std::string argument : {"", tooLong.c_str()}) {
    HeadlessEditor e;
    EXPECT_EQ(StartUp(e, &argument), kWaiting) << argument;
    ExpectEmptyBar(e, true);
  }
}

// A missing file named on the command line is offered for creation at
// once, its name in the bar; N leaves the name there to be edited.
TEST(EditorStartup, AMissingFileGivenIsOfferedAtOnceByItsName) {
  struct Case {
    const char* what;
    std::string argument;
    std::string keys;
    int ends;          // -1: the file is open; kWaiting
    std::string file;  // made, and then the file edited
    std::string bar;   // what the bar shows while it waits
  };
  const Case cases[] = {
      {"asked, waiting", "Fresh", "", kWaiting, "", "Fresh.MDF"},
      {"Y creates it", "Fresh", "y", -1, "Fresh.MDF", ""},
      {"the extension is kept", "Fresh.MDF", "Y", -1, "Fresh.MDF", ""},
      {"N, then edited", "Fresh", "n\b\b\b\b\b\bNew\rY", -1, "FreNew.MDF", ""},
      {"N, then Enter asks again", "Fresh", "n\r", kWaiting, "", "Fresh.MDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    HeadlessEditor e;
    e.h.backend.PushText(c.keys);
    std::string argument = c.argument;
    EXPECT_EQ(StartUp(e, &argument), c.ends) << e.h.Dump();
    if (c.ends == kWaiting) {
      const std::string question = QuestionFor(c.bar);
      EXPECT_EQ(e.h.Text(12, 11, static_cast<int>(question.size())), question) << e.h.Dump();
      ExpectBarHolds(e, c.bar);
      EXPECT_TRUE(std::filesystem::is_empty("."));
    } else {
      EXPECT_EQ(e.editor.CurrentFileName, c.file);
      EXPECT_EQ(ReadFile(c.file), TemplateFor(c.file));
      EXPECT_EQ(e.h.Text(4, 25, static_cast<int>(c.file.size()) + 4), "  " + c.file + "  ");
    }
  }
}

// The prompt takes characters only: an extended key beeps and types
// nothing (it once typed the character of its scan code). F10, and Esc on
// an empty bar, end the program with status 0 and a cleared screen; Esc on
// a name clears the bar.
TEST(EditorStartup, ThePromptTakesOnlyCharactersAndHasAWayOut) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int ends;
    std::string bar;  // while it waits
    int bells;
  };
  const auto chars = [](const std::string& text) {
    std::vector<Key> keys;
    for (const char c : text) keys.push_back(K(c));
    return keys;
  };
  auto with = [](std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"extended keys beep",
       with(chars("ab"), {X(scan::kF1), X(scan::kF3), X(scan::kUp), X(scan::kHome), X(scan::kPgDn),
                          X(scan::kDel), X(scan::kAltD)}),
       kWaiting, "ab", 7},
      {"F10 ends", {X(scan::kF10)}, 0, "", 0},
      {"F10 ends, a name typed", with(chars("name"), {X(scan::kF10)}), 0, "", 0},
      {"Esc on an empty bar ends", {K(ascii::kEsc)}, 0, "", 0},
      {"Esc clears a name", with(chars("name"), {K(ascii::kEsc)}), kWaiting, "", 0},
      {"Esc clears, a second Esc ends", with(chars("name"), {K(ascii::kEsc), K(ascii::kEsc)}), 0,
       "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    HeadlessEditor e;
    for (const Key& k : c.keys) {
      k.extended ? e.h.backend.PushExtended(static_cast<std::uint8_t>(k.code))
                 : e.h.backend.PushKey(k.code);
    }
    EXPECT_EQ(StartUp(e, nullptr), c.ends) << e.h.Dump();
    EXPECT_EQ(e.h.backend.bells(), c.bells);
    if (c.ends == kWaiting) {
      ExpectBarHolds(e, c.bar);
    } else {
      EXPECT_EQ(e.h.Text(1, 11, 80), std::string(80, ' ')) << e.h.Dump();
      EXPECT_TRUE(e.h.backend.cursor().visible);
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
  }
}

TEST(EditorStartup, TheTypedNameGetsTheExtensionRule) {
  struct Case {
    std::string typed, file;
  };
  for (const Case& c : {Case{"menu.mdf", "menu.mdf"}, Case{"menu.Mdf", "menu.Mdf.MDF"},
                        Case{"menu", "menu.MDF"}, Case{"A.MDF", "A.MDF"}}) {
    ScratchDir dir;
    HeadlessEditor e;
    e.h.backend.PushText(c.typed + "\r");
    e.h.backend.PushKey('Y');
    EXPECT_EQ(StartUp(e, nullptr), -1) << c.typed;
    EXPECT_EQ(e.editor.CurrentFileName, c.file);
    EXPECT_EQ(ReadFile(c.file), TemplateFor(c.file)) << c.typed;
  }
}

// In a UTF-8 locale a typed name is the locale's bytes, and the screen
// shows them as the characters typed.
TEST(EditorStartup, ATypedNameBeyondAsciiIsTheLocalesBytes) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  ScratchDir dir;
  HeadlessEditor e;
  e.h.backend.PushText(U"Men\u00FC\r");
  e.h.backend.PushKey('y');
  EXPECT_EQ(StartUp(e, nullptr), -1) << e.h.Dump();
  const std::string file = "Men\xC3\xBC.MDF";
  EXPECT_EQ(e.editor.CurrentFileName, file);
  EXPECT_EQ(ReadFile(file), TemplateFor(file));
  EXPECT_EQ(ScreenUtf8(e.h.Screen(), 4, 25, 12), "  Men\xC3\xBC.MDF  ");
}

TEST(EditorStartup, AnExistingTypedNameNeedsNoQuestion) {
  ScratchDir dir;
  WriteFile("OLD.MDF", DosLines({"*one"}));
  HeadlessEditor e;
  e.h.backend.PushText("old\r");  // OLD.MDF is another file: asked about
  e.h.backend.PushKey('n');
  e.h.backend.PushKey(ascii::kEsc);  // clears the name N left in the bar
  e.h.backend.PushText("OLD\r");
  EXPECT_EQ(StartUp(e, nullptr), -1) << e.h.Dump();
  EXPECT_EQ(e.editor.CurrentFileName, "OLD.MDF");
  EXPECT_EQ(e.h.backend.bells(), 1);
  EXPECT_FALSE(PathExists("old.MDF"));
  EXPECT_EQ(ReadFile("OLD.MDF"), DosLines({"*one"}));
}

// The refusal row of the prompt: row 11 inside the frame, the message from
// column 12 (under the bar) in the prompt's text colours.
void ExpectRefusal(HeadlessEditor& e, const std::string& message) {
  ASSERT_LE(message.size(), 57u) << message;
  EXPECT_EQ(e.h.Text(11, 11, 59), " " + message + std::string(58 - message.size(), ' '))
      << e.h.Dump();
  EXPECT_EQ(e.h.Screen().at(12, 11).attr,
            MakeAttr(e.editor.colors.PromptTextFg, e.editor.colors.PromptTextBg));
  // Nothing ran on below the row, where the hint stays.
  EXPECT_EQ(e.h.Text(11, 12, 59), kHint + std::string(59 - kHint.size(), ' '));
}

// Every kind of name the prompt turns down, in the current directory.
void MakeRefusedNames() {
  MakeFifo("PIPE.MDF");
  std::filesystem::create_directory("DIR.MDF");
  std::filesystem::create_symlink("/dev/null", "NULL.MDF");
  MakeSocket("SOCK.MDF");
  WriteFile("RO.MDF", "*mine\r\n");
  ::chmod("RO.MDF", 0444);
  WriteFile("PLAIN.MDF", "*plain\r\n");
  std::filesystem::create_symlink("GONE.MDF", "DANGLING.MDF");
  std::filesystem::create_symlink("L.MDF", "L.MDF");
  std::filesystem::create_directory("ro");
  ::chmod("ro", 0555);
  MakeFifo(std::string(100, 'p') + ".MDF");
}

struct RefusalCase {
  std::string name;
  std::string message;
  bool needsPermissionBits = false;
};

std::vector<RefusalCase> RefusalCases() {
  return {
      {"PIPE", "PIPE.MDF is a FIFO, not a file"},
      {"DIR", "DIR.MDF is a directory, not a file"},
      {"NULL", "NULL.MDF is a device, not a file"},
      {"SOCK", "SOCK.MDF is a socket, not a file"},
      // The superuser could write it, but the file says it is not to be.
      {"RO", RunningAsRoot() ? "RO.MDF cannot be edited: it is read-only"
                             : "RO.MDF cannot be edited: permission denied"},
      {"nodir/X", "Directory nodir does not exist"},
      {"PLAIN.MDF/X", "PLAIN.MDF is not a directory"},
      {"DANGLING", "DANGLING.MDF is a link to a missing file"},
      {"L", "L.MDF cannot be edited: too many levels of symbolic links"},
      {"ro/NEW", "ro/NEW.MDF cannot be created: permission denied", true},
  };
}

TEST(EditorStartup, ANameThatIsNoFileToEditIsRefusedAndAskedForAgain) {
  for (const bool typed : {false, true}) {
    for (const RefusalCase& c : RefusalCases()) {
      SCOPED_TRACE((typed ? "typed " : "argument ") + c.name);
      if (c.needsPermissionBits && RunningAsRoot()) continue;
      ScratchDir dir;
      MakeRefusedNames();
      HeadlessEditor e;
      if (typed) e.h.backend.PushText(c.name + "\r");
      HangWatchdog watchdog;
      EXPECT_EQ(StartUp(e, typed ? nullptr : &c.name), kWaiting);
      ExpectRefusal(e, c.message);
      EXPECT_EQ(e.h.backend.bells(), 1);
      ExpectEmptyBar(e, true);
      EXPECT_EQ(ReadFile("RO.MDF"), "*mine\r\n");
      EXPECT_FALSE(PathExists("GONE.MDF"));
    }
  }
}

TEST(EditorStartup, ALongNameGivesWayInTheRefusalFromItsStart) {
  ScratchDir dir;
  MakeRefusedNames();
  // The argument may be long; a typed name has at most 56 characters.
  const std::string argument = std::string(100, 'p') + ".MDF";
  const std::string typed(56, 'q');
  MakeFifo(typed + ".MDF");
  const std::string rest = " is a FIFO, not a file";
  for (const std::string& name : {argument, typed + ".MDF"}) {
    SCOPED_TRACE(name);
    HeadlessEditor e;
    const bool isTyped = name != argument;
    if (isTyped) e.h.backend.PushText(typed + "\r");
    EXPECT_EQ(StartUp(e, isTyped ? nullptr : &argument), kWaiting);
    // 57 characters in all: "...", the end of the name, the reason.
    ExpectRefusal(e, "..." + name.substr(name.size() - 32) + rest);
  }
}

// The refusal's 57 cells: a name of wide characters gives way from its
// start by cells, and never by half a character.
TEST(EditorStartup, ARefusedNameOfWideCharactersIsCutByCells) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  ScratchDir dir;
  std::string name;
  for (int i = 0; i < 40; ++i) name += "\xE4\xB8\xAD";  // 中, 80 cells
  name += ".MDF";
  MakeFifo(name);
  HeadlessEditor e;
  EXPECT_EQ(StartUp(e, &name), kWaiting);
  std::string kept;
  for (int i = 0; i < 14; ++i) kept += "\xE4\xB8\xAD";
  // "...", 32 cells of the name's end, the reason: 57 cells.
  EXPECT_EQ(ScreenUtf8(e.h.Screen(), 12, 11, 57), "..." + kept + ".MDF is a FIFO, not a file")
      << e.h.Dump();
  EXPECT_EQ(ScreenUtf8(e.h.Screen(), 69, 11, 1), " ");
}

TEST(EditorStartup, AfterARefusalTheQuestionAndTheNextFileFindAClearRow) {
  ScratchDir dir;
  MakeRefusedNames();
  WriteFile("OLD.MDF", DosLines({"%Old", "*one"}));
  HeadlessEditor e;
  e.h.backend.PushText("PIPE\r");
  e.h.backend.PushText("NEW\r");
  EXPECT_EQ(StartUp(e, nullptr), kWaiting);
  // The question alone on its row: nothing of the refusal before it.
  const std::string question = QuestionFor("NEW.MDF");
  EXPECT_EQ(e.h.Text(11, 11, 59), " " + question + std::string(58 - question.size(), ' '));
  EXPECT_EQ(e.h.backend.bells(), 2);

  HeadlessEditor again;
  again.h.backend.PushText("DIR\rOLD\r");
  EXPECT_EQ(StartUp(again, nullptr), -1) << again.h.Dump();
  EXPECT_EQ(again.editor.CurrentFileName, "OLD.MDF");
  EXPECT_EQ(again.h.Text(18, 5, 3), "Old");
}

TEST(EditorStartup, TheBarTakesNoMoreThanItShows) {
  ScratchDir dir;
  HeadlessEditor e;
  e.h.backend.PushText(std::string(70, 'x'));
  EXPECT_EQ(StartUp(e, nullptr), kWaiting);
  const std::uint8_t reverse = MakeAttr(1, 7);
  EXPECT_EQ(e.h.Text(12, 9, 57), std::string(56, 'x') + " ");
  EXPECT_EQ(e.h.Screen().at(68, 9).attr, reverse);
  EXPECT_EQ(e.h.backend.cursor().column, 68);
  EXPECT_EQ(e.h.backend.cursor().row, 9);
  EXPECT_EQ(e.h.Text(11, 10, 59), std::string(59, ' ')) << "the input ran on below the bar";

  // Esc then leaves the bar as it was before the first key.
  HeadlessEditor cleared;
  cleared.h.backend.PushText(std::string(70, 'x'));
  cleared.h.backend.PushKey(ascii::kEsc);
  EXPECT_EQ(StartUp(cleared, nullptr), kWaiting);
  ExpectEmptyBar(cleared, true);
  EXPECT_EQ(cleared.h.Text(11, 10, 59), std::string(59, ' '));
}

}  // namespace
