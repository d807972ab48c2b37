// The runner's menu model loaded from any definition file: the counts stay
// within the screen's room, every text within its field, and each selection
// is the line it says it came from.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "format/line_kind.h"
#include "memory_file.h"
#include "reference_lines.h"
#include "runner/menu_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  MemoryFile file(bytes.data(), bytes.size());
  TextReader reader;
  FUZZ_CHECK(OpenTextReader(reader, file.path) == 0);
  auto model = std::make_unique<MenuModel>();
  FUZZ_CHECK(LoadMenuModelFrom(*model, reader) == 0);
  FUZZ_CHECK(reader.fd < 0);  // closed by the loader

  const std::vector<std::string> lines = ReferenceLines(bytes);
  FUZZ_CHECK(model->screenCount >= 0 && model->screenCount <= kMaxScreens);
  int lastLine = 0;
  for (int s = 1; s <= model->screenCount; ++s) {
    const MenuScreen& screen = model->Screen(s);
    FUZZ_CHECK(screen.selectionCount >= 1 && screen.selectionCount <= kMaxSelections);
    FUZZ_CHECK(screen.title.size() <= kMaxMenuText);
    for (int n = 1; n <= screen.selectionCount; ++n) {
      const MenuSelection& sel = model->Selection(s, n);
      FUZZ_CHECK(sel.name.size() <= kMaxMenuText);
      FUZZ_CHECK(sel.description.size() <= kMaxMenuText);
      FUZZ_CHECK(sel.password.size() <= kMaxMenuText);
      FUZZ_CHECK(sel.lineNumber > lastLine);
      lastLine = sel.lineNumber;
      FUZZ_CHECK(static_cast<std::size_t>(sel.lineNumber) <= lines.size());
      const std::string& source = lines[static_cast<std::size_t>(sel.lineNumber) - 1];
      FUZZ_CHECK(ClassifyLine(source) == LineKind::Selection);
      FUZZ_CHECK(sel.name == source.substr(1, kMaxMenuText));
      if (sel.boldLetter == 0) {
        for (const char ch : sel.name) FUZZ_CHECK(!(ch >= 'A' && ch <= 'Z'));
      } else {
        FUZZ_CHECK(sel.boldLetter >= 'A' && sel.boldLetter <= 'Z');
        FUZZ_CHECK(sel.boldPosition >= 1 &&
                   static_cast<std::size_t>(sel.boldPosition) <= sel.name.size());
        FUZZ_CHECK(static_cast<std::uint8_t>(sel.name[sel.boldPosition - 1]) == sel.boldLetter);
        for (int i = 0; i < sel.boldPosition - 1; ++i) {
          FUZZ_CHECK(!(sel.name[i] >= 'A' && sel.name[i] <= 'Z'));
        }
      }
    }
  }
  return 0;
}
