// Line kinds of a menu definition file, given by each line's first character.
#pragma once

#include <cstdint>
#include <string_view>

enum class LineKind : std::uint8_t {
  Comment,
  Title,
  Selection,
  Description,
  Password,
  LoadMdf,
  Execute,
  ExecPause,
  OutputMsg,
  GetInput,
  EndOfMdf,
  Unrecognized,
};

// The kind characters the editor accepts, in its order.
inline constexpr std::string_view kKindCharacters = ".%*?^@+!-=><#";

// The kind of a line whose first character is `first`.
LineKind ClassifyLine(std::uint8_t first);
// The kind of a whole line; an empty line is Unrecognized.
LineKind ClassifyLine(std::string_view line);

// The editor's ten-character label of each kind ("??????????" for Unrecognized).
std::string_view KindLabel(LineKind kind);

// Selection, Title, EndOfMdf and LoadMdf end a selection's lines.
bool IsEndingKind(LineKind kind);
