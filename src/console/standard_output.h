// What the programs print before they touch the terminal (--help,
// --version), and how they finish that output: a text lost to a closed or
// full standard output is a failure, not a success.
#pragma once

#include <string>
#include <string_view>

// The --version text: the program and its version, then the copyright and
// licence lines.
std::string VersionText(std::string_view program, std::string_view version);

// Writes the text to standard output and closes it: 0, or 1 after a line on
// standard error when any of it could not be written.
int PrintAndFinish(std::string_view program, std::string_view text);
