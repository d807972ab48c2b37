#include "runner/allowed_directory_file.h"

#include "console/runtime_error.h"
#include "format/replace_file.h"

std::string AllowedDirectoryPath(const std::string& batchDirectory) {
  if (batchDirectory.empty()) return kAllowedDirectoryName;
  if (batchDirectory.back() == '/') return batchDirectory + kAllowedDirectoryName;
  return batchDirectory + "/" + kAllowedDirectoryName;
}

void WriteAllowedDirectory(Console& con, const std::string& batchDirectory,
                           const std::string& directory) {
  const std::string path = AllowedDirectoryPath(batchDirectory);
  FileReplacement file;
  // A new file with an unguessable name, renamed into place: a link planted
  // under the name is replaced, never written through.
  ReplaceResult r = BeginReplacement(file, path, ReplaceOptions{});
  if (r.error == 0) {
    WriteTextLine(file.writer, directory, LineEnd::None);
    r = FinishReplacement(file);
  }
  if (r.error != 0) {
    RuntimeError(con, RuntimeErrorCode(ReplaceStepOp(r.step), r.error),
                 std::string(ReplaceStepVerb(r.step)) + " " + path);
  }
}
