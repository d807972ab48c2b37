// Decides a definition file's structure line by line, shared by the runner's
// loader and the check: which lines open screens and selections, which
// belong to a selection, and what is dropped, cut or ignored and why. Only
// line kinds matter, never texts; fed one line at a time, so loading a file
// of any length takes constant memory.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "format/line_kind.h"

inline constexpr int kMaxScreens = 8;
inline constexpr int kMaxSelections = 8;

// A line's role in the menu.
enum class LineRole : std::uint8_t {
  Title,        // the title of `screen`
  Selection,    // selection `selection` of `screen`
  Description,  // of that selection
  Password,     // of that selection
  Command,      // a line the selection acts on when it runs
  EndOfMdf,     // an End of MDF line: only ends a selection's lines
  Comment,      // a Comment line, or any line before the first title
  Ignored,      // a line with no effect (a finding says why, unless already reported)
};

struct LinePlace {
  LineRole role = LineRole::Ignored;
  int screen = 0;     // 1-8 for a line that belongs to a screen of the menu
  int selection = 0;  // 1-8 for a line that belongs to one of its selections
  // Title: it starts a screen; otherwise it replaces the title of the
  // current screen, which has no selection yet.
  bool newScreen = false;
  // The line ends the previous selection's lines (a Load a MDF line once it
  // has been acted on).
  bool endsSelection = false;
};

enum class StructureProblem : std::uint8_t {
  ScreenWithoutSelection,  // on the title of a screen dropped for having no selection
  NinthScreen,             // the ninth screen's title; it and every later screen are dropped
  NinthSelection,
  SelectionBeforeTitle,
  NoSelectionBefore,    // a Description or Password line that no selection takes
  OutsideSelection,     // a command line after line `other` ended the selection (0: none yet)
  ReplacedDescription,  // on the earlier Description line; `other` is the later one
  LineCut,              // a command line is longer than the 255 bytes read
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
  int line = 0;             // the selection's line
  int descriptionLine = 0;  // the Description line that counts, 0 for none
  // The line that ends its lines, 0 while open or when the file ended first.
  int endLine = 0;
};

struct MenuStructure {
  StructureScreen screens[kMaxScreens + 1];                           // 1-based
  StructureSelection selections[kMaxSelections + 1][kMaxScreens + 1];  // [selection][screen]
  // In file order; a consumer may clear it between lines.
  std::vector<StructureFinding> findings;

  // Parser state.
  int lines = 0;
  int opened = 0;     // screens started, including the current one
  int screen = 0;     // the current screen, 0 before the first title
  bool full = false;  // eight screens are complete: later ones are dropped
  int count = 0;      // selections of the current screen
  int selection = 0;  // the one Description and Password lines belong to, 0 for none
  // The selection those lines would belong to was dropped (and reported).
  bool dropped = false;
  bool open = false;  // inside a selection's lines (a dropped one's too)
  bool live = false;  // and that selection is in the menu
  int lastEnd = 0;    // the line that ended the last selection's lines, 0 for none
  int lastSelectionLine = 0;
  bool endAfterLastSelection = false;
};

// Takes the next line: its bytes as read (for a longer line, the first 255)
// and whether the line in the file was longer.
LinePlace TakeStructureLine(MenuStructure& s, std::string_view line, bool longer);
// After the last line: finishes the current screen.
void FinishStructure(MenuStructure& s);
// The screens of the menu: those with a selection, at most 8.
int StructureScreenCount(const MenuStructure& s);
