// Code page 437 as the terminal shows it: the Unicode glyph of every code,
// its UTF-8 form, a plain fallback for terminals without UTF-8, and the way
// back from a typed Unicode character to its code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// 0x00 shows as a space; 0x01-0x1F and 0x7F as the PC's display glyphs, not
// as control codes; 0x80-0xFF as the usual CP437 mapping (0xFF is U+00A0).
inline constexpr std::array<char32_t, 256> kCp437Unicode = {
    // 0x00
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    // 0x10
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 0xB0
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■',
    U'\u00A0',
};

// The UTF-8 bytes of the code's glyph (1 to 3 bytes).
std::string_view Cp437Utf8(std::uint8_t code);

// The code page 437 code whose glyph is `ch`, or -1 when it has none.
// U+0020 gives 0x20 (not 0x00, which only displays as a space).
int UnicodeToCp437(char32_t ch);

// Line-drawing roles a terminal without UTF-8 can still draw through its
// alternate character set. Double lines fall back to the single ones.
enum class LineRole : std::uint8_t {
  None,
  UpperLeft, UpperRight, LowerLeft, LowerRight,
  TeeRight,  // ├
  TeeLeft,   // ┤
  TeeDown,   // ┬
  TeeUp,     // ┴
  Horizontal, Vertical, Cross,
  Shade, Block,
  Diamond, Bullet, Degree, PlusMinus, LessEqual, GreaterEqual, Pi, Sterling,
  ArrowLeft, ArrowRight, ArrowUp, ArrowDown,
};

// What to draw where the glyph cannot be: a line-drawing role (None when the
// code has none) and a plain ASCII character, used when the role cannot be
// drawn either.
struct Cp437Fallback {
  LineRole role;
  char ascii;
};
Cp437Fallback Cp437FallbackFor(std::uint8_t code);
