// Writing "{TEMP}.BAT": the lines go into a private file beside it, which is
// renamed into place only when complete, so the menu script never runs a
// half-written batch and a symbolic link of that name is replaced, never
// followed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "format/text_file.h"

struct CommandBatch {
  std::string tempPath;  // empty when no file is being written
  TextWriter writer;
  std::function<void()> previousOnTerminate;
};

// Creates the private file in the current directory; a signal from now on
// removes it. A failure is the run-time error stop.
void BeginCommandBatch(Console& con, CommandBatch& batch);
void WriteCommandLine(CommandBatch& batch, std::string_view line);
// Puts the file in place of "{TEMP}.BAT". A failure removes the private file
// and is the run-time error stop.
void CommitCommandBatch(Console& con, CommandBatch& batch);
// Removes the private file; "{TEMP}.BAT" stays as it was.
void DiscardCommandBatch(Console& con, CommandBatch& batch);
// Leaves "{TEMP}.BAT" as a file of 0 bytes.
void WriteEmptyCommandBatch(Console& con);
