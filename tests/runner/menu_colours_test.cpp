// Every element of the runner's screens in the attribute it must show, for a
// colour and a monochrome display, looked up on what the program drew: the
// bytes are written out here, not taken from the colour scheme.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "run_fixture.h"
#include "runner/menu_key.h"
#include "support/element_cells.h"

namespace {

// Five selections with bold letters W, S, L, A and P on screen 1.
const std::string kMenu = DosLines({
    "%Main Menu",
    "*Word Processor",
    "?Write letters",
    "+echo wp",
    "*1-2-3 Spreadsheet",
    "+echo ss",
    "*Locked",
    "^pw",
    "+echo locked",
    "*Ask",
    ">Type a name:",
    "<",
    "+echo %1",
    "*Pick",
    ">Pick one:",
    "<Daily, Weekly, Monthly",
    "+echo %1",
    "%Second",
    "*Alpha",
    "#END",
});

// What the user did before the screen was looked at; each scene is one run.
enum class Scene {
  Menu,            // Down and Up: both ways of drawing a selection
  HelpScreen,      // F1
  InfoScreen,      // F3
  BlankScreen,     // F4
  PasswordTyping,  // L, then one character of the password
  PasswordWrong,   // L, a wrong password
  PasswordRight,   // L, the right one
  TextAnswer,      // A, three characters typed over the dots
  ChoiceList,      // P, Right
  NotFound,        // started on a file that is not there
};

struct Scripted {
  Scene scene;
  const char* mark;  // the screen looked at is the last one showing this
  void (*keys)(HeadlessBackend&);
};

const Scripted kScripts[] = {
    {Scene::Menu, "Esc = QUIT",
     [](HeadlessBackend& b) {
       b.PushExtended(scan::kDown);
       b.PushExtended(scan::kUp);
     }},
    {Scene::HelpScreen, "QikPik COMMANDS", [](HeadlessBackend& b) { b.PushExtended(scan::kF1); }},
    {Scene::InfoScreen, "QikPik version", [](HeadlessBackend& b) { b.PushExtended(scan::kF3); }},
    {Scene::BlankScreen, "Menu has been erased",
     [](HeadlessBackend& b) { b.PushExtended(scan::kF4); }},
    {Scene::PasswordTyping, "Please enter password", [](HeadlessBackend& b) { b.PushText("Lx"); }},
    {Scene::PasswordWrong, "WRONG", [](HeadlessBackend& b) { b.PushText("Lx\r"); }},
    {Scene::PasswordRight, "CORRECT", [](HeadlessBackend& b) { b.PushText("Lpw\r"); }},
    {Scene::TextAnswer, "Type a name:", [](HeadlessBackend& b) { b.PushText("Aabc"); }},
    {Scene::ChoiceList, "Pick one:",
     [](HeadlessBackend& b) {
       b.PushKey('P');
       b.PushExtended(scan::kRight);
     }},
    {Scene::NotFound, "NOT FOUND!", [](HeadlessBackend&) {}},
};

// Row 0 for the blank-screen message, which moves; no text for the
// information lines, whose wording is the program's own.
const ScreenElement<Scene> kElements[] = {
    {"frame, top left", Scene::Menu, 1, 1, "\xD5\xCD\xCD", 0x0B, 0x07},
    {"frame, top right", Scene::Menu, 78, 1, "\xCD\xB8", 0x0B, 0x07},
    {"frame, left side", Scene::Menu, 1, 10, "\xB3", 0x0B, 0x07},
    {"frame, right side", Scene::Menu, 79, 10, "\xB3", 0x0B, 0x07},
    {"frame, bottom", Scene::Menu, 1, 24, "\xD4\xCD", 0x0B, 0x07},
    {"cross rule, row 3", Scene::Menu, 1, 3, "\xC3\xC4\xC4", 0x0B, 0x07},
    {"cross rule, row 22", Scene::Menu, 78, 22, "\xC4\xB4", 0x0B, 0x07},
    {"title", Scene::Menu, 39, 2, "Main Menu", 0x4F, 0x70},
    {"title bar, left end", Scene::Menu, 5, 2, "   ", 0x4F, 0x70},
    {"title bar, right end", Scene::Menu, 73, 2, "   ", 0x4F, 0x70},
    {"\"MENU \"", Scene::Menu, 66, 4, "MENU ", 0x01, 0x07},
    {"screen number and its blank", Scene::Menu, 71, 4, "1 ", 0x09, 0x0F},
    {"\"OF \"", Scene::Menu, 73, 4, "OF ", 0x01, 0x07},
    {"screen count", Scene::Menu, 76, 4, "2", 0x09, 0x0F},
    {"highlighted selection", Scene::Menu, 25, 5, "Word Processor", 0x71, 0x70},
    {"description", Scene::Menu, 32, 21, " Write letters ", 0x71, 0x70},
    {"selection name before its bold letter", Scene::Menu, 25, 7, "1-2-3 ", 0x0A, 0x07},
    {"bold letter", Scene::Menu, 31, 7, "S", 0x0F, 0x0F},
    {"selection name after its bold letter", Scene::Menu, 32, 7, "preadsheet", 0x0A, 0x07},
    {"bold letter at a name's start", Scene::Menu, 25, 9, "L", 0x0F, 0x0F},
    {"clock", Scene::Menu, 3, 23, "03/07/88  9:07 am", 0x04, 0x07},
    {"help hint", Scene::Menu, 67, 23, "F1 = HELP!", 0x04, 0x0F},
    {"bottom line", Scene::Menu, 35, 25, "Esc = QUIT", 0x0E, 0x0F},

    {"help title", Scene::HelpScreen, 34, 2, "QikPik COMMANDS", 0x0F, 0x0F},
    {"help heading", Scene::HelpScreen, 10, 4, "GENERAL", 0x0F, 0x0F},
    {"help text", Scene::HelpScreen, 10, 5, "   Esc               Quit the menu", 0x07, 0x07},
    {"help, \"Hit any key\"", Scene::HelpScreen, 66, 23, "Hit any key", 0x8F, 0x8F},
    {"information title", Scene::InfoScreen, 33, 2, "QikPik version 1.1", 0x0F, 0x0F},
    {"information text", Scene::InfoScreen, 9, 5, nullptr, 0x07, 0x07},
    {"information, \"OR\"", Scene::InfoScreen, 9, 18, "                         OR", 0x0F, 0x0F},
    {"information, \"Hit any key\"", Scene::InfoScreen, 66, 23, "Hit any key", 0x8F, 0x8F},

    {"blank screen box", Scene::BlankScreen, 15, 0, "\xD5\xCD\xCD", 0x06, 0x07},
    {"blank screen message", Scene::BlankScreen, 22, 0, "Menu has been erased to save screen", 0x06,
     0x07},
    {"blank screen message, second line", Scene::BlankScreen, 25, 0,
     "Hit any key to return to menu", 0x06, 0x07},

    {"password box", Scene::PasswordTyping, 25, 9, "\xD5\xCD\xCD", 0x03, 0x07},
    {"password question", Scene::PasswordTyping, 27, 10, "Please enter password to continue", 0x03,
     0x07},
    {"password box rule", Scene::PasswordTyping, 25, 11, "\xC3\xC4\xC4", 0x03, 0x07},
    {"password field with a typed cell", Scene::PasswordTyping, 27, 12, ">\xB2\xB0\xB0", 0x03,
     0x07},
    {"\"Password is\"", Scene::PasswordWrong, 27, 12, "       Password is ", 0x03, 0x07},
    // The title's text colour, blinking; on a monochrome display white, as
    // its black would not show on the black background.
    {"\"WRONG\"", Scene::PasswordWrong, 46, 12, "WRONG", 0x8F, 0x8F},
    {"\"CORRECT\"", Scene::PasswordRight, 46, 12, "CORRECT", 0x0F, 0x0F},

    {"message line", Scene::TextAnswer, 4, 5, "Type a name:", 0x03, 0x07},
    {"typed answer", Scene::TextAnswer, 4, 6, "abc", 0x03, 0x07},
    {"dots after the typed answer", Scene::TextAnswer, 7, 6, "...", 0x03, 0x07},
    {"choice", Scene::ChoiceList, 4, 6, "Daily ", 0x03, 0x07},
    {"current choice", Scene::ChoiceList, 10, 6, "Weekly", 0x71, 0x70},
    {"choice after the current one", Scene::ChoiceList, 16, 6, " Monthly", 0x03, 0x07},

    {"file not found", Scene::NotFound, 1, 1, "   DEFINITION FILE: NONE.MDF    NOT FOUND!", 0x03,
     0x07},
};

// The scene's run on one display: the screen that shows its mark last.
ScreenBuffer ScreenOf(const Scripted& s, bool color) {
  MenuRun run(kMenu, color);
  if (s.scene == Scene::NotFound) run.name = "NONE";
  s.keys(run.h.backend);
  run.h.backend.PushTerminate(SIGHUP);
  run.Run();
  run.h.Screen();
  int column = 0, row = 0;
  for (auto f = run.recorder.frames.rbegin(); f != run.recorder.frames.rend(); ++f) {
    if (FindText(f->screen, s.mark, column, row)) return f->screen;
  }
  ADD_FAILURE() << "no screen showed \"" << s.mark << "\"";
  return {};
}

TEST(MenuColours, EveryElementInColourAndMonochrome) {
  for (const bool color : {true, false}) {
    for (const Scripted& s : kScripts) {
      ExpectSceneElements<Scene>(ScreenOf(s, color), s.scene, color, kElements);
    }
  }
}

}  // namespace
