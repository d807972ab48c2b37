#include "editor/name_prompt.h"

#include "console/boxes.h"
#include "console/video.h"
#include "editor/shown_name.h"
#include "format/text/locale_text.h"

namespace {

// The prompt's frame and its inner area (screen coordinates).
constexpr int kPromptLeft = 10, kPromptTop = 5, kPromptRight = 70, kPromptBottom = 13;
constexpr int kInnerLeft = 11, kInnerTop = 6, kInnerRight = 69, kInnerBottom = 12;
// The input bar is row 9, columns 12-68; ten rows tall so that the newline
// after Enter cannot scroll it away.
constexpr int kBarLeft = 12, kBarTop = 9, kBarRight = 68, kBarBottom = 18;
constexpr int kBarWidth = kBarRight - kBarLeft + 1;
// One cell narrower than the bar, so the cursor after the last character
// stays in the bar: at its right edge it would wrap to the next row, and
// Backspace could not return.
constexpr int kMaxTypedName = kBarWidth - 1;
// Questions and refusals share row 6 of the inner window (screen row 11); a
// refusal goes under the bar, as wide as the bar.
constexpr int kQuestionRow = 6;
constexpr int kQuestionColumn = 10;
constexpr int kRefusalColumn = kBarLeft - kInnerLeft + 1;
constexpr int kHintRow = 7;
// A question stands in the bar's columns with room for "Yes" behind it.
constexpr int kAnswerCells = 3;

// Clears the question row in the prompt's text colours, so that an earlier
// refusal does not remain beside the next text.
void ClearQuestionRow(Editor& editor) {
  Console& con = editor.con;
  TextColor(con, editor.colors.PromptTextFg);
  TextBackground(con, editor.colors.PromptTextBg);
  Window(con, kInnerLeft, kInnerTop, kInnerRight, kInnerBottom);
  GotoXY(con, 1, kQuestionRow);
  ClrEol(con);
}

// The bar in reverse video, emptied, as the text window.
void OpenBar(Editor& editor) {
  Console& con = editor.con;
  ReverseVideo(con);
  Window(con, kBarLeft, kBarTop, kBarRight, kBarBottom);
  GotoXY(con, 1, 1);
  ClrEol(con);
}

bool Ask(Editor& editor, int column, std::u32string_view question) {
  Console& con = editor.con;
  HideCursor(con, true);
  ClearQuestionRow(editor);
  GotoXY(con, column, kQuestionRow);
  WriteCells(con, question);
  WriteChar(con, 7);
  HideCursor(con, false);
  const bool yes = AskYesNo(con);
  GotoXY(con, 1, kQuestionRow);
  ClrEol(con);
  return yes;
}

}  // namespace

void DrawNamePrompt(Editor& editor, std::string_view heading) {
  Console& con = editor.con;
  const EditorColors& colors = editor.colors;
  DrawFramedWindow(con, kPromptLeft, kPromptTop, kPromptRight, kPromptBottom, "",
                   colors.PromptFrameFg, colors.PromptFrameBg, colors.PromptTextFg,
                   colors.PromptTextBg);
  ClrScr(con);
  WriteLn(con);
  WriteLn(con, heading);
  HideCursor(con, false);
}

TypedName ReadNameInBar(Editor& editor, const std::string& start) {
  OpenBar(editor);
  // A name the bar cannot hold as it would be typed back (too long, or
  // bytes that are no character of the locale) is not offered for editing:
  // it could only come back as another name.
  std::u32string startChars = FromLocaleBytes(start);
  if (TextWidth(startChars) > kMaxTypedName || ToLocaleBytes(startChars) != start) {
    startChars.clear();
  }
  const LineInput input = ReadNameLine(editor.con, kMaxTypedName, startChars);
  return {ToLocaleBytes(input.line), input.gaveUp};
}

void ShowNameInBar(Editor& editor, const std::string& name) {
  OpenBar(editor);
  WriteCells(editor.con, FittedText(ShownName(name), kMaxTypedName));
}

void ShowPromptHint(Editor& editor, std::string_view hint) {
  Console& con = editor.con;
  TextColor(con, editor.colors.PromptTextFg);
  TextBackground(con, editor.colors.PromptTextBg);
  Window(con, kInnerLeft, kInnerTop, kInnerRight, kInnerBottom);
  GotoXY(con, 1, kHintRow);
  Write(con, hint);
}

void ShowPromptRefusal(Editor& editor, const Refusal& refusal) {
  Console& con = editor.con;
  ClearQuestionRow(editor);
  GotoXY(con, kRefusalColumn, kQuestionRow);
  // Written as cells: a name's control bytes show as glyphs, and nothing wraps.
  WriteCells(con, RefusalText(refusal, kBarWidth));
  WriteChar(con, 7);
}

bool AskInPrompt(Editor& editor, std::string_view question) {
  return Ask(editor, kQuestionColumn, DecodeText(question, TextEncoding::Cp437));
}

bool AskInPromptNaming(Editor& editor, const Refusal& question) {
  return Ask(editor, kRefusalColumn, RefusalText(question, kBarWidth - kAnswerCells));
}

void EndNamePrompt(Editor& editor) {
  NormalVideo(editor.con);
  HideCursor(editor.con, true);
}
