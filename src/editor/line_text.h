// A line's bytes as the characters the editor shows and edits, and back to
// bytes in the file's encoding, so that what was not edited is written back
// as it was read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "format/encoding.h"

// A byte of a UTF-8 file that starts no character stays that byte through
// an edit: it is held as U+DC80 to U+DCFF (a code no UTF-8 text decodes to)
// and shown as U+FFFD.
inline constexpr char32_t kRawByteBase = 0xDC00;

// One character from the front of a line's bytes, and how many bytes it
// took. Code page 437 bytes are the characters the code page shows for them.
// An ASCII file reads its 7-bit bytes the same way and what is beyond them
// as UTF-8: only characters typed into it are, and they make it UTF-8.
DecodedChar NextLineChar(std::string_view bytes, TextEncoding encoding);
// The character's bytes in the file: the way back from NextLineChar.
void AppendLineChar(std::string& bytes, char32_t ch, TextEncoding encoding);
std::u32string LineChars(std::string_view bytes, TextEncoding encoding);
std::string LineBytes(std::u32string_view chars, TextEncoding encoding);

// What a cell shows for a character of a line (NUL is a blank, a raw byte
// U+FFFD), and the cells that takes.
char32_t ShownChar(char32_t ch);
int ShownWidth(char32_t ch);

// The start of a line's text that fits in `columns` cells, never part of a
// character, as shown; `more` when the text goes on beyond it. Only that
// start is decoded, however long the line.
struct ShownText {
  std::u32string chars;
  bool more = false;
};
ShownText ShownStart(std::string_view bytes, TextEncoding encoding, int columns);

// The character a typed key puts into a line of a file in that encoding, or
// nothing when the file cannot take it: code page 437 only takes what it
// has, a UTF-8 file nothing that takes no cell, and no file a character
// that would be written as a line end or as 1Ah. A control code typed into
// a code page 437 or ASCII line is the code page's glyph of that byte.
std::optional<char32_t> TypedChar(char32_t key, TextEncoding encoding);
