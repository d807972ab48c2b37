// The editor's lines as a save writes them back into the file; the save and
// the check of the lines as they stand both read them from here.
#pragma once

#include <string>

#include "editor/editor.h"
#include "format/encoding.h"
#include "format/text_file.h"

// The lines a save writes: from the first (none for an empty file left
// empty), each as its bytes without the line end.
const LineNode* FirstSavedLine(const Editor& editor);
void AppendSavedLine(std::string& line, const LineNode& node, TextEncoding encoding);
// All of them, with their line ends and the file's byte-order mark.
void WriteSavedLines(const Editor& editor, TextWriter& writer);
