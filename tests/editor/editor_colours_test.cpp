// Every element of the editor's screens in the attribute it must show, for a
// colour and a monochrome display, looked up on what the program drew: the
// bytes are written out here, not taken from the editor's colour sets.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "editor/run_editor.h"
#include "editor_files.h"
#include "support/element_cells.h"

namespace {

const std::string kMenu =
    DosLines({".comment", "%Main menu", "*Editor", "+piksmith MENU.MDF", "#END OF MENU.MDF"});

// What the user did before the screen was looked at; each scene is one run,
// looked at while the editor waits for the next key.
enum class Scene {
  List,            // MENU.MDF, Down
  EditField,       // MENU.MDF, Enter
  ExitDialog,      // MENU.MDF, Esc, Y: saved, and asking about another file
  FileNamePrompt,  // no file named; NEW typed, which does not exist
};

struct Scripted {
  Scene scene;
  bool named;  // started on MENU.MDF, or with no file named
  void (*keys)(HeadlessBackend&);
};

const Scripted kScripts[] = {
    {Scene::List, true, [](HeadlessBackend& b) { b.PushExtended(scan::kDown); }},
    {Scene::EditField, true, [](HeadlessBackend& b) { b.PushKey(ascii::kEnter); }},
    {Scene::ExitDialog, true, [](HeadlessBackend& b) { b.PushText("\x1By"); }},
    {Scene::FileNamePrompt, false, [](HeadlessBackend& b) { b.PushText("NEW\r"); }},
};

const ScreenElement<Scene> kElements[] = {
    {"frame, top left", Scene::List, 1, 1, "\xD5\xCD\xCD", 0x09, 0x07},
    {"frame, top right", Scene::List, 79, 1, "\xCD\xB8", 0x09, 0x07},
    {"frame, rule over the prefix column", Scene::List, 17, 1, "\xD1", 0x09, 0x07},
    {"frame, heading rule", Scene::List, 1, 4, "\xC6\xCD", 0x09, 0x07},
    {"frame, heading rule's crossings", Scene::List, 15, 4, "\xD1\xCD\xD8", 0x09, 0x07},
    {"frame, heading rule's right end", Scene::List, 80, 4, "\xB5", 0x09, 0x07},
    {"frame, sides", Scene::List, 1, 12, "\xB3", 0x09, 0x07},
    {"frame, bottom", Scene::List, 15, 24, "\xCF\xCD\xCF", 0x09, 0x07},
    {"heading \"MDF\"", Scene::List, 7, 2, "MDF", 0x0F, 0x0F},
    {"heading \"FUNCTIONS\"", Scene::List, 4, 3, "FUNCTIONS", 0x0F, 0x0F},
    {"heading \"Menu Definition File\"", Scene::List, 36, 2, "Menu Definition File", 0x0F, 0x0F},
    {"heading \"INFORMATION\"", Scene::List, 40, 3, "INFORMATION", 0x0F, 0x0F},
    {"label and its two blanks", Scene::List, 3, 5, "Comment     ", 0x04, 0x07},
    {"label of the current line", Scene::List, 3, 6, "Title       ", 0x04, 0x07},
    {"bar before the prefix", Scene::List, 15, 5, "\xB3", 0x09, 0x07},
    {"prefix", Scene::List, 16, 5, ".", 0x0C, 0x07},
    {"bar after the prefix", Scene::List, 17, 5, "\xB3", 0x09, 0x07},
    {"current line's prefix", Scene::List, 16, 6, "%", 0x71, 0x70},
    {"line text", Scene::List, 18, 5, "comment", 0x0B, 0x07},
    {"row after the last line", Scene::List, 3, 10, "            \xB3 \xB3", 0x09, 0x07},
    {"file name", Scene::List, 4, 25, "  MENU.MDF  ", 0x71, 0x70},
    {"\"ESC = Quit\"", Scene::List, 35, 25, "ESC = Quit", 0x0F, 0x0F},
    {"\"F1 = HELP!\"", Scene::List, 68, 25, "F1 = HELP!", 0x0F, 0x0F},

    {"edit field text", Scene::EditField, 18, 5, "comment", 0x71, 0x70},
    {"edit field after the text", Scene::EditField, 25, 5, "  ", 0x71, 0x70},
    {"edit field's end", Scene::EditField, 78, 5, "  ", 0x71, 0x70},
    {"prefix while editing", Scene::EditField, 16, 5, ".", 0x0C, 0x07},

    {"exit dialog frame", Scene::ExitDialog, 10, 5, "\xD5\xCD\xCD", 0x6B, 0x70},
    {"exit dialog frame, right side", Scene::ExitDialog, 70, 8, "\xB3", 0x6B, 0x70},
    {"exit dialog title", Scene::ExitDialog, 30, 13, "\xCD Exiting PikSmith \xCD", 0x6B, 0x70},
    {"save question and answer", Scene::ExitDialog, 11, 7, "   SAVE your changes? [Y/N] Yes", 0x07,
     0x0F},
    {"saving", Scene::ExitDialog, 11, 9, "     Saving . . . DONE.", 0x07, 0x0F},
    {"question about another file", Scene::ExitDialog, 11, 11, "   EDIT ANOTHER file? [Y/N] ", 0x07,
     0x0F},

    {"file-name prompt frame", Scene::FileNamePrompt, 10, 5, "\xD5\xCD\xCD", 0x1E, 0x0F},
    {"file-name prompt frame, bottom", Scene::FileNamePrompt, 68, 13, "\xCD\xCD\xBE", 0x1E, 0x0F},
    {"file-name question", Scene::FileNamePrompt, 11, 7,
     " Enter the name of a definition file to create or edit:", 0x03, 0x07},
    {"typed name", Scene::FileNamePrompt, 12, 9, "NEW", 0x71, 0x70},
    {"input bar after the name", Scene::FileNamePrompt, 15, 9, "   ", 0x71, 0x70},
    {"input bar's end", Scene::FileNamePrompt, 66, 9, "   ", 0x71, 0x70},
    {"create question", Scene::FileNamePrompt, 12, 11, "NEW.MDF does not exist--create it? [Y/N] ",
     0x03, 0x07},
};

ScreenBuffer ScreenOf(const Scripted& s, bool color) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kMenu);
  HeadlessEditor e(color);
  s.keys(e.h.backend);
  const std::string file = "MENU";
  try {
    RunEditor(e.editor, s.named ? &file : nullptr);
  } catch (const ProgramExit&) {
    // The script ran dry while the editor waited: the screen is as it was.
  }
  return e.h.Screen();
}

TEST(EditorColours, EveryElementInColourAndMonochrome) {
  for (const bool color : {true, false}) {
    for (const Scripted& s : kScripts) {
      ExpectSceneElements<Scene>(ScreenOf(s, color), s.scene, color, kElements);
    }
  }
}

}  // namespace
