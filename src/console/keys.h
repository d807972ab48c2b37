// Named keys for both programs: the key type, the PC scan codes of the
// extended keys, the control characters acted on, and key names for
// messages and test output.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// One key: an ordinary key's character (Enter 13, Esc 27, Backspace 8, a
// typed é U+00E9), or an extended key's PC scan code.
struct Key {
  char32_t code = 0;
  bool extended = false;
  friend bool operator==(const Key&, const Key&) = default;
};

// PC scan codes, which the BIOS returns after a 0 byte for an extended key.
namespace scan {
inline constexpr std::uint8_t kCtrlAt = 3;  // Ctrl-@ (Ctrl-Space): 0 then 3
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                              kF8 = 66, kF9 = 67, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                              kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
// Alt+A .. Alt+Z: the scan code of the letter's key (numbered by keyboard row).
inline constexpr std::uint8_t kAltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
inline constexpr std::uint8_t kAltD = kAltLetter['D' - 'A'];
inline constexpr std::uint8_t kAltO = kAltLetter['O' - 'A'];
// Alt+1 .. Alt+9 and Alt+0 follow one another from here.
inline constexpr std::uint8_t kAlt1 = 120;
}  // namespace scan

// Names of the extended keys: a key added above needs its row here.
struct NamedScan {
  std::uint8_t code;
  const char* name;
};

inline constexpr NamedScan kScanNames[] = {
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

// The control characters the programs act on, as ordinary keys.
namespace ascii {
inline constexpr char32_t kBackspace = 8, kTab = 9, kCtrlJ = 10, kEnter = 13, kCtrlZ = 26,
                          kEsc = 27;
}  // namespace ascii

// The key's name as printed on the key cap: "F10", "Up", "Alt+D", "Enter",
// "Ctrl-C", "'a'", "U+00E9"; an unknown extended code is "scan 100".
std::string KeyName(char32_t code, bool extended);
inline std::string KeyName(const Key& key) {
  return KeyName(key.code, key.extended);
}

// Prints the key's name, so that a failing comparison of keys says "Up".
std::ostream& operator<<(std::ostream& out, const Key& key);
