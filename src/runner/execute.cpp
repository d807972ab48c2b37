#include "runner/execute.h"

#include "console/runtime_error.h"
#include "console/video.h"
#include "format/commands/batch_script.h"
#include "format/commands/substitute.h"
#include "format/line_kind.h"
#include "format/load_path.h"
#include "format/mdf_name.h"
#include "format/text/locale_text.h"
#include "format/text/menu_text.h"
#include "format/text_file.h"
#include "runner/command_batch.h"
#include "runner/definition_file.h"
#include "runner/get_input.h"
#include "runner/live_reload.h"
#include "runner/main_loop.h"
#include "runner/menu_draw.h"
#include "runner/password_prompt.h"
#include "runner/runner.h"

namespace {

constexpr std::string_view kChangedNotice =
    "The menu file has changed: nothing was run; choose again";

// The message window for Output Msg and Get Input lines.
constexpr int kMessageLeft = 4, kMessageTop = 5, kMessageRight = 76, kMessageBottom = 20;

struct ExecutionState {
  bool aborted = false;
  bool messageWindowOpen = false;
  InputVariables vars;
  std::string line;
  // Collect the whole block first: nothing is written for a block that is
  // abandoned or refused.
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

// Writes the batch into place and exits. Returns only when the batch is
// refused; then nothing is written and the description row says why.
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
  // Under the menu loop the next menu's name goes into {TEMP}.MNU.
  const bool forLoop = !runner.batchDirectory.empty();
  WriteCommandBatch(con, runner.batchDirectory, lines, forLoop ? &runner.model.fileName : nullptr);
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  NormalVideo(con);
  ClrScr(con);
  HideCursor(con, false);
  EndProgram(con, 0);
}

// Loads the named file (bytes in the locale's encoding, like every file
// name) and shows its first screen. The rest of the block is skipped.
void LoadOtherFile(Runner& runner, TextReader& reader, const std::string& line) {
  Console& con = runner.con;
  // A truncated line has lost the end of the name, and the rest could name
  // a different file.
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

// After a failed reload the old menu is still shown, but its line numbers
// no longer match the file: refuse to run anything from it.
bool RefusedAsStale(Runner& runner) {
  if (runner.staleNotice.empty()) return false;
  ShowNotice(runner, runner.staleNotice);
  return true;
}

// True when the current selection has no password or the user typed it.
bool PasswordGiven(Runner& runner) {
  return runner.model.Current().password.empty() || AskSelectionPassword(runner);
}

// Opens the definition file to read the block. If the file changed since
// the menu was loaded (a reload not yet due, or a save the watch missed),
// the selection's line number could point into another block: close the
// reader, reload the menu and return false.
bool OpenUnchangedFile(Runner& runner, TextReader& reader) {
  if (const int err = OpenTextReader(reader, runner.model.fileName)) {
    FileFailed(runner, FileOp::Open, err, "opening ");
  }
  if (StampOf(reader.fd) == runner.model.stamp) return true;
  CloseTextReader(reader);
  BackToMenu(runner);
  ForgetFileChanges(runner);
  ReloadDefinitionFile(runner);
  if (runner.staleNotice.empty()) ShowNotice(runner, kChangedNotice);
  return false;
}

// Execute and Exec Pause lines keep the file's bytes, whatever its encoding;
// answers are referenced as shell variables, never substituted as text.
void AddCommand(ExecutionState& state, LineKind kind, TextEncoding encoding) {
  AddCommandLine(state.script, state.line, state.vars, encoding);
  if (kind == LineKind::ExecPause) AddCommandLine(state.script, "pause", state.vars);
}

void ShowMessage(Console& con, ExecutionState& state, TextEncoding encoding) {
  std::u32string text = DecodeShownLine(state.line, encoding, /*actingControls=*/true);
  SubstituteParameters(text, state.vars);
  OpenMessageWindow(con, state);
  WriteLn(con, text);
}

void AskInput(Runner& runner, ExecutionState& state, TextEncoding encoding) {
  std::u32string text = DecodeShownLine(state.line, encoding, /*actingControls=*/false);
  SubstituteParameters(text, state.vars);
  OpenMessageWindow(runner.con, state);
  if (!AskForInput(runner, text, state.vars)) state.aborted = true;
}

enum class LineOutcome { Next, Ended, OtherFile };

// Acts on the line in state.line, kind character included, in the encoding
// the menu was loaded with.
LineOutcome DispatchLine(Runner& runner, TextReader& reader, ExecutionState& state,
                         TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) state.line.resize(UncutUtf8Line(state.line).size());
  const LineKind kind = ClassifyLine(state.line);
  if (!state.line.empty()) state.line.erase(0, 1);
  switch (kind) {
    case LineKind::Execute:
    case LineKind::ExecPause:
      AddCommand(state, kind, encoding);
      break;
    case LineKind::OutputMsg:
      ShowMessage(runner.con, state, encoding);
      break;
    case LineKind::GetInput:
      AskInput(runner, state, encoding);
      break;
    case LineKind::LoadMdf: {
      std::u32string name = DecodeMenuText(state.line, encoding);
      SubstituteName(name, state.vars);
      LoadOtherFile(runner, reader, ToLocaleBytes(name));
      return LineOutcome::OtherFile;
    }
    default:
      break;
  }
  return IsEndingKind(kind) || state.aborted ? LineOutcome::Ended : LineOutcome::Next;
}

// Runs the current selection's block from the open file. Returns false when
// a Load a MDF line switched to another file; that also closed the reader.
bool RunBlock(Runner& runner, TextReader& reader, ExecutionState& state) {
  // assign, not = U" ": gcc 12 gives a false -Wrestrict warning.
  for (int slot = 1; slot <= 9; ++slot) state.vars.slots[slot].assign(1, U' ');
  state.vars.nextSlot = 1;
  bool more = true;
  for (int n = 0; more && n < runner.model.Current().lineNumber; ++n)
    more = NextLine(runner, reader, state.line);
  const TextEncoding encoding = runner.model.encoding;
  // End of file ends the block like an End of MDF line.
  while (more && NextLine(runner, reader, state.line)) {
    switch (DispatchLine(runner, reader, state, encoding)) {
      case LineOutcome::Next:
        break;
      case LineOutcome::Ended:
        return true;
      case LineOutcome::OtherFile:
        return false;
    }
  }
  return true;
}

}  // namespace

void ExecuteSelection(Runner& runner) {
  if (RefusedAsStale(runner)) return;
  SaveScreen(runner.con);
  if (!PasswordGiven(runner)) {
    BackToMenu(runner);
    return;
  }
  TextReader reader;
  if (!OpenUnchangedFile(runner, reader)) return;
  ExecutionState state;
  if (!RunBlock(runner, reader, state)) return;
  CloseDefinitionFile(runner, reader);
  if (state.aborted) {
    // An abandoned block leaves the batch file unchanged.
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
