// Quotes a text as exactly one shell word: verbatim when sh treats every
// character literally, otherwise in single quotes.
#pragma once

#include <string>
#include <string_view>

// The text verbatim when non-empty and only letters, digits and
// _ . / : , + = @ % -; otherwise in single quotes, each ' written as '\''.
std::string ShellWord(std::string_view text);
