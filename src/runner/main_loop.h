// qikpik's run: start-up, the key loop, and exit.
#pragma once

#include <cstdint>
#include <string>

struct Runner;

// Runs the program once options are parsed: start-up, the key loop, quit.
// Returns the exit code of a normal exit; every other exit goes through
// EndProgram.
int RunRunner(Runner& runner, const std::string* fileArgument);
// Start-up only: sets up console, mouse and colours, loads the definition
// file and draws screen 1.
void StartRunner(Runner& runner, const std::string* fileArgument);

// Highlights and executes the current screen's first selection with the bold
// letter (65-90); does nothing when none has it. Resets the mouse first,
// which also discards unreported button releases.
void SelectByBoldLetter(Runner& runner, std::uint8_t letter);

// For a definition file without any menu screen: leaves "{TEMP}.BAT" empty,
// a one-line message naming the file on the screen, and exits with 0.
[[noreturn]] void EndWithoutScreens(Runner& runner);
