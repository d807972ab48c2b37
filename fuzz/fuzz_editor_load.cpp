// The editor's load and save on a headless console: the file comes back byte
// for byte, but for the two changes a save may make (a line end, in the
// file's style, after a last line that had none; a 1Ah and what follows it
// dropped), and the lines loaded are the lines the file holds, whole.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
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

// The bytes a save of the unchanged file must give, worked out from the
// bytes alone.
std::string ExpectedSave(std::string_view bytes) {
  std::string want(bytes.substr(0, bytes.find('\x1A')));
  if (want.empty() || want.back() == '\n' || want.back() == '\r') return want;
  // The file's style is its first line's end; CR LF when it has none.
  const std::size_t first = want.find_first_of("\r\n");
  if (first == std::string::npos) return want + "\r\n";
  if (want[first] == '\n') return want + "\n";
  return want + (first + 1 < want.size() && want[first + 1] == '\n' ? "\r\n" : "\r");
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

  // The list holds the file's lines whole; an empty file shows one line.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<ReferenceLine> lines = ReferenceLinesWithEnds(input, kWholeLines);
  const LineNode* node = editor.list.first;
  for (const ReferenceLine& line : lines) {
    FUZZ_CHECK(node != nullptr);
    FUZZ_CHECK(node->noPrefix == line.text.empty());
    if (!line.text.empty()) {
      FUZZ_CHECK(node->prefix == static_cast<std::uint8_t>(line.text[0]));
      FUZZ_CHECK(node->text == std::string_view(line.text).substr(1));
    }
    node = node->next;
  }
  FUZZ_CHECK(node == nullptr || (lines.empty() && node->next == nullptr));

  SaveDefinitionFile(editor);
  ReleaseNodePool(editor);
  FUZZ_CHECK(ReadWhole(path.c_str()) == ExpectedSave(input));
  FUZZ_CHECK(::access((dir + "/{TEMP}.$$$").c_str(), F_OK) != 0);
  FUZZ_CHECK(::unlink(path.c_str()) == 0 && ::rmdir(dir.c_str()) == 0);
  return 0;
}
