// F2: the editor beside qikpik gets the terminal and the definition file;
// afterwards the menu is read again from the file as the editor left it.
#include "runner/editor_handoff.h"

#include <string>
#include <vector>

#include "console/mouse.h"
#include "console/runtime_error.h"
#include "console/video.h"
#include "format/file_calls.h"
#include "format/text_file.h"
#include "runner/definition_file.h"
#include "runner/live_reload.h"
#include "runner/main_loop.h"
#include "runner/menu_draw.h"
#include "runner/runner.h"

namespace {

constexpr const char* kEditorName = "piksmith";

// Beside the running qikpik, never from the current directory or PATH. An
// unknown program directory means no editor.
std::string EditorPath(const Runner& runner) {
  const std::string& dir = runner.programDirectory;
  if (dir.empty()) return {};
  return dir.back() == '/' ? dir + kEditorName : dir + "/" + kEditorName;
}

// Checked before the terminal is handed over, so that a missing editor
// costs no more than the redraw.
bool IsProgram(const std::string& path) {
  FileStatus st;
  return !path.empty() && QuietStat(path, st) == 0 && st.type == FileType::Regular &&
         SysMayAccess(path, kMayExecute) == 0;
}

// Starts the editor with the file name as its one argument and waits for it
// to end, as a shell runs a command (the backend passes SIGTERM or SIGHUP
// on to it). Its exit status is of no interest; a failed start is as if it
// had run. Gives the ending signal that came meanwhile, or 0.
int RunEditorProgram(Backend& backend, const std::string& path, const std::string& fileName) {
  const int pid = backend.StartChild(path, {path, fileName});
  return pid < 0 ? 0 : backend.WaitForChild(pid);
}

// Hands the terminal over for the editor's run and takes it back.
void HandOffToEditor(Runner& runner, const std::string& path) {
  Console& con = runner.con;
  if (!con.backend) return;
  Flush(con);
  con.backend->Suspend();
  // The editor has put the terminal back already: end without taking it.
  if (const int signal = RunEditorProgram(*con.backend, path, runner.model.fileName)) {
    EndBySignal(con, signal);
  }
  con.backend->Resume();
  // Keys the editor left unread were typed at the editor, not at the menu
  // (a second N after its last question would pick a selection here).
  DiscardKeys(con);
  // Reports on again, whatever the editor left; a click from before F2
  // must not count afterwards.
  MouseReset(con, runner.mouse);
}

}  // namespace

void EditDefinitionFile(Runner& runner) {
  Console& con = runner.con;
  if (runner.restricted) {
    // The editor would open any file, and save this one with new commands.
    ShowNotice(runner, "Editing is not allowed in this menu");
    return;
  }
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  HideCursor(con, true);

  if (const std::string editor = EditorPath(runner); IsProgram(editor)) {
    HandOffToEditor(runner, editor);
  }

  // The file was there a moment ago: losing it now is a run-time error, not
  // the start-up's "NOT FOUND!".
  const std::string& name = runner.model.fileName;
  TextReader reader;
  if (const int err = OpenTextReader(reader, name); err != 0) {
    RuntimeError(con, RuntimeErrorCode(FileOp::Open, err), "opening " + name);
  }
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  DrawMenuFrame(runner);
  LoadMenuModel(runner, reader);
  if (runner.model.screenCount < 1) EndWithoutScreens(runner);
  DrawMenuScreen(runner, 1);
  // The editor's own saves are shown already.
  ForgetFileChanges(runner);
}
