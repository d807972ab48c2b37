/*
 * Pins down when a name gets ".MDF" appended: only an ending of exactly ".mdf" or ".MDF" prevents
 * it, so "Sales.Mdf" becomes "Sales.Mdf.MDF".
 */
#include "format/mdf_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  std::string_view given;
  std::string_view opened;
};

// The dot belongs to the ending: "MDF" is extended, ".MDF" is not. Another extension is kept, and
// an empty name becomes ".MDF".
constexpr NameCase kNames[] = {
    {"SALES", "SALES.MDF"},
    {"sales.mdf", "sales.mdf"},
    {"SALES.MDF", "SALES.MDF"},
    {"Sales.Mdf", "Sales.Mdf.MDF"},
    {"sales.MDf", "sales.MDf.MDF"},
    {"AB", "AB.MDF"},
    {"", ".MDF"},
    {"MENU", "MENU.MDF"},
    {".MDF", ".MDF"},
    {"MDF", "MDF.MDF"},
    {"SALES.BAT", "SALES.BAT.MDF"},
    {"dir/menus/SALES", "dir/menus/SALES.MDF"},
    {"QikPik.MDF", "QikPik.MDF"},
};

TEST(AddMdfExtension, AppendsUnlessEndingIsExactlyUpperOrLower) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE("name \"" + std::string(c.given) + "\"");
    EXPECT_EQ(AddMdfExtension(c.given), c.opened);
  }
}

TEST(AddMdfExtension, LongNameIsNotCut) {
  // Cutting would silently name another file.
  const std::string name(255, 'A');
  EXPECT_EQ(AddMdfExtension(name), name + ".MDF");
}

}  // namespace
