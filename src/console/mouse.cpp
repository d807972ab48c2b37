/*
 * Derives the virtual pointer from the difference between the real position now and the one saved
 * at parking. Queued input is drained before positions or release counts are read, so that they
 * include the latest reports.
 */
#include "console/mouse.h"

#include <algorithm>

void MouseReset(Console& con, MouseState& state) {
  state.present = con.backend && con.backend->MousePresent();
  if (con.backend) con.backend->SetMouseReporting(state.present);
  DrainInput(con);
  con.pointer.releases[0] = con.pointer.releases[1] = 0;
  MouseSetPosition(con, 40, 12);
}

void MouseStatus(Console& con, MouseState& state) {
  DrainInput(con);
  const PointerReports& p = con.pointer;
  // Parked at 40 while the real pointer was at 10, a move to 13 gives 43. Only the result is
  // clamped, so movement past an edge must be undone before the pointer leaves it.
  state.column = std::clamp(p.parkColumn + (p.column - p.parkRealColumn), 1, kScreenColumns);
  state.row = std::clamp(p.parkRow + (p.row - p.parkRealRow), 1, kScreenRows);
}

void MouseSetPosition(Console& con, int column, int row) {
  PointerReports& p = con.pointer;
  p.parkColumn = std::clamp(column, 1, kScreenColumns);
  p.parkRow = std::clamp(row, 1, kScreenRows);
  p.parkRealColumn = p.column;
  p.parkRealRow = p.row;
}

void MouseReleases(Console& con, int button, MouseReleaseInfo& info) {
  DrainInput(con);
  info.button = button;
  if (button != 0 && button != 1) {
    info.count = 0;
    return;
  }
  info.count = con.pointer.releases[button];
  con.pointer.releases[button] = 0;
}
