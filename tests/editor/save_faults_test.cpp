// The save as the disk sees it: the calls it makes and their order, what a
// failing call leaves (the old file whole, no temporary file, the run-time
// error), and that the saved file stays the same file: its owner, its group
// and its hard links.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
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

struct SaveEnd {
  int code = 0;
  std::string message;  // the run-time error's, if there was one
};

// `name` loaded, its first line given another kind, and saved; the
// program then waits at the second question (kWaiting) unless it stopped.
SaveEnd EditAndSave(const std::string& name = "MENU.MDF") {
  CatchRuntimeErrors caught;
  HeadlessEditor e;
  // The kind typed opens the line's field; Enter closes it.
  e.h.backend.PushText("!\r\x1bY");
  const int code = ExitCodeOf([&] { RunEditor(e.editor, &name); });
  return {code, CaughtRuntimeError()};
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
      // written, and its lines.
      {"in the current directory",
       "MENU.MDF",
       {"stat MENU.MDF", "open MENU.MDF", "fstat MENU.MDF", "stat MENU.MDF", "open MENU.MDF",
        "fstat MENU.MDF", "lstat MENU.MDF", "stat MENU.MDF", "unlink {TEMP}.$$$: ENOENT",
        "open {TEMP}.$$$", "write {TEMP}.$$$ 26", "fchown {TEMP}.$$$", "fchmod {TEMP}.$$$",
        "fsync {TEMP}.$$$", "close {TEMP}.$$$", "rename {TEMP}.$$$ MENU.MDF", "open .", "fsync .",
        "close ."}},
      {"in another directory",
       "menus/M.MDF",
       {"stat menus/M.MDF", "open menus/M.MDF", "fstat menus/M.MDF", "stat menus/M.MDF",
        "open menus/M.MDF", "fstat menus/M.MDF", "lstat menus/M.MDF", "stat menus/M.MDF",
        "unlink menus/{TEMP}.$$$: ENOENT", "open menus/{TEMP}.$$$", "write menus/{TEMP}.$$$ 26",
        "fchown menus/{TEMP}.$$$", "fchmod menus/{TEMP}.$$$", "fsync menus/{TEMP}.$$$",
        "close menus/{TEMP}.$$$", "rename menus/{TEMP}.$$$ menus/M.MDF", "open menus",
        "fsync menus", "close menus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::filesystem::create_directory("menus");
    WriteFile(c.file, kOld);
    FakeFileCalls fake;
    EXPECT_EQ(EditAndSave(c.file).code, kWaiting);
    EXPECT_EQ(ReadFile(c.file), kNew);
    EXPECT_EQ(fake.Trace(), c.trace);
  }
}

// Until the old file is cut, a failure leaves it whole and no temporary
// file; a file written over in place is cut only once its complete copy is
// on the disk, and after that the copy stays, and the message says so.
TEST(SaveFaults, AFailingCallLeavesTheOldFileOrSaysWhereTheNewOneIs) {
  struct Case {
    const char* what;
    bool hardLink;  // LINK.MDF is another name of the file: it is written in place
    const char* call;
    int nth;
    int error;
    int code;
    const char* message;
    bool kept;  // {TEMP}.$$$ stays with the new contents
  };
  const char* kKept =
      "Runtime error 101 at writing MENU.MDF, its new contents kept in {TEMP}.$$$.\n";
  const Case cases[] = {
      {"create refused", false, "open", 3, EACCES, 5, "Runtime error 5 at creating {TEMP}.$$$.\n",
       false},
      {"create: too many files", false, "open", 3, EMFILE, 4,
       "Runtime error 4 at creating {TEMP}.$$$.\n", false},
      {"write: disk full", false, "write", 1, ENOSPC, 101,
       "Runtime error 101 at writing {TEMP}.$$$.\n", false},
      {"write: over quota", false, "write", 1, EDQUOT, 101,
       "Runtime error 101 at writing {TEMP}.$$$.\n", false},
      {"permissions refused", false, "fchmod", 1, EPERM, 5,
       "Runtime error 5 at creating {TEMP}.$$$.\n", false},
      {"sync failed", false, "fsync", 1, EIO, 101, "Runtime error 101 at writing {TEMP}.$$$.\n",
       false},
      {"sync: disk full", false, "fsync", 1, ENOSPC, 101,
       "Runtime error 101 at writing {TEMP}.$$$.\n", false},
      {"sync: over quota", false, "fsync", 1, EDQUOT, 101,
       "Runtime error 101 at writing {TEMP}.$$$.\n", false},
      {"close failed", false, "close", 1, EIO, 101, "Runtime error 101 at closing {TEMP}.$$$.\n",
       false},
      {"close: over quota", false, "close", 1, EDQUOT, 101,
       "Runtime error 101 at closing {TEMP}.$$$.\n", false},
      {"rename across devices", false, "rename", 1, EXDEV, 101,
       "Runtime error 101 at renaming {TEMP}.$$$ to MENU.MDF.\n", false},
      {"rename refused", false, "rename", 1, EACCES, 5,
       "Runtime error 5 at renaming {TEMP}.$$$ to MENU.MDF.\n", false},
      {"rename: disk full", false, "rename", 1, ENOSPC, 101,
       "Runtime error 101 at renaming {TEMP}.$$$ to MENU.MDF.\n", false},
      // Writing in place. Opens: the file twice at start-up (see SaveCalls),
      // then the copy, its directory, the copy again, the file.
      {"in place: the copy does not open again", true, "open", 5, EMFILE, 4,
       "Runtime error 4 at writing MENU.MDF.\n", false},
      {"in place: the file refuses to open", true, "open", 6, EACCES, 5,
       "Runtime error 5 at writing MENU.MDF.\n", false},
      {"in place: reading the copy fails", true, "read", 1, EIO, 101, kKept, true},
      {"in place: the disk is full", true, "write", 2, ENOSPC, 101, kKept, true},
      // Syncs: the copy, its directory, the file.
      {"in place: the sync fails", true, "fsync", 3, EIO, 101, kKept, true},
      // Closes: the copy, its directory, the file.
      {"in place: the close fails", true, "close", 3, EIO, 101, kKept, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    Names names{"MENU.MDF"};
    if (c.hardLink) {
      ASSERT_EQ(::link("MENU.MDF", "LINK.MDF"), 0);
      names.insert(names.begin(), "LINK.MDF");
    }
    FakeFileCalls fake;
    fake.Fail(c.call, c.nth, c.error);
    const SaveEnd end = EditAndSave();
    EXPECT_EQ(end.code, c.code);
    EXPECT_EQ(end.message, c.message);
    if (c.kept) {
      EXPECT_EQ(ReadFile("{TEMP}.$$$"), kNew);
      names.push_back("{TEMP}.$$$");
    } else {
      EXPECT_EQ(ReadFile("MENU.MDF"), kOld);
    }
    EXPECT_EQ(SortedNames("."), names);
  }
}

TEST(SaveFaults, ADiskThatFillsAtAnyByteLeavesTheOldFile) {
  for (const int error : {ENOSPC, EDQUOT}) {
    for (std::size_t room = 0; room < kNew.size(); ++room) {
      SCOPED_TRACE(std::to_string(error) + ": room for " + std::to_string(room) + " bytes");
      ScratchDir dir;
      WriteFile("MENU.MDF", kOld);
      FakeFileCalls fake;
      fake.FillAfter(room, error);
      const SaveEnd end = EditAndSave();
      EXPECT_EQ(end.code, 101);
      EXPECT_EQ(end.message, "Runtime error 101 at writing {TEMP}.$$$.\n");
      EXPECT_EQ(ReadFile("MENU.MDF"), kOld);
      EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
    }
  }
}

// A call a signal interrupted is made again, a write that took part of the
// bytes goes on with the rest, and close is never repeated: the save succeeds.
TEST(SaveFaults, InterruptedCallsAndShortWritesStillSave) {
  const PassingFault cases[] = {
      {"lstat", 1, 0, {"lstat MENU.MDF: EINTR", "lstat MENU.MDF"}},
      // Counted after the two looks at the file at start-up (see SaveCalls).
      {"stat", 3, 0, {"stat MENU.MDF: EINTR", "stat MENU.MDF"}},
      {"unlink", 1, 0, {"unlink {TEMP}.$$$: EINTR", "unlink {TEMP}.$$$: ENOENT"}},
      {"open", 3, 0, {"open {TEMP}.$$$: EINTR", "open {TEMP}.$$$"}},
      {"write", 1, 0, {"write {TEMP}.$$$ 26: EINTR", "write {TEMP}.$$$ 26"}},
      {"fchown", 1, 0, {"fchown {TEMP}.$$$: EINTR", "fchown {TEMP}.$$$"}},
      {"fchmod", 1, 0, {"fchmod {TEMP}.$$$: EINTR", "fchmod {TEMP}.$$$"}},
      {"fsync", 1, 0, {"fsync {TEMP}.$$$: EINTR", "fsync {TEMP}.$$$"}},
      {"close", 1, 0, {"close {TEMP}.$$$: EINTR", "rename {TEMP}.$$$ MENU.MDF"}},
      {"rename", 1, 0, {"rename {TEMP}.$$$ MENU.MDF: EINTR", "rename {TEMP}.$$$ MENU.MDF"}},
      {"open", 4, 0, {"open .: EINTR", "open ."}},
      {"fsync", 2, 0, {"fsync .: EINTR", "fsync ."}},
      {"write", 1, 1, {"write {TEMP}.$$$ 26: took 1", "write {TEMP}.$$$ 25"}},
      {"write", 1, 25, {"write {TEMP}.$$$ 26: took 25", "write {TEMP}.$$$ 1"}},
  };
  for (const PassingFault& c : cases) {
    SCOPED_TRACE(c.seen.front());
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    FakeFileCalls fake;
    fake.Put(c);
    const SaveEnd end = EditAndSave();
    EXPECT_EQ(end.code, kWaiting) << end.message;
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
  EXPECT_EQ(EditAndSave().code, kWaiting);
  const struct stat st = StatOf("MENU.MDF");
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile("MENU.MDF"), kNew);
}

// A file that a new file could not stand in for is written over in place,
// and only once its complete copy is on the disk.
TEST(SaveSameFile, AFileANewOneCannotReplaceIsWrittenInPlace) {
  struct Case {
    const char* what;
    bool hardLink;      // LINK.MDF is another name of the file
    bool nobodys;       // the file belongs to user and group 65534
    bool chownRefused;  // giving the new file an owner fails
    bool inPlace;
    Names trace;
  };
  const Case cases[] = {
      {"our own file, chown refused: renamed as ever",
       false,
       false,
       true,
       false,
       {"stat MENU.MDF",
        "open MENU.MDF",
        "fstat MENU.MDF",
        "stat MENU.MDF",
        "open MENU.MDF",
        "fstat MENU.MDF",
        "lstat MENU.MDF",
        "stat MENU.MDF",
        "unlink {TEMP}.$$$: ENOENT",
        "open {TEMP}.$$$",
        "write {TEMP}.$$$ 26",
        "fchown {TEMP}.$$$: EPERM",
        "fstat {TEMP}.$$$",
        "fchmod {TEMP}.$$$",
        "fsync {TEMP}.$$$",
        "close {TEMP}.$$$",
        "rename {TEMP}.$$$ MENU.MDF",
        "open .",
        "fsync .",
        "close ."}},
      {"a second hard link",
       true,
       false,
       false,
       true,
       {"stat MENU.MDF", "open MENU.MDF", "fstat MENU.MDF", "stat MENU.MDF", "open MENU.MDF",
        "fstat MENU.MDF", "lstat MENU.MDF", "stat MENU.MDF", "unlink {TEMP}.$$$: ENOENT",
        "open {TEMP}.$$$", "write {TEMP}.$$$ 26", "fchmod {TEMP}.$$$", "fsync {TEMP}.$$$",
        "close {TEMP}.$$$",
        // The copy is on the disk, its name too, before the old file is cut.
        "open .", "fsync .", "close .", "open {TEMP}.$$$", "open MENU.MDF", "read {TEMP}.$$$ 26",
        "write MENU.MDF 26", "read {TEMP}.$$$ 0", "fsync MENU.MDF", "close MENU.MDF",
        "close {TEMP}.$$$", "unlink {TEMP}.$$$"}},
      {"nobody's file, which a new file could not be given",
       false,
       true,
       true,
       true,
       {"stat MENU.MDF",
        "open MENU.MDF",
        "fstat MENU.MDF",
        "stat MENU.MDF",
        "open MENU.MDF",
        "fstat MENU.MDF",
        "lstat MENU.MDF",
        "stat MENU.MDF",
        "unlink {TEMP}.$$$: ENOENT",
        "open {TEMP}.$$$",
        "write {TEMP}.$$$ 26",
        "fchown {TEMP}.$$$: EPERM",
        "fstat {TEMP}.$$$",
        "fchmod {TEMP}.$$$",
        "fsync {TEMP}.$$$",
        "close {TEMP}.$$$",
        "open .",
        "fsync .",
        "close .",
        "open {TEMP}.$$$",
        "open MENU.MDF",
        "read {TEMP}.$$$ 26",
        "write MENU.MDF 26",
        "read {TEMP}.$$$ 0",
        "fsync MENU.MDF",
        "close MENU.MDF",
        "close {TEMP}.$$$",
        "unlink {TEMP}.$$$"}},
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
    EXPECT_EQ(EditAndSave().code, kWaiting);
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
