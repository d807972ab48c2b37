// The editor's state for one run: the line list with its node pool, the file
// being edited and the colours, owned here and passed to every operation.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "format/kept_copies.h"
#include "format/regular_file.h"
#include "format/text_file.h"

// One line of the definition file.
struct LineNode {
  std::string text;             // the file's bytes after the first character, whole
  char32_t prefix = '.';        // the first character (see NextLineChar)
  bool noPrefix = false;        // an empty line in the file: no first character
  bool standIn = false;         // placeholder shown for an empty file
  LineEnd end = LineEnd::CrLf;  // written after the line: as read, or the file's first line's
  std::string_view label;       // always 10 characters
  LineNode* prev = nullptr;
  LineNode* next = nullptr;
};

struct LineList {
  LineNode* first = nullptr;
  LineNode* last = nullptr;
  LineNode* current = nullptr;
};

// Nodes are allocated one at a time and released all at once, back to the
// mark set when a file was loaded. Pointers stay valid until then.
struct NodePool {
  std::deque<LineNode> nodes;
  std::size_t mark = 0;
};

struct EditorColors {
  int FrameColor;
  int HeaderColor;
  int LabelColor;
  int PrefixColor;
  int LineTextColor;
  int StatusColor;
  int ExitFrameFg;
  int ExitFrameBg;
  int ExitTextFg;
  int ExitTextBg;
  int PromptFrameFg;
  int PromptFrameBg;
  int PromptTextFg;
  int PromptTextBg;
};

inline constexpr EditorColors kEditorColorSet{9, 15, 4, 12, 11, 15, 11, 6, 7, 0, 14, 1, 3, 0};
inline constexpr EditorColors kEditorMonochromeSet{7, 15, 7, 7, 7, 15, 0, 7, 15, 0, 15, 0, 7, 0};

// A copy of a file's text that this run removes once the text is saved
// whole into that file: the copy the user loaded the lines from, or one
// kept by a failed overwrite in place. `file` is the save target (symbolic
// link resolved); the copy is removed only while it is still the file that
// was loaded or created (StillTheCopy).
struct CopyForFile {
  std::string file;
  FoundCopy copy;
};

struct Editor {
  Console& con;
  LineList list{};
  NodePool pool{};
  std::string CurrentFileName{};
  EditorColors colors = kEditorColorSet;
  TextReader reader{};  // the definition file while it is open for loading
  // The line end for new lines: that of the file's first line.
  LineEnd newLineEnd = LineEnd::CrLf;
  // The file's encoding as it was read, and whether it began with a
  // byte-order mark; the save keeps both.
  TextEncoding encoding = TextEncoding::Cp437;
  bool bom = false;
  // The lines changed since the file was loaded or last saved: only then
  // does a termination signal leave a copy of them.
  bool changed = false;
  // The file's stamp when read or last saved; a save first checks whether
  // another program has changed it since.
  FileStamp stamp{};
  // No file can be created in the file's directory: saves overwrite in place.
  bool savesInPlace = false;
  // The copy the lines were loaded from instead of the file, if any.
  std::string takenCopy{};
  // Copies of the open file's text that its next save makes redundant.
  std::vector<CopyForFile> spentOnSave{};
};
