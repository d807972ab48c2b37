// Decodes the sequences xterm, tmux/screen, the Linux console and rxvt send
// with their default settings. Modifiers on a key are ignored:
// Ctrl+Up is Up. Anything not understood is dropped whole, never passed on
// as keys, so that a stray report cannot type into a prompt.
#include "console/terminal/input_decoder.h"

#include <algorithm>

#include "console/keys.h"

namespace {

InputEvent Plain(char32_t code) {
  InputEvent e;
  e.code = code;
  return e;
}

InputEvent Extended(std::uint8_t scanCode) {
  InputEvent e;
  e.code = scanCode;
  e.extended = true;
  return e;
}

void Reset(InputDecoder& d) {
  d.state = DecoderState::Ground;
  d.paramLength = 0;
  d.overflow = false;
  d.intermediate = false;
  d.x10Length = 0;
  d.utf8Left = 0;
}

void AddParam(InputDecoder& d, std::uint8_t byte) {
  if (d.paramLength < sizeof d.params) {
    d.params[d.paramLength++] = static_cast<char>(byte);
  } else {
    d.overflow = true;
  }
}

// The numeric parameters of the sequence; a missing one is 0. At most `max`.
int ParseParams(const InputDecoder& d, int start, int* values, int max) {
  int count = 0;
  int value = 0;
  bool any = false;
  for (int i = start; i < d.paramLength; ++i) {
    const char c = d.params[i];
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 100000);
      any = true;
    } else if (c == ';' || c == ':') {
      if (count < max) values[count] = value;
      ++count;
      value = 0;
    } else {
      return -1;  // a private marker after the start: not a key sequence
    }
  }
  if (any || count > 0) {
    if (count < max) values[count] = value;
    ++count;
  }
  return count;
}

// Cursor keys, Home, End and F1-F4 by the final byte of CSI or SS3.
bool CursorFinal(std::uint8_t final, InputEvent& e) {
  switch (final) {
    case 'A':
    case 'a':
      e = Extended(scan::kUp);
      return true;
    case 'B':
    case 'b':
      e = Extended(scan::kDown);
      return true;
    case 'C':
    case 'c':
      e = Extended(scan::kRight);
      return true;
    case 'D':
    case 'd':
      e = Extended(scan::kLeft);
      return true;
    case 'H':
      e = Extended(scan::kHome);
      return true;
    case 'F':
      e = Extended(scan::kEnd);
      return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      e = Extended(static_cast<std::uint8_t>(scan::kF1 + (final - 'P')));
      return true;
    default:
      return false;
  }
}

// CSI n ~, and rxvt's ^ $ @ finals for Ctrl, Shift and Ctrl+Shift.
bool TildeKey(int n, InputEvent& e) {
  switch (n) {
    case 1:
    case 7:
      e = Extended(scan::kHome);
      return true;
    case 2:
      e = Extended(scan::kIns);
      return true;
    case 3:
      e = Extended(scan::kDel);
      return true;
    case 4:
    case 8:
      e = Extended(scan::kEnd);
      return true;
    case 5:
      e = Extended(scan::kPgUp);
      return true;
    case 6:
      e = Extended(scan::kPgDn);
      return true;
    case 23:
      e = Extended(scan::kF11);
      return true;
    case 24:
      e = Extended(scan::kF12);
      return true;
    default:
      break;
  }
  if (n >= 11 && n <= 15) {
    e = Extended(static_cast<std::uint8_t>(scan::kF1 + (n - 11)));
    return true;
  }
  if (n >= 17 && n <= 21) {
    e = Extended(static_cast<std::uint8_t>(scan::kF6 + (n - 17)));
    return true;
  }
  return false;
}

// One mouse report, in either encoding. `release` is SGR's final 'm'.
void Mouse(InputDecoder& d, int buttons, int column, int row, bool sgr, bool release,
           std::vector<InputEvent>& out) {
  if (buttons & (64 | 128)) return;  // wheel and extra buttons
  InputEvent e;
  // Terminal cells; the backend maps them to the frame, whose offset it knows.
  e.column = std::clamp(column, 1, kMaxMouseCoordinate);
  e.row = std::clamp(row, 1, kMaxMouseCoordinate);
  const int button = buttons & 3;
  const bool motion = (buttons & 32) != 0;
  int released = -1;
  if (sgr && release) {
    released = button;
    d.heldButton = -1;
  } else if (!sgr && button == 3 && !motion) {
    // An X10 release report does not say which button was released.
    released = d.heldButton;
    d.heldButton = -1;
  } else if (!motion && button != 3) {
    d.heldButton = button;
  }
  if (released == 0 || released == 2) {
    e.kind = InputKind::MouseRelease;
    e.button = released == 0 ? 0 : 1;
  } else {
    e.kind = InputKind::MouseMotion;
  }
  out.push_back(e);
}

void FinishCsi(InputDecoder& d, std::uint8_t final, std::vector<InputEvent>& out) {
  const bool clean = !d.overflow && !d.intermediate;
  const char marker = d.paramLength > 0 ? d.params[0] : 0;
  int p[3] = {0, 0, 0};
  InputEvent e;
  if (clean && marker == '<' && (final == 'M' || final == 'm')) {
    if (ParseParams(d, 1, p, 3) == 3) Mouse(d, p[0], p[1], p[2], true, final == 'm', out);
    return;
  }
  if (!clean || ParseParams(d, 0, p, 3) < 0) return;  // replies and private forms
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (TildeKey(p[0], e)) out.push_back(e);
    return;
  }
  if (final == 'Z') {
    out.push_back(Extended(scan::kShiftTab));
    return;
  }
  if (CursorFinal(final, e)) out.push_back(e);
}

void FinishSs3(InputDecoder& d, std::uint8_t final, std::vector<InputEvent>& out) {
  if (d.overflow) return;
  InputEvent e;
  if (CursorFinal(final, e)) {
    out.push_back(e);
  } else if (final == 'M') {
    out.push_back(Plain(ascii::kEnter));  // keypad Enter
  } else if (final >= 'j' && final <= 'y') {
    out.push_back(Plain(static_cast<std::uint8_t>("*+,-./0123456789"[final - 'j'])));
  } else if (final == 'X') {
    out.push_back(Plain('='));
  }
}

// A byte in the ground state, with no sequence pending.
void Ground(InputDecoder& d, std::uint8_t b, std::vector<InputEvent>& out) {
  if (b == 0x1B) {
    d.state = DecoderState::Escape;
  } else if (b == 0x7F || b == 0x08) {
    out.push_back(Plain(ascii::kBackspace));
  } else if (b == 0x0D) {
    // Enter is CR (the terminal's ICRNL is off); LF is Ctrl-J, a control
    // character like any other.
    out.push_back(Plain(ascii::kEnter));
  } else if (b == 0x00) {
    out.push_back(Extended(scan::kCtrlAt));
  } else if (b < 0x80) {
    out.push_back(Plain(b));
  } else if (d.highHalf) {
    if (const char32_t c = d.highHalf[b - 0x80]; c >= 0xA0) out.push_back(Plain(c));
  } else if (b >= 0xC2 && b <= 0xF4) {
    d.state = DecoderState::Utf8;
    d.utf8Length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    d.utf8Left = d.utf8Length - 1;
    d.utf8 = b & (b < 0xE0 ? 0x1F : b < 0xF0 ? 0x0F : 0x07);
  }
  // Other bytes above 0x7F cannot start a UTF-8 character: dropped.
}

void Utf8(InputDecoder& d, std::uint8_t b, std::vector<InputEvent>& out) {
  if ((b & 0xC0) != 0x80) {
    Reset(d);
    Ground(d, b, out);
    return;
  }
  d.utf8 = (d.utf8 << 6) | (b & 0x3F);
  if (--d.utf8Left > 0) return;
  const char32_t c = d.utf8;
  const char32_t least = d.utf8Length == 2 ? 0x80 : d.utf8Length == 3 ? 0x800 : 0x10000;
  Reset(d);
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
  // C1 control codes are never typed: dropped.
  if (c >= 0x80 && c < 0xA0) return;
  out.push_back(Plain(c));
}

void Escape(InputDecoder& d, std::uint8_t b, std::vector<InputEvent>& out) {
  if (b == '[') {
    d.state = DecoderState::Csi;
  } else if (b == 'O') {
    d.state = DecoderState::Ss3;
  } else if (b == 0x1B) {
    out.push_back(Plain(ascii::kEsc));  // the first was a lone Esc; the second may start a sequence
  } else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
    out.push_back(Extended(scan::kAltLetter[(b | 0x20) - 'a']));
    Reset(d);
  } else if (b >= '0' && b <= '9') {
    out.push_back(Extended(static_cast<std::uint8_t>(scan::kAlt1 + (b == '0' ? 9 : b - '1'))));
    Reset(d);
  } else {
    // Esc typed just before another key: emit both keys.
    out.push_back(Plain(ascii::kEsc));
    Reset(d);
    Ground(d, b, out);
  }
}

void Csi(InputDecoder& d, std::uint8_t b, std::vector<InputEvent>& out) {
  if (d.paramLength == 0 && !d.intermediate) {
    if (b == '[') {
      d.state = DecoderState::LinuxFn;
      return;
    }
    if (b == 'M') {
      d.state = DecoderState::X10Mouse;
      return;
    }
  }
  if (b >= 0x30 && b <= 0x3F) {
    AddParam(d, b);
  } else if (b == '$') {
    // rxvt ends Shift+key with '$', where a standard parser sees an
    // intermediate byte; nothing we ask for sends one.
    FinishCsi(d, b, out);
    Reset(d);
  } else if (b >= 0x20 && b <= 0x2F) {
    d.intermediate = true;
  } else if (b >= 0x40 && b <= 0x7E) {
    FinishCsi(d, b, out);
    Reset(d);
  } else {
    // Not part of any sequence: the sequence is dropped, the byte is not.
    Reset(d);
    Ground(d, b, out);
  }
}

void Ss3(InputDecoder& d, std::uint8_t b, std::vector<InputEvent>& out) {
  if ((b >= '0' && b <= '9') || b == ';') {
    AddParam(d, b);  // old xterm put the modifier here: ESC O 5 A
  } else if (b >= 0x40 && b <= 0x7E) {
    FinishSs3(d, b, out);
    Reset(d);
  } else {
    Reset(d);
    Ground(d, b, out);
  }
}

void LinuxFn(InputDecoder& d, std::uint8_t b, std::vector<InputEvent>& out) {
  Reset(d);
  if (b >= 'A' && b <= 'E') {
    out.push_back(Extended(static_cast<std::uint8_t>(scan::kF1 + (b - 'A'))));
  } else if (b < 0x20 || b >= 0x7F) {
    Ground(d, b, out);
  }
}

void X10Mouse(InputDecoder& d, std::uint8_t b, std::vector<InputEvent>& out) {
  d.x10[d.x10Length++] = b;
  if (d.x10Length < 3) return;
  // Each value is offset by 32; a coordinate beyond the encoding's range
  // (223) arrives as 0 and is taken as the maximum.
  auto coordinate = [](std::uint8_t v) { return v > 32 ? v - 32 : kMaxMouseCoordinate; };
  const int buttons = d.x10[0] - 32;
  const int column = coordinate(d.x10[1]);
  const int row = coordinate(d.x10[2]);
  Reset(d);
  if (buttons >= 0) Mouse(d, buttons, column, row, false, false, out);
}

}  // namespace

void DecoderFeed(InputDecoder& d, std::uint8_t byte, std::vector<InputEvent>& out) {
  switch (d.state) {
    case DecoderState::Ground:
      Ground(d, byte, out);
      break;
    case DecoderState::Escape:
      Escape(d, byte, out);
      break;
    case DecoderState::Csi:
      Csi(d, byte, out);
      break;
    case DecoderState::Ss3:
      Ss3(d, byte, out);
      break;
    case DecoderState::LinuxFn:
      LinuxFn(d, byte, out);
      break;
    case DecoderState::X10Mouse:
      X10Mouse(d, byte, out);
      break;
    case DecoderState::Utf8:
      Utf8(d, byte, out);
      break;
  }
}

void DecoderFeed(InputDecoder& d, std::span<const std::uint8_t> bytes,
                 std::vector<InputEvent>& out) {
  for (std::uint8_t b : bytes) DecoderFeed(d, b, out);
}

void DecoderTimeout(InputDecoder& d, std::vector<InputEvent>& out) {
  if (d.state == DecoderState::Escape) {
    out.push_back(Plain(ascii::kEsc));
  } else if (d.state == DecoderState::Ss3 && d.paramLength == 0) {
    out.push_back(Extended(scan::kAltO));
  }
  Reset(d);
}

bool DecoderPending(const InputDecoder& d) {
  return d.state != DecoderState::Ground;
}

void DecoderFeedAt(InputDecoder& d, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                   std::vector<InputEvent>& out) {
  DecoderFeed(d, bytes, out);
  // Timed from the latest byte, so a slowly arriving sequence is not cut off.
  d.settleAtMs = nowMs + kEscapeTimeoutMs;
}

std::int64_t DecoderWaitMs(const InputDecoder& d, std::int64_t nowMs) {
  if (!DecoderPending(d)) return -1;
  return std::max<std::int64_t>(0, d.settleAtMs - nowMs);
}

void DecoderTick(InputDecoder& d, std::int64_t nowMs, std::vector<InputEvent>& out) {
  if (DecoderWaitMs(d, nowMs) == 0) DecoderTimeout(d, out);
}
