// The run-time error stop: the terminal is put back with the frame cleared
// from it, then "Runtime error N at PLACE." goes to standard error on a line
// of its own and the program exits with N. PLACE may name files: it is
// written as untrusted text (untrusted_text.h).
#pragma once

#include <string_view>

#include "console/console.h"

[[noreturn]] void RuntimeError(Console& con, int code, std::string_view place);

// Makes a failed allocation anywhere the run-time error 203, with the terminal
// restored, instead of an abort that leaves it raw.
void StopOnOutOfMemory(Console& con);

// Gives the terminal back with nothing of the frame left on it (cleared, in
// its own colours, the cursor at its top), then writes the message, a
// whole line, to standard error. For a program that ends with something to
// say; the caller makes the message's names safe to show.
void LeaveWithMessage(Console& con, std::string_view message);

// Where the messages go; tests point it elsewhere. Null means standard error.
void SetRuntimeErrorSink(void (*sink)(std::string_view message));
