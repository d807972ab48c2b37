// The selection password prompt, and its comparison, kept separate so it
// can be tested on its own.
#pragma once

#include <string_view>

struct Runner;

// True when the user typed the current selection's password.
bool AskSelectionPassword(Runner& runner);

// True when the entry equals the password character for character (case
// sensitive). An empty entry never matches. The time taken does not depend
// on the characters.
bool PasswordMatches(std::u32string_view entry, std::u32string_view password);
