// Registry of temporary files created and not yet renamed into place.
// However the program ends (a signal, a crash, an error stop) they are
// removed, so none is left behind; the crash handler can do it too, since
// removal needs only unlink.
#pragma once

#include <string_view>

inline constexpr int kMaxTempFiles = 4;

// Registers the path (absolute, or relative to an unchanging working
// directory); returns the slot to forget it by, or -1 when all slots are
// taken or the path is too long.
int RegisterTempFile(std::string_view path);
// The file was renamed into place or removed: unregister it.
void ForgetTempFile(int slot);
// Removes every file still registered. Async-signal-safe.
void RemoveTempFiles();
