// Conversion between characters and the locale's encoding for text passed
// to and from the system: file names typed or shown, answers in commands.
#pragma once

#include <string>
#include <string_view>

// Encodes the characters in the locale's encoding. A character the locale
// cannot encode (é in the C locale) is written as UTF-8, as the terminal
// sent it.
std::string ToLocaleBytes(std::u32string_view text);
// Decodes bytes in the locale's encoding; a byte that is invalid there is
// read as UTF-8 if it starts a sequence, else as U+FFFD.
std::u32string FromLocaleBytes(std::string_view bytes);
