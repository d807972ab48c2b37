// The text of the edit field as characters, with the cursor on one of them
// and the cells they take: the cursor, the limits and the scrolling all
// count cells, and the cursor never stands in the second half of a wide
// character. A character that takes no cell goes with the one before it.
#pragma once

#include <cstddef>
#include <string>

#include "console/console.h"

struct FieldText {
  std::u32string chars;
  std::size_t at = 0;  // the character under the cursor; chars.size(): behind the last
  int column = 1;      // the cursor's text column: the cells before it, plus one
  int width = 0;       // the cells of the whole text
  int offset = 0;      // the cells scrolled off to the left of the field
};

FieldText OpenFieldText(std::u32string chars);

// The field's keys. Each gives false when it does nothing (then the text
// is as it was): the caller beeps for Right, Ins and a typed character, and
// ends editing for Left.
bool FieldRight(FieldText& field);
bool FieldLeft(FieldText& field);
bool FieldDelete(FieldText& field);
bool FieldBackspace(FieldText& field);
// A space at the cursor, which stays on its character: only while the text
// takes at most 60 cells.
bool FieldInsertSpace(FieldText& field);
// The character replaces the one under the cursor, or is added behind the
// last: only while it ends in text column 61 at the latest.
bool FieldType(FieldText& field, char32_t ch);

// The field on the current window's first row (62 cells), the cursor in it.
// ShowFieldMove redraws only when the cursor has left the part in view.
void ShowField(Console& con, FieldText& field);
void ShowFieldMove(Console& con, FieldText& field);
