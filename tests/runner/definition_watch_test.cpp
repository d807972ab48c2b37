// The definition file's watch on reports the system could give but a test
// cannot make it give: lost reports, a directory gone, a watch that cannot
// be set up. The watch's calls come from a script instead of the system.
#include "runner/definition_watch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "format/file_calls.h"

namespace {

constexpr int kWatchFd = 1000;  // never a real descriptor of the test
constexpr int kNameWatch = 7;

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
  std::vector<WatchEvent> events;  // what the next read gives
  std::vector<int> closed;

 private:
  static inline ScriptedWatch* active = nullptr;

  static FileCalls Table() {
    FileCalls t = SystemFileCalls();
    t.watchOpen = [](int& fd) {
      fd = active->openError ? -1 : kWatchFd;
      return active->openError;
    };
    t.watchDirectory = [](int, const char*, int& watch) {
      watch = active->watchError ? -1 : kNameWatch;
      return active->watchError;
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

TEST(DefinitionWatch, ReportsThatConcernTheFileAndThoseThatDoNot) {
  WatchEvent lost;
  lost.lost = true;
  WatchEvent gone;
  gone.watch = kNameWatch;
  gone.directoryGone = true;
  struct Case {
    const char* what;
    std::vector<WatchEvent> events;
    bool concerned;
    bool rearm;
  };
  const Case cases[] = {
      {"nothing waiting", {}, false, false},
      {"the file changed", {Entry(kNameWatch, "T.MDF")}, true, false},
      {"another file of its directory", {Entry(kNameWatch, "OTHER.MDF")}, false, false},
      {"the file's name in another directory", {Entry(kNameWatch + 1, "T.MDF")}, false, false},
      // Too many changes at once: one of the dropped ones may have been a save.
      {"reports were lost", {Entry(kNameWatch, "OTHER.MDF"), lost}, true, false},
      {"the directory went", {gone}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedWatch script;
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
