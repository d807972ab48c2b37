// The run-time error stop: the terminal is put back, then
// "Runtime error N at PLACE." goes to standard error and the program exits with N.
// PLACE may name files: it is written as untrusted text (untrusted_text.h).
#pragma once

#include <string_view>

#include "console/console.h"

[[noreturn]] void RuntimeError(Console& con, int code, std::string_view place);

// Makes a failed allocation anywhere the run-time error 203, with the terminal
// restored, instead of an abort that leaves it raw.
void StopOnOutOfMemory(Console& con);

// Where the message goes; tests point it elsewhere. Null means standard error.
void SetRuntimeErrorSink(void (*sink)(std::string_view message));
