// The two pop-up screens over the menu: the key summary (F1) and the program
// information (F3). Both wait for one key and restore the menu unchanged.
#include "runner/info_screens.h"

#include <span>
#include <string_view>

#include "console/boxes.h"
#include "console/video.h"
#include "runner/menu_draw.h"
#include "runner/runner.h"

namespace {

enum class Tone { Heading, Text };

struct BodyLine {
  Tone tone;
  std::string_view text;
  // A feature restricted mode refuses: omitted there, since it is not offered.
  bool refusedWhenRestricted = false;
};

// The arrows and the Enter glyph are code page 437 characters below 20h; the
// console writes them as glyphs (it acts on 7, 8, 10 and 13 only).
constexpr BodyLine kHelpLines[] = {
    {Tone::Heading, "GENERAL"},
    {Tone::Text, "   Esc               Quit the menu"},
    {Tone::Text, "   F1                Help"},
    {Tone::Text, "   F2                Make CHANGES to the current menu", true},
    {Tone::Text, "   F3                Program information"},
    {Tone::Text, "   F4                Blank the screen (manually)"},
    {Tone::Heading, "CHOOSING A SELECTION"},
    {Tone::Text, "   RETURN (\x11\xC4\xD9)      Execute the highlighted selection"},
    {Tone::Text, "   Bold Letter       Immediately executes that selection"},
    {Tone::Heading, "MOVING AMONG SELECTIONS"},
    {Tone::Text, "   \x18                 Move UP to the previous selection"},
    {Tone::Text, "   \x19                 Move DOWN to the next selection"},
    {Tone::Heading, "MOVING AMONG MENU SCREENS"},
    {Tone::Text, "   Home              Move to the FIRST menu screen"},
    {Tone::Text, "   End               Move to the LAST menu screen"},
    {Tone::Text, "   \x1B or PgDn         Move to the PREVIOUS menu screen"},
    {Tone::Text, "   \x1A or PgUp         Move to the NEXT menu screen"},
};

// Eighteen rows of at most 64 characters, so that the 69-column window
// neither wraps nor scrolls.
constexpr BodyLine kInfoLines[] = {
    {Tone::Heading, ""},
    {Tone::Text, "QikPik is a menu shell for text terminals: it shows the menus of"},
    {Tone::Text, "a menu definition file and turns the selection you choose into"},
    {Tone::Text, "commands for the shell. PikSmith, which comes with it, is the"},
    {Tone::Text, "editor for those definition files."},
    {Tone::Text, "You may use, copy, change and pass on this program under the MIT"},
    {Tone::Text, "licence; its terms are in the LICENSE file that comes with it."},
    {Tone::Text, ""},
    {Tone::Text, "Comments and suggestions are welcome, and so are reports of"},
    {Tone::Text, "anything that does not work as it should. Please write to"},
    {Tone::Text, ""},
    {Tone::Text, "     the maintainers of QikPik, as named in the documentation"},
    {Tone::Text, "     or the package that your copy of the program came in,"},
    {Tone::Text, "     giving the steps that show the problem"},
    {Tone::Heading, "                         OR"},
    {Tone::Text, "     report it in the project's online issue tracker."},
    {Tone::Heading, ""},
    {Tone::Heading, "Thank you for using QikPik."},
};

struct InfoScreen {
  std::string_view title;
  int bodyLeft;
  std::span<const BodyLine> body;
};

constexpr InfoScreen kHelpScreen{"QikPik COMMANDS", 10, kHelpLines};
constexpr InfoScreen kInfoScreen{"QikPik version " QIKPIK_INFO_VERSION, 9, kInfoLines};

// Waits for a key, then discards all type-ahead. Mouse reports are kept: a
// button released meanwhile still counts when the menu next queries it.
void WaitForAnyKey(Console& con) {
  ReadLastKey(con);
}

void ShowScreen(Runner& runner, const InfoScreen& screen) {
  Console& con = runner.con;
  const ColorScheme& colors = runner.colors;
  SaveScreen(con);
  TextColor(con, colors.infoHeadingColor);
  Window(con, 3, 2, 78, 4);
  ClrEol(con);
  WriteCentered(con, screen.title, 80);

  Window(con, screen.bodyLeft, 4, 77, 21);
  ClrScr(con);
  bool first = true;
  for (const BodyLine& line : screen.body) {
    if (line.refusedWhenRestricted && runner.restricted) continue;
    // Newline before each line but the first, none after the last: a full
    // window would scroll.
    if (!first) WriteLn(con);
    first = false;
    TextColor(con, line.tone == Tone::Heading ? colors.infoHeadingColor : colors.infoTextColor);
    Write(con, line.text);
  }

  TextColor(con, colors.infoHeadingColor + 128);
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  GotoXY(con, 66, 23);
  Write(con, "Hit any key");

  WaitForAnyKey(con);
  RestoreScreen(con, kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
}

}  // namespace

void ShowHelpScreen(Runner& runner) {
  ShowScreen(runner, kHelpScreen);
}

void ShowInfoScreen(Runner& runner) {
  ShowScreen(runner, kInfoScreen);
}
