/*
 * Cuts the line in one left-to-right pass, keeping empty pieces between commas; an empty line
 * gives no choices.
 */
#include "format/commands/choices.h"

#include <string_view>

#include "format/text/menu_text.h"

std::vector<std::u32string> SplitChoices(const std::u32string& line) {
  std::vector<std::u32string> choices;
  const std::u32string_view rest = line;
  std::size_t pos = 0;
  while (pos < rest.size()) {
    const std::size_t comma = rest.find(U',', pos);
    const std::size_t end = comma == std::u32string_view::npos ? rest.size() : comma;
    choices.push_back(FitColumns(rest.substr(pos, end - pos), kMaxChoiceColumns));
    if (comma == std::u32string_view::npos) break;
    // After a trailing comma pos reaches the end and the loop stops: "A,, B," yields "A", an empty
    // piece and "B".
    pos = comma + 1;
    while (pos < rest.size() && rest[pos] == U' ') ++pos;
  }
  return choices;
}
