// Splits DEC private-mode sequences ("\e[?1006;1000h") into one mode each
// before they reach libvterm, whose 0.1.4 parser applies only the first, and
// keeps a record of every private mode the program set or reset.
#pragma once

#include <map>
#include <string>
#include <string_view>

struct PrivateModeFilter {
  // Bytes of a sequence cut off at the end of the last chunk.
  std::string pending;
  // Last value each private mode was given (true: set with 'h').
  std::map<int, bool> modes;
};

// Returns the chunk rewritten; an unfinished sequence at its end is held
// back until the next chunk completes it.
std::string FilterPrivateModes(PrivateModeFilter& filter, std::string_view chunk);

// What a program left a mode in; `otherwise` when it never touched it.
bool PrivateMode(const PrivateModeFilter& filter, int mode, bool otherwise);
