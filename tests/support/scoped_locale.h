// The program's locale set for the length of a test, for the units whose
// widths and encodings follow it.
#pragma once

#include <clocale>
#include <string>

// The program's locale (its character type part) for the length of a test:
// character widths and the locale's encoding follow it. `ok` is false when
// the system lacks the locale.
struct ScopedLocale {
  explicit ScopedLocale(const char* name) {
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    previous = now ? now : "C";
    ok = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_CTYPE, previous.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  std::string previous;
  bool ok = false;
};
