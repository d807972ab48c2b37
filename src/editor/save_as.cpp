/*
 * Asks for a name to save under, repeating until one is accepted or the user goes back. Each name
 * first gets its extension, then meets the length, existence and refusal checks in that order; a
 * refusal stays on screen while the next name is read.
 */
#include "editor/save_as.h"

#include "console/console.h"
#include "editor/file_exists.h"
#include "editor/file_refusal.h"
#include "editor/name_prompt.h"
#include "format/mdf_name.h"

namespace {

constexpr std::size_t kMaxFileName = 255;
constexpr int kHintRow = 7;  // the prompt's last text row, screen row 12

}  // namespace

bool AskSaveName(Editor& editor, std::string& name) {
  Console& con = editor.con;
  DrawNamePrompt(editor, " Enter the name to save the lines under:");
  GotoXY(con, 1, kHintRow);
  Write(con, " Enter or Esc on an empty name, or F10, goes back.");
  for (;;) {
    const TypedName input = ReadNameInBar(editor);
    if (input.gaveUp || input.name.empty()) break;
    std::string typed = input.name;
    typed = AddMdfExtension(typed);
    // Counts bytes with the extension included: 255 pass, 256 are refused.
    if (typed.size() > kMaxFileName) {
      ShowPromptRefusal(editor, {"", typed, " is too long for a file name"});
    } else if (FileExists(typed)) {
      // Answering no leaves the caller's name alone and loops back to an empty bar.
      if (AskInPrompt(editor, "File exists--overwrite it? [Y/N] ")) {
        name = typed;
        EndNamePrompt(editor);
        return true;
      }
    } else if (const Refusal why = FileRefusal(typed); !why.subject.empty()) {
      ShowPromptRefusal(editor, why);
    } else {
      name = typed;
      EndNamePrompt(editor);
      return true;
    }
  }
  EndNamePrompt(editor);
  return false;
}
