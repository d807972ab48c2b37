/*
 * Checks each byte against a fixed list and quotes the whole text once one falls outside it.
 */
#include "format/commands/shell_word.h"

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

// Closes the quotes, adds an escaped quote and reopens them, since nothing can be escaped inside
// single quotes.
constexpr std::string_view kQuotedQuote = "'\\''";

}  // namespace

std::string ShellWord(std::string_view text) {
  // Empty text must become '', or the word would vanish from the command.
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
