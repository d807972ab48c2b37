#include "runner/menu_model.h"

#include <climits>
#include <string_view>

#include "format/line_kind.h"

namespace {

std::string Cut(std::string text) {
  if (text.size() > kMaxMenuText) text.resize(kMaxMenuText);
  return text;
}

void FillSelection(MenuSelection& selection, std::string_view content, int lineNumber) {
  selection.name = Cut(std::string(content));
  selection.description.clear();
  selection.password.clear();
  selection.lineNumber = lineNumber;
  selection.boldLetter = 0;
  selection.boldPosition = 0;
  for (std::size_t i = 0; i < selection.name.size(); ++i) {
    const auto ch = static_cast<unsigned char>(selection.name[i]);
    if (ch >= 'A' && ch <= 'Z') {
      selection.boldLetter = ch;
      selection.boldPosition = static_cast<int>(i) + 1;
      break;
    }
  }
}

// What the loader is filling at the moment.
struct LoadState {
  int screen = 0;     // the screen being filled, 0 before the first title
  bool full = false;  // eight screens are finished: later screens have no place
  int count = 0;      // selections of the screen being filled
  int selection = 0;  // the one Description/Password lines belong to, 0 for none
};

void TakeTitle(MenuModel& model, LoadState& s, std::string_view content) {
  s.selection = 0;
  if (s.full) return;
  if (s.screen == 0 || s.count > 0) {
    if (model.screenCount == kMaxScreens) {
      s.full = true;
      return;
    }
    s.screen = ++model.screenCount;
    s.count = 0;
    model.Screen(s.screen).selectionCount = 0;
  }
  model.Screen(s.screen).title = Cut(std::string(content));
}

void TakeSelection(MenuModel& model, LoadState& s, std::string_view content, int lineNumber) {
  // A ninth selection must not lend its Description/Password lines to the eighth.
  s.selection = 0;
  if (s.screen == 0 || s.full || s.count == kMaxSelections) return;
  s.selection = ++s.count;
  model.Screen(s.screen).selectionCount = s.count;
  FillSelection(model.Selection(s.screen, s.selection), content, lineNumber);
}

}  // namespace

int LoadMenuModelFrom(MenuModel& model, TextReader& reader) {
  model.screenCount = 0;
  LoadState state;
  std::string line;
  int lineCounter = 0;
  // A file of more lines than a line number can hold has nothing reachable
  // beyond that; stopping there keeps the counter from overflowing.
  while (lineCounter < INT_MAX && ReadTextLine(reader, line)) {
    ++lineCounter;
    const std::string_view content =
        line.empty() ? std::string_view{} : std::string_view(line).substr(1);
    switch (ClassifyLine(line)) {
      case LineKind::Title:
        TakeTitle(model, state, content);
        break;
      case LineKind::Selection:
        TakeSelection(model, state, content, lineCounter);
        break;
      case LineKind::Description:
        if (state.selection != 0) {
          model.Selection(state.screen, state.selection).description =
              Cut(" " + std::string(content) + " ");
        }
        break;
      case LineKind::Password:
        if (state.selection != 0) {
          MenuSelection& selection = model.Selection(state.screen, state.selection);
          selection.password = Cut(selection.password + std::string(content));
        }
        break;
      default:
        break;
    }
  }
  if (state.screen != 0 && !state.full && state.count == 0) --model.screenCount;
  const int readError = reader.error;
  const int closeError = CloseTextReader(reader);
  return readError != 0 ? readError : closeError;
}
