#include "runner/definition_file.h"

#include <cerrno>

#include "console/runtime_error.h"
#include "console/video.h"
#include "format/mdf_name.h"
#include "format/text/untrusted_text.h"
#include "runner/allowed_directory_file.h"
#include "runner/command_batch.h"
#include "runner/restriction.h"
#include "runner/runner.h"

namespace {

std::string Capitals(std::string text) {
  for (char& c : text) {
    // Only a to z change, so the bytes of a multi-byte UTF-8 character pass through whole.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The start-up screen's text after the name: "NOT FOUND!" for a missing
// file, otherwise the actual problem.
std::string OpenFailureText(const std::string& name, int err, FileKind kind) {
  if (kind != FileKind::Regular) {
    const std::string_view word = FileKindWord(kind);
    return word.empty() ? "IS NOT A FILE!"
                        : "IS A " + Capitals(std::string(word)) + ", NOT A FILE!";
  }
  // A name the system rejects as too long (a component over 255 bytes, or
  // the whole over 4095) is never truncated to fit: that would name another
  // file.
  if (err == ENAMETOOLONG) return "NAME TOO LONG!";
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
  RefuseDefinitionFile(runner, name, OpenFailureText(name, err, reader.kind), emptyBatch);
}

void RefuseDefinitionFile(Runner& runner, const std::string& name, std::string_view reason,
                          bool emptyBatch) {
  Console& con = runner.con;
  if (emptyBatch) WriteEmptyCommandBatch(con, runner.batchDirectory);
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  ClrScr(con);
  HideCursor(con, false);
  // The name, and path components a reason may contain, are in the
  // locale's encoding and may contain control codes.
  Write(con, VisibleText("   DEFINITION FILE: " + name + "    " + std::string(reason)));
  WriteChar(con, 7);
  WriteLn(con);
  EndProgram(con, 0);
}

void LoadMenuModel(Runner& runner, TextReader& reader) {
  const int err = LoadMenuModelFrom(runner.model, reader);
  if (err == 0) return;
  // err alone does not tell a failed read from a failed close.
  const bool readFailed = reader.error != 0;
  RuntimeError(runner.con, RuntimeErrorCode(readFailed ? FileOp::Read : FileOp::Close, err),
               (readFailed ? "reading " : "closing ") + runner.model.fileName);
}

void KeepFirstFileInside(Runner& runner, const std::string& name, TextReader& reader) {
  std::string place;
  const int err = DirectoryOfOpenedFile(reader.fd, place);
  std::string refusal;
  if (err != 0) {
    refusal = "CANNOT BE CHECKED: " + Capitals(ErrnoText(err)) + "!";
  } else if (!runner.allowedDirectory.empty() && place != runner.allowedDirectory) {
    refusal = "IS OUTSIDE THE MENU'S DIRECTORY!";
  }
  if (!refusal.empty()) {
    CloseTextReader(reader);
    RefuseDefinitionFile(runner, name, refusal);
  }
  if (!runner.allowedDirectory.empty()) return;
  // Without a directory given, the first file's directory is the allowed
  // one: the loop learns it here and passes it to later rounds, which may
  // start on another file.
  runner.allowedDirectory = place;
  if (!runner.batchDirectory.empty()) {
    WriteAllowedDirectory(runner.con, runner.batchDirectory, place);
  }
}

std::string_view OpenFileInside(Runner& runner, std::string& name, TextReader& reader) {
  name = AddMdfExtension(name);
  if (const int err = OpenTextReader(reader, name)) {
    if (err == ENOENT || err == ENOTDIR) return "Not allowed: that menu file does not exist";
    if (err == ENAMETOOLONG) return "Not allowed: that menu file's name is too long";
    return "Not allowed: that menu file cannot be read";
  }
  // Check the opened file, not its name: the name may point elsewhere by
  // now.
  const Placement place = PlaceOfOpenedFile(runner.allowedDirectory, reader.fd);
  if (place == Placement::Inside) return {};
  CloseTextReader(reader);
  return place == Placement::Outside
             ? "Not allowed: that menu file is outside this menu's directory"
             : "Not allowed: where that menu file lies cannot be told";
}
