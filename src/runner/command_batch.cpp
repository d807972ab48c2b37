#include "runner/command_batch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/runtime_error.h"
#include "format/temp_files.h"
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
  ForgetTempFile(batch.tempSlot);
  batch.tempSlot = -1;
  StopRegistering(con, batch);
}

[[noreturn]] void Fail(Console& con, CommandBatch& batch, FileOp op, int err, const char* what) {
  // The batch in place stays as it was; only our own unfinished file goes.
  RemoveTemp(con, batch);
  RuntimeError(con, RuntimeErrorCode(op, err), std::string(what) + " " + batch.path);
}

}  // namespace

std::string CommandBatchPath(const std::string& directory) {
  if (directory.empty()) return kCommandBatchName;
  if (directory.back() == '/') return directory + kCommandBatchName;
  return directory + "/" + kCommandBatchName;
}

bool CheckBatchDirectory(const std::string& directory, std::string* reason) {
  struct stat st {};
  int err = 0;
  if (::stat(directory.c_str(), &st) != 0) {
    err = errno;
  } else if (!S_ISDIR(st.st_mode)) {
    err = ENOTDIR;
  } else if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    err = errno;
  }
  if (err == 0) return true;
  if (reason) *reason = std::strerror(err);
  return false;
}

void BeginCommandBatch(Console& con, CommandBatch& batch, const std::string& directory) {
  if (!batch.tempPath.empty()) DiscardCommandBatch(con, batch);
  batch.path = CommandBatchPath(directory);
  std::string path = batch.path + ".XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) RuntimeError(con, RuntimeErrorCode(FileOp::Create, errno), "creating " + batch.path);
  batch.tempPath = path;
  batch.tempSlot = RegisterTempFile(path);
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
  if (std::rename(batch.tempPath.c_str(), batch.path.c_str()) != 0) {
    Fail(con, batch, FileOp::Rename, errno, "renaming");
  }
  batch.tempPath.clear();
  ForgetTempFile(batch.tempSlot);
  batch.tempSlot = -1;
  StopRegistering(con, batch);
}

void DiscardCommandBatch(Console& con, CommandBatch& batch) {
  RemoveTemp(con, batch);
}

void WriteEmptyCommandBatch(Console& con, const std::string& directory) {
  CommandBatch batch;
  BeginCommandBatch(con, batch, directory);
  CommitCommandBatch(con, batch);
}
