// The console's backend on a real terminal: terminfo-driven output through
// the frame writer, one decoder for keys and mouse reports, and signal
// handling that restores the terminal however the program ends.
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"

struct TerminalOptions {
  int inputFd = 0;    // the terminal's input
  int outputFd = 1;   // the terminal's output
  bool mouse = true;  // ask for mouse reports (the editor does not)
};

// Takes over the terminal. Null, with a message in *error, when the output is
// not a terminal or its type is unknown.
std::unique_ptr<Backend> OpenTerminalBackend(const TerminalOptions& options, std::string* error);
