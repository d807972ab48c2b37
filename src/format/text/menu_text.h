// Decoding of the definition file's texts for the runner: bytes decoded in
// the file's encoding, and truncated by their width in screen columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "format/encoding.h"

// Maximum columns of titles, names, descriptions and passwords.
inline constexpr int kMaxMenuText = 70;

// Decodes a text of the file, every byte kept (code page 437 bytes as their
// glyphs, NUL as U+0000).
std::u32string DecodeMenuText(std::string_view bytes, TextEncoding encoding);
// Decodes a password as the keys that type it: in a code page 437 file the
// bytes below 20h are control keys (Esc is 1Bh), not their glyphs.
std::u32string DecodePassword(std::string_view bytes, TextEncoding encoding);
// Decodes a line that is only displayed (a message, a list of choices): NUL
// shows as a blank; with `actingControls` a code page 437 line's 07h and 08h
// stay BEL and backspace, as they have always been in messages.
std::u32string DecodeShownLine(std::string_view bytes, TextEncoding encoding, bool actingControls);

// The longest prefix of `text` of at most `columns` cells (a wide character
// counts two and is never split), and never more characters than a line
// holds, however many are zero-width.
std::u32string FitColumns(std::u32string_view text, int columns);

// A selection's bold letter: the first capital A-Z of its name as shown,
// and its 1-based column; letter 0 when the name has none.
struct BoldLetter {
  char32_t letter = 0;
  int column = 0;
};
BoldLetter BoldLetterOf(std::u32string_view name);

// The number of trailing bytes that form an incomplete UTF-8 character, as
// left by truncation. 0 when none.
std::size_t CutUtf8Tail(std::string_view bytes);
// A UTF-8 line the reader truncated at its limit may end in a partial
// character: drops that part. Other lines are returned whole.
std::string_view UncutUtf8Line(std::string_view line);
