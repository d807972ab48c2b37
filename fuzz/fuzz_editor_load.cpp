// The editor's load and save on a headless console, in a UTF-8 locale: the
// file comes back byte for byte in either encoding, but for the two changes a
// save may make (a line end, in the file's style, after a last line that had
// none; a 1Ah and what follows it dropped); the lines loaded are the lines
// the file holds, whole, a UTF-8 line's first character taken whole; and no
// cell ever holds half a character, whether pages are drawn or a line is
// walked through in the edit field.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/headless/headless_backend.h"
#include "editor/editor.h"
#include "editor/exit_dialog.h"
#include "editor/key_loop.h"
#include "editor/line_list.h"
#include "editor/line_text.h"
#include "format/cp437.h"
#include "memory_file.h"
#include "reference_lines.h"

namespace {

std::string ReadWhole(const char* name) {
  std::string bytes;
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void WriteWhole(const char* name, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(::write(fd, data, size) == static_cast<ssize_t>(size));
  ::close(fd);
}

// A fresh directory for each run, on tmpfs when there is one (each save
// syncs); not the current directory, which holds libFuzzer's own paths. A
// run that passes leaves nothing; a failed one leaves the file it saved.
std::string MakeScratchDir() {
  std::string pattern =
      ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/fuzz-editor-XXXXXX" : "/tmp/fuzz-editor-XXXXXX";
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
  return pattern;
}

// The bytes a save of the unchanged file must give, worked out from the
// bytes alone; a byte-order mark stays in front.
std::string ExpectedSave(std::string_view bytes) {
  std::string mark;
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    mark = kUtf8Bom;
    bytes.remove_prefix(kUtf8Bom.size());
  }
  std::string want(bytes.substr(0, bytes.find('\x1A')));
  if (want.empty() || want.back() == '\n' || want.back() == '\r') return mark + want;
  // The file's style is its first line's end; CR LF when it has none.
  const std::size_t first = want.find_first_of("\r\n");
  if (first == std::string::npos) return mark + want + "\r\n";
  if (want[first] == '\n') return mark + want + "\n";
  return mark + want + (first + 1 < want.size() && want[first + 1] == '\n' ? "\r\n" : "\r");
}

// The loaded line against the file's line: the first character, as the
// file's encoding reads it, then the rest of the bytes.
void CheckLine(const LineNode& node, std::string_view line, TextEncoding encoding) {
  FUZZ_CHECK(node.noPrefix == line.empty());
  if (line.empty()) return;
  const auto first = static_cast<std::uint8_t>(line[0]);
  std::size_t length = 1;
  if (encoding != TextEncoding::Utf8) {
    FUZZ_CHECK(node.prefix == Cp437Char(first));
  } else if (const DecodedChar d = DecodeUtf8Char(line); d.ch != 0xFFFD || d.length == 3) {
    FUZZ_CHECK(node.prefix == d.ch);
    length = d.length;
  } else {
    // A byte that starts no character is a prefix of its own.
    std::string bytes;
    AppendLineChar(bytes, node.prefix, encoding);
    FUZZ_CHECK(bytes == line.substr(0, 1));
  }
  FUZZ_CHECK(node.text == line.substr(length));
}

// Every wide character on the screen whole: a first half with its second
// beside it, a second half only after a first.
void CheckWholeCharacters(const ScreenBuffer& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const CellPart part = screen.at(column, row).part;
      if (part == CellPart::Left) {
        FUZZ_CHECK(column < kScreenColumns && screen.at(column + 1, row).part == CellPart::Right);
      } else if (part == CellPart::Right) {
        FUZZ_CHECK(column > 1 && screen.at(column - 1, row).part == CellPart::Left);
      }
    }
  }
}

struct ScriptEnded {};

// The pages from the first line on, a few at most, each checked.
void DrawPages(Editor& editor) {
  const LineNode* top = editor.list.first;
  for (int page = 0; page < 8 && top; ++page) {
    DrawPage(editor, top);
    CheckWholeCharacters(editor.con.screen);
    for (int row = 0; row < 19 && top; ++row) top = top->next;
  }
}

// Runs the key loop on the current line until the keys run out.
void RunKeys(Editor& editor) {
  try {
    EditorKeyLoop(editor);
  } catch (const ScriptEnded&) {
  }
}

// The edit field opened on each of the first lines and walked right through
// and past its end, then partly back; the cursor always on a character's
// first cell. Nothing is typed: the lines stay as loaded.
void WalkFields(Editor& editor, HeadlessBackend& backend) {
  constexpr std::uint8_t kRight = 77, kLeft = 75;
  LineNode* line = editor.list.first;
  for (int n = 0; n < 2 && line; ++n, line = line->next) {
    for (const int rights : {31, 63, 130}) {
      for (const int lefts : {0, rights / 2}) {
        Window(editor.con, kListLeft, kListTop, kListRight, kListBottom);
        editor.list.current = line;
        DrawPage(editor, line);
        GotoXY(editor.con, 1, 1);
        MarkCurrent(editor);
        backend.PushKey('\r');
        for (int i = 0; i < rights; ++i) backend.PushExtended(kRight);
        for (int i = 0; i < lefts; ++i) backend.PushExtended(kLeft);
        RunKeys(editor);
        CheckWholeCharacters(editor.con.screen);
        // The cursor stands on a character's first cell, never its second.
        FUZZ_CHECK(editor.con.screen.at(editor.con.x, editor.con.y).part != CellPart::Right);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Widths as a UTF-8 terminal has them: wide characters take two cells.
  FUZZ_CHECK(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dir = MakeScratchDir();
  const std::string path = dir + "/FUZZ.MDF";
  WriteWhole(path.c_str(), data, size);
  HeadlessBackend backend;
  Console con;
  con.backend = &backend;
  // The key script running dry ends a walk through the field; a run-time
  // error (a failed read, write or rename) is a finding.
  bool walking = false;
  con.exitProcess = [&walking](int) {
    if (!walking) std::abort();
    throw ScriptEnded{};
  };
  Editor editor{con};
  editor.CurrentFileName = path;
  FUZZ_CHECK(OpenTextReader(editor.reader, path) == 0);
  LoadLines(editor);

  // The encoding is the one the whole of the bytes (up to a 1Ah) tells; the
  // list holds the file's lines whole; an empty file shows one line.
  std::string_view input(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(editor.encoding == DetectEncoding(input.substr(0, input.find('\x1A'))));
  const bool mark = input.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  FUZZ_CHECK(editor.bom == mark);
  if (mark) input.remove_prefix(kUtf8Bom.size());
  const std::vector<ReferenceLine> lines = ReferenceLinesWithEnds(input, kWholeLines);
  const LineNode* node = editor.list.first;
  for (const ReferenceLine& line : lines) {
    FUZZ_CHECK(node != nullptr);
    CheckLine(*node, line.text, editor.encoding);
    node = node->next;
  }
  FUZZ_CHECK(node == nullptr || (lines.empty() && node->next == nullptr));

  DrawPages(editor);
  walking = true;
  WalkFields(editor, backend);
  walking = false;

  Window(con, 1, 1, kScreenColumns, kScreenRows);
  FUZZ_CHECK(SaveDefinitionFile(editor));
  ReleaseNodePool(editor);
  FUZZ_CHECK(ReadWhole(path.c_str()) ==
             ExpectedSave(std::string_view(reinterpret_cast<const char*>(data), size)));
  FUZZ_CHECK(::unlink(path.c_str()) == 0 && ::rmdir(dir.c_str()) == 0);
  return 0;
}
