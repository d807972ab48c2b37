// Texts that cross from the program to the system and back in the locale's
// encoding: file names typed or shown, answers written into commands.
#pragma once

#include <string>
#include <string_view>

// The characters as bytes of the locale's encoding. A character the locale
// cannot hold (é in the C locale) is written as UTF-8, which is what the
// terminal sent it as.
std::string ToLocaleBytes(std::u32string_view text);
// Bytes of the locale's encoding as characters; a byte that is not part of
// a character there is read as UTF-8 if it starts one, else as U+FFFD.
std::u32string FromLocaleBytes(std::string_view bytes);
