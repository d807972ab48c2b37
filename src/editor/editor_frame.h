// The editor's fixed frame with its headings, and the status line on row 25.
#pragma once

#include <string>

#include "editor/editor.h"

void DrawEditorFrame(Editor& editor);
void DrawStatusLine(Editor& editor);
std::string RepeatChar(char c, int count);
