/*
 * Sets the standard colours and keeps one screen copy in the console, so a second save replaces
 * the first.
 */
#include "console/video.h"

bool IsColorDisplay(Console& con) {
  return con.backend && con.backend->ColorDisplay();
}

void NormalVideo(Console& con) {
  TextColor(con, IsColorDisplay(con) ? 3 : 7);
  TextBackground(con, 0);
}

void ReverseVideo(Console& con) {
  TextColor(con, IsColorDisplay(con) ? 1 : 0);
  TextBackground(con, 15);
}

void SaveScreen(Console& con) {
  con.saveSlot.column = WhereX(con);
  con.saveSlot.row = WhereY(con);
  con.saveSlot.cells = con.screen;
}

void RestoreScreen(Console& con, int left, int top, int right, int bottom) {
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  con.screen = con.saveSlot.cells;
  // The cells were replaced directly, past the writing calls, so the change is flagged here.
  con.dirty = true;
  // The saved cursor is window-relative: the window has to be set before GotoXY.
  Window(con, left, top, right, bottom);
  GotoXY(con, con.saveSlot.column, con.saveSlot.row);
}

void HideCursor(Console& con, bool hide) {
  con.cursorHidden = hide;
}
