// Whether a terminal reports the mouse, and in which form. Pure, from the
// terminal's name and its terminfo kmous string.
#pragma once

#include <string_view>

struct MouseSupport {
  bool present = false;
  bool sgr = false;  // ask for SGR reports (kmous is "\e[<"); else the X10 form
};

MouseSupport DetectMouse(std::string_view term, std::string_view kmous);
