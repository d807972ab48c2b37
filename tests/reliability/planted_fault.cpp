// Loaded (LD_PRELOAD) by the random-keys row into a sanitized program, for
// its control alone: once the program has read a trigger from its terminal,
// a fault happens inside it that a sanitizer must report: a signed overflow
// (UBSan; built with -fsanitize=undefined for it), after which the program
// goes on, or a write past the end of a heap block (ASan's memset check),
// which ends it. The programs themselves carry no such hook.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

void SignedOverflow() {
  volatile int big = INT_MAX, one = 1;
  volatile int sum = big + one;
  (void)sum;
}

void HeapOverflow() {
  char* block = static_cast<char*>(std::malloc(16));
  // Through a volatile pointer and size: the call is neither inlined nor
  // dropped before the free.
  void* (*volatile set)(void*, int, std::size_t) = std::memset;
  volatile std::size_t size = 17;
  set(block, 0, size);
  std::free(block);
}

struct Trigger {
  const char* text;
  void (*fault)();
  std::size_t matched;  // bytes of it read so far, in a row
};

Trigger gTriggers[] = {{"\x1b[PLANTED-SIGNED-OVERFLOW]", SignedOverflow, 0},
                       {"\x1b[PLANTED-HEAP-OVERFLOW]", HeapOverflow, 0}};

void Watch(const char* bytes, ssize_t count) {
  for (ssize_t i = 0; i < count; ++i) {
    for (Trigger& t : gTriggers) {
      t.matched = bytes[i] == t.text[t.matched] ? t.matched + 1 : bytes[i] == t.text[0] ? 1 : 0;
      if (t.text[t.matched] == '\0') {
        t.matched = 0;
        t.fault();
      }
    }
  }
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read next = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  const ssize_t n = next(fd, buffer, count);
  if (fd == 0 && n > 0) Watch(static_cast<const char*>(buffer), n);
  return n;
}
