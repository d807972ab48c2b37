/*
 * Rewrites terminal output byte by byte with a small state machine whose state is the filter's
 * pending prefix. Plain bytes leave at once; bytes that continue "\e[?" with digits and semicolons
 * are held until an h or l has them split and recorded, or another byte releases them unchanged.
 * One filter must therefore see a stream's chunks in order.
 */
#include "private_modes.h"

namespace {

bool IsParameterByte(char c) {
  return (c >= '0' && c <= '9') || c == ';';
}

// pending holds "\e[?" and parameters; `final` is 'h' or 'l'.
void EmitSplit(PrivateModeFilter& filter, char final, std::string& out) {
  std::string_view params(filter.pending);
  params.remove_prefix(3);
  bool any = false;
  while (!params.empty() || !any) {
    const std::size_t semi = params.find(';');
    std::string_view one = params.substr(0, semi);
    params = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
    any = true;
    // Empty parameters are dropped: "1000;;1006" gives two sequences.
    if (one.empty()) continue;
    int mode = 0;
    for (char c : one) mode = mode * 10 + (c - '0');
    filter.modes[mode] = final == 'h';
    out += "\x1b[?";
    out += one;
    out += final;
  }
}

}  // namespace

std::string FilterPrivateModes(PrivateModeFilter& filter, std::string_view chunk) {
  std::string out;
  out.reserve(chunk.size() + 16);
  for (char c : chunk) {
    std::string& p = filter.pending;
    if (p.empty()) {
      if (c == '\x1b') {
        p.push_back(c);
      } else {
        out.push_back(c);
      }
      continue;
    }
    const bool fits = (p.size() == 1 && c == '[') || (p.size() == 2 && c == '?') ||
                      (p.size() >= 3 && IsParameterByte(c));
    if (fits) {
      p.push_back(c);
      continue;
    }
    if (p.size() >= 3 && (c == 'h' || c == 'l')) {
      EmitSplit(filter, c, out);
      p.clear();
      continue;
    }
    // Not a private-mode set/reset: pass it on untouched.
    out += p;
    p.clear();
    // An escape that breaks off one sequence may begin the next: in "\e\e[?5h" the first leaves
    // and the second is held.
    if (c == '\x1b') {
      p.push_back(c);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool PrivateMode(const PrivateModeFilter& filter, int mode, bool otherwise) {
  auto it = filter.modes.find(mode);
  return it == filter.modes.end() ? otherwise : it->second;
}
