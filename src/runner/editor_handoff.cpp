// Placeholder until the hand-off to the editor exists.
#include "runner/dialogs.h"

void EditDefinitionFile(Runner&) {}
