// Executing a selection into "{TEMP}.BAT", quitting, and the ways the batch
// file is put in place.
#include "runner/execute.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/runtime_error.h"
#include "console/video.h"
#include "format/regular_file.h"
#include "runner/command_batch.h"
#include "runner/menu_draw.h"
#include "runner/run_fixture.h"
#include "support/odd_files.h"

namespace {

// Ends the last line with CR LF too, so the same helper builds definition files and expected
// batches.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Executes selection `selection` of screen `screen` of a started runner; the
// exit code, or -1 when ExecuteSelection returned.
int Execute(MenuRun& r, int screen, int selection) {
  // The position is set straight in the model, without keys or highlighting; both numbers count
  // from 1.
  r.runner.model.currentScreen = screen;
  r.runner.model.currentSelection = selection;
  // A finished batch and a fatal error both leave by ProgramExit, with 0 or the error's code. A
  // plain return means that the menu goes on: after a switch to another file, a refused password
  // or a definition file that has changed.
  try {
    ExecuteSelection(r.runner);
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

// Names left in the directory besides the definition files: no stray
// temporary file may stay behind.
std::vector<std::string> StrayFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    // A find from position 0 that must match at 0 is a test for a prefix. The dot at its end
    // leaves out the finished "{TEMP}.BAT" and takes in the temporary names made from it.
    if (name.rfind("{TEMP}.BAT.", 0) == 0) names.push_back(name);
  }
  return names;
}

std::string g_runtimeMessage;
void CaptureRuntimeError(std::string_view message) {
  // Copied into a string, since the view need not outlive the call.
  g_runtimeMessage = message;
}

struct BatchCase {
  const char* what;
  std::vector<std::string> mdf;
  int screen, selection;
  std::string batch;
};

// A block runs from the line after its selection to the next selection, title, End of MDF line or
// the end of the file, and the MENU line follows even when the block is empty.
TEST(ExecuteSelection, BatchFileBytes) {
  // With its "+" the line has 300 characters. It is cut to 255, and without the "+" 254 are left
  // for the batch.
  const std::string longCommand(299, 'c');
  // Each Exec/Pause line gives two batch lines, the command and "pause". In the row of references,
  // %3 has no answer and becomes a quoted blank, %% becomes one percent sign, and %x drops out and
  // leaves the dot behind it.
  const std::vector<BatchCase> cases = {
      {"a plain block, all three Execute characters",
       {"%T", "*A", "+ls -l", "!echo two", "-date", "*B", "+not this"},
       1,
       1,
       "ls -l\r\necho two\r\ndate\r\nMENU T.MDF\r\n"},
      {"Exec/Pause lines",
       {"%T", "*A", "=A", "=B", "#END"},
       1,
       1,
       "A\r\npause\r\nB\r\npause\r\nMENU T.MDF\r\n"},
      {"the last selection ends at End of MDF",
       {"%T", "*A", "+a", "*B", "+b1", "+b2", "#END OF T.MDF", "+after"},
       1,
       2,
       "b1\r\nb2\r\nMENU T.MDF\r\n"},
      {"a block ended by a title",
       {"%T", "*A", "+a", "%U", "*B", "+b"},
       1,
       1,
       "a\r\nMENU T.MDF\r\n"},
      {"a selection on the second screen",
       {"%T", "*A", "+a", "%U", "*B", "+b", "#"},
       2,
       1,
       "b\r\nMENU T.MDF\r\n"},
      {"the end of the file ends the block",
       {"%T", "*A", "+a", "+last"},
       1,
       1,
       "a\r\nlast\r\nMENU T.MDF\r\n"},
      {"an empty block", {"%T", "*A", "*B", "+b"}, 1, 1, "MENU T.MDF\r\n"},
      {"an empty block at the end of the file", {"%T", "*A"}, 1, 1, "MENU T.MDF\r\n"},
      {"descriptions, comments, unknown and empty lines pass over",
       {"%T", "*A", "+a", "?late description", ".comment", "", "xyz", "+b", "#"},
       1,
       1,
       "a\r\nb\r\nMENU T.MDF\r\n"},
      {"a line of 300 characters gives 254 after its kind character",
       {"%T", "*A", "+" + longCommand, "#"},
       1,
       1,
       std::string(254, 'c') + "\r\nMENU T.MDF\r\n"},
      {"references in commands: an unfilled slot is one blank, as one word; %% is %",
       {"%T", "*A", "+echo [%3] 100%% %x.", "#"},
       1,
       1,
       "echo [' '] 100% .\r\nMENU T.MDF\r\n"},
      {"messages write nothing into the batch",
       {"%T", "*A", ">hello", "+a", ">bye", "#"},
       1,
       1,
       "a\r\nMENU T.MDF\r\n"},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun r(Lines(c.mdf));
    r.Start();
    EXPECT_EQ(Execute(r, c.screen, c.selection), 0);
    EXPECT_EQ(MenuRun::Batch(), c.batch);
    // The temporary file must be gone after success too, having become the batch by the rename.
    EXPECT_TRUE(StrayFiles().empty());
  }
}

struct EncodedBatchCase {
  const char* what;
  std::vector<std::string> mdf;
  std::u32string typed;  // at the block's Get Input line, with its Enter
  std::string batch;     // without the MENU line
};

// Command text is copied byte for byte from the definition file, while an answer is put into a
// variable in the locale's encoding. One batch can therefore hold both encodings, as in the row
// that types é into a code page 437 menu.
TEST(ExecuteSelection, CommandsGoInAsTheFileHasThemAndAnswersInTheLocalesBytes) {
  ScopedLocale utf8("C.UTF-8");
  // On a system without this locale the test stops here, since the expected answer bytes hold only
  // for UTF-8.
  ASSERT_TRUE(utf8.ok);
  // Together with the "+" this is 254 bytes, so the next character starts at byte 255, the last
  // one kept. A two-byte é would be split there and is dropped whole; the single byte C3h of a
  // code page 437 file fits and stays.
  const std::string c253(253, 'c');
  // The limit of 255 applies to the line as read, before references are filled in. "+", 249
  // dashes, a blank, %1 and a two-byte é make exactly 255, so nothing is cut; with %1 replaced by
  // the 13 characters of "${QIKPIK_1}" in its quotes, the command then grows to 265 bytes. Where a
  // line offers choices, Enter alone takes the first.
  const std::vector<EncodedBatchCase> cases = {
      {"a code page 437 command keeps its byte 82h",
       {"%Caf\x82", "*A", "+echo caf\x82", "#"},
       U"",
       "echo caf\x82\r\n"},
      {"a UTF-8 command keeps its UTF-8",
       {"%T", "*A", "+echo café €", "#"},
       U"",
       "echo café €\r\n"},
      {"a UTF-8 command cut at 255 bytes ends before the character the cut would split",
       {"%T", "*A", "+" + c253 + "é", "#"},
       U"",
       c253 + "\r\n"},
      {"a code page 437 command cut at 255 bytes keeps its 255th byte",
       {"%\x82", "*A", "+" + c253 + "\xC3x", "#"},
       U"",
       c253 + "\xC3\r\n"},
      {"an answer in a code page 437 command is in the locale's bytes, the file's stay",
       {"%\x82", "*A", "<", "+echo \x82 %1", "#"},
       U"é\r",
       "QIKPIK_1='\xC3\xA9'\r\necho \x82 \"${QIKPIK_1}\"\r\n"},
      {"a line that its references make longer than 255 bytes is not cut",
       {"%T", "*A", "<", "+" + std::string(250, '-') + " %1", "#"},
       U"éé\r",
       "QIKPIK_1='\xC3\xA9\xC3\xA9'\r\n" + std::string(250, '-') + " \"${QIKPIK_1}\"\r\n"},
      {"a UTF-8 command's own character after a reference past 255 bytes stays",
       {"%T", "*A", "<", "+" + std::string(249, '-') + " %1é", "#"},
       U"abcd\r",
       "QIKPIK_1='abcd'\r\n" + std::string(249, '-') + " \"${QIKPIK_1}\"é\r\n"},
      {"a choice with a wide character goes in the same way",
       {"%T", "*A", "<日本,x", "+echo %1", "#"},
       U"\r",
       "QIKPIK_1='\xE6\x97\xA5\xE6\x9C\xAC'\r\necho \"${QIKPIK_1}\"\r\n"},
  };
  for (const EncodedBatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun r(Lines(c.mdf));
    r.Start();
    // The answer has to be waiting beforehand, because Execute does not return until the block is
    // done. Rows without a Get Input line push nothing.
    r.h.backend.PushText(c.typed);
    EXPECT_EQ(Execute(r, 1, 1), 0);
    EXPECT_EQ(MenuRun::Batch(), c.batch + "MENU T.MDF\r\n");
  }
}

// The file's encoding decides how bytes below 20h appear: in code page 437 most have a glyph,
// while 07h and 08h act as controls and take up no cell of their own.
TEST(ExecuteSelection, MessagesAreShownInTheFilesEncoding) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* what;
    std::string message;  // the Output Msg line's text; the file is UTF-8 if it is
    std::string shown;    // UTF-8, from the message window's first cell
    // Counted in screen columns, not characters: "Grüße 日本 €" has 10 characters but needs 12
    // cells, two for each wide one.
    int cells;            // that it takes
    int bells;
  };
  // The first message is split into two literals because a \x escape takes in every hex digit
  // after it, and "\x08c" would be read as one number. On the screen the backspace lets c
  // overwrite b, so "ab" ends up as "ac".
  const Case cases[] = {
      {"code page 437: 07h rings and 08h steps back, as they always did",
       "Caf\x82 ding\x07!ab\x08"
       "c",
       "Café ding!ac", 12, 1},
      {"code page 437: other bytes below 20h show their glyphs", "\x01\x0E\x82", "☺♫é", 3, 0},
      {"UTF-8, a wide character taking two cells", "Grüße 日本 €", "Grüße 日本 €", 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun r(Lines({"%T", "*A", ">" + c.message, "<", "#"}));
    r.Start();
    // The Get Input line waits for a key that never comes: the screen stays.
    EXPECT_EQ(Execute(r, 1, 1), 128 + SIGHUP);
    // Two cells more than the message are read and must be blank, so a longer text, or a wide
    // character counted wrongly, shows up.
    EXPECT_EQ(ScreenUtf8(r.h.Screen(), 4, 5, c.cells + 2), c.shown + "  ") << r.h.Dump();
    EXPECT_EQ(r.h.backend.bells(), c.bells);
  }
}

TEST(ExecuteSelection, ALoadMdfLineNamesTheFileInTheLocalesBytes) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  // The same name written in UTF-8 and in code page 437.
  for (const char* line : {"@Menü", "@Men\x81"}) {
    SCOPED_TRACE(line);
    MenuRun r(Lines({"%T", "*Go", line, "#"}));
    MenuRun::WriteFile("Menü.MDF", Lines({"%Other", "*B", "+echo b", "#"}));
    r.Start();
    // The switch returns to the menu with the other file loaded, so the same call a few lines on
    // runs "*B" of that file.
    ASSERT_EQ(Execute(r, 1, 1), -1) << r.h.Dump();
    EXPECT_EQ(r.runner.model.fileName, "Menü.MDF");
    ASSERT_EQ(Execute(r, 1, 1), 0);
    // A name with ü does not count as plain, so the MENU line gets it through a variable. Both
    // spellings in the definition file must lead to these same UTF-8 bytes.
    EXPECT_EQ(MenuRun::Batch(), "QIKPIK_MENU='Menü.MDF'\r\necho b\r\nMENU \"${QIKPIK_MENU}\"\r\n");
  }
}

// The block is found by counting lines as the loader counted them, whatever
// ends them; the batch file has CR LF all the same.
TEST(ExecuteSelection, EveryLineEndCountsAsTheLoaderCountedIt) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"LF", "%T\n*A\n+a\n\n*B\n+b1\n.c\n+b2\n*C\n+c\n"},
      {"lone CR", "%T\r*A\r+a\r\r*B\r+b1\r.c\r+b2\r*C\r+c\r"},
      {"mixed, LF CR as two ends", "%T\r\n*A\n+a\n\r*B\r\n+b1\r.c\n+b2\r\n*C\n+c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun r(c.bytes);
    r.Start();
    // Shows that the loader found the selection, so that a wrong batch below must come from
    // counting the lines again at execution.
    ASSERT_EQ(r.runner.model.Selection(1, 2).name, U"B");
    EXPECT_EQ(Execute(r, 1, 2), 0);
    EXPECT_EQ(MenuRun::Batch(), "b1\r\nb2\r\nMENU T.MDF\r\n");
  }
}

TEST(ExecuteSelection, FinishingClearsTheScreenAndShowsTheCursor) {
  // The message line draws a window over the menu, so there is more than the menu itself to clear.
  MenuRun r(Lines({"%Title", "*A", ">a message", "+a", "#"}));
  r.Start();
  ASSERT_EQ(Execute(r, 1, 1), 0);
  const ScreenBuffer& screen = r.h.Screen();
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(RowText(screen, row), std::string(80, ' ')) << r.h.Dump();
  }
  EXPECT_TRUE(r.h.backend.cursor().visible);
  // The text window must be the full screen again, not the smaller one the menu or the message
  // worked in.
  EXPECT_EQ(r.h.con.left, 1);
  EXPECT_EQ(r.h.con.bottom, kScreenRows);
}

// A plain name stands in the MENU line as it is; any other is data, held in
// a variable like an answer.
TEST(ExecuteSelection, TheMenuLineNamesAPlainNameAndAnyOtherThroughAVariable) {
  struct Case {
    const char* given;
    const char* onDisk;
    const char* batch;
  };
  // Letters, dots and a slash pass as plain; a blank, an apostrophe or a semicolon does not.
  // Inside single quotes an apostrophe is written by closing the quotes, adding \' and opening
  // them again, so it's becomes 'it'\''s'. The variable is set on the first line, before the
  // block's commands.
  const std::vector<Case> cases = {
      {"WORK", "WORK.MDF", "a\r\nMENU WORK.MDF\r\n"},
      {"sub/dir.mdf", "sub/dir.mdf", "a\r\nMENU sub/dir.mdf\r\n"},
      {"my menu", "my menu.MDF", "QIKPIK_MENU='my menu.MDF'\r\na\r\nMENU \"${QIKPIK_MENU}\"\r\n"},
      {"it's", "it's.MDF", "QIKPIK_MENU='it'\\''s.MDF'\r\na\r\nMENU \"${QIKPIK_MENU}\"\r\n"},
      {"a;rm -rf x", "a;rm -rf x.MDF",
       "QIKPIK_MENU='a;rm -rf x.MDF'\r\na\r\nMENU \"${QIKPIK_MENU}\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    MenuRun r("");
    std::filesystem::create_directory("sub");
    MenuRun::WriteFile(c.onDisk, Lines({"%T", "*A", "+a", "#"}));
    // Replaces the fixture's default name; it has to be set before Start, which loads the file.
    r.name = c.given;
    r.Start();
    ASSERT_EQ(Execute(r, 1, 1), 0);
    EXPECT_EQ(MenuRun::Batch(), c.batch);
  }
}

// The block is given up at the "@" line: the command before it is not written, the one after it is
// not read, and the batch of an earlier run stays in place.
TEST(ExecuteSelection, LoadMdfSwitchesTheFileAndTheNextMenuLineNamesIt) {
  MenuRun r(Lines({"%T", "*Go", "+never written", "@OTHER", "+not read", "#"}));
  MenuRun::WriteFile("OTHER.MDF", Lines({"%Other Screen", "*First", "*Second", "+two", "#"}));
  MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
  r.Start();
  ASSERT_EQ(Execute(r, 1, 1), -1) << "a switch returns to the main loop";
  EXPECT_EQ(r.runner.model.fileName, "OTHER.MDF");
  EXPECT_EQ(r.runner.model.screenCount, 1);
  EXPECT_EQ(r.runner.model.Selection(1, 2).name, U"Second");
  EXPECT_EQ(r.runner.model.currentScreen, 1);
  EXPECT_EQ(r.runner.model.currentSelection, 1);
  EXPECT_NE(r.h.Dump().find("Other Screen"), std::string::npos) << r.h.Dump();
  EXPECT_TRUE(IsSelectionArea(r.h.con));
  EXPECT_EQ(MenuRun::Batch(), "old\r\n") << "the switch runs nothing of its block";
  EXPECT_TRUE(StrayFiles().empty());

  // The second selection of the new file, to show that its own line numbers are in use and that
  // the MENU line follows the switch.
  ASSERT_EQ(Execute(r, 1, 2), 0);
  EXPECT_EQ(MenuRun::Batch(), "two\r\nMENU OTHER.MDF\r\n");
}

// A menu started from another directory finds the files it names beside
// itself, and the batch's MENU line names the one it went on with, from the
// directory the menu was started in.
TEST(ExecuteSelection, LoadMdfLooksBesideTheFileThatNamesIt) {
  MenuRun r("");
  std::filesystem::create_directory("menus");
  MenuRun::WriteFile("menus/MAIN.MDF", Lines({"%T", "*Go", "@OTHER", "#"}));
  MenuRun::WriteFile("menus/OTHER.MDF", Lines({"%Beside", "*B", "+echo b", "#"}));
  // A decoy of the same name: if the name were looked up from the current directory, the batch
  // would hold "echo c".
  MenuRun::WriteFile("OTHER.MDF", Lines({"%Current Directory", "*C", "+echo c", "#"}));
  r.name = "menus/MAIN.MDF";
  r.Start();
  ASSERT_EQ(Execute(r, 1, 1), -1) << r.h.Dump();
  // The directory of the naming file is put in front, so the name still works from where the menu
  // was started.
  EXPECT_EQ(r.runner.model.fileName, "menus/OTHER.MDF");
  ASSERT_EQ(Execute(r, 1, 1), 0);
  EXPECT_EQ(MenuRun::Batch(), "echo b\r\nMENU menus/OTHER.MDF\r\n");
}

// Unlike a switch that succeeds, this ends the runner with code 0 and an empty batch. Neither the
// old batch nor the "echo half" already taken from the block may be run afterwards.
TEST(ExecuteSelection, LoadMdfOfAFileThatCannotBeOpenedLeavesTheBatchEmpty) {
  struct Case {
    const char* line;
    const char* message;
  };
  for (const Case c : {Case{"@MISSING", "   DEFINITION FILE: MISSING.MDF    NOT FOUND!"},
                       Case{"@PIPE", "   DEFINITION FILE: PIPE.MDF    IS A FIFO, NOT A FILE!"}}) {
    SCOPED_TRACE(c.line);
    MenuRun r(Lines({"%T", "*Go", "+echo half", c.line, "#"}));
    MakeFifo("PIPE.MDF");
    MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
    r.Start();
    // Opening a FIFO that has no writer can block for good; the watchdog keeps such a hang from
    // stopping the whole test run.
    HangWatchdog watchdog;
    EXPECT_EQ(Execute(r, 1, 1), 0);
    EXPECT_EQ(MenuRun::Batch(), "");
    const std::string message = c.message;
    // One cell more than the message is read and must be blank, so that a longer text does not
    // pass.
    EXPECT_EQ(r.Text(1, 1, static_cast<int>(message.size()) + 1), message + " ") << r.h.Dump();
    EXPECT_EQ(r.h.backend.bells(), 1);
    EXPECT_TRUE(StrayFiles().empty());
  }
}

TEST(ExecuteSelection, LoadMdfOfAFileWithoutScreensEndsTheRunner) {
  MenuRun r(Lines({"%T", "*Go", "@EMPTY", "#"}));
  MenuRun::WriteFile("EMPTY.MDF", Lines({".nothing here"}));
  MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
  r.Start();
  // The file opens and loads, but a menu without screens has nothing to choose from, so this ends
  // like a file that is not there: code 0 and an empty batch.
  EXPECT_EQ(Execute(r, 1, 1), 0);
  EXPECT_EQ(MenuRun::Batch(), "");
}

TEST(ExecuteSelection, ARefusedPasswordRestoresTheScreenAndWritesNothing) {
  MenuRun r(Lines({"%T", "*Plain", "*Guarded", "^secret", "+rm everything", "#"}));
  MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
  r.Start();
  HighlightSelection(r.runner, 2);
  // A copy, not a reference: the backend's screen goes on changing while the password is asked
  // for.
  const ScreenBuffer before = r.h.Screen();
  const int x = WhereX(r.h.con), y = WhereY(r.h.con);
  r.h.backend.PushText("wrong");
  r.h.backend.PushKey(ascii::kEnter);
  ASSERT_EQ(Execute(r, 1, 2), -1);
  EXPECT_EQ(r.h.Screen(), before);
  EXPECT_TRUE(IsSelectionArea(r.h.con));
  EXPECT_EQ(WhereX(r.h.con), x);
  EXPECT_EQ(WhereY(r.h.con), y);
  // The second try, with an empty password, starts from the normal attribute, to show that the
  // text attribute is put back along with the picture and the cursor.
  NormalVideo(r.h.con);
  const std::uint8_t normal = r.h.con.attr;
  r.h.backend.PushKey(ascii::kEnter);
  ASSERT_EQ(Execute(r, 1, 2), -1);
  EXPECT_EQ(r.h.con.attr, normal);
  EXPECT_EQ(MenuRun::Batch(), "old\r\n");
  EXPECT_TRUE(StrayFiles().empty());
}

// A rename replaces the link itself, whereas opening the name for writing would follow it and
// overwrite the target.
TEST(ExecuteSelection, ASymbolicLinkNamedTheBatchIsReplacedNotFollowed) {
  MenuRun r(Lines({"%T", "*A", "+a", "#"}));
  MenuRun::WriteFile("target.txt", "precious\n");
  std::filesystem::create_symlink("target.txt", "{TEMP}.BAT");
  r.Start();
  ASSERT_EQ(Execute(r, 1, 1), 0);
  EXPECT_FALSE(std::filesystem::is_symlink("{TEMP}.BAT"));
  EXPECT_EQ(MenuRun::Batch(), "a\r\nMENU T.MDF\r\n");
  std::ifstream in("target.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious\n");
}

TEST(ExecuteSelection, AReadErrorStopsTheRunnerAndLeavesTheBatchAsItWas) {
  MenuRun r(Lines({"%T", "*A", "+a", "#"}));
  MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
  r.Start();
  // The file changes under the runner into one that cannot be read, and
  // passes for the file the menu was read from.
  std::filesystem::remove("T.MDF");
  // This file opens like a regular one, but a read at its start fails, as no memory is mapped at
  // address 0. That gives a read error without a fake disk.
  std::filesystem::create_symlink("/proc/self/mem", "T.MDF");
  const OpenedFile same = OpenRegularFile("T.MDF", O_RDONLY);
  ASSERT_GE(same.fd, 0);
  // With the old stamp the runner would take the file for a changed one, run nothing and return,
  // and the read would not be reached.
  r.runner.model.stamp = StampOf(same.fd);
  ::close(same.fd);
  SetRuntimeErrorSink(CaptureRuntimeError);
  EXPECT_EQ(Execute(r, 1, 1), 100);
  SetRuntimeErrorSink(nullptr);
  EXPECT_EQ(g_runtimeMessage, "Runtime error 100 at reading T.MDF.\n");
  EXPECT_EQ(MenuRun::Batch(), "old\r\n");
  EXPECT_TRUE(StrayFiles().empty());
  EXPECT_FALSE(r.h.con.onTerminate) << "nothing is left to remove on a signal";
}

// A save the menu has not read yet (a reload not yet due, or one no watch
// saw) moves the lines: the old line number would run Alpha's new commands
// for Beta. Nothing runs; the menu is shown as saved, and Beta then runs
// its own.
TEST(ExecuteSelection, ASaveSinceTheMenuWasReadRunsNothingAndShowsTheFileAsSaved) {
  const std::vector<std::string> saves[] = {
      {"%T", "*Alpha", "+echo alpha", "+echo alpha 2", "+echo alpha 3", "*Beta", "+echo beta", "#"},
      // The same size, another text: only the time tells them apart.
      {"%T", "*Alpha", "+echo ALPHA", "*Beta", "+echo beta", "#"},
  };
  for (const std::vector<std::string>& saved : saves) {
    MenuRun r(Lines({"%T", "*Alpha", "+echo alpha", "*Beta", "+echo beta", "#"}));
    r.Start();
    HighlightSelection(r.runner, 2);
    // In place, as an editor that writes over the file does.
    MenuRun::WriteFile("T.MDF", Lines(saved));
    struct stat st;
    ASSERT_EQ(::stat("T.MDF", &st), 0);
    // A clock step ahead, so that a save within the file system's time
    // granularity still shows.
    const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
    // Only the modification time is moved, by one second; the access time is set to what it was.
    ASSERT_EQ(::utimensat(AT_FDCWD, "T.MDF", later, 0), 0);
    EXPECT_EQ(Execute(r, 1, 2), -1);
    // There was no batch to begin with, and refusing to run must not create one, not even an empty
    // one.
    EXPECT_EQ(MenuRun::Batch(), "<none>");
    EXPECT_EQ(DescriptionRow(r), "The menu file has changed: nothing was run; choose again");
    EXPECT_EQ(r.runner.model.currentSelection, 2);
    // The same call now succeeds, because the refusal also read the file again and took over its
    // new line numbers and stamp.
    EXPECT_EQ(Execute(r, 1, 2), 0);
    EXPECT_EQ(MenuRun::Batch(), "echo beta\r\nMENU T.MDF\r\n");
  }
}

// A file missing at execution is fatal with code 2, where a missing file named by a "@" line gives
// a message on the screen and code 0.
TEST(ExecuteSelection, AMissingDefinitionFileAtExecutionIsARunTimeError) {
  MenuRun r(Lines({"%T", "*A", "+a", "#"}));
  r.Start();
  std::filesystem::remove("T.MDF");
  SetRuntimeErrorSink(CaptureRuntimeError);
  EXPECT_EQ(Execute(r, 1, 1), 2);
  SetRuntimeErrorSink(nullptr);
  EXPECT_EQ(g_runtimeMessage, "Runtime error 2 at opening T.MDF.\n");
  EXPECT_TRUE(StrayFiles().empty());
}

// A directory in which nothing can be created, or an empty path when this
// process may write everywhere.
std::string UnwritableDirectory(const std::filesystem::path& mine) {
  ::chmod(mine.c_str(), 0555);
  // Root passes this check whatever the mode bits say, so for root the search goes on in a place
  // where the file system itself refuses new files.
  if (::access(mine.c_str(), W_OK) != 0) return mine.string();
  ::chmod(mine.c_str(), 0755);
  // Even root cannot create files here.
  if (::access("/sys", F_OK) == 0) {
    const std::string probe = "/sys/qikpik-probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    // Only errors that mean a refusal count; another one, such as a name already taken, would not
    // show that creating files is forbidden. A probe file that could be created is deleted again.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) return "/sys";
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
    }
  }
  return {};
}

TEST(ExecuteSelection, AnUnwritableDirectoryIsRunTimeErrorFive) {
  MenuRun r(Lines({"%T", "*A", "+a", "#"}));
  r.Start();
  // The definition file by its full name, so that it still opens from there.
  r.runner.model.fileName = (r.dir / "T.MDF").string();
  const std::string dir = UnwritableDirectory(r.dir);
  if (dir.empty()) GTEST_SKIP() << "no directory here refuses this process";
  // Changed only now, after Start has read the menu from the scratch directory, so that creating
  // the batch is the first thing to fail.
  std::filesystem::current_path(dir);
  SetRuntimeErrorSink(CaptureRuntimeError);
  const int code = Execute(r, 1, 1);
  const int quitCode = ExpectProgramExit([&] { EmptyCommandBatch(r.runner); });
  SetRuntimeErrorSink(nullptr);
  // Put back before the checks, together with the write permission: without it no file in the
  // scratch directory could be removed.
  std::filesystem::current_path(r.dir);
  ::chmod(r.dir.c_str(), 0755);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(quitCode, 5);
  EXPECT_EQ(g_runtimeMessage, "Runtime error 5 at creating {TEMP}.BAT.\n");
}

TEST(EmptyCommandBatch, LeavesAnEmptyFileAClearScreenAndTheCursorShown) {
  struct Case {
    const char* what;
    bool before;
    bool symlink;
  };
  for (const Case& c :
       {Case{"no file before", false, false}, Case{"a full file before", true, false},
        Case{"a symbolic link before", false, true}}) {
    SCOPED_TRACE(c.what);
    MenuRun r(Lines({"%T", "*A", "+a", "#"}));
    if (c.before) MenuRun::WriteFile("{TEMP}.BAT", "ls\r\nMENU T.MDF\r\n");
    if (c.symlink) {
      MenuRun::WriteFile("target.txt", "precious\n");
      std::filesystem::create_symlink("target.txt", "{TEMP}.BAT");
    }
    r.Start();
    // Returns when it succeeds and leaves ending the program to the caller; only a failure leaves
    // by ProgramExit, as in the test above.
    EmptyCommandBatch(r.runner);
    EXPECT_FALSE(std::filesystem::is_symlink("{TEMP}.BAT"));
    EXPECT_EQ(MenuRun::Batch(), "");
    if (c.symlink) {
      std::ifstream in("target.txt", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious\n");
    }
    const ScreenBuffer& screen = r.h.Screen();
    for (int row = 1; row <= kScreenRows; ++row)
      EXPECT_EQ(RowText(screen, row), std::string(80, ' '));
    EXPECT_TRUE(r.h.backend.cursor().visible);
    EXPECT_EQ(r.h.con.left, 1);
    EXPECT_EQ(r.h.con.top, 1);
    EXPECT_EQ(r.h.con.right, kScreenColumns);
    EXPECT_EQ(r.h.con.bottom, kScreenRows);
    EXPECT_TRUE(StrayFiles().empty());
  }
}

TEST(CommandBatch, ASignalRemovesTheUnfinishedFile) {
  MenuRun r("");
  bool earlierCleanupRan = false;
  // Set before the batch is begun, so that the batch's own cleanup has to take this one over
  // instead of dropping it.
  r.h.con.onTerminate = [&] { earlierCleanupRan = true; };
  CommandBatch batch;
  BeginCommandBatch(r.h.con, batch, "");
  WriteCommandLine(batch, "half");
  // The temporary file exists from the start, under a name other than the batch's, which is why a
  // signal halfway through needs a cleanup at all.
  ASSERT_EQ(StrayFiles().size(), 1u);
  ASSERT_TRUE(r.h.con.onTerminate);
  // Called directly, as the signal path would, so that no real signal has to be raised in the
  // test.
  r.h.con.onTerminate();
  EXPECT_TRUE(StrayFiles().empty());
  EXPECT_TRUE(earlierCleanupRan) << "a cleanup set before is kept";
  EXPECT_EQ(MenuRun::Batch(), "<none>");
}

TEST(CommandBatch, CommitAndDiscardHandBackTheEarlierCleanup) {
  MenuRun r("");
  int earlier = 0;
  r.h.con.onTerminate = [&] { ++earlier; };
  CommandBatch batch;
  BeginCommandBatch(r.h.con, batch, "");
  DiscardCommandBatch(r.h.con, batch);
  EXPECT_EQ(MenuRun::Batch(), "<none>");
  // The same object is used again: discarding must leave it, and the cleanup, as they were before
  // the first Begin.
  BeginCommandBatch(r.h.con, batch, "");
  WriteCommandLine(batch, "x");
  CommitCommandBatch(r.h.con, batch);
  EXPECT_EQ(MenuRun::Batch(), "x\r\n");
  EXPECT_TRUE(StrayFiles().empty());
  ASSERT_TRUE(r.h.con.onTerminate);
  r.h.con.onTerminate();
  // Exactly one call after two rounds: a cleanup wrapped twice or left over from the first batch
  // would show as another number, a lost one as 0.
  EXPECT_EQ(earlier, 1);
}

TEST(CommandBatch, ADirectoryNamedTheBatchIsARunTimeError) {
  MenuRun r("");
  std::filesystem::create_directory("{TEMP}.BAT");
  // A directory with something in it cannot be replaced by renaming a file over it, so creating
  // and closing the temporary file succeed and the last step fails.
  MenuRun::WriteFile("{TEMP}.BAT/inside", "x");
  SetRuntimeErrorSink(CaptureRuntimeError);
  const int code = ExpectProgramExit([&] { WriteEmptyCommandBatch(r.h.con, ""); });
  SetRuntimeErrorSink(nullptr);
  // The exact code is left open; what matters is that the run ends with an error, that the message
  // names the rename, and that the temporary file is removed.
  EXPECT_NE(code, 0);
  EXPECT_EQ(g_runtimeMessage.rfind("Runtime error ", 0), 0u);
  EXPECT_NE(g_runtimeMessage.find("renaming {TEMP}.BAT"), std::string::npos);
  EXPECT_TRUE(StrayFiles().empty());
}

}  // namespace
