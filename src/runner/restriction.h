// Restricted mode, for a menu that is someone's login shell: no editor, and
// no other definition file than those beside the first one.
#pragma once

#include <string>

// The real path of the directory that holds the file fileName names, links
// resolved ("" when it cannot be resolved, which then allows nothing).
std::string RealDirectoryOf(const std::string& fileName);

enum class LoadCheck { Allowed, Outside, Missing };
// Whether a Load a MDF line may switch to `name` (the name rule applied):
// the file, with ".." and symbolic links resolved, must exist and lie in
// `directory` itself.
LoadCheck CheckLoad(const std::string& directory, const std::string& name);
