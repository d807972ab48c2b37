// The two pop-up screens over the menu: the key summary (F1) and the program
// information (F3). Each waits for one key and restores the menu unchanged.
#pragma once

struct Runner;

void ShowHelpScreen(Runner& runner);
void ShowInfoScreen(Runner& runner);
