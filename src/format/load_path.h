// Where the file of a Load a MDF line is looked for, for the runner and for
// the check alike.
#pragma once

#include <string>

// The directory a file name is in: "" for none (the current directory).
std::string DirectoryOfFile(const std::string& name);

// `name` (the ".MDF" rule already applied) as named by a definition file in
// `directory` ("" for the current directory): a relative name is taken
// beside that file, so that a menu started from anywhere finds its own
// other files; a name that exists only from the current directory is still
// taken from there, as it always was. Neither: the one beside the file, so
// that what is said about it names the place looked first.
std::string LoadPath(const std::string& directory, const std::string& name);
