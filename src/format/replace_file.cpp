#include "format/replace_file.h"

#include <cerrno>

#include "format/file_calls.h"
#include "format/kept_copies.h"
#include "format/temp_files.h"

namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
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
  if (SysOpen(DirectoryOf(path), kOpenRead | kOpenDirectory | kOpenCloseOnExec, 0, fd) != 0) return;
  SysSync(fd);
  SysClose(fd);
}

// The new file gets the old one's owner and group where this process may
// give them; where it may not, they may still be the same already (a user
// saving his own file).
bool OwnerGivenBack(const FileReplacement& r) {
  if (SysChown(r.writer.fd, r.oldOwner, r.oldGroup) == 0) return true;
  FileStatus st;
  return SysFstat(r.writer.fd, st) == 0 && st.owner == r.oldOwner && st.group == r.oldGroup;
}

// `touched`: a write to `to` was tried, so that it may no longer be as it was.
int CopyContents(int from, int to, bool& touched) {
  char buffer[8192];
  for (;;) {
    std::size_t count = 0;
    if (const int err = SysRead(from, buffer, sizeof buffer, count)) return err;
    if (count == 0) return 0;
    touched = true;
    if (const int err = SysWriteAll(to, buffer, count)) return err;
  }
}

// Our own copy, while the old file is still as it was, is worth nothing.
ReplaceResult DroppingCopy(const std::string& copy, ReplaceStep step, int err,
                           const std::string& file) {
  SysUnlink(copy);
  return Failed(step, err, file);
}

// Writes the complete copy in the temporary file into the old file itself.
// The copy first gets a name that says whose it is, so that should the
// program end before the old file is whole again, the next one to open the
// file finds it; from then on it is no longer removed however the program
// ends, and it stays if writing fails once the old file was touched. The
// room the new contents need is set aside first, so that a full disk or a
// quota stops the save while the old file is still whole.
ReplaceResult Overwrite(FileReplacement& r, const FileStamp& written) {
  std::string copy;
  if (const int err = PublishCopy(r.temp, r.base, CopyKind::Recover, copy)) {
    return Abandoned(r, ReplaceStep::Rename, err, r.temp);
  }
  ForgetTempFile(r.tempSlot);
  r.tempSlot = -1;
  r.temp.clear();
  SyncDirectoryOf(copy);
  int from = -1;
  if (const int err = SysOpen(copy, kOpenRead | kOpenNoFollow | kOpenCloseOnExec, 0, from)) {
    return DroppingCopy(copy, ReplaceStep::Overwrite, err, r.target);
  }
  // What is written into the file must be what was written here, not a
  // file someone put under the copy's name since.
  const FileStamp opened = StampOf(from);
  if (opened.device != written.device || opened.inode != written.inode) {
    SysClose(from);
    return Failed(ReplaceStep::Overwrite, EBUSY, r.target);
  }
  int to = -1;
  // Non-blocking: should the name have become a FIFO since, the open must not wait.
  const OpenFlags flags =
      kOpenWrite | kOpenNoFollow | kOpenNoControllingTerminal | kOpenNonBlocking | kOpenCloseOnExec;
  if (const int err = SysOpen(r.target, flags, 0, to)) {
    SysClose(from);
    return DroppingCopy(copy, ReplaceStep::Overwrite, err, r.target);
  }
  const auto size = static_cast<std::int64_t>(written.size);
  if (const int err = SysReserve(to, size)) {
    SysClose(to);
    SysClose(from);
    return DroppingCopy(copy, ReplaceStep::Overwrite, err, r.target);
  }
  bool touched = false;
  int err = CopyContents(from, to, touched);
  if (err == 0) {
    touched = true;
    err = SysTruncate(to, size);
  }
  if (err == 0) err = SysSync(to);
  ReplaceResult done;
  if (err == 0) done.stamp = StampOf(to);
  const int closed = SysClose(to);
  if (err == 0) err = closed;
  SysClose(from);
  if (err != 0) {
    if (!touched) return DroppingCopy(copy, ReplaceStep::Overwrite, err, r.target);
    ReplaceResult result = Failed(ReplaceStep::Overwrite, err, r.target);
    result.keptCopy = copy;
    return result;
  }
  SysUnlink(copy);
  SyncDirectoryOf(copy);
  return done;
}

FileMode CreationMode() {
  return 0666 & ~SysCreationMask();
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
  r.base = target;
  if (options.kind == ReplaceKind::SameFile) {
    FileStatus st;
    const int looked = SysStat(target, st);
    // Only a file that is not there is made anew: one that cannot be
    // looked at would lose its permissions and owner.
    if (looked != 0 && looked != ENOENT) return Failed(ReplaceStep::Create, looked, target);
    r.hadOld = looked == 0;
    r.oldMode = st.permissions;
    r.oldOwner = st.owner;
    r.oldGroup = st.group;
    r.oldLinks = st.links;
    // Without an old file there is nothing to write in place: a new one is
    // made beside it, where the directory allows.
    if (options.copyBase != nullptr && r.hadOld) r.base = options.copyBase;
  } else if (options.kind == ReplaceKind::UnsavedCopy && options.copyBase != nullptr) {
    r.base = options.copyBase;
  }
  // Private until it is complete; then it gets the permissions it is to have.
  std::string temp = r.base + ".XXXXXX";
  int fd = -1;
  if (const int err = SysMakeTemp(temp, kOpenCloseOnExec, fd)) {
    return Failed(ReplaceStep::Create, err, temp);
  }
  r.temp = temp;
  r.tempSlot = RegisterTempFile(temp);
  r.writer.fd = fd;
  return {};
}

ReplaceResult FinishReplacement(FileReplacement& r) {
  if (const int err = FlushTextWriter(r.writer)) {
    return Abandoned(r, ReplaceStep::Write, err, r.temp);
  }
  const ReplaceKind kind = r.options.kind;
  bool inPlace = false;
  FileMode mode = 0;  // 0: as private as it was made
  if (kind == ReplaceKind::SameFile && r.hadOld) {
    inPlace = r.base != r.target || r.oldLinks > 1 || !OwnerGivenBack(r);
    // Written in place, the file keeps its own permissions, and the copy
    // stays private. Otherwise after the owner, whose change clears the
    // set-user-ID and set-group-ID bits.
    if (!inPlace) mode = r.oldMode;
  } else if (kind == ReplaceKind::SameFile || kind == ReplaceKind::Create) {
    mode = CreationMode();
  }
  if (mode != 0) {
    if (const int err = SysChmod(r.writer.fd, mode)) {
      return Abandoned(r, ReplaceStep::Mode, err, r.temp);
    }
  }
  // One sync after the owner and the permissions makes them as lasting as the data.
  if (const int err = FlushTextWriter(r.writer, true)) {
    return Abandoned(r, ReplaceStep::Write, err, r.temp);
  }
  const FileStamp written = StampOf(r.writer.fd);
  if (const int err = CloseTextWriter(r.writer)) {
    return Abandoned(r, ReplaceStep::Close, err, r.temp);
  }
  if (inPlace) return Overwrite(r, written);
  ReplaceResult done;
  done.stamp = written;
  std::string named = r.target;
  int err = 0;
  switch (kind) {
    case ReplaceKind::Replace:
    case ReplaceKind::SameFile:
      // The old file is replaced in one step: there is never a moment without it.
      err = SysRename(r.temp, r.target);
      break;
    case ReplaceKind::Create:
      err = SysRenameNoReplace(r.temp, r.target);
      break;
    case ReplaceKind::UnsavedCopy:
      err = PublishCopy(r.temp, r.base, CopyKind::Unsaved, named);
      done.made = named;
      break;
  }
  if (err != 0) return Abandoned(r, ReplaceStep::Rename, err, r.temp);
  r.temp.clear();
  ForgetTempFile(r.tempSlot);
  r.tempSlot = -1;
  SyncDirectoryOf(named);
  return done;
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
