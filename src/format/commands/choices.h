// Parses the choices of a Get Input line, for the runner's list and the
// check.
#pragma once

#include <string>
#include <vector>

// Maximum columns of a choice.
inline constexpr int kMaxChoiceColumns = 80;

// Splits a Get Input line at commas, dropping blanks after each comma and
// truncating each choice to 80 columns.
std::vector<std::u32string> SplitChoices(const std::u32string& line);
