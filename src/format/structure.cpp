#include "format/structure.h"

namespace {

void Note(MenuStructure& s, StructureProblem problem, LineKind kind, int line, int other = 0) {
  s.findings.push_back({line, problem, kind, other});
}

// The current screen has no selection: drop it and report it.
void DropEmptyScreen(MenuStructure& s) {
  if (s.screen != 0 && !s.full && s.count == 0) {
    Note(s, StructureProblem::ScreenWithoutSelection, LineKind::Title,
         s.screens[s.screen].titleLine);
  }
}

// An ending line, or the end of the file, ends the open selection's lines.
bool EndSelection(MenuStructure& s, int endLine) {
  if (!s.open) return false;
  if (s.live) s.selections[s.count][s.screen].endLine = endLine;
  s.open = false;
  s.live = false;
  s.lastEnd = endLine;
  return true;
}

LinePlace TakeTitle(MenuStructure& s, int line) {
  LinePlace place;
  place.endsSelection = EndSelection(s, line);
  s.selection = 0;
  s.dropped = false;
  if (s.full) return place;
  if (s.screen == 0 || s.count > 0) {
    if (s.opened == kMaxScreens) {
      s.full = true;
      Note(s, StructureProblem::NinthScreen, LineKind::Title, line);
      return place;
    }
    s.screen = ++s.opened;
    s.count = 0;
    s.screens[s.screen] = StructureScreen{};
    place.newScreen = true;
  } else {
    DropEmptyScreen(s);
  }
  s.screens[s.screen].titleLine = line;
  place.role = LineRole::Title;
  place.screen = s.screen;
  return place;
}

LinePlace TakeSelection(MenuStructure& s, int line) {
  LinePlace place;
  place.endsSelection = EndSelection(s, line);
  // A dropped selection's Description/Password lines and command lines must
  // not be attributed to the selection before it.
  s.selection = 0;
  s.dropped = true;
  s.open = true;
  s.live = false;
  s.lastSelectionLine = line;
  s.endAfterLastSelection = false;
  if (s.full) return place;
  if (s.screen == 0) {
    Note(s, StructureProblem::SelectionBeforeTitle, LineKind::Selection, line);
    return place;
  }
  if (s.count == kMaxSelections) {
    Note(s, StructureProblem::NinthSelection, LineKind::Selection, line);
    return place;
  }
  s.selection = ++s.count;
  s.dropped = false;
  s.live = true;
  s.screens[s.screen].selectionCount = s.count;
  s.selections[s.selection][s.screen] = StructureSelection{line, 0, 0};
  place.role = LineRole::Selection;
  place.screen = s.screen;
  place.selection = s.selection;
  return place;
}

// A Description or Password line belongs to the last selection opened on
// this screen, wherever it is among that selection's lines.
LinePlace TakeSelectionText(MenuStructure& s, LineKind kind, int line) {
  LinePlace place;
  if (s.selection == 0) {
    if (!s.dropped) Note(s, StructureProblem::NoSelectionBefore, kind, line);
    return place;
  }
  if (kind == LineKind::Description) {
    int& described = s.selections[s.selection][s.screen].descriptionLine;
    if (described != 0) {
      Note(s, StructureProblem::ReplacedDescription, LineKind::Description, described, line);
    }
    described = line;
  }
  place.role = kind == LineKind::Description ? LineRole::Description : LineRole::Password;
  place.screen = s.screen;
  place.selection = s.selection;
  return place;
}

// A command line, acted on when the selection runs.
LinePlace TakeCommand(MenuStructure& s, LineKind kind, int line, bool longer) {
  LinePlace place;
  if (!s.open) {
    Note(s, StructureProblem::OutsideSelection, kind, line, s.lastEnd);
    return place;
  }
  // Lines of a dropped (already reported) selection never act.
  if (s.live) {
    if (longer) Note(s, StructureProblem::LineCut, kind, line);
    place.role = LineRole::Command;
    place.screen = s.screen;
    place.selection = s.count;
  }
  // A Load a MDF line is acted on, then ends the selection's lines.
  if (kind == LineKind::LoadMdf) place.endsSelection = EndSelection(s, line);
  return place;
}

LinePlace TakeOther(MenuStructure& s, std::string_view line, int number) {
  LinePlace place;
  const LineKind kind = ClassifyLine(line);
  if (kind == LineKind::Comment || s.screen == 0) {
    // Before the first title every line is a comment.
    place.role = LineRole::Comment;
    return place;
  }
  Note(s, line.empty() ? StructureProblem::EmptyLine : StructureProblem::UnknownKind, kind, number);
  return place;
}

}  // namespace

LinePlace TakeStructureLine(MenuStructure& s, std::string_view line, bool longer) {
  const int number = ++s.lines;
  const LineKind kind = ClassifyLine(line);
  switch (kind) {
    case LineKind::Title:
      return TakeTitle(s, number);
    case LineKind::Selection:
      return TakeSelection(s, number);
    case LineKind::EndOfMdf: {
      LinePlace place;
      place.role = LineRole::EndOfMdf;
      place.endsSelection = EndSelection(s, number);
      s.endAfterLastSelection = true;
      return place;
    }
    case LineKind::Description:
    case LineKind::Password:
      return TakeSelectionText(s, kind, number);
    case LineKind::Execute:
    case LineKind::ExecPause:
    case LineKind::OutputMsg:
    case LineKind::GetInput:
    case LineKind::LoadMdf:
      return TakeCommand(s, kind, number, longer);
    case LineKind::Comment:
    case LineKind::Unrecognized:
      break;
  }
  return TakeOther(s, line, number);
}

void FinishStructure(MenuStructure& s) {
  s.open = false;
  s.live = false;
  DropEmptyScreen(s);
  if (s.lastSelectionLine != 0 && !s.endAfterLastSelection) {
    Note(s, StructureProblem::NoEndMarker, LineKind::Unrecognized, s.lines);
  }
  if (StructureScreenCount(s) == 0) Note(s, StructureProblem::NoScreens, LineKind::Unrecognized, 0);
}

int StructureScreenCount(const MenuStructure& s) {
  return s.opened - (s.screen != 0 && !s.full && s.count == 0 ? 1 : 0);
}
