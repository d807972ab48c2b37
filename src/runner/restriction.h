// Restricted mode, for a menu used as a login shell: no editor, and no
// definition file outside one directory. A file is checked through its open
// descriptor, never by name, so that a link changed after checking the name
// cannot redirect it.
#pragma once

#include <string>

// The real path of `directory` (links and ".." resolved), for the allowed
// directory given on the command line: 0, or the errno of why it cannot be
// used (ENOTDIR when it is not a directory).
int RealDirectory(const std::string& directory, std::string& real);

// The real directory of the file open on fd, as the kernel knows it; 0 or
// the errno of why it cannot be determined.
int DirectoryOfOpenedFile(int fd, std::string& directory);

enum class Placement { Inside, Outside, Unknown };
// Whether the file open on fd lies in `directory` (a real path) itself, not
// in a subdirectory. Unknown when that cannot be determined, which is also
// refused.
Placement PlaceOfOpenedFile(const std::string& directory, int fd);
