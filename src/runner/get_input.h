// Get Input prompts of a selection's block: free text over a dotted field, or
// a pick from a list of choices, each answer filling the next of %1 to %9.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runner/dialogs.h"

struct Runner;

inline constexpr std::size_t kMaxAnswerLength = 60;
inline constexpr std::size_t kMaxChoiceLength = 80;
// The cells of the message window's row that a choice list may use: the
// last one stays free, so that writing never wraps or scrolls the window.
inline constexpr int kChoiceRowWidth = 72;

// Free text typed over 60 dots at the start of the cursor's row.
void AskForText(Runner& runner, InputVariables& vars);
// A pick from the choices of `line`; false when the user abandoned it (Esc,
// right mouse button), and then no slot is filled.
bool ChooseFromList(Runner& runner, const std::string& line, InputVariables& vars);

// The choices of a Get Input line: cut at commas, the blanks after a comma
// dropped, each cut to 80 characters.
std::vector<std::string> SplitChoices(const std::string& line);

// Consecutive choices shown together on the row: first and last (0-based,
// inclusive). A list that fits in the row is one page; a longer one is shown
// a page at a time, with markers where choices are hidden.
struct ChoicePage {
  int first = 0;
  int last = 0;
};
std::vector<ChoicePage> ChoicePages(const std::vector<std::string>& choices);

inline constexpr unsigned char kMoreBefore = 0xAE;  // <<
inline constexpr unsigned char kMoreAfter = 0xAF;   // >>
