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

// A joined password's bytes kept while loading: enough for the characters
// it can hold in any encoding (at most four bytes each), so that a file of
// endless password lines costs no more.
constexpr std::size_t kMaxPasswordBytes = 4 * kMaxLineLength;

// A text as the file has it, kept until the whole file has been read and its
// encoding is known: its bytes, and the same bytes with the part of a
// character that a cut line ends in left out, for a file that is UTF-8.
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
  bool described = false;  // a Description line came, even an empty one
};

// The content of a line (after its kind character), as read and as UTF-8
// would have it.
struct Content {
  std::string_view bytes;
  std::string_view uncut;
};

Content ContentOf(std::string_view line) {
  if (line.empty()) return {};
  return {line.substr(1), UncutUtf8Line(line).substr(1)};
}

// The texts kept while loading, by screen and selection as the structure
// places them.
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

// The first capital A-Z of the name, and the column it stands in.
void FindBoldLetter(MenuSelection& selection) {
  selection.boldLetter = 0;
  selection.boldPosition = 0;
  int column = 1;
  for (const char32_t ch : selection.name) {
    if (ch >= U'A' && ch <= U'Z') {
      selection.boldLetter = static_cast<std::uint8_t>(ch);
      selection.boldPosition = column;
      return;
    }
    column += CharWidth(ch);
  }
}

// The texts of the screens loaded, decoded now that the encoding is known.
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
  // The raw texts of 64 selections are kept off the stack.
  auto state = std::make_unique<LoadState>();
  LoadState& s = *state;
  std::string line;
  int lineCounter = 0;
  // A file of more lines than a line number can hold has nothing reachable
  // beyond that; stopping there keeps the counter from overflowing.
  while (lineCounter < INT_MAX && ReadTextLine(reader, line)) {
    ++lineCounter;
    const LinePlace place = TakeStructureLine(s.structure, line, reader.cut);
    // The runner shows no findings; the check tells them.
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
