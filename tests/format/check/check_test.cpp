// The check of a definition file: each small fixture against the lines the
// command line prints for it.
#include "format/check/check.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits a fixture into the list of lines CheckLines takes, so entry i is line i + 1 of the
// printed messages. The newline that ends the last line adds no empty entry, but an empty line in
// the middle is kept: "xyz\n\n#\n" gives "xyz", "" and "#", which is how the empty line case gets
// its own message.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Joins the diagnostics, in the order the check returned them, into one text with a newline after
// each. An empty result therefore means no diagnostic at all, and a comparison fails on an extra,
// missing or reordered one as well as on wrong wording. F.MDF is only a label for the messages; no
// test creates such a file.
std::string Printed(const std::vector<Diagnostic>& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) out += FormatDiagnostic("F.MDF", d) + "\n";
  return out;
}

// A directory of its own under /tmp holding OTHER.MDF, the one file a Load a MDF line in the
// fixtures can find. The tests pass its path to the check, so the result doesn't depend on the
// directory they are run from.
struct CheckDir {
  std::string path;
  CheckDir() {
    // mkdtemp replaces the six X's in place, so this has to be a writable array and not a pointer
    // to the literal.
    char name[] = "/tmp/check_test.XXXXXX";
    path = mkdtemp(name);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a check can open it.
    std::ofstream(path + "/OTHER.MDF") << "%T\r\n*A\r\n+x\r\n#\r\n";
  }
  ~CheckDir() {
    unlink((path + "/OTHER.MDF").c_str());
    // rmdir removes only an empty directory: a test that puts another file here must unlink it
    // itself, or the directory stays behind in /tmp.
    rmdir(path.c_str());
  }
};

const std::string kScreen = "%T\n*A\n+a\n";

TEST(CheckLines, EachFixtureGivesItsDiagnostics) {
  // 72 characters: the 70 that are kept, then YZ, so a message quoting exactly "YZ" proves where
  // the cut falls. The x's are lower case on purpose: used as a selection name, its only capitals
  // lie in the cut part, which also brings the bold letter warning.
  const std::string x71 = std::string(70, 'x') + "YZ";
  std::string nineScreens, nineSelections = "%T\n";
  for (int i = 1; i <= 9; ++i) nineScreens += "%S" + std::to_string(i) + "\n*A\n+a\n";
  for (int i = 1; i <= 9; ++i) nineSelections += "*" + std::string(1, '@' + i) + "\n+a\n";
  struct Case {
    const char* name;
    std::string file;
    std::string printed;
  };
  const Case cases[] = {
      {"a clean file", kScreen + "?d\n^p\n<\n+echo %1\n@OTHER.MDF\n#END\n", ""},
      {"a ninth screen", nineScreens + "#\n",
       "F.MDF:25: warning: a ninth screen; only 8 are shown, this one and those after it are "
       "dropped\n"},
      {"a ninth selection", nineSelections + "#\n",
       "F.MDF:18: warning: more than 8 selections on this screen; this one is dropped\n"},
      {"a description and a password before any selection", "%T\n?d\n^p\n*A\n+a\n#\n",
       "F.MDF:2: warning: description with no selection before it; it is ignored\n"
       "F.MDF:3: warning: password with no selection before it; it is ignored\n"},
      {"a Get Input line before any selection", "%T\n<\n*A\n+a\n#\n",
       "F.MDF:2: warning: Get Input line with no selection before it; it is never asked\n"},
      {"a title of 72 characters", "%" + x71 + "\n*A\n+a\n#\n",
       "F.MDF:1: warning: title longer than 70 characters; \"YZ\" is cut\n"},
      {"a name of 72 characters", "%T\n*N" + std::string(69, 'x') + "YZ\n+a\n#\n",
       "F.MDF:2: warning: selection name longer than 70 characters; \"YZ\" is cut\n"},
      {"a name whose capital letters are all cut", "%T\n*" + x71 + "\n+a\n#\n",
       "F.MDF:2: warning: selection name longer than 70 characters; \"YZ\" is cut\n"
       "F.MDF:2: warning: no bold letter: the selection name's first capital letter is in the "
       "part that is cut; only Enter runs it, not a letter or the left mouse button\n"},
      {"a name with no capital letter", "%T\n*exit to dos\n+a\n#\n",
       "F.MDF:2: warning: no bold letter: no capital letter in the selection's name; only Enter "
       "runs it, not a letter or the left mouse button\n"},
      {"digits and a capital above code 127 are no bold letter",
       "%T\n*1-2-3 \xC3\x89t\xC3\xA9\n+a\n#\n",
       "F.MDF:2: warning: no bold letter: no capital letter in the selection's name; only Enter "
       "runs it, not a letter or the left mouse button\n"},
      {"a bold letter shared on one screen",
       "%T\n*Setup\n+a\n*dos Shell\n+b\n*1-2-3 Sheet\n+c\n*Other\n+d\n#\n",
       "F.MDF:4: warning: bold letter \"S\" shared with the selection on line 2; the letter runs "
       "only that one, and so does the left mouse button on this one\n"
       "F.MDF:6: warning: bold letter \"S\" shared with the selection on line 2; the letter runs "
       "only that one, and so does the left mouse button on this one\n"},
      {"a bold letter again on another screen", "%T\n*Setup\n+a\n%U\n*Setup\n+b\n#\n", ""},
      {"a description of 69 characters keeps them all",
       kScreen + "?" + std::string(69, 'd') + "\n#\n", ""},
      {"a description of 71 characters", kScreen + "?" + std::string(69, 'd') + "YZ\n#\n",
       "F.MDF:4: warning: description longer than 69 characters; \"YZ\" is cut\n"},
      {"two password lines over 70", kScreen + "^" + std::string(60, 'p') + "\n^0123456789YZ\n#\n",
       "F.MDF:5: warning: password longer than 70 characters; \"YZ\" is cut\n"},
      {"a command line over 255", kScreen + "+" + std::string(254, 'c') + "YZ\n#\n",
       "F.MDF:4: warning: line longer than 255 characters; \"YZ\" is cut\n"},
      {"a cut of a line's width is quoted whole",
       kScreen + "+" + std::string(254, 'c') +
           "0123456789012345678901234567890123456789012345678901234567890123456789abcdefghij\n#\n",
       "F.MDF:4: warning: line longer than 255 characters; "
       "\"0123456789012345678901234567890123456789012345678901234567890123456789abcdefghij\" is "
       "cut\n"},
      {"a cut longer than a line is quoted to its width",
       kScreen + "+" + std::string(254, 'c') +
           "0123456789012345678901234567890123456789012345678901234567890123456789abcdefghijk\n#\n",
       "F.MDF:4: warning: line longer than 255 characters; "
       "\"0123456789012345678901234567890123456789012345678901234567890123456789abcdefg...\" is "
       "cut\n"},
      {"no end marker", kScreen,
       "F.MDF:3: warning: no end marker: no End of MDF line (#) after the last selection\n"},
      {"%2 with one Get Input line", kScreen + "<\n<%2\n+cp %1 %2\n#\n",
       "F.MDF:5: error: %2 but only 1 Get Input line before it; it becomes a blank\n"},
      {"%1 before its Get Input line", kScreen + "+echo %1\n<\n#\n",
       "F.MDF:4: error: %1 but no Get Input line before it; it becomes a blank\n"},
      {"a Load a MDF file that is not there", kScreen + "@GONE\n#\n",
       "F.MDF:4: error: Load a MDF names \"GONE.MDF\", which cannot be opened: No such file or "
       "directory\n"},
      {"a selection with no command", "%T\n*A\n?d\n*B\n+b\n#\n",
       "F.MDF:2: error: selection with no command; choosing it runs nothing\n"},
      {"an unknown line kind and an empty line", kScreen + "xyz\n\n#\n",
       "F.MDF:4: warning: unknown line kind \"x\"; the line is ignored\n"
       "F.MDF:5: warning: empty line; it has no line kind and is ignored\n"},
      {"a command after the end marker", kScreen + "#\n+late\n",
       "F.MDF:5: warning: command after line 4 ended the selection's lines; it is never read\n"},
      {"invalid UTF-8 in a UTF-8 file", "%Caf\xC3\xA9\n*A\n+a \xFF\n#\n",
       "F.MDF:3: warning: invalid UTF-8 in a UTF-8 file; the whole file is read as code page "
       "437\n"},
      {"a title with no selection under it", "%Gone\n%T\n*A\n+a\n#\n",
       "F.MDF:1: warning: title with no selection under it; the screen is dropped\n"},
      {"no screens at all", ".only a comment\n",
       "F.MDF: error: no menu screens: no title with a "
       "selection under it\n"},
  };
  // Shared by all the cases, which only read from it: the clean file needs OTHER.MDF to be there,
  // and the GONE case needs GONE.MDF not to be.
  const CheckDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Printed(CheckLines(Lines(c.file), false, dir.path)), c.printed);
  }
}

// Lines 1-3 ask for %1 as free text; a case's lines start at line 4.
const std::string kAsked = "%T\n*A\n<\n";

TEST(CheckLines, AnAnswerRunAsCodeOrNeverExpandedIsToldOnItsLine) {
  struct Case {
    const char* name;
    std::string lines;  // after kAsked, before "#"
    std::string printed;
  };
  // This and the next four texts start after the line number, so that a case can put its own
  // "F.MDF:4" or "F.MDF:5" in front.
  const std::string code =
      ": warning: %1 is run as shell code; whoever types the answer can run any command\n";
  const std::string named =
      ": warning: %1 is the command's name; whoever types the answer picks the command\n";
  // A quoted delimiter stops the shell from expanding anything in the here-document, so the
  // variable reference put in place of %1 reaches the command as it is written.
  const std::string literal =
      ": warning: %1 in a here-document with a quoted delimiter; the command gets ${QIKPIK_1}, "
      "not the answer\n";
  const std::string arithmetic =
      ": warning: %1 in arithmetic; the answer must be a number, or the selection refuses to "
      "run\n";
  const std::string loaded =
      ": warning: Load a MDF takes its name from %1; whoever types the answer picks the file\n";
  const Case cases[] = {
      {"sh -c", "+sh -c %1\n", "F.MDF:4" + code},
      {"bash -c inside the command string", "+bash -c \"ls %1\"\n", "F.MDF:4" + code},
      {"eval", "+eval %1\n", "F.MDF:4" + code},
      {"dot", "+. %1\n", "F.MDF:4" + code},
      {"source", "+source ./%1\n", "F.MDF:4" + code},
      {"trap", "+trap %1 EXIT\n", "F.MDF:4" + code},
      {"su -c", "+su -c %1 root\n", "F.MDF:4" + code},
      {"ssh's remote command", "+ssh host %1\n", "F.MDF:4" + code},
      {"piped to a shell", "+echo %1 | sh\n", "F.MDF:4" + code},
      {"piped to a shell on the next line", "+echo %1 |\n+sh\n", "F.MDF:4" + code},
      {"a here-document fed to a shell", "+sh <<EOF\n+%1\n+EOF\n", "F.MDF:5" + code},
      {"the command's name", "+%1 --help\n", "F.MDF:4" + named},
      {"the name after env", "+env LANG=C %1\n", "F.MDF:4" + named},
      {"the name after a semicolon", "+cd /tmp; %1\n", "F.MDF:4" + named},
      {"a quoted here-document delimiter", "+cat <<'EOF'\n+%1\n+EOF\n", "F.MDF:5" + literal},
      {"a backslashed delimiter with <<-", "+cat <<-\\EOF\n+\t%1\n+\tEOF\n", "F.MDF:5" + literal},
      {"arithmetic", "+echo $((%1 + 1))\n", "F.MDF:4" + arithmetic},
      {"let", "+let n=%1\n", "F.MDF:4" + arithmetic},
      {"once for a repeated %1 on one line", "+eval %1; sh -c %1\n", "F.MDF:4" + code},
      {"once for each slot on one line", "<\n+eval %1 %2\n",
       "F.MDF:5" + code +
           "F.MDF:5: warning: %2 is run as shell code; whoever types the answer "
           "can run any command\n"},
      {"each line after an Exec/Pause line's pause", "=sh -c %1\n+eval %1\n",
       "F.MDF:4" + code + "F.MDF:5" + code},
      {"a typed name to load", "@%1\n", "F.MDF:4" + loaded},
      {"a list holding a typed answer names a file", "<%1,b\n@%2\n",
       "F.MDF:5: warning: Load a MDF takes its name from %2; whoever types the answer picks the "
       "file\n"},
      {"a list of words in arithmetic", "<Long,Short\n+echo $((%2 + 1))\n",
       "F.MDF:5: warning: %2 in arithmetic; the answer must be a number, or the selection "
       "refuses to run\n"},

      // Data in each quoting, and lines that only look like code.
      {"an argument", "+echo %1\n", ""},
      {"in double quotes", "+echo \"%1\"\n", ""},
      {"in single quotes", "+echo '%1'\n", ""},
      {"an expanding here-document", "+cat <<EOF\n+%1\n+EOF\n", ""},
      {"command -v", "+command -v %1\n", ""},
      {"eval of a command substitution", "+eval \"$(echo %1)\"\n", ""},
      {"an argument of echo that says sh -c", "+echo sh -c %1\n", ""},
      {"a shell comment", "+# sh -c %1\n", ""},
      {"a comment line", ".sh -c %1\n+echo\n", ""},
      {"a case subject", "+case %1 in a) ;; esac\n", ""},
      {"an assignment", "+x=%1\n", ""},
      {"%% before a digit", "+sh -c %%1\n", ""},
      {"a list's own choices as the command", "<ls,pwd\n+%2\n+sh -c %2\n", ""},
      {"a list of numbers in arithmetic", "<1,5, 10\n+sleep $((%2 * 60))\n", ""},
      {"a list's own choices to load", "<demo,second\n@%2\n", ""},
      // A Load a MDF line ends the block and nothing of it runs.
      {"commands before a Load a MDF line", "+sh -c %1\n@OTHER\n", ""},
  };
  const CheckDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Printed(CheckLines(Lines(kAsked + c.lines + "#\n"), false, dir.path)), c.printed);
  }
}

TEST(CheckLines, AnAnswerNotYetGivenIsToldOnlyAsMissing) {
  const CheckDir dir;
  EXPECT_EQ(
      Printed(CheckLines(Lines(kScreen + "+sh -c %1\n<\n+sh -c %1 %2\n#\n"), false, dir.path)),
      "F.MDF:4: error: %1 but no Get Input line before it; it becomes a blank\n"
      "F.MDF:6: error: %2 but only 1 Get Input line before it; it becomes a blank\n"
      "F.MDF:6: warning: %1 is run as shell code; whoever types the answer can run any "
      "command\n");
  // A missing answer in a Load a MDF line gives neither the warning about a typed name nor an
  // error about a file that can't be opened.
  EXPECT_EQ(Printed(CheckLines(Lines(kScreen + "<\n@%2\n#\n"), false, dir.path)),
            "F.MDF:5: error: %2 but only 1 Get Input line before it; it becomes a blank\n");
}

TEST(CheckLines, ALoadAMdfNameIsLookedForBesideTheFile) {
  const CheckDir dir;
  // OTHER is written without its extension, so finding it also shows that .MDF is added before the
  // search.
  const auto lines = Lines(kScreen + "@OTHER\n#\n");
  EXPECT_EQ(Printed(CheckLines(lines, false, dir.path)), "");
  // The same lines with another directory: the file is now not found, which is an error, and an
  // error makes the status 2.
  EXPECT_EQ(CheckStatus(CheckLines(lines, false, "/nonexistent")), 2);
}

TEST(CheckDefinitionFile, ReadsByTheRunnersNameRuleAndLineEnds) {
  const CheckDir dir;
  // Lines end here in a lone CR as well as in CR LF. If a lone CR ended no line, the first three
  // would run together into one title with no selection under it. The text behind the 0x1A must
  // add no message. The % ends the hex escape, as it is no hex digit.
  std::ofstream(dir.path + "/CR.MDF") << "%T\r*A\r+a\r\n#\x1A%late\r\n";
  // Not const, because the check writes the name it resolved back into it; the unlink below relies
  // on that to remove CR.MDF before the directory goes.
  std::string name = dir.path + "/CR";
  EXPECT_EQ(Printed(CheckDefinitionFile(name)), "");
  EXPECT_EQ(name, dir.path + "/CR.MDF");
  unlink(name.c_str());

  std::string missing = dir.path + "/NONE";
  const auto d = CheckDefinitionFile(missing);
  // ASSERT and not EXPECT: with an empty list, d[0] on the next line would read past its end.
  ASSERT_EQ(d.size(), 1u);
  // This diagnostic concerns the file as a whole, so no line number follows the name.
  EXPECT_EQ(FormatDiagnostic("N", d[0]), "N: error: cannot be read: No such file or directory");
}

}  // namespace
