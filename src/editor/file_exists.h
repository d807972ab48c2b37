// Whether a definition file name names a file the editor can load and save
// in place.
#pragma once

#include <string>

// True when the name is a regular file (or a link to one) that can be opened
// for both reading and writing and has a write permission bit.
bool FileExists(const std::string& name);
