// %1-%9 substitution, in a UTF-8 locale. The first bytes give the answers
// (UTF-8, a bad sequence read as U+FFFD), the rest a block of command lines
// (cut at LF). Shown text never passes 255 characters and matches a model;
// a name matches it uncut. In the batch no byte of an answer is in a command
// line: each line is the file's own bytes with each %n turned into one of
// the fixed references (backslashes of ours only before a $ or a reference);
// each answer referred to is assigned once, and its single quotes read back
// as exactly its bytes; a line passes 1020 bytes only in a refused batch.
// Through a few fixed command lines the answers read back by a small sh
// tokeniser as exactly their UTF-8 bytes, literal words.
#include <clocale>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/encoding.h"
#include "format/text_file.h"
#include "memory_file.h"
#include "format/commands/batch_script.h"
#include "format/commands/substitute.h"

namespace {

// What text substitution must give: cut at `limit` characters.
std::u32string PlainModel(std::u32string line, const InputVariables& vars, std::size_t limit) {
  if (line.size() > limit) line.resize(limit);
  std::u32string out;
  for (std::size_t i = 0; i < line.size() && out.size() < limit; ++i) {
    if (line[i] != U'%') {
      out += line[i];
      continue;
    }
    const char32_t named = i + 1 < line.size() ? line[i + 1] : U'\0';
    ++i;
    if (named >= U'1' && named <= U'9') {
      out += vars.slots[named - U'0'].substr(0, limit - out.size());
    } else if (named == U'%') {
      out += U'%';
    }
  }
  return out;
}

// The texts a reference to `slot` may be written as.
std::vector<std::string> Forms(int slot) {
  const std::string v = "${QIKPIK_" + std::to_string(slot) + "}";
  return {"'\"" + v + "\"'", "\"" + v + "\"", v, "' '", " "};
}

// The length of the character after a "%" at `i`.
std::size_t Named(std::string_view in, std::size_t i, bool utf8) {
  if (i + 1 >= in.size()) return 0;
  return utf8 ? DecodeUtf8Char(in.substr(i + 1)).length : 1;
}

// A reference comes at `i`, after any "%" that names no slot but %%.
bool ReferenceNext(std::string_view in, std::size_t i, bool utf8) {
  while (i < in.size() && in[i] == '%' && i + 1 < in.size() && in[i + 1] != '%') {
    if (in[i + 1] >= '1' && in[i + 1] <= '9') return true;
    i += 1 + Named(in, i, utf8);
  }
  return false;
}

// The batch line is the file's line with every reference one of Forms, and
// backslashes of ours only before a reference or before a $ right before one.
bool OnlyReferencesAdded(std::string_view in, std::string_view out, bool utf8) {
  std::size_t o = 0;
  const auto ourBackslashes = [&] {
    while (o < out.size() && out[o] == '\\') ++o;
  };
  for (std::size_t i = 0; i < in.size();) {
    const char ch = in[i];
    if (ch != '%') {
      if (ch == '$' && ReferenceNext(in, i + 1, utf8)) ourBackslashes();
      if (o >= out.size() || out[o] != ch) return false;
      ++o;
      ++i;
      continue;
    }
    const char named = i + 1 < in.size() ? in[i + 1] : '\0';
    i += 1 + Named(in, i, utf8);
    if (named == '%') {
      if (o >= out.size() || out[o] != '%') return false;
      ++o;
    } else if (named >= '1' && named <= '9') {
      ourBackslashes();
      bool found = false;
      for (const std::string& form : Forms(named - '0')) {
        if (out.substr(o, form.size()) == form) {
          o += form.size();
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
  }
  return o == out.size();
}

// The bytes a single-quoted assignment `prefix'...'` gives sh.
std::optional<std::string> Unquoted(std::string_view line, std::string_view prefix) {
  if (!line.starts_with(prefix)) return std::nullopt;
  line.remove_prefix(prefix.size());
  std::string value;
  while (!line.empty()) {
    if (line.front() != '\'') return std::nullopt;
    const std::size_t close = line.find('\'', 1);
    if (close == std::string_view::npos) return std::nullopt;
    value.append(line.substr(1, close - 1));
    line.remove_prefix(close + 1);
    if (line.empty()) break;
    if (!line.starts_with("\\'")) return std::nullopt;
    value += '\'';
    line.remove_prefix(2);
  }
  return value;
}

// A $ that starts no expansion stays a $: at the end, before a blank, a
// backslash or a double quote, or before a character no name starts with.
bool DollarStays(std::string_view text, std::size_t next) {
  return next >= text.size() ||
         std::string_view(" \t\\\"./:,+=%").find(text[next]) != std::string_view::npos;
}

// "${QIKPIK_n}" at `i`: the slot, or 0.
int ReferenceAt(std::string_view text, std::size_t i) {
  if (text.substr(i, 9) != "${QIKPIK_" || i + 10 >= text.size() || text[i + 10] != '}') return 0;
  const char d = text[i + 9];
  return d >= '1' && d <= '9' ? d - '0' : 0;
}

// The words sh makes of a line of literal words and answers' references:
// nullopt when anything would be more (an operator, another expansion, a
// glob, a comment, an open quote). The one other expansion known is
// "${x:-...}" with x unset. A value goes in as it is, never read again.
std::optional<std::vector<std::string>> ShellWords(std::string_view text,
                                                   const std::string (&values)[10]) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == ' ' || ch == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    if (!inWord && (ch == '#' || ch == '~')) return std::nullopt;
    inWord = true;
    if (ch == '\'') {
      const std::size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      word.append(text.substr(i + 1, close - i - 1));
      i = close;
    } else if (ch == '"') {
      int braces = 0;  // within "${x:-...}"
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        const char c = text[i];
        if (c == '"' && braces == 0) break;
        if (const int slot = ReferenceAt(text, i)) {
          word += values[slot];
          i += 10;
          continue;
        }
        if (c == '$' && text.substr(i, 5) == "${x:-") {
          ++braces;
          i += 4;
          continue;
        }
        if (c == '}' && braces > 0) {
          --braces;
          continue;
        }
        if (c == '"' || c == '`') return std::nullopt;
        if (c == '$' && !DollarStays(text, i + 1)) return std::nullopt;
        if (c == '\\' && i + 1 < text.size()) {
          const char next = text[i + 1];
          if (next == '\\' || next == '"' || next == '$' || next == '`' ||
              (next == '}' && braces > 0)) {
            word += next;
            ++i;
            continue;
          }
        }
        word += c;
      }
    } else if (ch == '\\') {
      if (i + 1 >= text.size()) return std::nullopt;
      word += text[++i];
    } else if (ch == '$' && DollarStays(text, i + 1)) {
      word += ch;
    } else if (std::string_view(";&|<>()$`*?[{}\n").find(ch) != std::string_view::npos) {
      return std::nullopt;
    } else {
      word += ch;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// Fixed command lines and the words each must give for the answers `a`
// (%1) and `b` (%2).
struct Template {
  std::string_view line;
  std::vector<std::string> (*words)(const std::string& a, const std::string& b);
};

const Template kTemplates[] = {
    {"echo %1 end",
     [](const std::string& a, const std::string&) {
       return std::vector<std::string>{"echo", a, "end"};
     }},
    {"echo %1 %2",
     [](const std::string& a, const std::string& b) {
       return std::vector<std::string>{"echo", a, b};
     }},
    {"echo x%1%2y",
     [](const std::string& a, const std::string& b) {
       return std::vector<std::string>{"echo", "x" + a + b + "y"};
     }},
    {"echo \"x%1 y\" end",
     [](const std::string& a, const std::string&) {
       return std::vector<std::string>{"echo", "x" + a + " y", "end"};
     }},
    {"echo 'x%1 y' end",
     [](const std::string& a, const std::string&) {
       return std::vector<std::string>{"echo", "x" + a + " y", "end"};
     }},
    // The line's backslash before a reference stays a backslash.
    {"echo x\\%1 end",
     [](const std::string& a, const std::string&) {
       return std::vector<std::string>{"echo", "x\\" + a, "end"};
     }},
    {"echo \"x\\%1y\" end",
     [](const std::string& a, const std::string&) {
       return std::vector<std::string>{"echo", "x\\" + a + "y", "end"};
     }},
    // After the line's own $ the answer is never a parameter's name.
    {"echo x$%1 end",
     [](const std::string& a, const std::string&) {
       return std::vector<std::string>{"echo", "x$" + a, "end"};
     }},
    {"echo \"x$%1\" end",
     [](const std::string& a, const std::string&) {
       return std::vector<std::string>{"echo", "x$" + a, "end"};
     }},
    {"echo \"<${x:-%1}>\" end",
     [](const std::string& a, const std::string&) {
       return std::vector<std::string>{"echo", "<" + a + ">", "end"};
     }},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t pos = 0;
  const std::uint8_t mode = data[pos++];
  InputVariables vars;
  // Nine answers, each after its length byte (an answer is at most 63 bytes
  // here). An answer reaches a batch only as typed or chosen text, so it
  // holds no line end or NUL.
  for (int slot = 1; slot <= 9 && pos < size; ++slot) {
    const std::size_t wanted = data[pos++] & 0x3F;
    const std::size_t length = std::min(wanted, size - pos);
    for (const char32_t ch :
         DecodeText(std::string_view(reinterpret_cast<const char*>(data) + pos, length),
                    TextEncoding::Utf8)) {
      if (ch != U'\r' && ch != U'\n' && ch != U'\0') vars.slots[slot] += ch;
    }
    pos += length;
  }
  // Those answered so far; a reference to a later slot is a blank.
  vars.nextSlot = 1 + (mode >> 4) % 10;
  const std::string rest(reinterpret_cast<const char*>(data) + pos, size - pos);

  std::u32string text = DecodeText(rest, TextEncoding::Utf8);
  const std::u32string line32 = text;
  SubstituteParameters(text, vars);
  FUZZ_CHECK(text.size() <= kMaxLineLength);
  FUZZ_CHECK(text == PlainModel(line32, vars, kMaxLineLength));
  std::u32string name = line32;
  SubstituteName(name, vars);
  FUZZ_CHECK(name == PlainModel(line32, vars, std::u32string::npos));

  // The rest as a block of command lines, one script.
  const bool utf8 = DetectEncoding(rest) != TextEncoding::Cp437;
  const TextEncoding encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
  std::vector<std::string> block;
  for (std::size_t from = 0; from <= rest.size();) {
    const std::size_t end = std::min(rest.find('\n', from), rest.size());
    block.push_back(rest.substr(from, end - from).substr(0, kMaxLineLength));
    from = end + 1;
  }
  BatchScript script;
  for (const std::string& line : block) AddCommandLine(script, line, vars, encoding);
  FUZZ_CHECK(script.lines.size() == block.size());
  FUZZ_CHECK(script.scan.places.size() == script.references.size());
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (!OnlyReferencesAdded(block[i], script.lines[i], utf8)) {
      std::fprintf(stderr, "line: [%s]\nbatch: [%s]\n", block[i].c_str(), script.lines[i].c_str());
      FUZZ_CHECK(!"a command line holds more than its own bytes and references");
    }
  }
  std::vector<std::string> batch;
  const BatchRefusal refusal = AssembleBatch(script, vars, "T.MDF", batch);
  if (refusal == BatchRefusal::None) {
    std::size_t n = 0;
    for (int slot = 1; slot <= 9; ++slot) {
      FUZZ_CHECK(script.referred[slot] == (slot < vars.nextSlot && [&] {
                   for (const AnswerReference& r : script.references)
                     if (r.slot == slot) return true;
                   return false;
                 }()));
      if (!script.referred[slot]) continue;
      const auto value = Unquoted(batch[n++], "QIKPIK_" + std::to_string(slot) + "=");
      FUZZ_CHECK(value && *value == EncodeUtf8(vars.slots[slot]));
    }
    FUZZ_CHECK(batch.size() == n + script.lines.size() + 1);
    FUZZ_CHECK(batch.back() == "MENU T.MDF");
    for (const std::string& line : batch) FUZZ_CHECK(line.size() <= kMaxBatchLineBytes);
  } else {
    FUZZ_CHECK(batch.empty());
    if (refusal == BatchRefusal::LineTooLong) {
      bool long_ = false;
      for (const std::string& line : script.lines) long_ |= line.size() > kMaxBatchLineBytes;
      FUZZ_CHECK(long_);
    }
  }

  // A fixed line with the first two answers.
  const Template& t = kTemplates[mode % std::size(kTemplates)];
  InputVariables two = vars;
  two.nextSlot = 3;
  BatchScript fixed;
  AddCommandLine(fixed, t.line, two);
  std::string values[10];
  for (int slot = 1; slot <= 2; ++slot) values[slot] = EncodeUtf8(two.slots[slot]);
  const auto words = ShellWords(fixed.lines[0], values);
  if (!words || *words != t.words(values[1], values[2])) {
    std::fprintf(stderr, "line: [%s]\n", fixed.lines[0].c_str());
    FUZZ_CHECK(!"the answers did not come back as literal words");
  }
  return 0;
}
