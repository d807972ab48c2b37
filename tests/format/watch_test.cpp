// The system's watch: which changes beside a watched file wake it, and a
// flood of reports taken a batch at a time.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "format/file_calls.h"
#include "format/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void Append(const std::string& file) {
  std::ofstream(file, std::ios::binary | std::ios::app) << "line\n";
}

// The reports are queued by the call that changes the file, before it
// returns: a zero-timeout poll tells whether it woke the watch.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// The watch as the menu sets it up: the file's directory and the file.
struct WatchedFile {
  TempDir dir;
  int fd = -1;
  std::string file = dir.Write("T.MDF", "%Menu\n");
  std::string other = dir.Write("OTHER.LOG", "");

  WatchedFile() {
    int watch = -1;
    EXPECT_EQ(SysWatchOpen(fd), 0);
    EXPECT_EQ(SysWatchDirectory(fd, dir.path.string(), watch), 0);
    EXPECT_EQ(SysWatchFile(fd, file, watch), 0);
  }
  ~WatchedFile() { QuietClose(fd); }
  WatchedFile(const WatchedFile&) = delete;
  WatchedFile& operator=(const WatchedFile&) = delete;
};

TEST(Watch, WritesToOtherFilesWakeNothingAndWhatCanChangeTheFileDoes) {
  struct Case {
    const char* what;
    std::function<void(const WatchedFile&)> change;
    bool wakes;
  };
  const Case cases[] = {
      // A log beside the menu, written many times a second.
      {"another file appended to", [](const WatchedFile& w) { Append(w.other); }, false},
      {"another file's mode changed",
       [](const WatchedFile& w) { fs::permissions(w.other, fs::perms::owner_read); }, false},
      {"the file written in place", [](const WatchedFile& w) { Append(w.file); }, true},
      {"the file's mode changed",
       [](const WatchedFile& w) { fs::permissions(w.file, fs::perms::none); }, true},
      {"a new file renamed over it",
       [](const WatchedFile& w) { fs::rename(w.dir.Write("T.new", "%New\n"), w.file); }, true},
      {"the file removed", [](const WatchedFile& w) { fs::remove(w.file); }, true},
      // Its name is one a replacement could have: read and found not to
      // concern the file.
      {"another file created", [](const WatchedFile& w) { w.dir.Write("NEW.LOG", ""); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchedFile w;
    ASSERT_FALSE(Readable(w.fd));
    c.change(w);
    EXPECT_EQ(Readable(w.fd), c.wakes);
  }
}

TEST(Watch, AFloodOfReportsIsReadABatchAtATime) {
  WatchedFile w;
  constexpr int kCreated = 600;
  for (int i = 0; i < kCreated; ++i) w.dir.Write("F" + std::to_string(i), "");
  std::vector<WatchEvent> events;
  ASSERT_EQ(SysWatchRead(w.fd, events), 0);
  const std::size_t first = events.size();
  EXPECT_GT(first, 0u);
  EXPECT_LT(first, static_cast<std::size_t>(kCreated));
  EXPECT_TRUE(Readable(w.fd));  // the rest wait for the next read
  std::size_t total = first;
  for (int reads = 0; reads < kCreated && Readable(w.fd); ++reads) {
    ASSERT_EQ(SysWatchRead(w.fd, events), 0);
    total += events.size();
  }
  EXPECT_EQ(total, static_cast<std::size_t>(kCreated));
}

}  // namespace
