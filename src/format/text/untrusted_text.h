// Text from outside the program (file and directory names, a file's own
// bytes) made safe to show: no control code of it ever acts. On the screen
// a control code is the code page's glyph; in a stream, which may be a
// terminal, it is that glyph in a UTF-8 locale and its plain stand-in
// otherwise. Control codes are C0 (00h-1Fh), DEL (7Fh) and C1 (80h-9Fh, as
// characters or as bytes that are no character of the locale's encoding).
#pragma once

#include <string>
#include <string_view>

// Bytes of the locale's encoding as the characters the screen shows for
// them.
std::u32string VisibleText(std::string_view bytes);

// Bytes of the locale's encoding, or characters, as bytes of it to write
// to a stream: no byte of a control code, of C1 in particular, is left.
std::string StreamText(std::string_view bytes);
std::string StreamText(std::u32string_view text);
