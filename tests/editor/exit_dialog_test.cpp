// The exit dialog and the save: its questions and rows, the bytes saved, and
// that a failed or interrupted save never harms the definition file.
#include "editor/exit_dialog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/editor_startup.h"
#include "editor/key_script.h"
#include "editor/line_list.h"
#include "editor_files.h"
#include "support/dir_names.h"

namespace {

using Names = std::vector<std::string>;

const std::string kMenu = DosLines({".comment", "%Main menu", "*Editor", "?Change the menu",
                                    "+piksmith MENU.MDF", "#END OF MENU.MDF"});

// The whole program on the scripted keys.
int RunProgram(HeadlessEditor& e, const std::string& file) {
  return ExitCodeOf([&] { RunEditor(e.editor, &file); });
}

// Follows a symbolic link to its target, unlike PathExists, which looks at the link. A file that
// is not there gives 0, because st starts out zeroed.
mode_t ModeOf(const std::string& name) {
  struct stat st {};
  ::stat(name.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(ExitDialog, EscNoNoLeavesTheFileAndClearsTheScreen) {
  ScratchDir dir;
  WriteFile("MENU.MDF", "*no line end at the end");
  HeadlessEditor e;
  e.h.backend.PushText("\x1bNN");
  EXPECT_EQ(RunProgram(e, "MENU"), 0) << e.h.Dump();
  EXPECT_EQ(ReadFile("MENU.MDF"), "*no line end at the end");
  for (const Cell& c : e.h.Screen().cells) {
    ASSERT_EQ(c.ch, ' ') << e.h.Dump();
    ASSERT_EQ(AttrBackground(c.attr), 0);
  }
  EXPECT_TRUE(e.h.backend.cursor().visible);
  EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
}

// F10 is a way out as Esc is: from the list, and from the field with the
// text as typed.
TEST(ExitDialog, F10OpensTheDialogAsEscDoes) {
  struct Case {
    const char* what;
    std::vector<Key> keys;  // then Y and N
    std::string saved;
  };
  const Case cases[] = {
      {"from the list", {X(scan::kF10)}, kMenu},
      {"from the field", {K(ascii::kEnter), K('X'), X(scan::kF10)}, ".X" + kMenu.substr(2)},
  };
  auto push = [](HeadlessEditor& e, const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      k.extended ? e.h.backend.PushExtended(static_cast<std::uint8_t>(k.code))
                 : e.h.backend.PushKey(k.code);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ScratchDir dir;
      WriteFile("MENU.MDF", kMenu);
      HeadlessEditor asked;
      push(asked, c.keys);
      EXPECT_EQ(RunProgram(asked, "MENU"), kWaiting);
      EXPECT_EQ(asked.h.Text(11, 7, 28), "   SAVE your changes? [Y/N] ") << asked.h.Dump();
    }
    ScratchDir dir;
    WriteFile("MENU.MDF", kMenu);
    HeadlessEditor e;
    push(e, c.keys);
    e.h.backend.PushText("YN");
    EXPECT_EQ(RunProgram(e, "MENU"), 0) << e.h.Dump();
    EXPECT_EQ(ReadFile("MENU.MDF"), c.saved);
  }
}

TEST(ExitDialog, EscYesNoSavesExactlyTheLines) {
  ScratchDir dir;
  // The last line has no line end: the save gives it one.
  WriteFile("MENU.MDF", kMenu + "*last");
  ::chmod("MENU.MDF", 0640);
  HeadlessEditor e;
  e.h.backend.PushText("\x1bYN");
  EXPECT_EQ(RunProgram(e, "MENU"), 0) << e.h.Dump();
  EXPECT_EQ(ReadFile("MENU.MDF"), kMenu + "*last\r\n");
  EXPECT_EQ(ModeOf("MENU.MDF"), 0640u);
  EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
}

TEST(ExitDialog, TheRowsOfTheDialogWithAndWithoutSaving) {
  for (bool color : {true, false}) {
    for (bool save : {true, false}) {
      ScratchDir dir;
      WriteFile("MENU.MDF", kMenu);
      HeadlessEditor e(color);
      // One key answers the save question; the script then runs dry at the second question, so the
      // dialog stays on the screen to be looked at.
      e.h.backend.PushKey(save ? 'y' : 'n');
      EXPECT_EQ(StartThenExitDialog(e, "MENU"), kWaiting);
      SCOPED_TRACE(std::to_string(color) + " " + std::to_string(save));
      const EditorColors& c = e.editor.colors;
      const ScreenBuffer& s = e.h.Screen();
      const std::uint8_t frame = MakeAttr(c.ExitFrameFg, c.ExitFrameBg);
      EXPECT_EQ(s.at(10, 5), Cp437Cell(213, frame));
      EXPECT_EQ(s.at(70, 13), Cp437Cell(190, frame));
      // 1 + 20 + 18 + 21 + 1 = 61 cells fill columns 10 to 70. The title starts at column 31,
      // which is why its attribute is checked there.
      EXPECT_EQ(e.h.Text(10, 13, 61), "\xD4" + std::string(20, '\xCD') + " Exiting PikSmith " +
                                          std::string(21, '\xCD') + "\xBE");
      EXPECT_EQ(s.at(31, 13).attr, frame);
      const std::string blank(59, ' ');
      EXPECT_EQ(e.h.Text(11, 6, 59), blank);
      // The question takes 28 cells, so "Yes" needs 28 blanks and "No" 29 to fill the 59 between
      // the frame's sides.
      EXPECT_EQ(e.h.Text(11, 7, 59),
                ("   SAVE your changes? [Y/N] " + std::string(save ? "Yes" : "No"))
                    .append(save ? 28 : 29, ' '));
      EXPECT_EQ(s.at(14, 7).attr, MakeAttr(c.ExitTextFg, c.ExitTextBg));
      EXPECT_EQ(e.h.Text(11, 8, 59), blank);
      const std::string second = "   EDIT ANOTHER file? [Y/N] ";
      // A save puts its message on row 9 and a blank row 10 before the next question; without one
      // the question moves up to row 9.
      const int secondRow = save ? 11 : 9;
      if (save) {
        EXPECT_EQ(e.h.Text(11, 9, 23), "     Saving . . . DONE.");
        EXPECT_EQ(e.h.Text(11, 10, 59), blank);
      }
      EXPECT_EQ(e.h.Text(11, secondRow, 28), second);
      EXPECT_EQ(e.h.backend.cursor().row, secondRow);
      EXPECT_EQ(e.h.backend.cursor().column, 11 + static_cast<int>(second.size()));
      EXPECT_TRUE(e.h.backend.cursor().visible);
      EXPECT_EQ(e.h.backend.bells(), 0);
      // The lines were given back at once.
      EXPECT_EQ(e.editor.pool.nodes.size(), 0u);
      EXPECT_EQ(e.editor.list.first, nullptr);
    }
  }
}

TEST(ExitDialog, TheLastOfTheKeysTypedAheadAnswersTheSaveQuestion) {
  struct Key {
    std::uint8_t code;
    bool extended;
    std::int64_t gap;  // 0: arrives together with the key before
  };
  struct Case {
    const char* what;
    std::vector<Key> keys;
    bool saved;
  };
  const Case cases[] = {
      {"y", {{'y', false, 10}}, true},
      {"N", {{'N', false, 10}}, false},
      {"others then Y",
       {{'x', false, 10}, {' ', false, 10}, {ascii::kEnter, false, 10}, {'Y', false, 10}},
       true},
      {"Y N together", {{'Y', false, 10}, {'N', false, 0}}, false},
      {"n y together", {{'n', false, 10}, {'y', false, 0}}, true},
      {"Y then q together, then N", {{'Y', false, 10}, {'q', false, 0}, {'N', false, 10}}, false},
      {"extended 'N' then y", {{'N', true, 10}, {'y', false, 10}}, true},
      {"extended 'Y' then n", {{'Y', true, 10}, {'n', false, 10}}, false},
      {"y then an extended key together, then n",
       {{'y', false, 10}, {'H', true, 0}, {'n', false, 10}},
       false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteFile("MENU.MDF", kMenu);
    HeadlessEditor e;
    for (const Key& k : c.keys) {
      if (k.extended) {
        e.h.backend.PushExtended(k.code, k.gap);
      } else {
        e.h.backend.PushKey(k.code, k.gap);
      }
    }
    EXPECT_EQ(StartThenExitDialog(e, "MENU"), kWaiting) << c.what;
    EXPECT_EQ(e.h.Text(11, 9, 17) == "     Saving . . .", c.saved) << c.what << "\n" << e.h.Dump();
    EXPECT_EQ(e.h.backend.bells(), 0) << c.what;
  }
}

TEST(ExitDialog, EscNoYesAsksForAnotherFileAndShowsIt) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kMenu);
  WriteFile("OTHER.MDF", DosLines({"%Other", "*First", "*Second"}));
  {
    HeadlessEditor e;
    e.h.backend.PushText("\x1bNY");
    EXPECT_EQ(RunProgram(e, "MENU"), kWaiting);
    // The name prompt, drawn where the dialog was.
    EXPECT_EQ(e.h.Text(11, 7, 30), " Enter the name of a definitio");
    EXPECT_EQ(e.h.Text(10, 13, 61), "\xD4" + std::string(59, '\xCD') + "\xBE");
    EXPECT_EQ(e.h.Screen().at(10, 5).attr,
              MakeAttr(e.editor.colors.PromptFrameFg, e.editor.colors.PromptFrameBg));
    EXPECT_EQ(e.h.Text(12, 9, 57), std::string(57, ' '));
    EXPECT_EQ(e.h.Screen().at(12, 9).attr, MakeAttr(1, 7));
  }
  HeadlessEditor e;
  e.h.backend.PushText("\x1bNYother\r");  // other.MDF is not there: asked
  e.h.backend.PushText("n\x1bOTHER\r");   // Esc clears the name N left
  EXPECT_EQ(RunProgram(e, "MENU"), kWaiting);
  EXPECT_EQ(e.editor.CurrentFileName, "OTHER.MDF");
  EXPECT_EQ(e.h.Text(4, 25, 13), "  OTHER.MDF  ");
  EXPECT_EQ(e.h.Text(1, 1, 1), "\xD5");
  EXPECT_EQ(e.h.Text(36, 2, 20), "Menu Definition File");
  EXPECT_EQ(e.h.Text(3, 5, 16), "Title       \xB3%\xB3O");
  EXPECT_EQ(e.h.Text(18, 7, 6), "Second");
  EXPECT_EQ(e.h.Text(3, 8, 77), std::string(12, ' ') + "\xB3 \xB3" + std::string(62, ' '));
  EXPECT_EQ(e.h.Screen().at(16, 5).attr, MakeAttr(1, 7));  // the first line is current
  EXPECT_EQ(e.editor.list.current, e.editor.list.first);
  EXPECT_EQ(e.editor.pool.nodes.size(), 3u);  // the old file's lines were given back
  EXPECT_EQ(ReadFile("MENU.MDF"), kMenu);
  EXPECT_FALSE(PathExists("other.MDF"));
}

// The file of those bytes loaded and saved with no change: what it holds then.
std::string SavedUnchanged(HeadlessEditor& e, const std::string& bytes) {
  WriteFile("ROUND.MDF", bytes);
  e.h.backend.PushText("YN");
  EXPECT_EQ(StartThenExitDialog(e, "ROUND.MDF"), 0);
  EXPECT_EQ(SortedNames("."), Names{"ROUND.MDF"});
  return ReadFile("ROUND.MDF");
}

TEST(SaveDefinitionFile, ALoadedFileComesBackByteForByte) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string saved;
  };
  // Strings holding a NUL are given with their length, as a literal alone would end at the NUL.
  // The literal is split before "control" because its c would be read as a hex digit of the
  // escape.
  const std::string every = DosLines(
      {".comment", "", "xUnrecognized first character", "\xB0\xB1\xB2 box characters",
       " a space first",
       "\x01"
       "control",
       std::string("\0NUL first", 10), std::string("\0", 1), "", "*" + std::string(60, 'L'),
       "*" + std::string(60, 'L') + "and on", "@OTHER.MDF", "#END", ""});
  const std::string long300 = "+" + std::string(299, 'w');
  // An unended last line gets the end the first line has, or CR LF when it is the only line and
  // has none. 1Ah ends the file: of .a LF .b 1Ah .c LF .d LF the lines .a and .b are left, and .b
  // gets the file's LF.
  const Case cases[] = {
      {"CR LF, every sort of line", every, every},
      {"LF", "%T\n*A\n+echo a\n#END\n", "%T\n*A\n+echo a\n#END\n"},
      {"lone CR", "%T\r*A\r+echo a\r#END\r", "%T\r*A\r+echo a\r#END\r"},
      {"mixed, LF CR as two line ends", "%T\r\n*A\n\r+a\r#END\r\n", "%T\r\n*A\n\r+a\r#END\r\n"},
      {"empty lines", "\n\n.a\n\n", "\n\n.a\n\n"},
      {"a 300-character line", ".a\n" + long300 + "\n#END\n", ".a\n" + long300 + "\n#END\n"},
      {"NUL-prefixed lines", std::string("\0abc\n\0\n.z\n", 10),
       std::string("\0abc\n\0\n.z\n", 10)},
      {"one empty comment line", ".\r\n", ".\r\n"},
      // The two changes a save may make:
      {"no final line end, LF file", ".a\n#END", ".a\n#END\n"},
      {"no final line end, lone CR file", ".a\r#END", ".a\r#END\r"},
      {"a single line without an end", "#END", "#END\r\n"},
      {"1Ah in the middle", ".a\n.b\x1A.c\n.d\n", ".a\n.b\n"},
      {"1Ah after a line end", ".a\r\n\x1A.c\r\n", ".a\r\n"},
      {"empty file", "", ""},
      {"only 1Ah", "\x1A\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    HeadlessEditor e;
    EXPECT_EQ(SavedUnchanged(e, c.bytes), c.saved);
  }
}

// UTF-8 files too come back as they were, and a file that is not quite
// UTF-8 is a code page 437 file and comes back as one.
TEST(SaveDefinitionFile, AUtf8FileComesBackByteForByte) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  };
  const std::string mark = "\xEF\xBB\xBF";
  const std::string zhong = "\xE4\xB8\xAD";
  // A byte-order mark settles the encoding even when bytes behind it are no UTF-8, and it is
  // written back. Without one a single bad byte decides: the lone E9 makes the whole file code
  // page 437, though its first line would pass as UTF-8.
  const Case cases[] = {
      {"accented",
       DosLines({"%Caf\xC3\xA9 Men\xC3\xBC",
                 "*\xC3\x89"
                 "dition",
                 "#END"}),
       TextEncoding::Utf8},
      {"wide, and as first characters",
       "." + zhong + "\xE6\x96\x87\n" + zhong + "x\n" + zhong + "\n", TextEncoding::Utf8},
      {"with a byte-order mark", mark + DosLines({"%Caf\xC3\xA9", "*x"}), TextEncoding::Utf8},
      {"a byte-order mark before ASCII only", mark + DosLines({".a"}), TextEncoding::Utf8},
      {"nothing but a byte-order mark", mark, TextEncoding::Utf8},
      {"a byte-order mark, then bytes that are no UTF-8", mark + ".a\xFF\r\n\xC3\r\n\x80\r\n",
       TextEncoding::Utf8},
      {"characters of width 0", ".e\xCC\x81\t\x01\r\n", TextEncoding::Utf8},
      {"one byte that is no UTF-8: code page 437", DosLines({"%Caf\xC3\xA9", ".\xE9"}),
       TextEncoding::Cp437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    HeadlessEditor e;
    EXPECT_EQ(SavedUnchanged(e, c.bytes), c.bytes);
    EXPECT_EQ(e.editor.encoding, c.encoding);
  }
}

// What is typed goes into the file in the file's own encoding; the lines not
// edited keep their bytes.
TEST(SaveDefinitionFile, TypedCharactersGoInInTheFilesEncoding) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string typed;  // after the Enter that opens the first line's field
    std::string saved;
    int bells;
  };
  const std::string mark = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"code page 437 refuses \u20AC and takes \u00E9 as 82h", DosLines({".\xB0x", "*\xB1"}),
       U"\u20AC\u00E9", DosLines({".\x82x", "*\xB1"}), 1},
      {"ASCII takes \u00E9 as UTF-8, its TAB stays 09h", DosLines({".a\tb", "\t"}), U"\u00E9",
       DosLines({".\xC3\xA9\tb", "\t"}), 0},
      {"UTF-8", "%Caf\xC3\xA9\n#END\n", U"\u20AC\u4E2D",
       "%\xE2\x82\xAC\xE4\xB8\xAD"
       "f\xC3\xA9\n#END\n",
       0},
      {"UTF-8 with its byte-order mark", mark + DosLines({".ab", ".\xFF"}), U"\u4E2D",
       mark + DosLines({".\xE4\xB8\xAD"
                        "b",
                        ".\xFF"}),
       0},
      {"a byte that is no UTF-8 stays beside what is typed", mark + DosLines({".a\xFF"}), U"b",
       mark + DosLines({".b\xFF"}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteFile("T.MDF", c.bytes);
    HeadlessEditor e;
    e.h.backend.PushKey(ascii::kEnter);
    e.h.backend.PushText(c.typed);
    e.h.backend.PushText("\r\x1bYN");
    EXPECT_EQ(RunProgram(e, "T"), 0) << e.h.Dump();
    EXPECT_EQ(ReadFile("T.MDF"), c.saved);
    EXPECT_EQ(e.h.backend.bells(), c.bells);
  }
}

struct ScriptKey {
  std::uint8_t code;
  bool extended;
};
ScriptKey Ext(std::uint8_t scanCode) {
  return {scanCode, true};
}

void PushScript(HeadlessEditor& e, const std::vector<ScriptKey>& keys, std::string_view text) {
  for (const ScriptKey& k : keys) {
    if (k.extended) {
      e.h.backend.PushExtended(k.code);
    } else {
      e.h.backend.PushKey(k.code);
    }
  }
  e.h.backend.PushText(text);
}

TEST(SaveDefinitionFile, ANewLineEndsAsTheFilesFirstLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<ScriptKey> keys;  // then the text keys, then Esc Y N
    std::string typed;
    std::string saved;
  };
  const Case cases[] = {
      {"Ins on an LF file", ".a\n.b\n", {Ext(scan::kDown), Ext(scan::kIns)}, "", ".a\n.\n.b\n"},
      {"Ins on a lone CR file", ".a\r.b\r", {Ext(scan::kIns)}, "", ".\r.a\r.b\r"},
      {"Ins on a CR LF file", ".a\r\n.b\r\n", {Ext(scan::kIns)}, "", ".\r\n.a\r\n.b\r\n"},
      {"Ins on a mixed file takes the first line's",
       ".a\n.b\r\n.c\r\n",
       {Ext(scan::kDown), Ext(scan::kDown), Ext(scan::kIns)},
       "\rnew\r",
       ".a\n.b\r\n.new\n.c\r\n"},
      {"Ins when the first line has no end", "#END", {Ext(scan::kIns)}, "", ".\r\n#END\r\n"},
      {"an empty file's line given a text", "", {}, "\rabc\r", ".abc\r\n"},
      {"an empty file's line given a kind", "", {}, "%\r", "%\r\n"},
      {"an empty file's line, kind changed and changed back", "", {}, "%\r.\r", ""},
      {"an empty file given a second line", "", {Ext(scan::kIns)}, "", ".\r\n.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteFile("E.MDF", c.bytes);
    HeadlessEditor e;
    PushScript(e, c.keys, c.typed + "\x1bYN");
    EXPECT_EQ(RunProgram(e, "E"), 0) << e.h.Dump();
    EXPECT_EQ(ReadFile("E.MDF"), c.saved);
  }
}

TEST(SaveDefinitionFile, ALongLineIsMarkedInTheListAndSavedWholeAfterAnEdit) {
  ScratchDir dir;
  const std::string tail(240, 'w');
  WriteFile("L.MDF", ".a\n+" + std::string(60, 'v') + tail + "\n#END\n");
  // Its first two characters typed over, then back in the list.
  const std::string keys = "\rXY\r";
  {
    HeadlessEditor e;
    PushScript(e, {Ext(scan::kDown)}, keys);
    EXPECT_EQ(RunProgram(e, "L"), kWaiting);
    const ScreenBuffer& screen = e.h.Screen();
    EXPECT_EQ(e.h.Text(18, 6, 60), "XY" + std::string(58, 'v'));
    EXPECT_EQ(screen.at(78, 6), (Cell{' ', MakeAttr(e.editor.colors.LineTextColor, 0)}));
    EXPECT_EQ(screen.at(79, 6), Cp437Cell(0xAF, MakeAttr(e.editor.colors.FrameColor, 0)));
    EXPECT_EQ(e.h.Text(78, 5, 2), "  ") << "a short line keeps column 79 blank";
  }
  // That run ended as on a hang-up, with its edit unsaved: the copy it left
  // would be offered to the next.
  for (const std::string& name : SortedNames(".")) {
    if (name.starts_with("L.MDF.unsaved-")) std::filesystem::remove(name);
  }
  HeadlessEditor e;
  PushScript(e, {Ext(scan::kDown)}, keys + "\x1bYN");
  EXPECT_EQ(RunProgram(e, "L"), 0);
  EXPECT_EQ(ReadFile("L.MDF"), ".a\n+XY" + std::string(58, 'v') + tail + "\n#END\n");
}

TEST(SaveDefinitionFile, TextTypedIntoAnEmptyLineStaysTextBehindItsBlankPrefix) {
  ScratchDir dir;
  WriteFile("E.MDF", DosLines({"", ".after"}));
  HeadlessEditor e;
  // Enter edits the empty line's text; the blank prefix cell is saved as a
  // space, so that "+echo" is read back as the text it was shown as.
  e.h.backend.PushText("\r+echo\r\x1bYN");
  EXPECT_EQ(RunProgram(e, "E"), 0) << e.h.Dump();
  EXPECT_EQ(ReadFile("E.MDF"), DosLines({" +echo", ".after"}));
}

TEST(SaveDefinitionFile, ThroughASymbolicLinkTheTargetIsReplacedAndTheLinkKept) {
  ScratchDir dir;
  std::filesystem::create_directory("real");
  WriteFile("real/T.MDF", "*old\r\n*line");
  ::chmod("real/T.MDF", 0604);
  ASSERT_EQ(::symlink("real/T.MDF", "LINK.MDF"), 0);
  HeadlessEditor e;
  e.h.backend.PushText("YN");
  EXPECT_EQ(StartThenExitDialog(e, "LINK"), 0) << e.h.Dump();
  EXPECT_TRUE(std::filesystem::is_symlink("LINK.MDF"));
  EXPECT_EQ(ReadFile("real/T.MDF"), "*old\r\n*line\r\n");
  EXPECT_EQ(ModeOf("real/T.MDF"), 0604u);
  EXPECT_EQ(SortedNames("."), (Names{"LINK.MDF", "real"}));
  EXPECT_EQ(SortedNames("real"), Names{"T.MDF"});
}

// The save writes through a temporary file of its own beside the file and
// touches nothing else: not a file of the name an older version wrote
// through, nor a link of that name, here or in the file's directory.
TEST(SaveDefinitionFile, NoOtherFileIsTouchedHereOrBesideTheFile) {
  ScratchDir dir;
  std::filesystem::create_directory("menus");
  WriteFile("menus/M.MDF", kMenu);
  WriteFile("{TEMP}.$$$", "somebody else's");
  WriteFile("victim", "untouched");
  ASSERT_EQ(::symlink("../victim", "menus/{TEMP}.$$$"), 0);
  HeadlessEditor e;
  e.h.backend.PushText("YN");
  EXPECT_EQ(StartThenExitDialog(e, "menus/M"), 0);
  EXPECT_EQ(ReadFile("menus/M.MDF"), kMenu);
  EXPECT_EQ(ReadFile("{TEMP}.$$$"), "somebody else's");
  EXPECT_EQ(ReadFile("victim"), "untouched");
  EXPECT_TRUE(std::filesystem::is_symlink("menus/{TEMP}.$$$"));
  EXPECT_EQ(SortedNames("."), (Names{"menus", "victim", "{TEMP}.$$$"}));
  EXPECT_EQ(SortedNames("menus"), (Names{"M.MDF", "{TEMP}.$$$"}));
}

TEST(SaveDefinitionFile, ASignalAtTheSaveQuestionLeavesEverythingAsItWas) {
  ScratchDir dir;
  WriteFile("MENU.MDF", "*x");
  HeadlessEditor e;
  e.h.backend.PushTerminate(SIGTERM);
  EXPECT_EQ(StartThenExitDialog(e, "MENU"), 128 + SIGTERM);
  EXPECT_EQ(ReadFile("MENU.MDF"), "*x");
  EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
}

// Runs `body` in a child process (so that limits and user changes stay
// there); gives its exit code and the run-time error message it reported.
struct ChildEnd {
  // The child's exit code, or 1000 plus the signal's number if a signal ended it; no exit code
  // reaches 1000, so the two can't be confused.
  int code = -1;
  std::string message;
};

// Global so that the sink below needs no capture. It is set in the child after the fork, so the
// parent's copy stays -1.
int g_messageFd = -1;

// The child sends its message through the pipe and leaves by _exit, never by returning: a return
// would carry it on into the parent's checks and let its copy of ScratchDir delete the directory
// the parent still needs.
template <typename F>
ChildEnd InChild(F&& body) {
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    g_messageFd = pipeFds[1];
    SetRuntimeErrorSink([](std::string_view m) {
      // 250 to 252 are kept for the test's own failures: the message could not be written, the
      // body returned without ending the process, the user could not be changed.
      if (::write(g_messageFd, m.data(), m.size()) < 0) _exit(250);
    });
    try {
      body();
    } catch (const ProgramExit& end) {
      _exit(end.code);
    }
    _exit(251);
  }
  ::close(pipeFds[1]);
  ChildEnd end;
  char buffer[512];
  // Ends when read gives 0, which needs the write end closed in both processes; that is why the
  // parent closed its own first. Reading comes before waitpid so that a child with a full pipe is
  // not left blocked.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    end.message.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  end.code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return end;
}

// The save question's rows as the child saw them, sent back to the test.
void SendRows(HeadlessEditor& e, int from, int to) {
  std::string rows;
  for (int row = from; row <= to; ++row) {
    std::string text = e.h.Text(11, row, 59);
    text.erase(text.find_last_not_of(' ') + 1);
    rows += text + "\n";
  }
  if (::write(g_messageFd, rows.data(), rows.size()) < 0) _exit(250);
}

// A file size limit stops the write: the editor stays open, says so, and
// the file is as it was, with nothing beside it.
TEST(SaveDefinitionFile, AWriteFailureLeavesTheFileAsItWas) {
  ScratchDir dir;
  // Larger than the limit below, and than one chunk of buffered output.
  std::string original;
  for (int i = 0; i < 400; ++i) original += "+" + std::string(59, 'a' + i % 26) + "\r\n";
  WriteFile("BIG.MDF", original);
  const ChildEnd end = InChild([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    HeadlessEditor e;
    e.h.backend.PushText("Y");
    const int code = StartThenExitDialog(e, "BIG");
    SendRows(e, 9, 12);
    _exit(code);
  });
  EXPECT_EQ(end.code, kWaiting);
  EXPECT_EQ(end.message,
            "     Saving . . . FAILED.\n"
            " Cannot save BIG.MDF: File too large\n"
            "\n"
            "   TRY AGAIN? [Y/N]\n");
  EXPECT_EQ(ReadFile("BIG.MDF"), original);
  // The incomplete copy is not left behind.
  EXPECT_EQ(SortedNames("."), Names{"BIG.MDF"});
}

// The superuser would write anyway; the directory must refuse someone.
void BecomeNobody() {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(252);
}

ino_t InodeOf(const std::string& name) {
  struct stat st {};
  ::stat(name.c_str(), &st);
  return st.st_ino;
}

// The editor in the child on MENU.MDF, the first line made an Execute line
// and then `keys`; the status line and the rows under the save question
// are sent back.
int EditInChild(const std::string& keys, bool copyOnEnd) {
  BecomeNobody();
  HeadlessEditor e;
  const int code = RunEditorOn(e, "MENU.MDF", "!\r" + keys, copyOnEnd);
  std::string rows = e.h.Text(1, 25, 34);
  rows.erase(rows.find_last_not_of(' ') + 1);
  rows += "\n";
  if (::write(g_messageFd, rows.data(), rows.size()) < 0) _exit(250);
  SendRows(e, 9, 10);
  return code;
}

const std::string kEdited = DosLines({"!comment", "%Main menu", "*Editor", "?Change the menu",
                                      "+piksmith MENU.MDF", "#END OF MENU.MDF"});

// A writable file in a directory this user may not write: saved in place,
// its complete copy in the user's cache meanwhile, which then goes; the
// status line says so from the start.
TEST(SaveInPlace, ADirectoryThatTakesNoNewFileIsSavedInPlace) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kMenu);
  ::chmod("MENU.MDF", 0666);
  const ino_t before = InodeOf("MENU.MDF");
  ::chmod(".", 0555);
  const ChildEnd end = InChild([] { _exit(EditInChild("\x1bY", false)); });
  ::chmod(".", 0700);
  EXPECT_EQ(end.code, kWaiting);
  EXPECT_EQ(end.message, "     MENU.MDF   in place\n     Saving . . . DONE.\n\n");
  EXPECT_EQ(ReadFile("MENU.MDF"), kEdited);
  EXPECT_EQ(InodeOf("MENU.MDF"), before);
  EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
  const std::filesystem::path own = dir.cache / "piksmith";
  EXPECT_EQ(ModeOf(own.string()), 0700u);
  EXPECT_EQ(SortedNames(own), Names{});
}

TEST(SaveInPlace, WithoutACacheForTheCopyTheSaveFailsAndSaysWhy) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kMenu);
  ::chmod("MENU.MDF", 0666);
  // The cache directory is there, and nobody else may write in it.
  std::filesystem::create_directory(dir.cache);
  ::chmod(dir.cache.c_str(), 0755);
  ::chmod(".", 0555);
  const ChildEnd end = InChild([] { _exit(EditInChild("\x1bY", false)); });
  ::chmod(".", 0700);
  EXPECT_EQ(end.code, kWaiting);
  EXPECT_EQ(end.message.substr(0, end.message.find('\n')), "     MENU.MDF   in place");
  EXPECT_NE(end.message.find("     Saving . . . FAILED.\n Cannot save MENU.MDF: Permission "
                             "denied (for its copy in /"),
            std::string::npos)
      << end.message;
  EXPECT_EQ(ReadFile("MENU.MDF"), kMenu);
  EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
}

// Ended with the edit unsaved, the copy goes into the cache, under a name
// that says whose copy it is.
TEST(SaveInPlace, UnsavedEditsGoIntoTheCache) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kMenu);
  ::chmod("MENU.MDF", 0666);
  const std::string full = std::filesystem::canonical("MENU.MDF").string();
  ::chmod(".", 0555);
  const ChildEnd end = InChild([] { _exit(EditInChild("", true)); });
  ::chmod(".", 0700);
  EXPECT_EQ(end.code, kWaiting);
  EXPECT_EQ(ReadFile("MENU.MDF"), kMenu);
  EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
  const std::filesystem::path own = dir.cache / "piksmith";
  const Names copies = SortedNames(own);
  ASSERT_EQ(copies.size(), 1u);
  std::string encoded;
  for (const char c : full) encoded += c == '/' ? std::string("%2F") : std::string(1, c);
  EXPECT_TRUE(copies[0].starts_with(encoded + ".unsaved-")) << copies[0];
  EXPECT_EQ(ReadFile((own / copies[0]).string()), kEdited);
  EXPECT_NE(end.message.find("piksmith: the unsaved edits of MENU.MDF are kept in " +
                             (own / copies[0]).string() + "\n"),
            std::string::npos)
      << end.message;
}

}  // namespace
