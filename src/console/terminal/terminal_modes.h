// The terminal's modes (termios): the ones it was found in, kept to be put
// back, and the raw ones the programs run in.
#pragma once

#include <termios.h>

struct TerminalModes {
  termios saved{};  // as the terminal was found
  termios raw{};    // ours
};

// Reads the modes of the terminal on fd and derives ours from them; false
// when fd has none.
bool ReadTerminalModes(int fd, TerminalModes& modes);

// Both take effect once what was written before has gone out.
void TakeRawModes(int fd, const TerminalModes& modes);
void RestoreSavedModes(int fd, const TerminalModes& modes);
