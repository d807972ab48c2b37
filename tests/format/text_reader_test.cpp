#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "format/text_file.h"
#include "support/special_files.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

Lines ReadAll(const std::string& file, int* error = nullptr) {
  TextReader reader;
  Lines lines;
  EXPECT_EQ(OpenTextReader(reader, file), 0);
  std::string line;
  while (ReadTextLine(reader, line)) lines.push_back(line);
  if (error != nullptr) *error = reader.error;
  EXPECT_EQ(CloseTextReader(reader), 0);
  return lines;
}

std::string Filler(std::size_t size) {
  std::string s;
  for (std::size_t i = 0; i < size; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// Short lines that put the CR of the line after them at byte 8191, the last
// byte of the first buffer fill, and its LF at the start of the second.
std::string LinesUpToByte8191() {
  std::string bytes;
  while (bytes.size() + 102 <= 8160) bytes += Filler(100) + "\r\n";
  bytes += Filler(8191 - bytes.size());
  return bytes;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

std::vector<ReadCase> ReadCases() {
  const std::string split = LinesUpToByte8191();
  Lines splitLines(80, Filler(100));
  splitLines.push_back(Filler(8191 - 80 * 102));
  splitLines.push_back("next");

  return {
      {"CR LF", "*One\r\n+ECHO A\r\n", {"*One", "+ECHO A"}},
      {"CR only", "*One\r+ECHO A\r", {"*One", "+ECHO A"}},
      {"LF only is one line", "*One\n+ECHO A\n", {"*One\n+ECHO A\n"}},
      {"LF before CR is text", "a\n\r\nb\r\n", {"a\n", "b"}},
      {"second LF is text", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"LF CR", "a\n\rb", {"a\n", "b"}},
      {"empty lines", "a\r\n\r\n\rb\r\n", {"a", "", "", "b"}},
      {"CR LF split at buffer end", split + "\r\nnext\r\n", splitLines},
      {"1Ah in a line",
       "a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"1Ah starts a line",
       "a\r\n\x1A"
       "b\r\n",
       {"a"}},
      {"1Ah after CR", "a\r\x1A\nb", {"a"}},
      {"NUL and high bytes",
       std::string("+A\0B\r\n\xB3\xFF\x80\r\n", 10),
       {std::string("+A\0B", 4), "\xB3\xFF\x80"}},
      {"300 characters", "*" + Filler(299) + "\r\n+NEXT\r\n", {"*" + Filler(254), "+NEXT"}},
      {"exactly 255", Filler(255) + "\r\nx\r\n", {Filler(255), "x"}},
      {"no final line end", "a\r\nlast", {"a", "last"}},
      {"only a CR", "\r", {""}},
      {"only a CR LF", "\r\n", {""}},
      {"empty file", "", {}},
      {"only 1Ah", "\x1A", {}},
  };
}

TEST(TextReader, BytesGiveLines) {
  TempDir dir;
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(std::string(c.name) + ": " + Escaped(c.bytes));
    const std::string file = dir.Write("case.mdf", c.bytes);
    int error = -1;
    EXPECT_EQ(ReadAll(file, &error), c.lines);
    EXPECT_EQ(error, 0);
  }
}

TEST(TextReader, MegabyteLineIsSkippedNotCollected) {
  TempDir dir;
  const std::string huge = Filler(3 * 1024 * 1024 + 17);
  const std::string file = dir.Write("huge.mdf", huge + "\r\n+AFTER\r\n");

  TextReader reader;
  ASSERT_EQ(OpenTextReader(reader, file), 0);
  std::string line;
  ASSERT_TRUE(ReadTextLine(reader, line));
  EXPECT_EQ(line, huge.substr(0, kMaxLineLength));
  // Collecting the whole line and cutting it afterwards leaves this large.
  EXPECT_LT(line.capacity(), 4096u);
  ASSERT_TRUE(ReadTextLine(reader, line));
  EXPECT_EQ(line, "+AFTER");
  EXPECT_FALSE(ReadTextLine(reader, line));
  EXPECT_EQ(reader.error, 0);
  CloseTextReader(reader);
}

TEST(TextReader, NothingIsReadAfter1AhEvenOnLaterCalls) {
  TempDir dir;
  const std::string file = dir.Write("eof.mdf", "a\x1A\r\nb\r\n");
  TextReader reader;
  ASSERT_EQ(OpenTextReader(reader, file), 0);
  std::string line;
  ASSERT_TRUE(ReadTextLine(reader, line));
  EXPECT_EQ(line, "a");
  EXPECT_FALSE(ReadTextLine(reader, line));
  EXPECT_FALSE(ReadTextLine(reader, line));
  EXPECT_TRUE(line.empty());
  CloseTextReader(reader);
}

TEST(TextReader, OpenFailuresGiveErrno) {
  TempDir dir;
  TextReader reader;
  EXPECT_EQ(OpenTextReader(reader, dir.File("missing.mdf")), ENOENT);
  EXPECT_EQ(reader.fd, -1);
  EXPECT_EQ(OpenTextReader(reader, dir.File("missing/x.mdf")), ENOENT);
  dir.Write("plain", "x");
  EXPECT_EQ(OpenTextReader(reader, dir.File("plain/x.mdf")), ENOTDIR);
  EXPECT_EQ(OpenTextReader(reader, dir.path.string()), EISDIR);
  EXPECT_EQ(reader.fd, -1);
  EXPECT_EQ(reader.kind, FileKind::Directory);
}

TEST(TextReader, AFifoIsRefusedAtOnceAndAFileAfterItOpens) {
  TempDir dir;
  MakeFifo(dir.File("pipe.mdf"));
  TextReader reader;
  {
    HangWatchdog watchdog;
    EXPECT_EQ(OpenTextReader(reader, dir.File("pipe.mdf")), EPERM);
  }
  EXPECT_EQ(reader.fd, -1);
  EXPECT_EQ(reader.kind, FileKind::Fifo);
  // What the refusal noted does not stay with the next open.
  ASSERT_EQ(OpenTextReader(reader, dir.Write("plain.mdf", "a\r\n")), 0);
  EXPECT_EQ(reader.kind, FileKind::Regular);
  CloseTextReader(reader);
}

TEST(TextReader, ReadFailureIsReportedNotTakenForTheEnd) {
  TempDir dir;
  const std::string file = dir.Write("w.mdf", "a\r\n");
  TextReader reader;
  // A descriptor that cannot be read from makes read() fail.
  reader.fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(reader.fd, 0);
  std::string line;
  EXPECT_FALSE(ReadTextLine(reader, line));
  EXPECT_EQ(reader.error, EBADF);
  EXPECT_EQ(RuntimeErrorCode(FileOp::Read, reader.error), 100);
  CloseTextReader(reader);
}

TEST(TextReader, ReopeningStartsAfresh) {
  TempDir dir;
  const std::string first = dir.Write("first.mdf", "a\r");
  const std::string second = dir.Write("second.mdf", "\nb\r\n");
  TextReader reader;
  std::string line;
  ASSERT_EQ(OpenTextReader(reader, first), 0);
  ASSERT_TRUE(ReadTextLine(reader, line));
  // The CR that ended the old file must not swallow the new file's LF.
  ASSERT_EQ(OpenTextReader(reader, second), 0);
  ASSERT_TRUE(ReadTextLine(reader, line));
  EXPECT_EQ(line, "\nb");
  CloseTextReader(reader);
}

}  // namespace
