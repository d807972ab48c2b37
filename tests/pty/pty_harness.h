// Runs a program on a pseudo-terminal and reads its screen back through an
// in-memory terminal emulator: the test's view of what a user would see.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vterm_screen.h"

struct PtyOptions {
  std::vector<std::string> argv;  // argv[0] is looked up in PATH
  // Changes to the test's own environment; nullopt removes the variable.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  int rows = 25;
  int columns = 80;
};

// How the child ended.
struct ExitStatus {
  bool ended = false;
  bool exited = false;  // by exit(): code is valid
  int code = 0;
  bool signaled = false;  // killed: signal is valid
  int signal = 0;
};

// The pty's line discipline settings, comparable and printable.
struct TermiosSnapshot {
  bool valid = false;
  std::uint32_t iflag = 0, oflag = 0, cflag = 0, lflag = 0;
  std::string cc;  // control characters, byte for byte
  std::uint32_t ispeed = 0, ospeed = 0;
  friend bool operator==(const TermiosSnapshot&, const TermiosSnapshot&) = default;
};
std::string Describe(const TermiosSnapshot& t);

struct PtySession {
  PtySession() = default;
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  // Kills a child still running, takes what is left of its output, fails
  // the test on a sanitizer report in it, closes everything.
  ~PtySession();

  int master = -1;
  int pid = -1;
  int pidfd = -1;       // for waiting on the child without polling
  bool hungUp = false;  // the slave side closed (EIO): no more output
  ExitStatus status;
  // Settings of the pty before the child started.
  TermiosSnapshot initialTermios;
  VtScreen vt;
  std::string transcript;  // every byte the child wrote, unfiltered
  std::int64_t lastByteMs = 0;
};

// Starts the program; false with *error when the pty or the fork failed.
// An exec failure shows as exit code 127.
bool StartPty(PtySession& s, const PtyOptions& options, std::string* error);

// Input as the terminal would send it.
void SendBytes(PtySession& s, std::string_view bytes);
void SendSignal(PtySession& s, int signal);
// Changes the window size; the kernel sends SIGWINCH to the child.
void ResizePty(PtySession& s, int rows, int columns);
// Closes our side, as a terminal window that is closed does.
void HangUp(PtySession& s);

// Reads whatever the child writes for at most timeoutMs and feeds it in.
// Returns true when something arrived.
bool Pump(PtySession& s, int timeoutMs);

constexpr int kDeadlineMs = 10000;
// Keeps reading until the predicate holds; false when the deadline passed
// or the child went away first with the predicate still false.
bool WaitUntil(PtySession& s, const std::function<bool(const PtySession&)>& done,
               int deadlineMs = kDeadlineMs);
// Text (UTF-8) somewhere on the screen / on one row (1-based).
bool WaitForText(PtySession& s, std::string_view text, int deadlineMs = kDeadlineMs);
bool WaitForRow(PtySession& s, int row, std::string_view text, int deadlineMs = kDeadlineMs);
// No output for quietMs, counted from the call at the earliest: a frame
// is complete.
bool WaitQuiet(PtySession& s, int quietMs = 80, int deadlineMs = kDeadlineMs);
// Reads the rest of the output and collects the exit status.
bool WaitExit(PtySession& s, int deadlineMs = kDeadlineMs);

// Screen reads (1-based cells).
inline ScreenCell CellAt(const PtySession& s, int column, int row) {
  return VtCell(s.vt, column, row);
}
inline CursorState Cursor(const PtySession& s) {
  return VtCursor(s.vt);
}
std::string RowText(const PtySession& s, int row);  // UTF-8, trailing blanks cut
bool ScreenHasText(const PtySession& s, std::string_view text);
inline std::string ScreenDump(const PtySession& s) {
  return VtDump(s.vt);
}
// The last `bytes` bytes the child wrote, escapes made visible.
std::string TranscriptTail(const PtySession& s, std::size_t bytes = 400);

// What a sanitizer in the child (or in a program it ran) reported on the
// terminal, from the first report line on; empty when there is none. A
// session that ends with a report in its transcript fails the test it
// belongs to, whatever the child's exit status was.
std::string SanitizerReport(std::string_view transcript);

// Terminal modes as the program left them (from the private-mode record).
struct TerminalModes {
  bool cursorVisible = true;    // ?25
  bool altScreen = false;       // ?47, ?1047, ?1049
  bool mouseReporting = false;  // ?9, ?1000, ?1002, ?1003
  bool sgrMouse = false;        // ?1006
  bool appCursorKeys = false;   // ?1
};
TerminalModes Modes(const PtySession& s);

// The pty's settings now (the master reports the slave's).
TermiosSnapshot ReadTermios(const PtySession& s);

std::int64_t NowMs();

// The file `name` of the process's /proc directory ("stat", "cmdline");
// empty once the process has gone. A process that ends as it is read makes
// the read fail, which a std::ifstream turns into an exception.
std::string ReadProcFile(long pid, std::string_view name);
