// The runner's dialogues: passwords, Get Input prompts with %1-%9, the help and
// information screens and the hand-off to the editor.
#pragma once

#include <string>

struct Runner;

// The nine answers of one execution, %1 to %9.
struct InputVariables {
  std::string slots[10];  // 1-based
  int nextSlot = 1;
};

// True when the user typed the current selection's password.
bool AskSelectionPassword(Runner& runner);
// Replaces %1..%9 in a line of a selection's block. `forCommand` is set for
// lines that go to the batch file.
void SubstituteParameters(std::string& line, const InputVariables& vars, bool forCommand);
// Asks for one answer (free text or a pick from a list). False when the user
// abandoned the selection.
bool AskForInput(Runner& runner, const std::string& line, InputVariables& vars);
void ShowHelpScreen(Runner& runner);
void ShowInfoScreen(Runner& runner);
void EditDefinitionFile(Runner& runner);
