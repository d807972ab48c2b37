// The runner's state for one run: one instance of each record, owned here and
// passed to every operation of the program.
#pragma once

#include <random>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/mouse.h"
#include "runner/color_scheme.h"
#include "runner/definition_watch.h"
#include "runner/menu_model.h"

struct Runner {
  Console& con;
  MenuModel model{};
  ColorScheme colors{};
  MouseState mouse{};
  MouseReleaseInfo releaseInfo{};
  int blankMinute = 0;
  std::mt19937 random{std::random_device{}()};
  // qikpik's own directory: the editor is looked for there.
  std::string programDirectory{};
  // Where "{TEMP}.BAT" is written; empty: the current directory.
  std::string batchDirectory{};
  // The watch for saves of the definition file while the menu waits.
  DefinitionWatch watch{};
  // Set while the menu shown is the last good one because the file on disk
  // could not be reloaded: the description row's note. The file's line
  // numbers no longer match the menu, so nothing is executed from it.
  std::string_view staleNotice{};
  // Restricted mode: no editor, and no definition file but those in
  // allowedDirectory (a real path): the one given, or else the real
  // directory of the first file, set once that is open.
  bool restricted = false;
  std::string allowedDirectory{};
};
