// Each line-drawing character as its four arms (none, single or double), and
// the arms as strokes that meet their neighbours' at the cell edges.
#include "box_glyphs.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Arms {
  char32_t ch;
  int left, right, up, down;  // 0 none, 1 single, 2 double
};

constexpr Arms kArms[] = {
    {U'─', 1, 1, 0, 0}, {U'│', 0, 0, 1, 1}, {U'┌', 0, 1, 0, 1}, {U'┐', 1, 0, 0, 1},
    {U'└', 0, 1, 1, 0}, {U'┘', 1, 0, 1, 0}, {U'├', 0, 1, 1, 1}, {U'┤', 1, 0, 1, 1},
    {U'┬', 1, 1, 0, 1}, {U'┴', 1, 1, 1, 0}, {U'┼', 1, 1, 1, 1}, {U'═', 2, 2, 0, 0},
    {U'║', 0, 0, 2, 2}, {U'╒', 0, 2, 0, 1}, {U'╓', 0, 1, 0, 2}, {U'╔', 0, 2, 0, 2},
    {U'╕', 2, 0, 0, 1}, {U'╖', 1, 0, 0, 2}, {U'╗', 2, 0, 0, 2}, {U'╘', 0, 2, 1, 0},
    {U'╙', 0, 1, 2, 0}, {U'╚', 0, 2, 2, 0}, {U'╛', 2, 0, 1, 0}, {U'╜', 1, 0, 2, 0},
    {U'╝', 2, 0, 2, 0}, {U'╞', 0, 2, 1, 1}, {U'╟', 0, 1, 2, 2}, {U'╠', 0, 2, 2, 2},
    {U'╡', 2, 0, 1, 1}, {U'╢', 1, 0, 2, 2}, {U'╣', 2, 0, 2, 2}, {U'╤', 2, 2, 0, 1},
    {U'╥', 1, 1, 0, 2}, {U'╦', 2, 2, 0, 2}, {U'╧', 2, 2, 1, 0}, {U'╨', 1, 1, 2, 0},
    {U'╩', 2, 2, 2, 0}, {U'╪', 2, 2, 1, 1}, {U'╫', 1, 1, 2, 2}, {U'╬', 2, 2, 2, 2},
};

// Half the distance between the two strokes of a double line.
constexpr int kGap = 3;

int Offset(int weight) {
  return weight == 2 ? kGap : 0;
}

void Horizontal(std::vector<Stroke>& strokes, int y, int x1, int x2) {
  if (x1 != x2) strokes.push_back(Stroke{true, y, std::min(x1, x2), std::max(x1, x2)});
}

void Vertical(std::vector<Stroke>& strokes, int x, int y1, int y2) {
  if (y1 != y2) strokes.push_back(Stroke{false, x, std::min(y1, y2), std::max(y1, y2)});
}

// Where a single arm stops short of the centre: through when the opposite
// arm goes on, else at the line across it (its near stroke when that line
// runs through, its far one at a corner).
int SingleEnd(int centre, int opposite, int acrossA, int acrossB, int towardsFar) {
  if (opposite != 0) return centre;
  if (acrossA == 2 && acrossB == 2) return centre - towardsFar * kGap;
  if (acrossA == 2 || acrossB == 2) return centre + towardsFar * kGap;
  return centre;
}

}  // namespace

bool AppendBoxStrokes(std::vector<Stroke>& path, char32_t ch, int x, int y, int width, int height) {
  const Arms* arms = nullptr;
  for (const Arms& a : kArms) {
    if (a.ch == ch) arms = &a;
  }
  if (arms == nullptr) return false;
  const int cx = x + width / 2, cy = y + height / 2;
  const int right = x + width, bottom = y + height;
  const Arms& a = *arms;

  // Horizontal arms: `side` -1 for the left one, +1 for the right one.
  for (const int side : {-1, 1}) {
    const int weight = side < 0 ? a.left : a.right;
    const int opposite = side < 0 ? a.right : a.left;
    const int edge = side < 0 ? x : right;
    if (weight == 1) {
      Horizontal(path, cy, edge, SingleEnd(cx, opposite, a.up, a.down, -side));
    } else if (weight == 2) {
      // The upper stroke meets the up arm's stroke on this side, else the
      // down arm's on the far side; the lower one the other way round.
      const int upper = a.up ? cx + side * Offset(a.up) : a.down ? cx - side * Offset(a.down) : cx;
      const int lower = a.down ? cx + side * Offset(a.down) : a.up ? cx - side * Offset(a.up) : cx;
      Horizontal(path, cy - kGap, edge, upper);
      Horizontal(path, cy + kGap, edge, lower);
    }
  }
  for (const int side : {-1, 1}) {
    const int weight = side < 0 ? a.up : a.down;
    const int opposite = side < 0 ? a.down : a.up;
    const int edge = side < 0 ? y : bottom;
    if (weight == 1) {
      Vertical(path, cx, edge, SingleEnd(cy, opposite, a.left, a.right, -side));
    } else if (weight == 2) {
      const int leftEnd = a.left    ? cy + side * Offset(a.left)
                          : a.right ? cy - side * Offset(a.right)
                                    : cy;
      const int rightEnd = a.right  ? cy + side * Offset(a.right)
                           : a.left ? cy - side * Offset(a.left)
                                    : cy;
      Vertical(path, cx - kGap, edge, leftEnd);
      Vertical(path, cx + kGap, edge, rightEnd);
    }
  }
  return true;
}

std::string StrokePath(std::vector<Stroke> strokes) {
  std::sort(strokes.begin(), strokes.end());
  std::string path;
  for (std::size_t i = 0; i < strokes.size();) {
    Stroke joined = strokes[i++];
    while (i < strokes.size() && strokes[i].horizontal == joined.horizontal &&
           strokes[i].at == joined.at && strokes[i].from <= joined.to) {
      joined.to = std::max(joined.to, strokes[i++].to);
    }
    const std::string at = std::to_string(joined.at), from = std::to_string(joined.from);
    path += joined.horizontal ? "M" + from + " " + at + "H" : "M" + at + " " + from + "V";
    path += std::to_string(joined.to);
  }
  return path;
}

bool BlockShapeOf(char32_t ch, BlockShape& shape) {
  struct Block {
    char32_t ch;
    BlockShape shape;
  };
  static constexpr Block kBlocks[] = {
      {U'█', {0, 0, 8, 8, 100}}, {U'▀', {0, 0, 8, 4, 100}}, {U'▄', {0, 4, 8, 8, 100}},
      {U'▌', {0, 0, 4, 8, 100}}, {U'▐', {4, 0, 8, 8, 100}}, {U'░', {0, 0, 8, 8, 25}},
      {U'▒', {0, 0, 8, 8, 50}},  {U'▓', {0, 0, 8, 8, 75}},
  };
  for (const Block& b : kBlocks) {
    if (b.ch == ch) {
      shape = b.shape;
      return true;
    }
  }
  return false;
}
