// The choice list of a Get Input line: one row of choices in the message
// window, one of them highlighted, moved by keys or the mouse.
#include "runner/choice_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console/mouse.h"
#include "console/video.h"
#include "runner/input_wait.h"
#include "format/text/menu_text.h"
#include "runner/runner.h"

namespace {

// Moving the pointer this far from the park column is one step.
constexpr int kStepColumns = 5;
// Releases are only queried while the pointer is this near; further away
// the move is handled first and the release stays counted for the next step.
constexpr int kReleaseNear = 10;

// One drawn page: where each choice starts and which part of it is shown.
struct ShownChoice {
  int column = 1;
  std::u32string text;
};

struct ChoiceList {
  std::vector<std::u32string> choices;
  std::vector<ChoicePage> pages;
  std::vector<int> pageOf;  // per choice
  int current = 0;
  int page = 0;
  int row = 1;                     // window-relative
  std::vector<ShownChoice> shown;  // per choice of the page drawn
};

int Cells(const std::u32string& choice) {
  return TextWidth(choice) + 1;
}

const ShownChoice& Shown(const ChoiceList& list, int choice) {
  return list.shown[choice - list.pages[list.page].first];
}

void WriteChoice(Console& con, const ChoiceList& list, int choice, bool highlighted) {
  const ShownChoice& shown = Shown(list, choice);
  GotoXY(con, shown.column, list.row);
  if (highlighted) ReverseVideo(con);
  WriteCells(con, shown.text);
  NormalVideo(con);
}

// Writes the page's choices, each followed by a blank, from column 1 in the
// normal colours, and records where each starts.
void DrawPage(Console& con, ChoiceList& list, bool clearRow) {
  const ChoicePage& page = list.pages[list.page];
  const bool hiddenBefore = page.first > 0;
  const bool hiddenAfter = page.last + 1 < static_cast<int>(list.choices.size());
  GotoXY(con, 1, list.row);
  NormalVideo(con);
  if (clearRow) ClrEol(con);
  if (hiddenBefore) {
    WriteChar(con, kMoreBefore);
    WriteChar(con, ' ');
  }
  // Only a page of one choice can be too wide; it shows what fits.
  const int room = kChoiceRowWidth - (hiddenBefore ? 2 : 0) - (hiddenAfter ? 1 : 0) - 1;
  list.shown.clear();
  for (int i = page.first; i <= page.last; ++i) {
    ShownChoice shown;
    shown.column = WhereX(con);
    shown.text = FittedText(list.choices[i], room);
    WriteCells(con, shown.text);
    WriteChar(con, ' ');
    list.shown.push_back(std::move(shown));
  }
  if (hiddenAfter) WriteChar(con, kMoreAfter);
}

void MakeCurrent(Console& con, ChoiceList& list, int choice) {
  const int page = list.pageOf[choice];
  if (page != list.page) {
    list.page = page;
    DrawPage(con, list, /*clearRow=*/true);
  } else {
    WriteChoice(con, list, list.current, false);
  }
  list.current = choice;
  WriteChoice(con, list, choice, true);
}

char32_t CodeFromMouse(const Runner& runner) {
  if (runner.releaseInfo.count > 0)
    return runner.releaseInfo.button == 0 ? ascii::kEnter : ascii::kEsc;
  if (runner.mouse.column < kParkColumn) return scan::kLeft;
  if (runner.mouse.column > kParkColumn) return scan::kRight;
  return 0;
}

// True when a key is waiting, the pointer moved kStepColumns or more from
// the park column, or a button was released near it.
bool ChoiceInputReady(Runner& runner) {
  Console& con = runner.con;
  if (!runner.mouse.present) return KeyPressed(con);
  MouseStatus(con, runner.mouse);
  const int away = std::abs(runner.mouse.column - kParkColumn);
  if (away < kReleaseNear) {
    MouseReleases(con, 0, runner.releaseInfo);
    if (runner.releaseInfo.count == 0) MouseReleases(con, 1, runner.releaseInfo);
  }
  return runner.releaseInfo.count > 0 || away >= kStepColumns || KeyPressed(con);
}

char32_t NextCode(Runner& runner) {
  Console& con = runner.con;
  if (runner.mouse.present) MouseSetPosition(con, kParkColumn, kParkRow);
  // A release already handled (the one that chose the selection, say) must
  // not count again.
  runner.releaseInfo = MouseReleaseInfo{};
  for (;;) {
    const unsigned reportsSeen = con.pointer.reports;
    if (ChoiceInputReady(runner)) break;
    // Reports arrived while checking the keys: check again before blocking.
    if (con.pointer.reports == reportsSeen) WaitForInput(con, -1);
  }
  if (!KeyPressed(con)) return CodeFromMouse(runner);
  // Each key in turn, so that Right then Enter picks the item moved to; an
  // extended key yields its scan code, so K and M also act as Left and Right.
  return ReadKeyPress(con).code;
}

}  // namespace

std::vector<ChoicePage> ChoicePages(const std::vector<std::u32string>& choices) {
  std::vector<ChoicePage> pages;
  const int count = static_cast<int>(choices.size());
  int first = 0;
  while (first < count) {
    int used = first > 0 ? 2 : 0;
    int next = first;
    while (next < count) {
      const int marker = next + 1 < count ? 1 : 0;
      if (used + Cells(choices[next]) + marker > kChoiceRowWidth) break;
      used += Cells(choices[next]);
      ++next;
    }
    if (next == first) ++next;  // a choice too wide for any page is shown truncated
    pages.push_back(ChoicePage{first, next - 1});
    first = next;
  }
  return pages;
}

bool ChooseFromList(Runner& runner, const std::u32string& line, InputVariables& vars) {
  Console& con = runner.con;
  ChoiceList list;
  list.choices = SplitChoices(line);
  if (list.choices.empty()) list.choices.emplace_back();
  list.pages = ChoicePages(list.choices);
  for (int p = 0; p < static_cast<int>(list.pages.size()); ++p) {
    for (int i = list.pages[p].first; i <= list.pages[p].last; ++i) list.pageOf.push_back(p);
  }
  list.row = WhereY(con);
  DrawPage(con, list, /*clearRow=*/false);
  WriteChoice(con, list, 0, true);

  const int last = static_cast<int>(list.choices.size()) - 1;
  for (;;) {
    // Extended or not: M and K move like Right and Left.
    switch (NextCode(runner)) {
      case U' ':
      case scan::kRight:
        MakeCurrent(con, list, list.current == last ? 0 : list.current + 1);
        break;
      case scan::kLeft:
        MakeCurrent(con, list, list.current == 0 ? last : list.current - 1);
        break;
      case ascii::kEnter:
        vars.slots[vars.nextSlot] = FitColumns(list.choices[list.current], kMaxAnswerColumns);
        ++vars.nextSlot;
        WriteLn(con);
        return true;
      case ascii::kEsc:
        return false;
      default:
        break;
    }
  }
}
