// The runner's fourteen colour roles, one value set per display kind.
#pragma once

// Holds the colour numbers the runner draws with. Both schemes below fill it by position, so a
// member added or moved here needs the same change in each list, or colours shift.
struct ColorScheme {
  int frameColor;
  int titleTextColor;
  int titleBackColor;
  int screenLabelColor;
  int screenNumberColor;
  int clockColor;
  int helpHintColor;
  int bottomLineColor;
  int selectionNameColor;
  int blankBoxColor;
  int blankMessageColor;
  int infoTextColor;
  int infoHeadingColor;
  int boldLetterColor;
};

inline constexpr ColorScheme kColorScheme{11, 15, 4, 1, 9, 4, 4, 14, 10, 6, 6, 7, 15, 15};
inline constexpr ColorScheme kMonochromeScheme{7, 0, 15, 7, 15, 7, 15, 15, 7, 7, 7, 7, 15, 15};

struct Runner;
void ChooseColorScheme(Runner& runner);
