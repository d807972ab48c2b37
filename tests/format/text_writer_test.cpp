/*
 * Writes lines through the text writer, compares the bytes that reach the file and checks how
 * failures come back. The first error stays in the writer, and flushing or closing returns it, so
 * a caller can write many lines and look at the result once. Creating a file reports its own errno
 * at once. The last test covers the step from an errno and the operation that met it to a run-time
 * error number.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "format/text_file.h"
#include "temp_dir.h"

namespace {

TEST(TextWriter, EveryLineGetsCrLfAndBytesPassUnchanged) {
  TempDir dir;
  const std::string file = dir.File("out.mdf");
  TextWriter writer;
  ASSERT_EQ(CreateTextWriter(writer, file), 0);
  WriteTextLine(writer, "*One");
  WriteTextLine(writer, "");
  // The length is given because of the NUL inside. The LF is part of the line here and must get no
  // CR of its own.
  WriteTextLine(writer, std::string_view("+A\0\xB3\n", 5));
  EXPECT_EQ(CloseTextWriter(writer), 0);
  EXPECT_EQ(writer.fd, -1);
  // 6 bytes for the first line, 2 for the empty one and 5 + 2 for the last make 15.
  EXPECT_EQ(TempDir::Read(file), std::string("*One\r\n\r\n+A\0\xB3\n\r\n", 15));
}

TEST(TextWriter, ALineEndsAsToldAndCrLfIsTheDefault) {
  TempDir dir;
  const std::string file = dir.File("ends.mdf");
  TextWriter writer;
  ASSERT_EQ(CreateTextWriter(writer, file), 0);
  WriteTextLine(writer, "lf", LineEnd::Lf);
  WriteTextLine(writer, "cr", LineEnd::Cr);
  WriteTextLine(writer, "crlf", LineEnd::CrLf);
  WriteTextLine(writer, "");
  WriteTextLine(writer, "none", LineEnd::None);
  EXPECT_EQ(CloseTextWriter(writer), 0);
  EXPECT_EQ(TempDir::Read(file), "lf\ncr\rcrlf\r\n\r\nnone");
}

TEST(TextWriter, ManyLinesArriveInOrderAndReadBack) {
  TempDir dir;
  const std::string file = dir.File("big.mdf");
  TextWriter writer;
  ASSERT_EQ(CreateTextWriter(writer, file), 0);
  std::string expected;
  // The lines come to 58890 bytes: 8 for each besides its number, and 18890 digits.
  for (int i = 0; i < 5000; ++i) {
    const std::string line = "+ECHO " + std::to_string(i);
    WriteTextLine(writer, line);
    expected += line + "\r\n";
  }
  EXPECT_EQ(FlushTextWriter(writer, true), 0);
  // Flushed lines are on the file before it is closed.
  EXPECT_EQ(TempDir::Read(file), expected);
  EXPECT_EQ(CloseTextWriter(writer), 0);

  TextReader reader;
  ASSERT_EQ(OpenTextReader(reader, file), 0);
  std::string line;
  int count = 0;
  while (ReadTextLine(reader, line)) {
    ASSERT_EQ(line, "+ECHO " + std::to_string(count));
    ++count;
  }
  EXPECT_EQ(count, 5000);
  CloseTextReader(reader);
}

TEST(TextWriter, TruncatesAnExistingFile) {
  TempDir dir;
  const std::string file = dir.Write("old.mdf", "a much longer old content\r\n");
  TextWriter writer;
  ASSERT_EQ(CreateTextWriter(writer, file), 0);
  WriteTextLine(writer, "new");
  EXPECT_EQ(CloseTextWriter(writer), 0);
  EXPECT_EQ(TempDir::Read(file), "new\r\n");
}

TEST(TextWriter, FullDiskIsReportedAsWriteError) {
  TextWriter writer;
  // On Linux /dev/full opens like a file and fails each write with ENOSPC, so the error shows only
  // when bytes are passed on, not at creation.
  ASSERT_EQ(CreateTextWriter(writer, "/dev/full"), 0);
  WriteTextLine(writer, "+ECHO A");
  EXPECT_EQ(FlushTextWriter(writer), ENOSPC);
  EXPECT_EQ(writer.error, ENOSPC);
  EXPECT_EQ(RuntimeErrorCode(FileOp::Write, writer.error), 101);
  // The first error stays, and closing still reports it.
  WriteTextLine(writer, "+ECHO B");
  EXPECT_EQ(CloseTextWriter(writer), ENOSPC);
  EXPECT_EQ(writer.fd, -1);
}

TEST(TextWriter, FailureNotFlushedExplicitlyIsReportedByClose) {
  TextWriter writer;
  ASSERT_EQ(CreateTextWriter(writer, "/dev/full"), 0);
  WriteTextLine(writer, "+ECHO A");
  EXPECT_EQ(CloseTextWriter(writer), ENOSPC);
}

TEST(TextWriter, CreateFailuresGiveErrno) {
  TempDir dir;
  TextWriter writer;
  const int missingDir = CreateTextWriter(writer, dir.File("missing/out.mdf"));
  EXPECT_EQ(missingDir, ENOENT);
  EXPECT_EQ(writer.fd, -1);
  EXPECT_EQ(CreateTextWriter(writer, dir.path.string()), EISDIR);
  EXPECT_EQ(RuntimeErrorCode(FileOp::Create, EISDIR), 5);
}

TEST(TextWriter, NoFollowRefusesALinkAndLeavesItsTargetAlone) {
  TempDir dir;
  const std::string target = dir.Write("target", "keep\r\n");
  const std::string link = dir.File("{TEMP}.BAT");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

  TextWriter writer;
  // With the last argument true, a link as the final part of the path is an error, and the file
  // behind it is not even truncated.
  EXPECT_EQ(CreateTextWriter(writer, link, 0666, true), ELOOP);
  EXPECT_EQ(TempDir::Read(target), "keep\r\n");

  // Without that argument the same link is followed and its target replaced, so the refusal above
  // came from the flag alone.
  ASSERT_EQ(CreateTextWriter(writer, link), 0);
  WriteTextLine(writer, "x");
  EXPECT_EQ(CloseTextWriter(writer), 0);
  EXPECT_EQ(TempDir::Read(target), "x\r\n");
}

TEST(TextWriter, ModeIsGivenToTheNewFile) {
  TempDir dir;
  const std::string file = dir.File("private.mdf");
  // A fixed umask makes the result independent of the caller's. It takes nothing from 0600 but
  // would turn 0666 into 0644, so the check below tells the two apart. It holds for the whole
  // process and is put back afterwards.
  const mode_t old = ::umask(022);
  TextWriter writer;
  ASSERT_EQ(CreateTextWriter(writer, file, 0600), 0);
  EXPECT_EQ(CloseTextWriter(writer), 0);
  ::umask(old);
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

struct CodeCase {
  FileOp op;
  int err;
  int code;
};

// The operation matters where the errno alone does not settle the number: EIO gives 100 for Read
// and Open but 101 for Write and Close. ENOMEM gives 203 for both Read and Write, and errno 0
// gives 0.
constexpr CodeCase kCodes[] = {
    {FileOp::Open, 0, 0},         {FileOp::Open, ENOENT, 2},         {FileOp::Rename, ENOENT, 2},
    {FileOp::Open, ENOTDIR, 3},   {FileOp::Create, ENAMETOOLONG, 3}, {FileOp::Create, ELOOP, 3},
    {FileOp::Open, EMFILE, 4},    {FileOp::Create, ENFILE, 4},       {FileOp::Open, EACCES, 5},
    {FileOp::Erase, EPERM, 5},    {FileOp::Create, EROFS, 5},        {FileOp::Open, EISDIR, 5},
    {FileOp::Create, ETXTBSY, 5}, {FileOp::Create, EEXIST, 5},       {FileOp::Read, ENOMEM, 203},
    {FileOp::Write, ENOMEM, 203}, {FileOp::Read, EIO, 100},          {FileOp::Open, EIO, 100},
    {FileOp::Write, EIO, 101},    {FileOp::Write, ENOSPC, 101},      {FileOp::Write, EFBIG, 101},
    {FileOp::Write, EDQUOT, 101}, {FileOp::Close, EIO, 101},         {FileOp::Rename, EXDEV, 101},
    {FileOp::Erase, EBUSY, 101},  {FileOp::Create, ENOSPC, 101},
};

TEST(RuntimeErrorCode, ErrnoAndOperationGiveTheClassicNumber) {
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE("op " + std::to_string(static_cast<int>(c.op)) + " errno " +
                 std::to_string(c.err));
    EXPECT_EQ(RuntimeErrorCode(c.op, c.err), c.code);
  }
}

}  // namespace
