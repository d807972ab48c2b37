#include "runner/definition_file.h"

#include <cerrno>

#include "console/runtime_error.h"
#include "console/untrusted_text.h"
#include "console/video.h"
#include "format/mdf_name.h"
#include "runner/command_batch.h"
#include "runner/runner.h"

namespace {

std::string Capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// What the start-up screen says after the name: the file itself missing is
// "NOT FOUND!", anything else says what is really wrong.
std::string OpenFailureText(const std::string& name, int err, FileKind kind) {
  if (kind != FileKind::Regular) {
    const std::string_view word = FileKindWord(kind);
    return word.empty() ? "IS NOT A FILE!"
                        : "IS A " + Capitals(std::string(word)) + ", NOT A FILE!";
  }
  if (err == ENOENT || err == ENOTDIR) {
    const PathFault fault = FindPathFault(name);
    if (fault.error == ENOENT) return "DIRECTORY " + fault.part + " NOT FOUND!";
    if (fault.error == ENOTDIR) return fault.part + " IS NOT A DIRECTORY!";
    if (err == ENOENT) return "NOT FOUND!";
  }
  return "CANNOT BE READ: " + Capitals(ErrnoText(err)) + "!";
}

}  // namespace

void OpenDefinitionFile(Runner& runner, std::string& name, TextReader& reader, bool emptyBatch) {
  name = AddMdfExtension(name);
  const int err = OpenTextReader(reader, name);
  if (err == 0) return;
  Console& con = runner.con;
  if (emptyBatch) WriteEmptyCommandBatch(con, runner.batchDirectory);
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  ClrScr(con);
  HideCursor(con, false);
  // The name, and the path parts a reason may name, are the locale's bytes,
  // and may hold control codes.
  Write(con, VisibleText("   DEFINITION FILE: " + name + "    " +
                         OpenFailureText(name, err, reader.kind)));
  WriteChar(con, 7);
  WriteLn(con);
  EndProgram(con, 0);
}

void LoadMenuModel(Runner& runner, TextReader& reader) {
  const int err = LoadMenuModelFrom(runner.model, reader);
  if (err == 0) return;
  const bool readFailed = reader.error != 0;
  RuntimeError(runner.con, RuntimeErrorCode(readFailed ? FileOp::Read : FileOp::Close, err),
               (readFailed ? "reading " : "closing ") + runner.model.fileName);
}
