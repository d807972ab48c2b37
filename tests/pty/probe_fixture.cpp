/*
 * Runs the probe program on a pty and checks its screen against a reference drawn in memory.
 * StartProbe turns a ProbeRun into a child process and returns once the first frame has settled,
 * and ExpectedCard draws the card through the headless backend. CompareScreen and ScreenPictures
 * then translate each reference cell into what the terminal should show under a colour rule and
 * judge it against the emulator's cell, the one as a list of differences, the other as a picture.
 */
#include "probe_fixture.h"

#include <cstdio>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "cp437_glyphs.h"
#include "test_card.h"

ProbeRun WithTerm(std::string term) {
  ProbeRun r;
  r.term = std::move(term);
  return r;
}

ProbeRun WithLocale(std::string locale) {
  ProbeRun r;
  r.locale = std::move(locale);
  return r;
}

ProbeRun WithNoColor() {
  ProbeRun r;
  r.noColor = true;
  return r;
}

ProbeRun WithArgs(std::vector<std::string> args) {
  ProbeRun r;
  r.args = std::move(args);
  return r;
}

PtyOptions ProbeOptions(const ProbeRun& run) {
  PtyOptions o;
  o.argv = {CONSOLE_PROBE_PATH};
  o.argv.insert(o.argv.end(), run.args.begin(), run.args.end());
  o.env = {{"TERM", run.term},
           {"LC_ALL", run.locale},
           {"LANG", std::nullopt},
           {"NO_COLOR", run.noColor ? std::optional<std::string>("1") : std::nullopt},
           {"ESCDELAY", std::nullopt},
           {"TMUX", std::nullopt}};
  return o;
}

bool StartProbe(PtySession& s, const ProbeRun& run, std::string* error) {
  if (!StartPty(s, ProbeOptions(run), error)) return false;
  // The key row alone does not prove that the rest of the frame has arrived, so the output must
  // also fall quiet before a test reads the screen.
  if (!WaitForRow(s, kKeyRow, "KEY 0: READY") || !WaitQuiet(s)) {
    if (error) {
      *error = "no first frame";
      if (s.status.ended) {
        *error += s.status.signaled ? "; died of signal " + std::to_string(s.status.signal)
                                    : "; exited with " + std::to_string(s.status.code);
      }
      *error += "; screen:\n" + ScreenDump(s);
    }
    return false;
  }
  return true;
}

ExpectedScreen ExpectedCard() {
  // The console keeps a pointer to the backend, so the backend is declared first and outlives it.
  // The flush has to come before the screen and cursor are read.
  HeadlessBackend backend;
  Console con;
  con.backend = &backend;
  DrawTestCard(con);
  Flush(con);
  return ExpectedScreen{backend.screen(), backend.cursor()};
}

int AnsiColor(int pcColor) {
  // PC colours have blue in bit 0 and red in bit 2, ANSI colours the reverse. The table swaps them
  // and bit 3 is carried over: PC 12 (bright red) is 4 + 8 and becomes 1 + 8 = 9.
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pcColor & 7] + (pcColor & 8);
}

namespace {

std::string ColorName(int c) {
  if (c == kDefaultColor) return "default";
  if (c == kRgbColor) return "rgb";
  return std::to_string(c);
}

std::string Describe(const ScreenCell& c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "U+%04X fg %s bg %s%s%s%s%s", static_cast<unsigned>(c.glyph),
                ColorName(c.fg).c_str(), ColorName(c.bg).c_str(), c.bold ? " bold" : "",
                c.blink ? " blink" : "", c.reverse ? " reverse" : "",
                c.underline ? " underline" : "");
  return buf;
}

ScreenCell Expected(const Cell& cell, ColourRule rule) {
  ScreenCell e;
  // The card's cells hold the code page's characters (checked against an
  // independent table elsewhere); a NUL shows as a blank.
  e.glyph = cell.part == CellPart::Right ? kSecondHalf : cell.ch == 0 ? U' ' : cell.ch;
  const int fg = AttrForeground(cell.attr);
  const int bg = AttrBackground(cell.attr);
  e.blink = AttrBlink(cell.attr);
  switch (rule) {
    case ColourRule::Sixteen:
      e.fg = AnsiColor(fg);
      e.bg = AnsiColor(bg);
      break;
    case ColourRule::EightBold:
      // With eight colours brightness is shown as bold: foreground 12 becomes colour 1 and bold,
      // where the sixteen-colour rule gives 9.
      e.fg = AnsiColor(fg & 7);
      e.bg = AnsiColor(bg);
      e.bold = (fg & 8) != 0;
      break;
    case ColourRule::Monochrome:
      // As a monochrome PC display shows it: any background is reverse
      // video; on black, a black foreground is invisible and a blue one
      // underlined; bit 3 is intensity, bit 7 blink.
      e.bold = (fg & 8) != 0;
      // The background is tested first, so black on any other background counts as reverse video
      // and stays visible. The colours themselves keep ScreenCell's defaults.
      if (bg != 0) {
        e.reverse = true;
      } else if ((fg & 7) == 0) {
        e.glyph = U' ';  // drawn as a plain blank
        e.bold = false;
        e.blink = false;
      } else if ((fg & 7) == 1) {
        e.underline = true;
      }
      break;
  }
  return e;
}

// What a person sees: a blank shows its background (its foreground in
// reverse video) and an underline, nothing of its other attributes.
bool Matches(const ScreenCell& got, const ScreenCell& want) {
  // The emulator keeps a wide character's look on its first cell only.
  if (got.glyph == kSecondHalf || want.glyph == kSecondHalf) return got.glyph == want.glyph;
  if (got.glyph == U' ' && want.glyph == U' ') {
    const int shownGot = got.reverse ? got.fg : got.bg;
    const int shownWant = want.reverse ? want.fg : want.bg;
    // Comparing the shown colour is not enough: with default colours a reversed blank and a plain
    // one both yield kDefaultColor, though they look different. Hence the separate check of
    // reverse.
    return shownGot == shownWant && got.reverse == want.reverse && got.underline == want.underline;
  }
  return got.glyph == want.glyph && got.fg == want.fg && got.bg == want.bg &&
         got.bold == want.bold && got.blink == want.blink && got.reverse == want.reverse &&
         got.underline == want.underline;
}

}  // namespace

// Rows and columns count from 1 and name cells of the expected screen; each is looked up
// `scrolled` rows higher and `shifted` columns further right. With scrolled = 1, expected row 2 is
// sought on row 1, so a caller starts at 1 + scrolled to stay on the screen.
std::vector<std::string> CompareScreen(const PtySession& s, const ScreenBuffer& expected,
                                       ColourRule rule, int firstRow, int lastRow,
                                       std::size_t limit, int scrolled, int shifted) {
  std::vector<std::string> out;
  std::size_t total = 0;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = expected.at(column, row);
      const ScreenCell want = Expected(cell, rule);
      const ScreenCell got = CellAt(s, column + shifted, row - scrolled);
      if (Matches(got, want)) continue;
      // Differences past the limit are still counted for the closing line: 45 of them with a limit
      // of 20 give 20 entries and "... 25 more cells differ".
      if (++total > limit) continue;
      char where[64];
      std::snprintf(where, sizeof where, "(%d,%d) code %02X attr %02X: ", column + shifted,
                    row - scrolled, cell.ch, cell.attr);
      out.push_back(where + ("want " + Describe(want)) + ", got " + Describe(got));
    }
  }
  if (total > limit) out.push_back("... " + std::to_string(total - limit) + " more cells differ");
  return out;
}

std::string ScreenPictures(const PtySession& s, const ScreenBuffer& expected, ColourRule rule) {
  std::string out = "each row: want, got, ^ where they differ\n";
  for (int row = 1; row <= kScreenRows; ++row) {
    std::u32string want, got;
    std::string marks;
    bool differs = false;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell w = Expected(expected.at(column, row), rule);
      const ScreenCell g = CellAt(s, column, row);
      // A wide character already takes two columns when printed, so its second half adds nothing
      // to the text. The marks get one character for each cell and so stay lined up.
      if (w.glyph != kSecondHalf) want += w.glyph;
      if (g.glyph != kSecondHalf) got += g.glyph;
      const bool same = Matches(g, w);
      marks += same ? ' ' : '^';
      differs = differs || !same;
    }
    char label[8];
    // The label is three characters wide, like the indent of the two lines below it, so the
    // columns stand under each other.
    std::snprintf(label, sizeof label, "%02d ", row);
    out += label + Utf8(want) + "\n   " + Utf8(got) + "\n";
    if (differs) out += "   " + marks + "\n";
  }
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

int ShownKeyCount(const PtySession& s) {
  int n = -1;
  // The row "KEY 12: 97" gives 12; a row that does not begin with a key count gives -1, which no
  // real count can be.
  if (std::sscanf(RowText(s, kKeyRow).c_str(), "KEY %d:", &n) != 1) return -1;
  return n;
}
