#include "editor/unsaved_edits.h"

#include <cerrno>
#include <string>

#include "console/runtime_error.h"
#include "editor/save_file.h"
#include "editor/saved_lines.h"
#include "format/kept_copies.h"
#include "format/replace_file.h"
#include "format/text/untrusted_text.h"

namespace {

// Writes the copy under `base` (null: beside the target); 0 or errno.
int WriteCopy(const Editor& editor, const std::string& target, const char* base,
              std::string& made) {
  FileReplacement copy;
  ReplaceResult r = BeginReplacement(
      copy, target, ReplaceOptions{.kind = ReplaceKind::UnsavedCopy, .copyBase = base});
  if (r.error == 0) {
    WriteSavedLines(editor, copy.writer);
    r = FinishReplacement(copy);
  }
  made = r.made;
  return r.error;
}

}  // namespace

void KeepUnsavedEdits(Editor& editor) {
  if (!editor.changed || !editor.list.first) return;
  const std::string& name = editor.CurrentFileName;
  int error = 0;
  const std::string target = SaveTargetOf(name, error);
  std::string made;
  const bool beside = DirectoryTakesNewFiles(target);
  const int besideErr = beside ? WriteCopy(editor, target, nullptr, made) : 0;
  int err = besideErr;
  // Whatever prevented the copy in the file's directory (permissions, a
  // full disk there), the cache directory may still work.
  if (!beside || besideErr != 0) {
    const std::string cacheDir = CacheDirectoryPath();
    err = MakeCacheDirectory(cacheDir);
    if (err == 0) {
      const std::string base = CacheBase(cacheDir, FullPathOf(target));
      err = WriteCopy(editor, target, base.c_str(), made);
    }
    // Report why it could not be written beside the file, the first place tried.
    if (err != 0 && besideErr != 0) err = besideErr;
  }
  std::string message = "piksmith: the unsaved edits of " + StreamText(name);
  if (err == 0) {
    message += " are kept in " + StreamText(made);
  } else {
    message += " could not be kept: " + ErrnoText(err);
  }
  message += "\n";
  LeaveWithMessage(editor.con, message);
}
