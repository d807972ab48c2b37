// "{TEMP}.DIR": the allowed directory of restricted mode, as its exact
// bytes without a line end, written beside "{TEMP}.BAT" so that the menu
// loop can hand it to every later round (--restricted=DIR) and the
// directory stays the first round's, whatever a Load a MDF line switched to.
#pragma once

#include <string>

#include "console/console.h"

inline constexpr const char* kAllowedDirectoryName = "{TEMP}.DIR";

// The file's path in `batchDirectory` (empty: the current directory).
std::string AllowedDirectoryPath(const std::string& batchDirectory);
// Puts the file in place as "{TEMP}.BAT" is put in place: complete, or not
// at all. A failure is the run-time error stop.
void WriteAllowedDirectory(Console& con, const std::string& batchDirectory,
                           const std::string& directory);
