#include "console/terminal/terminfo_caps.h"

#include <curses.h>
#include <term.h>

namespace {

// Padding ("$<5>") is for hardware terminals that needed delays; a
// terminal emulator takes the string without it.
std::string WithoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

const char* Lookup(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return nullptr;
  return s;
}

}  // namespace

std::string TerminfoString(const char* name) {
  const char* s = Lookup(name);
  return s ? WithoutPadding(s) : "";
}

std::string CursorAddress(int row, int column) {
  const char* cup = Lookup("cup");
  if (!cup) return "";
  const char* s = tiparm(cup, row, column);
  return s ? WithoutPadding(s) : "";
}

std::string CursorShape(int shape) {
  const char* ss = Lookup("Ss");
  if (!ss) return "";
  const char* s = tiparm(ss, shape);
  return s ? WithoutPadding(s) : "";
}

TerminalTypeCheck CheckTerminalType(const char* term, int fd) {
  int status = 0;
  if (setupterm(term, fd, &status) != OK) return TerminalTypeCheck::Unknown;
  const bool addressable = Lookup("cup") != nullptr;
  // Only a look: curses sets the terminal up again for itself.
  del_curterm(cur_term);
  return addressable ? TerminalTypeCheck::Usable : TerminalTypeCheck::NoCursorAddressing;
}
