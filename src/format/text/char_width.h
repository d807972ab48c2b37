// Display widths in screen cells in the program's locale, for the console's
// cells and for every text measured against a width.
#pragma once

#include <string_view>

// A character's width in cells: 1 or 2, or 0 for one that is not shown (a
// control code, a combining mark).
int CharWidth(char32_t ch);
// A printable zero-width character that attaches to the one before it (a
// combining accent, a zero-width joiner), in a multi-byte locale.
bool IsCombiningMark(char32_t ch);
// A text's width in cells, and its longest prefix of at most `columns`
// cells (a wide character is never split).
int TextWidth(std::u32string_view text);
std::u32string_view FittedText(std::u32string_view text, int columns);
