// The runner from start to quit: start-up, the key loop, and the way out.
#pragma once

#include <cstdint>
#include <string>

struct Runner;

// The program after its options: start-up, the key loop, quit. Returns the
// exit code of an orderly end; every other end goes through EndProgram.
int RunRunner(Runner& runner, const std::string* fileArgument);
// The start-up alone: console, mouse and colours set up, the definition file
// loaded and screen 1 drawn.
void StartRunner(Runner& runner, const std::string* fileArgument);

// Highlights and executes the current screen's first selection with the bold
// letter (65-90); nothing when none has it. Resets the mouse first, which
// also forgets button releases not yet reported.
void SelectByBoldLetter(Runner& runner, std::uint8_t letter);

// A definition file without a single menu screen: "{TEMP}.BAT" is left
// empty, a one-line message naming the file stays on the screen, and the
// program ends with exit code 0.
[[noreturn]] void EndWithoutScreens(Runner& runner);
