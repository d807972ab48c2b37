// The temporary files a program has made and not yet put in place. However
// the program ends (a signal, a crash, an error stop) they are removed, so
// that none is ever left behind; the crash handler can do it too, since
// removing them takes nothing but unlink.
#pragma once

#include <string_view>

inline constexpr int kMaxTempFiles = 4;

// Notes the path (absolute, or relative to a working directory that does
// not change); the slot to forget it by, or -1 when all slots are taken or
// the path is too long to keep.
int RegisterTempFile(std::string_view path);
// The file was put in place or removed: nothing to remove any more.
void ForgetTempFile(int slot);
// Removes every file still noted. Async-signal-safe.
void RemoveTempFiles();
