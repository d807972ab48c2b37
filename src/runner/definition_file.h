// Opening and loading the definition file into the menu model.
#pragma once

#include <string>

#include "format/text_file.h"

struct Runner;

// Applies the name rule to `name` and opens it. A file that cannot be opened
// ends the runner with a message saying why ("NOT FOUND!" when it is
// missing), exit code 0; `emptyBatch` also leaves "{TEMP}.BAT" empty on that
// way out.
void OpenDefinitionFile(Runner& runner, std::string& name, TextReader& reader,
                        bool emptyBatch = false);
// Reads the open file to its end into the model and closes it; a read error
// is the run-time error stop.
void LoadMenuModel(Runner& runner, TextReader& reader);
