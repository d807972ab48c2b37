#include "console/keys.h"

#include <cstdio>
#include <ostream>

namespace {

struct NamedScan {
  std::uint8_t code;
  const char* name;
};

constexpr NamedScan kScanNames[] = {
    {scan::kCtrlAt, "Ctrl-@"}, {scan::kShiftTab, "Shift+Tab"},
    {scan::kF1, "F1"},         {scan::kF2, "F2"},
    {scan::kF3, "F3"},         {scan::kF4, "F4"},
    {scan::kF5, "F5"},         {scan::kF6, "F6"},
    {scan::kF7, "F7"},         {scan::kF8, "F8"},
    {scan::kF9, "F9"},         {scan::kF10, "F10"},
    {scan::kF11, "F11"},       {scan::kF12, "F12"},
    {scan::kHome, "Home"},     {scan::kUp, "Up"},
    {scan::kPgUp, "PgUp"},     {scan::kLeft, "Left"},
    {scan::kRight, "Right"},   {scan::kEnd, "End"},
    {scan::kDown, "Down"},     {scan::kPgDn, "PgDn"},
    {scan::kIns, "Ins"},       {scan::kDel, "Del"},
};

std::string ExtendedName(char32_t code) {
  for (const NamedScan& n : kScanNames) {
    if (n.code == code) return n.name;
  }
  for (int i = 0; i < 26; ++i) {
    if (scan::kAltLetter[i] == code) return std::string("Alt+") + static_cast<char>('A' + i);
  }
  if (code >= scan::kAlt1 && code < scan::kAlt1 + 10u) {
    return std::string("Alt+") + "1234567890"[code - scan::kAlt1];
  }
  return "scan " + std::to_string(code);
}

std::string CharacterName(char32_t code) {
  switch (code) {
    case ascii::kBackspace:
      return "Backspace";
    case ascii::kTab:
      return "Tab";
    case ascii::kEnter:
      return "Enter";
    case ascii::kEsc:
      return "Esc";
    case U' ':
      return "Space";
    default:
      break;
  }
  if (code < 0x20) return std::string("Ctrl-") + static_cast<char>('@' + code);
  if (code < 0x7F) return std::string("'") + static_cast<char>(code) + "'";
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

}  // namespace

std::string KeyName(char32_t code, bool extended) {
  return extended ? ExtendedName(code) : CharacterName(code);
}

std::ostream& operator<<(std::ostream& out, const Key& key) {
  return out << KeyName(key);
}
