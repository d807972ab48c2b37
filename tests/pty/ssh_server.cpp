// The scratch sshd and the processes beside it. Only test code: it forks,
// execs and reads pipes itself, apart from the pty harness.
#include "ssh_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

// Runs a throwaway sshd on a loopback port, with generated keys, config files and a wrapper
// script, and drives the child processes that talk to it. StartSshServer fills a fresh temporary
// directory, then tries ports until sshd logs that it listens; the client's files come last
// because they hold the port, so SshArgs is of use only after a successful start. SpawnChild hands
// back a process with its pipes, and WaitForChild and FinishChild pump those pipes into outText
// and errText against a deadline. StopSshServer ends sshd, then the processes left under this one,
// then the directory.
extern char** environ;

namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr const char* kSsh = "/usr/bin/ssh";
constexpr const char* kSshKeygen = "/usr/bin/ssh-keygen";
constexpr const char* kHost = "menuhost";

// -1 marks a closed pipe throughout, so a second call on the same descriptor does nothing.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void RecordStatus(ExitStatus& st, int wstatus) {
  st.ended = true;
  if (WIFEXITED(wstatus)) {
    st.exited = true;
    st.code = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    st.signaled = true;
    st.signal = WTERMSIG(wstatus);
  }
}

std::string DescribeExit(const ExitStatus& st) {
  if (!st.ended) return "still running";
  if (st.signaled) return "died of signal " + std::to_string(st.signal);
  return "exited with " + std::to_string(st.code);
}

// Tells whether the child has ended. Once that is recorded no further wait is made, as the kernel
// may give the pid to another process. Without block, waitpid returns 0 for a running child and
// the status stays as it was.
bool Reap(Child& c, bool block) {
  if (c.status.ended || c.pid <= 0) return c.status.ended;
  int wstatus = 0;
  pid_t r;
  do {
    r = waitpid(c.pid, &wstatus, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == c.pid) RecordStatus(c.status, wstatus);
  // Taken by someone else's wait: gone all the same.
  if (r < 0 && errno == ECHILD) c.status.ended = true;
  return c.status.ended;
}

// Takes what is readable on one of the child's pipes.
void Drain(int& fd, std::string& text) {
  char buf[8192];
  // Reads until the pipe would block, which relies on the O_NONBLOCK that SpawnChild sets: on a
  // blocking pipe the read after the last bytes would hang.
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // End of file or a real error: the -1 left in fd is what PumpChild and FinishChild take as the
    // end of this pipe.
    CloseFd(fd);
    return;
  }
}

// Reads for at most timeoutMs; false when both pipes are at their end.
bool PumpChild(Child& c, int timeoutMs) {
  pollfd fds[2];
  int count = 0;
  if (c.out >= 0) fds[count++] = {c.out, POLLIN, 0};
  if (c.err >= 0) fds[count++] = {c.err, POLLIN, 0};
  if (count == 0) return false;
  int r;
  do {
    r = poll(fds, static_cast<nfds_t>(count), timeoutMs);
  } while (r < 0 && errno == EINTR);
  if (r > 0) {
    // Both pipes are tried whichever one woke the poll; an idle one returns at once with EAGAIN.
    if (c.out >= 0) Drain(c.out, c.outText);
    if (c.err >= 0) Drain(c.err, c.errText);
  }
  return c.out >= 0 || c.err >= 0;
}

// Starts from this process's environment and applies the changes in order, so the last change to a
// name wins. Old entries go before the new one is added, which leaves one per name, and a change
// without a value just removes it. The prefix includes the '=', so a change to LANG leaves
// LANGUAGE alone.
std::vector<std::string> BuildEnvironment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& [name, value] : changes) {
    const std::string prefix = name + "=";
    std::erase_if(env, [&](const std::string& v) { return v.starts_with(prefix); });
    if (value) env.push_back(prefix + *value);
  }
  return env;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The flush brings a failed write to light here; the destructor would swallow it.
    if (!out.flush()) return false;
  }
  // Set apart from the creation, so the umask has no say in the final mode.
  return chmod(path.c_str(), mode) == 0;
}

// A file that cannot be opened reads as an empty string, with no error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A word for sh, for the wrapper's paths.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char ch : text) {
    // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
    // quote and opens it again: a'b becomes 'a'\''b'.
    if (ch == '\'') {
      out += "'\\''";
    } else {
      out.push_back(ch);
    }
  }
  return out + "'";
}

bool Run(const std::vector<std::string>& argv, std::string* error) {
  Child c;
  if (!SpawnChild(c, argv, {}, "", error)) return false;
  if (!FinishChild(c) || !c.status.exited || c.status.code != 0) {
    if (error) *error = argv[0] + " failed: " + c.errText;
    return false;
  }
  return true;
}

// Processes whose parent is this one: the children the tests started, and
// the orphans of sshd's sessions that came to this process as their
// subreaper.
std::vector<pid_t> OwnChildren() {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return pids;
  const pid_t self = getpid();
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Only names that are numbers throughout are processes; "self" or "meminfo" stop strtol early.
    if (end == entry->d_name || *end != '\0') continue;
    const std::string stat = ReadProcFile(pid, "stat");
    // "pid (name) state ppid ...": the name may hold anything, up to the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    int ppid = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == self) {
      pids.push_back(static_cast<pid_t>(pid));
    }
  }
  closedir(proc);
  return pids;
}

// sshd as root drops its privileges into this empty directory, which the
// system's service makes at start; it is not made when the package is
// installed with services kept from starting.
bool EnsurePrivsepDirectory(std::string* error) {
  if (geteuid() != 0) return true;
  if (mkdir("/run/sshd", 0755) == 0 || errno == EEXIST) return true;
  if (error) *error = std::string("cannot make /run/sshd: ") + std::strerror(errno);
  return false;
}

// The Match block has to come last: it runs to the next Match or the end of the file, so a global
// setting written after it would fall inside it. Its X11Forwarding no overrides the global yes for
// the test's user.
std::string ServerConfig(const SshServer& s, const SshServerSetup& setup) {
  const std::string dir = s.dir.string();
  std::string c;
  c += "# Debian 12's defaults that open ways past a login shell.\n";
  c += "X11Forwarding yes\n";
  c += "AcceptEnv LANG LC_*\n";
  c += "# Both kinds of Subsystem line.\n";
  c += "Subsystem sftp internal-sftp\n";
  c += "Subsystem sftp-server /usr/lib/openssh/sftp-server\n";
  c += "# This server's own: one user, one key, nothing read from /etc.\n";
  c += "ListenAddress 127.0.0.1\n";
  c += "HostKey " + dir + "/host_key\n";
  c += "PidFile " + dir + "/sshd.pid\n";
  c += "AuthorizedKeysFile " + dir + "/authorized_keys\n";
  c += "UsePAM no\n";
  // With StrictModes on, sshd turns down an authorized_keys file below a directory that others may
  // write to, as /tmp is.
  c += "StrictModes no\n";
  c += "PasswordAuthentication no\n";
  c += "KbdInteractiveAuthentication no\n";
  c += "PrintMotd no\n";
  c += "PrintLastLog no\n";
  // The planted directory leads PATH, so a bare "env" finds planted/env before /usr/bin/env.
  // MakeFiles writes no planted.so: the loader reports a preload it cannot open and carries on,
  // and the tests look only for the variable.
  if (setup.plantUserEnvironment) {
    c +=
        "SetEnv PATH=" + dir + "/planted:/usr/bin:/bin LD_PRELOAD=" + dir + "/planted/planted.so\n";
  }
  c += "Match User " + s.user + "\n";
  // Run as root, the tests also log in as root, which this allows by key but not by password.
  if (geteuid() == 0) c += "    PermitRootLogin prohibit-password\n";
  for (const std::string& line : GuideMatchSettings(dir + "/menu-shell")) {
    c += "    " + line + "\n";
  }
  return c;
}

std::string ClientConfig(const SshServer& s) {
  const std::string dir = s.dir.string();
  std::string c;
  c += std::string("Host ") + kHost + "\n";
  c += "    HostName 127.0.0.1\n";
  c += "    Port " + std::to_string(s.port) + "\n";
  c += "    User " + s.user + "\n";
  c += "    IdentityFile " + dir + "/user_key\n";
  // Offers only user_key, even when a test hands the client an agent.
  c += "    IdentitiesOnly yes\n";
  c += "    UserKnownHostsFile " + dir + "/known_hosts\n";
  c += "    GlobalKnownHostsFile /dev/null\n";
  // The host key must match known_hosts, and BatchMode below rules out prompts, so a failed login
  // ends the client instead of leaving it waiting for an answer.
  c += "    StrictHostKeyChecking yes\n";
  c += "    CheckHostIP no\n";
  c += "    UpdateHostKeys no\n";
  c += "    BatchMode yes\n";
  // Each client makes a connection of its own; through a shared master, its forwarding and
  // environment options would meet a session set up earlier.
  c += "    ControlMaster no\n";
  c += "    ControlPath none\n";
  // Every byte the test types goes to the menu.
  c += "    EscapeChar none\n";
  c += "    ConnectTimeout 10\n";
  return c;
}

// env is called by its full path, so a planted one in PATH is not picked up here. Its listing is
// written before the menu starts and replaced at each login, so given-env describes the latest
// one. exec puts the menu in the shell's place, which makes its exit status the session's.
std::string Wrapper(const SshServer& s) {
  const std::string dir = s.dir.string();
  return "#!/bin/sh\n"
         "# The deployment guide's wrapper; it also notes what it was given.\n"
         "/usr/bin/env > " +
         Quoted(dir + "/given-env") +
         "\n"
         "cd " +
         Quoted(dir + "/menus") +
         " || exit 1\n"
         "exec " +
         Quoted(MENU_PATH) + " --restricted " + Quoted(dir + "/menus/login.MDF") + "\n";
}

bool MakeFiles(SshServer& s, const SshServerSetup& setup, std::string* error) {
  const std::filesystem::path& d = s.dir;
  // The keys come first: authorized_keys below is a copy of user_key.pub.
  if (!Run({kSshKeygen, "-q", "-t", "ed25519", "-N", "", "-C", "", "-f", (d / "host_key").string()},
           error) ||
      !Run({kSshKeygen, "-q", "-t", "ed25519", "-N", "", "-C", "", "-f", (d / "user_key").string()},
           error)) {
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directory(d / "menus", ec);
  bool ok = !ec && WriteFile(d / "authorized_keys", ReadFile(d / "user_key.pub"), 0600) &&
            WriteFile(d / "menus/login.MDF", setup.menu, 0644) &&
            WriteFile(d / "menu-shell", Wrapper(s), 0755);
  if (ok && setup.plantUserEnvironment) {
    std::filesystem::create_directory(d / "planted", ec);
    ok = !ec && WriteFile(d / "planted/env", "#!/bin/sh\necho PLANTED-PROGRAM-RAN\n", 0755);
  }
  if (!ok && error) *error = "cannot write the server's files in " + d.string();
  return ok;
}

}  // namespace

// A test that returns early from a failed ASSERT still ends its processes this way.
Child::~Child() {
  KillChild(*this);
}

// argv[0] must be a path, as execve does not search PATH. It is checked before the fork because a
// later exec failure shows only as exit code 127. On success the parent holds the read ends in c,
// and the child's input has already been written and closed.
bool SpawnChild(Child& c, const std::vector<std::string>& argv, const EnvChanges& env,
                std::string_view input, std::string* error) {
  if (argv.empty() || access(argv[0].c_str(), X_OK) != 0) {
    if (error) *error = (argv.empty() ? std::string("no program") : argv[0]) + " is missing";
    return false;
  }
  int in[2], out[2], err[2];
  // Close-on-exec keeps these ends out of other children; a stray copy of a write end would hold
  // off the end of file its reader waits for. dup2 clears the flag on the child's 0, 1 and 2.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    if (error) *error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  // Both arrays are built before the fork, so the child need not allocate. They only point into
  // envStrings and argv, which must outlive the execve.
  const std::vector<std::string> envStrings = BuildEnvironment(env);
  std::vector<char*> envp;
  for (const std::string& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    if (error) *error = std::string("fork: ") + std::strerror(errno);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    return false;
  }
  if (pid == 0) {
    // A test that dies takes its servers and clients with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; a changed parent
    // pid shows that case.
    if (getppid() != parent) _exit(126);
    if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
    // Blocked and ignored signals carry over an exec, so the program would otherwise inherit
    // whatever the test runner had set.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD}) signal(sig, SIG_DFL);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // The parent's copies of the child's ends must go, or out and err would never reach their end
  // after the child exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  c.pid = pid;
  c.out = out[0];
  c.err = err[0];
  // Small enough to fit the pipe: written at once, and the end follows.
  while (!input.empty()) {
    const ssize_t n = write(in[1], input.data(), input.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    input.remove_prefix(static_cast<std::size_t>(n));
  }
  close(in[1]);
  // Only the parent's read ends become non-blocking; the child's writes block as usual.
  fcntl(c.out, F_SETFL, fcntl(c.out, F_GETFL) | O_NONBLOCK);
  fcntl(c.err, F_SETFL, fcntl(c.err, F_GETFL) | O_NONBLOCK);
  return true;
}

// The condition is tested before anything is read, so text gathered by an earlier call counts.
// False means that the deadline passed, or that both pipes ended and the condition still fails.
bool WaitForChild(Child& c, const std::function<bool(const Child&)>& done, int deadlineMs) {
  const std::int64_t end = NowMs() + deadlineMs;
  for (;;) {
    if (done(c)) return true;
    const std::int64_t left = end - NowMs();
    if (left <= 0) return false;
    if (!PumpChild(c, static_cast<int>(left))) {
      // Lets the last check see an exit status, if the child is already gone.
      Reap(c, false);
      return done(c);
    }
  }
}

bool ChildSaid(const Child& c, std::string_view text) {
  return c.outText.find(text) != std::string::npos || c.errText.find(text) != std::string::npos;
}

// True only once the child has been reaped; at the deadline it is left running. The pipes must end
// first, so a grandchild that still holds one keeps this waiting too.
bool FinishChild(Child& c, int deadlineMs) {
  const std::int64_t end = NowMs() + deadlineMs;
  while (c.out >= 0 || c.err >= 0) {
    const std::int64_t left = end - NowMs();
    if (left <= 0) return false;
    PumpChild(c, static_cast<int>(left));
  }
  if (Reap(c, false)) return true;
  // Its output is over; wait for its end without polling.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, c.pid, 0));
  if (pidfd < 0) return Reap(c, true);
  const std::int64_t left = std::max<std::int64_t>(end - NowMs(), 0);
  pollfd fd{pidfd, POLLIN, 0};
  poll(&fd, 1, static_cast<int>(left));
  close(pidfd);
  return Reap(c, false);
}

// The gathered text and the status stay readable afterwards, and a second call finds nothing left
// to do.
void KillChild(Child& c) {
  if (c.pid > 0 && !c.status.ended) {
    kill(c.pid, SIGKILL);
    Reap(c, true);
  }
  CloseFd(c.out);
  CloseFd(c.err);
}

// Bare lines without the Match header: ServerConfig puts them under its own and indents them.
std::vector<std::string> GuideMatchSettings(const std::string& wrapper) {
  return {"ForceCommand " + wrapper, "AllowTcpForwarding no", "AllowStreamLocalForwarding no",
          "AllowAgentForwarding no", "X11Forwarding no",      "PermitTunnel no",
          "PermitUserRC no"};
}

// On failure, s keeps whatever was already made, such as the directory or a started sshd, and
// StopSshServer clears that away.
bool StartSshServer(SshServer& s, const SshServerSetup& setup, std::string* error) {
  for (const char* program : {kSshd, kSsh, kSshKeygen}) {
    if (access(program, X_OK) != 0) {
      if (error) {
        *error = std::string(program) +
                 " is missing: install openssh-server and openssh-client (./dev test does)";
      }
      return false;
    }
  }
  if (!EnsurePrivsepDirectory(error)) return false;
  const passwd* pw = getpwuid(geteuid());
  if (pw == nullptr) {
    if (error) *error = "the current user has no name";
    return false;
  }
  s.user = pw->pw_name;
  // mkdtemp replaces the X's in place, so pattern then holds the real path of a directory only
  // this user can enter.
  std::string pattern = (std::filesystem::temp_directory_path() / "pty-sshd-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    if (error) *error = std::string("mkdtemp: ") + std::strerror(errno);
    return false;
  }
  s.dir = pattern;
  if (!MakeFiles(s, setup, error)) return false;
  // What sshd's sessions leave behind when their sshd ends comes to this
  // process, which ends it.
  prctl(PR_SET_CHILD_SUBREAPER, 1);

  const std::filesystem::path config = s.dir / "sshd_config";
  // Another test may take the port between the look and sshd's bind.
  for (int attempt = 0; attempt < 5; ++attempt) {
    s.port = SpareLoopbackPort();
    if (s.port <= 0 || !WriteFile(config, ServerConfig(s, setup), 0600)) {
      if (error) *error = "no spare port or cannot write " + config.string();
      return false;
    }
    // The Child is reused for each attempt, so its text and status must be emptied: an old
    // "Address already in use" would otherwise be taken for the new sshd's answer.
    KillChild(s.sshd);
    s.sshd.pid = -1;
    s.sshd.outText.clear();
    s.sshd.errText.clear();
    s.sshd.status = {};
    if (!SpawnChild(s.sshd,
                    {kSshd, "-D", "-e", "-f", config.string(), "-p", std::to_string(s.port)}, {},
                    "", error)) {
      return false;
    }
    // sshd says this on the pipe because -e logs to stderr, and -D keeps it in the foreground, so
    // the pid spawned is the server itself.
    const std::string ready = "Server listening on 127.0.0.1 port " + std::to_string(s.port) + ".";
    if (WaitForChild(s.sshd, [&](const Child& c) { return ChildSaid(c, ready); })) break;
    // Gives a failing sshd up to two seconds to end, so that its last words are in errText before
    // they are judged.
    FinishChild(s.sshd, 2000);
    // Only a taken port is worth another try; any other failure, or the fifth attempt, ends the
    // start.
    if (!ChildSaid(s.sshd, "Address already in use") || attempt == 4) {
      if (error)
        *error = "sshd did not start (" + DescribeExit(s.sshd.status) + "):\n" + s.sshd.errText;
      return false;
    }
  }

  const std::string hostKey = ReadFile(s.dir / "host_key.pub");
  const std::string known = "[127.0.0.1]:" + std::to_string(s.port) + " " + hostKey;
  if (!WriteFile(s.dir / "known_hosts", known, 0600) ||
      !WriteFile(s.dir / "ssh_config", ClientConfig(s), 0600)) {
    if (error) *error = "cannot write the client's files";
    return false;
  }
  return true;
}

// Takes only what is in the pipe now, without waiting. The reference is to the live text, which
// later calls extend.
const std::string& ServerLog(SshServer& s) {
  PumpChild(s.sshd, 0);
  return s.sshd.errText;
}

void StopSshServer(SshServer& s) {
  if (s.sshd.pid > 0 && !s.sshd.status.ended) {
    kill(s.sshd.pid, SIGTERM);
    // Each of sshd's processes holds its log: the end of the log is the
    // end of the last one.
    FinishChild(s.sshd);
  }
  // Takes over when SIGTERM did not finish sshd within the deadline, and closes the pipes.
  KillChild(s.sshd);
  // Runs after sshd has ended, when its orphaned sessions have come to this process. It kills all
  // children of the test process, not just sshd's, so nothing a test still needs may be running.
  for (pid_t pid : OwnChildren()) {
    kill(pid, SIGKILL);
    int ignored;
    waitpid(pid, &ignored, 0);
  }
  // Last, when the processes that write into the directory are gone.
  if (!s.dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(s.dir, ignored);
  }
}

// Options go before the host, since ssh takes what follows it as the command: ssh -F
// .../ssh_config -t menuhost id. With -F the system-wide client configuration is not read, so only
// the generated file and these options count.
std::vector<std::string> SshArgs(const SshServer& s, const std::string& program,
                                 const std::vector<std::string>& options,
                                 const std::vector<std::string>& command) {
  std::vector<std::string> argv = {program, "-F", (s.dir / "ssh_config").string()};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(kHost);
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

// An entry without a value removes the variable, so the developer's own agent, display and
// language do not reach the client. A test may append a name again to override it.
EnvChanges ClientEnv() {
  return {{"SSH_AUTH_SOCK", std::nullopt},
          {"DISPLAY", std::nullopt},
          {"LC_ALL", "C.UTF-8"},
          {"LANG", std::nullopt}};
}

// Binding to port 0 lets the kernel choose a free port, which getsockname reads back. The socket
// is closed before the return, so the port is free but not reserved; -1 means failure.
int SpareLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
    port = ntohs(addr.sin_port);
  }
  close(fd);
  return port;
}

// A refused connection returns with connected false. Otherwise it reads until enough has appeared,
// the peer closes or the deadline passes. An empty enough matches at once, so such a call only
// tells whether something listens on the port.
Received ConnectAndRead(int port, std::string_view request, std::string_view enough,
                        int deadlineMs) {
  Received r;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return r;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return r;
  }
  r.connected = true;
  // The peer may close before all of it is taken: what came back counts.
  if (!request.empty()) send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  const std::int64_t end = NowMs() + deadlineMs;
  while (r.bytes.find(enough) == std::string::npos) {
    const std::int64_t left = end - NowMs();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check, which ends the loop.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    r.bytes.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return r;
}
