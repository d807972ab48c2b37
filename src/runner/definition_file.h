// Opening and loading the definition file into the menu model.
#pragma once

#include <string>
#include <string_view>

#include "format/text_file.h"

struct Runner;

// Applies the name rule to `name` and opens it. If it cannot be opened the
// runner exits with code 0 and a message saying why ("NOT FOUND!" when
// missing); `emptyBatch` also leaves "{TEMP}.BAT" empty then.
void OpenDefinitionFile(Runner& runner, std::string& name, TextReader& reader,
                        bool emptyBatch = false);
// Exits as for a file that cannot be opened, with `reason` after the name
// ("NAME TOO LONG!").
[[noreturn]] void RefuseDefinitionFile(Runner& runner, const std::string& name,
                                       std::string_view reason, bool emptyBatch = false);
// Reads the open file into the model and closes it; a read error is a
// run-time error stop.
void LoadMenuModel(Runner& runner, TextReader& reader);

// Restricted mode, first file (open in `reader`): without a given allowed
// directory, the file's directory becomes it; with one, the file must be in
// it. A file outside exits as for a file that cannot be opened. With a
// batch directory, an allowed directory not given is written there for the
// loop's later rounds.
void KeepFirstFileInside(Runner& runner, const std::string& name, TextReader& reader);
// Restricted mode, a Load a MDF line's file: opens it (applying the name
// rule to `name`) and keeps it open only when it is in the allowed
// directory; otherwise closes the reader and returns the description row's
// reason. Empty: it is open.
std::string_view OpenFileInside(Runner& runner, std::string& name, TextReader& reader);
