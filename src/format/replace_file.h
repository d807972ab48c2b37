// Atomic file replacement, so that nobody (a crash included) ever sees a
// half-written file: the contents go into a temporary file with a unique
// name beside the target, created with O_EXCL, which is fsynced before it
// is renamed over the target. The temporary file is registered
// (temp_files.h) from creation until rename or removal, so it never
// survives the program; nothing is ever removed except copies this
// replacement made itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/file_calls.h"
#include "format/regular_file.h"
#include "format/text_file.h"

enum class ReplaceStep : std::uint8_t {
  None,
  Create,     // creating the temporary file
  Write,      // writing it, or fsync
  Mode,       // giving it the old file's permissions
  Close,      // closing it
  Rename,     // renaming it over the target
  Overwrite,  // writing the new contents into the old file itself
};

enum class ReplaceKind : std::uint8_t {
  // A new file renamed over the target, whatever the target was.
  Replace,
  // The target's new contents: the new file gets the old one's permissions,
  // owner and group. A file with other hard links, whose owner and group
  // cannot be set on a new file (chown), or in a directory where no file can
  // be created (copyBase) is overwritten in place instead, once a complete
  // copy is on disk under a name that identifies it (kept_copies.h);
  // otherwise the links would be split or the owner lost.
  SameFile,
  // A file that does not exist yet: it is renamed into place only when
  // complete, never over a file created under that name meanwhile (EEXIST).
  Create,
  // A copy of the target's text beside it, named by CopyName (the target as
  // base, CopyKind::Unsaved, a unique part); never over an existing file.
  UnsavedCopy,
};

struct ReplaceOptions {
  ReplaceKind kind = ReplaceKind::Replace;
  // SameFile: not null when no file can be created in the target's
  // directory. The target is then always overwritten in place, and its
  // temporary file and complete copy are created under this base (a path,
  // see CacheBase) instead of beside it. UnsavedCopy: the copy's base
  // instead of the target.
  const char* copyBase = nullptr;
};

struct FileReplacement {
  std::string target;
  std::string base;  // the name the temporary file and copies derive from
  std::string temp;  // the temporary file, while it exists
  int tempSlot = -1;
  TextWriter writer;  // the new contents go here
  ReplaceOptions options;
  // SameFile only: the old file's state when the replacement began.
  bool hadOld = false;
  FileMode oldMode = 0;
  std::uint32_t oldOwner = 0;
  std::uint32_t oldGroup = 0;
  std::uint64_t oldLinks = 0;
};

struct ReplaceResult {
  int error = 0;  // errno; 0 on success
  ReplaceStep step = ReplaceStep::None;
  std::string file;  // the file the failed step worked on
  // Set when overwriting the old file in place failed after it began: the
  // complete new contents are kept in this file.
  std::string keptCopy;
  // On success: the file's stamp now (for later change checks), and for an
  // UnsavedCopy the name it was given.
  FileStamp stamp;
  std::string made;
};

// The failed operation, for RuntimeErrorCode and the message's verb
// ("writing").
FileOp ReplaceStepOp(ReplaceStep step);
std::string_view ReplaceStepVerb(ReplaceStep step);

// Creates the temporary file for `target`. On failure nothing was created.
ReplaceResult BeginReplacement(FileReplacement& r, const std::string& target,
                               ReplaceOptions options);
// Puts r.writer's contents in place of the target. On failure the old file
// is unchanged and the temporary file removed, except as keptCopy says.
ReplaceResult FinishReplacement(FileReplacement& r);
// Removes the temporary file; the old file stays unchanged.
void AbandonReplacement(FileReplacement& r);
