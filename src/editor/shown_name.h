// A file name as the screen shows it: the locale's bytes as characters, and
// a control code in it as the code page's glyph, so that none acts or
// vanishes from view.
#pragma once

#include <string>
#include <string_view>

std::u32string ShownName(std::string_view name);
// The longest end of the text that takes at most `columns` cells.
std::u32string_view FittedEnd(std::u32string_view text, int columns);
