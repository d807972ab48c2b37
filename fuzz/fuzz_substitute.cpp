// %1-%9 substitution, in a UTF-8 locale. The first bytes give the answers
// (UTF-8, a bad sequence read as U+FFFD), the rest the line: the result
// never passes 255 characters or bytes, plain text substitution matches a
// model, a command line of whole UTF-8 characters stays so (no cut splits
// one), and an answer put into a command line through one of a few fixed
// lines reads back from sh's quoting as exactly the answer's bytes, one
// literal word.
#include <clocale>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/encoding.h"
#include "format/text_file.h"
#include "memory_file.h"
#include "runner/dialogs.h"

namespace {

// What text (not command) substitution must give.
std::u32string PlainModel(std::u32string line, const InputVariables& vars) {
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  std::u32string out;
  for (std::size_t i = 0; i < line.size() && out.size() < kMaxLineLength; ++i) {
    if (line[i] != U'%') {
      out += line[i];
      continue;
    }
    const char32_t named = i + 1 < line.size() ? line[i + 1] : U'\0';
    ++i;
    if (named >= U'1' && named <= U'9') {
      out += vars.slots[named - U'0'].substr(0, kMaxLineLength - out.size());
    } else if (named == U'%') {
      out += U'%';
    }
  }
  return out;
}

// A $ that starts no expansion stays a $: at the end, before a blank, a
// backslash or a double quote, or before a character that no parameter's
// name starts with.
bool DollarStays(std::string_view text, std::size_t next) {
  return next >= text.size() ||
         std::string_view(" \t\\\"./:,+=%").find(text[next]) != std::string_view::npos;
}

// The default word of a "${x:-...}" (x unset) from `i`, within the line's
// double quotes: a backslash before \\ " $ ` or } is taken away. Gives the
// position of the closing }, or npos for anything more than literal text.
std::size_t DefaultWord(std::string_view text, std::size_t i, std::string& word) {
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '}') return i;
    if (c == '$' || c == '`' || c == '"') return std::string_view::npos;
    if (c == '\\' && i + 1 < text.size() &&
        std::string_view("\\\"$`}").find(text[i + 1]) != std::string_view::npos) {
      word += text[++i];
      continue;
    }
    word += c;
  }
  return std::string_view::npos;
}

// The words sh makes of a line, for lines with nothing but words: nullopt
// when anything would be more than a literal word (an operator, an
// expansion, a glob, a comment or an open quote). The one expansion known
// is "${x:-...}" with x unset.
std::optional<std::vector<std::string>> ShellWords(std::string_view text) {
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
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        const char c = text[i];
        if (c == '"') break;
        if (c == '$' && text.substr(i, 5) == "${x:-") {
          i = DefaultWord(text, i + 5, word);
          if (i == std::string_view::npos) return std::nullopt;
          continue;
        }
        if (c == '$' && !DollarStays(text, i + 1)) return std::nullopt;
        if (c == '`') return std::nullopt;
        if (c == '\\' && i + 1 < text.size()) {
          const char next = text[i + 1];
          if (next == '\\' || next == '"' || next == '$' || next == '`') {
            word += next;
            ++i;
            continue;
          }
          if (next == '\n') return std::nullopt;
        }
        word += c;
      }
    } else if (ch == '\\') {
      if (i + 1 >= text.size() || text[i + 1] == '\n') return std::nullopt;
      word += text[++i];
    } else if (ch == '$' && DollarStays(text, i + 1)) {
      word += ch;
    } else if (std::string_view(";&|<>()$`*?[\n").find(ch) != std::string_view::npos) {
      return std::nullopt;
    } else {
      word += ch;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

bool Special(char ch) {
  return ch == '\\' || ch == '`' || ch == '"' || ch == '$';
}

// Fixed command lines and the words each must give for the answer `a`
// (%1) and `b` (%2). An empty answer leaves no word of its own.
struct Template {
  std::string_view line;
  std::vector<std::string> (*words)(const std::string& a, const std::string& b);
};

std::vector<std::string> Words(std::initializer_list<std::string> all) {
  std::vector<std::string> out;
  for (const std::string& w : all) {
    if (!w.empty()) out.push_back(w);
  }
  return out;
}

const Template kTemplates[] = {
    {"echo %1 end",
     [](const std::string& a, const std::string&) {
       return Words({"echo", a, "end"});
     }},
    {"echo %1 %2",
     [](const std::string& a, const std::string& b) {
       return Words({"echo", a, b});
     }},
    {"echo x%1%2y",
     [](const std::string& a, const std::string& b) {
       return Words({"echo", "x" + a + b + "y"});
     }},
    {"echo \"x%1 y\" end",
     [](const std::string& a, const std::string&) {
       return Words({"echo", "x" + a + " y", "end"});
     }},
    {"echo 'x%1 y' end",
     [](const std::string& a, const std::string&) {
       return Words({"echo", "x" + a + " y", "end"});
     }},
    // With no answer the line's backslash falls on its own next character.
    {"echo x\\%1 end",
     [](const std::string& a, const std::string&) {
       return a.empty() ? Words({"echo", "x end"}) : Words({"echo", "x" + a, "end"});
     }},
    // Within double quotes the line's backslash stays unless it escapes.
    {"echo \"x\\%1y\" end",
     [](const std::string& a, const std::string&) {
       const std::string first = a.empty() || Special(a[0]) ? "" : "\\";
       return Words({"echo", "x" + (a.empty() ? "\\" : first + a) + "y", "end"});
     }},
    // After the line's own $ the answer is never a parameter's name.
    {"echo x$%1 end",
     [](const std::string& a, const std::string&) {
       return Words({"echo", "x$" + a, "end"});
     }},
    {"echo \"x$%1\" end",
     [](const std::string& a, const std::string&) {
       return Words({"echo", "x$" + a, "end"});
     }},
    // A } in the answer does not end the line's ${...}.
    {"echo \"<${x:-%1}>\" end",
     [](const std::string& a, const std::string&) {
       return Words({"echo", "<" + a + ">", "end"});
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
  // Nine answers, each after its length byte (an answer is at most 63 bytes here).
  for (int slot = 1; slot <= 9 && pos < size; ++slot) {
    const std::size_t wanted = data[pos++] & 0x3F;
    const std::size_t length = std::min(wanted, size - pos);
    vars.slots[slot] = DecodeText(
        std::string_view(reinterpret_cast<const char*>(data) + pos, length), TextEncoding::Utf8);
    pos += length;
  }
  const std::string rest(reinterpret_cast<const char*>(data) + pos, size - pos);

  std::u32string text = DecodeText(rest, TextEncoding::Utf8);
  const std::u32string line32 = text;
  SubstituteParameters(text, vars);
  FUZZ_CHECK(text.size() <= kMaxLineLength);
  FUZZ_CHECK(text == PlainModel(line32, vars));

  // A line of whole UTF-8 characters (also after its own 255-byte cut) keeps
  // them whole however the answers fill it.
  const bool utf8 = DetectEncoding(rest) != TextEncoding::Cp437;
  std::string command = rest;
  SubstituteCommandParameters(command, vars, utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437);
  FUZZ_CHECK(command.size() <= kMaxLineLength);
  if (utf8) FUZZ_CHECK(DetectEncoding(command) != TextEncoding::Cp437);

  // A fixed line with two answers short enough that nothing is cut (20
  // characters take at most 82 bytes); an answer reaches a batch line only
  // as typed text, so it holds no line end or NUL.
  const Template& t = kTemplates[mode % std::size(kTemplates)];
  InputVariables short_;
  for (int slot = 1; slot <= 2; ++slot) {
    for (const char32_t ch : vars.slots[slot].substr(0, 20)) {
      if (ch != U'\r' && ch != U'\n' && ch != U'\0') short_.slots[slot] += ch;
    }
  }
  std::string line(t.line);
  SubstituteCommandParameters(line, short_);
  const auto words = ShellWords(line);
  if (!words || *words != t.words(EncodeUtf8(short_.slots[1]), EncodeUtf8(short_.slots[2]))) {
    std::fprintf(stderr, "line: [%s]\n", line.c_str());
    FUZZ_CHECK(!"the answers did not come back as literal words");
  }
  return 0;
}
