#include "console/terminal/mouse_support.h"

namespace {

// Emulators that report the mouse even when their terminfo entry has no kmous.
constexpr std::string_view kKnownPrefixes[] = {"xterm",     "tmux",    "screen", "rxvt",    "putty",
                                               "alacritty", "kitty",   "foot",   "wezterm", "vte",
                                               "gnome",     "konsole", "mlterm", "st-"};

}  // namespace

MouseSupport DetectMouse(std::string_view term, std::string_view kmous) {
  MouseSupport m;
  m.present = !kmous.empty();
  for (std::string_view prefix : kKnownPrefixes) {
    // substr stops at the end of a short name, so "xt" merely fails to match; "xterm-256color"
    // matches "xterm".
    if (term.substr(0, prefix.size()) == prefix) m.present = true;
  }
  return m;
}
