// The answers of a selection's block, %1 to %9, and their substitution into
// the block's shown lines and file names.
#pragma once

#include <string>

// The nine answers of one execution, as characters.
struct InputVariables {
  std::u32string slots[10];  // 1-based
  int nextSlot = 1;
};

// The columns an answer may take, typed or chosen.
inline constexpr int kMaxAnswerColumns = 60;

// Replaces %1..%9 in a line of a selection's block that is shown: the
// answers go in as they were typed. At most 255 characters. (Command lines
// refer to the answers instead: batch_script.h.)
void SubstituteParameters(std::u32string& line, const InputVariables& vars);
// The same for a line that names a file, which keeps its whole length: a
// name built from answers is never cut into another one.
void SubstituteName(std::u32string& line, const InputVariables& vars);
