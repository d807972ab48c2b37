// The bytes that make a program crash when the crash probe is loaded into
// it: the test sends one, the probe watches the program's reads for it.
#pragma once

#include <string_view>

inline constexpr std::string_view kSegvMarker = "\x1b]crash;segv\x07";
inline constexpr std::string_view kAbrtMarker = "\x1b]crash;abrt\x07";
