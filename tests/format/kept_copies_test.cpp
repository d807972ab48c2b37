// The names of kept copies and where they are found: beside the file, or in
// the user's cache under a name that encodes the file's full path; only the
// user's own regular files of exactly that form count, and a name is never
// given over a file that has it.
#include "format/kept_copies.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/temp_dir.h"
#include "support/dir_names.h"

namespace {

using Names = std::vector<std::string>;

// An environment variable set (or removed) for the length of a test.
struct ScopedEnv {
  // An empty optional removes the variable, which is not the same as setting it to "".
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string before the change, because the pointer getenv returns
    // may no longer hold it after setenv or unsetenv.
    if (const char* now = ::getenv(name)) before_ = now;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Also runs when a failed ASSERT returns early from the test. A variable that was not set before
  // is removed again, not left empty.
  ~ScopedEnv() {
    if (before_) {
      ::setenv(name_, before_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would put the old value back a second time, possibly over a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object. The tests pass string literals.
  const char* name_;
  std::optional<std::string> before_;
};

// Asks about the path itself and does not follow a link. If lstat fails, the zeroed struct gives
// 0, which matches none of the modes expected here.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  // Drops the file type but keeps the set-id and sticky bits, so a stray one of those would fail
  // the comparison too.
  return st.st_mode & 07777;
}

TEST(KeptCopies, NamesSayWhoseCopyTheyAre) {
  EXPECT_EQ(CopyName("menus/MENU.MDF", CopyKind::Recover, "a1B2c3"),
            "menus/MENU.MDF.recover-a1B2c3");
  EXPECT_EQ(CopyName("MENU.MDF", CopyKind::Unsaved, "Zz0099"), "MENU.MDF.unsaved-Zz0099");
  // The % is encoded as well as the /, which keeps different paths apart: a name that itself
  // contains %2F becomes %252F and cannot be taken for an encoded slash.
  EXPECT_EQ(CacheBase("/c/piksmith", "/home/u/50%/M.MDF"),
            "/c/piksmith/%2Fhome%2Fu%2F50%25%2FM.MDF");
}

TEST(KeptCopies, TheCacheDirectoryFollowsTheConvention) {
  struct Case {
    const char* what;
    std::optional<std::string> xdg, home;
    std::string dir;
  };
  const Case cases[] = {
      {"XDG_CACHE_HOME", "/x/cache", "/h", "/x/cache/piksmith"},
      {"a relative XDG_CACHE_HOME is not taken", "cache", "/h", "/h/.cache/piksmith"},
      {"HOME", std::nullopt, "/h/", "/h/.cache/piksmith"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables are set inside the loop, so each case ends with the environment put back
    // before the next begins.
    ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(CacheDirectoryPath(), c.dir);
  }
}

TEST(KeptCopies, TheCacheDirectoryIsMadePrivate) {
  TempDir dir;
  const std::string cache = dir.File("cache");
  const std::string own = cache + "/piksmith";
  // Neither directory exists yet, so this call has to make the parent as well, and both must come
  // out as 0700.
  ASSERT_EQ(MakeCacheDirectory(own), 0);
  EXPECT_EQ(ModeOf(cache), 0700u);
  EXPECT_EQ(ModeOf(own), 0700u);
  ::chmod(own.c_str(), 0755);
  ASSERT_EQ(MakeCacheDirectory(own), 0);
  EXPECT_EQ(ModeOf(own), 0700u) << "one that is there is made private";
  const std::string link = dir.File("link");
  std::filesystem::create_directory_symlink(own, link);
  // The link leads to a directory that was accepted just above, so it is refused for being a link
  // and not for its target.
  EXPECT_EQ(MakeCacheDirectory(link), ELOOP);
  dir.Write("file", "");
  EXPECT_EQ(MakeCacheDirectory(dir.File("file")), ENOTDIR);
}

TEST(KeptCopies, OnlyTheUsersOwnCopiesOfThatFileAreFound) {
  TempDir dir;
  TempDir cache;
  const std::string file = dir.Write("M.MDF", "file");
  // Deliberately not where the file lies: the names beside it are looked for by file, those in the
  // cache by the encoded full path.
  const std::string full = "/some/where/M.MDF";
  const std::string inCache = CacheBase(cache.path.string(), full);
  dir.Write("M.MDF.recover-aaaaaa", "1");
  dir.Write("M.MDF.unsaved-bbbbbb", "2");
  std::filesystem::copy_file(dir.File("M.MDF.recover-aaaaaa"), inCache + ".recover-cccccc");
  // Not copies of this file's, or not of that form.
  for (const char* name :
       {"M.MDF.recover-aaaaa", "M.MDF.recover-aaaaaaa", "M.MDF.recover-aa.aaa",
        "M.MDF.saved-aaaaaa", "N.MDF.recover-aaaaaa", "M.MDF.aaaaaa", "xM.MDF.recover-aaaaaa"}) {
    // Each name breaks the form in one way: five or seven characters at the end, a dot among them,
    // another kind, another file's name, no kind, or something before the name.
    dir.Write(name, "no");
  }
  // This name and the directory's below have the right form, six characters included, so only
  // their type can rule them out.
  std::filesystem::create_symlink("M.MDF", dir.File("M.MDF.recover-linkkk"));
  std::filesystem::create_directory(dir.File("M.MDF.unsaved-dirrrr"));
  // Giving a file to another user takes root, so this part is left out for anyone else.
  if (::geteuid() == 0) {
    dir.Write("M.MDF.recover-other0", "planted");
    ASSERT_EQ(::chown(dir.File("M.MDF.recover-other0").c_str(), 65534, 65534), 0);
  }
  // Newest first.
  const auto setTime = [](const std::string& path, time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  // Times are set by hand, as files made in quick succession could share one. The cached copy's
  // 2000 falls between the two beside the file, so the result must be sorted across both places,
  // not one list after the other.
  setTime(dir.File("M.MDF.recover-aaaaaa"), 1000);
  setTime(dir.File("M.MDF.unsaved-bbbbbb"), 3000);
  setTime(inCache + ".recover-cccccc", 2000);

  const std::vector<FoundCopy> found = FindCopies(file, full, cache.path.string());
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].path, dir.File("M.MDF.unsaved-bbbbbb"));
  EXPECT_EQ(found[0].kind, CopyKind::Unsaved);
  EXPECT_EQ(found[1].path, inCache + ".recover-cccccc");
  EXPECT_EQ(found[1].kind, CopyKind::Recover);
  EXPECT_EQ(found[2].path, dir.File("M.MDF.recover-aaaaaa"));
  EXPECT_EQ(found[2].modifiedSec, 1000);
  EXPECT_EQ(FindCopies(file, full, "").size(), 2u) << "no cache: beside the file only";
}

TEST(KeptCopies, ANameIsNeverGivenOverAFileThatHasIt) {
  TempDir dir;
  const std::string temp = dir.Write("M.MDF.abc123", "new text");
  dir.Write("M.MDF.recover-abc123", "an earlier copy");
  std::string made;
  // The temporary file ends in abc123, and the copy name with those characters is taken, so
  // another ending has to be found.
  ASSERT_EQ(PublishCopy(temp, dir.File("M.MDF"), CopyKind::Recover, made), 0);
  EXPECT_NE(made, dir.File("M.MDF.recover-abc123"));
  EXPECT_TRUE(made.starts_with(dir.File("M.MDF.recover-"))) << made;
  EXPECT_EQ(TempDir::Read(made), "new text");
  EXPECT_EQ(TempDir::Read(dir.File("M.MDF.recover-abc123")), "an earlier copy");
  // The earlier copy and the new one: the temporary name is gone once the copy is published.
  EXPECT_EQ(SortedNames(dir.path).size(), 2u);
  // The temporary file's own six characters, where that name is free.
  const std::string second = dir.Write("M.MDF.xyz789", "more");
  ASSERT_EQ(PublishCopy(second, dir.File("M.MDF"), CopyKind::Unsaved, made), 0);
  EXPECT_EQ(made, dir.File("M.MDF.unsaved-xyz789"));
}

}  // namespace
