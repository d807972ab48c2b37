// A text as exactly one shell word: as it is when every character is one sh
// leaves alone, otherwise in single quotes.
#pragma once

#include <string>
#include <string_view>

// The text as is when it is non-empty and holds only letters, digits and
// _ . / : , + = @ % -; otherwise in single quotes, each ' written as '\''.
std::string ShellWord(std::string_view text);
