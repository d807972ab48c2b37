// Line-based reading and writing of the programs' text files: a line ends at
// LF, CR LF or a lone CR, a 1Ah byte ends the file, and by default at most
// 255 bytes of a line are kept. Bytes pass through unchanged (a UTF-8
// byte-order mark at the start is recorded and stripped). Errors are
// returned as errno values, never thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "format/encoding.h"
#include "format/regular_file.h"

inline constexpr std::size_t kMaxLineLength = 255;
// As a reader's maxLength: lines are kept whole.
inline constexpr std::size_t kWholeLines = std::numeric_limits<std::size_t>::max();

// How a line ended in the file. None: end of file, or a 1Ah, right after
// the line's text.
enum class LineEnd : std::uint8_t { None, Lf, Cr, CrLf };

struct TextReader {
  int fd = -1;
  char buffer[8192];
  std::size_t pos = 0;
  std::size_t len = 0;
  // Bytes of a line kept, the rest skipped; preserved across opens.
  std::size_t maxLength = kMaxLineLength;
  bool atEnd = false;                 // physical end or a 1Ah byte was reached
  LineEnd lineEnd = LineEnd::None;    // how the line last read ended
  bool cut = false;                   // the line last read was truncated
  int error = 0;                      // errno of a failed read, 0 if none
  FileKind kind = FileKind::Regular;  // the type the last open refused, if not a regular file
  // Encoding detection over every byte read so far (up to a 1Ah): once the
  // last line is read, ScannedEncoding(scan) is the file's. A byte-order
  // mark is not part of the first line; scan.bom records it.
  EncodingScan scan{};
};

// 0 on success, else errno (the reader stays closed). Only a regular file is
// opened, and open never blocks: anything else is refused with EISDIR (a
// directory) or EPERM, and reader.kind gives its type. A reader still open
// is closed first.
int OpenTextReader(TextReader& reader, const std::string& path);
// Reads the next line into `line` (at most reader.maxLength bytes kept, the
// rest of the line skipped) and sets reader.lineEnd and reader.cut. CR LF is one line end,
// also split across two buffer fills; LF CR is two. False at the end of the
// file or on an error (then reader.error is set). A file ending without a
// line end still gives its last line; a file ending right after a line end
// gives no empty line.
bool ReadTextLine(TextReader& reader, std::string& line);
// 0 or errno.
int CloseTextReader(TextReader& reader);

// Its system calls go through the file_calls.h table.
struct TextWriter {
  int fd = -1;
  std::string pending;  // bytes not yet written
  int error = 0;        // first errno met, 0 if none
};

// Creates or truncates the file with the given permission bits (before umask).
// 0 or errno. `noFollow` refuses a symbolic link as the last component.
int CreateTextWriter(TextWriter& writer, const std::string& path, unsigned mode = 0666,
                     bool noFollow = false);
// Appends the line and its line end: CR LF by default, nothing for None.
// Errors are kept in writer.error.
void WriteTextLine(TextWriter& writer, std::string_view line, LineEnd end = LineEnd::CrLf);
// Writes out pending bytes; with `sync`, also fsyncs. 0 or errno.
int FlushTextWriter(TextWriter& writer, bool sync = false);
// Flushes and closes. 0 or the first errno met.
int CloseTextWriter(TextWriter& writer);

// The classic run-time error number for an errno from an operation:
// 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 100 disk read error, 101 disk write error, 203 out of memory.
//   ENOENT                                        -> 2
//   ENOTDIR, ENAMETOOLONG, ELOOP                  -> 3
//   EMFILE, ENFILE                                -> 4
//   EACCES, EPERM, EROFS, EISDIR, ETXTBSY, EEXIST -> 5
//   ENOMEM                                        -> 203
//   anything else (ENOSPC, EFBIG, EIO, EDQUOT...) -> 100 for Open and Read,
//                                                   101 for the others
// Open is opening for reading; Create is creating or truncating for writing.
// An err of 0 gives 0.
enum class FileOp { Open, Read, Write, Close, Rename, Erase, Create };
int RuntimeErrorCode(FileOp op, int err);
