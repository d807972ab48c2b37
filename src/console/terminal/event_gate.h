// Filters input events before the program sees them: the backend handles
// Ctrl-Z itself, and on a terminal too small for the frame passes only the
// exit events. Pure.
#pragma once

#include "console/backend.h"

// Ctrl-Z (SUSP), the job-control stop; never an extended key.
bool IsSuspendKey(const InputEvent& e);

// Events passed while the terminal is too small for the frame: Esc and F10,
// which exit both programs, a termination signal, and a change of the
// watched file (handled without drawing). Nothing else may act on a screen
// the user cannot see.
bool ActsWhileTooSmall(const InputEvent& e);
