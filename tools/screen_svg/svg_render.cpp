// Backgrounds as one rectangle per run of a colour, line drawing and blocks
// as shapes, text as one element per run of a colour with each character
// placed on its own cell, so that any monospace font keeps the grid. Where a
// renderer places only a run's first character, the font size makes the
// usual monospace advance (0.6 em) one cell, and the blanks are kept.
#include "svg_render.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "box_glyphs.h"
#include "format/encoding.h"

namespace {

// The colours of the PC's text modes, by number.
constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

std::string Num(int n) {
  return std::to_string(n);
}

// Attributes for an element in this colour, blinking or not.
std::string Paint(const char* what, int color, bool blink) {
  std::string out = std::string(what) + "=\"" + kPalette[color] + "\"";
  if (blink) out += " class=\"blink\"";
  return out;
}

void AppendEscaped(std::string& out, char32_t ch) {
  switch (ch) {
    case U'&':
      out += "&amp;";
      return;
    case U'<':
      out += "&lt;";
      return;
    case U'>':
      out += "&gt;";
      return;
    default:
      AppendUtf8(out, ch);
  }
}

bool IsBlank(char32_t ch) {
  // The PC's NUL and 0xFF show as blanks too.
  return ch == U' ' || ch == 0 || ch == U'\u00A0';
}

void Backgrounds(std::string& out, const ScreenBuffer& screen, int columns, int rows) {
  for (int row = 1; row <= rows; ++row) {
    int column = 1;
    while (column <= columns) {
      const int bg = AttrBackground(screen.at(column, row).attr);
      int end = column;
      while (end < columns && AttrBackground(screen.at(end + 1, row).attr) == bg) ++end;
      if (bg != 0) {
        out += "<rect x=\"" + Num((column - 1) * kCellWidth) + "\" y=\"" +
               Num((row - 1) * kCellHeight) + "\" width=\"" + Num((end - column + 1) * kCellWidth) +
               "\" height=\"" + Num(kCellHeight) + "\" " + Paint("fill", bg, false) + "/>\n";
      }
      column = end + 1;
    }
  }
}

// What a cell's foreground draws: nothing, strokes, a block, or text.
enum class Ink { None, Strokes, Block, Text };

Ink InkOf(const Cell& cell) {
  if (cell.part == CellPart::Right || IsBlank(cell.ch)) return Ink::None;
  // Drawn in the background's own colour, it shows nothing.
  if (AttrForeground(cell.attr) == AttrBackground(cell.attr)) return Ink::None;
  std::vector<Stroke> ignored;
  if (AppendBoxStrokes(ignored, cell.ch, 0, 0, kCellWidth, kCellHeight)) return Ink::Strokes;
  BlockShape shape;
  if (BlockShapeOf(cell.ch, shape)) return Ink::Block;
  return Ink::Text;
}

void Shapes(std::string& out, const ScreenBuffer& screen, int columns, int rows) {
  // One path per colour and blink, in the order the colours first appear.
  std::map<std::pair<int, bool>, std::vector<Stroke>> paths;
  std::vector<std::pair<int, bool>> order;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.at(column, row);
      const Ink ink = InkOf(cell);
      const int fg = AttrForeground(cell.attr);
      const bool blink = AttrBlink(cell.attr);
      const int x = (column - 1) * kCellWidth, y = (row - 1) * kCellHeight;
      if (ink == Ink::Strokes) {
        const auto key = std::make_pair(fg, blink);
        if (!paths.contains(key)) order.push_back(key);
        AppendBoxStrokes(paths[key], cell.ch, x, y, kCellWidth, kCellHeight);
      } else if (ink == Ink::Block) {
        BlockShape s;
        BlockShapeOf(cell.ch, s);
        out += "<rect x=\"" + Num(x + s.left * kCellWidth / 8) + "\" y=\"" +
               Num(y + s.top * kCellHeight / 8) + "\" width=\"" +
               Num((s.right - s.left) * kCellWidth / 8) + "\" height=\"" +
               Num((s.bottom - s.top) * kCellHeight / 8) + "\" " + Paint("fill", fg, blink);
        if (s.percent != 100) out += " fill-opacity=\"0." + Num(s.percent) + "\"";
        out += "/>\n";
      }
    }
  }
  for (const auto& key : order) {
    out += "<path d=\"" + StrokePath(paths[key]) + "\" " + Paint("stroke", key.first, key.second) +
           "/>\n";
  }
}

void Texts(std::string& out, const ScreenBuffer& screen, int columns, int rows) {
  const int baseline = kCellHeight * 3 / 4;
  for (int row = 1; row <= rows; ++row) {
    int column = 1;
    while (column <= columns) {
      const Cell& first = screen.at(column, row);
      if (InkOf(first) != Ink::Text) {
        ++column;
        continue;
      }
      // A run goes on over blanks and text of the same look, up to its last
      // character of text.
      int last = column;
      for (int c = column + 1; c <= columns; ++c) {
        const Cell& cell = screen.at(c, row);
        const Ink ink = InkOf(cell);
        if (cell.part == CellPart::Right) continue;
        if (ink == Ink::Text && cell.attr == first.attr) {
          last = c;
        } else if (!IsBlank(cell.ch)) {
          break;
        }
      }
      std::string xs, text;
      for (int c = column; c <= last; ++c) {
        const Cell& cell = screen.at(c, row);
        if (cell.part == CellPart::Right) continue;
        if (!xs.empty()) xs += ' ';
        xs += Num((c - 1) * kCellWidth);
        AppendEscaped(text, IsBlank(cell.ch) ? U' ' : cell.ch);
      }
      out += "<text x=\"" + xs + "\" y=\"" + Num((row - 1) * kCellHeight + baseline) + "\" " +
             Paint("fill", AttrForeground(first.attr), AttrBlink(first.attr)) + ">" + text +
             "</text>\n";
      column = last + 1;
    }
  }
}

}  // namespace

std::string ScreenSvg(const ScreenBuffer& screen, const CursorView& cursor, int columns, int rows) {
  const std::string width = Num(columns * kCellWidth), height = Num(rows * kCellHeight);
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" xml:space=\"preserve\" width=\"" +
                    width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                    "\">\n";
  out +=
      "<style>text{font-family:'DejaVu Sans Mono','Liberation Mono',Consolas,Menlo,monospace;"
      "font-size:16.67px}path{fill:none;stroke-width:1.5}"
      ".blink{animation:blink 1s steps(1) infinite}"
      "@keyframes blink{50%{visibility:hidden}}</style>\n";
  out += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + kPalette[0] + "\"/>\n";
  Backgrounds(out, screen, columns, rows);
  Shapes(out, screen, columns, rows);
  Texts(out, screen, columns, rows);
  if (cursor.visible && cursor.column <= columns && cursor.row <= rows) {
    // The terminal's block cursor, over the cell in the cell's own colour.
    const Cell& cell = screen.at(cursor.column, cursor.row);
    out += "<rect x=\"" + Num((cursor.column - 1) * kCellWidth) + "\" y=\"" +
           Num((cursor.row - 1) * kCellHeight) + "\" width=\"" + Num(kCellWidth) + "\" height=\"" +
           Num(kCellHeight) + "\" " + Paint("fill", AttrForeground(cell.attr), true) +
           " fill-opacity=\"0.6\"/>\n";
  }
  out += "</svg>\n";
  return out;
}
