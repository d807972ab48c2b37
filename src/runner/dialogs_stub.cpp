// Placeholders for the dialogues until they are built: a password is always
// refused (so nothing guarded ever runs), Get Input fills nothing, and the
// screens and the editor hand-off do nothing.
#include "runner/dialogs.h"

bool AskSelectionPassword(Runner&) {
  return false;
}

bool AskForInput(Runner&, const std::string&, InputVariables&) {
  return true;
}

void ShowHelpScreen(Runner&) {}

void ShowInfoScreen(Runner&) {}

void EditDefinitionFile(Runner&) {}
