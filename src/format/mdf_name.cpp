#include "format/mdf_name.h"

std::string AddMdfExtension(std::string_view name) {
  std::string result(name);
  // Only the two exact spellings count; ".Mdf" and the like get the extension after them.
  if (name.ends_with(".MDF") || name.ends_with(".mdf")) return result;
  result += ".MDF";
  return result;
}
