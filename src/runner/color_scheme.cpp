/*
 * Gives the runner one of two fixed colour sets by display.
 */
#include "runner/color_scheme.h"

#include "console/video.h"
#include "runner/runner.h"

void ChooseColorScheme(Runner& runner) {
  runner.colors = IsColorDisplay(runner.con) ? kColorScheme : kMonochromeScheme;
}
