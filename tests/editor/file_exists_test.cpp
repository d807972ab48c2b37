// The editor's file test: only a regular file it can read and write counts,
// and asking leaves nothing open.
#include "editor/file_exists.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support/odd_files.h"

namespace {

// Exercises FileExists on real files in a fresh temporary directory, made before a test and
// removed with its contents after it. One test runs a table of paths against the expected answer:
// plain files, links, a directory, a FIFO, a socket, a device and names that lead nowhere. The
// other compares the process's descriptor count before and after many calls.
class FileExistsTest : public testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/fileexists.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string Make(const std::string& name, mode_t mode) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << "x";
    // The mode given at creation is narrowed by the umask, so the exact bits are set afterwards.
    chmod(path.c_str(), mode);
    return path;
  }
  static int OpenDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (readdir(d)) ++n;
    closedir(d);
    return n;
  }
  std::string dir_;
};

TEST_F(FileExistsTest, TrueOnlyForARegularFileThatCanBeReadAndWritten) {
  const std::string menu = Make("MENU.MDF", 0644);
  MakeFifo(dir_ + "/PIPE.MDF");
  MakeSocket(dir_ + "/SOCK.MDF");
  symlink(menu.c_str(), (dir_ + "/LINK.MDF").c_str());
  symlink((dir_ + "/PIPE.MDF").c_str(), (dir_ + "/PIPELINK.MDF").c_str());
  struct Case {
    std::string name;
    bool exists;
  };
  const Case cases[] = {
      {menu, true},
      {dir_ + "/LINK.MDF", true},
      {Make("RO.MDF", 0444), false},
      {dir_ + "/MISSING.MDF", false},
      {dir_, false},
      {"", false},
      {dir_ + "/MENU.MDF/x", false},
      // Open for reading and writing without waiting, yet no file to edit.
      {dir_ + "/PIPE.MDF", false},
      {dir_ + "/PIPELINK.MDF", false},
      {"/dev/null", false},
      {dir_ + "/SOCK.MDF", false},
  };
  HangWatchdog watchdog;
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
}

TEST_F(FileExistsTest, LeavesNoDescriptorOpen) {
  const std::string path = Make("MENU.MDF", 0644);
  const int before = OpenDescriptors();
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(FileExists(path));
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
