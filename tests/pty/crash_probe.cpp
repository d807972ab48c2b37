// Loaded into a program under test (LD_PRELOAD) to make it crash where the
// test chooses, so that the programs themselves carry no such hook. A
// read(2) from the terminal that brings kSegvMarker makes the program touch
// an address it does not have (SIGSEGV); one that brings kAbrtMarker makes
// it abort (SIGABRT). With CRASH_PROBE_SAVE set to "segv" or "abrt", the
// rename that would put a save's written temporary file (the file's name,
// a dot and six characters) in place does the same.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "crash_markers.h"

namespace {

// Opaque to the optimiser: the store below is a real one, through a real
// null pointer.
volatile std::uintptr_t gNowhere = 0;

[[noreturn]] void Crash(std::string_view how) {
  // A crash on purpose is no reason for a core file in the test's directory.
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  if (how == "segv") {
    *reinterpret_cast<volatile int*>(gNowhere) = 1;
  }
  abort();
}

// How far each marker has come, across reads.
struct Watch {
  std::string_view marker;
  const char* how;
  std::size_t matched = 0;
};
Watch gWatches[] = {{kSegvMarker, "segv"}, {kAbrtMarker, "abrt"}};

void Look(const char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    for (Watch& w : gWatches) {
      // No marker repeats its first byte, so a mismatch restarts at most there.
      if (bytes[i] == w.marker[w.matched]) {
        if (++w.matched == w.marker.size()) Crash(w.how);
      } else {
        w.matched = bytes[i] == w.marker[0] ? 1 : 0;
      }
    }
  }
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t count) {
  const ssize_t n = static_cast<ssize_t>(syscall(SYS_read, fd, buf, count));
  if (n > 0 && isatty(fd)) Look(static_cast<const char*>(buf), static_cast<std::size_t>(n));
  return n;
}

extern "C" int rename(const char* from, const char* to) {
  const char* how = getenv("CRASH_PROBE_SAVE");
  const std::string_view source = from, target = to;
  if (how && source.size() == target.size() + 7 && source.starts_with(target) &&
      source[target.size()] == '.') {
    Crash(how);
  }
  return renameat(AT_FDCWD, from, AT_FDCWD, to);
}
