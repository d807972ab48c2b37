// Output printed before the terminal is set up (--help, --version) and its
// error check: text lost to a closed or full standard output is a failure.
#pragma once

#include <string>
#include <string_view>

// The --version text: the program and its version, then the copyright and
// licence lines.
std::string VersionText(std::string_view program, std::string_view version);

// Writes the text to standard output and closes it: 0, or 1 after a line on
// standard error when any of it could not be written.
int PrintAndFinish(std::string_view program, std::string_view text);
