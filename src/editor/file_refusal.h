// Why the editor will not take a name for its file, in the words of the
// file-name prompt.
#pragma once

#include <string>

// `lead`, then the name (or the part of its path) at fault, then `rest`:
// "MENU.MDF" " is a FIFO, not a file". All empty: no refusal.
struct Refusal {
  std::string lead, subject, rest;
};

// For a name that FileExists turned down: what it is or why it cannot be
// edited; no refusal when nothing of that name exists and it can be created.
Refusal FileRefusal(const std::string& name);

// The refusal as one text of at most `columns` cells, as the screen shows
// it (see ShownName); when it is too long, the start of the subject gives
// way first ("...").
std::u32string RefusalText(const Refusal& refusal, int columns);
