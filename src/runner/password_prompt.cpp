// The boxed password prompt over the selection list: masked entry, verdict,
// a pause to read it.
#include "runner/password_prompt.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/boxes.h"
#include "console/console.h"
#include "console/video.h"
#include "format/text_file.h"
#include "platform/wipe_memory.h"
#include "runner/menu_draw.h"
#include "runner/menu_model.h"
#include "runner/runner.h"

namespace {

constexpr int kFieldRow = 8;
constexpr int kFieldColumn = 4;
constexpr int kFieldWidth = 30;
constexpr char kEmptyCell = '\xB0';   // ░
constexpr char kMarkedCell = '\xB2';  // ▓
constexpr int kVerdictPauseMs = 1500;

// The typed characters, as many as fit the password's 70 columns (and no
// more than a line holds). A fixed buffer, so that no copy of the entry is
// left in freed memory; wiped before the prompt returns.
struct Entry {
  std::array<char32_t, kMaxLineLength> chars{};
  std::size_t length = 0;
  int columns = 0;
  // A character did not fit: the entry keeps what fits, and later ones are
  // refused until a Backspace makes room.
  bool full = false;

  std::u32string_view View() const { return {chars.data(), length}; }
  ~Entry() {
    WipeMemory(chars.data(), sizeof chars);
    length = 0;
    columns = 0;
  }
};

// Appends the character if it fits.
bool Append(Entry& entry, char32_t ch) {
  const int width = CharWidth(ch);
  if (entry.full || entry.length == entry.chars.size() || entry.columns + width > kMaxMenuText) {
    entry.full = true;
    return false;
  }
  entry.chars[entry.length++] = ch;
  entry.columns += width;
  return true;
}

void RemoveLast(Entry& entry) {
  const char32_t ch = entry.chars[--entry.length];
  entry.chars[entry.length] = 0;
  entry.columns -= CharWidth(ch);
  entry.full = false;
}

void DrawPrompt(Console& con) {
  ClrScr(con);
  DrawBox(con, 1, 5, 36, 9);
  GotoXY(con, 3, 6);
  Write(con, "Please enter password to continue");
  GotoXY(con, 1, 7);
  Write(con, "\xC3" + HorizontalRule(35) + "\xB4");
  GotoXY(con, 3, kFieldRow);
  Write(con, ">");
  Write(con, std::string(kFieldWidth, kEmptyCell));
  GotoXY(con, kFieldColumn, kFieldRow);
}

// One key for the prompt: every key counts, also keys that arrive together
// (a paste, or fast typing over ssh), and an extended key is the character
// of its scan code (Left, 75, is a K).
char32_t ReadPromptKey(Console& con) {
  return ReadKeyPress(con).code;
}

// The field shows one mark per character of the entry, whatever its width,
// at most one per cell: nothing is ever written past it, however long the
// entry grows.
void TakeEntry(Console& con, Entry& entry) {
  for (;;) {
    const char32_t code = ReadPromptKey(con);
    if (code == ascii::kEnter) return;
    if (code == ascii::kBackspace) {
      if (entry.length == 0) continue;
      RemoveLast(entry);
      if (entry.length < static_cast<std::size_t>(kFieldWidth)) {
        GotoXY(con, kFieldColumn + static_cast<int>(entry.length), kFieldRow);
        WriteChar(con, static_cast<std::uint8_t>(kEmptyCell));
        GotoXY(con, kFieldColumn + static_cast<int>(entry.length), kFieldRow);
      }
      continue;
    }
    if (Append(entry, code) && entry.length <= static_cast<std::size_t>(kFieldWidth)) {
      WriteChar(con, static_cast<std::uint8_t>(kMarkedCell));
    }
  }
}

}  // namespace

bool PasswordMatches(std::u32string_view entry, std::u32string_view password) {
  const std::size_t n = entry.size() > password.size() ? entry.size() : password.size();
  // Compare every character regardless of the first mismatch, so the timing
  // reveals nothing about how much of the entry was right.
  volatile char32_t difference = entry.size() == password.size() ? 0 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t a = i < entry.size() ? entry[i] : 0;
    const char32_t b = i < password.size() ? password[i] : 0;
    difference = difference | (a ^ b);
  }
  return difference == 0 && !entry.empty();
}

bool AskSelectionPassword(Runner& runner) {
  Console& con = runner.con;
  DrawPrompt(con);

  bool right = false;
  {
    Entry entry;
    TakeEntry(con, entry);
    right = PasswordMatches(entry.View(), runner.model.Current().password);
  }

  GotoXY(con, 3, kFieldRow);
  Write(con, "       Password is ");
  // The title's text colour is black on a monochrome display, which would be
  // invisible on the black background here: the verdict is then white.
  const int verdictColor = runner.colors.titleTextColor == 0 ? 15 : runner.colors.titleTextColor;
  if (right) {
    TextColor(con, verdictColor);
    Write(con, "CORRECT      ");
  } else {
    TextColor(con, verdictColor + 128);
    Write(con, "WRONG        ");
    WriteChar(con, 7);
  }
  NormalVideo(con);
  Delay(con, kVerdictPauseMs);
  return right;
}
