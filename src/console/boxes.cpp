/*
 * Draws boxes and framed windows by moving the console's cursor and writing code page 437
 * characters, centres text and asks for a Yes or No. The console holds the cursor, window and
 * colours these functions share, so what they draw depends on the state they find.
 * DrawFramedWindow sets its own window and colours and leaves new ones behind; DrawBox and the
 * centring work in whatever window is current.
 */
#include "console/boxes.h"

namespace {

// One edge row of a framed window; the corner at `right` overwrites the last
// rule character.
void FrameEdgeRow(Console& con, int left, int right, int row, char first, char last) {
  GotoXY(con, left, row);
  WriteChar(con, first);
  Write(con, std::string(right > left ? right - left : 0, kBoxHorizontal));
  GotoXY(con, right, row);
  WriteChar(con, last);
}

// Rows top and bottom are left out because they hold the corners; with bottom at top + 1 nothing
// is drawn.
void FrameSide(Console& con, int column, int top, int bottom) {
  for (int row = top + 1; row <= bottom - 1; ++row) {
    GotoXY(con, column, row);
    WriteChar(con, kBoxVertical);
  }
}

}  // namespace

void WriteCentered(Console& con, std::string_view text, int width) {
  // Truncating division, as on the PC: a negative difference rounds toward 0.
  const int column = (width - static_cast<int>(text.size())) / 2;
  GotoXY(con, column, WhereY(con));
  Write(con, text);
}

void WriteLnCentered(Console& con, std::string_view text, int width) {
  WriteCentered(con, text, width);
  WriteLn(con);
}

void DrawBox(Console& con, int left, int top, int right, int bottom) {
  // From left 1 to right 10 this is nine rules in columns 2-10, so the closing corner lands in
  // column 11.
  const std::string edge(right > left ? right - left : 0, kBoxHorizontal);
  GotoXY(con, left, top);
  WriteChar(con, kBoxTopLeft);
  Write(con, edge);
  WriteChar(con, kBoxTopRight);
  for (int row = top + 1; row <= bottom; ++row) {
    GotoXY(con, left, row);
    WriteChar(con, kBoxVertical);
  }
  GotoXY(con, left, bottom);
  WriteChar(con, kBoxBottomLeft);
  Write(con, edge);
  WriteChar(con, kBoxBottomRight);
  for (int row = bottom - 1; row >= top + 1; --row) {
    GotoXY(con, right + 1, row);
    WriteChar(con, kBoxVertical);
  }
}

void DrawFramedWindow(Console& con, int left, int top, int right, int bottom,
                      std::string_view title, int frameForeground, int frameBackground,
                      int textForeground, int textBackground) {
  // GotoXY counts from the window's corner, so the full screen must be the window for these to be
  // screen coordinates.
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  TextColor(con, frameForeground);
  TextBackground(con, frameBackground);
  FrameEdgeRow(con, left, right, top, kBoxTopLeft, kBoxTopRight);
  FrameSide(con, right, top, bottom);
  FrameEdgeRow(con, left, right, bottom, kBoxBottomLeft, kBoxBottomRight);
  FrameSide(con, left, top, bottom);

  const int length = static_cast<int>(title.size());
  // The title needs a blank on both sides: with left 10, right 30 and six letters, 8 < 20 and it
  // starts at column 16. A longer one is left out.
  if (!title.empty() && length + 2 < right - left) {
    GotoXY(con, left + ((right - left) - (length + 2)) / 2, bottom);
    WriteChar(con, ' ');
    Write(con, title);
    WriteChar(con, ' ');
  }

  // The window shrinks inside the frame before ClrScr, which would otherwise wipe the frame.
  Window(con, left + 1, top + 1, right - 1, bottom - 1);
  TextBackground(con, 0);
  ClrScr(con);
  TextColor(con, textForeground);
  TextBackground(con, textBackground);
}

bool AskYesNo(Console& con) {
  for (;;) {
    const Key key = ReadKeyPress(con);
    char32_t code = key.code;
    if (code >= 'a' && code <= 'z') code -= 32;
    // A scan code can equal a letter's number (89 is Y), so extended keys are refused here.
    if (!key.extended && (code == 'Y' || code == 'N')) {
      const bool yes = code == 'Y';
      Write(con, yes ? "Yes" : "No");
      Delay(con, 300);
      return yes;
    }
    // An extended key beeps twice: on the PC it was two codes, one beep each.
    WriteChar(con, 7);
    if (key.extended) WriteChar(con, 7);
  }
}
