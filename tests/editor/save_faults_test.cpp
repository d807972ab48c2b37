// The save as the disk sees it: the calls it makes and their order; what a
// failing call leaves (the editor open with every edit, the reason in
// words, the old file whole, no temporary file) and that the save then
// succeeds when tried again; and that the saved file stays the same file:
// its owner, its group and its hard links.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "editor_files.h"
#include "support/dir_names.h"
#include "support/fake_file_calls.h"
#include "support/odd_files.h"

namespace {

using Names = std::vector<std::string>;

const std::string kOld = DosLines({"%Main", "*Run", "+date", "#END"});
// What the save writes: the first line made an Execute line.
const std::string kNew = DosLines({"!Main", "*Run", "+date", "#END"});
constexpr uid_t kNobody = 65534;

// The kind typed opens the line's field; Enter closes it; Esc and Y save.
const std::string kEditAndSave = "!\r\x1bY";

// The dialog's rows under the save question: screen rows 9-12.
std::vector<std::string> SaveRows(HeadlessEditor& e) {
  return DialogRows(e.h, 9, 12);
}

struct stat StatOf(const std::string& name) {
  struct stat st {};
  EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
  return st;
}

TEST(SaveCalls, TheDataAndThenTheNameReachTheDisk) {
  struct Case {
    const char* what;
    std::string file;
    Names trace;
  };
  const Case cases[] = {
      // The editor looks at the file twice as it starts: whether it may be
      // written, and its lines; then whether it has changed when it saves.
      // Then, as it opens the file, whether the name is a link (for where
      // saves go, and for the copies beside it). Saving: whether the file
      // has changed, and once more what it is, as the save itself begins.
      {"in the current directory",
       "MENU.MDF",
       {"stat MENU.MDF",
        "open MENU.MDF",
        "fstat MENU.MDF",
        "stat MENU.MDF",
        "open MENU.MDF",
        "fstat MENU.MDF",
        "lstat MENU.MDF",
        "lstat MENU.MDF",
        "lstat MENU.MDF",
        "stat MENU.MDF",
        "lstat MENU.MDF",
        "stat MENU.MDF",
        "mkostemp MENU.MDF.XXXXXX",
        "write MENU.MDF.XXXXXX 26",
        "fchown MENU.MDF.XXXXXX",
        "fchmod MENU.MDF.XXXXXX",
        "fsync MENU.MDF.XXXXXX",
        "close MENU.MDF.XXXXXX",
        "rename MENU.MDF.XXXXXX MENU.MDF",
        "open .",
        "fsync .",
        "close ."}},
      {"in another directory",
       "menus/M.MDF",
       {"stat menus/M.MDF",
        "open menus/M.MDF",
        "fstat menus/M.MDF",
        "stat menus/M.MDF",
        "open menus/M.MDF",
        "fstat menus/M.MDF",
        "lstat menus/M.MDF",
        "lstat menus/M.MDF",
        "lstat menus/M.MDF",
        "stat menus/M.MDF",
        "lstat menus/M.MDF",
        "stat menus/M.MDF",
        "mkostemp menus/M.MDF.XXXXXX",
        "write menus/M.MDF.XXXXXX 26",
        "fchown menus/M.MDF.XXXXXX",
        "fchmod menus/M.MDF.XXXXXX",
        "fsync menus/M.MDF.XXXXXX",
        "close menus/M.MDF.XXXXXX",
        "rename menus/M.MDF.XXXXXX menus/M.MDF",
        "open menus",
        "fsync menus",
        "close menus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::filesystem::create_directory("menus");
    WriteFile(c.file, kOld);
    FakeFileCalls fake;
    HeadlessEditor e;
    EXPECT_EQ(RunEditorOn(e, c.file, kEditAndSave), kWaiting);
    EXPECT_EQ(ReadFile(c.file), kNew);
    EXPECT_EQ(fake.Trace(), c.trace);
  }
}

// How far the save had come when the call failed: nothing is in the file
// yet, or the write in place had begun and its copy is kept.
enum class Left { FileWhole, CopyKept };

struct FaultCase {
  const char* what;
  bool hardLink;  // LINK.MDF is another name of the file: it is written in place
  const char* call;
  int nth;
  int error;
  const char* reason;
  Left left;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.what;
}

// Counted from the start of the program (see SaveCalls): the file is
// opened twice at start-up, and looked at (stat) three times before the
// save begins.
const FaultCase kFaults[] = {
    {"look at the file", false, "stat", 4, EIO, "Input/output error", Left::FileWhole},
    {"create refused", false, "mkostemp", 1, EACCES, "Permission denied", Left::FileWhole},
    {"create: too many files", false, "mkostemp", 1, EMFILE, "Too many open files",
     Left::FileWhole},
    {"write: disk full", false, "write", 1, ENOSPC, "No space left on device", Left::FileWhole},
    {"write: over quota", false, "write", 1, EDQUOT, "Disk quota exceeded", Left::FileWhole},
    {"write: I/O error", false, "write", 1, EIO, "Input/output error", Left::FileWhole},
    {"permissions refused", false, "fchmod", 1, EPERM, "Operation not permitted", Left::FileWhole},
    {"sync failed", false, "fsync", 1, EIO, "Input/output error", Left::FileWhole},
    {"sync: disk full", false, "fsync", 1, ENOSPC, "No space left on device", Left::FileWhole},
    {"close: over quota", false, "close", 1, EDQUOT, "Disk quota exceeded", Left::FileWhole},
    {"rename across devices", false, "rename", 1, EXDEV, "Invalid cross-device link",
     Left::FileWhole},
    {"rename refused", false, "rename", 1, EACCES, "Permission denied", Left::FileWhole},
    {"rename: read-only", false, "rename", 1, EROFS, "Read-only file system", Left::FileWhole},
    // Writing in place: the copy is named, opened again, then the file.
    {"in place: the copy is not named", true, "rename-noreplace", 1, EACCES, "Permission denied",
     Left::FileWhole},
    {"in place: the copy does not open again", true, "open", 4, EMFILE, "Too many open files",
     Left::FileWhole},
    {"in place: the file refuses to open", true, "open", 5, EACCES, "Permission denied",
     Left::FileWhole},
    {"in place: no room for it", true, "fallocate", 1, ENOSPC, "No space left on device",
     Left::FileWhole},
    {"in place: over quota", true, "fallocate", 1, EDQUOT, "Disk quota exceeded", Left::FileWhole},
    {"in place: reading the copy fails", true, "read", 1, EIO, "Input/output error",
     Left::FileWhole},
    {"in place: writing the file fails", true, "write", 2, EIO, "Input/output error",
     Left::CopyKept},
    {"in place: its size fails", true, "ftruncate", 1, EIO, "Input/output error", Left::CopyKept},
    // Syncs: the copy, its directory, the file.
    {"in place: the sync fails", true, "fsync", 3, EIO, "Input/output error", Left::CopyKept},
    // Closes: the copy, its directory, the file.
    {"in place: the close fails", true, "close", 3, EIO, "Input/output error", Left::CopyKept},
};

class SaveFault : public ::testing::TestWithParam<FaultCase> {};

// The editor stays open with the edit; the dialog says what failed and why
// and asks what to do; the old file is whole (or, once a write in place
// had begun, its copy is named) and nothing else is left.
TEST_P(SaveFault, KeepsTheEditorOpenAndTheFileAsItWas) {
  const FaultCase& c = GetParam();
  ScratchDir dir;
  WriteFile("MENU.MDF", kOld);
  Names names{"MENU.MDF"};
  if (c.hardLink) {
    ASSERT_EQ(::link("MENU.MDF", "LINK.MDF"), 0);
    names.insert(names.begin(), "LINK.MDF");
  }
  FakeFileCalls fake;
  fake.Fail(c.call, c.nth, c.error);
  HeadlessEditor e;
  EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave), kWaiting);
  const std::vector<std::string> rows = SaveRows(e);
  EXPECT_EQ(rows[0], "     Saving . . . FAILED.") << e.h.Dump();
  EXPECT_EQ(rows[1], std::string(" Cannot save MENU.MDF: ") + c.reason);
  EXPECT_EQ(rows[3], "   TRY AGAIN? [Y/N]");
  EXPECT_TRUE(e.editor.changed);
  EXPECT_EQ(e.editor.list.first->prefix, U'!') << "the edit is still there";
  Names now = SortedNames(".");
  if (c.left == Left::CopyKept) {
    ASSERT_EQ(now.size(), names.size() + 1) << ::testing::PrintToString(now);
    const std::string copy = now.back();
    EXPECT_TRUE(std::regex_match(copy, std::regex("MENU\\.MDF\\.recover-[A-Za-z0-9]{6}")));
    EXPECT_EQ(rows[2], " Its new text is kept in " + copy);
    EXPECT_EQ(ReadFile(copy), kNew);
  } else {
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(ReadFile("MENU.MDF"), kOld);
    EXPECT_EQ(now, names);
  }
}

// Y to try again: it saves, and a copy this run kept is needless then.
TEST_P(SaveFault, TriedAgainItSaves) {
  const FaultCase& c = GetParam();
  ScratchDir dir;
  WriteFile("MENU.MDF", kOld);
  Names names{"MENU.MDF"};
  if (c.hardLink) {
    ASSERT_EQ(::link("MENU.MDF", "LINK.MDF"), 0);
    names.insert(names.begin(), "LINK.MDF");
  }
  FakeFileCalls fake;
  fake.Fail(c.call, c.nth, c.error);
  HeadlessEditor e;
  EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave + "Y"), kWaiting);
  EXPECT_EQ(SaveRows(e), (std::vector<std::string>{"     Saving . . . DONE.", "",
                                                   "   EDIT ANOTHER file? [Y/N]", ""}))
      << e.h.Dump();
  EXPECT_FALSE(e.editor.changed);
  EXPECT_EQ(ReadFile("MENU.MDF"), kNew);
  EXPECT_EQ(SortedNames("."), names);
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& p) {
                           std::string name;
                           for (const char* ch = p.param.what; *ch; ++ch) {
                             if (std::isalnum(static_cast<unsigned char>(*ch))) name += *ch;
                           }
                           return name;
                         });

// A disk that fills up at any byte of the save: nothing of it is left, and
// the file is as it was; the user may leave without saving, asked once more.
TEST(SaveFaults, ADiskThatFillsAtAnyByteLeavesTheOldFile) {
  for (const int error : {ENOSPC, EDQUOT}) {
    for (std::size_t room = 0; room < kNew.size(); ++room) {
      SCOPED_TRACE(std::to_string(error) + ": room for " + std::to_string(room) + " bytes");
      ScratchDir dir;
      WriteFile("MENU.MDF", kOld);
      FakeFileCalls fake;
      fake.FillAfter(room, error);
      HeadlessEditor e;
      // Not again, not under another name, leave without saving, no other file.
      EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave + "NNYN"), 0);
      EXPECT_EQ(ReadFile("MENU.MDF"), kOld);
      EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
    }
  }
}

// A call a signal interrupted is made again, a write that took part of the
// bytes goes on with the rest, and close is never repeated: the save succeeds.
TEST(SaveFaults, InterruptedCallsAndShortWritesStillSave) {
  const PassingFault cases[] = {
      {"lstat", 4, 0, {"lstat MENU.MDF: EINTR", "lstat MENU.MDF"}},
      // Counted after the looks at the file at start-up (see SaveCalls).
      {"stat", 4, 0, {"stat MENU.MDF: EINTR", "stat MENU.MDF"}},
      {"mkostemp", 1, 0, {"mkostemp MENU.MDF.XXXXXX: EINTR", "mkostemp MENU.MDF.XXXXXX"}},
      {"write", 1, 0, {"write MENU.MDF.XXXXXX 26: EINTR", "write MENU.MDF.XXXXXX 26"}},
      {"fchown", 1, 0, {"fchown MENU.MDF.XXXXXX: EINTR", "fchown MENU.MDF.XXXXXX"}},
      {"fchmod", 1, 0, {"fchmod MENU.MDF.XXXXXX: EINTR", "fchmod MENU.MDF.XXXXXX"}},
      {"fsync", 1, 0, {"fsync MENU.MDF.XXXXXX: EINTR", "fsync MENU.MDF.XXXXXX"}},
      {"close", 1, 0, {"close MENU.MDF.XXXXXX: EINTR", "rename MENU.MDF.XXXXXX MENU.MDF"}},
      {"rename",
       1,
       0,
       {"rename MENU.MDF.XXXXXX MENU.MDF: EINTR", "rename MENU.MDF.XXXXXX MENU.MDF"}},
      {"open", 3, 0, {"open .: EINTR", "open ."}},
      {"fsync", 2, 0, {"fsync .: EINTR", "fsync ."}},
      {"write", 1, 1, {"write MENU.MDF.XXXXXX 26: took 1", "write MENU.MDF.XXXXXX 25"}},
      {"write", 1, 25, {"write MENU.MDF.XXXXXX 26: took 25", "write MENU.MDF.XXXXXX 1"}},
  };
  for (const PassingFault& c : cases) {
    SCOPED_TRACE(c.seen.front());
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    FakeFileCalls fake;
    fake.Put(c);
    HeadlessEditor e;
    EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave), kWaiting);
    EXPECT_EQ(SaveRows(e)[0], "     Saving . . . DONE.");
    EXPECT_EQ(ReadFile("MENU.MDF"), kNew);
    EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
    EXPECT_TRUE(fake.Saw(c.seen)) << ::testing::PrintToString(fake.Trace());
  }
}

// As the superuser, which the tests may be: a file given to another user
// stays that user's, in its group and with its permissions.
TEST(SaveSameFile, OwnerGroupAndPermissionsStay) {
  if (!RunningAsRoot()) GTEST_SKIP() << "only the superuser can give a file away";
  ScratchDir dir;
  WriteFile("MENU.MDF", kOld);
  ASSERT_EQ(::chown("MENU.MDF", kNobody, kNobody), 0);
  ASSERT_EQ(::chmod("MENU.MDF", 0640), 0);
  HeadlessEditor e;
  EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave), kWaiting);
  const struct stat st = StatOf("MENU.MDF");
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile("MENU.MDF"), kNew);
}

// A file that a new file could not stand in for is written over in place,
// and only once its complete copy is on the disk under its own name.
TEST(SaveSameFile, AFileANewOneCannotReplaceIsWrittenInPlace) {
  const Names start = {"stat MENU.MDF",
                       "open MENU.MDF",
                       "fstat MENU.MDF",
                       "stat MENU.MDF",
                       "open MENU.MDF",
                       "fstat MENU.MDF",
                       "lstat MENU.MDF",
                       "lstat MENU.MDF",
                       "lstat MENU.MDF",
                       "stat MENU.MDF",
                       "lstat MENU.MDF",
                       "stat MENU.MDF",
                       "mkostemp MENU.MDF.XXXXXX",
                       "write MENU.MDF.XXXXXX 26"};
  const Names inPlace = {"fsync MENU.MDF.XXXXXX", "close MENU.MDF.XXXXXX",
                         "rename-noreplace MENU.MDF.XXXXXX MENU.MDF.recover-XXXXXX",
                         // The copy's name is on the disk before the old file is touched.
                         "open .", "fsync .", "close .", "open MENU.MDF.recover-XXXXXX",
                         "open MENU.MDF", "fallocate MENU.MDF 26",
                         "read MENU.MDF.recover-XXXXXX 26", "write MENU.MDF 26",
                         "read MENU.MDF.recover-XXXXXX 0", "ftruncate MENU.MDF 26",
                         "fsync MENU.MDF", "close MENU.MDF", "close MENU.MDF.recover-XXXXXX",
                         "unlink MENU.MDF.recover-XXXXXX", "open .", "fsync .", "close ."};
  const auto join = [](Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* what;
    bool hardLink;      // LINK.MDF is another name of the file
    bool nobodys;       // the file belongs to user and group 65534
    bool chownRefused;  // giving the new file an owner fails
    bool inPlace;
    Names trace;
  };
  const Case cases[] = {
      {"our own file, chown refused: renamed as ever", false, false, true, false,
       join(start, {"fchown MENU.MDF.XXXXXX: EPERM", "fstat MENU.MDF.XXXXXX",
                    "fchmod MENU.MDF.XXXXXX", "fsync MENU.MDF.XXXXXX", "close MENU.MDF.XXXXXX",
                    "rename MENU.MDF.XXXXXX MENU.MDF", "open .", "fsync .", "close ."})},
      {"a second hard link", true, false, false, true, join(start, inPlace)},
      {"nobody's file, which a new file could not be given", false, true, true, true,
       join(join(start, {"fchown MENU.MDF.XXXXXX: EPERM", "fstat MENU.MDF.XXXXXX"}), inPlace)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.nobodys && !RunningAsRoot()) continue;  // only the superuser can give a file away
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    if (c.hardLink) {
      ASSERT_EQ(::link("MENU.MDF", "LINK.MDF"), 0);
    }
    if (c.nobodys) {
      ASSERT_EQ(::chown("MENU.MDF", kNobody, kNobody), 0);
    }
    const ino_t before = StatOf("MENU.MDF").st_ino;
    FakeFileCalls fake;
    if (c.chownRefused) fake.Fail("fchown", 1, EPERM);
    HeadlessEditor e;
    EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave), kWaiting);
    EXPECT_EQ(fake.Trace(), c.trace);
    EXPECT_EQ(ReadFile("MENU.MDF"), kNew);
    const struct stat st = StatOf("MENU.MDF");
    EXPECT_EQ(st.st_ino == before, c.inPlace);
    if (c.hardLink) {
      EXPECT_EQ(ReadFile("LINK.MDF"), kNew);
    }
    if (c.nobodys) {
      EXPECT_EQ(st.st_uid, kNobody);
    }
    EXPECT_EQ(SortedNames("."), c.hardLink ? (Names{"LINK.MDF", "MENU.MDF"}) : Names{"MENU.MDF"});
  }
}

}  // namespace
