// The terminal backend's state: one struct, owned by the backend, that the
// procedures of its units work on.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/backend.h"
#include "console/cell.h"
#include "console/terminal/frame_layout.h"
#include "console/terminal/frame_writer.h"
#include "console/terminal/input_decoder.h"
#include "console/terminal/mouse_support.h"
#include "console/terminal/terminal_modes.h"

// The terminal's own cursor.
struct TerminalCursor {
  std::string blockShape;  // DECSCUSR for the PC's blinking block, or ""
  bool shown = false;
  bool shapeSent = false;  // since the terminal was last set up
  bool shaped = false;     // the shape was ever changed
};

struct TerminalSession {
  int inputFd = 0;
  int outputFd = 1;
  TerminalModes modes;

  bool active = false;
  bool suspended = false;  // the terminal is handed off (a child, or a stop)
  bool reenter = false;    // continued after a stop: set the terminal up again

  int columns = kScreenColumns;
  int rows = kScreenRows;
  FrameLayout layout{};

  // Output. Bytes are buffered in `pending` until the next frame or the next
  // blocking wait.
  WriterSetup setup;
  WriterState writer;
  TermGrid wanted;
  std::string pending;
  std::string bell;
  TerminalCursor terminalCursor;

  MouseSupport mouse;
  bool mouseCapable = false;  // reporting is switched off on exit even if unused
  bool mouseOn = false;

  ScreenBuffer frame{};  // the latest frame from the console
  CursorView cursor{};
  bool haveFrame = false;
  ScreenBuffer shownFrame{};  // the last frame drawn
  CursorView shownCursor{};
  bool shownValid = false;
  bool repaint = true;  // redraw the whole screen

  // Input.
  InputDecoder decoder;
  std::deque<InputEvent> queue;
  // Esc and F10 wait while the terminal is too small (see
  // Backend::HoldWaysOutWhileTooSmall); the first typed then waits here.
  bool holdWaysOut = false;
  std::optional<InputEvent> heldWayOut;
  bool inputLost = false;
  int watchFd = -1;             // -1 also after it was reported, until the next WatchFd
  char32_t highHalf[128] = {};  // the locale's upper half, for the decoder
};
