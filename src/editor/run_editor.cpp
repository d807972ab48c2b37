// The editor from start to end: start-up, then the key loop, which ends the
// program from inside the exit dialog.
#include "editor/run_editor.h"

#include "editor/editor_startup.h"
#include "editor/key_loop.h"

void RunEditor(Editor& editor, const std::string* fileArgument) {
  EditorStartup(editor, fileArgument);
  EditorKeyLoop(editor);
}
