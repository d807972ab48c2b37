// Keys, mouse reports and junk run together in one stream, cut into reads
// at random places: what comes out must not depend on where the reads were
// cut, and no sequence may leave state behind that changes the next key.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/terminal/input_decoder.h"
#include "decoder_events.h"

namespace {

struct Token {
  std::string bytes;
  std::vector<InputEvent> events;
  bool needsTimeout = false;  // only a pause ends it (a lone Esc)
};

std::vector<Token> Vocabulary() {
  return {
      {"a", {K('a')}},
      {"7", {K('7')}},
      {"\r", {K(ascii::kEnter)}},
      {"\x7f", {K(ascii::kBackspace)}},
      {"\x03", {K(3)}},
      {"\xc3\xa9", {K(U'é')}},
      {"\xe2\x94\x80", {K(U'─')}},
      {"\xe2\x82\xac", {K(U'€')}},
      {"\xf0\x9f\x98\x80", {K(0x1F600)}},
      {"\x1b", {K(ascii::kEsc)}, true},
      {"\x1b"
       "d",
       {X(scan::kAltD)}},
      {"\x1b[A", {X(scan::kUp)}},
      {"\x1bOB", {X(scan::kDown)}},
      {"\x1b[1;5C", {X(scan::kRight)}},
      {"\x1b[3~", {X(scan::kDel)}},
      {"\x1b[21~", {X(scan::kF10)}},
      {"\x1b[[E", {X(scan::kF5)}},
      {"\x1b[<35;10;5M", {Move(10, 5)}},
      {"\x1b[<0;4;2m", {Release(0, 4, 2)}},
      {"\x1b[<64;4;2M", {}},
      {std::string("\x1b[M") + char(32 + 35) + char(32 + 9) + char(32 + 9), {Move(9, 9)}},
      {"\x1b[?1;2c", {}},
      {"\x1b[200~", {}},
      {"\x1b[9;9;9z", {}},
  };
}

TEST(InputStream, SameEventsHoweverTheReadsAreCut) {
  const std::vector<Token> vocabulary = Vocabulary();
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string stream;
    std::vector<std::size_t> timeoutsAt;  // stream offsets where a pause falls
    std::vector<InputEvent> expected;
    const int length = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      const Token& t = vocabulary[random() % vocabulary.size()];
      stream += t.bytes;
      expected.insert(expected.end(), t.events.begin(), t.events.end());
      // A lone Esc must be followed by a pause; others may be.
      if (t.needsTimeout || random() % 4 == 0) timeoutsAt.push_back(stream.size());
    }

    InputDecoder d;
    std::vector<InputEvent> got;
    std::size_t pos = 0;
    std::size_t nextPause = 0;
    while (pos < stream.size()) {
      std::size_t end = std::min(stream.size(), pos + 1 + random() % 9);
      // A read never runs across a pause.
      if (nextPause < timeoutsAt.size()) end = std::min(end, timeoutsAt[nextPause]);
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
      DecoderFeed(d, std::span<const std::uint8_t>(bytes + pos, end - pos), got);
      pos = end;
      if (nextPause < timeoutsAt.size() && timeoutsAt[nextPause] == pos) {
        DecoderTimeout(d, got);
        ++nextPause;
      }
    }
    ASSERT_EQ(Describe(got), Describe(expected)) << "stream: " << Visible(stream);
    ASSERT_FALSE(DecoderPending(d));
  }
}

TEST(InputStream, ArbitraryBytesNeverGiveAnOutOfRangeEvent) {
  std::mt19937 random(7);
  InputDecoder d;
  std::vector<InputEvent> out;
  for (int i = 0; i < 200000; ++i) {
    // Bias towards the bytes that steer the state machine.
    static const std::uint8_t kInteresting[] = {0x1b, '[', 'O', '<', ';', 'M', 'm', '~', '1', '3'};
    const std::uint8_t b =
        random() % 2 ? kInteresting[random() % 10] : static_cast<std::uint8_t>(random());
    DecoderFeed(d, b, out);
    if (random() % 64 == 0) DecoderTimeout(d, out);
  }
  for (const InputEvent& e : out) {
    if (e.kind == InputKind::Key) continue;
    ASSERT_NE(e.kind, InputKind::Terminate);
    ASSERT_GE(e.column, 1);
    ASSERT_LE(e.column, 9999);
    ASSERT_GE(e.row, 1);
    ASSERT_LE(e.row, 9999);
    ASSERT_TRUE(e.button == 0 || e.button == 1);
  }
}

}  // namespace
