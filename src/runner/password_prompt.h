// The selection password prompt, and the comparison behind it, which is
// kept apart from the prompt so that it can be checked on its own.
#pragma once

#include <string_view>

struct Runner;

// True when the user typed the current selection's password.
bool AskSelectionPassword(Runner& runner);

// True when the entry is the password character for character (capitals
// distinct). An empty entry is never right. Takes the same time whatever
// the characters are.
bool PasswordMatches(std::u32string_view entry, std::u32string_view password);
