// The editor's first steps: colours, the frame, which file to edit (asked for
// when it is not given or not there) and a new file's template.
#include "editor/editor_startup.h"

#include <fcntl.h>

#include <cerrno>

#include "console/boxes.h"
#include "console/locale_text.h"
#include "console/runtime_error.h"
#include "console/video.h"
#include "editor/editor_frame.h"
#include "editor/file_exists.h"
#include "editor/file_refusal.h"
#include "editor/line_list.h"
#include "format/mdf_name.h"

namespace {

// The prompt's frame and its inner area (screen coordinates).
constexpr int kPromptLeft = 10, kPromptTop = 5, kPromptRight = 70, kPromptBottom = 13;
constexpr int kInnerLeft = 11, kInnerTop = 6, kInnerRight = 69, kInnerBottom = 12;
// The input bar is row 9, columns 12-68; ten rows tall so that the line end
// after Enter cannot scroll it away.
constexpr int kBarLeft = 12, kBarTop = 9, kBarRight = 68, kBarBottom = 18;
constexpr int kBarWidth = kBarRight - kBarLeft + 1;
// One cell fewer than the bar, so that the cursor after the last character
// is still in the bar: at its right edge it would wrap below, and Backspace
// could not come back.
constexpr int kMaxTypedName = kBarWidth - 1;
// The create question and a refusal share row 6 of the inner window (screen
// row 11); a refusal stands under the bar, as wide as the bar.
constexpr int kQuestionRow = 6;
constexpr int kRefusalColumn = kBarLeft - kInnerLeft + 1;

constexpr std::size_t kMaxFileName = 255;

const char* const kTemplate[] = {
    ".............................................................",
    ".QikPik MENU DEFINITION FILE",
    ".WRITTEN BY:",
    ".DATE WRITTEN:",
    ".NOTES:         CUSTOMIZE THIS FILE TO YOUR NEEDS",
    ".............................................................",
    "%Title of the First Menu Screen",
    ".............................................................",
    "*One Option",
    "?Description of One Option",
    "+ECHO COMMANDS EXECUTED FOR THE FIRST",
    "+ECHO MENU OPTION.",
    ".............................................................",
    "%Title of the Second Menu Screen",
    ".............................................................",
    "*Another Option",
    "?Description of Another Option",
    "+ECHO COMMANDS EXECUTED FOR",
    "+ECHO ANOTHER OPTION.",
};

[[noreturn]] void FileError(Editor& editor, FileOp op, int err, std::string_view verb,
                            const std::string& name) {
  std::string place(verb);
  place += ' ';
  place += name;
  RuntimeError(editor.con, RuntimeErrorCode(op, err), place);
}

// The question row in the prompt's text colours, emptied: a refusal shown
// before must not stay beside what comes now.
void ClearQuestionRow(Editor& editor) {
  Console& con = editor.con;
  TextColor(con, editor.colors.PromptTextFg);
  TextBackground(con, editor.colors.PromptTextBg);
  Window(con, kInnerLeft, kInnerTop, kInnerRight, kInnerBottom);
  GotoXY(con, 1, kQuestionRow);
  ClrEol(con);
}

// Asks whether to create the missing file; clears the question afterwards.
bool AskToCreate(Editor& editor) {
  Console& con = editor.con;
  HideCursor(con, true);
  ClearQuestionRow(editor);
  GotoXY(con, 10, kQuestionRow);
  Write(con, "File does not exist--create it? [Y/N] ");
  WriteChar(con, 7);
  HideCursor(con, false);
  const bool yes = AskYesNo(con);
  GotoXY(con, 1, kQuestionRow);
  ClrEol(con);
  return yes;
}

// Says why the name was not taken; it stays until the next name is checked.
void ShowRefusal(Editor& editor, const Refusal& refusal) {
  Console& con = editor.con;
  ClearQuestionRow(editor);
  GotoXY(con, kRefusalColumn, kQuestionRow);
  // As cells: a name's control bytes are glyphs here, and nothing wraps.
  WriteCells(con, RefusalText(refusal, kBarWidth));
  WriteChar(con, 7);
}

}  // namespace

void SetEditorColors(Editor& editor) {
  editor.colors = IsColorDisplay(editor.con) ? kEditorColorSet : kEditorMonochromeSet;
  // A terminal has no video mode to set; what stays of the switch is the
  // cleared screen it left.
  Console& con = editor.con;
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  TextColor(con, 7);
  TextBackground(con, 0);
  ClrScr(con);
}

void WriteTemplate(Editor& editor, const std::string& name) {
  // Only a file that is not there is created: the name may have come into
  // being since the question told the user it does not exist, and must
  // then never be overwritten.
  TextWriter writer;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) FileError(editor, FileOp::Create, errno, "creating", name);
  writer.fd = fd;
  for (const char* line : kTemplate) WriteTextLine(writer, line);
  WriteTextLine(writer, "#END OF " + name);
  if (const int err = FlushTextWriter(writer); err != 0) {
    FileError(editor, FileOp::Write, err, "writing", name);
  }
  if (const int err = CloseTextWriter(writer); err != 0) {
    FileError(editor, FileOp::Close, err, "closing", name);
  }
}

namespace {

// `refusal`: why the name given before was not taken, shown at once.
void AskFileName(Editor& editor, std::string& name, const Refusal& refusal) {
  Console& con = editor.con;
  const EditorColors& colors = editor.colors;
  DrawFramedWindow(con, kPromptLeft, kPromptTop, kPromptRight, kPromptBottom, "",
                   colors.PromptFrameFg, colors.PromptFrameBg, colors.PromptTextFg,
                   colors.PromptTextBg);
  ClrScr(con);
  WriteLn(con);
  WriteLn(con, " Enter the name of a definition file to create or edit:");
  if (!refusal.subject.empty()) ShowRefusal(editor, refusal);
  HideCursor(con, false);

  for (bool found = false; !found;) {
    ReverseVideo(con);
    Window(con, kBarLeft, kBarTop, kBarRight, kBarBottom);
    GotoXY(con, 1, 1);
    ClrEol(con);
    name = ToLocaleBytes(ReadLine(con, kMaxTypedName));
    if (name.empty()) name = kDefaultMdfName;
    name = AddMdfExtension(name);
    if (FileExists(name)) {
      found = true;
    } else if (const Refusal why = FileRefusal(name); !why.subject.empty()) {
      ShowRefusal(editor, why);
    } else if (AskToCreate(editor)) {
      WriteTemplate(editor, name);
      found = true;
    }
  }
  NormalVideo(con);
  HideCursor(con, true);
}

}  // namespace

void SelectDefinitionFile(Editor& editor, std::string& name) {
  name = AddMdfExtension(name);
  // A name too long to keep is asked for again rather than cut into
  // another file's name.
  if (name == ".MDF" || name.size() > kMaxFileName) {
    AskFileName(editor, name, {});
  } else if (!FileExists(name)) {
    // A missing file is simply asked for; anything else is said.
    AskFileName(editor, name, FileRefusal(name));
  }
  if (const int err = OpenTextReader(editor.reader, name); err != 0) {
    FileError(editor, FileOp::Open, err, "opening", name);
  }
  HideCursor(editor.con, true);
}

void EditorStartup(Editor& editor, const std::string* fileArgument) {
  Console& con = editor.con;
  HideCursor(con, true);
  if (con.backend) con.backend->SetMouseReporting(false);
  SetEditorColors(editor);
  DrawEditorFrame(editor);
  SaveScreen(con);
  editor.CurrentFileName = fileArgument ? *fileArgument : std::string();
  SelectDefinitionFile(editor, editor.CurrentFileName);
  RestoreScreen(con, kListLeft, kListTop, kListRight, kListBottom);
  DrawStatusLine(editor);
  LoadAndShowFirstPage(editor);
}
