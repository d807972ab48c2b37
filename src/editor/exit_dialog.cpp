// Leaving a file: the save question, the save through "{TEMP}.$$$", and
// either another file or the end of the program.
#include "editor/exit_dialog.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>

#include "console/boxes.h"
#include "console/runtime_error.h"
#include "console/video.h"
#include "editor/editor_frame.h"
#include "editor/editor_startup.h"
#include "editor/line_list.h"
#include "editor/line_text.h"
#include "format/file_calls.h"
#include "format/replace_file.h"

namespace {

// Beside the definition file, so that the rename never crosses file systems;
// the new file is the same file with new contents, its links and owner kept.
constexpr ReplaceOptions kSaveOptions{.tempName = "{TEMP}.$$$", .sameFile = true};

[[noreturn]] void SaveError(Editor& editor, FileOp op, int err, std::string place) {
  RuntimeError(editor.con, RuntimeErrorCode(op, err), place);
}

[[noreturn]] void SaveFailed(Editor& editor, const ReplaceResult& failure,
                             const std::string& target) {
  std::string place = std::string(ReplaceStepVerb(failure.step)) + " " + failure.file;
  if (failure.step == ReplaceStep::Rename) place += " to " + target;
  if (!failure.keptCopy.empty()) place += ", its new contents kept in " + failure.keptCopy;
  SaveError(editor, ReplaceStepOp(failure.step), failure.error, place);
}

// The file the save replaces: the definition file itself, or the final
// target when it is a symbolic link, so that the link stays a link.
std::string SaveTarget(Editor& editor) {
  const std::string& name = editor.CurrentFileName;
  struct stat st {};
  if (SysLstat(name, st) != 0 || !S_ISLNK(st.st_mode)) return name;
  char resolved[PATH_MAX];
  // A link that leads nowhere is refused: renaming over it would replace
  // the link, not the file it was meant to name.
  if (::realpath(name.c_str(), resolved) == nullptr) {
    SaveError(editor, FileOp::Rename, errno, "resolving " + name);
  }
  return resolved;
}

void WriteLines(const Editor& editor, TextWriter& writer) {
  // The mark, as the file had it, tells the file's encoding on its own.
  if (editor.bom) WriteTextLine(writer, kUtf8Bom, LineEnd::None);
  std::string line;
  for (const LineNode* node = FirstSavedLine(editor); node; node = node->next) {
    line.clear();
    AppendSavedLine(line, *node, editor.encoding);
    WriteTextLine(writer, line, node->end);
  }
}

// Y or N, in either case; of keys typed ahead only the last counts, and
// anything else is passed over without a sound.
bool AskSave(Console& con) {
  for (;;) {
    const Key key = ReadLastKey(con);
    if (key.extended) continue;
    if (key.code == 'Y' || key.code == 'y') return true;
    if (key.code == 'N' || key.code == 'n') return false;
  }
}

}  // namespace

const LineNode* FirstSavedLine(const Editor& editor) {
  // An empty file was shown as one empty comment line; left as it was, it
  // saves back empty.
  const LineNode* first = editor.list.first;
  const bool stillEmpty =
      first && first->standIn && !first->next && first->prefix == '.' && first->text.empty();
  return stillEmpty ? nullptr : first;
}

void AppendSavedLine(std::string& line, const LineNode& node, TextEncoding encoding) {
  // An empty line of the file has no first character and is written back
  // empty. Text typed into it keeps the blank prefix cell it was shown
  // behind, so that its first character is not read back as a prefix.
  if (!node.noPrefix) {
    AppendLineChar(line, node.prefix, encoding);
  } else if (!node.text.empty()) {
    line += ' ';
  }
  line += node.text;
}

void SaveDefinitionFile(Editor& editor) {
  Console& con = editor.con;
  WriteLn(con);
  Write(con, "     Saving . . .");
  Flush(con);

  const std::string target = SaveTarget(editor);
  FileReplacement save;
  if (const ReplaceResult r = BeginReplacement(save, target, kSaveOptions); r.error != 0) {
    SaveFailed(editor, r, target);
  }
  WriteLines(editor, save.writer);
  if (const ReplaceResult r = FinishReplacement(save); r.error != 0) {
    SaveFailed(editor, r, target);
  }

  Write(con, " DONE.");
  WriteLn(con);
}

void ExitDialog(Editor& editor) {
  Console& con = editor.con;
  const EditorColors& colors = editor.colors;
  DrawFramedWindow(con, 10, 5, 70, 13, "Exiting PikSmith", colors.ExitFrameFg, colors.ExitFrameBg,
                   colors.ExitTextFg, colors.ExitTextBg);
  ClrScr(con);
  WriteLn(con);
  Write(con, "   SAVE your changes? [Y/N] ");

  HideCursor(con, false);
  const bool save = AskSave(con);
  Write(con, save ? "Yes" : "No");
  HideCursor(con, true);
  WriteLn(con);

  if (save) SaveDefinitionFile(editor);
  ReleaseNodePool(editor);
  editor.list = LineList{};

  WriteLn(con);
  Write(con, "   EDIT ANOTHER file? [Y/N] ");
  HideCursor(con, false);
  const bool another = AskYesNo(con);
  HideCursor(con, true);

  if (another) {
    NormalVideo(con);
    editor.CurrentFileName.clear();
    SelectDefinitionFile(editor, editor.CurrentFileName);
    Window(con, 1, 1, kScreenColumns, kScreenRows);
    DrawEditorFrame(editor);
    DrawStatusLine(editor);
    LoadAndShowFirstPage(editor);
    return;
  }

  Window(con, 1, 1, kScreenColumns, kScreenRows);
  TextBackground(con, 0);
  ClrScr(con);
  HideCursor(con, false);
  EndProgram(con, 0);
}
