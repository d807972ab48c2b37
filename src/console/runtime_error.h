// The run-time error stop: restores and clears the terminal, writes
// "Runtime error N at PLACE." to standard error on a line of its own and
// exits with N. PLACE may name files, so it is written as untrusted text
// (untrusted_text.h).
#pragma once

#include <string_view>

#include "console/console.h"

[[noreturn]] void RuntimeError(Console& con, int code, std::string_view place);

// Turns a failed allocation anywhere into run-time error 203 with the
// terminal restored, instead of an abort that leaves it in raw mode.
void StopOnOutOfMemory(Console& con);

// Restores the terminal with the frame cleared (default colours, cursor
// homed), then writes the message as a whole line to standard error. For
// exiting with a message; the caller makes the names in it safe to print.
void LeaveWithMessage(Console& con, std::string_view message);

// Where the messages go; tests redirect it. Null means standard error.
void SetRuntimeErrorSink(void (*sink)(std::string_view message));
