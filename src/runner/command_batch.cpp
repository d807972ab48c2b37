#include "runner/command_batch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console/runtime_error.h"
#include "runner/execute.h"

namespace {

void StopRegistering(Console& con, CommandBatch& batch) {
  con.onTerminate = std::move(batch.previousOnTerminate);
  batch.previousOnTerminate = nullptr;
}

void RemoveTemp(Console& con, CommandBatch& batch) {
  if (batch.writer.fd >= 0) CloseTextWriter(batch.writer);
  if (!batch.tempPath.empty()) ::unlink(batch.tempPath.c_str());
  batch.tempPath.clear();
  StopRegistering(con, batch);
}

[[noreturn]] void Fail(Console& con, CommandBatch& batch, FileOp op, int err, const char* what) {
  // The batch in place stays as it was; only our own unfinished file goes.
  RemoveTemp(con, batch);
  RuntimeError(con, RuntimeErrorCode(op, err), std::string(what) + " " + kCommandBatchName);
}

}  // namespace

void BeginCommandBatch(Console& con, CommandBatch& batch) {
  if (!batch.tempPath.empty()) DiscardCommandBatch(con, batch);
  std::string path = std::string(kCommandBatchName) + ".XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0)
    RuntimeError(con, RuntimeErrorCode(FileOp::Create, errno),
                 std::string("creating ") + kCommandBatchName);
  batch.tempPath = path;
  batch.writer = TextWriter{};
  batch.writer.fd = fd;
  batch.previousOnTerminate = std::move(con.onTerminate);
  con.onTerminate = [path, previous = batch.previousOnTerminate] {
    ::unlink(path.c_str());
    if (previous) previous();
  };
}

void WriteCommandLine(CommandBatch& batch, std::string_view line) {
  WriteTextLine(batch.writer, line);
}

void CommitCommandBatch(Console& con, CommandBatch& batch) {
  if (const int err = FlushTextWriter(batch.writer))
    Fail(con, batch, FileOp::Write, err, "writing");
  if (const int err = CloseTextWriter(batch.writer))
    Fail(con, batch, FileOp::Close, err, "closing");
  if (std::rename(batch.tempPath.c_str(), kCommandBatchName) != 0) {
    Fail(con, batch, FileOp::Rename, errno, "renaming");
  }
  batch.tempPath.clear();
  StopRegistering(con, batch);
}

void DiscardCommandBatch(Console& con, CommandBatch& batch) {
  RemoveTemp(con, batch);
}

void WriteEmptyCommandBatch(Console& con) {
  CommandBatch batch;
  BeginCommandBatch(con, batch);
  CommitCommandBatch(con, batch);
}
