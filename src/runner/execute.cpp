#include "runner/execute.h"

#include "console/locale_text.h"
#include "console/runtime_error.h"
#include "console/video.h"
#include "format/line_kind.h"
#include "format/mdf_name.h"
#include "format/text_file.h"
#include "runner/batch_script.h"
#include "runner/command_batch.h"
#include "runner/definition_file.h"
#include "runner/get_input.h"
#include "runner/live_reload.h"
#include "runner/load_path.h"
#include "runner/main_loop.h"
#include "runner/menu_draw.h"
#include "runner/menu_text.h"
#include "runner/password_prompt.h"
#include "runner/runner.h"
#include "runner/substitute.h"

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
  // The block's command lines, gathered whole before anything is written.
  BatchScript script;
};

void OpenMessageWindow(Console& con, ExecutionState& state) {
  if (state.messageWindowOpen) return;
  state.messageWindowOpen = true;
  Window(con, kMessageLeft, kMessageTop, kMessageRight, kMessageBottom);
  NormalVideo(con);
  ClrScr(con);
}

[[noreturn]] void FileFailed(Runner& runner, FileOp op, int err, const char* what) {
  RuntimeError(runner.con, RuntimeErrorCode(op, err), std::string(what) + runner.model.fileName);
}

// The next line of the definition file; false at its end.
bool NextLine(Runner& runner, TextReader& reader, std::string& line) {
  if (ReadTextLine(reader, line)) return true;
  if (reader.error != 0) FileFailed(runner, FileOp::Read, reader.error, "reading ");
  return false;
}

void CloseDefinitionFile(Runner& runner, TextReader& reader) {
  if (const int err = CloseTextReader(reader)) FileFailed(runner, FileOp::Close, err, "closing ");
}

void BackToMenu(Runner& runner) {
  RestoreScreen(runner.con, kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
  NormalVideo(runner.con);
}

// The batch put in place and the program ended; returns only when the
// selection is refused (the description row says why), with nothing
// written.
void FinishCommandBatch(Runner& runner, const ExecutionState& state) {
  Console& con = runner.con;
  std::vector<std::string> lines;
  const BatchRefusal refusal =
      AssembleBatch(state.script, state.vars, runner.model.fileName, lines);
  if (refusal != BatchRefusal::None) {
    BackToMenu(runner);
    ShowNotice(runner, RefusalText(refusal));
    return;
  }
  // The menu loop reads the next menu's name from there, not from the batch.
  const bool forLoop = !runner.batchDirectory.empty();
  WriteCommandBatch(con, runner.batchDirectory, lines, forLoop ? &runner.model.fileName : nullptr);
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  NormalVideo(con);
  ClrScr(con);
  HideCursor(con, false);
  EndProgram(con, 0);
}

// Switches the runner to the file the line names (bytes of the locale's
// encoding, as every file name) and shows its first screen.
// Nothing of the block is run: the runner goes on with the other file.
void LoadOtherFile(Runner& runner, TextReader& reader, const std::string& line) {
  Console& con = runner.con;
  // A line longer than the reader keeps has lost the end of its name, and
  // what is left would name another file.
  const bool nameCut = reader.cut;
  CloseDefinitionFile(runner, reader);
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
    FileFailed(runner, FileOp::Open, err, "opening ");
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
  bool more = true;
  for (int n = 0; more && n < selection.lineNumber; ++n)
    more = NextLine(runner, reader, state.line);

  const TextEncoding encoding = model.encoding;
  // The end of the file ends the block as an End of MDF line would.
  while (more && NextLine(runner, reader, state.line)) {
    if (encoding == TextEncoding::Utf8) state.line.resize(UncutUtf8Line(state.line).size());
    const LineKind kind = ClassifyLine(state.line);
    if (!state.line.empty()) state.line.erase(0, 1);
    switch (kind) {
      case LineKind::Execute:
      case LineKind::ExecPause:
        // The file's own bytes, whatever its encoding; answers are referred to.
        AddCommandLine(state.script, state.line, state.vars, encoding);
        if (kind == LineKind::ExecPause) AddCommandLine(state.script, "pause", state.vars);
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
        SubstituteName(name, state.vars);
        LoadOtherFile(runner, reader, ToLocaleBytes(name));
        return;
      }
      default:
        break;
    }
    if (IsEndingKind(kind) || state.aborted) break;
  }

  CloseDefinitionFile(runner, reader);
  if (state.aborted) {
    // An abandoned block leaves the batch file as it was.
    BackToMenu(runner);
    return;
  }
  FinishCommandBatch(runner, state);
}

void EmptyCommandBatch(Runner& runner) {
  Console& con = runner.con;
  WriteEmptyCommandBatch(con, runner.batchDirectory);
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  NormalVideo(con);
  ClrScr(con);
  HideCursor(con, false);
}
