#include "format/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "format/file_calls.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfFile = 0x1A;

// Pending output is written once it reaches this size, so a long file never
// sits in memory whole.
constexpr std::size_t kWriteChunk = 8192;

// Refills the buffer from the start; false at the physical end or on an error.
bool FillBuffer(TextReader& reader) {
  reader.pos = 0;
  reader.len = 0;
  if (reader.atEnd) return false;
  std::size_t n = 0;
  const int err = QuietRead(reader.fd, reader.buffer, sizeof reader.buffer, n);
  if (err != 0 || n == 0) {
    reader.error = err;
    reader.atEnd = true;
    return false;
  }
  reader.len = n;
  const bool fileStart = reader.scan.fed == 0;
  // 1Ah (Ctrl-Z) is the DOS end-of-file mark: nothing after it belongs to the file.
  const void* eof = std::memchr(reader.buffer, kEndOfFile, reader.len);
  const std::size_t counted =
      eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - reader.buffer) : reader.len;
  ScanBytes(reader.scan, std::string_view(reader.buffer, counted));
  if (fileStart && reader.scan.bom) reader.pos = kUtf8Bom.size();
  // A file holding only the mark has no lines.
  return reader.pos < reader.len;
}

// Why a run of a line's bytes in the buffer ended.
enum class RunEnd : std::uint8_t { BufferEnd, Lf, Cr, EndOfFile, OutOfMemory };

// Appends as many bytes as fit under reader.maxLength; the rest are skipped,
// never collected. False when out of memory.
bool KeepBytes(TextReader& reader, std::string& line, const char* bytes, std::size_t count) {
  try {
    const std::size_t room = reader.maxLength - line.size();
    if (count > room) reader.cut = true;
    line.append(bytes, std::min(count, room));
    return true;
  } catch (const std::bad_alloc&) {
    // Only a line kept whole (kWholeLines) can grow this large.
    reader.error = ENOMEM;
    reader.atEnd = true;
    return false;
  }
}

// Takes the line's bytes from the buffer up to a CR, an LF or a 1Ah, and
// steps past a CR or an LF.
RunEnd TakeRun(TextReader& reader, std::string& line, bool& started) {
  const char* begin = reader.buffer + reader.pos;
  const char* end = reader.buffer + reader.len;
  const char* stop =
      std::find_if(begin, end, [](char c) { return c == kCr || c == kLf || c == kEndOfFile; });
  const auto scanned = static_cast<std::size_t>(stop - begin);
  if (!KeepBytes(reader, line, begin, scanned)) return RunEnd::OutOfMemory;
  started = started || scanned > 0;
  reader.pos += scanned;
  if (stop == end) return RunEnd::BufferEnd;
  if (*stop == kEndOfFile) {
    // Nothing after 1Ah is ever read.
    reader.atEnd = true;
    reader.pos = reader.len;
    return RunEnd::EndOfFile;
  }
  ++reader.pos;
  return *stop == kLf ? RunEnd::Lf : RunEnd::Cr;
}

// After a CR, an immediately following LF belongs to the same line end,
// also when it starts the next buffer fill.
void JoinLfAfterCr(TextReader& reader) {
  if (reader.pos == reader.len && !FillBuffer(reader)) return;
  if (reader.buffer[reader.pos] == kLf) {
    ++reader.pos;
    reader.lineEnd = LineEnd::CrLf;
  }
}

void RecordError(TextWriter& writer, int err) {
  if (writer.error == 0) writer.error = err;
}

void WritePending(TextWriter& writer) {
  if (writer.pending.empty()) return;
  const int err =
      writer.fd < 0 ? EBADF : SysWriteAll(writer.fd, writer.pending.data(), writer.pending.size());
  writer.pending.clear();
  if (err != 0) RecordError(writer, err);
}

}  // namespace

int OpenTextReader(TextReader& reader, const std::string& path) {
  CloseTextReader(reader);
  reader.pos = 0;
  reader.len = 0;
  reader.atEnd = false;
  reader.error = 0;
  reader.scan = EncodingScan{};
  const OpenedFile file = OpenRegularFile(path, kOpenRead);
  reader.kind = file.kind;
  if (file.fd < 0) return file.error;
  reader.fd = file.fd;
  return 0;
}

bool ReadTextLine(TextReader& reader, std::string& line) {
  line.clear();
  reader.lineEnd = LineEnd::None;
  reader.cut = false;
  if (reader.fd < 0) {
    if (reader.error == 0) reader.error = EBADF;
    return false;
  }
  bool started = false;  // a byte of this line was read
  for (;;) {
    if (reader.pos == reader.len && !FillBuffer(reader)) break;
    const RunEnd run = TakeRun(reader, line, started);
    if (run == RunEnd::BufferEnd) continue;
    if (run == RunEnd::Lf) {
      reader.lineEnd = LineEnd::Lf;
      return true;
    }
    if (run == RunEnd::Cr) {
      // A read failing after the CR is reported by the next call: the line
      // itself is complete.
      reader.lineEnd = LineEnd::Cr;
      JoinLfAfterCr(reader);
      return true;
    }
    break;  // a 1Ah, or no memory left for the line
  }
  if (reader.error != 0) {
    line.clear();
    return false;
  }
  return started;
}

int CloseTextReader(TextReader& reader) {
  if (reader.fd < 0) return 0;
  const int result = QuietClose(reader.fd);
  reader.fd = -1;
  return result;
}

int CreateTextWriter(TextWriter& writer, const std::string& path, unsigned mode, bool noFollow) {
  // Flush and close a writer still open before reusing it.
  if (writer.fd >= 0) CloseTextWriter(writer);
  writer.pending.clear();
  writer.error = 0;
  OpenFlags flags = kOpenWrite | kOpenCreate | kOpenTruncate | kOpenCloseOnExec;
  if (noFollow) flags |= kOpenNoFollow;
  int fd = -1;
  writer.error = SysOpen(path, flags, mode, fd);
  if (writer.error == 0) writer.fd = fd;
  return writer.error;
}

void WriteTextLine(TextWriter& writer, std::string_view line, LineEnd end) {
  // After a failure nothing more can reach the file; do not buffer it.
  if (writer.error != 0) return;
  writer.pending.append(line);
  if (end == LineEnd::Cr || end == LineEnd::CrLf) writer.pending += kCr;
  if (end == LineEnd::Lf || end == LineEnd::CrLf) writer.pending += kLf;
  if (writer.pending.size() >= kWriteChunk) WritePending(writer);
}

int FlushTextWriter(TextWriter& writer, bool sync) {
  WritePending(writer);
  if (sync && writer.error == 0 && writer.fd >= 0) {
    const int err = SysSync(writer.fd);
    // EINVAL: fsync on a pipe or device, which has nothing to sync.
    if (err != 0 && err != EINVAL) RecordError(writer, err);
  }
  return writer.error;
}

int CloseTextWriter(TextWriter& writer) {
  WritePending(writer);
  if (writer.fd >= 0) {
    // close can be the first to report a failed write (network file systems).
    if (const int err = SysClose(writer.fd)) RecordError(writer, err);
    writer.fd = -1;
  }
  return writer.error;
}

int RuntimeErrorCode(FileOp op, int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return 5;
    case ENOMEM:
      return 203;
    default:
      return op == FileOp::Open || op == FileOp::Read ? 100 : 101;
  }
}
