// What a terminal sends for keys and mouse actions (xterm conventions), for
// tests that type into a program on a pseudo-terminal.
#pragma once

#include <string>

enum class TermKey {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Esc,
  Enter,
  Backspace,
  Tab,
};

// The normal (CSI) form; cursor keys and Home/End also have the SS3 form that
// a terminal sends in application cursor mode.
std::string KeySequence(TermKey key);
std::string Ss3Sequence(TermKey key);  // Up..Right, Home, End, F1..F4
std::string AltKey(char letter);       // Esc, then the letter

// SGR mouse reports; column and row are 1-based, button 0 left, 1 middle,
// 2 right.
std::string MousePress(int button, int column, int row);
std::string MouseRelease(int button, int column, int row);
// Pointer motion with no button held (any-motion tracking).
std::string MouseMove(int column, int row);
