// Putting new contents in the place of a file so that nobody, a crash
// included, ever finds it half written: the lines go into a temporary file
// beside it, which reaches the disk before it is renamed over the old one.
// The temporary file is noted (temp_files.h) from its creation until it is
// renamed or removed, so that however the program ends it does not stay.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "format/text_file.h"

enum class ReplaceStep : std::uint8_t {
  None,
  Create,     // creating the temporary file
  Write,      // writing it, or forcing it to the disk
  Mode,       // giving it the old file's permissions
  Close,      // closing it
  Rename,     // renaming it over the old file
  Overwrite,  // writing the new contents into the old file itself
};

struct ReplaceOptions {
  // The temporary file's name in the target's directory, replacing any file
  // or link of that name; null: the target's name and a unique suffix.
  const char* tempName = nullptr;
  // The new file is to be the old one with new contents: it takes its
  // permissions, owner and group. A file with other hard links, or one
  // whose owner and group cannot be given to a new file, is written over
  // in place instead, once the temporary file, a complete copy, is on the
  // disk; otherwise the links would be split or the owner lost.
  bool sameFile = false;
};

struct FileReplacement {
  std::string target;
  std::string temp;  // the temporary file while there is one
  int tempSlot = -1;
  TextWriter writer;  // the new contents go here
  ReplaceOptions options;
  // sameFile only: the old file as it was found.
  bool hadOld = false;
  mode_t oldMode = 0;
  uid_t oldOwner = 0;
  gid_t oldGroup = 0;
  nlink_t oldLinks = 0;
};

struct ReplaceResult {
  int error = 0;  // errno; 0 when it was done
  ReplaceStep step = ReplaceStep::None;
  std::string file;  // the file the failed step worked on
  // Not empty when writing over the old file in place failed once it had
  // begun: the complete new contents are kept in this file.
  std::string keptCopy;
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
