/*
 * Prepares names for the screen: ShownName decodes them and makes control codes visible, FittedEnd
 * cuts text from the left by cell width.
 */
#include "editor/shown_name.h"

#include "console/console.h"
#include "console/locale_text.h"
#include "format/cp437.h"

std::u32string ShownName(std::string_view name) {
  std::u32string shown = FromLocaleBytes(name);
  for (char32_t& ch : shown) {
    if (ch < 0x20 || ch == 0x7F) ch = kCp437Unicode[ch];
  }
  return shown;
}

std::u32string_view FittedEnd(std::u32string_view text, int columns) {
  int used = 0;
  std::size_t start = text.size();
  while (start > 0) {
    const int width = CharWidth(text[start - 1]);
    if (used + width > columns) break;
    used += width;
    --start;
  }
  // The view points into the caller's text, which must outlive it.
  return text.substr(start);
}
