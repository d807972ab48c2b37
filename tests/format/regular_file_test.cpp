// Opening only regular files, without ever waiting, and naming the directory
// of a path that is at fault.
#include "format/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/odd_files.h"
#include "temp_dir.h"

namespace {

// Gives words for a kind, so that a failed comparison prints "FIFO" and not a bare number.
const char* KindName(FileKind kind) {
  switch (kind) {
    case FileKind::Regular:
      return "regular";
    case FileKind::Directory:
      return "directory";
    case FileKind::Fifo:
      return "FIFO";
    case FileKind::CharDevice:
      return "character device";
    case FileKind::BlockDevice:
      return "block device";
    case FileKind::Socket:
      return "socket";
    case FileKind::Other:
      return "other";
  }
  // Reached only with a value that is none of the enumerators.
  return "?";
}

// Every kind of name the opener meets, in one directory.
struct Names {
  // Owns the directory, so everything made below goes away with this object.
  TempDir dir;
  Names() {
    dir.Write("menu.MDF", "%T\r\n*A\r\n");
    std::filesystem::create_directory(dir.path / "sub");
    // Nothing opens the other end, so a plain blocking open for reading or for writing alone would
    // wait here.
    MakeFifo(dir.File("pipe.MDF"));
    MakeSocket(dir.File("sock.MDF"));
    std::filesystem::create_symlink(dir.File("menu.MDF"), dir.path / "link.MDF");
    std::filesystem::create_symlink(dir.File("pipe.MDF"), dir.path / "pipelink.MDF");
    // With no permission bits set, opening it gives EACCES to an ordinary user.
    dir.Write("locked.MDF", "x");
    ::chmod(dir.File("locked.MDF").c_str(), 0);
  }
};

struct OpenCase {
  const char* what;
  std::string path;
  int access;
  int error;  // 0: opened
  // Regular is also what is expected when the path could not be opened at all, as with ENOENT, so
  // the kind says something about a refusal only together with the error.
  FileKind kind;
};

TEST(OpenRegularFile, TakesOnlyRegularFilesAndSaysWhatElseItWas) {
  Names n;
  const TempDir& d = n.dir;
  std::vector<OpenCase> cases = {
      {"regular file", d.File("menu.MDF"), O_RDONLY, 0, FileKind::Regular},
      {"regular file, read and write", d.File("menu.MDF"), O_RDWR, 0, FileKind::Regular},
      {"link to a regular file", d.File("link.MDF"), O_RDONLY, 0, FileKind::Regular},
      {"directory", d.File("sub"), O_RDONLY, EISDIR, FileKind::Directory},
      {"directory, read and write", d.File("sub"), O_RDWR, EISDIR, FileKind::Directory},
      {"FIFO", d.File("pipe.MDF"), O_RDONLY, EPERM, FileKind::Fifo},
      {"FIFO, read and write", d.File("pipe.MDF"), O_RDWR, EPERM, FileKind::Fifo},
      {"FIFO, write only", d.File("pipe.MDF"), O_WRONLY, EPERM, FileKind::Fifo},
      {"link to a FIFO", d.File("pipelink.MDF"), O_RDONLY, EPERM, FileKind::Fifo},
      {"character device", "/dev/null", O_RDWR, EPERM, FileKind::CharDevice},
      {"socket", d.File("sock.MDF"), O_RDONLY, EPERM, FileKind::Socket},
      {"missing file", d.File("gone.MDF"), O_RDONLY, ENOENT, FileKind::Regular},
      {"missing directory", d.File("nodir/x.MDF"), O_RDONLY, ENOENT, FileKind::Regular},
      {"file as a directory", d.File("menu.MDF/x.MDF"), O_RDONLY, ENOTDIR, FileKind::Regular},
  };
  // Root passes over the permission bits and would open the file, so the case holds only for other
  // users.
  if (!RunningAsRoot()) {
    cases.push_back({"unreadable", d.File("locked.MDF"), O_RDONLY, EACCES, FileKind::Regular});
  }
  // In place before the first open and until the loop is over, because an open that waits on a
  // FIFO would never come back to fail an expectation.
  HangWatchdog watchdog;
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    const OpenedFile file = OpenRegularFile(c.path, c.access);
    EXPECT_EQ(file.error, c.error) << std::strerror(file.error);
    // One side is a std::string so that the text is compared and not two pointers.
    EXPECT_EQ(KindName(file.kind), std::string(KindName(c.kind)));
    // A refusal must hand out no descriptor, so there is nothing to read or close.
    if (c.error != 0) {
      EXPECT_EQ(file.fd, -1);
      continue;
    }
    // Fatal, as the checks below need a valid descriptor.
    ASSERT_GE(file.fd, 0);
    // Blocking again for the reads that follow, and not handed to children.
    EXPECT_EQ(::fcntl(file.fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0);
    // The flags dropped or added while opening must not have changed the access asked for.
    EXPECT_EQ(::fcntl(file.fd, F_GETFL) & O_ACCMODE, c.access);
    char first = 0;
    // Each case that opens reaches menu.MDF, directly or by its link, and that file starts with
    // '%'.
    EXPECT_EQ(::read(file.fd, &first, 1), 1);
    EXPECT_EQ(first, '%');
    ::close(file.fd);
  }
}

TEST(OpenRegularFile, LeavesNoDescriptorOpenOnARefusal) {
  Names n;
  // dup gives the lowest free number, so once closed this number is the one the next dup must get.
  const int probe = ::dup(0);
  ::close(probe);
  for (const char* name : {"sub", "pipe.MDF", "sock.MDF", "gone.MDF"}) {
    OpenRegularFile(n.dir.File(name), O_RDWR);
    // Had the refused open kept a descriptor, it would hold the probe's number and this one would
    // be higher: with a probe of 3, next would be 4.
    const int next = ::dup(0);
    EXPECT_EQ(next, probe) << name << " left a descriptor open";
    ::close(next);
  }
}

struct FaultCase {
  const char* what;
  std::string path;  // relative to the scratch directory
  int error;
  // Ends at the first component at fault: for "a/m/n/x.MDF" with only "a" present it is "a/m", not
  // "a/m/n".
  std::string part;  // relative to the scratch directory; empty: none
};

// Only the directories on the way are judged. A missing last component is no fault, since it may
// be a file yet to be made, while a trailing slash turns it into a directory that must exist.
TEST(FindPathFault, NamesTheFirstDirectoryMissingOrNotADirectory) {
  TempDir d;
  std::filesystem::create_directories(d.path / "a" / "b");
  d.Write("a/file", "x");
  const std::vector<FaultCase> cases = {
      {"only the file is missing", "a/b/x.MDF", 0, ""},
      {"last directory missing", "a/b/c/x.MDF", ENOENT, "a/b/c"},
      {"the first missing one of several", "a/m/n/x.MDF", ENOENT, "a/m"},
      {"a file where a directory should be", "a/file/x.MDF", ENOTDIR, "a/file"},
      {"doubled slashes are kept as written", "a//m//x.MDF", ENOENT, "a//m"},
      {"a trailing slash makes the last part a directory", "a/file/", ENOTDIR, "a/file"},
      {"an existing file", "a/file", 0, ""},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string prefix = d.path.string() + "/";
    const PathFault fault = FindPathFault(prefix + c.path);
    EXPECT_EQ(fault.error, c.error);
    // Without a fault the part is empty, so the prefix must not be added.
    EXPECT_EQ(fault.part, c.part.empty() ? "" : prefix + c.part);
  }
}

TEST(FindPathFault, RelativeNamesAndNamesWithoutADirectory) {
  TempDir d;
  const std::filesystem::path old = std::filesystem::current_path();
  // The working directory belongs to the whole process, so the calls that depend on it are made
  // together and their results checked after it is restored.
  std::filesystem::current_path(d.path);
  d.Write("plain", "x");
  const PathFault missing = FindPathFault("nodir/x.MDF");
  const PathFault notDir = FindPathFault("plain/x.MDF");
  // With no slash there is no directory to be at fault, even though the file does not exist.
  const PathFault bare = FindPathFault("x.MDF");
  // Before the expectations and before the scratch directory is removed, so that later tests do
  // not start in a deleted directory.
  std::filesystem::current_path(old);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(missing.part, "nodir");
  EXPECT_EQ(notDir.error, ENOTDIR);
  EXPECT_EQ(notDir.part, "plain");
  EXPECT_EQ(bare.error, 0);
  EXPECT_EQ(bare.part, "");
}

TEST(ErrnoText, TheSystemsEnglishWordsWhateverTheLocale) {
  EXPECT_EQ(ErrnoText(EACCES), "Permission denied");
  EXPECT_EQ(ErrnoText(ELOOP), "Too many levels of symbolic links");
  // A number the system has no text for is still shown to the user.
  EXPECT_EQ(ErrnoText(99999), "Error 99999");
}

}  // namespace
