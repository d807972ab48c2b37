// The state of the real terminal while the backend has it: one struct,
// owned by the backend, that the procedures of its units work on.
#pragma once

#include <deque>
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
  bool shapeSent = false;  // since we last took the terminal
  bool shaped = false;     // the shape was ever changed
};

struct TerminalSession {
  int inputFd = 0;
  int outputFd = 1;
  TerminalModes modes;

  bool active = false;
  bool suspended = false;  // the terminal is given back (a child, or a stop)
  bool reenter = false;    // continued after a stop: take the terminal again

  int columns = kScreenColumns;
  int rows = kScreenRows;
  FrameLayout layout{};

  // Output. Bytes wait in `pending` until the next frame, or until the
  // program waits.
  WriterSetup setup;
  WriterState writer;
  TermGrid wanted;
  std::string pending;
  std::string bell;
  TerminalCursor terminalCursor;

  MouseSupport mouse;
  bool mouseCapable = false;  // reports are switched off on leaving even if unused
  bool mouseOn = false;

  ScreenBuffer frame{};  // the last frame the console gave
  CursorView cursor{};
  bool haveFrame = false;
  ScreenBuffer shownFrame{};  // the last frame drawn
  CursorView shownCursor{};
  bool shownValid = false;
  bool repaint = true;  // everything must be sent again

  // Input.
  InputDecoder decoder;
  std::deque<InputEvent> queue;
  bool inputLost = false;
  int watchFd = -1;             // -1 also once it was reported, until WatchFd again
  char32_t highHalf[128] = {};  // the locale's upper half, for the decoder
};
