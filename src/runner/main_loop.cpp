// qikpik's run: start-up, the key loop, and exit.
#include "runner/main_loop.h"

#include <cstdint>
#include <string>

#include "console/mouse.h"
#include "console/video.h"
#include "format/mdf_name.h"
#include "format/text/untrusted_text.h"
#include "runner/color_scheme.h"
#include "runner/command_batch.h"
#include "runner/definition_file.h"
#include "runner/editor_handoff.h"
#include "runner/execute.h"
#include "runner/info_screens.h"
#include "runner/input_wait.h"
#include "runner/menu_draw.h"
#include "runner/menu_key.h"
#include "runner/runner.h"

namespace {

int SelectionCount(Runner& runner) {
  return runner.model.Screen(runner.model.currentScreen).selectionCount;
}

// Steps from `current` within 1..count, wrapping around at both ends.
int Step(int current, int count, int delta) {
  const int next = current + delta;
  return next < 1 ? count : next > count ? 1 : next;
}

// Left/PgDn (-1) and Right/PgUp (+1); no-op with a single screen.
void MoveScreen(Runner& runner, int delta) {
  const MenuModel& m = runner.model;
  if (m.screenCount > 1) DrawMenuScreen(runner, Step(m.currentScreen, m.screenCount, delta));
}

void MoveSelection(Runner& runner, int delta) {
  HighlightSelection(runner, Step(runner.model.currentSelection, SelectionCount(runner), delta));
}

// The extended keys the loop acts on; others are ignored. PgUp moves to the
// next screen and PgDn to the previous one; existing users expect this.
struct ExtendedKeyAction {
  std::uint8_t code;
  void (*act)(Runner&);
};
constexpr ExtendedKeyAction kExtendedKeys[] = {
    {scan::kLeft, [](Runner& r) { MoveScreen(r, -1); }},
    {scan::kPgDn, [](Runner& r) { MoveScreen(r, -1); }},
    {scan::kRight, [](Runner& r) { MoveScreen(r, +1); }},
    {scan::kPgUp, [](Runner& r) { MoveScreen(r, +1); }},
    {scan::kUp, [](Runner& r) { MoveSelection(r, -1); }},
    {scan::kDown, [](Runner& r) { MoveSelection(r, +1); }},
    {scan::kAltD, [](Runner& r) { MoveSelection(r, +1); }},
    {scan::kHome, [](Runner& r) { DrawMenuScreen(r, 1); }},
    {scan::kEnd, [](Runner& r) { DrawMenuScreen(r, r.model.screenCount); }},
    {scan::kF1, ShowHelpScreen},
    {scan::kF2, EditDefinitionFile},
    {scan::kF3, ShowInfoScreen},
    {scan::kF4, BlankScreen},
};

void ActOnExtendedKey(Runner& runner, std::uint8_t code) {
  for (const ExtendedKeyAction& key : kExtendedKeys) {
    if (key.code == code) {
      key.act(runner);
      return;
    }
  }
}

void RunMainLoop(Runner& runner) {
  // Draw the whole first frame, clock included, then discard type-ahead:
  // keys typed while the last round's commands ran (an Enter for them)
  // were meant for those, not for the menu.
  DrawClock(runner);
  DiscardTypedAhead(runner.con);
  for (;;) {
    const MenuKey key = WaitForMenuKey(runner);
    std::uint8_t code = key.code;
    // Extended codes are upper-cased too: an extended 100 acts as F10 (68).
    if (code >= 'a' && code <= 'z') code = static_cast<std::uint8_t>(code - 32);

    if (key.extended) {
      ActOnExtendedKey(runner, code);
    } else if (code == ascii::kEnter) {
      ExecuteSelection(runner);
    } else if (code >= 'A' && code <= 'Z') {
      SelectByBoldLetter(runner, code);
    }
    // Loading another file, or returning from the editor, may leave no screens.
    if (runner.model.screenCount < 1) EndWithoutScreens(runner);
    // F10's scan code equals 'D' (68): a D that executed nothing, or whose
    // block returned to the menu, exits as well.
    if (code == ascii::kEsc || code == scan::kF10) return;
  }
}

}  // namespace

void SelectByBoldLetter(Runner& runner, std::uint8_t letter) {
  MouseReset(runner.con, runner.mouse);
  const int count = SelectionCount(runner);
  for (int k = 1; k <= count; ++k) {
    if (runner.model.Selection(runner.model.currentScreen, k).boldLetter == letter) {
      HighlightSelection(runner, k);
      ExecuteSelection(runner);
      return;
    }
  }
}

void EndWithoutScreens(Runner& runner) {
  Console& con = runner.con;
  EmptyCommandBatch(runner);
  WriteLn(con,
          VisibleText("   DEFINITION FILE: " + runner.model.fileName + "    HAS NO MENU SCREENS"));
  EndProgram(con, 0);
}

void StartRunner(Runner& runner, const std::string* fileArgument) {
  Console& con = runner.con;
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  MouseReset(con, runner.mouse);
  ChooseColorScheme(runner);
  NormalVideo(con);

  // Never truncated: a shortened name could be another file's, and the menu
  // loop passes on whatever name the last round used.
  runner.model.fileName = fileArgument ? *fileArgument : std::string(kDefaultMdfName);
  TextReader reader;
  OpenDefinitionFile(runner, runner.model.fileName, reader);
  if (runner.restricted) KeepFirstFileInside(runner, runner.model.fileName, reader);
  DrawMenuFrame(runner);
  LoadMenuModel(runner, reader);
  if (runner.model.screenCount < 1) EndWithoutScreens(runner);
  DrawMenuScreen(runner, 1);
}

int RunRunner(Runner& runner, const std::string* fileArgument) {
  StartRunner(runner, fileArgument);
  RunMainLoop(runner);

  EmptyCommandBatch(runner);
  return 0;
}
