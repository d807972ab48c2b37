// "{TEMP}.BAT" as the disk sees it: the calls that put it in place and
// their order, and what a failing call leaves: the batch that was there,
// no temporary file, and the run-time error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/runtime_error.h"
#include "runner/run_fixture.h"
#include "support/dir_names.h"
#include "support/fake_file_calls.h"

namespace {

using Names = std::vector<std::string>;

// One screen with one selection, so that a single Enter, with no moving about, runs the command
// and ends the runner.
const std::string kMenu = DosLines({"%T", "*Run", "+echo ran", "#"});
// What Enter on kMenu must write: 10 bytes for the command with its CR LF and 12 for the MENU
// line. The "22" in the traces below is this sum, so another text here means other numbers there.
const std::string kBatch = "echo ran\r\nMENU T.MDF\r\n";
// Shares no line with kBatch, so a batch half replaced or emptied cannot pass for the old one.
const std::string kOldBatch = "old\r\n";

// The sink's lambda captures nothing, so the message is left here for RunOn to pick up.
std::string g_message;

struct RunEnd {
  int code = 0;
  std::string message;  // the run-time error's, if there was one
};

// The runner on one key: Enter runs the selection, Esc quits.
RunEnd RunOn(MenuRun& r, std::uint8_t key) {
  // A run without an error does not touch the message, so one from an earlier case would be
  // returned as this run's.
  g_message.clear();
  r.h.backend.PushKey(key);
  SetRuntimeErrorSink([](std::string_view m) { g_message = m; });
  const int code = r.Run();
  // The sink is taken out again, so that an error outside RunOn does not land in this test's
  // message.
  SetRuntimeErrorSink(nullptr);
  return {code, g_message};
}

// The order is what keeps a crash from harming the batch. The bytes are synced before the rename,
// so the name cannot come to stand for data not yet on the disk; the directory is synced after it,
// so that the new name lasts too.
TEST(BatchCalls, TheDataAndThenTheNameReachTheDisk) {
  struct Case {
    const char* what;
    std::uint8_t key;
    const char* directory;
    Names trace;
  };
  // The sizes follow from the texts: 22 is kBatch and 5 is "T.MDF" without a line end. An empty
  // batch has no write at all, yet goes through the same create, sync and rename. With a directory
  // named, the batch's temporary file is created first but filled and renamed last.
  const Case cases[] = {
      // The definition file is read at the start and again for the selection.
      {"a selection run",
       ascii::kEnter,
       "",
       {"stat T.MDF", "open T.MDF", "fstat T.MDF", "stat T.MDF", "open T.MDF", "fstat T.MDF",
        "mkostemp {TEMP}.BAT.XXXXXX", "write {TEMP}.BAT.XXXXXX 22", "fsync {TEMP}.BAT.XXXXXX",
        "close {TEMP}.BAT.XXXXXX", "rename {TEMP}.BAT.XXXXXX {TEMP}.BAT", "open .", "fsync .",
        "close ."}},
      {"quitting: an empty batch",
       ascii::kEsc,
       "",
       {"stat T.MDF", "open T.MDF", "fstat T.MDF", "mkostemp {TEMP}.BAT.XXXXXX",
        "fsync {TEMP}.BAT.XXXXXX", "close {TEMP}.BAT.XXXXXX", "rename {TEMP}.BAT.XXXXXX {TEMP}.BAT",
        "open .", "fsync .", "close ."}},
      // The next menu's name is in place before the batch that names it.
      {"in the directory named for it",
       ascii::kEnter,
       "out",
       {"stat T.MDF",
        "open T.MDF",
        "fstat T.MDF",
        "stat T.MDF",
        "open T.MDF",
        "fstat T.MDF",
        "mkostemp out/{TEMP}.BAT.XXXXXX",
        "mkostemp out/{TEMP}.MNU.XXXXXX",
        "write out/{TEMP}.MNU.XXXXXX 5",
        "fsync out/{TEMP}.MNU.XXXXXX",
        "close out/{TEMP}.MNU.XXXXXX",
        "rename out/{TEMP}.MNU.XXXXXX out/{TEMP}.MNU",
        "open out",
        "fsync out",
        "close out",
        "write out/{TEMP}.BAT.XXXXXX 22",
        "fsync out/{TEMP}.BAT.XXXXXX",
        "close out/{TEMP}.BAT.XXXXXX",
        "rename out/{TEMP}.BAT.XXXXXX out/{TEMP}.BAT",
        "open out",
        "fsync out",
        "close out"}},
      {"quitting in the directory named for it: no name stays",
       ascii::kEsc,
       "out",
       {"stat T.MDF", "open T.MDF", "fstat T.MDF", "unlink out/{TEMP}.MNU: ENOENT",
        "mkostemp out/{TEMP}.BAT.XXXXXX", "fsync out/{TEMP}.BAT.XXXXXX",
        "close out/{TEMP}.BAT.XXXXXX", "rename out/{TEMP}.BAT.XXXXXX out/{TEMP}.BAT", "open out",
        "fsync out", "close out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun r(kMenu);
    std::filesystem::create_directory("out");
    r.runner.batchDirectory = c.directory;
    // Made once the menu and the directory are there, so that the trace begins with the runner's
    // own calls.
    FakeFileCalls fake;
    EXPECT_EQ(RunOn(r, c.key).code, 0);
    // The whole list is compared, so an added, dropped or moved call fails the case as well.
    EXPECT_EQ(fake.Trace(), c.trace);
  }
}

TEST(BatchFaults, AFailingCallLeavesTheOldBatchAndNoTemporaryFile) {
  struct Case {
    const char* call;
    int error;
    int code;
    const char* message;
  };
  // EACCES ends the run with 5, the other errors here with 101. The message names the step that
  // failed, with fsync counted as writing, and gives the batch's final name even when the call was
  // made on the temporary one.
  const Case cases[] = {
      {"mkostemp", EACCES, 5, "Runtime error 5 at creating {TEMP}.BAT.\n"},
      {"mkostemp", ENOSPC, 101, "Runtime error 101 at creating {TEMP}.BAT.\n"},
      {"write", ENOSPC, 101, "Runtime error 101 at writing {TEMP}.BAT.\n"},
      {"write", EDQUOT, 101, "Runtime error 101 at writing {TEMP}.BAT.\n"},
      {"fsync", EIO, 101, "Runtime error 101 at writing {TEMP}.BAT.\n"},
      {"fsync", EDQUOT, 101, "Runtime error 101 at writing {TEMP}.BAT.\n"},
      {"close", EIO, 101, "Runtime error 101 at closing {TEMP}.BAT.\n"},
      {"rename", EACCES, 5, "Runtime error 5 at renaming {TEMP}.BAT.\n"},
      {"rename", EIO, 101, "Runtime error 101 at renaming {TEMP}.BAT.\n"},
  };
  for (const Case& c : cases) {
    // One call stands in several rows, so the error's name is needed to tell them apart;
    // strerrorname_np is a glibc extension that gives it as "EDQUOT".
    SCOPED_TRACE(std::string(c.call) + " " + strerrorname_np(c.error));
    MenuRun r(kMenu);
    MenuRun::WriteFile("{TEMP}.BAT", kOldBatch);
    FakeFileCalls fake;
    // In an undisturbed run the first fsync and the first close are the temporary file's; those of
    // the directory come after the rename, when the old batch is already gone.
    fake.Fail(c.call, 1, c.error);
    const RunEnd end = RunOn(r, ascii::kEnter);
    EXPECT_EQ(end.code, c.code);
    EXPECT_EQ(end.message, c.message);
    EXPECT_EQ(MenuRun::Batch(), kOldBatch);
    // The full listing shows a leftover temporary file as a third name. The parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(SortedNames("."), (Names{"T.MDF", "{TEMP}.BAT"}));
  }
}

TEST(BatchFaults, ADiskThatFillsAtAnyByteLeavesTheOldBatch) {
  for (const int error : {ENOSPC, EDQUOT}) {
    // Room for 0 to 21 bytes: at 22 the whole batch would fit and nothing would fail. With two
    // errors that makes 44 runs.
    for (std::size_t room = 0; room < kBatch.size(); ++room) {
      SCOPED_TRACE(std::to_string(error) + ": room for " + std::to_string(room) + " bytes");
      MenuRun r(kMenu);
      MenuRun::WriteFile("{TEMP}.BAT", kOldBatch);
      FakeFileCalls fake;
      fake.FillAfter(room, error);
      const RunEnd end = RunOn(r, ascii::kEnter);
      EXPECT_EQ(end.code, 101);
      // The message is the same however many bytes went in before the disk was full.
      EXPECT_EQ(end.message, "Runtime error 101 at writing {TEMP}.BAT.\n");
      EXPECT_EQ(MenuRun::Batch(), kOldBatch);
      EXPECT_EQ(SortedNames("."), (Names{"T.MDF", "{TEMP}.BAT"}));
    }
  }
}

TEST(BatchFaults, InterruptedCallsAndShortWritesStillWriteTheBatch) {
  // An interrupted call is made again with the same arguments, except close: on Linux the
  // descriptor is gone even after EINTR, so a second close could hit another file, and the rename
  // follows at once. A short write goes on with the rest: 1 byte taken of 22 leaves 21, and 21
  // taken leave 1.
  const PassingFault cases[] = {
      {"mkostemp", 1, 0, {"mkostemp {TEMP}.BAT.XXXXXX: EINTR", "mkostemp {TEMP}.BAT.XXXXXX"}},
      {"write", 1, 0, {"write {TEMP}.BAT.XXXXXX 22: EINTR", "write {TEMP}.BAT.XXXXXX 22"}},
      {"fsync", 1, 0, {"fsync {TEMP}.BAT.XXXXXX: EINTR", "fsync {TEMP}.BAT.XXXXXX"}},
      {"close", 1, 0, {"close {TEMP}.BAT.XXXXXX: EINTR", "rename {TEMP}.BAT.XXXXXX {TEMP}.BAT"}},
      {"rename",
       1,
       0,
       {"rename {TEMP}.BAT.XXXXXX {TEMP}.BAT: EINTR", "rename {TEMP}.BAT.XXXXXX {TEMP}.BAT"}},
      {"write", 1, 1, {"write {TEMP}.BAT.XXXXXX 22: took 1", "write {TEMP}.BAT.XXXXXX 21"}},
      {"write", 1, 21, {"write {TEMP}.BAT.XXXXXX 22: took 21", "write {TEMP}.BAT.XXXXXX 1"}},
  };
  for (const PassingFault& c : cases) {
    SCOPED_TRACE(c.seen.front());
    MenuRun r(kMenu);
    FakeFileCalls fake;
    fake.Put(c);
    const RunEnd end = RunOn(r, ascii::kEnter);
    EXPECT_EQ(end.code, 0) << end.message;
    EXPECT_EQ(MenuRun::Batch(), kBatch);
    EXPECT_EQ(SortedNames("."), (Names{"T.MDF", "{TEMP}.BAT"}));
    // The batch comes out whole with or without a fault, so only the trace proves that the fault
    // came and was met in the expected way.
    EXPECT_TRUE(fake.Saw(c.seen)) << ::testing::PrintToString(fake.Trace());
  }
}

// Another name for a file of somebody else's, planted as "{TEMP}.BAT": the
// batch takes the name, and the file keeps its bytes.
TEST(BatchFaults, AHardLinkOfTheBatchsNameIsNeverWrittenThrough) {
  MenuRun r(kMenu);
  MenuRun::WriteFile("victim", "precious\n");
  // Both names now lead to one inode: opening the batch's name for writing would change "victim"
  // too.
  ASSERT_EQ(::link("victim", "{TEMP}.BAT"), 0);
  EXPECT_EQ(RunOn(r, ascii::kEnter).code, 0);
  EXPECT_EQ(MenuRun::Batch(), kBatch);
  std::ifstream in("victim", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious\n");
  struct stat st {};
  ASSERT_EQ(::stat("victim", &st), 0);
  // Down from two names to one: the rename took "{TEMP}.BAT" away from this inode and gave it to a
  // new file.
  EXPECT_EQ(st.st_nlink, 1u);
}

}  // namespace
