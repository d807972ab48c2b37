// The definition file's watch: what it watches, which reports wake it and
// which set it up again, including those the system could give but a test
// cannot make it give (lost reports, a directory gone, a watch that cannot
// be set up). The watch's calls come from a script instead of the system.
#include "runner/definition_watch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "format/file_calls.h"

namespace {

constexpr int kWatchFd = 1000;  // never a real descriptor of the test
constexpr int kNameWatch = 7;
constexpr int kFileWatch = 20;

// In use while it lives: the watch's calls answer from here.
struct ScriptedWatch {
  ScriptedWatch() : table_(Table()) {
    active = this;
    before_ = UseFileCalls(&table_);
  }
  ~ScriptedWatch() {
    UseFileCalls(before_);
    active = nullptr;
  }
  ScriptedWatch(const ScriptedWatch&) = delete;
  ScriptedWatch& operator=(const ScriptedWatch&) = delete;

  int openError = 0;
  int watchError = 0;
  int fileError = 0;                 // ENOENT: no file under the name
  std::vector<std::string> watched;  // "dir PATH" or "file PATH", in order
  std::vector<WatchEvent> events;    // what the next read gives
  std::vector<int> closed;

 private:
  static inline ScriptedWatch* active = nullptr;

  static FileCalls Table() {
    FileCalls t = SystemFileCalls();
    t.watchOpen = [](int& fd) {
      fd = active->openError ? -1 : kWatchFd;
      return active->openError;
    };
    t.watchDirectory = [](int, const char* path, int& watch) {
      active->watched.push_back(std::string("dir ") + path);
      watch = active->watchError ? -1 : kNameWatch;
      return active->watchError;
    };
    t.watchFile = [](int, const char* path, int& watch) {
      active->watched.push_back(std::string("file ") + path);
      watch = active->fileError ? -1 : kFileWatch;
      return active->fileError;
    };
    t.watchRead = [](int, std::vector<WatchEvent>& out) {
      out = std::move(active->events);
      active->events.clear();
      return 0;
    };
    t.quietClose = [](int fd) {
      active->closed.push_back(fd);
      return 0;
    };
    return t;
  }

  const FileCalls table_;
  const FileCalls* before_ = nullptr;
};

WatchEvent Entry(int watch, const std::string& entry) {
  WatchEvent e;
  e.watch = watch;
  e.entry = entry;
  return e;
}

WatchEvent Gone(int watch) {
  WatchEvent e;
  e.watch = watch;
  e.gone = true;
  return e;
}

TEST(DefinitionWatch, TheFileAndItsDirectoryAreWatched) {
  ScriptedWatch script;
  DefinitionWatch watch;
  ASSERT_TRUE(FollowFile(watch, "menus/T.MDF"));
  EXPECT_EQ(script.watched, (std::vector<std::string>{"dir menus", "file menus/T.MDF"}));
  CloseWatch(watch);
}

// Which reports wake the menu (concern the file) and which set the watch up
// again, so that it follows the file now under the name.
TEST(DefinitionWatch, ReportsThatConcernTheFileAndThoseThatDoNot) {
  WatchEvent lost;
  lost.lost = true;
  struct Case {
    const char* what;
    int fileError;
    std::vector<WatchEvent> events;
    bool concerned;
    bool rearm;
  };
  const Case cases[] = {
      {"nothing waiting", 0, {}, false, false},
      // Written in place: the same file goes on being watched.
      {"the file written", 0, {Entry(kFileWatch, "")}, true, false},
      {"the file removed or renamed away",
       0,
       {Entry(kFileWatch, ""), Gone(kFileWatch)},
       true,
       true},
      {"a new file renamed over it", 0, {Entry(kNameWatch, "T.MDF")}, true, true},
      {"another file of its directory", 0, {Entry(kNameWatch, "OTHER.MDF")}, false, false},
      {"the file's name in another directory", 0, {Entry(kNameWatch + 1, "T.MDF")}, false, false},
      // None there when the watch was set up: its creation is seen.
      {"the file created", ENOENT, {Entry(kNameWatch, "T.MDF")}, true, true},
      // Lost reports have no watch: not taken for the file's when it has none.
      {"reports were lost, no file", ENOENT, {lost}, true, true},
      // Too many changes at once: one of the dropped ones may have been a save.
      {"reports were lost", 0, {Entry(kNameWatch, "OTHER.MDF"), lost}, true, true},
      {"the directory went", 0, {Gone(kNameWatch)}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedWatch script;
    script.fileError = c.fileError;
    DefinitionWatch watch;
    ASSERT_TRUE(FollowFile(watch, "menus/T.MDF"));
    script.events = c.events;
    EXPECT_EQ(TakeFileEvents(watch), c.concerned);
    EXPECT_EQ(watch.rearm, c.rearm);
    CloseWatch(watch);
  }
}

TEST(DefinitionWatch, AWatchThatCannotBeSetUpHoldsNoDescriptor) {
  struct Case {
    const char* what;
    int openError;
    int watchError;
    std::vector<int> closed;
  };
  const Case cases[] = {
      {"no watch to be had", EMFILE, 0, {}},
      // The watch opened must not stay open when its directory cannot be
      // watched: every later try would leave one more behind.
      {"the directory cannot be watched", 0, ENOSPC, {kWatchFd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedWatch script;
    script.openError = c.openError;
    script.watchError = c.watchError;
    DefinitionWatch watch;
    EXPECT_FALSE(FollowFile(watch, "menus/T.MDF"));
    EXPECT_EQ(watch.fd, -1);
    EXPECT_EQ(script.closed, c.closed);
    EXPECT_FALSE(TakeFileEvents(watch));
  }
}

}  // namespace
