// Filters input events before the program sees them: the backend handles
// Ctrl-Z itself, and on a terminal too small for the frame passes only the
// exit events. Pure.
#pragma once

#include "console/backend.h"

// Ctrl-Z (SUSP), the job-control stop; never an extended key.
bool IsSuspendKey(const InputEvent& e);

// What happens to an event while the terminal is too small for the frame.
// A termination signal and a change of the watched file (handled without
// drawing) pass at once; Esc and F10, the exits, pass too, or with
// `holdWaysOut` are held until the terminal is large enough; everything
// else is dropped: nothing may act on a screen the user cannot see.
enum class WhileTooSmall { Give, Hold, Drop };
WhileTooSmall WhenTooSmall(const InputEvent& e, bool holdWaysOut);
