// The editor's lines as a save writes them; both the save and the check of
// the unsaved lines read them from here.
#pragma once

#include <string>

#include "editor/editor.h"
#include "format/encoding.h"
#include "format/text_file.h"

// The first line a save writes (null for an empty file left empty), each
// line as its bytes without the line end.
const LineNode* FirstSavedLine(const Editor& editor);
void AppendSavedLine(std::string& line, const LineNode& node, TextEncoding encoding);
// Writes them all, with their line ends and the file's byte-order mark.
void WriteSavedLines(const Editor& editor, TextWriter& writer);
