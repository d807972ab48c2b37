/*
 * Decides whether bytes are ASCII, UTF-8 or code page 437, and converts between such bytes and
 * code points. ScanBytes keeps all its state in the EncodingScan, so input may arrive in chunks
 * split anywhere, even inside a sequence; ScannedEncoding gives the verdict after the last one.
 * That verdict selects the UTF-8 or the code page path in DecodeText and EncodeText. Scanning and
 * decoding share LeadOf and Acceptable, so they agree on which sequences are valid.
 */
#include "format/encoding.h"

#include <cstring>

#include "format/cp437.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The sequence length a UTF-8 lead byte announces (0: not a lead byte) and
// the payload bits it carries.
struct Lead {
  std::uint8_t length;
  char32_t bits;
};

Lead LeadOf(std::uint8_t b) {
  if (b < 0x80) return {1, b};
  if (b >= 0xC2 && b <= 0xDF) return {2, static_cast<char32_t>(b & 0x1F)};
  if (b >= 0xE0 && b <= 0xEF) return {3, static_cast<char32_t>(b & 0x0F)};
  if (b >= 0xF0 && b <= 0xF4) return {4, static_cast<char32_t>(b & 0x07)};
  return {0, 0};  // a continuation byte, an overlong lead (C0, C1) or beyond
}

// Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
bool Acceptable(char32_t ch, std::uint8_t length) {
  // Indexed by sequence length: the smallest code point that needs that many bytes. E0 80 80
  // yields 0, below 0x800, so it is refused.
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  return ch >= kLeast[length] && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
}

}  // namespace

void ScanBytes(EncodingScan& scan, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Fast path: skip runs of ASCII, most of every file, eight bytes at a time.
    if (scan.need == 0 && scan.fed >= kUtf8Bom.size()) {
      std::uint64_t word;
      while (i + sizeof word <= bytes.size()) {
        std::memcpy(&word, bytes.data() + i, sizeof word);
        // A set top bit in one of the eight bytes stops the skip before i and fed move, so the
        // byte loop examines that word itself.
        if ((word & 0x8080808080808080ULL) != 0) break;
        i += sizeof word;
        scan.fed += sizeof word;
      }
      // The skip may have used up the input exactly; reading bytes[i] would then run past the end.
      if (i == bytes.size()) break;
    }
    const char c = bytes[i];
    const auto b = static_cast<std::uint8_t>(c);
    // markBytes equals fed only while every byte so far has matched, so one mismatch rules the
    // mark out for good, also across calls.
    if (scan.fed < kUtf8Bom.size() && scan.markBytes == scan.fed && c == kUtf8Bom[scan.fed]) {
      scan.bom = ++scan.markBytes == kUtf8Bom.size();
    }
    ++scan.fed;
    if (b >= 0x80) scan.high = true;
    if (scan.need > 0) {
      if ((b & 0xC0) != 0x80) {
        // The sequence was truncated; this byte starts a new one.
        scan.invalid = true;
        // There is no continue here, so the byte goes on to LeadOf: in E2 41, the 41 marks the
        // scan invalid and then counts as plain ASCII.
        scan.need = 0;
      } else {
        scan.partial = (scan.partial << 6) | (b & 0x3F);
        if (--scan.need == 0) {
          if (Acceptable(scan.partial, scan.length)) {
            scan.multibyte = true;
          } else {
            scan.invalid = true;
          }
        }
        continue;
      }
    }
    const Lead lead = LeadOf(b);
    if (lead.length == 0) {
      scan.invalid = true;
    } else if (lead.length > 1) {
      scan.need = static_cast<std::uint8_t>(lead.length - 1);
      scan.length = lead.length;
      scan.partial = lead.bits;
    }
  }
}

TextEncoding ScannedEncoding(const EncodingScan& scan) {
  if (scan.bom) return TextEncoding::Utf8;
  if (!scan.high) return TextEncoding::Ascii;
  // A sequence still open at the end counts against UTF-8: a lone C3 leaves need at 1 and gives
  // Cp437.
  if (scan.multibyte && !scan.invalid && scan.need == 0) return TextEncoding::Utf8;
  return TextEncoding::Cp437;
}

TextEncoding DetectEncoding(std::string_view bytes) {
  EncodingScan scan;
  ScanBytes(scan, bytes);
  return ScannedEncoding(scan);
}

DecodedChar DecodeUtf8Char(std::string_view bytes) {
  if (bytes.empty()) return {0, 0};
  const auto b = static_cast<std::uint8_t>(bytes[0]);
  const Lead lead = LeadOf(b);
  if (lead.length == 1) return {b, 1};
  // Failures consume a single byte, so decoding resumes at the very next one and a valid character
  // after a broken sequence is not swallowed.
  if (lead.length == 0 || bytes.size() < lead.length) return {kReplacement, 1};
  char32_t ch = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80) return {kReplacement, 1};
    // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
    ch = (ch << 6) | (next & 0x3F);
  }
  if (!Acceptable(ch, lead.length)) return {kReplacement, 1};
  return {ch, lead.length};
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t ch : text) AppendUtf8(out, ch);
  return out;
}

std::u32string DecodeText(std::string_view bytes, TextEncoding encoding) {
  std::u32string text;
  text.reserve(bytes.size());
  if (encoding != TextEncoding::Utf8) {
    for (const char c : bytes) text += Cp437Char(static_cast<std::uint8_t>(c));
    return text;
  }
  while (!bytes.empty()) {
    const DecodedChar d = DecodeUtf8Char(bytes);
    text += d.ch;
    bytes.remove_prefix(d.length);
  }
  return text;
}

bool CanEncode(char32_t ch, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Ascii: {
      // An ASCII file's bytes decode as the code page's 7-bit codes.
      const int code = Cp437Code(ch);
      return code >= 0 && code < 0x80;
    }
    case TextEncoding::Cp437:
      return Cp437Code(ch) >= 0;
    case TextEncoding::Utf8:
      return ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
  }
  return false;
}

std::string EncodeText(std::u32string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return EncodeUtf8(text);
  std::string out;
  out.reserve(text.size());
  for (const char32_t ch : text) {
    // Characters without a code are dropped, so the result can be shorter than the text; without
    // this check their -1 would be written as byte FF.
    if (!CanEncode(ch, encoding)) continue;
    out += static_cast<char>(Cp437Code(ch));
  }
  return out;
}
