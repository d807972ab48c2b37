// Which input events the terminal backend keeps from the program: Ctrl-Z,
// which it acts on itself, and on a terminal too small for the frame every
// event but the ways out. Pure.
#pragma once

#include "console/backend.h"

// Ctrl-Z, the job-control stop; never an extended key.
bool IsSuspendKey(const InputEvent& e);

// The events that still act while the terminal is too small for the frame:
// Esc and F10, which end the programs, an ending signal, and a watched file
// that changed (the program takes note unseen). Nothing else may act on a
// screen the user cannot see.
bool ActsWhileTooSmall(const InputEvent& e);
