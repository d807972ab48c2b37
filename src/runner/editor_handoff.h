// F2: the definition file handed to the editor, and the menu read again from
// the file as the editor left it.
#pragma once

struct Runner;

void EditDefinitionFile(Runner& runner);
