#include "runner/definition_file.h"

#include "console/runtime_error.h"
#include "console/video.h"
#include "format/mdf_name.h"
#include "runner/command_batch.h"
#include "runner/runner.h"

void OpenDefinitionFile(Runner& runner, std::string& name, TextReader& reader, bool emptyBatch) {
  name = AddMdfExtension(name);
  if (OpenTextReader(reader, name) == 0) return;
  // Whatever kept the file from opening, the user is told in words.
  Console& con = runner.con;
  if (emptyBatch) WriteEmptyCommandBatch(con, runner.batchDirectory);
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  ClrScr(con);
  HideCursor(con, false);
  Write(con, "   DEFINITION FILE: " + name + "    NOT FOUND!\a");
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
