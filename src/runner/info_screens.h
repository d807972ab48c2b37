// The two pop-up screens over the menu: the key summary (F1) and the program
// information (F3). Each waits for one key and puts the menu back as it was.
#pragma once

struct Runner;

void ShowHelpScreen(Runner& runner);
void ShowInfoScreen(Runner& runner);
