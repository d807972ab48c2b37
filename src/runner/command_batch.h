// Writing "{TEMP}.BAT": the lines go into a private file beside it, which is
// renamed into place only when complete, so the menu script never runs a
// half-written batch and a symbolic link of that name is replaced, never
// followed. Beside it, for the menu loop, "{TEMP}.MNU" names the menu that
// the batch's MENU line shows next, written the same way.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "format/replace_file.h"

struct CommandBatch {
  std::string path;  // the batch file itself, as the messages name it
  FileReplacement file;
  std::function<void()> previousOnTerminate;
};

inline constexpr const char* kCommandBatchName = "{TEMP}.BAT";
inline constexpr const char* kMenuNameFileName = "{TEMP}.MNU";

// "{TEMP}.BAT" in `directory`, or in the current directory when that is empty.
std::string CommandBatchPath(const std::string& directory);
// "{TEMP}.MNU" in `directory`.
std::string MenuNamePath(const std::string& directory);
// Whether `directory` can take the batch file; otherwise false and the
// system's reason in *reason.
bool CheckBatchDirectory(const std::string& directory, std::string* reason);

// Creates the private file in `directory` (empty: the current one); a signal
// from now on removes it. A failure is the run-time error stop.
void BeginCommandBatch(Console& con, CommandBatch& batch, const std::string& directory);
void WriteCommandLine(CommandBatch& batch, std::string_view line);
// Puts the file in place of "{TEMP}.BAT". A failure removes the private file
// and is the run-time error stop.
void CommitCommandBatch(Console& con, CommandBatch& batch);
// Removes the private file; "{TEMP}.BAT" stays as it was.
void DiscardCommandBatch(Console& con, CommandBatch& batch);
// Puts the batch of `lines` (CR LF after each) in place in `directory`.
// Given `menuName`, "{TEMP}.MNU" holds its bytes, without a line end, before
// the batch is in place. A failure is the run-time error stop.
void WriteCommandBatch(Console& con, const std::string& directory,
                       const std::vector<std::string>& lines, const std::string* menuName);
// Leaves "{TEMP}.BAT" in `directory` as a file of 0 bytes; in a directory
// named to qikpik (not the current one) no "{TEMP}.MNU" stays beside it.
void WriteEmptyCommandBatch(Console& con, const std::string& directory);
