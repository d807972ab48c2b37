// The edit field's text as characters, with the cursor on one of them and
// their cell widths: the cursor, the limits and scrolling all count cells,
// and the cursor is never on the second half of a wide character. A
// zero-width character moves with the one before it.
#pragma once

#include <cstddef>
#include <string>

#include "console/console.h"

struct FieldText {
  std::u32string chars;
  std::size_t at = 0;  // the character under the cursor; chars.size(): after the last
  int column = 1;      // the cursor's text column: the cells before it, plus one
  int width = 0;       // the width of the whole text in cells
  int offset = 0;      // the cells scrolled off to the left of the field
};

FieldText OpenFieldText(std::u32string chars);

// The field's keys. Each returns false when it does nothing (the text is
// then unchanged): the caller beeps for Right, Ins and a typed character,
// and ends editing for Left.
bool FieldRight(FieldText& field);
bool FieldLeft(FieldText& field);
bool FieldDelete(FieldText& field);
bool FieldBackspace(FieldText& field);
// Inserts a space at the cursor, which stays on its character; only while
// the text takes at most 60 cells.
bool FieldInsertSpace(FieldText& field);
// Overwrites the character under the cursor, or appends after the last;
// only while it ends by text column 61.
bool FieldType(FieldText& field, char32_t ch);

// Draws the field on the current window's first row (62 cells) and places
// the cursor. ShowFieldMove redraws only when the cursor left the view.
void ShowField(Console& con, FieldText& field);
void ShowFieldMove(Console& con, FieldText& field);
