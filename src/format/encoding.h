// Detects a definition file's encoding from its bytes, and decodes and
// encodes its texts. A file is UTF-8 when it starts with a byte-order mark,
// or is valid UTF-8 with at least one multi-byte sequence; otherwise code
// page 437, byte for byte. Pure ASCII reads the same either way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class TextEncoding : std::uint8_t {
  Ascii,  // no byte above 7Fh: compatible with both others
  Cp437,
  Utf8,
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Incremental encoding detection over a file's bytes as they are read, so
// a file is read only once however long it is.
struct EncodingScan {
  bool bom = false;        // the first bytes were a byte-order mark
  bool high = false;       // a byte above 7Fh was seen
  bool multibyte = false;  // a complete multi-byte UTF-8 sequence was seen
  bool invalid = false;    // a byte invalid in UTF-8 at that position
  // Inside a sequence: the continuation bytes still needed, the character
  // so far, the sequence's length, and the smallest code point of that
  // length (to reject overlong forms).
  std::uint8_t need = 0;
  std::uint8_t length = 0;
  char32_t partial = 0;
  std::uint64_t fed = 0;       // bytes so far
  std::uint8_t markBytes = 0;  // how many of them matched the byte-order mark
};

void ScanBytes(EncodingScan& scan, std::string_view bytes);
// The encoding of all the bytes fed; a truncated sequence at the end is invalid.
TextEncoding ScannedEncoding(const EncodingScan& scan);
// The encoding of a whole file's bytes.
TextEncoding DetectEncoding(std::string_view bytes);

// One UTF-8 character from the front of `bytes`: its code point and length.
// An invalid or truncated sequence gives U+FFFD with length 1. Empty: length 0.
struct DecodedChar {
  char32_t ch;
  std::size_t length;
};
DecodedChar DecodeUtf8Char(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t ch);
std::string EncodeUtf8(std::u32string_view text);

// Decodes a text of the file. Code page 437 (and ASCII) bytes become the
// code page's glyphs (Cp437Char), so every byte round-trips when the text
// is written out again.
std::u32string DecodeText(std::string_view bytes, TextEncoding encoding);
// Whether the encoding can represent the character; ASCII covers the glyphs
// of code page 437's 7-bit codes (what its bytes decode to).
bool CanEncode(char32_t ch, TextEncoding encoding);
// Encodes the text; a character the encoding cannot represent (see
// CanEncode) is dropped.
std::string EncodeText(std::u32string_view text, TextEncoding encoding);
