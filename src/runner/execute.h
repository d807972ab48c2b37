// Executing a selection into the command batch file "{TEMP}.BAT".
#pragma once

struct Runner;

// Returns only when the menu stays up (refused password, abandoned block,
// another definition file loaded); otherwise exits.
void ExecuteSelection(Runner& runner);
// Leaves "{TEMP}.BAT" empty, the screen cleared and the cursor visible.
void EmptyCommandBatch(Runner& runner);
