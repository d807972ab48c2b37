// Leaving a file: the save question, the save through "{TEMP}.$$$", and
// either another file or the end of the program.
#include "editor/exit_dialog.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/boxes.h"
#include "console/runtime_error.h"
#include "console/video.h"
#include "editor/editor_frame.h"
#include "editor/editor_startup.h"
#include "editor/line_list.h"
#include "editor/line_text.h"
#include "format/temp_files.h"

namespace {

constexpr std::string_view kTempName = "{TEMP}.$$$";

[[noreturn]] void SaveError(Editor& editor, FileOp op, int err, std::string place) {
  RuntimeError(editor.con, RuntimeErrorCode(op, err), place);
}

// The file the save replaces: the definition file itself, or the final
// target when it is a symbolic link, so that the link stays a link.
std::string SaveTarget(Editor& editor) {
  const std::string& name = editor.CurrentFileName;
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
  char resolved[PATH_MAX];
  // A link that leads nowhere is refused: renaming over it would replace
  // the link, not the file it was meant to name.
  if (::realpath(name.c_str(), resolved) == nullptr) {
    SaveError(editor, FileOp::Rename, errno, "resolving " + name);
  }
  return resolved;
}

// The temporary file is ours from its creation until it is renamed into
// place or removed; meanwhile any end of the program removes it.
void NoteTemp(Editor& editor, const std::string& temp) {
  editor.savingTemp = temp;
  editor.savingTempSlot = RegisterTempFile(temp);
}

void ForgetTemp(Editor& editor) {
  editor.savingTemp.clear();
  ForgetTempFile(editor.savingTempSlot);
  editor.savingTempSlot = -1;
}

std::string TempBeside(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  if (slash == std::string::npos) return std::string(kTempName);
  return target.substr(0, slash + 1) + std::string(kTempName);
}

// Best effort: the rename is on the disk too, not only in the cache.
void SyncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// An incomplete temporary file is worth nothing: it goes, and the
// definition file, never touched, stays the good copy.
[[noreturn]] void AbandonTemp(Editor& editor, TextWriter& writer, FileOp op, int err,
                              std::string_view verb, const std::string& temp) {
  if (writer.fd >= 0) ::close(writer.fd);
  writer.fd = -1;
  ::unlink(temp.c_str());
  ForgetTemp(editor);
  SaveError(editor, op, err, std::string(verb) + " " + temp);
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

void SaveDefinitionFile(Editor& editor) {
  Console& con = editor.con;
  WriteLn(con);
  Write(con, "     Saving . . .");
  Flush(con);

  const std::string target = SaveTarget(editor);
  const std::string temp = TempBeside(target);
  struct stat old {};
  const bool hadFile = ::stat(target.c_str(), &old) == 0;

  // A stale file or link of that name goes first; the new one is our own.
  ::unlink(temp.c_str());
  TextWriter writer;
  // Private until it is complete; then it gets the old file's permissions.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        hadFile ? 0600 : 0666);
  if (fd < 0) SaveError(editor, FileOp::Create, errno, "creating " + temp);
  NoteTemp(editor, temp);
  writer.fd = fd;

  // An empty file was shown as one empty comment line; left as it was, it
  // saves back empty.
  const LineNode* first = editor.list.first;
  const bool stillEmpty =
      first && first->standIn && !first->next && first->prefix == '.' && first->text.empty();
  // The mark, as the file had it, tells the file's encoding on its own.
  if (editor.bom) WriteTextLine(writer, kUtf8Bom, LineEnd::None);
  std::string line;
  for (const LineNode* node = stillEmpty ? nullptr : first; node; node = node->next) {
    line.clear();
    // An empty line of the file has no first character and is written back
    // empty. Text typed into it keeps the blank prefix cell it was shown
    // behind, so that its first character is not read back as a prefix.
    if (!node->noPrefix) {
      AppendLineChar(line, node->prefix, editor.encoding);
    } else if (!node->text.empty()) {
      line += ' ';
    }
    line += node->text;
    WriteTextLine(writer, line, node->end);
  }
  if (const int err = FlushTextWriter(writer, true); err != 0) {
    AbandonTemp(editor, writer, FileOp::Write, err, "writing", temp);
  }
  if (hadFile && ::fchmod(writer.fd, old.st_mode & 07777) != 0) {
    AbandonTemp(editor, writer, FileOp::Create, errno, "creating", temp);
  }
  if (const int err = CloseTextWriter(writer); err != 0) {
    AbandonTemp(editor, writer, FileOp::Close, err, "closing", temp);
  }

  // rename replaces the old file in one step: there is never a moment
  // without it. On failure the complete new contents stay in the temp.
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ForgetTemp(editor);
    SaveError(editor, FileOp::Rename, err, "renaming " + temp + " to " + target);
  }
  ForgetTemp(editor);
  SyncDirectoryOf(target);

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
