/*
 * Looks up the terminal type in terminfo and copies the needed capabilities into a TermCaps, so
 * later code works from plain strings and numbers. LoadTermCaps must run first; Fill then expands
 * a stored capability with its parameters, and CursorAddress does so for cup. An absent capability
 * ends up as an empty string, 0 or false, and Fill turns an empty one into empty output.
 */
#include "console/terminal/terminfo_caps.h"

#include <curses.h>
#include <term.h>

namespace {

// Padding ("$<5>") is for hardware terminals that needed delays; emulators
// need none.
std::string WithoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end && *end != '>') ++end;
      if (*end == '>') {
        // The loop's ++p then steps past the '>': "ab$<5>c" gives "abc". An unclosed "$<" is
        // copied as ordinary text.
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

std::string String(const char* name) {
  const char* s = tigetstr(name);
  // tigetstr returns null for an absent capability and (char*)-1 for a name that is not a string
  // capability; neither may be dereferenced.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(s);
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

int Number(const char* name) {
  // Negative results mean absent or not numeric.
  const int n = tigetnum(name);
  return n < 0 ? 0 : n;
}

}  // namespace

TerminalTypeCheck LoadTermCaps(const char* term, int fd, TermCaps& caps) {
  int status = 0;
  // With a status pointer, setupterm returns an error; with null it would print a message and
  // exit. On failure `caps` keeps its old contents.
  if (setupterm(term, fd, &status) != OK) return TerminalTypeCheck::Unknown;
  caps = TermCaps{};
  caps.cup = String("cup");
  caps.hpa = String("hpa");
  caps.vpa = String("vpa");
  caps.cuf = String("cuf");
  caps.cub = String("cub");
  caps.cuu = String("cuu");
  caps.cud = String("cud");
  caps.cuf1 = String("cuf1");
  caps.cub1 = String("cub1");
  caps.cuu1 = String("cuu1");
  caps.cud1 = String("cud1");
  caps.cr = String("cr");
  caps.home = String("home");
  caps.el = String("el");
  caps.ech = String("ech");
  caps.rep = String("rep");
  caps.clear = String("clear");
  caps.sgr0 = String("sgr0");
  caps.bold = String("bold");
  caps.blink = String("blink");
  caps.rev = String("rev");
  caps.smul = String("smul");
  caps.setaf = String("setaf");
  caps.setab = String("setab");
  caps.op = String("op");
  caps.smacs = String("smacs");
  caps.rmacs = String("rmacs");
  caps.enacs = String("enacs");
  const std::string acsc = String("acsc");
  // acsc is a list of pairs, the VT100 letter and then the terminal's own character: "qx" stores
  // 'x' at index 'q'. An odd last character is ignored.
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(acsc[i]);
    if (letter < caps.acs.size()) caps.acs[letter] = acsc[i + 1];
  }
  caps.civis = String("civis");
  caps.cnorm = String("cnorm");
  caps.cvvis = String("cvvis");
  caps.ss = String("Ss");
  caps.se = String("Se");
  caps.bel = String("bel");
  caps.kmous = String("kmous");
  caps.colors = Number("colors");
  caps.pairs = Number("pairs");
  caps.bce = Flag("bce");
  caps.am = Flag("am");
  caps.xenl = Flag("xenl");
  // Everything needed is copied into `caps`: free the entry.
  del_curterm(cur_term);
  return caps.cup.empty() ? TerminalTypeCheck::NoCursorAddressing : TerminalTypeCheck::Usable;
}

std::string Fill(const std::string& cap, int p1) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), p1);
  // tiparm's result lies in a buffer it reuses, so it is copied into the returned string.
  return s ? s : "";
}

std::string Fill(const std::string& cap, int p1, int p2) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), p1, p2);
  return s ? s : "";
}

std::string CursorAddress(const TermCaps& caps, int row, int column) {
  // cup takes the row first, both counted from 0.
  return Fill(caps.cup, row, column);
}
