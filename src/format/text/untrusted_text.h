// Neutralises text from outside the program (file and directory names, a
// file's bytes) for display, so that none of its control codes takes
// effect. On screen a control code becomes the code page's glyph; in a
// stream, which may be a terminal, that glyph in a UTF-8 locale and its
// ASCII fallback otherwise. Control codes are C0 (00h-1Fh), DEL (7Fh) and
// C1 (80h-9Fh, as characters or as bytes invalid in the locale's encoding).
#pragma once

#include <string>
#include <string_view>

// Decodes bytes in the locale's encoding to the characters shown on screen.
std::u32string VisibleText(std::string_view bytes);

// Encodes locale bytes, or characters, for writing to a stream with no
// control code bytes left, C1 in particular.
std::string StreamText(std::string_view bytes);
std::string StreamText(std::u32string_view text);
