// The runner's only wait: keys and mouse, the clock on row 23 and the blanker.
#pragma once

#include "runner/menu_key.h"

struct Runner;

MenuKey WaitForMenuKey(Runner& runner);
bool InputAvailable(Runner& runner);
void SetBlankMinute(Runner& runner);
void BlankScreen(Runner& runner);
void DrawBlankMessage(Runner& runner);
