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

// Remove the unfinished temporary file; the untouched old file stays the
// good copy.
ReplaceResult Abandoned(FileReplacement& r, ReplaceStep step, int err, const std::string& file) {
  ReplaceResult result = Failed(step, err, file);
  AbandonReplacement(r);
  return result;
}

// Best-effort fsync of the directory, so that a rename (or a new name)
// reaches the disk, not only the page cache; failing to open the directory
// is not a failure of the save.
void SyncDirectoryOf(const std::string& path) {
  int fd = -1;
  if (SysOpen(DirectoryOf(path), kOpenRead | kOpenDirectory | kOpenCloseOnExec, 0, fd) != 0) return;
  SysSync(fd);
  SysClose(fd);
}

// The new file gets the old one's owner and group where this process may
// chown; where it may not, they may already match (a user saving their own
// file).
bool OwnerGivenBack(const FileReplacement& r) {
  if (SysChown(r.writer.fd, r.oldOwner, r.oldGroup) == 0) return true;
  FileStatus st;
  return SysFstat(r.writer.fd, st) == 0 && st.owner == r.oldOwner && st.group == r.oldGroup;
}

// `touched`: a write to `to` was attempted, so it may have changed.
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

// While the old file is still intact, our copy is not needed: remove it.
ReplaceResult DroppingCopy(const std::string& copy, ReplaceStep step, int err,
                           const std::string& file) {
  SysUnlink(copy);
  return Failed(step, err, file);
}

// Overwrites the old file in place from the complete copy in the temporary
// file. The copy is first renamed to a name that identifies it, so that if
// the program dies before the old file is whole again, the next program to
// open the file finds it; from then on it is kept however the program ends,
// and stays if writing fails after the old file was touched. The space the
// new contents need is reserved first (fallocate), so that a full disk or
// quota stops the save while the old file is still intact.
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
  // Check that the copy is still our file, not one someone put under its
  // name since.
  const FileStamp opened = StampOf(from);
  if (opened.device != written.device || opened.inode != written.inode) {
    SysClose(from);
    return Failed(ReplaceStep::Overwrite, EBUSY, r.target);
  }
  int to = -1;
  // O_NONBLOCK: if the name has become a FIFO meanwhile, open must not block.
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
    // Only a missing file is created anew: one that cannot be stat'ed would
    // lose its permissions and owner.
    if (looked != 0 && looked != ENOENT) return Failed(ReplaceStep::Create, looked, target);
    r.hadOld = looked == 0;
    r.oldMode = st.permissions;
    r.oldOwner = st.owner;
    r.oldGroup = st.group;
    r.oldLinks = st.links;
    // Without an old file there is nothing to overwrite in place: create a
    // new one beside it, where the directory allows.
    if (options.copyBase != nullptr && r.hadOld) r.base = options.copyBase;
  } else if (options.kind == ReplaceKind::UnsavedCopy && options.copyBase != nullptr) {
    r.base = options.copyBase;
  }
  // Mode 0600 until complete; then it gets its final permissions.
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
  FileMode mode = 0;  // 0: keep the private mode it was created with
  if (kind == ReplaceKind::SameFile && r.hadOld) {
    inPlace = r.base != r.target || r.oldLinks > 1 || !OwnerGivenBack(r);
    // Overwritten in place, the file keeps its own permissions and the copy
    // stays private. Otherwise chmod after chown, which clears the setuid
    // and setgid bits.
    if (!inPlace) mode = r.oldMode;
  } else if (kind == ReplaceKind::SameFile || kind == ReplaceKind::Create) {
    mode = CreationMode();
  }
  if (mode != 0) {
    if (const int err = SysChmod(r.writer.fd, mode)) {
      return Abandoned(r, ReplaceStep::Mode, err, r.temp);
    }
  }
  // One fsync after chown and chmod makes them as durable as the data.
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
      // rename replaces the old file atomically: the name always exists.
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
  // Drop buffered output: the file is being removed.
  r.writer.pending.clear();
  if (r.writer.fd >= 0) CloseTextWriter(r.writer);
  if (!r.temp.empty()) SysUnlink(r.temp);
  r.temp.clear();
  ForgetTempFile(r.tempSlot);
  r.tempSlot = -1;
}
