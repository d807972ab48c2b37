#include "console/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder_events.h"

namespace {

struct Case {
  std::string bytes;
  std::vector<InputEvent> expected;
  bool timeoutAfter = false;  // the Esc timeout passes after the bytes
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    InputDecoder d;
    std::vector<InputEvent> got = Decode(d, c.bytes);
    if (c.timeoutAfter) DecoderTimeout(d, got);
    EXPECT_EQ(Describe(got), Describe(c.expected)) << "bytes: " << Visible(c.bytes);
    EXPECT_FALSE(DecoderPending(d)) << "left pending after: " << Visible(c.bytes);
  }
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(InputDecoder, PlainAndControlKeys) {
  RunCases({
      {"a", {K('a')}},
      {"Z~ ", {K('Z'), K('~'), K(' ')}},
      {"\r", {K(ascii::kEnter)}},
      {"\n", {K(ascii::kCtrlJ)}},
      {"\r\n", {K(ascii::kEnter), K(ascii::kCtrlJ)}},
      {"\x7f", {K(ascii::kBackspace)}},
      {"\b", {K(ascii::kBackspace)}},
      {"\t", {K(ascii::kTab)}},
      {"\x03", {K(3)}},
      {"\x1a", {K(ascii::kCtrlZ)}},
      {Bytes({0}), {X(scan::kCtrlAt)}},
  });
}

TEST(InputDecoder, CursorAndEditingKeysInEveryDialect) {
  RunCases({
      // xterm normal mode, tmux, screen, the Linux console
      {"\x1b[A", {X(scan::kUp)}},
      {"\x1b[B", {X(scan::kDown)}},
      {"\x1b[C", {X(scan::kRight)}},
      {"\x1b[D", {X(scan::kLeft)}},
      {"\x1b[H", {X(scan::kHome)}},
      {"\x1b[F", {X(scan::kEnd)}},
      // application cursor mode
      {"\x1bOA", {X(scan::kUp)}},
      {"\x1bOB", {X(scan::kDown)}},
      {"\x1bOC", {X(scan::kRight)}},
      {"\x1bOD", {X(scan::kLeft)}},
      {"\x1bOH", {X(scan::kHome)}},
      {"\x1bOF", {X(scan::kEnd)}},
      // VT220 editing keypad
      {"\x1b[1~", {X(scan::kHome)}},
      {"\x1b[2~", {X(scan::kIns)}},
      {"\x1b[3~", {X(scan::kDel)}},
      {"\x1b[4~", {X(scan::kEnd)}},
      {"\x1b[5~", {X(scan::kPgUp)}},
      {"\x1b[6~", {X(scan::kPgDn)}},
      // rxvt Home and End
      {"\x1b[7~", {X(scan::kHome)}},
      {"\x1b[8~", {X(scan::kEnd)}},
      // modifiers are ignored: the plain key
      {"\x1b[1;5A", {X(scan::kUp)}},
      {"\x1b[1;2D", {X(scan::kLeft)}},
      {"\x1b[3;5~", {X(scan::kDel)}},
      {"\x1b[5;3~", {X(scan::kPgUp)}},
      {"\x1bO5A", {X(scan::kUp)}},
      {"\x1b[2^", {X(scan::kIns)}},
      {"\x1b[3$", {X(scan::kDel)}},
      {"\x1b[a", {X(scan::kUp)}},
      {"\x1bOd", {X(scan::kLeft)}},
      // Shift+Tab
      {"\x1b[Z", {X(scan::kShiftTab)}},
  });
}

TEST(InputDecoder, FunctionKeysInEveryDialect) {
  RunCases({
      {"\x1bOP", {X(scan::kF1)}},
      {"\x1bOQ", {X(scan::kF2)}},
      {"\x1bOR", {X(scan::kF3)}},
      {"\x1bOS", {X(scan::kF4)}},
      {"\x1b[11~", {X(scan::kF1)}},
      {"\x1b[12~", {X(scan::kF2)}},
      {"\x1b[13~", {X(scan::kF3)}},
      {"\x1b[14~", {X(scan::kF4)}},
      {"\x1b[15~", {X(scan::kF5)}},
      {"\x1b[17~", {X(scan::kF6)}},
      {"\x1b[18~", {X(scan::kF7)}},
      {"\x1b[19~", {X(scan::kF8)}},
      {"\x1b[20~", {X(scan::kF9)}},
      {"\x1b[21~", {X(scan::kF10)}},
      {"\x1b[23~", {X(scan::kF11)}},
      {"\x1b[24~", {X(scan::kF12)}},
      // Linux console F1-F5
      {"\x1b[[A", {X(scan::kF1)}},
      {"\x1b[[B", {X(scan::kF2)}},
      {"\x1b[[C", {X(scan::kF3)}},
      {"\x1b[[D", {X(scan::kF4)}},
      {"\x1b[[E", {X(scan::kF5)}},
      // modified F1-F4 (xterm) and F5 with Ctrl
      {"\x1b[1;2P", {X(scan::kF1)}},
      {"\x1b[1;5S", {X(scan::kF4)}},
      {"\x1bO2Q", {X(scan::kF2)}},
      {"\x1b[15;5~", {X(scan::kF5)}},
  });
}

TEST(InputDecoder, AltLettersGiveTheirScanCodes) {
  const char* letters = "qwertyuiopasdfghjklzxcvbnm";
  const int scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  std::vector<Case> cases;
  for (int i = 0; i < 26; ++i) {
    cases.push_back({std::string("\x1b") + letters[i], {X(scans[i])}});
    // ESC O starts a sequence: Alt+Shift+O is known only once nothing follows.
    const char upper = static_cast<char>(letters[i] - 'a' + 'A');
    cases.push_back({std::string("\x1b") + upper, {X(scans[i])}, upper == 'O'});
  }
  cases.push_back(
      {"\x1b"
       "1",
       {X(scan::kAlt1)}});
  cases.push_back(
      {"\x1b"
       "0",
       {X(scan::kAlt1 + 9)}});
  RunCases(cases);
}

TEST(InputDecoder, LoneEscapeNeedsTheTimeout) {
  InputDecoder d;
  EXPECT_EQ(Describe(Decode(d, "\x1b")), "(none)");
  EXPECT_TRUE(DecoderPending(d));
  std::vector<InputEvent> out;
  DecoderTimeout(d, out);
  EXPECT_EQ(Describe(out), "Esc");
  EXPECT_FALSE(DecoderPending(d));
  // The next key is an ordinary one again, not Alt+key.
  EXPECT_EQ(Describe(Decode(d, "d")), "'d'");
}

TEST(InputDecoder, EscapeBeforeOtherKeys) {
  RunCases({
      {"\x1b", {K(ascii::kEsc)}, true},
      {"\x1b\x1b", {K(ascii::kEsc), K(ascii::kEsc)}, true},
      {"\x1b\x1b[A", {K(ascii::kEsc), X(scan::kUp)}},  // rxvt's Alt+Up
      {"\x1b\r", {K(ascii::kEsc), K(ascii::kEnter)}},
      {"\x1b.", {K(ascii::kEsc), K('.')}},
      {"\x1bO", {X(scan::kAltO)}, true},  // nothing followed: Alt+O
      {"\x1b[", {}, true},                // half a sequence is dropped
      {"\x1b[1;5", {}, true},
      {"\x1b[<0;1", {}, true},
      {"\x1b[M!", {}, true},
  });
}

TEST(InputDecoder, UnknownSequencesAreDroppedWhole) {
  RunCases({
      {"\x1b[?1;2cx", {K('x')}},  // device attributes reply
      {"\x1b[>41;351;0cx", {K('x')}},
      {"\x1b[12;40Rx", {X(scan::kF3), K('x')}},  // indistinguishable from modified F3
      {"\x1b[99~x", {K('x')}},
      {"\x1b[200~x", {K('x')}},  // bracketed paste marker
      {"\x1b[Ix", {K('x')}},     // focus in
      {"\x1b[2 qx", {K('x')}},   // intermediate byte
      {"\x1b[Ex", {K('x')}},     // keypad 5
      {"\x1bOZx", {K('x')}},
      {"\x1b[[Zx", {K('x')}},
      {"\x1b[27;5;9~x", {K('x')}},  // modifyOtherKeys
      {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16A"
       "x",
       {K('x')}},                     // too long
      {"\x1b[<0;10Mx", {K('x')}},     // mouse report with two numbers
      {"\x1b[<0;1;2;3Mx", {K('x')}},  // and with four
  });
}

TEST(InputDecoder, StrayBytesInsideASequence) {
  RunCases({
      {"\x1b[1\x03", {K(3)}},            // Ctrl+C is kept, the sequence is not
      {"\x1b[1\x1b[A", {X(scan::kUp)}},  // a new sequence starts
      {"\x1bO\x1b[B", {X(scan::kDown)}},
      {"\x1b[[\r", {K(ascii::kEnter)}},
      {"\x1b[1\xc3\xa9", {K(U'é')}},
  });
}

// What is typed arrives as the character itself, whatever code page 437
// has for it; a read may split a character anywhere (see InputStream).
TEST(InputDecoder, Utf8GivesTheTypedCharacter) {
  RunCases({
      {"\xc3\xa9", {K(U'é')}},
      {"\xc3\x87\xc3\xbc", {K(U'Ç'), K(U'ü')}},
      {"\xe2\x96\x91", {K(U'░')}},
      {"\xc2\xa0", {K(0xA0)}},  // no-break space
      {"\xce\xb1", {K(U'α')}},
      {"\xe2\x82\xac", {K(U'€')}},
      {"\xe4\xb8\xad", {K(U'中')}},
      {"\xf0\x9f\x98\x80", {K(0x1F600)}},  // beyond the basic plane
      // glyphs of code page 437's control range are characters, not the
      // Enter, Esc or Backspace their codes were
      {"\xe2\x99\xaa", {K(U'♪')}},
      {"\xe2\x86\x90", {K(U'←')}},
      // C1 control codes are typed by nobody
      {"\xc2\x85", {}},
      // malformed input: dropped, never taken for other keys
      {"\x80", {}},
      {"\xc0\x80", {}},          // overlong NUL
      {"\xe0\x80\xa9", {}},      // overlong
      {"\xed\xa0\x80", {}},      // surrogate
      {"\xf4\x90\x80\x80", {}},  // beyond U+10FFFF
      {"\xf5\x80\x80\x80", {}},
      {"\xc3x", {K('x')}},
      {"\xe2\x96"
       "a",
       {K('a')}},
      {"\xe2\x96\x1b[A", {X(scan::kUp)}},
  });
}

// In a single-byte locale (Latin-1, say) a byte above 7Fh is the locale's
// character; one the locale has none for is dropped.
TEST(InputDecoder, SingleByteLocaleBytes) {
  char32_t latin1[128] = {};
  for (int b = 0xA0; b < 0x100; ++b) latin1[b - 0x80] = static_cast<char32_t>(b);
  InputDecoder d;
  d.highHalf = latin1;
  std::vector<InputEvent> out;
  DecoderFeed(
      d, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("\xe9\x85\xa3"), 3),
      out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].code, U'é');
  EXPECT_EQ(out[1].code, U'£');
  EXPECT_FALSE(DecoderPending(d));
}

TEST(InputDecoder, SgrMouseReports) {
  RunCases({
      {"\x1b[<35;10;5M", {Move(10, 5)}},  // motion, no button
      {"\x1b[<32;11;6M", {Move(11, 6)}},  // motion with the left button held
      {"\x1b[<0;3;4M", {Move(3, 4)}},     // left press only moves
      {"\x1b[<0;3;4m", {Release(0, 3, 4)}},
      {"\x1b[<2;7;8m", {Release(1, 7, 8)}},   // right is our button 1
      {"\x1b[<1;7;8m", {Move(7, 8)}},         // middle is no button of ours
      {"\x1b[<8;3;4m", {Release(0, 3, 4)}},   // Alt+left
      {"\x1b[<16;3;4m", {Release(0, 3, 4)}},  // Ctrl+left
      {"\x1b[<64;3;4M", {}},                  // wheel up
      {"\x1b[<65;3;4M", {}},                  // wheel down
      {"\x1b[<128;3;4M", {}},                 // extra buttons
      // Terminal cells, wherever the frame stands: far beyond 223 too.
      {"\x1b[<35;200;60M", {Move(200, 60)}},
      {"\x1b[<0;300;90m", {Release(0, 300, 90)}},
      {"\x1b[<35;99999;99999M", {Move(9999, 9999)}},
      {"\x1b[<35;0;0M", {Move(1, 1)}},
      {"\x1b[<0;1;1M\x1b[<0;1;1m", {Move(1, 1), Release(0, 1, 1)}},
  });
}

std::string X10(int buttons, int column, int row) {
  return Bytes({0x1b, '[', 'M', 32 + buttons, 32 + column, 32 + row});
}

TEST(InputDecoder, X10MouseReports) {
  RunCases({
      {X10(0, 10, 5), {Move(10, 5)}},
      {X10(0, 10, 5) + X10(3, 11, 5), {Move(10, 5), Release(0, 11, 5)}},
      {X10(2, 10, 5) + X10(3, 10, 5), {Move(10, 5), Release(1, 10, 5)}},
      {X10(1, 10, 5) + X10(3, 10, 5), {Move(10, 5), Move(10, 5)}},  // middle
      {X10(3, 10, 5), {Move(10, 5)}},                               // a release with nothing held
      {X10(35, 12, 7), {Move(12, 7)}},                              // motion, no button
      {X10(32, 12, 7), {Move(12, 7)}},                              // dragging
      {X10(0, 1, 1) + X10(32, 2, 2) + X10(3, 3, 3), {Move(1, 1), Move(2, 2), Release(0, 3, 3)}},
      {X10(64, 10, 5), {}},  // wheel
      {X10(0, 90, 30), {Move(90, 30)}},
      {X10(0, 223, 200), {Move(223, 200)}},  // the most the encoding holds
      // Out of the encoding's range: past everything.
      {Bytes({0x1b, '[', 'M', 32 + 35, 0, 0}), {Move(9999, 9999)}},
      {X10(0, 10, 5) + "x", {Move(10, 5), K('x')}},
      // The three bytes are taken raw, whatever they are.
      {Bytes({0x1b, '[', 'M', 32 + 35, 0x1b, 32 + 2}), {Move(9999, 2)}},
  });
}

TEST(InputDecoder, PendingOnlyInsideASequence) {
  InputDecoder d;
  Decode(d, "\x1b[1;");
  EXPECT_TRUE(DecoderPending(d));
  Decode(d, "5A");
  EXPECT_FALSE(DecoderPending(d));
  Decode(d, "\xe2");
  EXPECT_TRUE(DecoderPending(d));
  Decode(d, "\x96\x91");
  EXPECT_FALSE(DecoderPending(d));
  std::vector<InputEvent> out;
  DecoderTimeout(d, out);  // a timeout with nothing pending changes nothing
  EXPECT_TRUE(out.empty());
}

}  // namespace
