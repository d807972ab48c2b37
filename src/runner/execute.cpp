#include "runner/execute.h"

#include "console/locale_text.h"
#include "console/runtime_error.h"
#include "console/video.h"
#include "format/line_kind.h"
#include "format/mdf_name.h"
#include "format/text_file.h"
#include "runner/command_batch.h"
#include "runner/definition_file.h"
#include "runner/dialogs.h"
#include "runner/live_reload.h"
#include "runner/load_path.h"
#include "runner/menu_draw.h"
#include "runner/menu_text.h"
#include "runner/runner.h"
#include "runner/shell_word.h"

namespace {

constexpr std::string_view kChangedNotice =
    "The menu file has changed: nothing was run; choose again";

// Where Output Msg and Get Input lines write.
constexpr int kMessageLeft = 4, kMessageTop = 5, kMessageRight = 76, kMessageBottom = 20;

struct ExecutionState {
  bool aborted = false;
  bool messageWindowOpen = false;
  InputVariables vars;
  std::string line;
};

void OpenMessageWindow(Console& con, ExecutionState& state) {
  if (state.messageWindowOpen) return;
  state.messageWindowOpen = true;
  Window(con, kMessageLeft, kMessageTop, kMessageRight, kMessageBottom);
  NormalVideo(con);
  ClrScr(con);
}

// A file error while the batch is being written: our unfinished file goes
// first, then the run-time error stop.
[[noreturn]] void FileFailed(Runner& runner, CommandBatch* batch, FileOp op, int err,
                             const char* what) {
  if (batch) DiscardCommandBatch(runner.con, *batch);
  RuntimeError(runner.con, RuntimeErrorCode(op, err), std::string(what) + runner.model.fileName);
}

// The next line of the definition file; false at its end.
bool NextLine(Runner& runner, TextReader& reader, CommandBatch& batch, std::string& line) {
  if (ReadTextLine(reader, line)) return true;
  if (reader.error != 0) FileFailed(runner, &batch, FileOp::Read, reader.error, "reading ");
  return false;
}

void CloseDefinitionFile(Runner& runner, TextReader& reader, CommandBatch* batch) {
  if (const int err = CloseTextReader(reader)) {
    FileFailed(runner, batch, FileOp::Close, err, "closing ");
  }
}

void BackToMenu(Runner& runner) {
  RestoreScreen(runner.con, kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
  NormalVideo(runner.con);
}

[[noreturn]] void FinishCommandBatch(Runner& runner, CommandBatch& batch) {
  Console& con = runner.con;
  WriteCommandLine(batch, "MENU " + ShellWord(runner.model.fileName));
  CommitCommandBatch(con, batch);
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  NormalVideo(con);
  ClrScr(con);
  HideCursor(con, false);
  EndProgram(con, 0);
}

// Switches the runner to the file the line names (bytes of the locale's
// encoding, as every file name) and shows its first screen.
void LoadOtherFile(Runner& runner, TextReader& reader, CommandBatch& batch,
                   const std::string& line) {
  Console& con = runner.con;
  // Nothing of this block is run: the runner goes on with the other file.
  DiscardCommandBatch(con, batch);
  // A line longer than the reader keeps has lost the end of its name, and
  // what is left would name another file.
  const bool nameCut = reader.cut;
  CloseDefinitionFile(runner, reader, nullptr);
  std::string name = LoadPath(DirectoryOfFile(runner.model.fileName), AddMdfExtension(line));
  if (runner.restricted) {
    const std::string_view refusal = nameCut ? "Not allowed: that menu file's name is too long"
                                             : OpenFileInside(runner, name, reader);
    if (!refusal.empty()) {
      BackToMenu(runner);
      ShowNotice(runner, refusal);
      return;
    }
    ClrScr(con);
  } else {
    if (nameCut) RefuseDefinitionFile(runner, name, "NAME TOO LONG!", /*emptyBatch=*/true);
    ClrScr(con);
    OpenDefinitionFile(runner, name, reader, /*emptyBatch=*/true);
  }
  runner.model.fileName = name;
  LoadMenuModel(runner, reader);
  if (runner.model.screenCount < 1) EndWithoutScreens(runner);
  DrawMenuScreen(runner, 1);
}

}  // namespace

void ExecuteSelection(Runner& runner) {
  if (!runner.staleNotice.empty()) {
    ShowNotice(runner, runner.staleNotice);
    return;
  }
  Console& con = runner.con;
  MenuModel& model = runner.model;
  const MenuSelection& selection = model.Current();
  SaveScreen(con);
  if (!selection.password.empty() && !AskSelectionPassword(runner)) {
    BackToMenu(runner);
    return;
  }

  ExecutionState state;
  // assign, not = U" ": gcc 12 warns wrongly (-Wrestrict).
  for (int slot = 1; slot <= 9; ++slot) state.vars.slots[slot].assign(1, U' ');
  state.vars.nextSlot = 1;

  TextReader reader;
  if (const int err = OpenTextReader(reader, model.fileName)) {
    FileFailed(runner, nullptr, FileOp::Open, err, "opening ");
  }
  // Saved since the menu was read (a reload not yet due, or a save no watch
  // saw): the selection's line number belongs to the old file, and would
  // run another selection's commands. The menu is shown as saved instead.
  if (StampOf(reader.fd) != model.stamp) {
    CloseTextReader(reader);
    BackToMenu(runner);
    ForgetFileChanges(runner);
    ReloadDefinitionFile(runner);
    if (runner.staleNotice.empty()) ShowNotice(runner, kChangedNotice);
    return;
  }
  CommandBatch batch;
  BeginCommandBatch(con, batch, runner.batchDirectory);

  bool more = true;
  for (int n = 0; more && n < selection.lineNumber; ++n)
    more = NextLine(runner, reader, batch, state.line);

  const TextEncoding encoding = model.encoding;
  // The end of the file ends the block as an End of MDF line would.
  while (more && NextLine(runner, reader, batch, state.line)) {
    if (encoding == TextEncoding::Utf8) state.line.resize(UncutUtf8Line(state.line).size());
    const LineKind kind = ClassifyLine(state.line);
    if (!state.line.empty()) state.line.erase(0, 1);
    switch (kind) {
      case LineKind::Execute:
      case LineKind::ExecPause:
        // The file's own bytes, whatever its encoding; only answers are added.
        SubstituteCommandParameters(state.line, state.vars, encoding);
        WriteCommandLine(batch, state.line);
        if (kind == LineKind::ExecPause) WriteCommandLine(batch, "pause");
        break;
      case LineKind::OutputMsg: {
        std::u32string text = DecodeShownLine(state.line, encoding, /*actingControls=*/true);
        SubstituteParameters(text, state.vars);
        OpenMessageWindow(con, state);
        WriteLn(con, text);
        break;
      }
      case LineKind::GetInput: {
        std::u32string text = DecodeShownLine(state.line, encoding, /*actingControls=*/false);
        SubstituteParameters(text, state.vars);
        OpenMessageWindow(con, state);
        if (!AskForInput(runner, text, state.vars)) state.aborted = true;
        break;
      }
      case LineKind::LoadMdf: {
        std::u32string name = DecodeMenuText(state.line, encoding);
        SubstituteParameters(name, state.vars);
        LoadOtherFile(runner, reader, batch, ToLocaleBytes(name));
        return;
      }
      default:
        break;
    }
    if (IsEndingKind(kind) || state.aborted) break;
  }

  CloseDefinitionFile(runner, reader, &batch);
  if (state.aborted) {
    // An abandoned block leaves the batch file as it was.
    DiscardCommandBatch(con, batch);
    BackToMenu(runner);
    return;
  }
  FinishCommandBatch(runner, batch);
}

void EmptyCommandBatch(Runner& runner) {
  Console& con = runner.con;
  WriteEmptyCommandBatch(con, runner.batchDirectory);
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  NormalVideo(con);
  ClrScr(con);
  HideCursor(con, false);
}
