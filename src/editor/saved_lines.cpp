#include "editor/saved_lines.h"

#include "editor/line_text.h"

const LineNode* FirstSavedLine(const Editor& editor) {
  // An empty file is shown as one empty comment line; left unchanged, it
  // saves back empty.
  const LineNode* first = editor.list.first;
  const bool stillEmpty =
      first && first->standIn && !first->next && first->prefix == '.' && first->text.empty();
  return stillEmpty ? nullptr : first;
}

void AppendSavedLine(std::string& line, const LineNode& node, TextEncoding encoding) {
  // An empty line has no prefix character and is written back empty. Text
  // typed into it keeps the blank prefix cell it was shown behind, so that
  // its first character is not read back as a prefix.
  if (!node.noPrefix) {
    AppendLineChar(line, node.prefix, encoding);
  } else if (!node.text.empty()) {
    line += ' ';
  }
  line += node.text;
}

void WriteSavedLines(const Editor& editor, TextWriter& writer) {
  // Write the BOM back if the file had one: it alone marks the encoding.
  if (editor.bom) WriteTextLine(writer, kUtf8Bom, LineEnd::None);
  std::string line;
  for (const LineNode* node = FirstSavedLine(editor); node; node = node->next) {
    line.clear();
    AppendSavedLine(line, *node, editor.encoding);
    WriteTextLine(writer, line, node->end);
  }
}
