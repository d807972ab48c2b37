// The runner's menu model loaded from any definition file, in a UTF-8 locale
// where wide characters take two columns: the counts stay within the
// screen's room, every text within its 70 columns and made of whole
// characters, the file's encoding is what its bytes say, and each selection
// is the line it says it came from.
#include <clocale>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "format/line_kind.h"
#include "memory_file.h"
#include "reference_lines.h"
#include "runner/menu_model.h"

namespace {

bool WholeCharacters(std::u32string_view text) {
  for (const char32_t ch : text) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
  }
  return true;
}

// A text of the model: whole characters within 70 columns; from a file
// that is all valid UTF-8 nothing was made a replacement character.
void CheckText(std::u32string_view text, bool noReplacement) {
  FUZZ_CHECK(TextWidth(text) <= kMaxMenuText);
  FUZZ_CHECK(text.size() <= kMaxLineLength);
  FUZZ_CHECK(WholeCharacters(text));
  if (noReplacement) FUZZ_CHECK(text.find(U'\uFFFD') == std::u32string_view::npos);
}

// The name as the rule says, from the whole selection line: its longest
// start that fits 70 columns and lies within the line's first 255 bytes.
void CheckName(std::u32string_view name, const std::string& wholeLine, TextEncoding encoding,
               bool exact) {
  const std::string content = wholeLine.substr(1);
  const std::u32string all = DecodeText(content, encoding);
  FUZZ_CHECK(all.compare(0, name.size(), name) == 0);
  if (!exact || name.size() == all.size()) return;
  // The next character was left out for a reason: it would pass column 70,
  // or the 255-byte cut of the line falls inside it.
  const std::u32string_view next(&all[name.size()], 1);
  const std::size_t bytes = EncodeText(std::u32string(all, 0, name.size() + 1), encoding).size();
  FUZZ_CHECK(TextWidth(name) + TextWidth(next) > kMaxMenuText || 1 + bytes > kMaxLineLength ||
             name.size() == kMaxLineLength);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  MemoryFile file(bytes.data(), bytes.size());
  TextReader reader;
  FUZZ_CHECK(OpenTextReader(reader, file.path) == 0);
  auto model = std::make_unique<MenuModel>();
  FUZZ_CHECK(LoadMenuModelFrom(*model, reader) == 0);
  FUZZ_CHECK(reader.fd < 0);  // closed by the loader

  // Every byte up to a 1Ah decides the encoding; a byte-order mark is not
  // part of the first line.
  const std::string read = bytes.substr(0, bytes.find('\x1A'));
  FUZZ_CHECK(model->encoding == DetectEncoding(read));
  const bool bom = read.starts_with(kUtf8Bom);
  const std::string text = bom ? read.substr(kUtf8Bom.size()) : read;
  // A UTF-8 file without a single bad sequence: every text is exactly the
  // rule's, and no replacement character comes from a cut.
  EncodingScan scan;
  ScanBytes(scan, text);
  const bool valid = model->encoding == TextEncoding::Utf8 && !scan.invalid && scan.need == 0 &&
                     text.find("\xEF\xBF\xBD") == std::string::npos;
  const bool exact = model->encoding != TextEncoding::Utf8 || valid;

  const std::vector<std::string> lines = ReferenceLines(text);
  std::vector<ReferenceLine> whole = ReferenceLinesWithEnds(text, kWholeLines);
  FUZZ_CHECK(model->screenCount >= 0 && model->screenCount <= kMaxScreens);
  int lastLine = 0;
  for (int s = 1; s <= model->screenCount; ++s) {
    const MenuScreen& screen = model->Screen(s);
    FUZZ_CHECK(screen.selectionCount >= 1 && screen.selectionCount <= kMaxSelections);
    CheckText(screen.title, valid);
    for (int n = 1; n <= screen.selectionCount; ++n) {
      const MenuSelection& sel = model->Selection(s, n);
      CheckText(sel.name, valid);
      CheckText(sel.description, valid);
      CheckText(sel.password, valid);
      FUZZ_CHECK(sel.description.empty() || sel.description[0] == U' ');
      FUZZ_CHECK(sel.lineNumber > lastLine);
      lastLine = sel.lineNumber;
      FUZZ_CHECK(static_cast<std::size_t>(sel.lineNumber) <= lines.size());
      const std::size_t index = static_cast<std::size_t>(sel.lineNumber) - 1;
      FUZZ_CHECK(ClassifyLine(lines[index]) == LineKind::Selection);
      CheckName(sel.name, whole[index].text, model->encoding, exact);
      // The bold letter is the first capital A-Z, at the column it stands in.
      int column = 1;
      std::size_t i = 0;
      while (i < sel.name.size() && !(sel.name[i] >= U'A' && sel.name[i] <= U'Z')) {
        column += CharWidth(sel.name[i]);
        ++i;
      }
      if (i == sel.name.size()) {
        FUZZ_CHECK(sel.boldLetter == 0);
      } else {
        FUZZ_CHECK(sel.boldLetter == sel.name[i]);
        FUZZ_CHECK(sel.boldPosition == column);
      }
    }
  }
  return 0;
}
