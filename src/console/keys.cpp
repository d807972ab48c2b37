/*
 * Turns a key into readable text: extended codes are looked up as PC scan codes, ordinary ones as
 * characters, since one number can mean different keys in each.
 */
#include "console/keys.h"

#include <cstdio>
#include <ostream>

namespace {

std::string ExtendedName(char32_t code) {
  for (const NamedScan& n : kScanNames) {
    if (n.code == code) return n.name;
  }
  // The table runs in letter order, so the index gives the letter: scan code 32 is at index 3,
  // hence Alt+D.
  for (int i = 0; i < 26; ++i) {
    if (scan::kAltLetter[i] == code) return std::string("Alt+") + static_cast<char>('A' + i);
  }
  // The digits end in 0: code 129 gives index 9, Alt+0.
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
  // Control code 3 becomes '@' + 3, so Ctrl-C.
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
