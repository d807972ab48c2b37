// Starting the console probe on a pty and comparing what arrives with the
// test card as the headless backend holds it.
#pragma once

#include <string>
#include <vector>

#include "console/cell.h"
#include "pty_harness.h"

// How PC attributes are expected to look on the terminal.
enum class ColourRule {
  Sixteen,     // foregrounds 0-15 and backgrounds 0-7 as palette indexes
  EightBold,   // 8 colours: bright foregrounds as bold
  Monochrome,  // NO_COLOR: no colour; reverse, underline, bold as on a PC monochrome display
};

struct ProbeRun {
  std::string term = "xterm-256color";
  std::string locale = "C.UTF-8";
  bool noColor = false;
  std::vector<std::string> args;
};

// A default run with one thing changed.
ProbeRun WithTerm(std::string term);
ProbeRun WithLocale(std::string locale);
ProbeRun WithNoColor();
ProbeRun WithArgs(std::vector<std::string> args);

PtyOptions ProbeOptions(const ProbeRun& run);
// Starts the probe and waits until its first frame is complete.
bool StartProbe(PtySession& s, const ProbeRun& run, std::string* error);

struct ExpectedScreen {
  ScreenBuffer cells{};
  CursorView cursor{};
};
// The test card drawn through the console onto the headless backend.
ExpectedScreen ExpectedCard();

int AnsiColor(int pcColor);
// Mismatches between the pty screen (its top-left 80x25) and the expected
// cells of rows firstRow..lastRow, one line each, at most `limit`; empty when
// they agree. `scrolled` rows up: expected row r is looked for on row r - scrolled;
// expected column c on column c + `shifted`.
std::vector<std::string> CompareScreen(const PtySession& s, const ScreenBuffer& expected,
                                       ColourRule rule, int firstRow = 1, int lastRow = kScreenRows,
                                       std::size_t limit = 20, int scrolled = 0, int shifted = 0);
std::string Join(const std::vector<std::string>& lines);
// The expected screen and the pty's, row under row, with a ^ under every
// cell in which they differ: for a failing comparison.
std::string ScreenPictures(const PtySession& s, const ScreenBuffer& expected, ColourRule rule);

// The n and codes of the probe's "KEY n: codes" row; n is -1 if unreadable.
int ShownKeyCount(const PtySession& s);
