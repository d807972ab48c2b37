// Placeholder until the password prompt exists: refused, so nothing guarded runs.
#include "runner/dialogs.h"

bool AskSelectionPassword(Runner&) { return false; }
