// The lines a DOS text file holds, worked out the slow and obvious way, to
// hold the text reader's answer against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/text_file.h"

inline std::vector<std::string> ReferenceLines(std::string_view bytes) {
  const std::size_t eof = bytes.find('\x1A');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  std::vector<std::string> lines;
  std::string current;
  bool started = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      lines.push_back(current.substr(0, kMaxLineLength));
      current.clear();
      started = false;
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      current += bytes[i];
      started = true;
    }
  }
  if (started) lines.push_back(current.substr(0, kMaxLineLength));
  return lines;
}
