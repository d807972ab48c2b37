// Which encoding a definition file is in, decided from its bytes, and its
// texts as characters and back. A file is UTF-8 when it starts with a
// byte-order mark, or when it is valid UTF-8 holding at least one multi-byte
// sequence; otherwise code page 437, read byte for byte. A file of ASCII
// only reads the same either way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class TextEncoding : std::uint8_t {
  Ascii,  // no byte above 7Fh: either of the others
  Cp437,
  Utf8,
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The bytes of a file, looked at as they are read, so that a file is read
// only once however long it is.
struct EncodingScan {
  bool bom = false;        // the first bytes were a byte-order mark
  bool high = false;       // a byte above 7Fh came
  bool multibyte = false;  // a whole multi-byte UTF-8 sequence came
  bool invalid = false;    // a byte that valid UTF-8 cannot have there
  // Inside a sequence: the bytes still wanted, the character so far, the
  // sequence's length, and the least character of that length.
  std::uint8_t need = 0;
  std::uint8_t length = 0;
  char32_t partial = 0;
  std::uint64_t fed = 0;       // bytes so far
  std::uint8_t markBytes = 0;  // of them, how many began the byte-order mark
};

void ScanBytes(EncodingScan& scan, std::string_view bytes);
// The encoding of all the bytes fed; a sequence cut off at the end is invalid.
TextEncoding ScannedEncoding(const EncodingScan& scan);
// The encoding of a whole file's bytes.
TextEncoding DetectEncoding(std::string_view bytes);

// One UTF-8 character from the front of `bytes`: its code point and length.
// An invalid or cut sequence gives U+FFFD and a length of 1. Empty: length 0.
struct DecodedChar {
  char32_t ch;
  std::size_t length;
};
DecodedChar DecodeUtf8Char(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t ch);
std::string EncodeUtf8(std::u32string_view text);

// A text of the file as characters. Code page 437 (and ASCII) bytes become
// the characters the code page shows for them (Cp437Char), so that every
// byte comes back when the text is written out again.
std::u32string DecodeText(std::string_view bytes, TextEncoding encoding);
// Whether the encoding holds the character; ASCII holds the characters of
// the 7-bit codes of code page 437 (what its bytes decode to).
bool CanEncode(char32_t ch, TextEncoding encoding);
// The text's bytes in the encoding; a character it cannot hold (see
// CanEncode) is left out.
std::string EncodeText(std::u32string_view text, TextEncoding encoding);
