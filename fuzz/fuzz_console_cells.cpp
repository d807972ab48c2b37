// The console's operations in any order, on characters of every width in a
// UTF-8 locale: no cell ever holds half a character (a left half without its
// right one beside it, or the other way round), and the cursor stays in the
// window.
#include <clocale>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "memory_file.h"

namespace {

// Characters of widths 0, 1 and 2 and the control codes output acts on.
constexpr char32_t kAlphabet[] = {U'a',  U'é', U'€', U'═', U'中', U'日', 0xFF21, 0x0301,
                                  U'\t', 7,    8,    10,   13,    0,     U' ',   0x1F600};

void CheckCells(const Console& con) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const CellPart part = con.screen.at(c, row).part;
      if (part == CellPart::Left) {
        FUZZ_CHECK(c < kScreenColumns && con.screen.at(c + 1, row).part == CellPart::Right);
      }
      if (part == CellPart::Right) {
        FUZZ_CHECK(c > 1 && con.screen.at(c - 1, row).part == CellPart::Left);
      }
    }
  }
  FUZZ_CHECK(con.x >= con.left && con.x <= con.right && con.y >= con.top && con.y <= con.bottom);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  FUZZ_CHECK(utf8);
  Console con;
  std::size_t pos = 0;
  auto next = [&] { return pos < size ? data[pos++] : std::uint8_t{0}; };
  while (pos < size) {
    const std::uint8_t op = next();
    switch (op % 9) {
      case 0: {
        const int left = 1 + next() % 80, top = 1 + next() % 25;
        Window(con, left, top, left + next() % 80, top + next() % 25);
        break;
      }
      case 1:
        GotoXY(con, 1 + next() % 80, 1 + next() % 25);
        break;
      case 2:
      case 3: {
        std::u32string text;
        for (int n = next() % 16; n > 0; --n) text += kAlphabet[next() % std::size(kAlphabet)];
        if (op % 9 == 2) {
          Write(con, std::u32string_view(text));
        } else {
          WriteCells(con, std::u32string_view(text));
        }
        break;
      }
      case 4:
        ClrEol(con);
        break;
      case 5:
        InsLine(con);
        break;
      case 6:
        DelLine(con);
        break;
      case 7:
        ClrScr(con);
        break;
      case 8:
        WriteChar(con, next());
        break;
    }
    CheckCells(con);
  }
  return 0;
}
