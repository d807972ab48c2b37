// Fallbacks for code page 437 glyphs, chosen by visual similarity.
#include "format/text/glyph_fallback.h"

#include <array>
#include <string_view>

namespace {

// ASCII fallbacks, one per code.
constexpr std::string_view kAscii =
    " oo****oooomfdd*><|!PS_|^v><L-^v"   // 0x00-0x1F
    " !\"#$%&'()*+,-./0123456789:;<=>?"  // 0x20-0x3F
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"  // 0x40-0x5F
    "`abcdefghijklmnopqrstuvwxyz{|}~^"   // 0x60-0x7F
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 0x80-0x9F
    "aiounNao?--24!<>################"   // 0xA0-0xBF
    "################################"   // 0xC0-0xDF (box codes use their line role's)
    "aBGpSsmtFTOd8fen=+><||/~o..vn2# ";  // 0xE0-0xFF
// Cp437FallbackFor indexes this string with any byte value, so a lost or extra character must stop
// the build. Just the total is checked: one row short and another long would still pass and shift
// the codes between them.
static_assert(kAscii.size() == 256);

constexpr std::array<LineRole, 256> kRoles = [] {
  // Value-initialised, so a code not assigned below keeps role 0, which is None as long as None
  // stays first in the enum.
  std::array<LineRole, 256> r{};
  using enum LineRole;
  r[0x04] = Diamond;
  r[0x07] = Bullet;
  r[0x10] = ArrowRight;
  r[0x11] = ArrowLeft;
  r[0x18] = ArrowUp;
  r[0x19] = ArrowDown;
  r[0x1A] = ArrowRight;
  r[0x1B] = ArrowLeft;
  r[0x1E] = ArrowUp;
  r[0x1F] = ArrowDown;
  r[0x9C] = Sterling;
  r[0xB0] = r[0xB1] = r[0xB2] = Shade;
  r[0xB3] = r[0xBA] = Vertical;
  r[0xC4] = r[0xCD] = Horizontal;
  // Single, double and mixed lines share one role, named for the side the arm points to: 0xB4 (┤)
  // and 0xB9 (╣) are both TeeLeft.
  r[0xB4] = r[0xB5] = r[0xB6] = r[0xB9] = TeeLeft;
  r[0xC3] = r[0xC6] = r[0xC7] = r[0xCC] = TeeRight;
  r[0xC2] = r[0xCB] = r[0xD1] = r[0xD2] = TeeDown;
  r[0xC1] = r[0xCA] = r[0xCF] = r[0xD0] = TeeUp;
  r[0xC5] = r[0xCE] = r[0xD7] = r[0xD8] = Cross;
  r[0xDA] = r[0xC9] = r[0xD5] = r[0xD6] = UpperLeft;
  r[0xBF] = r[0xBB] = r[0xB7] = r[0xB8] = UpperRight;
  r[0xC0] = r[0xC8] = r[0xD3] = r[0xD4] = LowerLeft;
  r[0xD9] = r[0xBC] = r[0xBD] = r[0xBE] = LowerRight;
  r[0xDB] = Block;
  r[0xE3] = Pi;
  r[0xF1] = PlusMinus;
  r[0xF2] = GreaterEqual;
  r[0xF3] = LessEqual;
  r[0xF8] = Degree;
  r[0xF9] = r[0xFA] = Bullet;
  return r;
}();

// The ASCII fallback for a line role, so that a box still looks like a box.
constexpr char RoleAscii(LineRole role, char fallback) {
  // The role wins over the table: 0xC9 is '#' in kAscii, but its role UpperLeft makes it '+'.
  switch (role) {
    case LineRole::Horizontal:
      return '-';
    case LineRole::Vertical:
      return '|';
    case LineRole::UpperLeft:
    case LineRole::UpperRight:
    case LineRole::LowerLeft:
    case LineRole::LowerRight:
    case LineRole::TeeRight:
    case LineRole::TeeLeft:
    case LineRole::TeeDown:
    case LineRole::TeeUp:
    case LineRole::Cross:
      return '+';
    case LineRole::Shade:
    case LineRole::Block:
      return '#';
    default:
      // None and the roles without a case keep the table's character: Degree at 0xF8 stays 'o'.
      return fallback;
  }
}

}  // namespace

Cp437Fallback Cp437FallbackFor(std::uint8_t code) {
  return {kRoles[code], RoleAscii(kRoles[code], kAscii[code])};
}
