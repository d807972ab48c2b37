/*
 * Makes names displayable and cuts text from the front to fit.
 */
#include "editor/shown_name.h"

#include "console/console.h"
#include "format/text/untrusted_text.h"

std::u32string ShownName(std::string_view name) {
  return VisibleText(name);
}

std::u32string_view FittedEnd(std::u32string_view text, int columns) {
  int used = 0;
  std::size_t start = text.size();
  while (start > 0) {
    const int width = CharWidth(text[start - 1]);
    // With one column left, a two-column character ends the scan and that column stays unused.
    if (used + width > columns) break;
    used += width;
    --start;
  }
  return text.substr(start);
}
