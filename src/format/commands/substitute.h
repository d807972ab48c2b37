// A selection's answers, %1 to %9, and their substitution into the block's
// displayed lines and file names.
#pragma once

#include <string>

// The nine answers of one execution, as characters.
struct InputVariables {
  std::u32string slots[10];  // 1-based
  int nextSlot = 1;
};

// Maximum columns of an answer, typed or chosen.
inline constexpr int kMaxAnswerColumns = 60;

// Replaces %1..%9 in a displayed line of a selection's block with the
// answers as typed. At most 255 characters. (Command lines reference the
// answers instead: batch_script.h.)
void SubstituteParameters(std::u32string& line, const InputVariables& vars);
// The same for a line that names a file, without the length limit: a name
// built from answers is never truncated into another one.
void SubstituteName(std::u32string& line, const InputVariables& vars);
