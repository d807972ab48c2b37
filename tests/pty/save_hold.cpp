// Loaded into a program under test (LD_PRELOAD) to put its writes to files
// at a moment of the test's choosing, so that the programs carry no hook of
// their own and no test has to guess at timing:
// - SAVE_HOLD_DIR: the first write(2) to a regular file in that directory
//   (whatever its name) waits until another name appears in it (made there
//   or renamed into it), then goes on. Once it waits, it makes the file
//   SAVE_HOLD_MARK, so that the test knows.
// - SAVE_CUT_NAME: the first write(2) to the regular file of that name
//   writes half of its bytes, and then the program is killed (SIGKILL), as
//   if it had been killed in the middle of that write.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kHoldLimitMs = 20000;  // a test that never lets go still ends

bool gHeld = false;
bool gCut = false;

// The path of the regular file open on fd, or "" for anything else.
std::string RegularPath(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX];
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return {};
  return std::string(path, static_cast<std::size_t>(n));
}

void HoldUntilAnotherNameAppears(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = path.substr(0, slash);
  const std::string own = path.substr(slash + 1);
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MOVED_TO) < 0) return;
  if (const char* mark = getenv("SAVE_HOLD_MARK")) {
    const int made = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (made >= 0) close(made);
  }
  for (;;) {
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, kHoldLimitMs) <= 0) break;
    alignas(inotify_event) char events[4096];
    const ssize_t n = read(watch, events, sizeof events);
    if (n <= 0) break;
    bool other = false;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      if (e->len > 0 && own != e->name) other = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    if (other) break;
  }
  close(watch);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
  if (!gHeld || !gCut) {
    const char* hold = getenv("SAVE_HOLD_DIR");
    const char* cut = getenv("SAVE_CUT_NAME");
    if ((hold && !gHeld) || (cut && !gCut)) {
      const std::string path = RegularPath(fd);
      const std::size_t slash = path.rfind('/');
      const std::string name = path.substr(slash + 1);
      if (!path.empty() && hold && !gHeld && path.substr(0, slash) == hold) {
        gHeld = true;
        HoldUntilAnotherNameAppears(path);
      }
      if (!path.empty() && cut && !gCut && name == cut) {
        gCut = true;
        syscall(SYS_write, fd, buf, count / 2);
        fsync(fd);
        kill(getpid(), SIGKILL);
      }
    }
  }
  return static_cast<ssize_t>(syscall(SYS_write, fd, buf, count));
}
