// The comparison behind the selection password prompt, kept apart from the
// prompt so that it can be checked on its own.
#pragma once

#include <string_view>

// True when the entry is the password byte for byte (capitals distinct). An
// empty entry is never right. Takes the same time whatever the bytes are.
bool PasswordMatches(std::string_view entry, std::string_view password);
