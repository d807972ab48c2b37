// Executing a selection into the command batch file "{TEMP}.BAT".
#pragma once

struct Runner;

// Returns only when the runner goes on (refused password, abandoned block, a
// switch to another definition file); otherwise ends the program.
void ExecuteSelection(Runner& runner);
// Leaves "{TEMP}.BAT" empty, the screen cleared and the cursor shown.
void EmptyCommandBatch(Runner& runner);
