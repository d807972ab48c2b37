// Drawing the menu: the frame, a screen, the highlight move, the clock.
#pragma once

#include <string>
#include <string_view>

#include "console/backend.h"

struct Runner;

// The text window in which the selections are listed.
inline constexpr int kAreaLeft = 25, kAreaTop = 5, kAreaRight = 75, kAreaBottom = 20;

void DrawMenuFrame(Runner& runner);
void DrawMenuScreen(Runner& runner, int screen);
void HighlightSelection(Runner& runner, int selection);
void DrawClock(Runner& runner);
// Shows a runner message on the description row, replacing the description
// until the highlight moves; the cursor does not move.
void ShowNotice(Runner& runner, std::string_view text);

std::string HorizontalRule(int count);
std::string FormatDate(const LocalTime& time);
std::string FormatTime(const LocalTime& time);
