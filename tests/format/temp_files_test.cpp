/*
 * Checks the table of temporary files: registering a path gives a slot number, forgetting a slot
 * frees it without touching the file, and removal deletes the files still noted. The table
 * outlives a single test, so each test here ends with no slot taken.
 */
#include "format/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(TempFiles, OnlyFilesStillNotedAreRemoved) {
  TempDir dir;
  const std::string kept = dir.Write("kept", "x");
  const std::string left = dir.Write("left", "y");
  const int putInPlace = RegisterTempFile(kept);
  const int unfinished = RegisterTempFile(left);
  ASSERT_GE(putInPlace, 0);
  ASSERT_GE(unfinished, 0);
  ForgetTempFile(putInPlace);
  RemoveTempFiles();
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(left));
  // Removing again finds nothing to do, even once the name is back.
  dir.Write("left", "z");
  RemoveTempFiles();
  EXPECT_TRUE(fs::exists(left));
}

TEST(TempFiles, FullSlotsAndUnkeepablePathsAreRefused) {
  TempDir dir;
  std::vector<int> slots;
  // Counts on an empty table: a slot still held from elsewhere would turn the last of these
  // registrations into -1.
  for (int i = 0; i < kMaxTempFiles; ++i) {
    slots.push_back(RegisterTempFile(dir.File("t" + std::to_string(i))));
    EXPECT_GE(slots.back(), 0);
  }
  EXPECT_EQ(RegisterTempFile(dir.File("one more")), -1);
  ForgetTempFile(slots[1]);
  // Only slots[1] is free now, so the number is known.
  EXPECT_EQ(RegisterTempFile(dir.File("again")), slots[1]) << "a forgotten slot is free";
  EXPECT_EQ(RegisterTempFile(""), -1);
  EXPECT_EQ(RegisterTempFile(std::string(5000, 'a')), -1);
  RemoveTempFiles();  // leaves the slots free for other tests
}

}  // namespace
