// The text reader against a plain model of the format: every line and how it
// ended, the 255-byte cut or none, CR LF pairs split across buffer refills
// and the 1Ah stop; a UTF-8 byte-order mark left out of the first line, and
// the encoding the reader saw while reading the one the whole input tells.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/text_file.h"
#include "memory_file.h"
#include "reference_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // With the top bit of the first byte set, a long first line ending at CR
  // puts the rest of the input right around the reader's first refill; bit
  // 6 reads lines whole, as the editor does.
  std::string bytes;
  if (data[0] & 0x80) {
    const std::size_t pad = sizeof(TextReader::buffer) - (data[0] & 0x3F);
    bytes.assign(pad - 1, 'x');
    bytes += '\r';
  }
  const std::size_t maxLength = (data[0] & 0x40) ? kWholeLines : kMaxLineLength;
  bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);

  MemoryFile file(bytes.data(), bytes.size());
  TextReader reader;
  reader.maxLength = maxLength;
  FUZZ_CHECK(OpenTextReader(reader, file.path) == 0);
  std::vector<ReferenceLine> lines;
  std::string line;
  while (ReadTextLine(reader, line)) {
    FUZZ_CHECK(line.size() <= maxLength);
    FUZZ_CHECK(lines.size() <= bytes.size());
    lines.push_back({line, reader.lineEnd});
  }
  FUZZ_CHECK(reader.error == 0);
  // Once finished it stays finished.
  FUZZ_CHECK(!ReadTextLine(reader, line) && line.empty());
  FUZZ_CHECK(CloseTextReader(reader) == 0);
  const std::string_view read = std::string_view(bytes).substr(0, bytes.find('\x1A'));
  FUZZ_CHECK(ScannedEncoding(reader.scan) == DetectEncoding(read));
  const bool mark = read.starts_with(kUtf8Bom);
  FUZZ_CHECK(reader.scan.bom == mark);
  FUZZ_CHECK(lines == ReferenceLinesWithEnds(mark ? read.substr(kUtf8Bom.size()) : read, maxLength));
  return 0;
}
