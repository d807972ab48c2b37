// The editor's load and save on a headless console: every line comes back
// as it was, cut only where the editor's line field ends (60 characters after
// the kind), and the saved file reads back as the lines that were loaded.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/headless/headless_backend.h"
#include "editor/editor.h"
#include "editor/exit_dialog.h"
#include "editor/line_list.h"
#include "memory_file.h"
#include "reference_lines.h"

namespace {

std::string ReadWhole(const char* name) {
  std::string bytes;
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void WriteWhole(const char* name, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(::write(fd, data, size) == static_cast<ssize_t>(size));
  ::close(fd);
}

// A fresh directory for each run, on tmpfs when there is one (each save
// syncs); not the current directory, which holds libFuzzer's own paths. A
// run that passes leaves nothing; a failed one leaves the file it saved.
std::string MakeScratchDir() {
  std::string pattern =
      ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/fuzz-editor-XXXXXX" : "/tmp/fuzz-editor-XXXXXX";
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
  return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dir = MakeScratchDir();
  const std::string path = dir + "/FUZZ.MDF";
  WriteWhole(path.c_str(), data, size);
  HeadlessBackend backend;
  Console con;
  con.backend = &backend;
  // A run-time error (a failed read, write or rename) is a finding here.
  con.exitProcess = [](int) { std::abort(); };
  Editor editor{con};
  editor.CurrentFileName = path;
  FUZZ_CHECK(OpenTextReader(editor.reader, path) == 0);
  LoadLines(editor);

  std::vector<std::string> expected;
  for (const std::string& line :
       ReferenceLines(std::string(reinterpret_cast<const char*>(data), size))) {
    expected.push_back(line.substr(0, 1 + kLoadedTextLength));
  }
  // An empty file is shown, and so saved, as one comment line.
  if (expected.empty()) expected.push_back(".");

  SaveDefinitionFile(editor);
  ReleaseNodePool(editor);
  const std::string saved = ReadWhole(path.c_str());
  std::string want;
  for (const std::string& line : expected) want += line + "\r\n";
  FUZZ_CHECK(saved == want);
  FUZZ_CHECK(ReferenceLines(saved) == expected);
  FUZZ_CHECK(::access((dir + "/{TEMP}.$$$").c_str(), F_OK) != 0);
  FUZZ_CHECK(::unlink(path.c_str()) == 0 && ::rmdir(dir.c_str()) == 0);
  return 0;
}
