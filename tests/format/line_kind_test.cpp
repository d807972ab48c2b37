/*
 * Checks how a line's first character decides its kind, and how the kind gives a label and an
 * ending flag. A table holds the expected values for known characters, while two sweeps use
 * kKindCharacters to divide the byte values: those in it must be recognised, and the rest of the
 * 256 must not. The last tests cover an empty line, a leading space and a byte above 7Fh.
 */
#include "format/line_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KindCase {
  char first;
  LineKind kind;
  // Padded to ten characters, as is the label for an unrecognised line.
  std::string_view label;
  bool ending;
};

// Three characters share Execute, so a kind does not lead back to a single character.
constexpr KindCase kKinds[] = {
    {'.', LineKind::Comment, "Comment   ", false},
    {'%', LineKind::Title, "Title     ", true},
    {'*', LineKind::Selection, "Selection ", true},
    {'?', LineKind::Description, "Descriptn ", false},
    {'^', LineKind::Password, "Password  ", false},
    {'@', LineKind::LoadMdf, "Load a MDF", true},
    {'+', LineKind::Execute, "Execute   ", false},
    {'!', LineKind::Execute, "Execute   ", false},
    {'-', LineKind::Execute, "Execute   ", false},
    {'=', LineKind::ExecPause, "Exec/Pause", false},
    {'>', LineKind::OutputMsg, "Output Msg", false},
    {'<', LineKind::GetInput, "Get Input ", false},
    {'#', LineKind::EndOfMdf, "End of MDF", true},
};

TEST(LineKind, EachKindCharacterGivesItsKindLabelAndEnding) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(std::string("kind character ") + c.first);
    EXPECT_EQ(ClassifyLine(static_cast<std::uint8_t>(c.first)), c.kind);
    // The overload for a whole line must agree with the one for a byte, whatever text follows.
    EXPECT_EQ(ClassifyLine(std::string(1, c.first) + "text"), c.kind);
    EXPECT_EQ(KindLabel(c.kind), c.label);
    EXPECT_EQ(IsEndingKind(c.kind), c.ending);
  }
}

TEST(LineKind, EveryEditorCharacterIsRecognised) {
  for (char c : kKindCharacters) {
    SCOPED_TRACE(std::string("kind character ") + c);
    EXPECT_NE(ClassifyLine(static_cast<std::uint8_t>(c)), LineKind::Unrecognized);
  }
}

TEST(LineKind, EveryOtherByteIsUnrecognised) {
  // An int, since an 8-bit counter would wrap from 255 to 0 and never reach 256.
  for (int b = 0; b < 256; ++b) {
    if (kKindCharacters.find(static_cast<char>(b)) != std::string_view::npos) continue;
    SCOPED_TRACE("byte " + std::to_string(b));
    EXPECT_EQ(ClassifyLine(static_cast<std::uint8_t>(b)), LineKind::Unrecognized);
  }
}

TEST(LineKind, EmptyLineIsUnrecognised) {
  EXPECT_EQ(ClassifyLine(std::string_view()), LineKind::Unrecognized);
  // A space is a character of its own, not a blank before the kind character.
  EXPECT_EQ(ClassifyLine(" *Name"), LineKind::Unrecognized);
}

TEST(LineKind, UnrecognisedLabelAndEnding) {
  EXPECT_EQ(KindLabel(LineKind::Unrecognized), "??????????");
  EXPECT_FALSE(IsEndingKind(LineKind::Unrecognized));
}

TEST(LineKind, HighByteLineIsClassifiedWithoutSignTrouble) {
  // 0xAE would be negative as a plain char.
  EXPECT_EQ(ClassifyLine(std::string_view("\xAE"
                                          "x")),
            LineKind::Unrecognized);
}

}  // namespace
