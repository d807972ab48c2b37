#include "runner/shell_word.h"

namespace {

bool IsPlain(unsigned char ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
    return true;
  }
  switch (ch) {
    case '_':
    case '.':
    case '/':
    case ':':
    case ',':
    case '+':
    case '=':
    case '@':
    case '%':
    case '-':
      return true;
    default:
      return false;
  }
}

bool AllPlain(std::string_view text) {
  for (const char ch : text) {
    if (!IsPlain(static_cast<unsigned char>(ch))) return false;
  }
  return true;
}

constexpr std::string_view kQuotedQuote = "'\\''";

}  // namespace

std::string ShellWord(std::string_view text) {
  if (!text.empty() && AllPlain(text)) return std::string(text);
  std::string word = "'";
  for (const char ch : text) {
    if (ch == '\'') {
      word += kQuotedQuote;
    } else {
      word += ch;
    }
  }
  word += '\'';
  return word;
}

std::string ShellWordWithin(std::string_view text, std::size_t room) {
  if (text.empty()) return room >= 2 ? "''" : "";
  if (AllPlain(text)) return std::string(text.substr(0, room));
  // Quoted: the two outer quotes, then each character as one byte or four.
  if (room < 2) return {};
  std::size_t used = 2;
  std::size_t taken = 0;
  while (taken < text.size()) {
    const std::size_t cost = text[taken] == '\'' ? kQuotedQuote.size() : 1;
    if (used + cost > room) break;
    used += cost;
    ++taken;
  }
  if (taken == 0) return {};
  return ShellWord(text.substr(0, taken));
}
