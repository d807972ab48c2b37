// What the terminal's terminfo entry says it can do, read once when the
// program starts: the strings the frame writer and the backend send, their
// parameters filled in here. Kept apart because <term.h> defines hundreds of
// short macros (lines, columns, bell ...).
#pragma once

#include <array>
#include <string>
#include <string_view>

// Strings without their padding ("$<5>"): "" where the entry has none.
// Parameterised ones are kept as templates; Fill gives them their values.
struct TermCaps {
  // Cursor movement.
  std::string cup, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, cud1, cr, home;
  // Erasing and repeating.
  std::string el, ech, rep, clear;
  // Video attributes and colours.
  std::string sgr0, bold, blink, rev, smul, setaf, setab;
  // Line drawing of the alternate character set, and its map.
  std::string smacs, rmacs, enacs;
  std::array<char, 128> acs{};  // for a VT100 line-drawing letter: the terminal's, or 0
  // The cursor.
  std::string civis, cnorm, cvvis, ss, se;
  std::string bel, kmous;
  int colors = 0;
  int pairs = 0;
  bool bce = false;     // erasing paints the current background
  bool repWide = true;  // rep repeats any character, not only ASCII
  // The alternate character set draws lines also in a UTF-8 locale (most
  // entries say U8: it does not), so that a long line may go as one letter
  // and a repeat where rep cannot repeat the line's UTF-8 character.
  bool acsInUtf8 = false;
  bool repAcs = false;  // rep repeats a letter of that set as it was drawn
  bool am = false;      // writing the last column wraps...
  bool xenl = false;    // ...only with the next character
};

// Whether the named terminal type can run a full-screen program: known to
// the terminfo database and able to address the cursor.
enum class TerminalTypeCheck { Usable, Unknown, NoCursorAddressing };

// Reads the entry of `term` into `caps`; nothing is sent to the terminal.
TerminalTypeCheck LoadTermCaps(const char* term, int fd, TermCaps& caps);

// What a terminal is known to do beyond what its entry says. tmux (TERM
// tmux*, or screen* inside it) erases in the current background and knows
// ECH and REP (REP for ASCII only), though its entries name none of them,
// and draws the alternate character set's lines in UTF-8 as well; the
// screen it draws on is its own, so this is safe wherever tmux runs.
void AddKnownCapabilities(TermCaps& caps, std::string_view term, bool insideTmux);

// A parameterised string with its values.
std::string Fill(const std::string& cap, int p1);
std::string Fill(const std::string& cap, int p1, int p2);

// cup for the 0-based row and column, or "" when the entry has none.
std::string CursorAddress(const TermCaps& caps, int row, int column);
