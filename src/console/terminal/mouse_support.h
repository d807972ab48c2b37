// Whether a terminal reports the mouse. Pure, from the terminal's name and
// its terminfo kmous string. The form of the reports needs no choosing: SGR
// reports are asked for, and the old form that a terminal without them
// sends instead is read as well.
#pragma once

#include <string_view>

struct MouseSupport {
  bool present = false;
};

MouseSupport DetectMouse(std::string_view term, std::string_view kmous);
