#include "runner/live_reload.h"

#include <algorithm>

#include "format/text_file.h"
#include "runner/menu_draw.h"
#include "runner/restriction.h"
#include "runner/runner.h"

namespace {

// An editor's save is several calls in quick succession (write, close,
// rename; or unlink, create, write): reload once they have been quiet this
// long, or at the latest this long after the first, so that a file written
// continuously still shows.
constexpr int kSettleMs = 100;
constexpr int kLongestDelayMs = 1000;
// Files created and removed beside the menu (a program's temporaries) are
// reported and read, only to be found to be others: after such a batch the
// watch rests this long, so that a flood of them costs at most one wake-up
// each time. What came meanwhile is read when it ends, within the settling.
constexpr int kRestMs = 50;

constexpr std::string_view kUnreadable =
    "The menu file cannot be read: the last good menu is shown";
constexpr std::string_view kNoScreens =
    "The menu file has no menu screens: the last good menu is shown";
constexpr std::string_view kOutside =
    "The menu file is outside the menu's directory: the last good menu is shown";
constexpr std::string_view kUnchecked =
    "Where the menu file lies cannot be told: the last good menu is shown";

std::int64_t NowMs(Runner& runner) {
  return runner.con.backend ? runner.con.backend->MonotonicMs() : 0;
}

void TakeWatchReport(Runner& runner) {
  Console& con = runner.con;
  DefinitionWatch& watch = runner.watch;
  if (!con.watchReady) return;
  con.watchReady = false;
  const std::int64_t now = NowMs(runner);
  if (!TakeFileEvents(watch)) {
    if (watch.lastBatch > 0) watch.restUntilMs = now + kRestMs;
    return;
  }
  if (!watch.changed) watch.firstChangeMs = now;
  watch.changed = true;
  watch.lastChangeMs = now;
}

// Milliseconds until the pending change is due; 0 when due now.
std::int64_t DueInMs(Runner& runner) {
  const DefinitionWatch& watch = runner.watch;
  const std::int64_t due =
      std::min(watch.lastChangeMs + kSettleMs, watch.firstChangeMs + kLongestDelayMs);
  return std::max<std::int64_t>(due - NowMs(runner), 0);
}

}  // namespace

int WatchDefinitionFile(Runner& runner) {
  DefinitionWatch& watch = runner.watch;
  Console& con = runner.con;
  if (!FollowFile(watch, runner.model.fileName)) return -1;
  if (watch.restUntilMs != 0 && NowMs(runner) >= watch.restUntilMs) {
    watch.restUntilMs = 0;
    con.watchReady = true;  // read what came during the rest, if anything
  }
  // Read pending reports before re-arming, or one held since a dialogue
  // would wake the wait again at once.
  TakeWatchReport(runner);
  int wakeMs = watch.changed ? static_cast<int>(DueInMs(runner)) : -1;
  const std::int64_t restMs = watch.restUntilMs - NowMs(runner);
  if (restMs > 0) {
    // Wake when the rest ends to watch again.
    wakeMs = wakeMs < 0 ? static_cast<int>(restMs) : std::min(wakeMs, static_cast<int>(restMs));
  }
  if (con.backend) con.backend->WatchFd(restMs > 0 ? -1 : watch.fd);
  return wakeMs;
}

bool ReloadWhenSettled(Runner& runner) {
  TakeWatchReport(runner);
  if (!runner.watch.changed || DueInMs(runner) > 0) return false;
  runner.watch.changed = false;
  ReloadDefinitionFile(runner);
  return true;
}

void ForgetFileChanges(Runner& runner) {
  // A fresh watch holds none of the pending events, however many there
  // are, and watches whatever the name leads to now.
  DefinitionWatch& watch = runner.watch;
  runner.con.watchReady = false;
  CloseWatch(watch);
  watch.changed = false;
  FollowFile(watch, runner.model.fileName);
  if (runner.con.backend) runner.con.backend->WatchFd(watch.fd);
  runner.staleNotice = {};
}

void ReloadDefinitionFile(Runner& runner) {
  MenuModel& model = runner.model;
  MenuModel fresh;
  fresh.fileName = model.fileName;
  TextReader reader;
  int err = OpenTextReader(reader, fresh.fileName);
  // In restricted mode, check the opened file again: its name may be a
  // link that now points outside.
  std::string_view refusal;
  if (err == 0 && runner.restricted) {
    const Placement place = PlaceOfOpenedFile(runner.allowedDirectory, reader.fd);
    if (place != Placement::Inside) {
      CloseTextReader(reader);
      refusal = place == Placement::Outside ? kOutside : kUnchecked;
    }
  }
  if (err == 0 && refusal.empty()) err = LoadMenuModelFrom(fresh, reader);
  if (!refusal.empty() || err != 0 || fresh.screenCount < 1) {
    runner.staleNotice = !refusal.empty() ? refusal : err != 0 ? kUnreadable : kNoScreens;
    ShowNotice(runner, runner.staleNotice);
    return;
  }
  runner.staleNotice = {};
  const int screen = std::min(model.currentScreen, fresh.screenCount);
  const int selection = std::min(model.currentSelection, fresh.Screen(screen).selectionCount);
  model = std::move(fresh);
  DrawMenuScreen(runner, screen);
  if (selection > 1) HighlightSelection(runner, selection);
}
