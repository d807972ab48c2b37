// Characters beyond code page 437 on a real terminal: themselves in a UTF-8
// locale, a wide one over two cells; in the C locale an ASCII stand-in or
// "?", and never a byte above 7Fh.
#include <gtest/gtest.h>

#include <string>

#include "e2e_fixture.h"
#include "probe_fixture.h"
#include "test_card.h"

namespace {

const std::string kText = "Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC \xE2\x98\xBA|";

ProbeRun TextRun(std::string locale) {
  ProbeRun run = WithArgs({"--text", kText});
  run.locale = std::move(locale);
  return run;
}

class ProbeTextUtf8 : public ::testing::TestWithParam<const char*> {};

TEST_P(ProbeTextUtf8, ShowsTheCharactersThemselves) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, TextRun(GetParam()), &error)) << error;
  // Columns: C a f é _ 中中 文文 _ € _ ☺ |
  const char32_t want[] = {U'C',  U'a',        U'f', U'é', U' ', U'中', kSecondHalf,
                           U'文', kSecondHalf, U' ', U'€', U' ', U'☺',  U'|'};
  for (int i = 0; i < static_cast<int>(std::size(want)); ++i) {
    const ScreenCell c = CellAt(s, 1 + i, kTextRow);
    EXPECT_EQ(c.glyph, want[i]) << "column " << 1 + i << "\n" << ScreenDump(s);
    // The second cell keeps no colour of its own.
    if (want[i] != U' ' && want[i] != kSecondHalf) {
      EXPECT_EQ(c.fg, 15) << "column " << 1 + i;
    }
  }
  // The row's other cells are still as the card has them.
  EXPECT_EQ(CellAt(s, 15, kTextRow).glyph, U' ');
}

INSTANTIATE_TEST_SUITE_P(Locales, ProbeTextUtf8, ::testing::Values("C.UTF-8", "en_US.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           std::string name = p.param;
                           std::erase_if(name, [](char c) { return c == '.' || c == '-'; });
                           return name;
                         });

TEST(ProbeText, CLocaleShowsStandInsAndSendsOnlyAscii) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, TextRun("C"), &error)) << error;
  for (unsigned char b : s.transcript) ASSERT_LT(b, 0x80) << "byte " << int(b);
  // é has a code page 437 code, whose stand-in is e; the rest has none but
  // ☺, which is code 01h, shown as o.
  EXPECT_EQ(TextAt(s, 1, kTextRow, 12), "Cafe ?? ? o|") << ScreenDump(s);
}

// In a Latin-1 locale what Latin-1 has goes out as its byte there (é as
// E9h), and the rest as stand-ins: nothing is sent as UTF-8.
TEST(ProbeText, Latin1LocaleSendsLatin1) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, TextRun("en_US.ISO-8859-1"), &error)) << error;
  EXPECT_NE(s.transcript.find("Caf\xE9 ?? ? o|"), std::string::npos) << TranscriptTail(s, 2000);
  EXPECT_EQ(s.transcript.find("\xC3\xA9"), std::string::npos);
  EXPECT_EQ(s.transcript.find("\xE2\x82\xAC"), std::string::npos);
}

}  // namespace
