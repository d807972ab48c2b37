#include "format/commands/substitute.h"

#include <string_view>

#include "format/text_file.h"

namespace {

// Substituted answers are not rescanned for references; past `limit`
// characters nothing more is inserted, references included.
std::u32string Substituted(std::u32string_view line, const InputVariables& vars,
                           std::size_t limit) {
  std::u32string out;
  for (std::size_t pos = 0; pos < line.size() && out.size() < limit; ++pos) {
    const char32_t ch = line[pos];
    if (ch != U'%') {
      out += ch;
      continue;
    }
    const char32_t named = pos + 1 < line.size() ? line[pos + 1] : U'\0';
    ++pos;  // the character after "%" is consumed, whatever it is
    if (named >= U'1' && named <= U'9') {
      out += vars.slots[named - U'0'].substr(0, limit - out.size());
    } else if (named == U'%') {
      out += U'%';
    }
  }
  return out;
}

}  // namespace

void SubstituteParameters(std::u32string& line, const InputVariables& vars) {
  line = Substituted(std::u32string_view(line).substr(0, kMaxLineLength), vars, kMaxLineLength);
}

void SubstituteName(std::u32string& line, const InputVariables& vars) {
  line = Substituted(line, vars, std::u32string::npos);
}
