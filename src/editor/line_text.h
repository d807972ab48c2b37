// Decodes a line's bytes into the characters the editor shows and edits,
// and encodes them back in the file's encoding, so unedited text is written
// back byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "format/encoding.h"

// An invalid byte in a UTF-8 file survives an edit unchanged: it is held as
// U+DC80 to U+DCFF (lone surrogates, which no valid UTF-8 decodes to) and
// shown as U+FFFD.
inline constexpr char32_t kRawByteBase = 0xDC00;

// Decodes one character from the front of a line's bytes, with its length.
// Code page 437 bytes decode to the glyphs the code page shows. An ASCII
// file decodes 7-bit bytes the same way and anything above as UTF-8: only
// characters typed into it can be, and they make it UTF-8.
DecodedChar NextLineChar(std::string_view bytes, TextEncoding encoding);
// Encodes the character for the file: the inverse of NextLineChar.
void AppendLineChar(std::string& bytes, char32_t ch, TextEncoding encoding);
std::u32string LineChars(std::string_view bytes, TextEncoding encoding);
std::string LineBytes(std::u32string_view chars, TextEncoding encoding);

// The cell shown for a line's character (NUL as a blank, a raw byte as
// U+FFFD), and its width in cells.
char32_t ShownChar(char32_t ch);
int ShownWidth(char32_t ch);

// The start of a line's text that fits in `columns` cells, never splitting
// a character; `more` when the text continues beyond it. Only that start is
// decoded, however long the line.
struct ShownText {
  std::u32string chars;
  bool more = false;
};
ShownText ShownStart(std::string_view bytes, TextEncoding encoding, int columns);

// The character a typed key inserts into a line in that encoding, or
// nothing when the encoding cannot hold it: code page 437 only what it has,
// UTF-8 no zero-width character, and no file a character that would be
// written as a line end or 1Ah. A control code typed into a code page 437
// or ASCII line is the code page's glyph for that byte.
std::optional<char32_t> TypedChar(char32_t key, TextEncoding encoding);
