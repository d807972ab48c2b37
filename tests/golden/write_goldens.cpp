// write_goldens FIXTURE DIR: writes DIR/NAME.txt for every golden screen,
// drawn from FIXTURE, keeping the colour letters each file had; a .txt in
// DIR that no screen is written to any more is removed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "golden_scenes.h"
#include "golden_text.h"

namespace fs = std::filesystem;

namespace {

// Takes all the screens before touching the directory, so a scene that fails leaves the existing
// files as they were. The old text of each file serves twice: its legend fixes the letters of the
// new rendering, and the whole of it tells whether a write is needed. The names gathered on the
// way decide which files RemoveStale deletes at the end.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing before the test brings out write errors that the stream's destructor would swallow.
  return static_cast<bool>(out.flush());
}

void RemoveStale(const fs::path& dir, const std::set<std::string>& written) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    const fs::path& path = entry.path();
    // Subdirectories and files with other extensions stay.
    if (path.extension() != ".txt" || !entry.is_regular_file() ||
        written.count(path.filename().string())) {
      continue;
    }
    if (fs::remove(path, ec)) std::printf("removed   %s\n", path.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_goldens FIXTURE DIR\n");
    return 2;
  }
  const fs::path dir = argv[2];
  std::string error;
  const std::vector<GoldenScreen> screens = TakeGoldenScreens(argv[1], error);
  if (screens.empty()) {
    std::fprintf(stderr, "write_goldens: %s\n", error.c_str());
    return 1;
  }
  std::set<std::string> written;
  for (const GoldenScreen& s : screens) {
    const fs::path path = dir / (s.name + ".txt");
    const bool existed = fs::exists(path);
    const std::string old = existed ? ReadFile(path) : "";
    const std::string text = GoldenText(s.about, s.screen, s.cursor, LegendOf(old));
    // Recorded before the unchanged check, or a file that needed no write would count as stale and
    // be deleted.
    written.insert(path.filename().string());
    if (existed && text == old) {
      std::printf("unchanged %s\n", path.c_str());
      continue;
    }
    if (!WriteFile(path, text)) {
      std::fprintf(stderr, "write_goldens: cannot write %s\n", path.c_str());
      // Returning here skips RemoveStale, but files already written for earlier screens stay.
      return 1;
    }
    std::printf("%s %s\n", existed ? "changed  " : "new      ", path.c_str());
  }
  RemoveStale(dir, written);
  return 0;
}
