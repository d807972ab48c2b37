// The runner's model of the definition file it shows: screens, their titles
// and selections, and where each selection's lines start.
#pragma once

#include <cstdint>
#include <string>

#include "format/encoding.h"
#include "format/regular_file.h"
#include "format/structure.h"
#include "format/text/menu_text.h"
#include "format/text_file.h"

struct MenuScreen {
  std::u32string title;
  int selectionCount = 0;
};

struct MenuSelection {
  std::uint8_t boldLetter = 0;  // first capital A-Z of the name, 0 when none
  int boldPosition = 0;         // 1-based column in the name, meaningful when boldLetter != 0
  std::u32string name;
  std::u32string description;  // " text " or empty
  std::u32string password;
  int lineNumber = 0;  // 1-based line of the selection's own line
};

struct MenuModel {
  std::string fileName;  // in the locale's encoding, as opened
  // The file's encoding; its command lines are decoded with it again.
  TextEncoding encoding = TextEncoding::Ascii;
  // The file's stamp when read: a selection runs only from that same file,
  // since its line numbers belong to it.
  FileStamp stamp{};
  int screenCount = 0;
  int currentSelection = 1;
  int currentScreen = 1;
  MenuScreen screens[kMaxScreens + 1];  // 1-based
  // selections[selection][screen], both 1-based.
  MenuSelection selections[kMaxSelections + 1][kMaxScreens + 1];

  MenuScreen& Screen(int n) { return screens[n]; }
  MenuSelection& Selection(int screen, int selection) { return selections[selection][screen]; }
  MenuSelection& Current() { return selections[currentSelection][currentScreen]; }
};

// Fills the model from an open reader at the file's first line, reading to
// the end, then closes the reader. Returns 0, or the errno of a failed read.
int LoadMenuModelFrom(MenuModel& model, TextReader& reader);
