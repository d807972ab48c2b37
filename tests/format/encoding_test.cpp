// Which encoding a file's bytes are in, and its texts as characters and
// back.
#include "format/encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "format/text_file.h"
#include "temp_dir.h"

namespace {

struct DetectCase {
  const char* name;
  std::string bytes;
  TextEncoding encoding;
};

TEST(Encoding, DecidedFromTheBytes) {
  const DetectCase cases[] = {
      {"empty", "", TextEncoding::Ascii},
      {"ASCII only", "%Main Menu\r\n*Run\r\n", TextEncoding::Ascii},
      {"ASCII control bytes", "+a\tb\x01\x7f\r\n", TextEncoding::Ascii},
      {"byte-order mark", "\xEF\xBB\xBF%Menu\r\n", TextEncoding::Utf8},
      {"only the mark", "\xEF\xBB\xBF", TextEncoding::Utf8},
      // The mark wins over what follows.
      {"mark, then a CP437 byte", "\xEF\xBB\xBF%Men\x81\r\n", TextEncoding::Utf8},
      {"valid two-byte", "%Caf\xC3\xA9\r\n", TextEncoding::Utf8},
      {"valid three-byte", "?\xE2\x82\xAC and \xE4\xB8\xAD", TextEncoding::Utf8},
      {"valid four-byte", "*\xF0\x9F\x98\x80", TextEncoding::Utf8},
      {"CP437 box drawing", "\xD5\xCD\xCD\xB8\r\n\xB3 \xB3", TextEncoding::Cp437},
      {"CP437 accent", "%Men\x81\r\n", TextEncoding::Cp437},
      {"a lone continuation byte", "a\x80z", TextEncoding::Cp437},
      {"valid, then one invalid byte", "\xC3\xA9 and \xFF", TextEncoding::Cp437},
      {"overlong two-byte", "\xC0\xAF", TextEncoding::Cp437},
      {"overlong three-byte", "\xE0\x80\xAF", TextEncoding::Cp437},
      {"surrogate", "\xED\xA0\x80", TextEncoding::Cp437},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Cp437},
      {"cut at the end", "\xC3\xA9\xE2\x82", TextEncoding::Cp437},
      {"lead before ASCII",
       "\xC3"
       "a",
       TextEncoding::Cp437},
      {"mark cut short", "\xEF\xBB", TextEncoding::Cp437},
  };
  for (const DetectCase& c : cases) {
    EXPECT_EQ(DetectEncoding(c.bytes), c.encoding) << c.name;
    // Fed a byte at a time, as a reader's refills may cut anywhere.
    EncodingScan scan;
    for (char b : c.bytes) ScanBytes(scan, std::string_view(&b, 1));
    EXPECT_EQ(ScannedEncoding(scan), c.encoding) << c.name << ", byte by byte";
  }
}

TEST(Encoding, TextsComeBackAsTheirBytes) {
  // Every byte of code page 437, NUL included, is one character and back.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::u32string text = DecodeText(all, TextEncoding::Cp437);
  ASSERT_EQ(text.size(), 256u);
  EXPECT_EQ(text[0], U'\0');
  EXPECT_EQ(text[0x01], U'☺');
  EXPECT_EQ(text[0x09], U'○');
  EXPECT_EQ(text[0x82], U'é');
  EXPECT_EQ(text[0xCD], U'═');
  EXPECT_EQ(text[0xFF], U'\u00A0');
  EXPECT_EQ(EncodeText(text, TextEncoding::Cp437), all);

  const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80\t";
  EXPECT_EQ(DecodeText(utf8, TextEncoding::Utf8), U"Café € 中 😀\t");
  EXPECT_EQ(EncodeText(U"Café € 中 😀\t", TextEncoding::Utf8), utf8);
  // An invalid byte is one replacement character each, and decoding goes on.
  EXPECT_EQ(DecodeText("a\xFF\xC3z", TextEncoding::Utf8), U"a\uFFFD\uFFFDz");
}

TEST(Encoding, WhatEachEncodingHolds) {
  struct Case {
    char32_t ch;
    bool ascii, cp437, utf8;
  } cases[] = {
      {U'a', true, true, true},    {U'☺', true, true, true},  // CP437 0x01
      {U'é', false, true, true},   {U'═', false, true, true},     {U'€', false, false, true},
      {U'中', false, false, true}, {0x1F600, false, false, true}, {0xD800, false, false, false},
  };
  for (const Case& c : cases) {
    const auto code = static_cast<std::uint32_t>(c.ch);
    EXPECT_EQ(CanEncode(c.ch, TextEncoding::Ascii), c.ascii) << std::hex << code;
    EXPECT_EQ(CanEncode(c.ch, TextEncoding::Cp437), c.cp437) << std::hex << code;
    EXPECT_EQ(CanEncode(c.ch, TextEncoding::Utf8), c.utf8) << std::hex << code;
  }
  // What cannot be held is left out.
  EXPECT_EQ(EncodeText(U"a€é", TextEncoding::Cp437), "a\x82");
}

// The reader tells the file's encoding once it has read it, and leaves a
// byte-order mark out of the first line.
TEST(Encoding, TheReaderScansEveryByteAndDropsTheMark) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    TextEncoding encoding;
    bool bom;
  } cases[] = {
      {"\xEF\xBB\xBF%Caf\xC3\xA9\r\n*Run\r\n", {"%Caf\xC3\xA9", "*Run"}, TextEncoding::Utf8, true},
      {"\xEF\xBB\xBF", {}, TextEncoding::Utf8, true},
      {"%Men\x81\n", {"%Men\x81"}, TextEncoding::Cp437, false},
      // Beyond the 255 bytes a line keeps, the bytes still count.
      {"*" + std::string(300, 'x') + "\xC3\xA9\n",
       {"*" + std::string(254, 'x')},
       TextEncoding::Utf8,
       false},
      // After a 1Ah nothing is the file's.
      {"%Menu\x1A\xFF", {"%Menu"}, TextEncoding::Ascii, false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string file = dir.Write("e.mdf", c.bytes);
    TextReader reader;
    ASSERT_EQ(OpenTextReader(reader, file), 0);
    std::vector<std::string> lines;
    std::string line;
    while (ReadTextLine(reader, line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << Escaped(c.bytes);
    EXPECT_EQ(ScannedEncoding(reader.scan), c.encoding) << Escaped(c.bytes);
    EXPECT_EQ(reader.scan.bom, c.bom) << Escaped(c.bytes);
    CloseTextReader(reader);
  }
}

}  // namespace
