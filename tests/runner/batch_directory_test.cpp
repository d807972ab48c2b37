// The directory named for "{TEMP}.BAT": every way out that writes the batch
// writes it there and nowhere else, and a directory that cannot take it is
// refused before anything starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/runtime_error.h"
#include "runner/command_batch.h"
#include "runner/run_fixture.h"
#include "support/dir_names.h"

namespace {

namespace fs = std::filesystem;

// The file's bytes, or "<none>".
std::string Bytes(const fs::path& path) {
  // The marker keeps a missing batch apart from an empty one, which is what quitting must leave.
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LandingCase {
  const char* what;
  const char* directory;
  std::vector<std::uint8_t> keys;
  std::string batch;
  std::string menuName;  // "{TEMP}.MNU" beside the batch
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const LandingCase& c, std::ostream* os) {
  *os << c.what;
}

class BatchLands : public ::testing::TestWithParam<LandingCase> {};

// The menu loop takes the next menu's name from "{TEMP}.MNU": a batch puts
// it beside itself, and no way out that leaves an empty batch leaves an
// earlier name there.
TEST_P(BatchLands, InTheNamedDirectoryOnly) {
  const LandingCase& c = GetParam();
  MenuRun r(DosLines({"%T", "*Run", "+echo ran", "*Load", "@MISSING", "#"}));
  fs::create_directory("out");
  MenuRun::WriteFile("out/{TEMP}.MNU", "STALE.MDF");
  r.runner.batchDirectory = c.directory;
  for (const std::uint8_t key : c.keys) r.h.backend.PushKey(key);
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(Bytes("out/{TEMP}.BAT"), c.batch);
  EXPECT_EQ(Bytes("out/{TEMP}.MNU"), c.menuName);
  EXPECT_EQ(SortedNames("."), (std::vector<std::string>{"T.MDF", "out"}))
      << "the current directory";
  std::vector<std::string> names{"{TEMP}.BAT"};
  if (c.menuName != "<none>") names.push_back("{TEMP}.MNU");
  EXPECT_EQ(SortedNames("out"), names) << "no temporary file stays";
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, BatchLands,
    ::testing::Values(
        LandingCase{"ASelection", "out", {ascii::kEnter}, "echo ran\r\nMENU T.MDF\r\n", "T.MDF"},
        LandingCase{"Quitting", "out", {ascii::kEsc}, "", "<none>"},
        // The other file is not found: the batch is left empty.
        LandingCase{"LoadingAMissingFile", "out", {'L'}, "", "<none>"},
        LandingCase{
            "ATrailingSlash", "out/", {ascii::kEnter}, "echo ran\r\nMENU T.MDF\r\n", "T.MDF"}),
    [](const ::testing::TestParamInfo<LandingCase>& p) { return std::string(p.param.what); });

// The name as its bytes, whatever they are: the loop needs no shell to read it.
TEST(BatchDirectory, TheMenuNameFileHoldsTheNameAsItIs) {
  const std::string name = "it's a \"menu\" $(x).MDF";
  MenuRun r("");
  MenuRun::WriteFile(name, DosLines({"%T", "*Run", "+echo ran", "#"}));
  fs::create_directory("out");
  r.name = name;
  r.runner.batchDirectory = "out";
  r.h.backend.PushKey(ascii::kEnter);
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(Bytes("out/{TEMP}.MNU"), name);
  EXPECT_EQ(
      Bytes("out/{TEMP}.BAT"),
      "QIKPIK_MENU='it'\\''s a \"menu\" $(x).MDF'\r\necho ran\r\nMENU \"${QIKPIK_MENU}\"\r\n");
}

// Without a directory named to it qikpik writes no name file at all.
TEST(BatchDirectory, TheCurrentDirectoryGetsNoMenuNameFile) {
  MenuRun r(DosLines({"%T", "*Run", "+echo ran", "#"}));
  r.h.backend.PushKey(ascii::kEnter);
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(SortedNames("."), (std::vector<std::string>{"T.MDF", "{TEMP}.BAT"}));
}

// At namespace scope because the sink's lambda captures nothing.
std::string g_message;

TEST(BatchDirectory, ARunTimeErrorNamesTheFileWhereItIs) {
  MenuRun r(DosLines({"%T", "*Run", "+echo ran", "#"}));
  fs::create_directories("out/{TEMP}.BAT/in the way");
  r.runner.batchDirectory = "out";
  r.h.backend.PushKey(ascii::kEnter);
  SetRuntimeErrorSink([](std::string_view message) { g_message = message; });
  const int code = r.Run();
  SetRuntimeErrorSink(nullptr);
  EXPECT_NE(code, 0);
  EXPECT_EQ(g_message, "Runtime error " + std::to_string(code) + " at renaming out/{TEMP}.BAT.\n");
  // The name went first; the loop ends on the error, and takes both away.
  EXPECT_EQ(SortedNames("out"), (std::vector<std::string>{"{TEMP}.BAT", "{TEMP}.MNU"}));
}

// The name goes in place before the batch: when it cannot, no batch does
// either, and nothing of ours stays.
TEST(BatchDirectory, ANameFileThatCannotBeWrittenStopsBeforeTheBatch) {
  MenuRun r(DosLines({"%T", "*Run", "+echo ran", "#"}));
  fs::create_directories("out/{TEMP}.MNU/in the way");
  r.runner.batchDirectory = "out";
  r.h.backend.PushKey(ascii::kEnter);
  SetRuntimeErrorSink([](std::string_view message) { g_message = message; });
  const int code = r.Run();
  SetRuntimeErrorSink(nullptr);
  EXPECT_NE(code, 0);
  EXPECT_EQ(g_message, "Runtime error " + std::to_string(code) + " at renaming out/{TEMP}.MNU.\n");
  EXPECT_EQ(SortedNames("out"), std::vector<std::string>{"{TEMP}.MNU"});
}

TEST(BatchDirectory, OnlyAWritableDirectoryIsTaken) {
  struct Case {
    const char* what;
    const char* directory;
    const char* reason;  // empty: taken
  };
  // This menu is never run; the object only provides the directory to work in.
  MenuRun r("");
  fs::create_directory("dir");
  MenuRun::WriteFile("file", "x");
  fs::create_directory_symlink("dir", "link");
  for (const Case& c : {Case{"a directory", "dir", ""}, Case{"a link to a directory", "link", ""},
                        Case{"the current directory", ".", ""},
                        Case{"a missing directory", "gone", "No such file or directory"},
                        Case{"a file", "file", "Not a directory"},
                        Case{"a path through a file", "file/sub", "Not a directory"},
                        Case{"an empty name", "", "No such file or directory"}}) {
    SCOPED_TRACE(c.what);
    std::string reason;
    // An empty expected reason stands for success, and the next check then also requires that
    // reason was left empty.
    EXPECT_EQ(CheckBatchDirectory(c.directory, &reason), *c.reason == '\0');
    EXPECT_EQ(reason, c.reason);
  }
}

TEST(BatchDirectory, ADirectoryWithoutWritePermissionIsRefused) {
  MenuRun r("");
  fs::create_directory("locked");
  ::chmod("locked", 0555);
  ::chmod(".", 0755);  // so that the other user can reach it
  // The superuser may write anyway: the check must refuse someone else.
  const pid_t pid = ::fork();
  // The change of user happens in a child because it cannot be undone there, and the parent needs
  // its rights afterwards. The child leaves by _exit, so it runs none of the test program's exit
  // handlers and reports through its status alone.
  if (pid == 0) {
    // The group goes first: once the user has changed, the process may no longer change its group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
    std::string reason;
    if (CheckBatchDirectory("locked", &reason)) _exit(1);
    _exit(reason == "Permission denied" ? 0 : 2);
  }
  int status = 0;
  // The child must be done before the permissions are put back below, or it could find the
  // directory writable.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::chmod("locked", 0755);
  // The exit status means something only if the child was not ended by a signal.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 taken, 2 another reason, 3 no other user";
}

}  // namespace
