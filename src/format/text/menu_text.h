// The definition file's texts as the runner uses them: its bytes decoded in
// the file's encoding, and cut by the columns they take on the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "format/encoding.h"

// Titles, names, descriptions and passwords: the columns they may take.
inline constexpr int kMaxMenuText = 70;

// A text of the file as characters, every byte kept (code page 437 bytes as
// the glyphs they show, NUL as U+0000).
std::u32string DecodeMenuText(std::string_view bytes, TextEncoding encoding);
// What a password's bytes are typed as: in a code page 437 file the bytes
// below 20h are the control keys (Esc is 1Bh), not the glyphs they show.
std::u32string DecodePassword(std::string_view bytes, TextEncoding encoding);
// A line that is only shown (a message, a list of choices): NUL shows as a
// blank; with `actingControls` a code page 437 line's 07h and 08h stay the
// bell and the step back they have always been in messages.
std::u32string DecodeShownLine(std::string_view bytes, TextEncoding encoding, bool actingControls);

// The longest start of `text` that takes at most `columns` cells (a wide
// character counts two and is never split), and never more characters
// than a line can hold, however many of them take no cell.
std::u32string FitColumns(std::u32string_view text, int columns);

// A selection's bold letter: the first capital A-Z of its name as shown,
// and the 1-based column it stands in; letter 0 when the name has none.
struct BoldLetter {
  char32_t letter = 0;
  int column = 0;
};
BoldLetter BoldLetterOf(std::u32string_view name);

// How many bytes at the end of `bytes` start a UTF-8 character without
// finishing it: what a cut left of a character. 0 when none.
std::size_t CutUtf8Tail(std::string_view bytes);
// A UTF-8 line the reader cut at its limit may end in part of a character:
// that part is left out. Other lines come back whole.
std::string_view UncutUtf8Line(std::string_view line);
