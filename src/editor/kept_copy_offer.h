// On opening a file, offers each copy of its text left by an interrupted
// save or a terminated editor (kept_copies.h) before anything else is
// shown.
#pragma once

#include <string>

#include "editor/editor.h"

// For each copy of the file `name` (open in editor.reader), newest first:
// take it (the reader then reads the copy instead, its lines loaded as
// unsaved edits, and no further copy is offered), keep both (the copy
// stays), or discard it (removed after confirmation). A taken copy is
// removed once a save has written its text into the file (SaveLinesTo);
// otherwise it stays.
void OfferKeptCopies(Editor& editor, const std::string& name);
