// The text console both programs draw on: an 80x25 cell buffer with a
// current window, a window-relative cursor and a current attribute, plus the
// keyboard and pauses. Every operation works on the buffer; the backend only
// shows it, at the moments the program waits.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/cell.h"
#include "console/keys.h"
// The widths the console gives characters, for its users as well.
#include "format/text/char_width.h"

// The one copy of the screen kept for pop-ups (SaveScreen/RestoreScreen).
struct ScreenSaveSlot {
  ScreenBuffer cells{};
  int column = 1;  // window-relative, as WhereX/WhereY gave them
  int row = 1;
};

// What the terminal's pointer did, as reported; the virtual mouse of the
// runner is built on it.
struct PointerReports {
  int column = 40;  // real pointer cell, 1-based
  int row = 12;
  int releases[2] = {0, 0};  // per button, since last read
  // Where the virtual pointer was parked, and the real cell at that moment.
  int parkColumn = 40, parkRow = 12;
  int parkRealColumn = 40, parkRealRow = 12;
  // Goes up with every report taken in. A wait that looked at the pointer
  // compares it before blocking: reports taken in while it looked at the
  // keys are not lost until the next event.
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

  // Keys ready to be read, whole: an extended key is one entry.
  std::deque<Key> pendingKeys;
  // The backend's watched descriptor can be read; its owner clears this.
  bool watchReady = false;

  // Called (once) before the program ends on a signal or a lost terminal,
  // so that it can remove what it was writing.
  std::function<void()> onTerminate;
  // Ends the process with the code; never returns. Tests replace it.
  std::function<void(int)> exitProcess;

  bool dirty = true;
  CursorView shown{};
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
void InsLine(Console& con);
void DelLine(Console& con);

// 0-15; colour + 128 blinks.
void TextColor(Console& con, int color);
// Only the low three bits count.
void TextBackground(Console& con, int color);

// Output at the cursor in the current attribute, with the control codes
// 7 (bell), 8 (back, not past the window's edge), 10 (down), 13 (column 1),
// wrap at the right edge and scroll below the last row. The std::string_view
// forms take the program's own texts in code page 437 (every other byte is
// the character the code page shows for it); the std::u32string_view forms
// take characters. A character takes as many cells as its width (1 or 2,
// see CharWidth); one of width 0 is not shown, and a wide one that would
// not fit before the window's edge goes to the next row whole.
void WriteChar(Console& con, std::uint8_t ch);
void WriteCharacter(Console& con, char32_t ch);
void Write(Console& con, std::string_view text);
void Write(Console& con, std::u32string_view text);
void WriteLn(Console& con, std::string_view text = {});
void WriteLn(Console& con, std::u32string_view text);
// Puts the characters into the cells from the cursor, without acting on
// control codes (texts from files; a code page 437 text's bytes below 20h
// are glyphs, see DecodeText) and without wrapping: what does not fit
// before the window's edge is left out, a wide character whole, and the
// cursor stops at the edge.
void WriteCells(Console& con, std::string_view bytes);
void WriteCells(Console& con, std::u32string_view text);

// Keyboard: the one reader of keys for both programs and every dialogue.
// True when a key can be read at once.
bool KeyPressed(Console& con);
// The next key, waiting for one.
Key ReadKeyPress(Console& con);
// Waits for a key, then takes every key already waiting and gives the last:
// keys that arrive together count as one.
Key ReadLastKey(Console& con);
// Uses up every key waiting.
void DiscardKeys(Console& con);
// Shows the screen, then forgets every key and mouse button typed before
// that, in the console and in the backend (Backend::DiscardTypedAhead).
void DiscardTypedAhead(Console& con);
// Echoed line input of at most maxColumns cells of characters (more are not
// taken; an extended key adds the character of its scan code); Enter ends
// it and moves to the next row.
std::u32string ReadLine(Console& con, int maxColumns = 126);
// Waits the milliseconds; input that arrives meanwhile stays waiting.
void Delay(Console& con, int milliseconds);

// Blocks until input is waiting or a mouse report came in, or until
// timeoutMs ran out (false). Negative: no limit. The screen is shown first.
bool WaitForInput(Console& con, int timeoutMs);
// Takes every report the backend already holds, without waiting.
void DrainInput(Console& con);

// Sends what changed to the backend.
void Flush(Console& con);

// Ends the program: the terminal restored first, then exit with the code.
[[noreturn]] void EndProgram(Console& con, int code);
// Ends the program as the signal asks: onTerminate, the terminal restored,
// then death by the signal itself (or exitProcess with 128 + it, in tests).
[[noreturn]] void EndBySignal(Console& con, int signal);
