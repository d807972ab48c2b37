// Loading a definition file into the menu model, and opening it by name.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/runtime_error.h"
#include "console/video.h"
#include "runner/definition_file.h"
#include "runner/menu_model.h"
#include "runner/run_fixture.h"
#include "support/console_fixture.h"
#include "support/odd_files.h"

namespace {

// Ends each line, the last one included, with CR LF. Cases about other line ends, or about a file
// whose last line has none, spell out their bytes instead.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Loads the bytes as a file into `model`; the load's result.
int LoadBytes(MenuModel& model, const std::string& bytes) {
  // mkstemp writes the unique name over the six X's in place, so the pattern has to be a
  // modifiable string. After the call, path names the created file.
  std::string path = (std::filesystem::temp_directory_path() / "model-XXXXXX").string();
  const int fd = ::mkstemp(path.data());
  EXPECT_GE(fd, 0);
  ::close(fd);
  {
    // Binary mode lets CR, LF, Ctrl-Z and NUL reach the file unchanged. The enclosing block
    // destroys the stream, and so flushes it, before the reader opens the same path; without it
    // the reader could see a short file.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  TextReader reader;
  EXPECT_EQ(OpenTextReader(reader, path), 0);
  // The load takes over an open reader and has to close it, which the negative fd afterwards
  // shows. The checks here are EXPECTs, so a failing one still gets to the removal of the
  // temporary file.
  const int result = LoadMenuModelFrom(model, reader);
  EXPECT_LT(reader.fd, 0) << "the reader is left open";
  std::filesystem::remove(path);
  return result;
}

// A model's text in the bytes of the file it came from.
std::string Bytes(const MenuModel& model, std::u32string_view text) {
  // Goes back to the file's own encoding, so expected texts can be written as the same bytes the
  // case put into the file, whatever encoding the load settled on.
  return EncodeText(text, model.encoding);
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The meaningful part of the model as text, so that a failing case shows
// the whole picture.
std::string Describe(MenuModel& model) {
  // Screens and selections are numbered from 1. The two counts bound the loops, so whatever a
  // model might hold beyond them does not appear in the text.
  std::string out = std::to_string(model.screenCount) + " screens\n";
  for (int s = 1; s <= model.screenCount; ++s) {
    const MenuScreen& screen = model.Screen(s);
    out += "screen " + std::to_string(s) + " " + Quoted(Bytes(model, screen.title)) + "\n";
    for (int k = 1; k <= screen.selectionCount; ++k) {
      const MenuSelection& sel = model.Selection(s, k);
      out += "  " + std::to_string(k) + " " + Quoted(Bytes(model, sel.name)) + " line " +
             std::to_string(sel.lineNumber);
      // A bold letter of 0 means the name has none. The position counts from 1: in "1-2-3
      // Spreadsheet" six characters stand before the S, which gives S@7.
      if (sel.boldLetter != 0) {
        out += " bold " + std::string(1, static_cast<char>(sel.boldLetter)) + "@" +
               std::to_string(sel.boldPosition);
      }
      // Empty texts are left out, so an expected line without desc or pw also asserts that the
      // selection has no description or password.
      if (!sel.description.empty()) out += " desc " + Quoted(Bytes(model, sel.description));
      if (!sel.password.empty()) out += " pw " + Quoted(Bytes(model, sel.password));
      out += "\n";
    }
  }
  return out;
}

// The input is a std::string and not a C string because some cases contain NUL bytes. The expected
// text is what Describe returns for the loaded model.
struct LoadCase {
  const char* what;
  std::string bytes;
  std::string expected;
};

// Each case loads a whole small file and compares the complete description. A selection on the
// wrong screen, a leftover title or a miscounted line therefore shows up even where the case is
// about something else.
TEST(LoadMenuModel, Rules) {
  // A line starting with a dot is a comment but still counts as a line. In the template eight
  // lines come before "*One Option", three of them such rules, so its number is 9.
  const std::string rule(61, '.');
  // Lengths around the limit of 70. A description gets a blank on both sides: 68 characters make
  // exactly 70 and keep both, 69 make 71 and lose the trailing one. The title of 80 loses its last
  // ten.
  const std::string d68(68, 'd'), d69(69, 'e'), t80(80, 't');
  const std::vector<LoadCase> cases = {
      {"the editor's template",
       Lines({rule,
              ".QikPik MENU DEFINITION FILE",
              ".WRITTEN BY:",
              ".DATE WRITTEN:",
              ".NOTES:         CUSTOMIZE THIS FILE TO YOUR NEEDS",
              rule,
              "%Title of the First Menu Screen",
              rule,
              "*One Option",
              "?Description of One Option",
              "+ECHO COMMANDS EXECUTED FOR THE FIRST",
              "+ECHO MENU OPTION.",
              rule,
              "%Title of the Second Menu Screen",
              rule,
              "*Another Option",
              "?Description of Another Option",
              "+ECHO COMMANDS EXECUTED FOR",
              "+ECHO ANOTHER OPTION.",
              "#END OF QikPik.MDF"}),
       "2 screens\n"
       "screen 1 \"Title of the First Menu Screen\"\n"
       "  1 \"One Option\" line 9 bold O@1 desc \" Description of One Option \"\n"
       "screen 2 \"Title of the Second Menu Screen\"\n"
       "  1 \"Another Option\" line 16 bold A@1 desc \" Description of Another Option \"\n"},
      {"bold letters: first capital A-Z only",
       Lines({"%T", "*1-2-3 Spreadsheet", "*dBASE III", "*exit to dos", "*setup Disk",
              "*\x8E\x80z9Q", "*50% Off"}),
       "1 screens\nscreen 1 \"T\"\n"
       "  1 \"1-2-3 Spreadsheet\" line 2 bold S@7\n"
       "  2 \"dBASE III\" line 3 bold B@2\n"
       "  3 \"exit to dos\" line 4\n"
       "  4 \"setup Disk\" line 5 bold D@7\n"
       "  5 \"\x8E\x80z9Q\" line 6 bold Q@5\n"
       "  6 \"50% Off\" line 7 bold O@5\n"},
      {"descriptions: blanks around, cut to 70, the last one counts, wherever it stands",
       Lines({"%T", "*A", "?" + d68, "*B", "?" + d69, "*C", "?first", "+cmd", "?second"}),
       "1 screens\nscreen 1 \"T\"\n"
       "  1 \"A\" line 2 bold A@1 desc \" " +
           d68 +
           " \"\n"
           "  2 \"B\" line 4 bold B@1 desc \" " +
           d69 +
           "\"\n"
           "  3 \"C\" line 6 bold C@1 desc \" second \"\n"},
      {"passwords are joined, and cut to 70",
       Lines({"%T", "*A", "^ab", "+x", "^cd", "*B", "^" + std::string(50, 'p'),
              "^" + std::string(50, 'q')}),
       "1 screens\nscreen 1 \"T\"\n"
       "  1 \"A\" line 2 bold A@1 pw \"abcd\"\n"
       "  2 \"B\" line 6 bold B@1 pw \"" +
           std::string(50, 'p') + std::string(20, 'q') + "\"\n"},
      {"two titles, then one selection: one screen with the second title",
       Lines({"%A", "%B", "*x"}), "1 screens\nscreen 1 \"B\"\n  1 \"x\" line 3\n"},
      {"a last title without selections is dropped", Lines({"%A", "*x", "%B"}),
       "1 screens\nscreen 1 \"A\"\n  1 \"x\" line 2\n"},
      {"a title without selections in the middle leaves nothing",
       Lines({"%A", "*x", "%B", "%C", "*y"}),
       "2 screens\nscreen 1 \"A\"\n  1 \"x\" line 2\nscreen 2 \"C\"\n  1 \"y\" line 5\n"},
      {"comments only", Lines({".one", ".two"}), "0 screens\n"},
      {"selections before the first title", Lines({"*x", "?d", "^p", "*y"}), "0 screens\n"},
      {"a title with no selection at all", Lines({"%only"}), "0 screens\n"},
      {"empty file", "", "0 screens\n"},
      {"line numbers count every line, empty and unknown ones too",
       "%T\r\n\r\nxyz\r\n.c\r\n*A\r\n\r\n*B\r\n",
       "1 screens\nscreen 1 \"T\"\n  1 \"A\" line 5 bold A@1\n  2 \"B\" line 7 bold B@1\n"},
      {"Ctrl-Z ends the load", "%T\r\n*A\r\n\x1A*B\r\n%U\r\n*C\r\n",
       "1 screens\nscreen 1 \"T\"\n  1 \"A\" line 2 bold A@1\n"},
      {"a title of 80 characters keeps 70", Lines({"%" + t80, "*x"}),
       "1 screens\nscreen 1 \"" + std::string(70, 't') + "\"\n  1 \"x\" line 2\n"},
      {"a name of 80 characters keeps 70; its bold letter lies within them",
       Lines({"%T", "*" + std::string(70, 'n') + "Zzzzzzzzzz"}),
       "1 screens\nscreen 1 \"T\"\n  1 \"" + std::string(70, 'n') + "\" line 2\n"},
      {"an empty title, and one starting with a blank", Lines({"%", "*x", "% sp", "*y"}),
       "2 screens\nscreen 1 \"\"\n  1 \"x\" line 2\nscreen 2 \" sp\"\n  1 \"y\" line 4\n"},
      {"lines after End of MDF are loaded", Lines({"%A", "*x", "#END", "%B", "*y"}),
       "2 screens\nscreen 1 \"A\"\n  1 \"x\" line 2\nscreen 2 \"B\"\n  1 \"y\" line 5\n"},
      {"Description and Password before a screen's first selection are ignored",
       Lines({"%A", "?lost", "^lost", "*x", "%B", "?lost too", "^lost too", "*y"}),
       "2 screens\nscreen 1 \"A\"\n  1 \"x\" line 4\nscreen 2 \"B\"\n  1 \"y\" line 8\n"},
      {"no line end after the last line", "%T\r\n*A",
       "1 screens\nscreen 1 \"T\"\n  1 \"A\" line 2 bold A@1\n"},
      {"CR-only line ends", "%T\r*A\r*B",
       "1 screens\nscreen 1 \"T\"\n  1 \"A\" line 2 bold A@1\n  2 \"B\" line 3 bold B@1\n"},
      {"LF line ends, empty lines counted", "%T\n\n*A\n*B",
       "1 screens\nscreen 1 \"T\"\n  1 \"A\" line 3 bold A@1\n  2 \"B\" line 4 bold B@1\n"},
      {"mixed line ends; LF CR is two of them", "%T\r\n*A\n\r*B\r%U\r\n*C",
       "2 screens\nscreen 1 \"T\"\n  1 \"A\" line 2 bold A@1\n  2 \"B\" line 4 bold B@1\n"
       "screen 2 \"U\"\n  1 \"C\" line 6 bold C@1\n"},
      {"NUL and binary bytes are kept as they are", std::string("%T\0x\r\n*\x01\xFF\0B\r\n", 14),
       "1 screens\nscreen 1 \"" + std::string("T\0x", 3) + "\"\n  1 \"" +
           std::string("\x01\xFF\0B", 4) + "\" line 2 bold B@4\n"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new model for each case, so nothing from an earlier load can help or spoil this one;
    // refilling a used model has its own test below.
    MenuModel model;
    EXPECT_EQ(LoadBytes(model, c.bytes), 0);
    EXPECT_EQ(Describe(model), c.expected);
  }
}

// Unlike LoadCase, this compares the decoded characters themselves, so a text decoded wrongly
// cannot pass by being encoded back to the same bytes.
struct EncodingCase {
  const char* what;
  std::string bytes;  // screen 1 with its one selection
  // The encoding the load must choose from the bytes alone. It holds for the whole file, not for
  // single lines.
  TextEncoding encoding;
  std::u32string title, name;
  char boldLetter;  // 0: none
  // A display column counted from 1, not an index into the name: after two wide characters the
  // next letter is at 5.
  int boldPosition;
  std::u32string description, password;
};

// Without a byte-order mark, pure ASCII gives Ascii, valid UTF-8 gives Utf8, and a single invalid
// byte turns the whole file into Cp437, so even a valid C3 A9 elsewhere in it becomes two
// characters. With the mark the file stays Utf8 and the bad byte becomes U+FFFD.
TEST(LoadMenuModel, TextsInTheFilesEncodingCutByColumns) {
  // The width of a character depends on the locale. The expectations below count a CJK character
  // as two columns and a combining mark as none, which needs this UTF-8 locale; the test after
  // this one shows the result without it.
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  // Cutting stops at the first character that does not fit. After 69 a's a wide character would
  // end in column 71, so it goes, and so does the b behind it, though column 70 is free. A
  // description of 35 wide characters keeps its leading blank and 34 of them, 69 columns, and no
  // trailing blank. The byte limit comes on top: % and a plus 126 two-byte marks are 254 bytes, so
  // only half of the é would fit within 255, and it is dropped whole.
  const std::vector<EncodingCase> cases = {
      {"UTF-8 without a byte-order mark", Lines({"%Café Menü", "*Grüße", "?Schön", "^pässwört"}),
       TextEncoding::Utf8, U"Café Menü", U"Grüße", 'G', 1, U" Schön ", U"pässwört"},
      {"code page 437: the same texts from their bytes",
       Lines({"%Caf\x82 Men\x81",
              "*Gr\x81\xE1"
              "e",
              "?Sch\x94n", "^p\x84sswort"}),
       TextEncoding::Cp437, U"Café Menü", U"Grüße", 'G', 1, U" Schön ", U"pässwort"},
      {"a byte-order mark is not part of the title", "\xEF\xBB\xBF" + Lines({"%Menu", "*Run"}),
       TextEncoding::Utf8, U"Menu", U"Run", 'R', 1, U"", U""},
      {"ASCII only", Lines({"%Plain", "*Run"}), TextEncoding::Ascii, U"Plain", U"Run", 'R', 1, U"",
       U""},
      {"one byte no UTF-8 has: the whole file is code page 437", Lines({"%Caf\xC3\xA9", "*x\xFF"}),
       TextEncoding::Cp437, U"Caf\u251C\u2310", U"x\u00A0", 0, 0, U"", U""},
      {"after a byte-order mark a byte no UTF-8 has is U+FFFD",
       "\xEF\xBB\xBF" + Lines({"%Caf\x82", "*A"}), TextEncoding::Utf8, U"Caf\uFFFD", U"A", 'A', 1,
       U"", U""},
      {"a title of 36 wide characters keeps 35, 70 columns",
       Lines({"%" + Repeated("日", 36), "*A"}), TextEncoding::Utf8, Repeated(U"日", 35), U"A", 'A',
       1, U"", U""},
      {"a wide character that would pass column 70 is left out whole",
       Lines({"%" + std::string(69, 'a') + "日b", "*A"}), TextEncoding::Utf8,
       std::u32string(69, U'a'), U"A", 'A', 1, U"", U""},
      {"a name of 51 wide characters keeps 35", Lines({"%T", "*" + Repeated("名", 51)}),
       TextEncoding::Utf8, U"T", Repeated(U"名", 35), 0, 0, U"", U""},
      {"the bold letter's position is its column: a wide character before it counts two",
       Lines({"%T", "*日本Xy"}), TextEncoding::Utf8, U"T", U"日本Xy", 'X', 5, U"", U""},
      {"a combining mark before the bold letter takes no column", Lines({"%T", "*e\u0301Xy"}),
       TextEncoding::Utf8, U"T", U"e\u0301Xy", 'X', 2, U"", U""},
      {"a description of 68 columns keeps both blanks",
       Lines({"%T", "*A", "?" + Repeated("字", 34)}), TextEncoding::Utf8, U"T", U"A", 'A', 1,
       U" " + Repeated(U"字", 34) + U" ", U""},
      {"a description of 70 columns keeps the leading blank and what fits after it",
       Lines({"%T", "*A", "?" + Repeated("字", 35)}), TextEncoding::Utf8, U"T", U"A", 'A', 1,
       U" " + Repeated(U"字", 34), U""},
      {"passwords are joined and cut to 70 columns",
       Lines({"%T", "*A", "^" + Repeated("密", 20), "^" + Repeated("码", 20)}), TextEncoding::Utf8,
       U"T", U"A", 'A', 1, U"", Repeated(U"密", 20) + Repeated(U"码", 15)},
      {"a UTF-8 line cut at 255 bytes keeps whole characters",
       Lines({"%a" + Repeated("\u0301", 126) + "é", "*A"}), TextEncoding::Utf8,
       U"a" + Repeated(U"\u0301", 126), U"A", 'A', 1, U"", U""},
      {"code page 437 bytes below 20h in a password are the keys that type them",
       Lines({"%T", "*A", "^go\x1B\x01\x82"}), TextEncoding::Cp437, U"T", U"A", 'A', 1, U"",
       U"go\x1B\x01é"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.what);
    MenuModel model;
    // The checks up to the selection count are ASSERTs because the later ones read screen 1 and
    // selection 1, which mean something only if the load produced them. A failure here ends the
    // remaining cases too.
    ASSERT_EQ(LoadBytes(model, c.bytes), 0);
    EXPECT_EQ(model.encoding, c.encoding);
    ASSERT_EQ(model.screenCount, 1);
    ASSERT_EQ(model.Screen(1).selectionCount, 1);
    EXPECT_EQ(model.Screen(1).title, c.title);
    const MenuSelection& sel = model.Selection(1, 1);
    EXPECT_EQ(sel.name, c.name);
    EXPECT_EQ(sel.boldLetter, c.boldLetter);
    EXPECT_EQ(sel.boldPosition, c.boldPosition);
    EXPECT_EQ(sel.description, c.description);
    EXPECT_EQ(sel.password, c.password);
  }
}

// No UTF-8 locale is set here, so the 71 characters count as 71 columns and one is cut, and the X
// after one character is in column 2. Under C.UTF-8 the same file would keep 35 characters and
// have the X in column 3.
TEST(LoadMenuModel, InASingleByteLocaleEveryCharacterTakesOneColumn) {
  MenuModel model;
  ASSERT_EQ(LoadBytes(model, Lines({"%" + Repeated("日", 71), "*日X"})), 0);
  EXPECT_EQ(model.Screen(1).title, Repeated(U"日", 70));
  EXPECT_EQ(model.Selection(1, 1).boldPosition, 2);
}

// Nine screens of nine selections each, one more than the limit of eight in both directions. The
// surplus has to be skipped, not stored over the last entry that was kept.
TEST(LoadMenuModel, NinthScreenAndNinthSelectionAreIgnored) {
  std::vector<std::string> lines;
  for (int s = 1; s <= 9; ++s) {
    lines.push_back("%Screen " + std::to_string(s));
    // Each number goes into the name, description and password, so a line that lands on the wrong
    // selection can be recognised by its text.
    for (int k = 1; k <= 9; ++k) {
      lines.push_back("*S" + std::to_string(s) + "K" + std::to_string(k));
      lines.push_back("?d" + std::to_string(k));
      lines.push_back("^p" + std::to_string(k));
    }
  }
  MenuModel model;
  ASSERT_EQ(LoadBytes(model, Lines(lines)), 0);
  ASSERT_EQ(model.screenCount, 8);
  for (int s = 1; s <= 8; ++s) {
    // For screen 8 this also shows that the ninth title did not replace the eighth.
    EXPECT_EQ(Bytes(model, model.Screen(s).title), "Screen " + std::to_string(s));
    ASSERT_EQ(model.Screen(s).selectionCount, 8);
    // The ninth selection's lines must not land on the eighth.
    const MenuSelection& eighth = model.Selection(s, 8);
    EXPECT_EQ(Bytes(model, eighth.name), "S" + std::to_string(s) + "K8");
    EXPECT_EQ(eighth.description, U" d8 ");
    EXPECT_EQ(eighth.password, U"p8");
    EXPECT_EQ(eighth.lineNumber, 1 + (s - 1) * 28 + 1 + 7 * 3);
  }
}

TEST(LoadMenuModel, HostileFilesStayWithinTheLimits) {
  // A line of megabytes, then thousands of screens of full length.
  std::string bytes = "%" + std::string(3 << 20, 'x') + "\r\n*A\r\n";
  // With the screen above this makes 5001 screens, of which eight may be kept. Titles and names of
  // 300 characters are also well past the 70 columns.
  for (int s = 0; s < 5000; ++s)
    bytes += "%" + std::string(300, 's') + "\r\n*" + std::string(300, 'n') + "\r\n";
  MenuModel model;
  ASSERT_EQ(LoadBytes(model, bytes), 0);
  EXPECT_EQ(model.screenCount, 8);
  EXPECT_EQ(model.Screen(1).title, std::u32string(70, U'x'));
  EXPECT_EQ(model.Selection(1, 1).lineNumber, 2);
  EXPECT_EQ(model.Screen(8).title, std::u32string(70, U's'));
  EXPECT_EQ(model.Selection(8, 1).name, std::u32string(70, U'n'));
  EXPECT_EQ(model.Selection(8, 1).lineNumber, 16);
}

// The second file is smaller in both directions. If the load did not start from an empty model,
// screen B or the selection y would still be in the description.
TEST(LoadMenuModel, ALoadRefillsTheModel) {
  MenuModel model;
  ASSERT_EQ(LoadBytes(model, Lines({"%A", "*x", "*y", "%B", "*z"})), 0);
  ASSERT_EQ(LoadBytes(model, Lines({"%C", "*w"})), 0);
  EXPECT_EQ(Describe(model), "1 screens\nscreen 1 \"C\"\n  1 \"w\" line 2\n");
}

TEST(LoadMenuModel, AReadErrorIsReported) {
  TextReader reader;
  // Reading this file at its start fails with EIO.
  ASSERT_EQ(OpenTextReader(reader, "/proc/self/mem"), 0);
  MenuModel model;
  // This form of the load hands the error number back to its caller. LoadMenuModel, tested at the
  // end, turns the same failure into a run-time error stop.
  EXPECT_EQ(LoadMenuModelFrom(model, reader), EIO);
  // The reader is closed on the failing path as well, so the caller has nothing to clean up.
  EXPECT_LT(reader.fd, 0);
}

// ---- OpenDefinitionFile and LoadMenuModel on the runner -------------------

std::string g_runtimeMessage;
// The message arrives as a view, so it is copied into the global string, where the test can still
// read it after the program exit has been caught.
void CaptureRuntimeError(std::string_view message) {
  g_runtimeMessage = message;
}

// Pairs the name as typed with the one file that exists and the name the rule must make of it. The
// resolved name is checked whether or not the file is found.
struct OpenCase {
  const char* given;
  const char* onDisk;
  const char* resolved;
  bool found;
};

// A name ending in .MDF or .mdf is used as it is; others get .MDF appended. The ending in mixed
// case does not count, so Sales.Mdf becomes Sales.Mdf.MDF and is not found, although a file with
// the typed name exists.
TEST(OpenDefinitionFile, AppliesTheNameRuleAndReportsAMissingFile) {
  const std::vector<OpenCase> cases = {
      {"SALES", "SALES.MDF", "SALES.MDF", true},
      {"sales.mdf", "sales.mdf", "sales.mdf", true},
      {"SALES.MDF", "SALES.MDF", "SALES.MDF", true},
      {"AB", "AB.MDF", "AB.MDF", true},
      {"Sales.Mdf", "Sales.Mdf", "Sales.Mdf.MDF", false},
      {"NOPE", "OTHER.MDF", "NOPE.MDF", false},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.given);
    MenuRun r("");
    MenuRun::WriteFile(c.onDisk, "%T\r\n*A\r\n");
    MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
    std::string name = c.given;
    TextReader reader;
    if (c.found) {
      // On success the call returns with the reader open, and closing it is up to the caller. On
      // failure it does not return at all, which is why the other branch wraps it in
      // ExpectProgramExit.
      OpenDefinitionFile(r.runner, name, reader);
      EXPECT_EQ(name, c.resolved);
      EXPECT_GE(reader.fd, 0);
      CloseTextReader(reader);
      continue;
    }
    // Text on the screen and a hidden cursor are set up first, so that the checks below can tell a
    // cleared screen and a restored cursor from a state that was like that all along.
    GotoXY(r.h.con, 30, 10);
    Write(r.h.con, "menu");
    HideCursor(r.h.con, true);
    // A missing file is an ordinary end of the program, with exit status 0, not a run-time error.
    EXPECT_EQ(ExpectProgramExit([&] { OpenDefinitionFile(r.runner, name, reader); }), 0);
    // The name is passed by reference and resolved before the file is looked for, so it holds the
    // full name even when the call ends the program.
    EXPECT_EQ(name, c.resolved);
    EXPECT_EQ(r.h.backend.bells(), 1);
    const std::string message = std::string("   DEFINITION FILE: ") + c.resolved + "    NOT FOUND!";
    // The message is padded with blanks to 80 columns, so the whole first row is compared and
    // anything left behind the message would fail.
    EXPECT_EQ(r.Text(1, 1, 80), message + std::string(80 - message.size(), ' ')) << r.h.Dump();
    EXPECT_EQ(r.Text(30, 10, 4), "    ") << "the screen is cleared first";
    EXPECT_TRUE(r.h.backend.cursor().visible);
    EXPECT_EQ(r.h.backend.cursor().row, 2);
    EXPECT_EQ(MenuRun::Batch(), "old\r\n") << "{TEMP}.BAT is not touched";
  }
}

TEST(OpenDefinitionFile, NotFoundCanLeaveTheBatchEmpty) {
  MenuRun r("");
  MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
  std::string name = "GONE";
  TextReader reader;
  // The last argument, left out in the other tests, makes the failing call empty the batch file.
  // The exit status stays 0.
  EXPECT_EQ(ExpectProgramExit([&] { OpenDefinitionFile(r.runner, name, reader, true); }), 0);
  EXPECT_EQ(MenuRun::Batch(), "");
}

struct RefusedCase {
  const char* given;
  const char* reason;  // what follows the resolved name
  // Set where the refusal depends on file permissions. The superuser can read a file of mode 0, so
  // the case is skipped when the tests run as root.
  bool needsPermissionBits;
};

TEST(OpenDefinitionFile, SaysWhatIsWrongWhenItIsNotAMissingFile) {
  // None of these names ends in .MDF, so DIR stands for DIR.MDF, and so on. In a/b/X the directory
  // a exists and a/b does not, and the message names the directory that cannot be found. DANGLING
  // is a link whose target is absent and reads like any missing file, while L is a link to itself
  // and fails with too many levels of links.
  const RefusedCase cases[] = {
      {"DIR", "IS A DIRECTORY, NOT A FILE!", false},
      {"PIPE", "IS A FIFO, NOT A FILE!", false},
      {"NULL", "IS A DEVICE, NOT A FILE!", false},
      {"SOCK", "IS A SOCKET, NOT A FILE!", false},
      {"a/b/X", "DIRECTORY a/b NOT FOUND!", false},
      {"nodir/X", "DIRECTORY nodir NOT FOUND!", false},
      {"PLAIN.MDF/X", "PLAIN.MDF IS NOT A DIRECTORY!", false},
      {"DANGLING", "NOT FOUND!", false},
      {"L", "CANNOT BE READ: TOO MANY LEVELS OF SYMBOLIC LINKS!", false},
      {"LOCKED", "CANNOT BE READ: PERMISSION DENIED!", true},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.given);
    if (c.needsPermissionBits && RunningAsRoot()) continue;
    // All the odd files are created for each case, so the cases differ only in the name that is
    // opened.
    MenuRun r("");
    std::filesystem::create_directory("DIR.MDF");
    MakeFifo("PIPE.MDF");
    std::filesystem::create_symlink("/dev/null", "NULL.MDF");
    MakeSocket("SOCK.MDF");
    std::filesystem::create_directory("a");
    MenuRun::WriteFile("PLAIN.MDF", "%T\r\n*A\r\n");
    std::filesystem::create_symlink("GONE.MDF", "DANGLING.MDF");
    std::filesystem::create_symlink("L.MDF", "L.MDF");
    MenuRun::WriteFile("LOCKED.MDF", "%T\r\n*A\r\n");
    ::chmod("LOCKED.MDF", 0);
    MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");

    std::string name = c.given;
    TextReader reader;
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // does so here. The watchdog is there for such a hang.
    HangWatchdog watchdog;
    EXPECT_EQ(ExpectProgramExit([&] { OpenDefinitionFile(r.runner, name, reader); }), 0);
    // Built after the call, when name already holds the resolved form: DIR gives "DEFINITION FILE:
    // DIR.MDF" and then the reason.
    const std::string message = "   DEFINITION FILE: " + name + "    " + c.reason;
    // This must be an ASSERT: the size is unsigned, so for a longer message the subtraction in the
    // next line would wrap round to a huge count of blanks. The longest one, for L, has 79
    // characters.
    ASSERT_LE(message.size(), 80u);
    EXPECT_EQ(r.Text(1, 1, 80), message + std::string(80 - message.size(), ' ')) << r.h.Dump();
    EXPECT_EQ(r.h.backend.bells(), 1);
    EXPECT_TRUE(r.h.backend.cursor().visible);
    EXPECT_EQ(r.h.backend.cursor().row, 2);
    EXPECT_EQ(MenuRun::Batch(), "old\r\n") << "{TEMP}.BAT is not touched";
  }
}

TEST(LoadMenuModel, AReadErrorIsTheRunTimeErrorStop) {
  MenuRun r("");
  // The link gives the unreadable file a name that fits the rule: BAD resolves to BAD.MDF, opens
  // without an error and fails only when it is read.
  std::filesystem::create_symlink("/proc/self/mem", "BAD.MDF");
  r.runner.model.fileName = "BAD";
  TextReader reader;
  // Passing the model's own fileName lets the call resolve it in place. The error message below
  // names BAD.MDF, although only BAD was set.
  OpenDefinitionFile(r.runner, r.runner.model.fileName, reader);
  SetRuntimeErrorSink(CaptureRuntimeError);
  // The failure ends the program with the number of the run-time error as its exit status, the
  // same 100 that the message shows.
  EXPECT_EQ(ExpectProgramExit([&] { LoadMenuModel(r.runner, reader); }), 100);
  // The sink outlasts this test unless it is taken out again, and later errors in the same process
  // would then go into the captured string.
  SetRuntimeErrorSink(nullptr);
  EXPECT_EQ(g_runtimeMessage, "Runtime error 100 at reading BAD.MDF.\n");
}

}  // namespace
