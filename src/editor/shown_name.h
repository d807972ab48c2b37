// A file name for display: the locale's bytes decoded to characters, and
// control codes shown as the code page's glyphs, so none takes effect or
// disappears from view.
#pragma once

#include <string>
#include <string_view>

std::u32string ShownName(std::string_view name);
// The longest suffix of the text that fits in `columns` cells.
std::u32string_view FittedEnd(std::u32string_view text, int columns);
