/*
 * Turns bytes into one complete sh word, with or without a size limit. The limited form counts
 * what each character costs once quoted, then hands the start that fits to ShellWord, which writes
 * the quotes. The string overload passes single bytes as characters, so its cut can split a
 * multibyte one.
 */
#include "runner/shell_word.h"

#include <vector>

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
  // Unquoted, an empty text would vanish from the command line instead of being an empty argument.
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

std::string ShellWordWithin(std::span<const std::string_view> characters, std::size_t room) {
  std::string text;
  for (const std::string_view ch : characters) text += ch;
  if (text.empty()) return room >= 2 ? "''" : "";
  // Plain bytes are ASCII: one character each.
  if (AllPlain(text)) return text.substr(0, room);
  // Quoted: the two outer quotes, then each byte as itself or a quote as four.
  if (room < 2) return {};
  // For a'b and room 7: the quotes take 2, a makes 3, the quote 7, and b no longer fits.
  std::size_t used = 2;
  std::size_t taken = 0;
  for (const std::string_view ch : characters) {
    std::size_t cost = 0;
    for (const char b : ch) cost += b == '\'' ? kQuotedQuote.size() : 1;
    if (used + cost > room) break;
    used += cost;
    taken += ch.size();
  }
  // ShellWord would turn an empty start into '', an argument nobody gave.
  if (taken == 0) return {};
  return ShellWord(std::string_view(text).substr(0, taken));
}

std::string ShellWordWithin(std::string_view text, std::size_t room) {
  std::vector<std::string_view> bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) bytes.push_back(text.substr(i, 1));
  return ShellWordWithin(bytes, room);
}
