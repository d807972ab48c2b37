// Resolves the file of a Load a MDF line, for the runner and the check alike.
#pragma once

#include <string>

// The directory a file name is in: "" for none (the current directory).
std::string DirectoryOfFile(const std::string& name);

// `name` (".MDF" rule already applied) as named by a definition file in
// `directory` ("" for the current directory): a relative name is resolved
// beside that file, so that a menu started from anywhere finds its sibling
// files; a name that exists only relative to the current directory is still
// taken from there, as it always was. If neither exists: the path beside the
// file, so that messages name the place looked first.
std::string LoadPath(const std::string& directory, const std::string& name);
