#include "console/terminal/frame_writer.h"

#include <algorithm>
#include <array>
#include <map>

#include "console/terminal/terminal_glyphs.h"

// What each sequence relies on. Many terminals share one terminfo name
// (xterm-256color and xterm are claimed by xterm, VTE, Konsole, xterm.js,
// the JetBrains terminal, and tmux or GNU screen when the user sets it), so
// a sequence is sent only when the entry has it and every common terminal
// of the name draws it alike:
// - cup, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, home, cr: from the
//   entry only (vpa and hpa are missing on some). cud1 is used unless it is
//   a line feed (the tty may add a return to it).
// - "\r\n" (or "\n" where the tty's ONLCR adds the return) to start the
//   next row: a line feed is the same on every terminal; it never goes to
//   the bottom row's next line, so it never scrolls.
// - After the last column: am with xenl (xterm*, tmux*, screen, linux) keep
//   the cursor on the row until a return or an absolute move, and only cr,
//   hpa or cup are sent from there; without xenl (ansi) terminals of the
//   name differ, so the position is unknown until cup.
// - el, ech, clear: from the entry (tmux-256color and screen have no ech:
//   blanks inside a row are written). A coloured blank is erased only with
//   bce in the entry (xterm*, linux); tmux draws bce but its entry does not
//   say so, and GNU screen's depends on its settings.
// - rep (CSI n b): from the entry (xterm*, ansi), after a printable ASCII
//   character only: many terminals that claim xterm repeat nothing else
//   right (tmux before 3.5 and under TERM=xterm, the JetBrains terminal).
// - sgr0, bold, blink, rev, smul, setaf, setab: from the entry; plain ECMA-48
//   SGRs are merged into one sequence, which every terminal reads alike.
// - smacs, rmacs and acsc: only outside a UTF-8 locale. In UTF-8 lines go as
//   their own characters everywhere (tmux keeps ACS letters as letters in
//   its pane, and many terminals ignore the alternate set in UTF-8).

namespace {

const TermLook kPlainLook{};

// Runs of one blank at least this long are erased rather than written.
constexpr int kShortestErase = 6;
// Runs of one character at least this long are written with rep.
constexpr int kShortestRepeat = 4;

bool IsBlank(char32_t ch) {
  return ch == U' ' || ch == 0;
}

// The cell's character with its zero-width characters, for the terminal.
// (An unseen attribute shows a plain blank.)
Glyph CellGlyph(const WriterSetup& setup, const TermCell& cell) {
  if (!cell.plain && setup.looks[cell.attr].blank) return GlyphOf(U' ', setup.utf8, setup.caps);
  return GlyphOf(cell.ch, cell.marks, cell.markCount, setup.utf8, setup.caps);
}

bool SameMarks(const TermCell& a, const TermCell& b) {
  if (a.markCount != b.markCount) return false;
  for (int i = 0; i < a.markCount; ++i) {
    if (a.marks[i] != b.marks[i]) return false;
  }
  return true;
}

// The rendition and character a cell is drawn with: the monochrome
// display's invisible attributes draw as a plain blank.
const TermLook& LookOf(const WriterSetup& setup, const TermCell& cell) {
  if (cell.plain) return kPlainLook;
  const TermLook& look = setup.looks[cell.attr];
  return look.blank ? kPlainLook : look;
}

char32_t ShownChar(const WriterSetup& setup, const TermCell& cell) {
  if (!cell.plain && setup.looks[cell.attr].blank) return U' ';
  // A blank with a mark on it shows the mark: never erased as a blank.
  if (IsBlank(cell.ch) && cell.markCount > 0) return U'\u00A0';
  return cell.ch;
}

// Whether two cells look the same on screen: a blank shows only its
// background (its foreground in reverse video) and underline.
bool LooksSame(const WriterSetup& setup, const TermCell& a, const TermCell& b) {
  if (a.part != b.part) return false;
  const char32_t ca = ShownChar(setup, a), cb = ShownChar(setup, b);
  const TermLook& la = LookOf(setup, a);
  const TermLook& lb = LookOf(setup, b);
  if (IsBlank(ca) && IsBlank(cb) && a.part == CellPart::Whole) {
    return la.background == lb.background && la.reverse == lb.reverse &&
           la.underline == lb.underline && (!la.reverse || la.foreground == lb.foreground);
  }
  return ca == cb && la == lb && SameMarks(a, b);
}

// Erasing fills with the pen's background only: only a plain or coloured
// blank can be erased, and a coloured one only with bce.
bool Erasable(const WriterSetup& setup, const TermLook& look) {
  if (look.reverse || look.underline) return false;
  return look.background < 0 || setup.caps.bce;
}

// Whether a blank written or erased with the current pen looks like a blank
// of `look`: a plain blank shows only its background, so the foreground and
// bold or blink need not change for it.
bool PenShowsBlank(const WriterState& state, const TermLook& look) {
  if (!state.penKnown || look.reverse || look.underline) return false;
  return !state.pen.reverse && !state.pen.underline && state.pen.background == look.background;
}

// "\E[...m" with only digits and semicolons: such SGR pieces are merged.
bool IsPlainSgr(const std::string& s) {
  if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
  return std::all_of(s.begin() + 2, s.end() - 1,
                     [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

void AppendPieces(const std::vector<std::string>& pieces, std::string& out) {
  std::string merged;  // parameters of plain SGR pieces, sent as one sequence
  auto flush = [&] {
    if (merged.empty()) return;
    out += "\x1b[";
    out += merged;
    out += 'm';
    merged.clear();
  };
  for (const std::string& p : pieces) {
    if (IsPlainSgr(p) && p.size() > 3) {
      if (!merged.empty()) merged += ';';
      merged.append(p, 2, p.size() - 3);
    } else {
      flush();
      out += p;
    }
  }
  flush();
}

// The on/off attributes and the capability that sets each; only sgr0 turns
// them off.
struct Switch {
  bool TermLook::*on;
  std::string TermCaps::*cap;
};
constexpr Switch kSwitches[] = {
    {&TermLook::bold, &TermCaps::bold},
    {&TermLook::blink, &TermCaps::blink},
    {&TermLook::reverse, &TermCaps::rev},
    {&TermLook::underline, &TermCaps::smul},
};

// Whether going from `pen` to `look` clears an attribute or colour, which
// takes sgr0.
bool DropsAnything(const TermLook& pen, const TermLook& look) {
  for (const Switch& s : kSwitches) {
    if (pen.*s.on && !(look.*s.on)) return true;
  }
  return (pen.foreground >= 0 && look.foreground < 0) ||
         (pen.background >= 0 && look.background < 0);
}

// The capabilities that set what `look` has and `from` lacks.
std::vector<std::string> AddedPieces(const TermCaps& caps, const TermLook& from,
                                     const TermLook& look) {
  std::vector<std::string> pieces;
  for (const Switch& s : kSwitches) {
    if (look.*s.on && !(from.*s.on)) pieces.push_back(caps.*s.cap);
  }
  if (look.foreground >= 0 && look.foreground != from.foreground) {
    pieces.push_back(Fill(caps.setaf, look.foreground));
  }
  if (look.background >= 0 && look.background != from.background) {
    pieces.push_back(Fill(caps.setab, look.background));
  }
  return pieces;
}

void SetPen(const WriterSetup& setup, WriterState& state, const TermLook& look, std::string& out) {
  if (state.penKnown && state.pen == look) return;
  const TermCaps& caps = setup.caps;
  TermLook from = state.pen;
  if (!state.penKnown || DropsAnything(state.pen, look)) {
    out += caps.sgr0;
    from = TermLook{};
    // Many entries' sgr0 also exits the alternate character set.
    if (!caps.rmacs.empty() && caps.sgr0.find(caps.rmacs) != std::string::npos) state.acs = false;
  }
  AppendPieces(AddedPieces(caps, from, look), out);
  state.pen = look;
  state.penKnown = true;
}

void PutGlyph(const WriterSetup& setup, WriterState& state, const Glyph& g, std::string& out) {
  if (g.acs != state.acs) {
    out += g.acs ? setup.caps.smacs : setup.caps.rmacs;
    state.acs = g.acs;
  }
  out += g.View();
}

// The bytes that repeat the last character (count - 1) more times: the rep
// string after its %p1%c, or "" when the entry has no usable rep.
std::string RepeatTail(const TermCaps& caps, int count) {
  if (caps.rep.rfind("%p1%c", 0) != 0) return {};
  const std::string filled = Fill(caps.rep, 'x', count);
  return filled.size() > 1 ? filled.substr(1) : std::string();
}

// Appends `step` n times, or "" when it is empty.
std::string Steps(const std::string& step, int n) {
  if (step.empty()) return {};
  std::string steps;
  for (int i = 0; i < n; ++i) steps += step;
  return steps;
}

// The shortest cursor movement the entry offers from the known position to
// (column, row). After the last column (pending wrap) only absolute moves
// and a carriage return are used: terminals differ on relative moves from
// there.
std::string CheapestMove(const WriterSetup& setup, const WriterState& state, int column, int row) {
  const TermCaps& caps = setup.caps;
  std::string best = Fill(caps.cup, row, column);
  auto consider = [&](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (row == 0 && column == 0) consider(caps.home);
  if (state.row < 0 || state.column < 0) return best;
  const bool pendingWrap = state.column >= state.shown.columns;
  // Right from the start of a row: cuf, or a few cuf1.
  auto fromLeft = [&](const std::string& start) {
    if (column == 0) return start;
    std::string right = Fill(caps.cuf, column);
    const std::string steps = column <= 4 ? Steps(caps.cuf1, column) : std::string();
    if (!steps.empty() && (right.empty() || steps.size() < right.size())) right = steps;
    return right.empty() ? std::string() : start + right;
  };
  if (state.row == row) {
    consider(Fill(caps.hpa, column));
    if (!caps.cr.empty()) consider(fromLeft(caps.cr));
    if (pendingWrap) return best;
    const int d = column - state.column;
    if (d > 0) {
      consider(Fill(caps.cuf, d));
      if (d <= 4) consider(Steps(caps.cuf1, d));
    } else if (d < 0) {
      consider(Fill(caps.cub, -d));
      if (-d <= 4) consider(Steps(caps.cub1, -d));
    }
  } else if (row == state.row + 1) {
    // A line feed never scrolls here (row is on the screen); where the tty
    // adds the carriage return, "\n" alone starts the row.
    const std::string start = setup.newlineReturns ? std::string("\n") : caps.cr + "\n";
    if (!caps.cr.empty() || setup.newlineReturns) consider(fromLeft(start));
    if (!pendingWrap && state.column == column) {
      consider(Fill(caps.vpa, row));
      consider(Fill(caps.cud, 1));
      consider(caps.cud1 == "\n" ? std::string() : caps.cud1);
    }
  } else if (!pendingWrap && state.column == column) {
    const int d = row - state.row;
    consider(Fill(caps.vpa, row));
    consider(d > 0 ? Fill(caps.cud, d) : Fill(caps.cuu, -d));
    if (d == -1) consider(caps.cuu1);
  }
  return best;
}

// The bytes that rewrite cells [from, to) of the row unchanged with the
// current pen, cheaper than a cursor move over a few cells. Empty when a
// cell needs another rendition, line drawing or is a wide character.
std::string WriteThrough(const WriterSetup& setup, const WriterState& state, const TermGrid& want,
                         int row, int from, int to) {
  if (!state.penKnown || state.acs) return {};
  std::string bytes;
  for (int c = from; c < to; ++c) {
    const TermCell& cell = want.at(c, row);
    if (cell.part != CellPart::Whole) return {};
    const char32_t ch = ShownChar(setup, cell);
    const TermLook& look = LookOf(setup, cell);
    if (IsBlank(ch)) {
      if (look.background != state.pen.background || look.reverse != state.pen.reverse ||
          look.underline != state.pen.underline) {
        return {};
      }
    } else if (!(look == state.pen)) {
      return {};
    }
    const Glyph g = CellGlyph(setup, cell);
    if (g.acs) return {};
    bytes += g.View();
  }
  return bytes;
}

// The erasable rendition most blank cells of `want` have: clearing the
// screen with it leaves the least to write.
TermLook CommonBlankLook(const WriterSetup& setup, const TermGrid& want) {
  std::map<std::uint16_t, int> counts;  // attribute, or 256 for plain
  for (const TermCell& c : want.cells) {
    if (!IsBlank(ShownChar(setup, c)) || c.part != CellPart::Whole) continue;
    const TermLook& look = LookOf(setup, c);
    if (!Erasable(setup, look)) continue;
    ++counts[c.plain || setup.looks[c.attr].blank ? 256 : c.attr];
  }
  std::uint16_t best = 256;
  int bestCount = -1;
  for (const auto& [key, count] : counts) {
    if (count > bestCount) {
      best = key;
      bestCount = count;
    }
  }
  if (best == 256) return kPlainLook;
  return setup.looks[best];
}

void ClearAll(const WriterSetup& setup, WriterState& state, const TermGrid& want,
              std::string& out) {
  const TermLook look = setup.caps.bce ? CommonBlankLook(setup, want) : kPlainLook;
  SetPen(setup, state, look, out);
  out += setup.caps.clear;
  state.shown.Resize(want.columns, want.rows);
  // The cleared cells, expressed as frame cells.
  TermCell blank;
  if (!(look == kPlainLook)) {
    for (int attr = 0; attr < 256; ++attr) {
      if (setup.looks[attr] == look) {
        blank.attr = static_cast<std::uint8_t>(attr);
        blank.plain = false;
        break;
      }
    }
  }
  std::fill(state.shown.cells.begin(), state.shown.cells.end(), blank);
  state.shownKnown = true;
  state.row = 0;
  state.column = 0;
}

// The number of cells from (column, row) that look like it: a run that one
// erase or one repeat can draw.
int RunLength(const WriterSetup& setup, const TermGrid& want, int column, int row) {
  const TermCell& w = want.at(column, row);
  if (w.part != CellPart::Whole) return 1;
  int run = 1;
  while (column + run < want.columns) {
    const TermCell& next = want.at(column + run, row);
    if (next.part != CellPart::Whole || !LooksSame(setup, next, w)) break;
    ++run;
  }
  return run;
}

// Erases the run of blanks at (column, row) when the entry can and that is
// cheaper than writing them (el to end of line, or ech for a long run).
// Returns the number of cells erased, or 0.
int EraseRun(const WriterSetup& setup, WriterState& state, const TermGrid& want, int row,
             int column, int run, std::string& out) {
  const TermCaps& caps = setup.caps;
  const TermCell& w = want.at(column, row);
  const TermLook& look = LookOf(setup, w);
  if (!IsBlank(ShownChar(setup, w)) || w.part != CellPart::Whole || !Erasable(setup, look)) {
    return 0;
  }
  std::string erase;
  if (column + run == want.columns && !caps.el.empty()) {
    erase = caps.el;
  } else if (run >= kShortestErase && !caps.ech.empty()) {
    erase = Fill(caps.ech, run);
  } else {
    return 0;
  }
  MoveCursor(setup, state, column, row, out);
  if (!PenShowsBlank(state, look)) SetPen(setup, state, look, out);
  out += erase;
  for (int c = column; c < column + run; ++c) state.shown.at(c, row) = w;
  return run;
}

// Moves the cursor to (column, row); rewriting a few unchanged cells before
// it on the same row may be cheaper than a cursor move.
void MoveOrWriteThrough(const WriterSetup& setup, WriterState& state, const TermGrid& want, int row,
                        int column, std::string& out) {
  if (state.row == row && state.column >= 0 && state.column < column &&
      column - state.column <= 8) {
    const std::string through = WriteThrough(setup, state, want, row, state.column, column);
    if (!through.empty() && through.size() < CheapestMove(setup, state, column, row).size()) {
      out += through;
      state.column = column;
    }
  }
  MoveCursor(setup, state, column, row, out);
}

// Repeats the glyph just written when rep is cheaper than writing it again;
// returns the cells covered, or 0. Only a printable ASCII character is
// repeated: many terminals of every name repeat nothing else right (a
// multi-byte character, or a line-drawing letter of the alternate set). A
// repeat never ends on the last column: some emulators (libvterm among
// them) then treat the cursor as pending wrap.
int RepeatGlyph(const TermCaps& caps, const Glyph& g, int run, int cellsLeft, std::string& out) {
  const int repeatable = std::min(run, cellsLeft - 2);
  if (repeatable < kShortestRepeat) return 0;
  if (g.acs || g.length != 1 || g.bytes[0] < 0x20 || g.bytes[0] > 0x7E) return 0;
  const std::string tail = RepeatTail(caps, repeatable);
  if (tail.empty() || tail.size() >= static_cast<std::size_t>(repeatable - 1) * g.length) {
    return 0;
  }
  out += tail;
  return repeatable;
}

// Writes the cell at the cursor, (column, row), and as much of its run as
// one rep covers; returns the number of cells written.
int WriteRun(const WriterSetup& setup, WriterState& state, const TermGrid& want, int row,
             int column, int run, std::string& out) {
  const TermCell& w = want.at(column, row);
  const char32_t ch = ShownChar(setup, w);
  const TermLook& look = LookOf(setup, w);
  if (!(IsBlank(ch) && w.part == CellPart::Whole && PenShowsBlank(state, look))) {
    SetPen(setup, state, look, out);
  }
  const Glyph g = CellGlyph(setup, w);
  PutGlyph(setup, state, g, out);
  int advance = w.part == CellPart::Left ? 2 : 1;
  if (const int repeated = RepeatGlyph(setup.caps, g, run, want.columns - column, out)) {
    advance = repeated;
  }
  for (int c = column; c < column + advance && c < want.columns; ++c) {
    state.shown.at(c, row) = want.at(c, row);
  }
  state.column += advance;
  // At the last column the terminal has a pending wrap (am with xenl): the
  // cursor stays on the row until a return or an absolute move. Without
  // xenl terminals of one name differ, so the position is unknown.
  if (state.column >= want.columns) {
    if (setup.caps.am && setup.caps.xenl) {
      state.column = want.columns;
    } else {
      state.row = state.column = -1;
    }
  }
  return advance;
}

// Updates one row from what the terminal shows to `want`.
void ComposeRow(const WriterSetup& setup, WriterState& state, const TermGrid& want, int row,
                std::string& out) {
  const TermCaps& caps = setup.caps;
  const int columns = want.columns;
  int column = 0;
  while (column < columns) {
    const TermCell& w = want.at(column, row);
    // The right half of a wide character is drawn with its left half.
    if (w.part == CellPart::Right || LooksSame(setup, state.shown.at(column, row), w)) {
      ++column;
      continue;
    }
    // Skip the bottom-right cell on a terminal with am and no xenl:
    // writing it would scroll the screen.
    if (row == want.rows - 1 && column == columns - 1 && caps.am && !caps.xenl) return;
    const int run = RunLength(setup, want, column, row);
    if (const int erased = EraseRun(setup, state, want, row, column, run, out)) {
      column += erased;
      continue;
    }
    MoveOrWriteThrough(setup, state, want, row, column, out);
    column += WriteRun(setup, state, want, row, column, run, out);
  }
}

}  // namespace

void PrepareWriter(WriterSetup& setup, ColorMode mode, bool utf8) {
  setup.mode = mode;
  setup.utf8 = utf8;
  for (int attr = 0; attr < 256; ++attr) {
    setup.looks[attr] = LookOfAttr(mode, static_cast<std::uint8_t>(attr));
  }
}

void MoveCursor(const WriterSetup& setup, WriterState& state, int column, int row,
                std::string& out) {
  if (state.row == row && state.column == column) return;
  out += CheapestMove(setup, state, column, row);
  state.row = row;
  state.column = column;
}

void ResetPen(const WriterSetup& setup, WriterState& state, std::string& out) {
  if (state.acs) {
    out += setup.caps.rmacs;
    state.acs = false;
  }
  if (!state.penKnown || !(state.pen == kPlainLook)) out += setup.caps.sgr0;
  state.pen = kPlainLook;
  state.penKnown = true;
}

void ComposeFrame(const WriterSetup& setup, WriterState& state, const TermGrid& want,
                  std::string& out) {
  if (!state.shownKnown || state.shown.columns != want.columns || state.shown.rows != want.rows) {
    ClearAll(setup, state, want, out);
  }
  for (int row = 0; row < want.rows; ++row) ComposeRow(setup, state, want, row, out);
}
