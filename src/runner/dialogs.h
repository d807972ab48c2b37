// The runner's dialogues: passwords, Get Input prompts with %1-%9, the help and
// information screens and the hand-off to the editor.
#pragma once

#include <string>

#include "format/encoding.h"

struct Runner;

// The nine answers of one execution, %1 to %9, as characters.
struct InputVariables {
  std::u32string slots[10];  // 1-based
  int nextSlot = 1;
};

// True when the user typed the current selection's password.
bool AskSelectionPassword(Runner& runner);
// Replaces %1..%9 in a line of a selection's block that is shown or names a
// file: the answers go in as they were typed. At most 255 characters.
void SubstituteParameters(std::u32string& line, const InputVariables& vars);
// Replaces %1..%9 in a command line, the file's own bytes: each answer goes
// in as the locale's bytes, one inert shell word where the line puts it.
// At most 255 bytes, and a cut never splits an answer's character, nor one
// of the line's own in a UTF-8 file.
void SubstituteCommandParameters(std::string& line, const InputVariables& vars,
                                 TextEncoding lineEncoding = TextEncoding::Ascii);
// Asks for one answer (free text or a pick from a list). False when the user
// abandoned the selection.
bool AskForInput(Runner& runner, const std::u32string& line, InputVariables& vars);
void ShowHelpScreen(Runner& runner);
void ShowInfoScreen(Runner& runner);
void EditDefinitionFile(Runner& runner);
