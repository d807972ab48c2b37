// The line list on the screen: loading, drawing lines and pages, the mark on
// the current line, moving, inserting and deleting.
#pragma once

#include "editor/editor.h"

// The list window: columns 3-79, rows 5-23; 19 rows.
inline constexpr int kListLeft = 3, kListTop = 5, kListRight = 79, kListBottom = 23;
inline constexpr int kListRows = 19;
// Cells of a line's text the list shows; a longer text gets a mark in the
// window's last column.
inline constexpr int kShownTextColumns = 60;

// A new node from the pool (out of memory is run-time error 203).
LineNode* NewLineNode(Editor& editor);
void MarkNodePool(Editor& editor);
void ReleaseNodePool(Editor& editor);
std::string_view LabelForPrefix(char32_t prefix);

void LoadLines(Editor& editor);
// LoadLines, then the first page with the first line current on row 1.
void LoadAndShowFirstPage(Editor& editor);
void DrawLine(Editor& editor, const LineNode& line);
void DrawEmptyRow(Editor& editor, int row);
void DrawPage(Editor& editor, const LineNode* from);
void MarkCurrent(Editor& editor);
void UnmarkCurrent(Editor& editor);
void LineUp(Editor& editor);
void LineDown(Editor& editor);
void GoFirst(Editor& editor);
void GoLast(Editor& editor);
void PageUp(Editor& editor);
void PageDown(Editor& editor);
// Makes `node` current: where it is on the page shown, only the mark moves;
// otherwise the page is drawn from it, on row 1.
void GoToNode(Editor& editor, LineNode* node);
void InsertLine(Editor& editor);
void DeleteLine(Editor& editor);
// Makes the list window the text window (the cursor goes to its row 1).
void SelectListWindow(Editor& editor);
