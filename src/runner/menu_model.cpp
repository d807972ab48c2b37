#include "runner/menu_model.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "format/line_kind.h"
#include "format/structure.h"
#include "format/text/menu_text.h"

namespace {

// Cap on a joined password's bytes while loading: enough for its maximum
// characters in any encoding (at most four bytes each), so that a file of
// endless password lines uses no more memory.
constexpr std::size_t kMaxPasswordBytes = 4 * kMaxLineLength;

// A text's raw bytes, kept until the whole file is read and its encoding is
// known: the bytes, and for a UTF-8 file the same bytes without the partial
// character a truncated line ends in.
struct RawText {
  std::string bytes;
  std::string utf8;

  void Set(std::string_view content, std::string_view uncut) {
    bytes.assign(content);
    utf8.assign(uncut);
  }
  void Append(std::string_view content, std::string_view uncut) {
    bytes.append(content.substr(0, kMaxPasswordBytes - std::min(bytes.size(), kMaxPasswordBytes)));
    utf8.append(uncut.substr(0, kMaxPasswordBytes - std::min(utf8.size(), kMaxPasswordBytes)));
  }
  std::string_view In(TextEncoding encoding) const {
    return encoding == TextEncoding::Utf8 ? utf8 : bytes;
  }
};

struct RawSelection {
  RawText name, description, password;
  bool described = false;  // a Description line was seen, even an empty one
};

// A line's content after its kind character, raw and as valid UTF-8.
struct Content {
  std::string_view bytes;
  std::string_view uncut;
};

Content ContentOf(std::string_view line) {
  if (line.empty()) return {};
  return {line.substr(1), UncutUtf8Line(line).substr(1)};
}

// The texts kept while loading, by screen and selection as the structure
// assigns them.
struct LoadState {
  MenuStructure structure;
  RawText titles[kMaxScreens + 1];
  RawSelection selections[kMaxSelections + 1][kMaxScreens + 1];
};

void TakeLine(MenuModel& model, LoadState& s, const LinePlace& place, const Content& content,
              int lineNumber) {
  RawSelection& raw = s.selections[place.selection][place.screen];
  switch (place.role) {
    case LineRole::Title:
      if (place.newScreen) model.Screen(place.screen).selectionCount = 0;
      s.titles[place.screen].Set(content.bytes, content.uncut);
      break;
    case LineRole::Selection:
      model.Screen(place.screen).selectionCount = place.selection;
      model.Selection(place.screen, place.selection).lineNumber = lineNumber;
      raw = RawSelection{};
      raw.name.Set(content.bytes, content.uncut);
      break;
    case LineRole::Description:
      raw.description.Set(content.bytes, content.uncut);
      raw.described = true;
      break;
    case LineRole::Password:
      raw.password.Append(content.bytes, content.uncut);
      break;
    default:
      break;
  }
}

// Finds the first capital A-Z of the name and its column.
void FindBoldLetter(MenuSelection& selection) {
  const BoldLetter bold = BoldLetterOf(selection.name);
  selection.boldLetter = static_cast<std::uint8_t>(bold.letter);
  selection.boldPosition = bold.column;
}

// Decodes the loaded screens' texts now that the encoding is known.
void DecodeTexts(MenuModel& model, const LoadState& s) {
  const TextEncoding enc = model.encoding;
  for (int screen = 1; screen <= model.screenCount; ++screen) {
    MenuScreen& shown = model.Screen(screen);
    shown.title = FitColumns(DecodeMenuText(s.titles[screen].In(enc), enc), kMaxMenuText);
    for (int k = 1; k <= shown.selectionCount; ++k) {
      const RawSelection& raw = s.selections[k][screen];
      MenuSelection& selection = model.Selection(screen, k);
      selection.name = FitColumns(DecodeMenuText(raw.name.In(enc), enc), kMaxMenuText);
      FindBoldLetter(selection);
      selection.description.clear();
      if (raw.described) {
        selection.description =
            FitColumns(U" " + DecodeMenuText(raw.description.In(enc), enc) + U" ", kMaxMenuText);
      }
      selection.password = FitColumns(DecodePassword(raw.password.In(enc), enc), kMaxMenuText);
    }
  }
}

}  // namespace

int LoadMenuModelFrom(MenuModel& model, TextReader& reader) {
  model.screenCount = 0;
  model.stamp = StampOf(reader.fd);
  // Heap-allocated: the raw texts of 64 selections are too big for the stack.
  auto state = std::make_unique<LoadState>();
  LoadState& s = *state;
  std::string line;
  int lineCounter = 0;
  // Lines beyond INT_MAX are unreachable by line number; stopping there
  // keeps the counter from overflowing.
  while (lineCounter < INT_MAX && ReadTextLine(reader, line)) {
    ++lineCounter;
    const LinePlace place = TakeStructureLine(s.structure, line, reader.cut);
    // The runner shows no findings; the check reports them.
    s.structure.findings.clear();
    TakeLine(model, s, place, ContentOf(line), lineCounter);
  }
  FinishStructure(s.structure);
  model.screenCount = StructureScreenCount(s.structure);
  model.encoding = ScannedEncoding(reader.scan);
  DecodeTexts(model, s);
  const int readError = reader.error;
  const int closeError = CloseTextReader(reader);
  return readError != 0 ? readError : closeError;
}
