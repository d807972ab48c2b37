// Get Input prompts of a selection's block: free text over a dotted field, or
// a pick from a list of choices (choice_list.h), each answer filling the next
// of %1 to %9.
#pragma once

#include <string>

#include "format/commands/substitute.h"

struct Runner;

// Prompts for one answer (free text or a pick from a list). False when the
// user abandoned the selection.
bool AskForInput(Runner& runner, const std::u32string& line, InputVariables& vars);
// Free text typed over 60 dots at the start of the cursor's row.
void AskForText(Runner& runner, InputVariables& vars);
