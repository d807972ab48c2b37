// The terminfo capabilities the frame writer and backend use, read once at
// start-up, with parameters filled in here. Kept in its own unit because
// <term.h> defines hundreds of short macros (lines, columns, bell ...).
#pragma once

#include <array>
#include <string>

// Strings without padding ("$<5>"); "" where the entry lacks them.
// Parameterised ones are kept as templates for Fill.
struct TermCaps {
  // Cursor movement.
  std::string cup, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, cud1, cr, home;
  // Erasing and repeating.
  std::string el, ech, rep, clear;
  // Video attributes and colours.
  std::string sgr0, bold, blink, rev, smul, setaf, setab;
  std::string op;  // the terminal's own colour pair
  // Line drawing of the alternate character set, and its map.
  std::string smacs, rmacs, enacs;
  std::array<char, 128> acs{};  // acsc: VT100 letter to the terminal's letter, or 0
  // The cursor.
  std::string civis, cnorm, cvvis, ss, se;
  std::string bel, kmous;
  int colors = 0;
  int pairs = 0;
  bool bce = false;   // erase fills with the current background
  bool am = false;    // writing the last column wraps...
  bool xenl = false;  // ...only with the next character
};

// Whether the named terminal type can run a full-screen program: known to
// the terminfo database and able to address the cursor.
enum class TerminalTypeCheck { Usable, Unknown, NoCursorAddressing };

// Reads the terminfo entry of `term` into `caps`; sends nothing.
TerminalTypeCheck LoadTermCaps(const char* term, int fd, TermCaps& caps);

// Fills in a parameterised string (tiparm).
std::string Fill(const std::string& cap, int p1);
std::string Fill(const std::string& cap, int p1, int p2);

// cup for the 0-based row and column, or "" when the entry has none.
std::string CursorAddress(const TermCaps& caps, int row, int column);
