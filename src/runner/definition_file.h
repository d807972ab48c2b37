// Opening and loading the definition file into the menu model.
#pragma once

#include <string>
#include <string_view>

#include "format/text_file.h"

struct Runner;

// Applies the name rule to `name` and opens it. A file that cannot be opened
// ends the runner with a message saying why ("NOT FOUND!" when it is
// missing), exit code 0; `emptyBatch` also leaves "{TEMP}.BAT" empty on that
// way out.
void OpenDefinitionFile(Runner& runner, std::string& name, TextReader& reader,
                        bool emptyBatch = false);
// Ends the runner as a file that cannot be opened does, with `reason` after
// the name ("NAME TOO LONG!").
[[noreturn]] void RefuseDefinitionFile(Runner& runner, const std::string& name,
                                       std::string_view reason, bool emptyBatch = false);
// Reads the open file to its end into the model and closes it; a read error
// is the run-time error stop.
void LoadMenuModel(Runner& runner, TextReader& reader);

// Restricted mode, the first file, open in `reader`: the allowed directory
// is the one it lies in when none was given, and it must lie in the one
// that was given. A file outside ends the runner as a file that cannot be
// opened does. With a batch directory, the allowed directory is written
// there for the loop's later rounds when it was not given.
void KeepFirstFileInside(Runner& runner, const std::string& name, TextReader& reader);
// Restricted mode, a Load a MDF line's file: opened (the name rule applied
// to `name`) and kept open only when it lies in the allowed directory;
// otherwise the reader is closed and the words for the description row
// say why. Empty words: it is open.
std::string_view OpenFileInside(Runner& runner, std::string& name, TextReader& reader);
