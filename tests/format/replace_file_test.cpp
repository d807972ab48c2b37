// Replacing a file: the temporary file is this replacement's own and is
// removed however the program ends until it has taken the file's place; a
// write in place keeps its complete copy under a name that says whose it
// is, which outlives the program only when the file may be cut; a file
// made new never goes over one that is there.
#include "format/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "format/temp_dir.h"
#include "format/temp_files.h"
#include "support/dir_names.h"
#include "support/fake_file_calls.h"

namespace {

using Names = std::vector<std::string>;

constexpr ReplaceOptions kSameFile{.kind = ReplaceKind::SameFile};
constexpr ReplaceOptions kReplace{};

struct OptionsCase {
  const char* what;
  ReplaceOptions options;
};
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

constexpr OptionsCase kBothKinds[] = {{"the same file", kSameFile}, {"a new file", kReplace}};

// Cut short by the program's end or given up, a replacement leaves the file
// as it was and no temporary file; finished, the file is replaced and
// nothing is left to remove. The temporary file is named after the file.
TEST(ReplaceFile, TheTemporaryFileNeverStays) {
  for (const OptionsCase& c : kBothKinds) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string target = dir.Write("T", "old\r\n");
    for (const bool programEnds : {true, false}) {
      FileReplacement r;
      ASSERT_EQ(BeginReplacement(r, target, c.options).error, 0);
      EXPECT_TRUE(std::regex_match(r.temp, std::regex(".*/T\\.[A-Za-z0-9]{6}"))) << r.temp;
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

// Two replacements of files in one directory at the same time, each with
// its own temporary file: neither touches the other's.
TEST(ReplaceFile, TwoAtOnceInOneDirectoryKeepApart) {
  TempDir dir;
  const std::string a = dir.Write("A", "old a\r\n");
  const std::string b = dir.Write("B", "old b\r\n");
  FileReplacement ra, rb;
  ASSERT_EQ(BeginReplacement(ra, a, kSameFile).error, 0);
  WriteTextLine(ra.writer, "new a");
  ASSERT_EQ(BeginReplacement(rb, b, kSameFile).error, 0);
  WriteTextLine(rb.writer, "new b");
  EXPECT_NE(ra.temp, rb.temp);
  ASSERT_EQ(FinishReplacement(rb).error, 0);
  ASSERT_EQ(FinishReplacement(ra).error, 0);
  EXPECT_EQ(TempDir::Read(a), "new a\r\n");
  EXPECT_EQ(TempDir::Read(b), "new b\r\n");
  EXPECT_EQ(SortedNames(dir.path), (Names{"A", "B"}));
}

// A file with another hard link is written in place. Its copy is named
// after it while the write is under way; should the write fail once it
// has begun, the copy outlives the program, with the new contents.
TEST(ReplaceFile, ACopyKeptAfterAFailedWriteInPlaceOutlivesTheProgram) {
  TempDir dir;
  const std::string target = dir.Write("T", "old\r\n");
  ASSERT_EQ(::link(target.c_str(), dir.File("other name").c_str()), 0);
  FakeFileCalls fake;
  fake.Fail("write", 2, EIO);  // the first fills the copy, the second the file
  FileReplacement r;
  ASSERT_EQ(BeginReplacement(r, target, kSameFile).error, 0);
  WriteTextLine(r.writer, "new");
  const ReplaceResult result = FinishReplacement(r);
  EXPECT_EQ(result.error, EIO);
  EXPECT_EQ(result.step, ReplaceStep::Overwrite);
  EXPECT_EQ(result.file, target);
  EXPECT_TRUE(std::regex_match(result.keptCopy, std::regex(".*/T\\.recover-[A-Za-z0-9]{6}")))
      << result.keptCopy;
  RemoveTempFiles();
  EXPECT_EQ(TempDir::Read(result.keptCopy), "new\r\n");
  EXPECT_EQ(SortedNames(dir.path).size(), 3u);
}

// Before the file is touched, the room its new contents need is set aside:
// a full disk or a quota stops the write with the file whole and no copy.
// Also the size given back when the new contents are shorter.
TEST(ReplaceFile, AWriteInPlaceSetsTheRoomAsideFirst) {
  for (const int error : {ENOSPC, EDQUOT, 0}) {
    SCOPED_TRACE(error);
    TempDir dir;
    const std::string target = dir.Write("T", "old, and longer than the new\r\n");
    ASSERT_EQ(::link(target.c_str(), dir.File("L").c_str()), 0);
    FakeFileCalls fake;
    if (error != 0) fake.Fail("fallocate", 1, error);
    FileReplacement r;
    ASSERT_EQ(BeginReplacement(r, target, kSameFile).error, 0);
    WriteTextLine(r.writer, "new");
    const ReplaceResult result = FinishReplacement(r);
    EXPECT_EQ(result.error, error);
    EXPECT_EQ(result.keptCopy, "");
    EXPECT_EQ(TempDir::Read(target), error ? "old, and longer than the new\r\n" : "new\r\n");
    EXPECT_EQ(SortedNames(dir.path), (Names{"L", "T"}));
    const std::string reserved = "fallocate " + target + " 5";
    EXPECT_TRUE(
        fake.Saw({error ? reserved + ": " + (error == ENOSPC ? "ENOSPC" : "EDQUOT") : reserved}))
        << ::testing::PrintToString(fake.Trace());
  }
}

// A directory that takes no new file: the temporary file and the copy are
// made under the base given, and the file is written in place.
TEST(ReplaceFile, AWriteInPlaceMayKeepItsCopyElsewhere) {
  TempDir dir;
  TempDir cache;
  const std::string target = dir.Write("T", "old\r\n");
  const ino_t before = InodeOf(target);
  const std::string base = cache.File("base");
  FakeFileCalls fake;
  FileReplacement r;
  ASSERT_EQ(
      BeginReplacement(r, target, {.kind = ReplaceKind::SameFile, .copyBase = base.c_str()}).error,
      0);
  EXPECT_TRUE(r.temp.starts_with(base + ".")) << r.temp;
  WriteTextLine(r.writer, "new");
  ASSERT_EQ(FinishReplacement(r).error, 0);
  EXPECT_EQ(InodeOf(target), before);
  EXPECT_EQ(TempDir::Read(target), "new\r\n");
  EXPECT_TRUE(fake.Saw({"rename-noreplace " + base + ".XXXXXX " + base + ".recover-XXXXXX"}))
      << ::testing::PrintToString(fake.Trace());
  EXPECT_EQ(SortedNames(dir.path), Names{"T"});
  EXPECT_EQ(SortedNames(cache.path), Names{});
}

// A file made new gets its name only once complete and never over a file
// that has it: the one there stays, and nothing else is left.
TEST(ReplaceFile, ANewFileNeverGoesOverOneThatIsThere) {
  TempDir dir;
  const std::string target = dir.File("N");
  for (const bool there : {true, false}) {
    SCOPED_TRACE(there);
    if (there) dir.Write("N", "someone's\r\n");
    FileReplacement r;
    ASSERT_EQ(BeginReplacement(r, target, {.kind = ReplaceKind::Create}).error, 0);
    EXPECT_FALSE(std::filesystem::exists(target) && !there) << "named before it is complete";
    WriteTextLine(r.writer, "new");
    const ReplaceResult result = FinishReplacement(r);
    EXPECT_EQ(result.error, there ? EEXIST : 0);
    EXPECT_EQ(TempDir::Read(target), there ? "someone's\r\n" : "new\r\n");
    EXPECT_EQ(SortedNames(dir.path), Names{"N"});
    std::filesystem::remove(target);
  }
}

// Copies of unsaved edits: each a new name beside the file, never another's.
TEST(ReplaceFile, UnsavedCopiesAreNewFilesNamedAfterTheFile) {
  TempDir dir;
  const std::string target = dir.Write("T", "old\r\n");
  std::vector<std::string> made;
  for (const char* text : {"first", "second"}) {
    FileReplacement r;
    ASSERT_EQ(BeginReplacement(r, target, {.kind = ReplaceKind::UnsavedCopy}).error, 0);
    WriteTextLine(r.writer, text);
    const ReplaceResult result = FinishReplacement(r);
    ASSERT_EQ(result.error, 0);
    EXPECT_TRUE(std::regex_match(result.made, std::regex(".*/T\\.unsaved-[A-Za-z0-9]{6}")))
        << result.made;
    made.push_back(result.made);
  }
  EXPECT_NE(made[0], made[1]);
  EXPECT_EQ(TempDir::Read(made[0]), "first\r\n");
  EXPECT_EQ(TempDir::Read(made[1]), "second\r\n");
  EXPECT_EQ(TempDir::Read(target), "old\r\n");
  EXPECT_EQ(SortedNames(dir.path).size(), 3u);
}

}  // namespace
