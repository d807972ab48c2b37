/*
 * Builds a batch file in a temporary file and renames it into place, with an optional menu name
 * file beside it. BeginCommandBatch opens the temporary file and hooks its removal into
 * con.onTerminate; lines are then appended, and a commit or a discard ends the replacement and
 * puts the previous hook back. WriteCommandBatch runs the whole sequence and puts the menu name in
 * place just before the commit. Failures stop in RuntimeError, which does not return, so cleanup
 * has to come before it.
 */
#include "runner/command_batch.h"

#include <cerrno>
#include <cstring>

#include "console/runtime_error.h"
#include "format/file_calls.h"

namespace {

// Call once for each begun batch: a second call would move the emptied function into
// con.onTerminate and lose the earlier hook.
void StopRegistering(Console& con, CommandBatch& batch) {
  con.onTerminate = std::move(batch.previousOnTerminate);
  batch.previousOnTerminate = nullptr;
}

// Always a new file with an unguessable name renamed into place: a symbolic
// or hard link planted under the batch's name is replaced, never written
// through.
constexpr ReplaceOptions kBatchOptions{};

// On failure the existing batch stays unchanged; our temporary file is
// removed.
[[noreturn]] void Fail(Console& con, const CommandBatch& batch, const ReplaceResult& failure) {
  RuntimeError(con, RuntimeErrorCode(ReplaceStepOp(failure.step), failure.error),
               std::string(ReplaceStepVerb(failure.step)) + " " + batch.path);
}

// An empty directory gives the bare name, "/" gives "/{TEMP}.BAT" and "out" gives
// "out/{TEMP}.BAT".
std::string PathIn(const std::string& directory, const char* name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The menu name is renamed into place before its batch; on failure our
// temporary batch is removed too.
void WriteMenuName(Console& con, CommandBatch& batch, const std::string& directory,
                   std::string_view name) {
  FileReplacement file;
  const std::string path = MenuNamePath(directory);
  ReplaceResult r = BeginReplacement(file, path, kBatchOptions);
  if (!r.error) {
    WriteTextLine(file.writer, name, LineEnd::None);
    r = FinishReplacement(file);
  }
  if (!r.error) return;
  DiscardCommandBatch(con, batch);
  RuntimeError(con, RuntimeErrorCode(ReplaceStepOp(r.step), r.error),
               std::string(ReplaceStepVerb(r.step)) + " " + path);
}

// A stale name from an earlier run would attach a menu to a batch that has
// none.
void RemoveMenuName(Console& con, const std::string& directory) {
  const std::string path = MenuNamePath(directory);
  const int err = SysUnlink(path);
  // ENOENT is no failure: the name is already absent, as wanted.
  if (err != 0 && err != ENOENT) {
    RuntimeError(con, RuntimeErrorCode(FileOp::Erase, err), "removing " + path);
  }
}

}  // namespace

std::string CommandBatchPath(const std::string& directory) {
  return PathIn(directory, kCommandBatchName);
}

std::string MenuNamePath(const std::string& directory) {
  return PathIn(directory, kMenuNameFileName);
}

bool CheckBatchDirectory(const std::string& directory, std::string* reason) {
  FileStatus st;
  int err = QuietStat(directory, st);
  if (err == 0 && st.type != FileType::Directory) {
    err = ENOTDIR;
  } else if (err == 0) {
    // Creating and renaming entries takes write and search permission on the directory itself.
    err = SysMayAccess(directory, kMayWrite | kMayExecute);
  }
  if (err == 0) return true;
  if (reason) *reason = std::strerror(err);
  return false;
}

void BeginCommandBatch(Console& con, CommandBatch& batch, const std::string& directory) {
  // A batch begun but not ended is discarded first; otherwise its own hook would be saved below as
  // the previous one.
  if (!batch.file.temp.empty()) DiscardCommandBatch(con, batch);
  batch.path = CommandBatchPath(directory);
  if (const ReplaceResult r = BeginReplacement(batch.file, batch.path, kBatchOptions); r.error) {
    Fail(con, batch, r);
  }
  const std::string path = batch.file.temp;
  batch.previousOnTerminate = std::move(con.onTerminate);
  // The hook holds its own copies of the path and the previous hook, so it does not refer to
  // `batch`. It is set only after the temporary file exists, and it runs the earlier hook after
  // its own removal.
  con.onTerminate = [path, previous = batch.previousOnTerminate] {
    QuietUnlink(path.c_str());
    if (previous) previous();
  };
}

void WriteCommandLine(CommandBatch& batch, std::string_view line) {
  WriteTextLine(batch.file.writer, line);
}

void CommitCommandBatch(Console& con, CommandBatch& batch) {
  const ReplaceResult r = FinishReplacement(batch.file);
  // The hook stays in place while the replacement finishes, and goes before Fail, which does not
  // return.
  StopRegistering(con, batch);
  if (r.error) Fail(con, batch, r);
}

void DiscardCommandBatch(Console& con, CommandBatch& batch) {
  AbandonReplacement(batch.file);
  StopRegistering(con, batch);
}

void WriteCommandBatch(Console& con, const std::string& directory,
                       const std::vector<std::string>& lines, const std::string* menuName) {
  CommandBatch batch;
  BeginCommandBatch(con, batch, directory);
  for (const std::string& line : lines) WriteCommandLine(batch, line);
  if (menuName) WriteMenuName(con, batch, directory, *menuName);
  CommitCommandBatch(con, batch);
}

void WriteEmptyCommandBatch(Console& con, const std::string& directory) {
  if (!directory.empty()) RemoveMenuName(con, directory);
  CommandBatch batch;
  BeginCommandBatch(con, batch, directory);
  CommitCommandBatch(con, batch);
}
