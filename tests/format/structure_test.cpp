// The structure of a definition file: what each line is in the menu, and
// what is dropped or ignored and why, for small files of the awkward cases.
#include "format/structure.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A line's place in a few characters: T1+ the title of screen 1, which it
// starts; S1.2, D1.2, P1.2, C1.2 selection 2 of screen 1, its description,
// password and command lines; E End of MDF; c a comment; - ignored. A "|"
// after it: the line ends the selection's lines.
std::string Shown(const LinePlace& p) {
  const std::string at = std::to_string(p.screen) + "." + std::to_string(p.selection);
  std::string out;
  switch (p.role) {
    case LineRole::Title:
      // The plus tells a new screen from a title that takes over an empty one. %A then %B with no
      // selection between them gives T1+ and then T1: both lines belong to screen 1.
      out = "T" + std::to_string(p.screen) + (p.newScreen ? "+" : "");
      break;
    case LineRole::Selection:
      out = "S" + at;
      break;
    case LineRole::Description:
      out = "D" + at;
      break;
    case LineRole::Password:
      out = "P" + at;
      break;
    case LineRole::Command:
      out = "C" + at;
      break;
    case LineRole::EndOfMdf:
      out = "E";
      break;
    case LineRole::Comment:
      out = "c";
      break;
    case LineRole::Ignored:
      out = "-";
      break;
  }
  // The bar is added after any role, because different lines can end a selection: its own @ line
  // (C1.2|), the next selection, a title or the # line. A dropped selection is ended in the same
  // way, hence T1+| after *early.
  return p.endsSelection ? out + "|" : out;
}

const char* ProblemName(StructureProblem problem) {
  switch (problem) {
    case StructureProblem::ScreenWithoutSelection:
      return "empty-screen";
    case StructureProblem::NinthScreen:
      return "ninth-screen";
    case StructureProblem::NinthSelection:
      return "ninth-selection";
    case StructureProblem::SelectionBeforeTitle:
      return "before-title";
    case StructureProblem::NoSelectionBefore:
      return "no-selection";
    case StructureProblem::OutsideSelection:
      return "outside";
    case StructureProblem::ReplacedDescription:
      return "replaced";
    case StructureProblem::LineCut:
      return "cut";
    case StructureProblem::EmptyLine:
      return "empty";
    case StructureProblem::UnknownKind:
      return "unknown";
    case StructureProblem::NoEndMarker:
      return "no-end";
    case StructureProblem::NoScreens:
      return "no-screens";
  }
  // Reached by a value that no case above lists, so a finding still gets some text in the
  // comparison.
  return "?";
}

// What a walk gave: places has one entry for each line, findings one for each problem as line:name
// or line:name:other, both joined by single blanks. The findings inside structure are emptied on
// the way, so tests read them from the string.
struct Walked {
  std::string places;
  std::string findings;
  MenuStructure structure;
};

// Lines longer than 255 bytes are given as their first 255, as a reader
// gives them.
Walked Walk(const std::vector<std::string>& lines) {
  Walked w;
  // Moves the findings raised since the last call into the string. Without the clear at its end,
  // each later line would add the earlier findings again.
  auto note = [&] {
    for (const StructureFinding& f : w.structure.findings) {
      if (!w.findings.empty()) w.findings += " ";
      w.findings += std::to_string(f.line) + ":" + ProblemName(f.problem);
      if (f.other != 0) w.findings += ":" + std::to_string(f.other);
    }
    w.structure.findings.clear();
  };
  for (const std::string& line : lines) {
    // The length flag has to be given separately: a line of exactly 255 bytes and a longer one cut
    // to 255 look the same in the view.
    const LinePlace place =
        TakeStructureLine(w.structure, std::string_view(line).substr(0, 255), line.size() > 255);
    if (!w.places.empty()) w.places += " ";
    w.places += Shown(place);
    note();
  }
  // Some problems show only once there are no more lines: a last screen without selections, no
  // screens, no end marker. They are noted last, whatever line they name, so 8:empty-screen can
  // follow 9:outside:3.
  FinishStructure(w.structure);
  note();
  return w;
}

struct Case {
  const char* name;
  std::vector<std::string> lines;
  const char* places;
  const char* findings;
};

// A failure names the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

std::vector<std::string> NineSelections() {
  std::vector<std::string> lines{"%T"};
  for (int k = 1; k <= 9; ++k) lines.push_back("*S" + std::to_string(k));
  lines.insert(lines.end(), {"?of the ninth", "^pw", "+run", "#"});
  return lines;
}

std::vector<std::string> NineScreens() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 9; ++n) lines.insert(lines.end(), {"%T", "*S"});
  lines.insert(lines.end(), {"+x", "%T", "?d", "#"});
  return lines;
}

// 301 bytes with the plus. Walk hands on the plus and 254 of the x, and sets the flag for a cut
// line.
const std::string kLong = "+" + std::string(300, 'x');

class StructureCases : public testing::TestWithParam<Case> {};

// Both strings are compared whole, so a finding too many or in another order fails as surely as a
// missing one.
TEST_P(StructureCases, PlacesEachLineAndTellsWhatIsLeftOut) {
  const Walked w = Walk(GetParam().lines);
  EXPECT_EQ(w.places, GetParam().places);
  EXPECT_EQ(w.findings, GetParam().findings);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StructureCases,
    testing::Values(
        Case{"LinesBeforeTheFirstTitle",
             {".c", "?d", "x", "*early", "?d", "+run", "%T", "*A", "#"},
             "c - c - - - T1+| S1.1 E|",
             "2:no-selection 4:before-title"},
        Case{"AnEmptyTitleIsReplacedByTheNext",
             {"%A", ".c", "%B", "*S", "+x", "%C", "#"},
             "T1+ c T1 S1.1 C1.1 T2+| E",
             "1:empty-screen 6:empty-screen"},
        Case{"DescriptionsAndPasswordsGoToTheirSelection",
             {"%T", "?early", "*A", "?one", "+x", "^p", "?two", "^q", "*B", "@OTHER", "?late", "#"},
             "T1+ - S1.1 D1.1 C1.1 P1.1 D1.1 P1.1 S1.2| C1.2| D1.2 E",
             "2:no-selection 4:replaced:7"},
        Case{"LinesAfterTheSelectionsLinesEnded",
             {"%T", "*A", "@F", "+x", "<", "#", ">m", "%U", "+y"},
             "T1+ S1.1 C1.1| - - E - T2+ -",
             "4:outside:3 5:outside:3 7:outside:3 9:outside:3 8:empty-screen"},
        Case{"ANinthSelectionIsDroppedWithItsLines",
             NineSelections(),
             "T1+ S1.1 S1.2| S1.3| S1.4| S1.5| S1.6| S1.7| S1.8| -| - - - E|",
             "10:ninth-selection"},
        Case{"ANinthScreenAndAllAfterIt",
             NineScreens(),
             "T1+ S1.1 T2+| S2.1 T3+| S3.1 T4+| S4.1 T5+| S5.1 T6+| S6.1 T7+| S7.1 T8+| S8.1 -| - "
             "- -| - E",
             "17:ninth-screen 21:no-selection"},
        Case{"ACommandLongerThanTheReaderTakesIsCut",
             {"%T", "*A", kLong, "#", kLong},
             "T1+ S1.1 C1.1 E| -",
             "3:cut 5:outside:4"},
        Case{"UnknownAndEmptyLinesAfterTheFirstTitle",
             {"", "x", "%T", "", "x", "*A", "+run"},
             "c c T1+ - - S1.1 C1.1",
             "4:empty 5:unknown 7:no-end"},
        Case{"NoScreenAtAll", {"%T", ".c"}, "T1+ c", "1:empty-screen 0:no-screens"},
        Case{"AnEmptyFile", {}, "", "0:no-screens"}),
    [](const testing::TestParamInfo<Case>& tested) { return std::string(tested.param.name); });

TEST(Structure, KeepsWhereEachSelectionStartsAndEnds) {
  const Walked w =
      Walk({".c", "%T", "*A", "?a", "+x", "%U", "*B", "?b1", "?b2", "@F", "*C", "+y", "#", "%V",
            "*D", "+z"});
  EXPECT_EQ(StructureScreenCount(w.structure), 3);
  const MenuStructure& s = w.structure;
  EXPECT_EQ(s.screens[1].titleLine, 2);
  EXPECT_EQ(s.screens[2].titleLine, 6);
  EXPECT_EQ(s.screens[2].selectionCount, 2);
  struct Want {
    int screen, selection, line, description, end;
  };
  // The end is the line that ended the selection's lines: the next title (6), the selection's own
  // @ line (10) or # (13), and 0 when the input stops first. Of two descriptions the later is
  // kept, 9 and not 8; 0 means none.
  for (const Want& want : {Want{1, 1, 3, 4, 6}, Want{2, 1, 7, 9, 10}, Want{2, 2, 11, 0, 13},
                           Want{3, 1, 15, 0, 0}}) {
    // The selection is the first index and the screen the second, the reverse of the order in Want
    // and in the printed places. Both count from 1.
    const StructureSelection& got = s.selections[want.selection][want.screen];
    EXPECT_EQ(got.line, want.line) << want.screen << "." << want.selection;
    EXPECT_EQ(got.descriptionLine, want.description) << want.screen << "." << want.selection;
    EXPECT_EQ(got.endLine, want.end) << want.screen << "." << want.selection;
  }
}

}  // namespace
