// The choice list of a Get Input line: parsing the choices, paging them on
// one row of the message window, and the pick itself.
#pragma once

#include <string>
#include <vector>

#include "format/commands/choices.h"
#include "format/commands/substitute.h"

struct Runner;

// Cells of the message window's row a choice list may use: the last stays
// free, so that writing never wraps or scrolls the window.
inline constexpr int kChoiceRowWidth = 72;

// Lets the user pick from the choices of `line`; false when abandoned (Esc,
// right mouse button), and then no slot is filled.
bool ChooseFromList(Runner& runner, const std::u32string& line, InputVariables& vars);

// Consecutive choices shown together on the row: first and last (0-based,
// inclusive). A list that fits in the row is one page; a longer one is shown
// a page at a time, with markers where choices are hidden.
struct ChoicePage {
  int first = 0;
  int last = 0;
};
// Each choice takes its width in cells plus one blank.
std::vector<ChoicePage> ChoicePages(const std::vector<std::u32string>& choices);

inline constexpr unsigned char kMoreBefore = 0xAE;  // <<
inline constexpr unsigned char kMoreAfter = 0xAF;   // >>
