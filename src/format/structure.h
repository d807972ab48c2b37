// The structure of a definition file, line by line, as the runner's loader
// and the check both take it: which lines open screens and selections,
// which lines belong to a selection, and what is dropped, cut or ignored
// and why. Only line kinds count here, never texts; fed one line at a time,
// so that a loader reading a file of any length needs no more memory.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "format/line_kind.h"

inline constexpr int kMaxScreens = 8;
inline constexpr int kMaxSelections = 8;

// What a line is in the menu.
enum class LineRole : std::uint8_t {
  Title,        // the title of `screen`
  Selection,    // selection `selection` of `screen`
  Description,  // of that selection
  Password,     // of that selection
  Command,      // a line that selection reads when it runs and acts on
  EndOfMdf,     // an End of MDF line: only ends a selection's lines
  Comment,      // a Comment line, or any line before the first title
  Ignored,      // a line that counts for nothing (a finding says why, unless told already)
};

struct LinePlace {
  LineRole role = LineRole::Ignored;
  int screen = 0;     // 1-8 for a line that belongs to a screen of the menu
  int selection = 0;  // 1-8 for a line that belongs to one of its selections
  // Title: a screen starts with it; otherwise its title replaces the one of
  // the screen being filled, which has no selection yet.
  bool newScreen = false;
  // The line ends the lines of the selection opened before it (a Load a MDF
  // line after it is read).
  bool endsSelection = false;
};

enum class StructureProblem : std::uint8_t {
  ScreenWithoutSelection,  // on the title of a screen dropped for having no selection
  NinthScreen,             // the ninth screen's title; it and every later screen are dropped
  NinthSelection,
  SelectionBeforeTitle,
  NoSelectionBefore,    // a Description or Password line that no selection takes
  OutsideSelection,     // a line a selection would act on, after `other` ended those lines (0: none yet)
  ReplacedDescription,  // on the earlier Description line; `other` is the later one
  LineCut,              // a line a selection acts on is longer than the 255 bytes read
  EmptyLine,
  UnknownKind,
  NoEndMarker,  // on the last line: no End of MDF line after the last selection
  NoScreens,    // on line 0: no title with a selection under it
};

struct StructureFinding {
  int line = 0;
  StructureProblem problem = StructureProblem::NoScreens;
  LineKind kind = LineKind::Unrecognized;  // of the line it is on
  int other = 0;
};

struct StructureScreen {
  int titleLine = 0;
  int selectionCount = 0;
};

struct StructureSelection {
  int line = 0;             // its own line
  int descriptionLine = 0;  // the Description line that counts, 0 for none
  // The line of an ending kind that ends its lines, 0 while open or when
  // the file ended first.
  int endLine = 0;
};

struct MenuStructure {
  StructureScreen screens[kMaxScreens + 1];                           // 1-based
  StructureSelection selections[kMaxSelections + 1][kMaxScreens + 1];  // [selection][screen]
  // In the order they were found; a consumer may clear it between lines.
  std::vector<StructureFinding> findings;

  // The walk so far.
  int lines = 0;
  int opened = 0;     // screens started, the one being filled included
  int screen = 0;     // being filled, 0 before the first title
  bool full = false;  // eight screens are finished: later ones have no place
  int count = 0;      // selections of the screen being filled
  int selection = 0;  // the one Description and Password lines belong to, 0 for none
  // The selection those lines would belong to was dropped, which was told.
  bool dropped = false;
  bool open = false;  // lines belong to a selection's lines (of a dropped one too)
  bool live = false;  // and that selection is in the menu
  int lastEnd = 0;    // the line that ended the last selection's lines, 0 for none
  int lastSelectionLine = 0;
  bool endAfterLastSelection = false;
};

// Takes the next line of the file: its bytes as read (of a longer line, its
// start) and whether the file's line was longer than the 255 bytes read.
LinePlace TakeStructureLine(MenuStructure& s, std::string_view line, bool longer);
// After the last line: finishes the screen being filled.
void FinishStructure(MenuStructure& s);
// The screens of the menu: those with a selection, at most 8.
int StructureScreenCount(const MenuStructure& s);
