// Display widths in screen cells in the program's locale, for the console's
// cells and for every text measured against a width.
#pragma once

#include <cstddef>
#include <string_view>

// A character's width in cells: 1 or 2, or 0 for one that is not shown (a
// control code, a combining mark).
int CharWidth(char32_t ch);
// A printable zero-width character that attaches to the one before it (a
// combining accent, a zero-width joiner), in a multi-byte locale.
bool IsCombiningMark(char32_t ch);
// The zero-width joiner: the character after it is drawn as one with the
// character before it (an emoji sequence), so it adds no width of its own.
constexpr char32_t kZeroWidthJoiner = 0x200D;
// The length, in code points, of the character at the front of `text` with
// the zero-width characters that attach to it (combining marks, variation
// selectors, joiners and the characters they join): at least 1 for a text
// that is not empty. The sequence takes the width of its first character.
std::size_t CharSequenceLength(std::u32string_view text);
// A text's width in cells, and its longest prefix of at most `columns`
// cells (a wide character is never split).
int TextWidth(std::u32string_view text);
std::u32string_view FittedText(std::u32string_view text, int columns);
