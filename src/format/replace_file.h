// Putting new contents in the place of a file so that nobody, a crash
// included, ever finds it half written: the lines go into a temporary file
// of this replacement's own (a unique name beside the target, made
// exclusively), which reaches the disk before it takes the target's name.
// The temporary file is noted (temp_files.h) from its creation until it is
// renamed or removed, so that however the program ends it does not stay;
// nothing else is ever removed but a copy this replacement made itself.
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
  Write,      // writing it, or forcing it to the disk
  Mode,       // giving it the old file's permissions
  Close,      // closing it
  Rename,     // giving it its name
  Overwrite,  // writing the new contents into the old file itself
};

enum class ReplaceKind : std::uint8_t {
  // A new file renamed over the target, which it replaces whatever it was.
  Replace,
  // The target's new contents: the new file takes the old one's
  // permissions, owner and group. A file with other hard links, one whose
  // owner and group cannot be given to a new file, or one in a directory
  // that takes no new file (copyBase) is written over in place instead,
  // once a complete copy is on the disk under a name that says whose it is
  // (kept_copies.h); otherwise the links would be split or the owner lost.
  SameFile,
  // A file that is not there yet: it gets the name only once it is
  // complete, and never over a file that took the name meanwhile (EEXIST).
  Create,
  // A copy of the target's text beside it: named CopyName of the target as
  // the base, CopyKind::Unsaved and a unique part; never over a file.
  UnsavedCopy,
};

struct ReplaceOptions {
  ReplaceKind kind = ReplaceKind::Replace;
  // SameFile: not null when the target's directory takes no new file. The
  // target is then always written in place, and its temporary file and
  // complete copy are made under this base (a path, see CacheBase) instead
  // of beside it. UnsavedCopy: the copy's base instead of the target.
  const char* copyBase = nullptr;
};

struct FileReplacement {
  std::string target;
  std::string base;  // what the temporary file and a copy are named after
  std::string temp;  // the temporary file while there is one
  int tempSlot = -1;
  TextWriter writer;  // the new contents go here
  ReplaceOptions options;
  // SameFile only: the old file as it was found.
  bool hadOld = false;
  FileMode oldMode = 0;
  std::uint32_t oldOwner = 0;
  std::uint32_t oldGroup = 0;
  std::uint64_t oldLinks = 0;
};

struct ReplaceResult {
  int error = 0;  // errno; 0 when it was done
  ReplaceStep step = ReplaceStep::None;
  std::string file;  // the file the failed step worked on
  // Not empty when writing over the old file in place failed once it had
  // begun: the complete new contents are kept in this file.
  std::string keptCopy;
  // Done: the file as it now is (what a later look at it compares with),
  // and for an UnsavedCopy the name it was given.
  FileStamp stamp;
  std::string made;
};

// The operation that failed, for RuntimeErrorCode, and the word a message
// names it by ("writing").
FileOp ReplaceStepOp(ReplaceStep step);
std::string_view ReplaceStepVerb(ReplaceStep step);

// Creates the temporary file for `target`. On failure nothing was created.
ReplaceResult BeginReplacement(FileReplacement& r, const std::string& target,
                               ReplaceOptions options);
// Puts what was written into r.writer in the target's place. On failure the
// old file is as it was and the temporary file is gone, except as keptCopy
// says.
ReplaceResult FinishReplacement(FileReplacement& r);
// The temporary file goes; the old file stays as it was.
void AbandonReplacement(FileReplacement& r);
