// The lines a text file holds, and how each ended, worked out the slow and
// obvious way, to hold the text reader's answer against.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/text_file.h"

// Splits bytes in memory at LF, CR LF or a lone CR into texts paired with their ends;
// ReferenceLines reuses that split and drops the ends.
struct ReferenceLine {
  std::string text;
  LineEnd end;
  bool operator==(const ReferenceLine&) const = default;
};

inline std::vector<ReferenceLine> ReferenceLinesWithEnds(std::string_view bytes,
                                                         std::size_t maxLength = kMaxLineLength) {
  // A 1Ah stops the text even in mid-line: "ab", 1Ah, "cd" gives the one line "ab", ended by None.
  const std::size_t eof = bytes.find('\x1A');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  std::vector<ReferenceLine> lines;
  std::string current;
  auto end = [&](LineEnd how) {
    // Bytes past maxLength are dropped, not carried into a next line.
    lines.push_back({current.substr(0, maxLength), how});
    current.clear();
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      end(LineEnd::Lf);
    } else if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      end(LineEnd::CrLf);
      // Skips the LF, which would otherwise add an empty line.
      ++i;
    } else if (bytes[i] == '\r') {
      end(LineEnd::Cr);
    } else {
      current += bytes[i];
    }
  }
  // No empty line follows a final line end: "a\n" gives one line, empty input none.
  if (!current.empty()) end(LineEnd::None);
  return lines;
}

inline std::vector<std::string> ReferenceLines(std::string_view bytes) {
  std::vector<std::string> texts;
  for (ReferenceLine& line : ReferenceLinesWithEnds(bytes)) texts.push_back(std::move(line.text));
  return texts;
}
