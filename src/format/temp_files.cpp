#include "format/temp_files.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "format/file_calls.h"

namespace {

// The longest path the system takes, with its terminating NUL (PATH_MAX).
constexpr std::size_t kPathMax = 4096;

// Plain arrays and atomic flags: a signal handler may read them at any
// moment, so a path is fully written before its flag is set.
char gPaths[kMaxTempFiles][kPathMax];
std::atomic<bool> gUsed[kMaxTempFiles];
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

int RegisterTempFile(std::string_view path) {
  if (path.empty() || path.size() >= kPathMax) return -1;
  for (int slot = 0; slot < kMaxTempFiles; ++slot) {
    if (gUsed[slot].load()) continue;
    std::memcpy(gPaths[slot], path.data(), path.size());
    gPaths[slot][path.size()] = '\0';
    gUsed[slot].store(true);
    return slot;
  }
  return -1;
}

void ForgetTempFile(int slot) {
  if (slot >= 0 && slot < kMaxTempFiles) gUsed[slot].store(false);
}

void RemoveTempFiles() {
  for (int slot = 0; slot < kMaxTempFiles; ++slot) {
    if (gUsed[slot].exchange(false)) QuietUnlink(gPaths[slot]);
  }
}
