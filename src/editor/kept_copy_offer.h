// When a file is opened: the copies of its text that an interrupted save or
// an ended editor left (kept_copies.h), each offered to the user before
// anything else is shown.
#pragma once

#include <string>

#include "editor/editor.h"

// For each copy of the file `name` (open in editor.reader), newest first:
// take it (the reader then reads the copy instead, its lines to be loaded
// as unsaved edits, and no further copy is offered), keep both (the copy
// stays), or discard it (removed, once the user says so). A copy taken is
// removed once a save has put its text into the file (SaveLinesTo); left
// without that, it stays.
void OfferKeptCopies(Editor& editor, const std::string& name);
