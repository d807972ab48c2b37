/*
 * Runs a program's terminal output through a libvterm emulator and reads the resulting screen back
 * as cells, text and cursor state. Bytes pass through FilterPrivateModes into the emulator, whose
 * callbacks record properties and bells in the VtScreen and hand its answers to the reply
 * function. OpenVtScreen comes first, and the VtScreen must then stay at the same address until
 * CloseVtScreen, because libvterm holds a pointer to it. Columns and rows count from 1 here, from
 * 0 in libvterm.
 */
#include "vterm_screen.h"

#include <cstdint>

#include <vterm.h>

namespace {

int OnSetTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* s = static_cast<VtScreen*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      s->cursorVisible = val->boolean;
      break;
    case VTERM_PROP_ALTSCREEN:
      s->altScreen = val->boolean;
      break;
    case VTERM_PROP_MOUSE:
      s->mouseProp = val->number;
      break;
    default:
      break;
  }
  // 0 would make libvterm refuse the change, so properties ignored above are accepted too.
  return 1;
}

int OnBell(void* user) {
  ++static_cast<VtScreen*>(user)->bells;
  return 1;
}

void OnOutput(const char* bytes, size_t len, void* user) {
  auto* s = static_cast<VtScreen*>(user);
  // The view covers the emulator's own buffer; a handler that keeps the bytes must copy them.
  if (s->reply) s->reply(std::string_view(bytes, len));
}

const VTermScreenCallbacks kCallbacks = {
    nullptr,        // damage
    nullptr,        // moverect
    nullptr,        // movecursor
    OnSetTermProp,  // settermprop
    OnBell,         // bell
    nullptr,        // resize
    nullptr,        // sb_pushline
    nullptr,        // sb_popline
};

int ColorOf(const VTermColor& c, bool foreground) {
  // Default is a flag on top of an indexed or RGB colour, so it has to be tested before the kind
  // of colour.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    return kDefaultColor;
  }
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return kRgbColor;
}

}  // namespace

void OpenVtScreen(VtScreen& s, int rows, int columns) {
  s.rows = rows;
  s.columns = columns;
  s.vt = vterm_new(rows, columns);
  vterm_set_utf8(s.vt, 1);
  vterm_output_set_callback(s.vt, OnOutput, &s);
  s.screen = vterm_obtain_screen(s.vt);
  vterm_screen_set_callbacks(s.screen, &kCallbacks, &s);
  // Without this libvterm has no second buffer and refuses a switch to the alternate screen.
  vterm_screen_enable_altscreen(s.screen, 1);
  // Resetting after the callbacks are set lets the initial property values reach OnSetTermProp.
  vterm_screen_reset(s.screen, 1);
}

void CloseVtScreen(VtScreen& s) {
  // The screen belongs to the vt and is freed with it; the null pointers make a second close
  // harmless.
  if (s.vt) vterm_free(s.vt);
  s.vt = nullptr;
  s.screen = nullptr;
}

void FeedVtScreen(VtScreen& s, std::string_view bytes) {
  const std::string split = FilterPrivateModes(s.modes, bytes);
  if (!split.empty()) vterm_input_write(s.vt, split.data(), split.size());
  vterm_screen_flush_damage(s.screen);
}

void ResizeVtScreen(VtScreen& s, int rows, int columns) {
  s.rows = rows;
  s.columns = columns;
  vterm_set_size(s.vt, rows, columns);
  vterm_screen_flush_damage(s.screen);
}

ScreenCell VtCell(const VtScreen& s, int column, int row) {
  ScreenCell out;
  // Outside the screen the result is a default ScreenCell, not an error.
  if (column < 1 || row < 1 || column > s.columns || row > s.rows) return out;
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  if (!vterm_screen_get_cell(s.screen, pos, &cell)) return out;
  // The emulator marks the cell after a wide character with (uint32_t)-1.
  if (cell.chars[0] == static_cast<std::uint32_t>(-1)) {
    out.glyph = kSecondHalf;
  } else {
    out.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    // chars[0] is the base character and combining marks follow up to a 0: 'e', 0x301, 0 gives
    // glyph 'e' and marks U+0301.
    for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[0] != 0 && cell.chars[i] != 0; ++i) {
      out.marks += static_cast<char32_t>(cell.chars[i]);
    }
  }
  out.fg = ColorOf(cell.fg, true);
  out.bg = ColorOf(cell.bg, false);
  out.bold = cell.attrs.bold;
  out.blink = cell.attrs.blink;
  out.reverse = cell.attrs.reverse;
  out.underline = cell.attrs.underline != 0;
  return out;
}

CursorState VtCursor(const VtScreen& s) {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(s.vt), &pos);
  return CursorState{pos.col + 1, pos.row + 1, s.cursorVisible};
}

// Looks at the pen, the attributes the next written character would get, not at cells already on
// the screen.
bool PenIsDefault(const VtScreen& s) {
  const VTermState* state = vterm_obtain_state(s.vt);
  VTermValue v{};
  for (VTermAttr a : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE}) {
    if (vterm_state_get_penattr(state, a, &v) && v.boolean) return false;
  }
  if (vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v) && v.number) return false;
  if (vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v) &&
      !VTERM_COLOR_IS_DEFAULT_FG(&v.color)) {
    return false;
  }
  if (vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v) &&
      !VTERM_COLOR_IS_DEFAULT_BG(&v.color)) {
    return false;
  }
  return true;
}

// Holds one entry per column, so column c is at index c - 1 even after wide characters.
std::u32string VtRowText(const VtScreen& s, int row) {
  std::u32string text;
  for (int c = 1; c <= s.columns; ++c) text.push_back(VtCell(s, c, row).glyph);
  return text;
}

std::string VtDump(const VtScreen& s) {
  std::string out;
  const CursorState cur = VtCursor(s);
  for (int r = 1; r <= s.rows; ++r) {
    std::u32string line = VtRowText(s, r);
    while (!line.empty() && line.back() == U' ') line.pop_back();
    // ">" marks the cursor's row.
    out += (r == cur.row ? ">" : "|") + Utf8(line) + "\n";
  }
  return out;
}

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // U+00E9: 0xC0 | 3 gives C3, then 0x80 | 0x29 gives A9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}
