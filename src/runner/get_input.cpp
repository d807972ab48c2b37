// Placeholder until the Get Input prompts exist: nothing is asked or filled.
#include "runner/dialogs.h"

bool AskForInput(Runner&, const std::string&, InputVariables&) { return true; }
