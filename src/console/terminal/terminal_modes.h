// The terminal's termios modes: the original ones, saved for restoring, and
// the raw ones the programs run in.
#pragma once

#include <termios.h>

struct TerminalModes {
  termios saved{};  // original, restored on exit
  termios raw{};    // ours while running
};

// Reads the termios of fd and derives the raw modes; false when fd is not
// a terminal.
bool ReadTerminalModes(int fd, TerminalModes& modes);

// Whether the raw modes turn a line feed into CR LF on the way out (OPOST
// and ONLCR): then "\n" alone starts the next row.
bool NewlineReturns(const TerminalModes& modes);

// Both use TCSADRAIN: they take effect once pending output is written.
void TakeRawModes(int fd, const TerminalModes& modes);
void RestoreSavedModes(int fd, const TerminalModes& modes);
