// Replacing a file: the temporary file is removed however the program ends
// until it has taken the file's place, and a complete copy kept after a
// failed write in place is not.
#include "format/replace_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "format/temp_dir.h"
#include "format/temp_files.h"
#include "support/dir_names.h"
#include "support/fake_file_calls.h"

namespace {

using Names = std::vector<std::string>;

constexpr ReplaceOptions kFixedName{.tempName = "{TEMP}.$$$", .sameFile = true};
constexpr ReplaceOptions kUniqueName{};

struct OptionsCase {
  const char* what;
  ReplaceOptions options;
};
constexpr OptionsCase kBothKinds[] = {{"a fixed name", kFixedName}, {"a unique name", kUniqueName}};

// Cut short by the program's end or given up, a replacement leaves the file
// as it was and no temporary file; finished, the file is replaced and
// nothing is left to remove.
TEST(ReplaceFile, TheTemporaryFileNeverStays) {
  for (const OptionsCase& c : kBothKinds) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string target = dir.Write("T", "old\r\n");
    for (const bool programEnds : {true, false}) {
      FileReplacement r;
      ASSERT_EQ(BeginReplacement(r, target, c.options).error, 0);
      // More than is written at once: part of it is in the file already.
      for (int i = 0; i < 1000; ++i) WriteTextLine(r.writer, "a line of the new contents");
      ASSERT_EQ(SortedNames(dir.path).size(), 2u);
      if (programEnds) {
        RemoveTempFiles();  // as a crash or a signal would
      } else {
        AbandonReplacement(r);
        EXPECT_EQ(r.writer.fd, -1);
      }
      EXPECT_EQ(SortedNames(dir.path), Names{"T"});
      EXPECT_EQ(TempDir::Read(target), "old\r\n");
      AbandonReplacement(r);
    }
    FileReplacement r;
    ASSERT_EQ(BeginReplacement(r, target, c.options).error, 0);
    WriteTextLine(r.writer, "new");
    ASSERT_EQ(FinishReplacement(r).error, 0);
    RemoveTempFiles();
    EXPECT_EQ(SortedNames(dir.path), Names{"T"});
    EXPECT_EQ(TempDir::Read(target), "new\r\n");
  }
}

TEST(ReplaceFile, ACopyKeptAfterAFailedWriteInPlaceOutlivesTheProgram) {
  TempDir dir;
  const std::string target = dir.Write("T", "old\r\n");
  ASSERT_EQ(::link(target.c_str(), dir.File("other name").c_str()), 0);
  FakeFileCalls fake;
  fake.Fail("write", 2, ENOSPC);  // the first fills the copy, the second the file
  FileReplacement r;
  ASSERT_EQ(BeginReplacement(r, target, kFixedName).error, 0);
  WriteTextLine(r.writer, "new");
  const ReplaceResult result = FinishReplacement(r);
  EXPECT_EQ(result.error, ENOSPC);
  EXPECT_EQ(result.step, ReplaceStep::Overwrite);
  EXPECT_EQ(result.file, target);
  EXPECT_EQ(result.keptCopy, dir.File("{TEMP}.$$$"));
  RemoveTempFiles();
  EXPECT_EQ(TempDir::Read(dir.File("{TEMP}.$$$")), "new\r\n");
}

}  // namespace
