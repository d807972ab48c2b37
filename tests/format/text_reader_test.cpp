/*
 * Writes files byte by byte into a temporary directory and reads them back through a TextReader,
 * comparing the lines, their line ends and the final error. The reader is driven in one order:
 * open, which returns 0 or an errno value, then a line at a time until false, then a look at
 * error, which alone tells the end of the file from a failed read, then close. The awkward places
 * are the edge of a buffer fill, the 1Ah byte that ends the text, and lines longer than what is
 * kept. Other tests reuse one reader to see what an open resets and what it keeps.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "format/text_file.h"
#include "support/odd_files.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;
using Ends = std::vector<LineEnd>;
constexpr LineEnd kNone = LineEnd::None, kLf = LineEnd::Lf, kCr = LineEnd::Cr,
                  kCrLf = LineEnd::CrLf;

// The error starts at -1, which is neither success nor an errno value, so a result that was never
// filled in cannot pass for a good read.
struct ReadResult {
  Lines lines;
  Ends ends;
  int error = -1;
};

ReadResult ReadAll(const std::string& file, std::size_t maxLength = kMaxLineLength) {
  TextReader reader;
  reader.maxLength = maxLength;
  ReadResult got;
  EXPECT_EQ(OpenTextReader(reader, file), 0);
  std::string line;
  // lineEnd describes the line just read and changes with the next call, so it is stored together
  // with its line. The error is likewise taken before the reader is closed.
  while (ReadTextLine(reader, line)) {
    got.lines.push_back(line);
    got.ends.push_back(reader.lineEnd);
  }
  got.error = reader.error;
  EXPECT_EQ(CloseTextReader(reader), 0);
  return got;
}

// The alphabet over and over, so a byte lost or doubled inside a line shifts all that follows and
// shows in the comparison. A shorter filler is the start of a longer one, which lets a cut line be
// expected as Filler(254).
std::string Filler(std::size_t size) {
  std::string s;
  for (std::size_t i = 0; i < size; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// Short lines that put the line end of the line after them at byte 8191,
// the last byte of the first buffer fill, and what follows at the start of
// the second.
std::string LinesUpToByte8191() {
  // Each round adds 102 bytes, and 80 rounds give exactly 8160.
  std::string bytes;
  while (bytes.size() + 102 <= 8160) bytes += Filler(100) + "\r\n";
  // 31 more bytes fill 8160 to 8190, so the next byte a caller appends is number 8191.
  bytes += Filler(8191 - bytes.size());
  return bytes;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  Lines lines;
  Ends ends;
};

std::vector<ReadCase> ReadCases() {
  const std::string split = LinesUpToByte8191();
  Lines splitLines(80, Filler(100));
  // The unfinished line, 31 bytes long. splitEnds has no entry for it, because its line end is
  // what each split case varies.
  splitLines.push_back(Filler(8191 - 80 * 102));
  const Ends splitEnds(80, kCrLf);
  // Takes the lines by value, so each case extends its own copy of the shared start.
  auto with = [](Lines lines, std::initializer_list<std::string> more) {
    lines.insert(lines.end(), more);
    return lines;
  };
  auto then = [](Ends ends, std::initializer_list<LineEnd> more) {
    ends.insert(ends.end(), more);
    return ends;
  };

  // CR LF is one line end but LF CR is two, with an empty line between them, also when a refill
  // comes between the bytes. 1Ah ends the text wherever it stands; it makes a last line only if
  // bytes came before it in that line. A final line end starts no further line, so an LF alone
  // gives one empty line and an empty file none. The literals are split after \x1A because a
  // following b or c would be read as another hex digit. The text with a NUL gives its length, 11,
  // or it would stop at the NUL.
  return {
      {"CR LF", "*One\r\n+ECHO A\r\n", {"*One", "+ECHO A"}, {kCrLf, kCrLf}},
      {"CR only", "*One\r+ECHO A\r", {"*One", "+ECHO A"}, {kCr, kCr}},
      {"LF only", "*One\n+ECHO A\n", {"*One", "+ECHO A"}, {kLf, kLf}},
      {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, {kCrLf, kLf, kCr, kNone}},
      {"LF before CR LF", "a\n\r\nb\r\n", {"a", "", "b"}, {kLf, kCrLf, kCrLf}},
      {"LF after CR LF", "a\r\n\nb\r\n", {"a", "", "b"}, {kCrLf, kLf, kCrLf}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}, {kLf, kCr, kNone}},
      {"empty lines", "a\r\n\r\n\rb\n\n", {"a", "", "", "b", ""}, {kCrLf, kCrLf, kCr, kLf, kLf}},
      {"CR LF split at buffer end", split + "\r\nnext\r\n", with(splitLines, {"next"}),
       then(splitEnds, {kCrLf, kCrLf})},
      {"lone CR at buffer end", split + "\rnext\r\n", with(splitLines, {"next"}),
       then(splitEnds, {kCr, kCrLf})},
      {"LF at buffer end, CR after the refill", split + "\n\rnext", with(splitLines, {"", "next"}),
       then(splitEnds, {kLf, kCr, kNone})},
      {"1Ah in a line",
       "a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b"},
       {kCrLf, kNone}},
      {"1Ah starts a line",
       "a\r\n\x1A"
       "b\r\n",
       {"a"},
       {kCrLf}},
      {"1Ah after CR", "a\r\x1A\nb", {"a"}, {kCr}},
      {"1Ah after LF", "a\n\x1A\rb", {"a"}, {kLf}},
      {"NUL and high bytes",
       std::string("+A\0B\r\n\xB3\xFF\x80\r\n", 11),
       {std::string("+A\0B", 4), "\xB3\xFF\x80"},
       {kCrLf, kCrLf}},
      {"300 characters", "*" + Filler(299) + "\n+NEXT\n", {"*" + Filler(254), "+NEXT"}, {kLf, kLf}},
      {"exactly 255", Filler(255) + "\r\nx\r\n", {Filler(255), "x"}, {kCrLf, kCrLf}},
      {"no final line end", "a\r\nlast", {"a", "last"}, {kCrLf, kNone}},
      {"only a CR", "\r", {""}, {kCr}},
      {"only an LF", "\n", {""}, {kLf}},
      {"only a CR LF", "\r\n", {""}, {kCrLf}},
      {"empty file", "", {}, {}},
      {"only 1Ah", "\x1A", {}, {}},
  };
}

TEST(TextReader, BytesGiveLinesAndTheirEnds) {
  TempDir dir;
  for (const ReadCase& c : ReadCases()) {
    // The bytes are escaped for the message, as many of them are control codes.
    SCOPED_TRACE(std::string(c.name) + ": " + Escaped(c.bytes));
    const ReadResult got = ReadAll(dir.Write("case.mdf", c.bytes));
    EXPECT_EQ(got.lines, c.lines);
    EXPECT_EQ(got.ends, c.ends);
    EXPECT_EQ(got.error, 0);
  }
}

TEST(TextReader, WholeLinesAreKeptWhenTheCutIsOff) {
  TempDir dir;
  // Longer than a buffer fill, so that the line is collected across refills.
  const std::string longest = Filler(20000);
  // The 20000 bytes start at 302 and so reach into a third buffer fill. The last line is one byte
  // over the usual limit and has no line end.
  const std::string file =
      dir.Write("long.mdf", "*" + Filler(299) + "\r\n" + longest + "\n" + Filler(256));
  const ReadResult got = ReadAll(file, kWholeLines);
  EXPECT_EQ(got.lines, (Lines{"*" + Filler(299), longest, Filler(256)}));
  EXPECT_EQ(got.ends, (Ends{kCrLf, kLf, kNone}));

  // The setting outlives opening another file.
  TextReader reader;
  reader.maxLength = kWholeLines;
  std::string line;
  // Opened twice with no close between: the second open has to start again from the first line and
  // still keep maxLength. The size of 300 shows both, as the default would have cut the line at
  // 255.
  ASSERT_EQ(OpenTextReader(reader, file), 0);
  ASSERT_EQ(OpenTextReader(reader, file), 0);
  ASSERT_TRUE(ReadTextLine(reader, line));
  EXPECT_EQ(line.size(), 300u);
  CloseTextReader(reader);
}

TEST(TextReader, MegabyteLineIsSkippedNotCollected) {
  TempDir dir;
  const std::string huge = Filler(3 * 1024 * 1024 + 17);
  const std::string file = dir.Write("huge.mdf", huge + "\r\n+AFTER\r\n");

  TextReader reader;
  ASSERT_EQ(OpenTextReader(reader, file), 0);
  std::string line;
  // The rest of the long line, its CR LF included, has to be passed over in this same call.
  // Otherwise the next call would return a piece of it instead of +AFTER.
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

// What a caller must not take for the whole line (a file name) says so.
TEST(TextReader, ALineLongerThanWhatIsKeptIsMarkedCut) {
  TempDir dir;
  // The lengths are 255, 256, 1 and 9000: the longest that is kept whole, one byte more, a short
  // line to show that the mark is cleared again, and a line longer than a buffer fill that ends
  // with the file.
  const std::string file =
      dir.Write("cut.mdf", Filler(255) + "\r\n" + Filler(256) + "\r\nx\r\n" + Filler(9000));
  TextReader reader;
  ASSERT_EQ(OpenTextReader(reader, file), 0);
  std::string line;
  std::vector<bool> cut;
  while (ReadTextLine(reader, line)) cut.push_back(reader.cut);
  EXPECT_EQ(cut, (std::vector<bool>{false, true, false, true}));
  CloseTextReader(reader);
}

TEST(TextReader, NothingIsReadAfter1AhEvenOnLaterCalls) {
  TempDir dir;
  // The bytes after 1Ah come in with the same read, so the reader has to remember that it reached
  // the end and not go on with what is left in its buffer.
  const std::string file = dir.Write("eof.mdf", "a\x1A\r\nb\r\n");
  TextReader reader;
  ASSERT_EQ(OpenTextReader(reader, file), 0);
  std::string line;
  ASSERT_TRUE(ReadTextLine(reader, line));
  EXPECT_EQ(line, "a");
  EXPECT_FALSE(ReadTextLine(reader, line));
  EXPECT_FALSE(ReadTextLine(reader, line));
  // A call that returns false also empties the line, so the last text does not linger in it.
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
  // Here a regular file stands where the path needs a directory.
  EXPECT_EQ(OpenTextReader(reader, dir.File("plain/x.mdf")), ENOTDIR);
  // The system's open() accepts a directory for reading, so this refusal depends on the reader
  // looking at what kind of file it has. The kind stays set after the failure, for the caller to
  // ask.
  EXPECT_EQ(OpenTextReader(reader, dir.path.string()), EISDIR);
  EXPECT_EQ(reader.fd, -1);
  EXPECT_EQ(reader.kind, FileKind::Directory);
}

TEST(TextReader, AFifoIsRefusedAtOnceAndAFileAfterItOpens) {
  TempDir dir;
  MakeFifo(dir.File("pipe.mdf"));
  TextReader reader;
  {
    // Opening a FIFO for reading normally waits for a writer, and none comes here. The watchdog
    // covers only this block, so it is gone before the ordinary open below.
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
  // False alone would look like the end of the file; error is what tells them apart. The
  // descriptor is set by hand because OpenTextReader would open the file for reading.
  EXPECT_FALSE(ReadTextLine(reader, line));
  EXPECT_EQ(reader.error, EBADF);
  EXPECT_EQ(RuntimeErrorCode(FileOp::Read, reader.error), 100);
  CloseTextReader(reader);
}

TEST(TextReader, ReopeningStartsAfresh) {
  TempDir dir;
  // The two files together hold a CR LF. Within one file that would be a single line end, so a
  // reader that remembered the CR across the open would drop the LF and return b first.
  const std::string first = dir.Write("first.mdf", "a\r");
  const std::string second = dir.Write("second.mdf", "\nb\r\n");
  TextReader reader;
  std::string line;
  ASSERT_EQ(OpenTextReader(reader, first), 0);
  ASSERT_TRUE(ReadTextLine(reader, line));
  // The CR that ended the old file must not swallow the new file's LF, which
  // ends an empty first line there.
  ASSERT_EQ(OpenTextReader(reader, second), 0);
  ASSERT_TRUE(ReadTextLine(reader, line));
  EXPECT_EQ(line, "");
  EXPECT_EQ(reader.lineEnd, LineEnd::Lf);
  ASSERT_TRUE(ReadTextLine(reader, line));
  EXPECT_EQ(line, "b");
  CloseTextReader(reader);
}

}  // namespace
