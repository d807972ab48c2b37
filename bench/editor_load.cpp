// How the editor copes with a very large definition file: the time to load
// 200,000 lines and the memory they take, then the keys that walk the list
// (End, Home, Down), each through the key loop on a headless console. With
// --utf8 the file is UTF-8: every line holds accented and wide characters,
// and every 13th begins with one (run in a UTF-8 locale for their widths).
//
// Targets on an ordinary machine: load under 1 s, End and Home under 5 ms,
// Down under 50 us a key (one row redrawn, never a page).
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "console/headless/headless_backend.h"
#include "editor/editor.h"
#include "editor/key_loop.h"
#include "editor/line_list.h"
#include "format/text_file.h"

namespace {

constexpr int kLines = 200000;
constexpr int kDowns = 1000;

struct LoopEnded {};

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// A file of realistic lines: every kind, texts of many lengths, some longer
// than the 60 characters the list shows.
void WriteBigFile(const std::string& path, bool utf8) {
  static const char kKinds[] = ".%*?^@+!-=><#";
  TextWriter writer;
  if (CreateTextWriter(writer, path) != 0) {
    std::perror("create");
    std::exit(1);
  }
  std::string line;
  for (int i = 0; i < kLines; ++i) {
    line.assign(1, kKinds[i % 13]);
    if (utf8 && i % 13 == 12) line = "\xC3\xA9";  // é, an unrecognised first character
    line += "line " + std::to_string(i) + " ";
    if (utf8) line += "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 ";  // café 中文
    line.append(static_cast<std::size_t>(i * 7 % 70), 'a' + i % 26);
    WriteTextLine(writer, line);
  }
  if (CloseTextWriter(writer) != 0) {
    std::perror("write");
    std::exit(1);
  }
}

// Feeds the keys to the key loop, which runs until the script is used up.
double TimeKeys(HeadlessBackend& backend, Editor& editor, std::uint8_t scanCode, int count) {
  for (int i = 0; i < count; ++i) backend.PushExtended(scanCode, 0);
  const auto start = std::chrono::steady_clock::now();
  try {
    EditorKeyLoop(editor);
  } catch (const LoopEnded&) {
  }
  return MillisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  const bool utf8 = argc > 1 && std::strcmp(argv[1], "--utf8") == 0;
  if (utf8) std::setlocale(LC_ALL, "C.UTF-8");
  std::string dir = (std::filesystem::temp_directory_path() / "bench-editor-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string path = dir + "/BIG.MDF";
  WriteBigFile(path, utf8);
  const auto fileBytes = std::filesystem::file_size(path);

  HeadlessBackend backend;
  Console con;
  con.backend = &backend;
  // The script running dry ends the key loop; come back here instead.
  con.exitProcess = [](int) { throw LoopEnded{}; };
  Editor editor{con};
  editor.CurrentFileName = path;
  Window(con, kListLeft, kListTop, kListRight, kListBottom);

  const double before = PeakMegabytes();
  if (OpenTextReader(editor.reader, path) != 0) {
    std::perror("open");
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  LoadLines(editor);
  const double loadMs = MillisecondsSince(start);
  const double peak = PeakMegabytes();

  editor.list.current = editor.list.first;
  DrawPage(editor, editor.list.first);
  GotoXY(con, 1, 1);
  MarkCurrent(editor);

  const double endMs = TimeKeys(backend, editor, scan::kEnd, 1);
  const double homeMs = TimeKeys(backend, editor, scan::kHome, 1);
  const double downMs = TimeKeys(backend, editor, scan::kDown, kDowns);

  std::printf("file:        %d lines, %.1f MB\n", kLines, static_cast<double>(fileBytes) / 1e6);
  std::printf("load:        %.1f ms\n", loadMs);
  std::printf("peak memory: %.1f MB (%.1f MB before the load)\n", peak, before);
  std::printf("End:         %.3f ms\n", endMs);
  std::printf("Home:        %.3f ms\n", homeMs);
  std::printf("%d x Down: %.3f ms (%.2f us a key)\n", kDowns, downMs, downMs * 1000.0 / kDowns);

  std::filesystem::remove_all(dir);
  return 0;
}
