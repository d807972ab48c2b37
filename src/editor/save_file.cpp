#include "editor/save_file.h"

#include <algorithm>
#include <cerrno>

#include "editor/saved_lines.h"
#include "format/file_calls.h"
#include "format/kept_copies.h"
#include "format/replace_file.h"

namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Empty when the path cannot be resolved; `error` says why.
std::string Resolved(const std::string& path, int& error) {
  std::string resolved;
  error = SysResolve(path, resolved);
  return resolved;
}

std::string Resolved(const std::string& path) {
  int error = 0;
  return Resolved(path, error);
}

}  // namespace

std::string SaveTargetOf(const std::string& name, int& error) {
  error = 0;
  FileStatus st;
  if (SysLstat(name, st) != 0 || st.type != FileType::Link) return name;
  // Refuse a dangling symbolic link: renaming over it would replace the
  // link, not the file it was meant to point to.
  const std::string resolved = Resolved(name, error);
  return resolved.empty() ? name : resolved;
}

std::string FullPathOf(const std::string& target) {
  if (std::string full = Resolved(target); !full.empty()) return full;
  const std::size_t slash = target.rfind('/');
  const std::string dir = Resolved(DirectoryOf(target));
  if (dir.empty()) return target;
  return (dir == "/" ? dir : dir + "/") +
         (slash == std::string::npos ? target : target.substr(slash + 1));
}

bool DirectoryTakesNewFiles(const std::string& target) {
  // Check with the effective IDs, as open does.
  return SysMayAccess(DirectoryOf(target), kMayWrite | kMayExecute, true) == 0;
}

bool ChangedOnDisk(const Editor& editor) {
  // A file that could not be stat'ed when it was read has no stamp to
  // compare with.
  if (editor.stamp.size < 0) return false;
  int error = 0;
  const std::string target = SaveTargetOf(editor.CurrentFileName, error);
  return error != 0 || StampOfPath(target) != editor.stamp;
}

SaveOutcome SaveLinesTo(Editor& editor, const std::string& name) {
  int err = 0;
  const std::string target = SaveTargetOf(name, err);
  if (err != 0) return {err, ErrnoText(err), {}};
  // The new file replaces the old one as the same file: links and owner
  // kept. It is created beside it, so the rename never crosses file
  // systems; where no file can be created there, the file is overwritten in
  // place with a complete copy kept in the cache meanwhile.
  ReplaceOptions options{.kind = ReplaceKind::SameFile};
  std::string cacheBase;
  if (!DirectoryTakesNewFiles(target)) {
    const std::string cacheDir = CacheDirectoryPath();
    if (const int made = MakeCacheDirectory(cacheDir)) {
      // Reason first: a long directory name may be truncated at the row's end.
      const std::string where = cacheDir.empty() ? "there is no home directory" : cacheDir;
      return {made, ErrnoText(made) + " (for its copy in " + where + ")", {}};
    }
    cacheBase = CacheBase(cacheDir, FullPathOf(target));
    options.copyBase = cacheBase.c_str();
  }
  FileReplacement save;
  ReplaceResult r = BeginReplacement(save, target, options);
  if (r.error == 0) {
    WriteSavedLines(editor, save.writer);
    r = FinishReplacement(save);
  }
  if (r.error != 0) {
    if (FoundCopy kept; !r.keptCopy.empty() && CopyAt(r.keptCopy, CopyKind::Recover, kept)) {
      editor.spentOnSave.push_back({target, kept});
    }
    // A failed overwrite in place may have changed the file (its mtime if
    // not its bytes): that was this editor, not another program.
    if (r.step == ReplaceStep::Overwrite && name == editor.CurrentFileName) {
      editor.stamp = StampOfPath(target);
    }
    return {r.error, ErrnoText(r.error), r.keptCopy};
  }
  editor.stamp = r.stamp;
  editor.changed = false;
  // Once the file is saved whole its copies are not needed; a name that no
  // longer refers to the copy taken or made is left alone.
  std::erase_if(editor.spentOnSave, [&](const CopyForFile& c) {
    if (c.file != target) return false;
    RemoveCopy(c.copy);
    return true;
  });
  return {};
}
