// Restricted mode, for a menu that is someone's login shell: no editor, and
// no definition file outside one directory. A file is judged by what its
// open found, never by its name: a link changed after a look at the name
// must not lead anywhere else.
#pragma once

#include <string>

// The real path of `directory`, links and ".." resolved, for the allowed
// directory given on the command line: 0, or the errno of why it cannot be
// one (ENOTDIR when it is no directory).
int RealDirectory(const std::string& directory, std::string& real);

// The real directory of the file open on fd, as the system knows the file;
// 0 or the errno of why it cannot be told.
int DirectoryOfOpenedFile(int fd, std::string& directory);

enum class Placement { Inside, Outside, Unknown };
// Whether the file open on fd lies in `directory` (a real path) itself, not
// in a directory below it. Unknown when that cannot be told, which allows
// nothing either.
Placement PlaceOfOpenedFile(const std::string& directory, int fd);
