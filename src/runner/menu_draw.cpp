// The menu's cells: frame, title bar, number line, selections, description
// row and clock.
#include "runner/menu_draw.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "console/boxes.h"
#include "console/video.h"
#include "runner/runner.h"

namespace {

constexpr int kTitleLeft = 5, kTitleRight = 75;
constexpr int kTitleWidth = kTitleRight - kTitleLeft + 1;  // 71 cells
constexpr int kAreaWidth = kAreaRight - kAreaLeft + 1;     // 51 columns
constexpr int kDescriptionRow = 21;
constexpr int kDescriptionWidth = 76;  // from column 2, short of the frame
constexpr int kClockRow = 23, kClockColumn = 3;
// "MM/DD/YY  HH:MM pm": the longest the clock gets.
constexpr int kClockWidth = 18;

constexpr std::string_view kMouseBottomLine = "BUTTONS: LEFT = CHOOSE, RIGHT = QUIT";
constexpr std::string_view kKeyboardBottomLine = "Esc = QUIT";
constexpr std::string_view kHelpHint = "F1 = HELP!";

int AreaRowOf(int selection) {
  return 2 * selection - 1;
}

// Writes a text from the file into the cells from the cursor, truncated to
// `columns`; a NUL shows as a blank, as on the PC screen.
void WriteMenuText(Console& con, std::u32string_view text, int columns) {
  std::u32string shown(FittedText(text, columns));
  for (char32_t& ch : shown) {
    if (ch == 0) ch = U' ';
  }
  WriteCells(con, shown);
}

// The title at its centred column; one too long for that column is shifted
// left (and truncated to the bar) instead of wrapping into the next row.
void WriteTitle(Console& con, std::u32string_view title) {
  const int width = TextWidth(FittedText(title, kTitleWidth));
  int column = (80 - width) / 2;
  if (column + width - 1 > kTitleWidth) column = kTitleWidth - width + 1;
  GotoXY(con, std::max(column, 1), 1);
  WriteMenuText(con, title, kTitleWidth);
}

// A name truncated to the area's width. The cursor stays on the name's row
// even when the name fills it, so that nothing below scrolls.
void WriteName(Console& con, int selection, std::u32string_view name) {
  GotoXY(con, 1, AreaRowOf(selection));
  WriteMenuText(con, name, kAreaWidth);
}

void DrawNumberLine(Runner& runner, int screen) {
  Console& con = runner.con;
  GotoXY(con, 66, 4);
  TextColor(con, runner.colors.screenLabelColor);
  Write(con, "MENU ");
  TextColor(con, runner.colors.screenNumberColor);
  Write(con, std::to_string(screen) + " ");
  TextColor(con, runner.colors.screenLabelColor);
  Write(con, "OF ");
  TextColor(con, runner.colors.screenNumberColor);
  Write(con, std::to_string(runner.model.screenCount));
}

// Clears row 21 and centres the text on it in reverse video. Blank cells
// keep the normal colours, like the rest of the empty screen.
void DrawDescriptionRow(Runner& runner, std::u32string_view text) {
  Console& con = runner.con;
  Window(con, 1, 1, 78, kScreenRows);
  GotoXY(con, 2, kDescriptionRow);
  NormalVideo(con);
  ClrEol(con);
  ReverseVideo(con);
  const int width = TextWidth(FittedText(text, kDescriptionWidth));
  GotoXY(con, (80 - width) / 2, kDescriptionRow);
  WriteMenuText(con, text, kDescriptionWidth);
  NormalVideo(con);
}

void DrawDescription(Runner& runner, const MenuSelection& selection) {
  DrawDescriptionRow(runner, selection.description);
}

// Selects the selection area as window, cursor at its top-left.
void SelectSelectionArea(Runner& runner) {
  Window(runner.con, kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
}

void DrawBoldLetter(Runner& runner, int selection) {
  Console& con = runner.con;
  const MenuSelection& s = runner.model.Selection(runner.model.currentScreen, selection);
  // A letter truncated with its name is not shown; its position is a column.
  if (s.boldLetter == 0 || s.boldPosition < 1 || s.boldPosition > kAreaWidth) return;
  const int row = WhereY(con);
  GotoXY(con, s.boldPosition, row);
  TextColor(con, runner.colors.boldLetterColor);
  // The letter already drawn keeps the accents written after it.
  if (RecolorCharacter(con, s.boldLetter)) return;
  WriteChar(con, s.boldLetter);
  if (WhereY(con) != row) GotoXY(con, kAreaWidth, row);
}

}  // namespace

std::string HorizontalRule(int count) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), '\xC4');
}

std::string FormatDate(const LocalTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", time.month % 100, time.day % 100,
                time.year % 100);
  return text;
}

std::string FormatTime(const LocalTime& time) {
  const bool pm = time.hour >= 12;
  const int hour = time.hour > 12 ? time.hour - 12 : time.hour;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d %s", hour % 100, time.minute % 100, pm ? "pm" : "am");
  return text;
}

void DrawMenuFrame(Runner& runner) {
  Console& con = runner.con;
  const ColorScheme& colors = runner.colors;
  HideCursor(con, true);
  ClrScr(con);

  TextColor(con, colors.bottomLineColor);
  GotoXY(con, 1, kScreenRows);
  WriteCentered(con, runner.mouse.present ? kMouseBottomLine : kKeyboardBottomLine, 80);

  TextColor(con, colors.frameColor);
  DrawBox(con, 1, 1, 78, 24);
  for (int row : {3, 22}) {
    GotoXY(con, 1, row);
    WriteChar(con, 0xC3);  // ├
    Write(con, HorizontalRule(77));
    WriteChar(con, 0xB4);  // ┤
  }

  TextColor(con, colors.helpHintColor);
  GotoXY(con, 67, kClockRow);
  Write(con, kHelpHint);
  NormalVideo(con);
}

void DrawMenuScreen(Runner& runner, int screen) {
  Console& con = runner.con;
  MenuModel& model = runner.model;
  const ColorScheme& colors = runner.colors;
  screen = std::clamp(screen, 1, kMaxScreens);
  model.currentScreen = screen;
  model.currentSelection = 1;
  const MenuScreen& shown = model.Screen(screen);

  TextBackground(con, colors.titleBackColor);
  TextColor(con, colors.titleTextColor);
  Window(con, kTitleLeft, 2, kTitleRight, 3);
  ClrEol(con);
  WriteTitle(con, shown.title);

  TextBackground(con, 0);
  Window(con, 1, 1, 78, kScreenRows);
  DrawNumberLine(runner, screen);
  DrawDescription(runner, model.Selection(screen, 1));

  SelectSelectionArea(runner);
  NormalVideo(con);
  ClrScr(con);
  const int count = std::clamp(shown.selectionCount, 0, kMaxSelections);
  for (int k = 1; k <= count; ++k) {
    if (k == 1) {
      ReverseVideo(con);
    } else {
      TextColor(con, colors.selectionNameColor);
      TextBackground(con, 0);
    }
    WriteName(con, k, model.Selection(screen, k).name);
    if (k >= 2) DrawBoldLetter(runner, k);
  }
  NormalVideo(con);
  GotoXY(con, 1, AreaRowOf(1));
}

void HighlightSelection(Runner& runner, int selection) {
  Console& con = runner.con;
  MenuModel& model = runner.model;
  const int screen = model.currentScreen;
  const int old = model.currentSelection;

  TextColor(con, runner.colors.selectionNameColor);
  TextBackground(con, 0);
  WriteName(con, old, model.Selection(screen, old).name);
  DrawBoldLetter(runner, old);

  model.currentSelection = selection;
  DrawDescription(runner, model.Selection(screen, selection));

  SelectSelectionArea(runner);
  ReverseVideo(con);
  WriteName(con, selection, model.Selection(screen, selection).name);
  NormalVideo(con);
}

void ShowNotice(Runner& runner, std::string_view text) {
  Console& con = runner.con;
  const int column = WhereX(con);
  const int row = WhereY(con);
  // Padded with a blank each side, as the loader stores descriptions.
  std::u32string shown = U" ";
  for (char ch : text) shown += static_cast<char32_t>(static_cast<unsigned char>(ch));
  shown += U' ';
  DrawDescriptionRow(runner, shown);
  SelectSelectionArea(runner);
  GotoXY(con, column, row);
}

void DrawClock(Runner& runner) {
  Console& con = runner.con;
  const int column = WhereX(con);
  const int row = WhereY(con);
  const LocalTime now = con.backend ? con.backend->Now() : LocalTime{};

  Window(con, 1, 1, kScreenColumns, kScreenRows);
  TextColor(con, runner.colors.clockColor);
  TextBackground(con, 0);
  GotoXY(con, kClockColumn, kClockRow);
  const std::string text = FormatDate(now) + "  " + FormatTime(now);
  Write(con, text);
  // "12:59 pm" is one cell longer than "1:00 pm": blank the leftover cell.
  NormalVideo(con);
  for (int i = static_cast<int>(text.size()); i < kClockWidth; ++i) WriteChar(con, ' ');

  SelectSelectionArea(runner);
  GotoXY(con, column, row);
}
