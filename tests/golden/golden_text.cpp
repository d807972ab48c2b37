// The layout of a golden file:
//
//   # what screen this is
//   # written by ./dev goldens ...
//   cursor: row R, column C, shown|hidden
//   legend:
//     a 1F white on blue            (letter, attribute byte, its colours)
//   text:
//      |....:....1....:....2 ...|   (a ruler of the 80 columns)
//   01 |... the row's characters ...|
//   attributes:
//      |....:....1....:....2 ...|
//   01 |... one legend letter a cell ...|
//
// Every row is one line, so a change of one cell is a change of one line.
#include "golden_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <set>

#include "format/encoding.h"

namespace {

constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr const char* kMadeBy =
    "# written by ./dev goldens, compared by golden_tests: not edited by hand\n";
// The letter of every attribute past the 62nd on one screen.
constexpr char kNoLetter = '?';

constexpr std::string_view kColourNames[16] = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white",
};

// A cell's character as it shows in the file: control codes as their
// pictures, so that none acts on the reader's terminal or vanishes.
char32_t ShownChar(const Cell& cell) {
  const char32_t ch = cell.ch;
  if (ch == 0) return U' ';
  if (ch < 0x20) return 0x2400 + ch;
  if (ch == 0x7F) return 0x2421;
  if ((ch >= 0x80 && ch < 0xA0) || (ch >= 0xD800 && ch < 0xE000) || ch > 0x10FFFF) return 0xFFFD;
  return ch;
}

std::string Ruler() {
  std::string ruler = "   |";
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (column % 10 == 0) {
      ruler += static_cast<char>('0' + column / 10 % 10);
    } else {
      ruler += column % 5 == 0 ? ':' : '.';
    }
  }
  return ruler + "|\n";
}

std::string RowLabel(int row) {
  char label[8];
  std::snprintf(label, sizeof label, "%02d |", row);
  return label;
}

// The legend for this screen: the entries of `previous` for attributes the
// screen still uses, then the new ones in the order they first appear,
// each with the first letter no other entry holds; in letter order.
Legend ScreenLegend(const ScreenBuffer& screen, const Legend& previous) {
  std::vector<std::uint8_t> used;
  for (const Cell& cell : screen.cells) {
    if (std::find(used.begin(), used.end(), cell.attr) == used.end()) used.push_back(cell.attr);
  }
  Legend legend;
  std::set<char> taken;
  std::set<std::uint8_t> lettered;
  for (const LegendEntry& entry : previous) {
    const bool onScreen = std::find(used.begin(), used.end(), entry.attr) != used.end();
    const bool letter = kLetters.find(entry.letter) != std::string_view::npos;
    if (!onScreen || !letter || taken.count(entry.letter) || lettered.count(entry.attr)) continue;
    legend.push_back(entry);
    taken.insert(entry.letter);
    lettered.insert(entry.attr);
  }
  for (const std::uint8_t attr : used) {
    if (lettered.count(attr)) continue;
    const auto free = std::find_if(kLetters.begin(), kLetters.end(),
                                   [&](char letter) { return taken.count(letter) == 0; });
    if (free == kLetters.end()) continue;
    legend.push_back(LegendEntry{*free, attr});
    taken.insert(*free);
    lettered.insert(attr);
  }
  std::sort(legend.begin(), legend.end(), [](const LegendEntry& a, const LegendEntry& b) {
    return kLetters.find(a.letter) < kLetters.find(b.letter);
  });
  return legend;
}

std::string LegendBlock(const Legend& legend, bool unlettered) {
  std::string out = "legend:\n";
  char line[64];
  for (const LegendEntry& entry : legend) {
    std::snprintf(line, sizeof line, "  %c %02X ", entry.letter, entry.attr);
    out += line + AttrName(entry.attr) + "\n";
  }
  if (unlettered) out += std::string("  ") + kNoLetter + " -- any other attribute\n";
  return out;
}

std::string TextBlock(const ScreenBuffer& screen) {
  std::string out = "text:\n" + Ruler();
  for (int row = 1; row <= kScreenRows; ++row) {
    out += RowLabel(row);
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.at(column, row);
      // A wide character shows once, over both of its cells.
      if (cell.part != CellPart::Right) AppendUtf8(out, ShownChar(cell));
    }
    out += "|\n";
  }
  return out;
}

std::string AttributeBlock(const ScreenBuffer& screen, const std::array<char, 256>& letterOf) {
  std::string out = "attributes:\n" + Ruler();
  for (int row = 1; row <= kScreenRows; ++row) {
    out += RowLabel(row);
    for (int column = 1; column <= kScreenColumns; ++column) {
      out += letterOf[screen.at(column, row).attr];
    }
    out += "|\n";
  }
  return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// One line of the diff: ' ' in both, '-' only in the expected text, '+'
// only in the actual one; with the line numbers (0-based) before it.
struct DiffLine {
  char kind;
  std::size_t expectedAt, actualAt;
  std::string_view text;
};

// The longest common subsequence of the lines, walked from the front.
std::vector<DiffLine> DiffLines(const std::vector<std::string_view>& a,
                                const std::vector<std::string_view>& b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] =
          a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::vector<DiffLine> out;
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      out.push_back({' ', i, j, a[i]});
      ++i, ++j;
    } else if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
      out.push_back({'-', i, j, a[i]});
      ++i;
    } else {
      out.push_back({'+', i, j, b[j]});
      ++j;
    }
  }
  return out;
}

std::string HunkHeader(const std::vector<DiffLine>& lines, std::size_t from, std::size_t to) {
  std::size_t expectedCount = 0, actualCount = 0;
  for (std::size_t k = from; k < to; ++k) {
    if (lines[k].kind != '+') ++expectedCount;
    if (lines[k].kind != '-') ++actualCount;
  }
  // As diff -u numbers them: an empty side names the line before it.
  const std::size_t expectedStart = lines[from].expectedAt + (expectedCount ? 1 : 0);
  const std::size_t actualStart = lines[from].actualAt + (actualCount ? 1 : 0);
  char header[96];
  std::snprintf(header, sizeof header, "@@ -%zu,%zu +%zu,%zu @@\n", expectedStart, expectedCount,
                actualStart, actualCount);
  return header;
}

}  // namespace

std::string ColourName(int colour) {
  return std::string(kColourNames[colour & 0x0F]);
}

std::string AttrName(std::uint8_t attr) {
  std::string name = ColourName(AttrForeground(attr)) + " on " + ColourName(AttrBackground(attr));
  if (AttrBlink(attr)) name += ", blinking";
  return name;
}

Legend LegendOf(std::string_view golden) {
  Legend legend;
  bool inLegend = false;
  for (const std::string_view line : SplitLines(golden)) {
    if (line == "legend:") {
      inLegend = true;
      continue;
    }
    if (!inLegend) continue;
    // "  a 1F white on blue"
    if (line.size() < 7 || line.substr(0, 2) != "  " || line[3] != ' ') break;
    unsigned attr = 0;
    const std::string hex(line.substr(4, 2));
    if (std::sscanf(hex.c_str(), "%2X", &attr) != 1) continue;
    legend.push_back(LegendEntry{line[2], static_cast<std::uint8_t>(attr)});
  }
  return legend;
}

std::string GoldenText(std::string_view about, const ScreenBuffer& screen, const CursorView& cursor,
                       const Legend& previous) {
  const Legend legend = ScreenLegend(screen, previous);
  std::array<char, 256> letterOf;
  letterOf.fill(kNoLetter);
  for (const LegendEntry& entry : legend) letterOf[entry.attr] = entry.letter;
  const bool unlettered = std::any_of(std::begin(screen.cells), std::end(screen.cells),
                                      [&](const Cell& c) { return letterOf[c.attr] == kNoLetter; });

  std::string out = "# " + std::string(about) + "\n" + kMadeBy;
  char line[80];
  std::snprintf(line, sizeof line, "cursor: row %d, column %d, %s\n", cursor.row, cursor.column,
                cursor.visible ? "shown" : "hidden");
  out += line;
  out += LegendBlock(legend, unlettered);
  out += TextBlock(screen);
  out += AttributeBlock(screen, letterOf);
  return out;
}

std::string UnifiedDiff(std::string_view expected, std::string_view actual,
                        std::string_view expectedName, std::string_view actualName) {
  if (expected == actual) return "";
  const std::vector<DiffLine> lines = DiffLines(SplitLines(expected), SplitLines(actual));
  constexpr std::size_t kContext = 2;
  std::string out = "--- " + std::string(expectedName) + "\n+++ " + std::string(actualName) + "\n";
  std::size_t k = 0;
  while (k < lines.size()) {
    if (lines[k].kind == ' ') {
      ++k;
      continue;
    }
    // A run of changes with its context, joined with the next run when no
    // more than two contexts' worth of equal lines stand between them.
    const std::size_t from = k >= kContext ? k - kContext : 0;
    std::size_t last = k;
    for (std::size_t t = k + 1; t < lines.size(); ++t) {
      if (lines[t].kind == ' ') continue;
      if (t - last - 1 > 2 * kContext) break;
      last = t;
    }
    const std::size_t to = std::min(lines.size(), last + kContext + 1);
    out += HunkHeader(lines, from, to);
    for (std::size_t t = from; t < to; ++t) {
      out += lines[t].kind;
      out += std::string(lines[t].text) + "\n";
    }
    k = to;
  }
  return out;
}
