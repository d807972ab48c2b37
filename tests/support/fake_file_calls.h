// A stand-in for the system calls of format/file_calls.h, in use while it
// lives: every call is recorded (its name, the file it was about, a write's
// or read's size, how it ended) and passed on to the system, except that
// the test can make any one of them fail with a chosen errno, make a write
// take fewer bytes than it was given, let the disk fill up, or change the
// files at the moment of a call. The table's quiet calls and the rest go to
// the system unrecorded.
#pragma once

#include <string.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "format/file_calls.h"

struct RecordedCall {
  std::string name;                 // "open", "write", ...
  std::string file;                 // the path, or what the descriptor was opened as
  std::string to;                   // a rename's new name
  std::optional<std::size_t> size;  // the bytes a write was given, or a read brought
  int error = 0;                    // errno of a failure
  std::optional<std::size_t> took;  // a write that took fewer bytes than it was given
};

// A fault the caller must get past: a call a signal interrupted, or a
// write that took only some of its bytes; and the lines of the trace that
// show it was got past.
struct PassingFault {
  const char* call;
  int nth;
  std::size_t took;  // not 0: the write takes only these bytes; else the call is interrupted
  std::vector<std::string> seen;
};

struct FakeFileCalls {
  FakeFileCalls() : table_(Table()) {
    Active() = this;
    before_ = UseFileCalls(&table_);
  }
  ~FakeFileCalls() {
    UseFileCalls(before_);
    Active() = nullptr;
  }
  FakeFileCalls(const FakeFileCalls&) = delete;
  FakeFileCalls& operator=(const FakeFileCalls&) = delete;

  // The nth call of that name since the stand-in was put in (counting from
  // 1; an empty name counts every call) fails with `error` and does nothing.
  void Fail(const std::string& call, int nth, int error) {
    faults_.push_back({call, nth, error, 0});
  }
  // The nth write takes only `took` bytes.
  void ShortWrite(int nth, std::size_t took) { faults_.push_back({"write", nth, 0, took}); }
  // The fault the case describes.
  void Put(const PassingFault& fault) {
    if (fault.took > 0) {
      ShortWrite(fault.nth, fault.took);
    } else {
      Fail(fault.call, fault.nth, EINTR);
    }
  }
  // Writes take `bytes` in all; after that each fails with `error`.
  void FillAfter(std::size_t bytes, int error) {
    room_ = bytes;
    fullError_ = error;
  }

  // The calls as lines such as "write MENU.MDF.XXXXXX 20", "rename A B",
  // "unlink X: ENOENT" (a failure) or "write X 20: took 7" (a short write).
  // A name that mkostemp made is shown as the pattern it was made from.
  std::vector<std::string> Trace() const {
    std::vector<std::string> lines;
    for (const RecordedCall& c : calls) {
      std::string line = c.name + " " + c.file;
      if (!c.to.empty()) line += " " + c.to;
      if (c.size) line += " " + std::to_string(*c.size);
      if (c.error != 0) line += ": " + ErrnoName(c.error);
      if (c.took) line += ": took " + std::to_string(*c.took);
      lines.push_back(line);
    }
    return lines;
  }

  // Whether these lines stand one right after the other in the trace.
  bool Saw(const std::vector<std::string>& lines) const {
    const std::vector<std::string> trace = Trace();
    return std::search(trace.begin(), trace.end(), lines.begin(), lines.end()) != trace.end();
  }

  std::vector<RecordedCall> calls;
  // Runs at the moment of every call but a write, just before the system's
  // (given the call's name and file as the trace shows them): what it
  // changes is what the call finds.
  std::function<void(const std::string& call, const std::string& file)> onCall;

 private:
  struct Fault {
    std::string call;
    int nth;
    int error;
    std::size_t took;
  };

  static FakeFileCalls*& Active() {
    static FakeFileCalls* fake = nullptr;
    return fake;
  }

  static std::string ErrnoName(int err) {
    const char* name = ::strerrorname_np(err);
    return name ? name : "errno " + std::to_string(err);
  }

  // Counts the call; the fault that is its turn, if any.
  std::optional<Fault> Turn(const std::string& name) {
    const int nth = ++counts_[name];
    const int any = ++counts_[""];
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
      if (it->call.empty() ? it->nth == any : it->call == name && it->nth == nth) {
        const Fault fault = *it;
        faults_.erase(it);
        return fault;
      }
    }
    return std::nullopt;
  }

  std::string Shown(const std::string& path) const {
    const auto made = made_.find(path);
    return made == made_.end() ? path : made->second;
  }
  std::string ShownFd(int fd) const {
    const auto name = fds_.find(fd);
    return name == fds_.end() ? "fd " + std::to_string(fd) : name->second;
  }

  // Records the call and makes it fail when that is its turn: true then.
  static bool Begin(const char* name, std::string file) {
    FakeFileCalls& f = *Active();
    if (f.onCall) f.onCall(name, file);
    f.calls.push_back(RecordedCall{name, std::move(file), {}, {}, 0, {}});
    const std::optional<Fault> fault = f.Turn(name);
    if (!fault || fault->error == 0) return false;
    f.calls.back().error = fault->error;
    errno = fault->error;
    return true;
  }
  // What the system's call gave: a failure is recorded with its errno.
  template <typename T>
  static T Ended(T result) {
    if (result < 0) Active()->calls.back().error = errno;
    return result;
  }

  static int Open(const char* path, OpenFlags flags, FileMode mode) {
    FakeFileCalls& f = *Active();
    if (Begin("open", f.Shown(path))) return -1;
    const int fd = Ended(SystemFileCalls().open(path, flags, mode));
    if (fd >= 0) f.fds_[fd] = f.Shown(path);
    return fd;
  }
  static int MakeTemp(char* pattern, OpenFlags flags) {
    FakeFileCalls& f = *Active();
    const std::string asGiven = pattern;
    if (Begin("mkostemp", asGiven)) return -1;
    const int fd = Ended(SystemFileCalls().mkostemp(pattern, flags));
    if (fd >= 0) {
      f.fds_[fd] = asGiven;
      f.made_[pattern] = asGiven;
    }
    return fd;
  }
  static std::ptrdiff_t Read(int fd, void* buffer, std::size_t size) {
    FakeFileCalls& f = *Active();
    if (Begin("read", f.ShownFd(fd))) return -1;
    const std::ptrdiff_t n = Ended(SystemFileCalls().read(fd, buffer, size));
    if (n >= 0) f.calls.back().size = static_cast<std::size_t>(n);
    return n;
  }
  static std::ptrdiff_t Write(int fd, const void* data, std::size_t size) {
    FakeFileCalls& f = *Active();
    f.calls.push_back(RecordedCall{"write", f.ShownFd(fd), {}, size, 0, {}});
    std::size_t take = size;
    if (const std::optional<Fault> fault = f.Turn("write")) {
      if (fault->error != 0) {
        f.calls.back().error = errno = fault->error;
        return -1;
      }
      take = fault->took;
    }
    if (f.room_) {
      if (*f.room_ == 0) {
        f.calls.back().error = errno = f.fullError_;
        return -1;
      }
      if (take > *f.room_) take = *f.room_;
      *f.room_ -= take;
    }
    if (take < size) f.calls.back().took = take;
    return Ended(SystemFileCalls().write(fd, data, take));
  }
  static int Fsync(int fd) {
    if (Begin("fsync", Active()->ShownFd(fd))) return -1;
    return Ended(SystemFileCalls().fsync(fd));
  }
  static int Fchmod(int fd, FileMode mode) {
    if (Begin("fchmod", Active()->ShownFd(fd))) return -1;
    return Ended(SystemFileCalls().fchmod(fd, mode));
  }
  static int Fchown(int fd, std::uint32_t owner, std::uint32_t group) {
    if (Begin("fchown", Active()->ShownFd(fd))) return -1;
    return Ended(SystemFileCalls().fchown(fd, owner, group));
  }
  static int Fstat(int fd, FileStatus* st) {
    if (Begin("fstat", Active()->ShownFd(fd))) return -1;
    return Ended(SystemFileCalls().fstat(fd, st));
  }
  static int Stat(const char* path, FileStatus* st) {
    if (Begin("stat", Active()->Shown(path))) return -1;
    return Ended(SystemFileCalls().stat(path, st));
  }
  static int Lstat(const char* path, FileStatus* st) {
    if (Begin("lstat", Active()->Shown(path))) return -1;
    return Ended(SystemFileCalls().lstat(path, st));
  }
  static int Rename(const char* from, const char* to) {
    FakeFileCalls& f = *Active();
    const bool failed = Begin("rename", f.Shown(from));
    f.calls.back().to = f.Shown(to);
    if (failed) return -1;
    return Ended(SystemFileCalls().rename(from, to));
  }
  // The copy a made name is published as keeps its random part: shown with
  // the same X's.
  static int RenameNoReplace(const char* from, const char* to) {
    FakeFileCalls& f = *Active();
    const bool failed = Begin("rename-noreplace", f.Shown(from));
    const std::string shownFrom = f.Shown(from);
    std::string shownTo = to;
    const std::string made = from;
    const std::size_t n = std::strlen(to);
    if (shownFrom != made && shownFrom.size() >= 6 && made.size() >= 6 && n >= 6 &&
        made.compare(made.size() - 6, 6, to + n - 6) == 0) {
      shownTo.replace(shownTo.size() - 6, 6, "XXXXXX");
      f.made_[to] = shownTo;
    }
    f.calls.back().to = shownTo;
    if (failed) return -1;
    return Ended(SystemFileCalls().renameNoReplace(from, to));
  }
  static int Mkdir(const char* path, FileMode mode) {
    if (Begin("mkdir", path)) return -1;
    return Ended(SystemFileCalls().mkdir(path, mode));
  }
  static int Fallocate(int fd, std::int64_t offset, std::int64_t length) {
    FakeFileCalls& f = *Active();
    const bool failed = Begin("fallocate", f.ShownFd(fd));
    f.calls.back().size = static_cast<std::size_t>(length);
    if (failed) return -1;
    return Ended(SystemFileCalls().fallocate(fd, offset, length));
  }
  static int Ftruncate(int fd, std::int64_t length) {
    FakeFileCalls& f = *Active();
    const bool failed = Begin("ftruncate", f.ShownFd(fd));
    f.calls.back().size = static_cast<std::size_t>(length);
    if (failed) return -1;
    return Ended(SystemFileCalls().ftruncate(fd, length));
  }
  static int Unlink(const char* path) {
    if (Begin("unlink", Active()->Shown(path))) return -1;
    return Ended(SystemFileCalls().unlink(path));
  }
  static int Close(int fd) {
    FakeFileCalls& f = *Active();
    const bool failed = Begin("close", f.ShownFd(fd));
    f.fds_.erase(fd);
    // As on Linux, the descriptor is gone even when close fails.
    const int result = SystemFileCalls().close(fd);
    if (failed) {
      errno = f.calls.back().error;
      return -1;
    }
    return Ended(result);
  }

  static std::ptrdiff_t Readlink(const char* path, char* buffer, std::size_t size) {
    if (Begin("readlink", path)) return -1;
    return Ended(SystemFileCalls().readlink(path, buffer, size));
  }

  // The system's table, with the recorded calls put in.
  static FileCalls Table() {
    FileCalls t = SystemFileCalls();
    t.open = Open;
    t.mkostemp = MakeTemp;
    t.read = Read;
    t.write = Write;
    t.fsync = Fsync;
    t.fchmod = Fchmod;
    t.fchown = Fchown;
    t.fstat = Fstat;
    t.stat = Stat;
    t.lstat = Lstat;
    t.rename = Rename;
    t.renameNoReplace = RenameNoReplace;
    t.unlink = Unlink;
    t.close = Close;
    t.readlink = Readlink;
    t.mkdir = Mkdir;
    t.fallocate = Fallocate;
    t.ftruncate = Ftruncate;
    return t;
  }

  const FileCalls table_;
  const FileCalls* before_ = nullptr;
  std::vector<Fault> faults_;
  std::map<std::string, int> counts_;
  std::map<int, std::string> fds_;
  std::map<std::string, std::string> made_;  // name made by mkostemp -> its pattern
  std::optional<std::size_t> room_;
  int fullError_ = 0;
};
