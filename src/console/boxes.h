// Drawing and prompting shared by both programs: centred text, double-ruled
// boxes, framed windows and the Yes/No answer.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

// Frame characters (code page 437).
inline constexpr char kBoxTopLeft = '\xD5';      // ╒
inline constexpr char kBoxHorizontal = '\xCD';   // ═
inline constexpr char kBoxTopRight = '\xB8';     // ╕
inline constexpr char kBoxVertical = '\xB3';     // │
inline constexpr char kBoxBottomLeft = '\xD4';   // ╘
inline constexpr char kBoxBottomRight = '\xBE';  // ╛

// Writes the text from column (width - length) div 2 of the cursor's row; when
// that column is outside the window, the text is written at the cursor.
void WriteCentered(Console& con, std::string_view text, int width);
void WriteLnCentered(Console& con, std::string_view text, int width);

// Window-relative; the right edge is drawn at column right + 1.
void DrawBox(Console& con, int left, int top, int right, int bottom);

// Screen coordinates; the right edge is at column right. The title goes on
// the bottom edge. Leaves the interior (cleared to black) as the window, with
// the text colours set.
void DrawFramedWindow(Console& con, int left, int top, int right, int bottom,
                      std::string_view title, int frameForeground, int frameBackground,
                      int textForeground, int textBackground);

// Waits for Y or N (beeping at anything else), echoes "Yes" or "No", pauses
// 300 ms. True for Y.
bool AskYesNo(Console& con);
