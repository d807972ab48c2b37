// The wait that tells a lone Esc from the start of an escape sequence, on a
// clock the test sets: Esc acts 25 ms after it came and not a millisecond
// before, and a sequence is whole however its reads fall within that wait.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/terminal/input_decoder.h"
#include "decoder_events.h"

namespace {

// Bytes read at a moment, or, without bytes, a look at the clock then.
struct Step {
  std::int64_t atMs;
  std::string bytes;
  std::string eventsSoFar;  // every event since the start
  std::int64_t waitLeftMs;  // what DecoderWaitMs says after the step
};

struct WaitCase {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class EscapeWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(EscapeWait, ActsAtItsTime) {
  InputDecoder d;
  std::vector<InputEvent> events;
  for (const Step& step : GetParam().steps) {
    if (step.bytes.empty()) {
      DecoderTick(d, step.atMs, events);
    } else {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(step.bytes.data());
      DecoderFeedAt(d, std::span<const std::uint8_t>(bytes, step.bytes.size()), step.atMs, events);
    }
    const std::string what = (step.bytes.empty() ? "look" : "read " + Visible(step.bytes)) +
                             " at " + std::to_string(step.atMs);
    EXPECT_EQ(Describe(events), step.eventsSoFar) << what;
    EXPECT_EQ(DecoderWaitMs(d, step.atMs), step.waitLeftMs) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clock, EscapeWait,
    ::testing::Values(
        WaitCase{"LoneEscActsAfter25Ms",
                 {{1000, "\x1b", "(none)", 25},
                  {1010, "", "(none)", 15},
                  {1024, "", "(none)", 1},
                  {1025, "", "Esc", -1},
                  {1400, "", "Esc", -1}}},
        WaitCase{"SequenceSplitWithinTheWaitIsOneKey",
                 {{1000, "\x1b", "(none)", 25}, {1024, "", "(none)", 1}, {1024, "[A", "Up", -1}}},
        WaitCase{"SequenceSplitInItsParametersIsOneKey",
                 {{1000, "\x1b[1;5", "(none)", 25}, {1024, "C", "Right", -1}}},
        // Each byte that comes gives the next its own full wait.
        WaitCase{"WaitCountsFromTheLatestByte",
                 {{1000, "\x1b[", "(none)", 25},
                  {1020, "1", "(none)", 25},
                  {1044, "", "(none)", 1},
                  {1044, "~", "Home", -1}}},
        WaitCase{
            "SplitAfterTheWaitIsEscThenKeys",
            {{1000, "\x1b", "(none)", 25}, {1025, "", "Esc", -1}, {1030, "[A", "Esc '[' 'A'", -1}}},
        WaitCase{"EscOWithNothingAfterIsAltO",
                 {{1000, "\x1bO", "(none)", 25},
                  {1024, "", "(none)", 1},
                  {1025, "", "Alt+O", -1},
                  {1026, "A", "Alt+O 'A'", -1}}},
        // Two at once: the first was a key, the second still waits.
        WaitCase{"EscEscIsOneKeyAndOneWait",
                 {{1000, "\x1b\x1b", "Esc", 25}, {1025, "", "Esc Esc", -1}}},
        WaitCase{"NothingPendingNeverWaits",
                 {{1000, "a", "'a'", -1}, {1000, "", "'a'", -1}, {5000, "", "'a'", -1}}}),
    [](const ::testing::TestParamInfo<WaitCase>& p) { return std::string(p.param.name); });

}  // namespace
