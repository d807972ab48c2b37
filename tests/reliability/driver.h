// What every reliability driver shares: its options, scratch directories and
// file bytes, the programs on a pseudo-terminal, work spread over processes,
// and the result line the run script turns into its table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pty_harness.h"

struct DriverOptions {
  std::string bin;   // where qikpik, piksmith and menu are
  std::string work;  // scratch directories go below it
  long count = 0;    // the driver's own measure: runs, answers, keys
  int jobs = 1;      // processes working side by side
  std::uint32_t seed = 1;
};

// --bin DIR --work DIR [--count N] [--jobs N] [--seed N]; exits on a bad one.
DriverOptions ParseOptions(int argc, char** argv, long defaultCount);
std::string ProgramPath(const DriverOptions& options, std::string_view name);

// A fresh directory below `base` that is the current one while it lives,
// so that a program started meanwhile runs in it.
struct Scratch {
  Scratch(const std::string& base, std::string_view tag);
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::filesystem::path path, oldDir;
};

void WriteFileBytes(const std::filesystem::path& name, std::string_view bytes);
std::optional<std::string> ReadFileBytes(const std::filesystem::path& name);
// Names in a directory, sorted.
std::vector<std::string> DirectoryNames(const std::filesystem::path& dir);
// Lines each ended by CR LF.
std::string DosText(const std::vector<std::string>& lines);

// The terminal the programs are shown on: xterm-256color in C.UTF-8; the
// editor's cache directory in the current (scratch) directory.
PtyOptions OnTerminal(std::vector<std::string> argv);
// The same program under a file size limit of `bytes` (RLIMIT_FSIZE),
// which it inherits through exec.
PtyOptions WithFileSizeLimit(PtyOptions options, long bytes);

// Starts the program and waits until `shown` holds and the frame is quiet;
// false with *why (and the screen) when it did not come.
bool StartShown(PtySession& s, const PtyOptions& options,
                const std::function<bool(const PtySession&)>& shown, std::string* why);
// Waits for text on the screen and a quiet frame after it.
bool WaitShown(PtySession& s, std::string_view text);
std::string DescribeEnd(const ExitStatus& status);

// Terminal as found: line settings, cursor shown, mouse reporting off, the
// normal screen. Empty when restored, else what was left wrong.
std::string TerminalLeftWrong(const PtySession& s);

// Runs one(i) for every i below count in `jobs` forked processes and gives
// back the results in order of i; each result is one line of text.
std::vector<std::string> RunInWorkers(int jobs, int count,
                                      const std::function<std::string(int)>& one);

// A line for the run script's table: the row's number, what was checked,
// what was counted, and whether that is as it must be.
void PrintRow(std::string_view row, std::string_view check, std::string_view figures, bool ok);
// A detail for the row's log (standard error).
void Note(const std::string& text);

// Whether a result of words separated by spaces holds `word`.
bool HasWord(std::string_view words, std::string_view word);

// The first offset at which two byte strings differ (their shorter length
// when one is the start of the other).
std::size_t FirstDifference(std::string_view a, std::string_view b);
