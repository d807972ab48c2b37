// Writes "{TEMP}.BAT" into a private temporary file beside it and renames it
// into place only when complete, so the menu script never runs a
// half-written batch and a symbolic link of that name is replaced, never
// followed. For the menu loop, "{TEMP}.MNU" beside it names the menu the
// batch's MENU line shows next, written the same way.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "format/replace_file.h"

struct CommandBatch {
  std::string path;  // the batch file's path, as messages show it
  FileReplacement file;
  std::function<void()> previousOnTerminate;
};

inline constexpr const char* kCommandBatchName = "{TEMP}.BAT";
inline constexpr const char* kMenuNameFileName = "{TEMP}.MNU";

// "{TEMP}.BAT" in `directory`, or in the current directory when that is empty.
std::string CommandBatchPath(const std::string& directory);
// "{TEMP}.MNU" in `directory`.
std::string MenuNamePath(const std::string& directory);
// Whether the batch file can be written in `directory`; otherwise false,
// with strerror's reason in *reason.
bool CheckBatchDirectory(const std::string& directory, std::string* reason);

// Creates the temporary file in `directory` (empty: the current one); a
// signal from now on removes it. Failure is a run-time error stop.
void BeginCommandBatch(Console& con, CommandBatch& batch, const std::string& directory);
void WriteCommandLine(CommandBatch& batch, std::string_view line);
// Renames the file over "{TEMP}.BAT". On failure it removes the temporary
// file and stops with a run-time error.
void CommitCommandBatch(Console& con, CommandBatch& batch);
// Removes the temporary file; "{TEMP}.BAT" stays unchanged.
void DiscardCommandBatch(Console& con, CommandBatch& batch);
// Writes the batch of `lines` (CR LF after each) into place in `directory`.
// Given `menuName`, "{TEMP}.MNU" gets its bytes, without a line end, before
// the batch is in place. Failure is a run-time error stop.
void WriteCommandBatch(Console& con, const std::string& directory,
                       const std::vector<std::string>& lines, const std::string* menuName);
// Leaves "{TEMP}.BAT" in `directory` as an empty file; in a directory given
// on qikpik's command line (not the current one), "{TEMP}.MNU" is removed.
void WriteEmptyCommandBatch(Console& con, const std::string& directory);
