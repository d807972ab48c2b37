// A real sshd on a loopback port, run as the current user from a scratch
// directory with its own keys and configuration, that logs the user in to
// the menu through a login-shell wrapper; and the plain processes (clients,
// an agent) that the tests start beside it, with their output in pipes.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pty_harness.h"

using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A program with standard input from a pipe and its output collected.
struct Child {
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Kills it if it still runs.
  ~Child();

  int pid = -1;
  int out = -1;  // read ends, -1 once at end of file
  int err = -1;
  std::string outText, errText;
  ExitStatus status;
};

// Starts argv[0] (a full path) with `input` on its standard input, which
// is then closed. The child is killed should the test process die.
bool SpawnChild(Child& c, const std::vector<std::string>& argv, const EnvChanges& env,
                std::string_view input, std::string* error);
// Reads its output until `done` holds; false when the deadline passed or
// its output ended with `done` still false.
bool WaitForChild(Child& c, const std::function<bool(const Child&)>& done,
                  int deadlineMs = kDeadlineMs);
bool ChildSaid(const Child& c, std::string_view text);  // in stdout or stderr
// Reads all its output and collects its status.
bool FinishChild(Child& c, int deadlineMs = kDeadlineMs);
void KillChild(Child& c);

struct SshServerSetup {
  std::string menu;  // the definition file the wrapper shows
  // Sets PATH and LD_PRELOAD for the session, into a directory of planted
  // programs and a library, as pam_env does from a ~/.pam_environment the
  // user could write.
  bool plantUserEnvironment = false;
};

struct SshServer {
  std::filesystem::path dir;  // everything of the server's lives here
  std::string user;
  int port = 0;
  Child sshd;
};

// The lines of the deployment guide's Match block, after "Match User NAME",
// with the wrapper in place of the guide's.
std::vector<std::string> GuideMatchSettings(const std::string& wrapper);

// Makes the keys, the configuration, the wrapper and the menu, starts sshd
// and waits until it listens.
bool StartSshServer(SshServer& s, const SshServerSetup& setup, std::string* error);
// What sshd has logged so far.
const std::string& ServerLog(SshServer& s);
// Ends sshd and every process it left behind (the test process is their
// subreaper), then removes the directory.
void StopSshServer(SshServer& s);

// `program` (/usr/bin/ssh, /usr/bin/sftp) with the server's client
// configuration, the options, and the host; then `command`.
std::vector<std::string> SshArgs(const SshServer& s, const std::string& program,
                                 const std::vector<std::string>& options,
                                 const std::vector<std::string>& command = {});
// A client's environment: no agent, no display, no locale sent by accident.
EnvChanges ClientEnv();

// A loopback port nobody listened on a moment ago.
int SpareLoopbackPort();

struct Received {
  bool connected = false;
  std::string bytes;
};
// Connects to a loopback port, sends `request`, and reads until the peer
// closes, `enough` arrives, or the deadline passes.
Received ConnectAndRead(int port, std::string_view request, std::string_view enough,
                        int deadlineMs = kDeadlineMs);
