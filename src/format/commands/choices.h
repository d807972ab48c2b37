// The choices a Get Input line offers, as the runner lists them and the
// check tries them.
#pragma once

#include <string>
#include <vector>

// The columns a choice may take.
inline constexpr int kMaxChoiceColumns = 80;

// The choices of a Get Input line: cut at commas, the blanks after a comma
// dropped, each cut to 80 columns.
std::vector<std::u32string> SplitChoices(const std::u32string& line);
