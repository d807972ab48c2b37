// Whether a terminal reports the mouse, from TERM and the terminfo kmous
// string. Pure. No encoding is chosen: SGR reports are requested, and X10
// reports from terminals without SGR are decoded too.
#pragma once

#include <string_view>

struct MouseSupport {
  bool present = false;
};

MouseSupport DetectMouse(std::string_view term, std::string_view kmous);
