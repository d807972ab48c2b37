// "{TEMP}.DIR": restricted mode's allowed directory, as its exact bytes
// without a line end, written beside "{TEMP}.BAT" so that the menu loop can
// pass it to every later round (--restricted=DIR) and the directory stays
// the first round's, whatever file a Load a MDF line loaded.
#pragma once

#include <string>

#include "console/console.h"

inline constexpr const char* kAllowedDirectoryName = "{TEMP}.DIR";

// The file's path in `batchDirectory` (empty: the current directory).
std::string AllowedDirectoryPath(const std::string& batchDirectory);
// Writes the file atomically like "{TEMP}.BAT": complete, or not at all.
// Failure is a run-time error stop.
void WriteAllowedDirectory(Console& con, const std::string& batchDirectory,
                           const std::string& directory);
