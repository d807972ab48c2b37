// The runner's loader and `qikpik --check` read any definition file alike:
// the screens and selections the menu shows are the ones the check's
// structure has, on the same screen, from the same line, with the same
// description and up to the same ending line the runner stops at when it
// executes the selection; every selection or title the menu leaves out is
// one the check tells of on its line (a ninth selection, one before the
// first title, a title with nothing under it, a ninth screen and all after
// it); and a menu of no screens is the check's error.
#include <climits>
#include <clocale>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/check/check.h"
#include "format/encoding.h"
#include "format/line_kind.h"
#include "format/text_file.h"
#include "memory_file.h"
#include "reference_lines.h"
#include "runner/menu_model.h"

namespace {

bool Told(const std::vector<Diagnostic>& diagnostics, int line, std::string_view start) {
  for (const Diagnostic& d : diagnostics) {
    if (d.line == line && std::string_view(d.message).starts_with(start)) return true;
  }
  return false;
}

int ToldLine(const std::vector<Diagnostic>& diagnostics, std::string_view start) {
  for (const Diagnostic& d : diagnostics) {
    if (std::string_view(d.message).starts_with(start)) return d.line;
  }
  return INT_MAX;
}

constexpr std::string_view kNinthScreen = "a ninth screen;";
constexpr std::string_view kNinthSelection = "more than 8 selections on this screen;";
constexpr std::string_view kBeforeTitle = "selection before the first title;";
constexpr std::string_view kEmptyScreen = "title with no selection under it;";
constexpr std::string_view kNoScreens = "no menu screens:";
constexpr std::string_view kNoBoldLetter = "no bold letter:";
constexpr std::string_view kSharedBoldLetter = "bold letter \"";

// The line the runner's execution stops at, reading on from a selection's
// own line: the first of an ending kind after it, 0 when the file ends first.
int ExecutionEnd(const std::vector<std::string>& lines, int selectionLine) {
  for (std::size_t i = static_cast<std::size_t>(selectionLine); i < lines.size(); ++i) {
    if (IsEndingKind(ClassifyLine(lines[i]))) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The model's selections against the check's structure and the file.
void HoldSelections(const MenuModel& model, const MenuStructure& structure,
                    const std::vector<std::string>& lines, std::vector<bool>& shown) {
  for (int n = 1; n <= model.screenCount; ++n) {
    const int count = model.screens[n].selectionCount;
    FUZZ_CHECK(count == structure.screens[n].selectionCount);
    for (int k = 1; k <= count; ++k) {
      const MenuSelection& sel = model.selections[k][n];
      const StructureSelection& checked = structure.selections[k][n];
      FUZZ_CHECK(sel.lineNumber == checked.line);
      FUZZ_CHECK(sel.lineNumber >= 1 && static_cast<std::size_t>(sel.lineNumber) <= lines.size());
      FUZZ_CHECK(ClassifyLine(lines[sel.lineNumber - 1]) == LineKind::Selection);
      FUZZ_CHECK(sel.description.empty() == (checked.descriptionLine == 0));
      FUZZ_CHECK(ExecutionEnd(lines, sel.lineNumber) == checked.endLine);
      shown[sel.lineNumber - 1] = true;
    }
  }
}

// A screen's title is the start of its title line, as the check has that line.
void HoldTitles(const MenuModel& model, const MenuStructure& structure,
                const std::vector<std::string>& whole, std::vector<bool>& shown) {
  for (int n = 1; n <= model.screenCount; ++n) {
    const int line = structure.screens[n].titleLine;
    FUZZ_CHECK(line >= 1 && static_cast<std::size_t>(line) <= whole.size());
    const std::string& text = whole[line - 1];
    FUZZ_CHECK(ClassifyLine(text) == LineKind::Title);
    shown[line - 1] = true;
    // A line the reader cut may end in part of a character; the rest holds.
    if (text.size() >= kMaxLineLength) continue;
    const std::u32string all = DecodeText(std::string_view(text).substr(1), model.encoding);
    FUZZ_CHECK(all.compare(0, model.screens[n].title.size(), model.screens[n].title) == 0);
  }
}

// Each Selection and Title line the menu leaves out, the check tells of.
void HoldDropped(const std::vector<std::string>& lines, const std::vector<bool>& shown,
                 const std::vector<Diagnostic>& diagnostics) {
  const int ninthScreen = ToldLine(diagnostics, kNinthScreen);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    const LineKind kind = ClassifyLine(lines[i]);
    if (kind == LineKind::Selection) {
      const bool told = Told(diagnostics, line, kNinthSelection) ||
                        Told(diagnostics, line, kBeforeTitle) || line > ninthScreen;
      FUZZ_CHECK(shown[i] != told);
    } else if (kind == LineKind::Title) {
      const bool told = Told(diagnostics, line, kEmptyScreen) || line >= ninthScreen;
      // A title replaced by the next one before any selection is told too.
      FUZZ_CHECK(shown[i] != told);
    }
  }
}

// Of a screen with eight selections, every further Selection line before
// the next title is told as a ninth one.
void HoldNinthSelections(const MenuModel& model, const std::vector<std::string>& lines,
                         const std::vector<Diagnostic>& diagnostics) {
  for (int n = 1; n <= model.screenCount; ++n) {
    if (model.screens[n].selectionCount != kMaxSelections) continue;
    for (std::size_t i = static_cast<std::size_t>(model.selections[kMaxSelections][n].lineNumber);
         i < lines.size() && ClassifyLine(lines[i]) != LineKind::Title; ++i) {
      if (ClassifyLine(lines[i]) == LineKind::Selection) {
        FUZZ_CHECK(Told(diagnostics, static_cast<int>(i) + 1, kNinthSelection));
      }
    }
  }
}

// The check tells of a selection with no bold letter, and of one whose
// letter the runner would take for an earlier selection of its screen.
void HoldBoldLetters(const MenuModel& model, const std::vector<Diagnostic>& diagnostics) {
  for (int n = 1; n <= model.screenCount; ++n) {
    for (int k = 1; k <= model.screens[n].selectionCount; ++k) {
      const MenuSelection& sel = model.selections[k][n];
      bool shared = false;
      for (int j = 1; j < k; ++j)
        shared = shared || model.selections[j][n].boldLetter == sel.boldLetter;
      FUZZ_CHECK(Told(diagnostics, sel.lineNumber, kNoBoldLetter) == (sel.boldLetter == 0));
      FUZZ_CHECK(Told(diagnostics, sel.lineNumber, kSharedBoldLetter) ==
                 (sel.boldLetter != 0 && shared));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFile file(data, size);
  TextReader reader;
  FUZZ_CHECK(OpenTextReader(reader, file.path) == 0);
  auto model = std::make_unique<MenuModel>();
  FUZZ_CHECK(LoadMenuModelFrom(*model, reader) == 0);

  // The lines whole, as the check reads a file.
  TextReader wholeReader;
  wholeReader.maxLength = kWholeLines;
  FUZZ_CHECK(OpenTextReader(wholeReader, file.path) == 0);
  std::vector<std::string> whole;
  for (std::string line; ReadTextLine(wholeReader, line);) whole.push_back(line);
  CloseTextReader(wholeReader);
  const CheckedLines checked = CheckLinesAndStructure(whole, wholeReader.scan.bom, "");

  // The lines as the runner reads them when it executes a selection.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string read = bytes.substr(0, bytes.find('\x1A'));
  const std::vector<std::string> lines =
      ReferenceLines(read.starts_with(kUtf8Bom) ? read.substr(kUtf8Bom.size()) : read);
  FUZZ_CHECK(lines.size() == whole.size());

  FUZZ_CHECK(model->screenCount == StructureScreenCount(checked.structure));
  FUZZ_CHECK((model->screenCount == 0) == Told(checked.diagnostics, 0, kNoScreens));
  std::vector<bool> shown(lines.size(), false);
  HoldSelections(*model, checked.structure, lines, shown);
  HoldTitles(*model, checked.structure, whole, shown);
  HoldDropped(lines, shown, checked.diagnostics);
  HoldNinthSelections(*model, lines, checked.diagnostics);
  HoldBoldLetters(*model, checked.diagnostics);
  return 0;
}
