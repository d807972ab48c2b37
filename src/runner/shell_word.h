// Writing a text into a command line as exactly one shell word, so that an
// answer or a file name never splits into several arguments or adds a command.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The text as is when it is non-empty and holds only letters, digits and
// _ . / : , + = @ % -; otherwise in single quotes, each ' written as '\''.
std::string ShellWord(std::string_view text);
// The shell word of the longest start of `text` whose word takes at most
// `room` bytes; empty when not even one character fits. The word is always
// complete, so a cut never leaves a quote open.
std::string ShellWordWithin(std::string_view text, std::size_t room);
// The same for a text given as the bytes of each of its characters: the cut
// falls between two characters only, never inside one.
std::string ShellWordWithin(std::span<const std::string_view> characters, std::size_t room);
