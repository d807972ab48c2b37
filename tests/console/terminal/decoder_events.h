// Building and printing decoder events in tests, so that a failing case
// shows the events as a person reads them.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "console/terminal/input_decoder.h"

// Only the code is set; the kind and the extended flag keep InputEvent's defaults, which stand for
// an ordinary key.
inline InputEvent K(char32_t code) {
  InputEvent e;
  e.code = code;
  return e;
}
// The scan code shares the field of ordinary codes, so only the flag tells X(68), F10, from K(68),
// the letter D.
inline InputEvent X(std::uint8_t scanCode) {
  InputEvent e = K(scanCode);
  e.extended = true;
  return e;
}
inline InputEvent Move(int column, int row) {
  InputEvent e;
  e.kind = InputKind::MouseMotion;
  e.column = column;
  e.row = row;
  return e;
}
inline InputEvent Release(int button, int column, int row) {
  InputEvent e = Move(column, row);
  // Must follow Move, which has already set the kind to MouseMotion.
  e.kind = InputKind::MouseRelease;
  e.button = button;
  return e;
}

// Release(0, 55, 3) reads "Release0(55,3)"; a kind without a case here would come out as an empty
// string.
inline std::string Describe(const InputEvent& e) {
  std::ostringstream s;
  switch (e.kind) {
    case InputKind::Key:
      s << KeyName(e.code, e.extended);
      break;
    case InputKind::MouseMotion:
      s << "Move(" << e.column << "," << e.row << ")";
      break;
    case InputKind::MouseRelease:
      s << "Release" << e.button << "(" << e.column << "," << e.row << ")";
      break;
    case InputKind::Terminate:
      s << "Terminate" << e.signal;
      break;
    case InputKind::Watch:
      s << "Watch";
      break;
  }
  return s.str();
}

// Joins with single spaces, as in "Esc '[' 'A'"; the escape wait cases compare against this exact
// text, "(none)" included.
inline std::string Describe(const std::vector<InputEvent>& events) {
  std::string s;
  for (const InputEvent& e : events) s += (s.empty() ? "" : " ") + Describe(e);
  return s.empty() ? "(none)" : s;
}

// Bytes as C-like escapes, for failure messages.
inline std::string Visible(std::string_view bytes) {
  std::string s;
  // Unsigned, so that bytes from 0x80 up don't turn negative: é in UTF-8 gives \xC3\xA9.
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      s += "\\e";
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

// The decoder is the caller's and keeps its state between calls; the result holds only this call's
// events.
inline std::vector<InputEvent> Decode(InputDecoder& d, std::string_view bytes) {
  std::vector<InputEvent> out;
  for (unsigned char c : bytes) DecoderFeed(d, c, out);
  return out;
}
