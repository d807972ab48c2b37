// Why the editor refuses a file name, as the file-name prompt words it.
#pragma once

#include <string>

#include "console/console.h"

// `lead`, then the name (or the part of its path) at fault, then `rest`:
// "MENU.MDF" " is a FIFO, not a file". All empty: no refusal.
struct Refusal {
  std::string lead, subject, rest;
};

// For a name FileExists refused: what it is or why it cannot be edited; no
// refusal when nothing of that name exists and it can be created.
Refusal FileRefusal(const std::string& name);

// Creating the file failed with `err`: "NAME cannot be created: no space
// left on device".
Refusal CreateRefusal(const std::string& name, int err);

// The refusal as one text of at most `columns` cells, as shown on screen
// (see ShownName); when too long, the subject's start is truncated first
// ("...").
std::u32string RefusalText(const Refusal& refusal, int columns);

// Clears that row of the current window and writes the text from its first
// column; an empty refusal only clears it.
void WriteRefusalRow(Console& con, int row, const Refusal& text, int columns);
