// Placeholder until the help and information screens exist.
#include "runner/dialogs.h"

void ShowHelpScreen(Runner&) {}
void ShowInfoScreen(Runner&) {}
