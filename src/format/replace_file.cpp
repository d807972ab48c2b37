#include "format/replace_file.h"

#include <fcntl.h>

#include "format/file_calls.h"
#include "format/temp_files.h"

namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Beside(const std::string& target, const char* name) {
  const std::size_t slash = target.rfind('/');
  return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + name;
}

ReplaceResult Failed(ReplaceStep step, int err, const std::string& file) {
  ReplaceResult result;
  result.error = err;
  result.step = step;
  result.file = file;
  return result;
}

// An unfinished temporary file is worth nothing: it goes, and the old file,
// never touched, stays the good copy.
ReplaceResult Abandoned(FileReplacement& r, ReplaceStep step, int err, const std::string& file) {
  ReplaceResult result = Failed(step, err, file);
  AbandonReplacement(r);
  return result;
}

// Best effort, so that a rename (or a new name) is on the disk, not only in
// the cache; a directory that cannot be opened for it is no failure of the
// file's.
void SyncDirectoryOf(const std::string& path) {
  int fd = -1;
  if (SysOpen(DirectoryOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, fd) != 0) return;
  SysSync(fd);
  SysClose(fd);
}

// The new file gets the old one's owner and group where this process may
// give them; where it may not, they may still be the same already (a user
// saving his own file).
bool OwnerGivenBack(const FileReplacement& r) {
  if (SysChown(r.writer.fd, r.oldOwner, r.oldGroup) == 0) return true;
  struct stat st {};
  return SysFstat(r.writer.fd, st) == 0 && st.st_uid == r.oldOwner && st.st_gid == r.oldGroup;
}

int CopyContents(int from, int to) {
  char buffer[8192];
  for (;;) {
    std::size_t count = 0;
    if (const int err = SysRead(from, buffer, sizeof buffer, count)) return err;
    if (count == 0) return 0;
    if (const int err = SysWriteAll(to, buffer, count)) return err;
  }
}

// Writes the complete copy in the temporary file into the old file itself.
// From the moment the old file is cut, the copy may be the only whole one:
// it is no longer removed however the program ends, and stays if this fails.
ReplaceResult Overwrite(FileReplacement& r) {
  SyncDirectoryOf(r.temp);
  int from = -1;
  if (const int err = SysOpen(r.temp, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0, from)) {
    return Abandoned(r, ReplaceStep::Overwrite, err, r.target);
  }
  ForgetTempFile(r.tempSlot);
  r.tempSlot = -1;
  int to = -1;
  // O_NONBLOCK: should the name have become a FIFO since, the open must not wait.
  const int flags = O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (const int err = SysOpen(r.target, flags, 0, to)) {
    SysClose(from);
    return Abandoned(r, ReplaceStep::Overwrite, err, r.target);
  }
  int err = CopyContents(from, to);
  if (err == 0) err = SysSync(to);
  const int closed = SysClose(to);
  if (err == 0) err = closed;
  SysClose(from);
  if (err != 0) {
    ReplaceResult result = Failed(ReplaceStep::Overwrite, err, r.target);
    result.keptCopy = r.temp;
    r.temp.clear();
    return result;
  }
  SysUnlink(r.temp);
  r.temp.clear();
  return {};
}

}  // namespace

FileOp ReplaceStepOp(ReplaceStep step) {
  switch (step) {
    case ReplaceStep::Create:
    case ReplaceStep::Mode:
      return FileOp::Create;
    case ReplaceStep::Close:
      return FileOp::Close;
    case ReplaceStep::Rename:
      return FileOp::Rename;
    case ReplaceStep::None:
    case ReplaceStep::Write:
    case ReplaceStep::Overwrite:
      break;
  }
  return FileOp::Write;
}

std::string_view ReplaceStepVerb(ReplaceStep step) {
  switch (step) {
    case ReplaceStep::Create:
    case ReplaceStep::Mode:
      return "creating";
    case ReplaceStep::Close:
      return "closing";
    case ReplaceStep::Rename:
      return "renaming";
    case ReplaceStep::None:
    case ReplaceStep::Write:
    case ReplaceStep::Overwrite:
      break;
  }
  return "writing";
}

ReplaceResult BeginReplacement(FileReplacement& r, const std::string& target,
                               ReplaceOptions options) {
  AbandonReplacement(r);
  r = FileReplacement{};
  r.target = target;
  r.options = options;
  if (options.sameFile) {
    struct stat st {};
    r.hadOld = SysStat(target, st) == 0;
    r.oldMode = st.st_mode & 07777;
    r.oldOwner = st.st_uid;
    r.oldGroup = st.st_gid;
    r.oldLinks = st.st_nlink;
  }
  std::string temp;
  int fd = -1;
  int err = 0;
  if (options.tempName != nullptr) {
    temp = Beside(target, options.tempName);
    // A stale file or link of that name goes first; the new one is our own.
    SysUnlink(temp);
    // Private until it is complete; then it gets the old file's permissions.
    err = SysOpen(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  r.hadOld ? 0600 : 0666, fd);
  } else {
    temp = target + ".XXXXXX";
    err = SysMakeTemp(temp, O_CLOEXEC, fd);
  }
  if (err != 0) return Failed(ReplaceStep::Create, err, temp);
  r.temp = temp;
  r.tempSlot = RegisterTempFile(temp);
  r.writer.fd = fd;
  return {};
}

ReplaceResult FinishReplacement(FileReplacement& r) {
  if (const int err = FlushTextWriter(r.writer)) {
    return Abandoned(r, ReplaceStep::Write, err, r.temp);
  }
  bool inPlace = false;
  if (r.options.sameFile && r.hadOld) {
    inPlace = r.oldLinks > 1 || !OwnerGivenBack(r);
    // After the owner, whose change clears the set-user-ID and set-group-ID bits.
    if (const int err = SysChmod(r.writer.fd, r.oldMode)) {
      return Abandoned(r, ReplaceStep::Mode, err, r.temp);
    }
  }
  // One sync after the owner and the permissions makes them as lasting as the data.
  if (const int err = FlushTextWriter(r.writer, true)) {
    return Abandoned(r, ReplaceStep::Write, err, r.temp);
  }
  if (const int err = CloseTextWriter(r.writer)) {
    return Abandoned(r, ReplaceStep::Close, err, r.temp);
  }
  if (inPlace) return Overwrite(r);
  // The old file is replaced in one step: there is never a moment without it.
  if (const int err = SysRename(r.temp, r.target)) {
    return Abandoned(r, ReplaceStep::Rename, err, r.temp);
  }
  r.temp.clear();
  ForgetTempFile(r.tempSlot);
  r.tempSlot = -1;
  SyncDirectoryOf(r.target);
  return {};
}

void AbandonReplacement(FileReplacement& r) {
  // Nothing pending is worth writing into a file that goes.
  r.writer.pending.clear();
  if (r.writer.fd >= 0) CloseTextWriter(r.writer);
  if (!r.temp.empty()) SysUnlink(r.temp);
  r.temp.clear();
  ForgetTempFile(r.tempSlot);
  r.tempSlot = -1;
}
