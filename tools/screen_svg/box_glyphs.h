// Line-drawing characters as strokes: drawn rather than taken from a font,
// so that frames join across cells whatever font the viewer has.
#pragma once

#include <string>
#include <vector>

// A straight stroke: along `at` (a row's y when horizontal, else a column's
// x) from `from` to `to`, from < to.
struct Stroke {
  bool horizontal;
  int at;
  int from;
  int to;
  friend auto operator<=>(const Stroke&, const Stroke&) = default;
};

// Appends the strokes of `ch` in the cell whose top-left corner is (x, y),
// `width` by `height` pixels; false when `ch` is no line-drawing character
// this knows.
bool AppendBoxStrokes(std::vector<Stroke>& strokes, char32_t ch, int x, int y, int width,
                      int height);

// The strokes as SVG path data, those that meet or overlap on one line
// joined into one.
std::string StrokePath(std::vector<Stroke> strokes);

// The part of the cell a block or shade character covers, and how densely.
struct BlockShape {
  int left = 0, top = 0, right = 0, bottom = 0;  // in eighths of the cell
  int percent = 100;                             // of the foreground colour
};
// False when `ch` is no block or shade character.
bool BlockShapeOf(char32_t ch, BlockShape& shape);
