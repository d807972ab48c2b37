// The runner from start to quit: start-up, the key loop, and the way out.
#include <cstdint>
#include <string>

#include "console/mouse.h"
#include "console/video.h"
#include "format/mdf_name.h"
#include "runner/color_scheme.h"
#include "runner/command_batch.h"
#include "runner/definition_file.h"
#include "runner/dialogs.h"
#include "runner/execute.h"
#include "runner/input_wait.h"
#include "runner/menu_draw.h"
#include "runner/menu_key.h"
#include "runner/runner.h"

namespace {

int SelectionCount(Runner& runner) {
  return runner.model.Screen(runner.model.currentScreen).selectionCount;
}

void PreviousScreen(Runner& runner) {
  const MenuModel& m = runner.model;
  if (m.screenCount > 1)
    DrawMenuScreen(runner, m.currentScreen == 1 ? m.screenCount : m.currentScreen - 1);
}

void NextScreen(Runner& runner) {
  const MenuModel& m = runner.model;
  if (m.screenCount > 1)
    DrawMenuScreen(runner, m.currentScreen == m.screenCount ? 1 : m.currentScreen + 1);
}

void PreviousSelection(Runner& runner) {
  const int current = runner.model.currentSelection;
  HighlightSelection(runner, current == 1 ? SelectionCount(runner) : current - 1);
}

void NextSelection(Runner& runner) {
  const int current = runner.model.currentSelection;
  HighlightSelection(runner, current == SelectionCount(runner) ? 1 : current + 1);
}

void ActOnExtendedKey(Runner& runner, std::uint8_t code) {
  switch (code) {
    case scan::kLeft:
    case scan::kPgDn:
      PreviousScreen(runner);
      break;
    case scan::kRight:
    case scan::kPgUp:
      NextScreen(runner);
      break;
    case scan::kUp:
      PreviousSelection(runner);
      break;
    case scan::kDown:
    case scan::kAltD:
      NextSelection(runner);
      break;
    case scan::kHome:
      DrawMenuScreen(runner, 1);
      break;
    case scan::kEnd:
      DrawMenuScreen(runner, runner.model.screenCount);
      break;
    case scan::kF1:
      ShowHelpScreen(runner);
      break;
    case scan::kF2:
      EditDefinitionFile(runner);
      break;
    case scan::kF3:
      ShowInfoScreen(runner);
      break;
    case scan::kF4:
      BlankScreen(runner);
      break;
    default:
      break;
  }
}

void RunMainLoop(Runner& runner) {
  for (;;) {
    const MenuKey key = WaitForMenuKey(runner);
    std::uint8_t code = key.code;
    // Extended codes too: an extended 100 acts as 68 (F10).
    if (code >= 'a' && code <= 'z') code = static_cast<std::uint8_t>(code - 32);

    if (key.extended) {
      ActOnExtendedKey(runner, code);
    } else if (code == 13) {
      ExecuteSelection(runner);
    } else if (code >= 'A' && code <= 'Z') {
      SelectByBoldLetter(runner, code);
    }
    // A switch to another file, or the editor, may have left nothing to show.
    if (runner.model.screenCount < 1) EndWithoutScreens(runner);
    // 68 is F10, and also D: a D that executed nothing, or whose selection
    // came back, ends the runner as well.
    if (code == 27 || code == 68) return;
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
  WriteLn(con, "   DEFINITION FILE: " + runner.model.fileName + "    HAS NO MENU SCREENS");
  EndProgram(con, 0);
}

void StartRunner(Runner& runner, const std::string* fileArgument) {
  Console& con = runner.con;
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  MouseReset(con, runner.mouse);
  ChooseColorScheme(runner);
  NormalVideo(con);

  runner.model.fileName =
      fileArgument ? fileArgument->substr(0, kMaxLineLength) : std::string(kDefaultMdfName);
  TextReader reader;
  OpenDefinitionFile(runner, runner.model.fileName, reader);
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
