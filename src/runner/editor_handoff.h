// F2: edits the definition file in the editor, then reloads the menu from
// the file as the editor left it.
#pragma once

struct Runner;

void EditDefinitionFile(Runner& runner);
