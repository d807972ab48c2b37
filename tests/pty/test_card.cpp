#include "test_card.h"

#include <string>

#include "format/cp437.h"

namespace {

void Line(Console& con, int row, int color, int background, std::string_view text) {
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  TextColor(con, color);
  TextBackground(con, background);
  GotoXY(con, 1, row);
  Write(con, text);
  ClrEol(con);
}

// All 256 codes, 32 to a row. Write takes 7, 8, 10 and 13 as controls, so
// those four go into the cell buffer directly, as a PC program would poke
// video memory.
void DrawCharacterBlock(Console& con) {
  TextColor(con, 7);
  TextBackground(con, 0);
  for (int code = 0; code < 256; ++code) {
    const int column = 3 + code % 32;
    const int row = 3 + code / 32;
    const auto ch = static_cast<std::uint8_t>(code);
    if (ch == 7 || ch == 8 || ch == 10 || ch == 13) {
      con.screen.at(column, row) = Cell{kCp437Unicode[ch], con.attr};
      con.dirty = true;
    } else {
      GotoXY(con, column, row);
      WriteChar(con, ch);
    }
  }
}

// Each foreground on each background: two cells per pair, a hex digit of
// the foreground and a solid block.
void DrawColourBlock(Console& con) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int background = 0; background < 8; ++background) {
    GotoXY(con, 38, 3 + background);
    TextBackground(con, background);
    for (int color = 0; color < 16; ++color) {
      TextColor(con, color);
      WriteChar(con, static_cast<std::uint8_t>(kHex[color]));
      WriteChar(con, 0xFE);
    }
  }
}

// Blinking and steady cells side by side on every background.
void DrawBlinkBlock(Console& con) {
  for (int background = 0; background < 8; ++background) {
    GotoXY(con, 72, 3 + background);
    TextBackground(con, background);
    TextColor(con, ((background + 3) % 16) + 128);
    Write(con, "BLNK");
    TextColor(con, background + 8);
    Write(con, "ok");
  }
}

// Three windows: wrap and scroll, insert and delete rows, the control codes
// and the bottom-right cell.
void DrawWindows(Console& con) {
  Window(con, 3, 12, 22, 17);
  TextBackground(con, 1);
  TextColor(con, 14);
  ClrScr(con);
  for (int i = 1; i <= 7; ++i) {
    Write(con, "Wrap " + std::to_string(i) + " over the edge. ");
  }

  Window(con, 26, 12, 50, 18);
  TextBackground(con, 4);
  TextColor(con, 15);
  ClrScr(con);
  for (int i = 1; i <= 10; ++i) WriteLn(con, "scrolled line " + std::to_string(i));
  GotoXY(con, 1, 2);
  InsLine(con);
  Write(con, "inserted");
  GotoXY(con, 1, 5);
  DelLine(con);

  Window(con, 54, 12, 78, 20);
  TextBackground(con, 3);
  TextColor(con, 0);
  ClrScr(con);
  Write(con, "\nabc\bX\rY\n\ntab\tand back\b\b\b\b");
  TextColor(con, 13 + 128);
  Write(con, "magenta blink");
  GotoXY(con, 25, 9);
  TextColor(con, 1);
  Write(con, "Z");  // the bottom-right cell: scrolls the window
  Write(con, "after the scroll");
  TextBackground(con, 7);
  ClrEol(con);
}

}  // namespace

void DrawTestCard(Console& con) {
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  TextColor(con, 7);
  TextBackground(con, 0);
  ClrScr(con);
  Line(con, 1, 15, 1,
       " CONSOLE TEST CARD   \xcd\xcd\xcd  characters \xb3 colours \xb3 blink \xb3 windows");
  DrawCharacterBlock(con);
  DrawColourBlock(con);
  DrawBlinkBlock(con);
  DrawWindows(con);
  Line(con, kLegendRow, 10, 0, "q ends; every other key shows its codes below");
  ShowPointer(con, 0, 0, 0, 0);
  ShowKeyCodes(con, 0, "READY");
}

void ShowKeyCodes(Console& con, int count, std::string_view codes) {
  Line(con, kKeyRow, 11, 0, "KEY " + std::to_string(count) + ": " + std::string(codes));
}

void ShowPointer(Console& con, int column, int row, int leftReleases, int rightReleases) {
  Line(con, kPointerRow, 14, 0,
       "MOUSE " + std::to_string(column) + " " + std::to_string(row) + " L " +
           std::to_string(leftReleases) + " R " + std::to_string(rightReleases));
}
