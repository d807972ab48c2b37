// A terminal emulator in memory (libvterm) that the bytes a program writes
// to its pseudo-terminal are fed into, read back as cells.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "private_modes.h"

struct VTerm;
struct VTermScreen;

// Colour of a cell as the emulator holds it.
constexpr int kDefaultColor = -1;  // no colour asked for
constexpr int kRgbColor = -2;      // a direct colour: not one we ever send

// The glyph of the second cell of a wide character: not a character.
constexpr char32_t kSecondHalf = 0x110000;

struct ScreenCell {
  char32_t glyph = U' ';   // a blank is a space; see kSecondHalf
  int fg = kDefaultColor;  // palette index 0-255, or one of the above
  int bg = kDefaultColor;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  std::u32string marks;  // the zero-width characters the cell holds after its glyph
};

struct CursorState {
  int column = 1;  // 1-based
  int row = 1;
  bool visible = true;
};

struct VtScreen {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  int rows = 0;
  int columns = 0;
  PrivateModeFilter modes;
  // Properties libvterm reports (its view of the modes).
  bool cursorVisible = true;
  bool altScreen = false;
  int mouseProp = 0;  // VTERM_PROP_MOUSE_*
  int bells = 0;
  // Where the emulator's answers (cursor reports, device attributes) go.
  std::function<void(std::string_view)> reply;
};

void OpenVtScreen(VtScreen& s, int rows, int columns);
void CloseVtScreen(VtScreen& s);
void FeedVtScreen(VtScreen& s, std::string_view bytes);
void ResizeVtScreen(VtScreen& s, int rows, int columns);

// column and row are 1-based.
ScreenCell VtCell(const VtScreen& s, int column, int row);
CursorState VtCursor(const VtScreen& s);
// The row's glyphs, trailing blanks kept.
std::u32string VtRowText(const VtScreen& s, int row);
// True when text written now would come out plain: default colours, no
// bold, blink, reverse or underline.
bool PenIsDefault(const VtScreen& s);
// The whole screen as UTF-8 lines, for failure messages.
std::string VtDump(const VtScreen& s);

std::string Utf8(std::u32string_view text);
