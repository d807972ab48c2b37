// The text console both programs draw on: an 80x25 cell buffer with a
// current window, a window-relative cursor and a current attribute, plus the
// keyboard and pauses. All operations change the buffer; the backend only
// displays it, when the program waits.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/cell.h"
#include "console/keys.h"
// Character widths as the console uses them; re-exported for its users.
#include "format/text/char_width.h"

// The single saved screen for pop-ups (SaveScreen/RestoreScreen).
struct ScreenSaveSlot {
  ScreenBuffer cells{};
  int column = 1;  // window-relative, as from WhereX/WhereY
  int row = 1;
};

// Pointer reports from the terminal; the runner's virtual mouse is built on
// them.
struct PointerReports {
  int column = 40;  // real pointer cell, 1-based
  int row = 12;
  int releases[2] = {0, 0};  // per button, since last read
  // Where the virtual pointer was parked, and the real pointer cell then.
  int parkColumn = 40, parkRow = 12;
  int parkRealColumn = 40, parkRealRow = 12;
  // Incremented with every report. A wait that checks the pointer compares
  // it before blocking, so reports read while it checked the keys are not
  // left unseen until the next event.
  unsigned reports = 0;
};

struct Console {
  ScreenBuffer screen = BlankScreenBuffer();
  Backend* backend = nullptr;

  // Current window, screen coordinates, inclusive.
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
  // Cursor, screen coordinates (kept inside the window).
  int x = 1, y = 1;
  std::uint8_t attr = 0x07;
  bool cursorHidden = false;

  ScreenSaveSlot saveSlot;
  PointerReports pointer;

  // Keys ready to read; an extended key is one entry.
  std::deque<Key> pendingKeys;
  // The backend's watched descriptor is readable; its owner clears this.
  bool watchReady = false;

  // Called once before the program ends on a signal or a lost terminal, so
  // that it can remove the files it was writing.
  std::function<void()> onTerminate;
  // Exits the process with the code; never returns. Tests replace it.
  std::function<void(int)> exitProcess;

  bool dirty = true;
  CursorView shown{};

  // The cell the last character was written to (0 when none, or the cursor
  // was placed since), which the zero-width characters written next join;
  // and whether the last of them was a joiner, which joins the next
  // character too.
  int markColumn = 0, markRow = 0;
  bool joinNext = false;
};

// Window and cursor. Positions are 1-based; cursor positions window-relative.
void Window(Console& con, int left, int top, int right, int bottom);
void GotoXY(Console& con, int column, int row);
int WhereX(const Console& con);
int WhereY(const Console& con);
int WindowWidth(const Console& con);
int WindowHeight(const Console& con);

void ClrScr(Console& con);
void ClrEol(Console& con);
// Gives the cell at the cursor the current attribute, keeping its character
// and the zero-width ones after it; false (nothing done) unless it holds `ch`.
bool RecolorCharacter(Console& con, char32_t ch);
void InsLine(Console& con);
void DelLine(Console& con);

// 0-15; colour + 128 blinks.
void TextColor(Console& con, int color);
// Only the low three bits count.
void TextBackground(Console& con, int color);

// Output at the cursor in the current attribute, acting on control codes
// 7 (bell), 8 (back, not past the window's edge), 10 (down), 13 (column 1);
// wraps at the right edge and scrolls below the last row. The
// std::string_view forms take the program's own code page 437 text (any
// other byte is the glyph the code page has for it); the std::u32string_view
// forms take code points. A character takes CharWidth cells (1 or 2); width
// 0 is not shown, and a wide character that does not fit before the
// window's edge wraps to the next row whole.
void WriteChar(Console& con, std::uint8_t ch);
void WriteCharacter(Console& con, char32_t ch);
void Write(Console& con, std::string_view text);
void Write(Console& con, std::u32string_view text);
void WriteLn(Console& con, std::string_view text = {});
void WriteLn(Console& con, std::u32string_view text);
// Puts the characters into the cells from the cursor without acting on
// control codes (text from files; code page 437 bytes below 20h are glyphs,
// see DecodeText) and without wrapping: what does not fit before the
// window's edge is cut, a wide character whole, and the cursor stops at the
// edge.
void WriteCells(Console& con, std::string_view bytes);
void WriteCells(Console& con, std::u32string_view text);

// Keyboard: the only key reader for both programs and every dialogue.
// True when a key can be read without waiting.
bool KeyPressed(Console& con);
// The next key; blocks until one arrives.
Key ReadKeyPress(Console& con);
// Waits for a key, then drains every key already waiting and returns the
// last: keys that arrive together count as one.
Key ReadLastKey(Console& con);
// Discards every key waiting.
void DiscardKeys(Console& con);
// Shows the screen, then discards every key and mouse button typed before
// it, in the console and the backend (Backend::DiscardTypedAhead).
void DiscardTypedAhead(Console& con);
// Echoed line input of at most maxColumns cells (further characters are
// refused; an extended key adds the character of its scan code); Enter ends
// it and moves to the next row.
std::u32string ReadLine(Console& con, int maxColumns = 126);
// The same for a name, which holds only characters: an extended key beeps,
// and F10, or Esc on an empty line, gives up (`gaveUp`, with the line as it
// stood). The line starts as `start`, echoed, as much of it as fits.
struct LineInput {
  std::u32string line;
  bool gaveUp = false;
};
LineInput ReadNameLine(Console& con, int maxColumns, std::u32string_view start = {});
// Sleeps for the milliseconds; input that arrives meanwhile stays queued.
void Delay(Console& con, int milliseconds);

// Flushes the screen, then blocks until a key or mouse report arrives, or
// until timeoutMs expires (false). Negative: no timeout.
bool WaitForInput(Console& con, int timeoutMs);
// Reads every event the backend already holds, without blocking.
void DrainInput(Console& con);

// Sends the changed screen and cursor to the backend.
void Flush(Console& con);

// Restores the terminal, then exits with the code.
[[noreturn]] void EndProgram(Console& con, int code);
// Ends the program on a signal: onTerminate, the terminal restored, then
// death by the same signal (or exitProcess with 128 + signal, in tests).
[[noreturn]] void EndBySignal(Console& con, int signal);
