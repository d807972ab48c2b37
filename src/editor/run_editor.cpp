// The editor's run: start-up, then the key loop, which exits from inside the
// exit dialog.
#include "editor/run_editor.h"

#include "editor/editor_startup.h"
#include "editor/key_loop.h"

void RunEditor(Editor& editor, const std::string* fileArgument) {
  EditorStartup(editor, fileArgument);
  EditorKeyLoop(editor);
}
