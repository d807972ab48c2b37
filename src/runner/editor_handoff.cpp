// F2: runs the editor installed beside qikpik on the definition file with
// the terminal handed over, then reloads the menu from the saved file.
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

// Checked before handing off the terminal, so that a missing editor costs
// no more than a redraw.
bool IsProgram(const std::string& path) {
  FileStatus st;
  return !path.empty() && QuietStat(path, st) == 0 && st.type == FileType::Regular &&
         SysMayAccess(path, kMayExecute) == 0;
}

// Starts the editor with the file name as its only argument and waits for
// it to exit, as a shell runs a command (the backend forwards SIGTERM or
// SIGHUP to it). Its exit status is ignored; a failed start is treated as a
// run. Returns the termination signal received meanwhile, or 0.
int RunEditorProgram(Backend& backend, const std::string& path, const std::string& fileName) {
  // The editor reads a word that begins with '-' as an option, so such a
  // name follows "--"; any other is its single argument.
  std::vector<std::string> args{path};
  if (fileName.starts_with('-')) args.emplace_back("--");
  args.push_back(fileName);
  const int pid = backend.StartChild(path, args);
  return pid < 0 ? 0 : backend.WaitForChild(pid);
}

// Hands the terminal to the editor for its run and takes it back.
void HandOffToEditor(Runner& runner, const std::string& path) {
  Console& con = runner.con;
  if (!con.backend) return;
  Flush(con);
  con.backend->Suspend();
  // The editor has already restored the terminal: exit without setting it up.
  if (const int signal = RunEditorProgram(*con.backend, path, runner.model.fileName)) {
    EndBySignal(con, signal);
  }
  con.backend->Resume();
  // Keys the editor left unread were typed for the editor, not the menu (a
  // second N after its last question would pick a selection here).
  DiscardKeys(con);
  // Re-enable mouse reporting, whatever the editor left; a click from before
  // F2 must not count afterwards.
  MouseReset(con, runner.mouse);
}

}  // namespace

void EditDefinitionFile(Runner& runner) {
  Console& con = runner.con;
  if (runner.restricted) {
    // The editor could open any file, and save this one with new commands.
    ShowNotice(runner, "Editing is not allowed in this menu");
    return;
  }
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  HideCursor(con, true);

  if (const std::string editor = EditorPath(runner); IsProgram(editor)) {
    HandOffToEditor(runner, editor);
  }

  // The file existed a moment ago: losing it now is a run-time error, not
  // start-up's "NOT FOUND!".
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
  // The editor's own saves are already loaded.
  ForgetFileChanges(runner);
}
