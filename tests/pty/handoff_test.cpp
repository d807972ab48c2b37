// F2 on a real terminal: qikpik hands the terminal to the piksmith beside
// it, takes it back when the editor ends and shows the file as saved.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "pty_harness.h"
#include "pty_keys.h"

namespace {

namespace fs = std::filesystem;

// Drives the menu runner through F2 twice: once with the real editor started, its changes saved
// and the menu reloaded, and once from a directory that holds no editor. The tests run in a
// scratch directory, which the child inherits, so the relative file name finds the definition file
// written there. They wait for text and then for a quiet screen before most keystrokes. What the
// user would see is read from the emulated screen, and what was chosen from {TEMP}.BAT after exit.
constexpr const char* kMdf = "H.MDF";

// Starts `program` on the definition file in the current directory.
bool StartMenu(PtySession& s, const std::string& program, std::string* error) {
  return StartPty(s, ProgramOptions({program, kMdf}), error);
}

// Neither order nor position counts, and an empty list is satisfied by whatever is on the screen.
bool ScreenShowsAll(const PtySession& s, const std::vector<std::string>& texts) {
  for (const std::string& t : texts) {
    if (!ScreenHasText(s, t)) return false;
  }
  return true;
}

// The closing comment line gives End a place to land, so that the new lines go in before it and
// after the first selection's command.
const std::string kSmallMenu = DosLines({
    "%Handoff Menu",
    "*First Thing",
    "+echo first",
    ".end of menu",
});

struct RealEditorCase {
  // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* what;
  // Sent to the menu once it is back; the keys must end it, because the test then waits for its
  // exit.
  std::string keysAfterReturn;
  std::string batch;  // {TEMP}.BAT afterwards
};

class RealEditor : public ::testing::TestWithParam<RealEditorCase> {};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const RealEditorCase& c, std::ostream* os) {
  *os << c.what;
}

TEST_P(RealEditor, ASelectionAddedAndSavedIsOnScreenOneAfterTheReturn) {
  const RealEditorCase& c = GetParam();
  ScratchDir scratch;
  WriteBytes(scratch.path / kMdf, kSmallMenu);
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartMenu(s, QIKPIK_PATH, &error)) << error;
  ASSERT_TRUE(WaitForText(s, "Handoff Menu") && WaitQuiet(s)) << ScreenDump(s);
  // Taken while the menu runs, so it holds the menu's own settings; s.initialTermios holds those
  // from before the start and serves only the check after exit.
  const TermiosSnapshot menuTermios = ReadTermios(s);
  const TerminalModes menuModes = Modes(s);
  ASSERT_TRUE(menuModes.mouseReporting) << "the menu on xterm reports the mouse";

  SendBytes(s, KeySequence(TermKey::F2));
  ASSERT_TRUE(WaitForText(s, "Menu Definition File") && WaitQuiet(s)) << ScreenDump(s);
  EXPECT_FALSE(Modes(s).mouseReporting) << "the editor has no mouse";

  // A selection line before the last line, then its command after it.
  SendBytes(s, KeySequence(TermKey::End) + KeySequence(TermKey::Ins) + "*Added Thing\r");
  ASSERT_TRUE(WaitForText(s, "Added Thing") && WaitQuiet(s)) << ScreenDump(s);
  // The new selection is now the current line; Down returns to the closing comment, and Ins puts
  // the command between the two.
  SendBytes(s, KeySequence(TermKey::Down) + KeySequence(TermKey::Ins) + "+echo added\r");
  ASSERT_TRUE(WaitForText(s, "echo added") && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, KeySequence(TermKey::Esc));
  ASSERT_TRUE(WaitForText(s, "SAVE your changes?")) << ScreenDump(s);
  SendBytes(s, "Y");
  ASSERT_TRUE(WaitForText(s, "EDIT ANOTHER")) << ScreenDump(s);
  SendBytes(s, "N");

  // The three texts are also lines of the file the editor lists, so only the absence of its
  // heading shows that the menu has drawn the screen.
  ASSERT_TRUE(WaitUntil(s,
                        [](const PtySession& p) {
                          return ScreenShowsAll(p,
                                                {"Handoff Menu", "First Thing", "Added Thing"}) &&
                                 !ScreenHasText(p, "Menu Definition File");
                        }) &&
              WaitQuiet(s))
      << ScreenDump(s);
  EXPECT_EQ(ReadBytes(scratch.path / kMdf).value_or("<none>"),
            DosLines({"%Handoff Menu", "*First Thing", "+echo first", "*Added Thing", "+echo added",
                      ".end of menu"}));
  // The menu has the terminal back as it had it before F2.
  EXPECT_EQ(ReadTermios(s), menuTermios);
  const TerminalModes back = Modes(s);
  EXPECT_EQ(back.mouseReporting, menuModes.mouseReporting);
  EXPECT_EQ(back.sgrMouse, menuModes.sgrMouse);
  EXPECT_EQ(back.cursorVisible, menuModes.cursorVisible);
  EXPECT_FALSE(s.status.ended);

  SendBytes(s, c.keysAfterReturn);
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0)
      << "exited " << s.status.exited << " code " << s.status.code << " signal " << s.status.signal;
  // The fallback text tells a missing batch file from an empty one.
  EXPECT_EQ(ReadBytes(scratch.path / "{TEMP}.BAT").value_or("<none>"), c.batch);
  ExpectTerminalRestored(s);
}

// In the second case Down moves from First Thing to Added Thing and Enter runs it, so the batch
// holds echo added and then the line that calls the menu again.
INSTANTIATE_TEST_SUITE_P(
    Handoff, RealEditor,
    ::testing::Values(RealEditorCase{"EscQuits", KeySequence(TermKey::Esc), ""},
                      RealEditorCase{"TheAddedSelectionRuns",
                                     KeySequence(TermKey::Down) + KeySequence(TermKey::Enter),
                                     "echo added\r\nMENU H.MDF\r\n"}),
    [](const ::testing::TestParamInfo<RealEditorCase>& p) { return p.param.what; });

TEST(Handoff, WithNoEditorBesideTheRunnerF2OnlyRedrawsScreenOne) {
  ScratchDir scratch;
  // qikpik alone in a directory of its own; a piksmith in the current
  // directory is not the one beside the runner.
  const fs::path bin = scratch.path / "bin";
  fs::create_directory(bin);
  fs::copy_file(QIKPIK_PATH, bin / "qikpik");
  fs::copy_file(PIKSMITH_PATH, scratch.path / "piksmith");
  WriteBytes(scratch.path / kMdf,
             DosLines({"%Screen One", "*Uno", "+echo one", "%Screen Two", "*Dos", "+echo two"}));
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartMenu(s, (bin / "qikpik").string(), &error)) << error;
  ASSERT_TRUE(WaitForText(s, "Screen One") && WaitQuiet(s)) << ScreenDump(s);
  // Leaving screen one first makes the wait after F2 meaningful: its title can only reappear
  // through a redraw.
  SendBytes(s, KeySequence(TermKey::Right));
  ASSERT_TRUE(WaitForText(s, "Screen Two") && WaitQuiet(s)) << ScreenDump(s);
  const TermiosSnapshot menuTermios = ReadTermios(s);

  SendBytes(s, KeySequence(TermKey::F2));
  ASSERT_TRUE(WaitForText(s, "Screen One") && WaitQuiet(s)) << ScreenDump(s);
  EXPECT_FALSE(ScreenHasText(s, "Menu Definition File")) << ScreenDump(s);
  EXPECT_TRUE(ScreenHasText(s, "Uno")) << ScreenDump(s);
  EXPECT_EQ(ReadTermios(s), menuTermios);
  EXPECT_TRUE(Modes(s).mouseReporting);

  // Enter shows that the selection went back along with the picture: it yields echo one, where
  // screen two would have given echo two.
  SendBytes(s, KeySequence(TermKey::Enter));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0);
  EXPECT_EQ(ReadBytes(scratch.path / "{TEMP}.BAT").value_or("<none>"),
            "echo one\r\nMENU H.MDF\r\n");
  ExpectTerminalRestored(s);
}

}  // namespace
