// The text writer on the file calls: a call a signal interrupted is made
// again, a short write goes on with the rest, and what does fail is the
// writer's error. And where an open file lies, asked through them.
#include "format/file_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/temp_dir.h"
#include "format/text_file.h"
#include "support/fake_file_calls.h"

namespace {

using Names = std::vector<std::string>;

// Each case injects at most one fault, into the first call of its kind, then compares the writer's
// result, the bytes left in the file and the exact sequence of calls. The sequence tells a retry
// from a call that was given up: after a failed write no sync follows, yet the close is still
// made.
TEST(FileCalls, TheTextWriterRetriesGoesOnAndReportsWhatFails) {
  struct Case {
    const char* what;
    const char* call;  // fails with `error`, or as a write takes only `took` bytes
    int error;
    // Optional so that a write taking 0 bytes differs from a case with no short write.
    std::optional<std::size_t> took;
    int result;
    std::string bytes;  // the file's, afterwards
    Names trace;
  };
  const Case cases[] = {
      {"no fault", "", 0, {}, 0, "one\r\ntwo\r\n", {"open F", "write F 10", "fsync F", "close F"}},
      {"an interrupted open",
       "open",
       EINTR,
       {},
       0,
       "one\r\ntwo\r\n",
       {"open F: EINTR", "open F", "write F 10", "fsync F", "close F"}},
      {"an interrupted write",
       "write",
       EINTR,
       {},
       0,
       "one\r\ntwo\r\n",
       {"open F", "write F 10: EINTR", "write F 10", "fsync F", "close F"}},
      {"a short write",
       "write",
       0,
       4,
       0,
       "one\r\ntwo\r\n",
       {"open F", "write F 10: took 4", "write F 6", "fsync F", "close F"}},
      {"a write that takes nothing",
       "write",
       0,
       0,
       EIO,
       "",
       {"open F", "write F 10: took 0", "close F"}},
      {"an interrupted sync",
       "fsync",
       EINTR,
       {},
       0,
       "one\r\ntwo\r\n",
       {"open F", "write F 10", "fsync F: EINTR", "fsync F", "close F"}},
      {"an interrupted close: not made again, and no failure",
       "close",
       EINTR,
       {},
       0,
       "one\r\ntwo\r\n",
       {"open F", "write F 10", "fsync F", "close F: EINTR"}},
      {"a full disk", "write", ENOSPC, {}, ENOSPC, "", {"open F", "write F 10: ENOSPC", "close F"}},
      {"a failed sync",
       "fsync",
       EIO,
       {},
       EIO,
       "one\r\ntwo\r\n",
       {"open F", "write F 10", "fsync F: EIO", "close F"}},
      {"a failed close",
       "close",
       EDQUOT,
       {},
       EDQUOT,
       "one\r\ntwo\r\n",
       {"open F", "write F 10", "fsync F", "close F: EDQUOT"}},
  };
  // Directory, fake and writer are new for each case, so neither files nor counted calls carry
  // over to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = dir.File("F");
    FakeFileCalls fake;
    // Asks whether a count is set, not whether it is nonzero, so the case that takes 0 bytes comes
    // here too.
    if (c.took) {
      fake.ShortWrite(1, *c.took);
    } else if (c.error != 0) {
      // Only the first such call fails, so a repeated call succeeds.
      fake.Fail(c.call, 1, c.error);
    }
    TextWriter writer;
    ASSERT_EQ(CreateTextWriter(writer, file), 0);
    WriteTextLine(writer, "one");
    WriteTextLine(writer, "two");
    // Each line is 5 bytes with its CR LF, and both leave in one write of 10. After a short write
    // of 4, the next is for the remaining 6.
    FlushTextWriter(writer, true);
    // The results of the earlier calls are not looked at, because closing reports an error met by
    // any of them.
    EXPECT_EQ(CloseTextWriter(writer), c.result);
    EXPECT_EQ(TempDir::Read(file), c.bytes);
    Names trace = fake.Trace();
    // The scratch directory's name is the test's, not the writer's.
    for (std::string& line : trace) {
      // Replaces every occurrence. It ends because the path is longer than the "F" put in its
      // place.
      for (std::size_t at; (at = line.find(file)) != std::string::npos;)
        line.replace(at, file.size(), "F");
    }
    EXPECT_EQ(trace, c.trace);
  }
}

// Where an open file lies is asked of the descriptor: the file reached
// through a link, still the one opened after the link was pointed
// elsewhere, and a path longer than a first guess at its length, whole.
TEST(FileCalls, TheOpenedPathIsWhereTheOpenedFileLies) {
  TempDir dir;
  const std::string real = std::filesystem::canonical(dir.path).string();
  std::filesystem::create_directory(dir.File("a"));
  const std::string deep(200, 'd');
  std::filesystem::create_directories(dir.File("a/" + deep + "/" + deep));
  dir.Write("a/T.MDF", "t");
  dir.Write("OTHER.MDF", "o");
  dir.Write("a/" + deep + "/" + deep + "/DEEP.MDF", "d");
  std::filesystem::create_symlink("a/T.MDF", dir.File("LINK.MDF"));

  int fd = -1;
  ASSERT_EQ(SysOpen(dir.File("LINK.MDF"), O_RDONLY, 0, fd), 0);
  std::filesystem::remove(dir.File("LINK.MDF"));
  std::filesystem::create_symlink("OTHER.MDF", dir.File("LINK.MDF"));
  std::string path;
  EXPECT_EQ(SysOpenedPath(fd, path), 0);
  EXPECT_EQ(path, real + "/a/T.MDF");
  SysClose(fd);

  ASSERT_EQ(SysOpen(dir.File("a/" + deep + "/" + deep + "/DEEP.MDF"), O_RDONLY, 0, fd), 0);
  EXPECT_EQ(SysOpenedPath(fd, path), 0);
  EXPECT_EQ(path, real + "/a/" + deep + "/" + deep + "/DEEP.MDF");
  SysClose(fd);

  // A failure is the call's, through the table like every other.
  FakeFileCalls fake;
  fake.Fail("readlink", 1, EACCES);
  EXPECT_EQ(SysOpenedPath(0, path), EACCES);
  EXPECT_EQ(path, "");
}

}  // namespace
