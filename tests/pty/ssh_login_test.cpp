// The menu as an ssh login shell, over a real sshd with the deployment
// guide's Match block: every way in gets the wrapper and so the menu, the
// forwardings are refused, and a selection's commands run in the loop's
// clean environment, whatever the client or the user's files bring.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "e2e_fixture.h"
#include "ssh_server.h"

namespace {

const std::string kTitle = "Login Test Menu";
constexpr const char* kSsh = "/usr/bin/ssh";
constexpr const char* kSftp = "/usr/bin/sftp";

// One selection, which lists its environment between two marks and waits.
std::string LoginMdf() {
  return DosLines({".the menu the ssh login shows", "%" + kTitle, "*Show The Environment",
                   "?Lists what a selection's commands get", "+echo ENV-BEGIN", "+env",
                   "=echo ENV-END", "#END OF login.MDF"});
}

bool MenuShown(const PtySession& s) {
  return RowText(s, 2).find(kTitle) != std::string::npos && ScreenHasText(s, "MENU 1 OF 1");
}

bool Said(const PtySession& s, std::string_view text) {
  return s.transcript.find(text) != std::string::npos;
}

// NAME=value lines as env prints them; the further lines of a value that
// holds a newline, and anything else said on the terminal, are left out.
std::map<std::string, std::string> ParseEnvironment(std::string_view listing) {
  std::map<std::string, std::string> env;
  while (!listing.empty()) {
    const std::size_t nl = listing.find('\n');
    std::string_view line = listing.substr(0, nl);
    listing = nl == std::string_view::npos ? std::string_view() : listing.substr(nl + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == 0 || eq == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, eq);
    if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
        std::string_view::npos) {
      env[std::string(name)] = std::string(line.substr(eq + 1));
    }
  }
  return env;
}

class SshLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(StartSshServer(server, Setup(), &error)) << error;
  }
  void TearDown() override { StopSshServer(server); }
  virtual SshServerSetup Setup() const { return {LoginMdf(), false}; }

  // ssh on a terminal of its own, logged in and on the first menu frame.
  ::testing::AssertionResult LogIn(PtySession& s, const std::vector<std::string>& options,
                                   const std::vector<std::string>& command = {},
                                   const EnvChanges& env = ClientEnv()) {
    PtyOptions o = ProgramOptions(SshArgs(server, kSsh, options, command));
    o.env.insert(o.env.end(), env.begin(), env.end());
    std::string error;
    if (!StartPty(s, o, &error)) return ::testing::AssertionFailure() << error;
    if (!WaitUntil(s, MenuShown) || !WaitQuiet(s)) {
      const std::string& log = ServerLog(server);
      if (log.find("chown(/dev/pts/") != std::string::npos) {
        return ::testing::AssertionFailure()
               << "sshd, not run as root, can only hand over a terminal whose group is "
                  "already tty (devpts mounted with gid=5, as Debian does):\n"
               << log;
      }
      return ::testing::AssertionFailure()
             << "no menu (" << DescribeEnd(s.status) << "):\n"
             << ScreenDump(s) << "\nssh: " << TranscriptTail(s) << "\nsshd:\n"
             << log;
    }
    return ::testing::AssertionSuccess();
  }

  // Runs the selection and reads what it listed; it then waits for a key.
  ::testing::AssertionResult ListEnvironment(PtySession& s,
                                             std::map<std::string, std::string>* env) {
    SendBytes(s, "\r");
    if (!WaitUntil(s, [](const PtySession& p) {
          return Said(p, "ENV-END") && ScreenHasText(p, "Press any key to continue");
        })) {
      return ::testing::AssertionFailure() << "no listing:\n" << TranscriptTail(s, 3000);
    }
    const std::size_t begin = s.transcript.rfind("ENV-BEGIN");
    const std::size_t end = s.transcript.rfind("ENV-END");
    if (begin == std::string::npos || end < begin) {
      return ::testing::AssertionFailure() << "no ENV-BEGIN:\n" << TranscriptTail(s, 3000);
    }
    *env = ParseEnvironment(std::string_view(s.transcript).substr(begin, end - begin));
    return ::testing::AssertionSuccess();
  }

  // A key after the listing, and Esc on the menu that comes back: the whole
  // round trip works.
  static ::testing::AssertionResult BackToTheMenuAndOut(PtySession& s) {
    SendBytes(s, " ");
    if (!WaitUntil(s,
                   [](const PtySession& p) {
                     return MenuShown(p) && !ScreenHasText(p, "Press any key");
                   }) ||
        !WaitQuiet(s)) {
      return ::testing::AssertionFailure() << "the menu did not come back:\n" << ScreenDump(s);
    }
    SendBytes(s, "\x1b");
    if (!WaitExit(s) || !s.status.exited || s.status.code != 0) {
      return ::testing::AssertionFailure()
             << "ssh did not end well (" << DescribeEnd(s.status) << "):\n"
             << ScreenDump(s);
    }
    return ::testing::AssertionSuccess();
  }

  std::string Fill(const std::string& option, int spare) const {
    std::string out = option;
    for (const auto& [mark, value] :
         {std::pair<std::string, int>{"{PORT}", server.port}, {"{SPARE}", spare}}) {
      for (std::size_t at; (at = out.find(mark)) != std::string::npos;) {
        out.replace(at, mark.size(), std::to_string(value));
      }
    }
    return out;
  }

  SshServer server;
};

// With and without a terminal asked for, a command given to ssh is only
// the wrapper's argument: the menu shows and the command never runs.
struct LoginCase {
  const char* name;
  std::vector<std::string> options;
  std::vector<std::string> command;
};
void PrintTo(const LoginCase& c, std::ostream* os) {
  *os << c.name;
}

class SshLoginWay : public SshLogin, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(SshLoginWay, ShowsTheMenuAndQuittingEndsTheSession) {
  const LoginCase& c = GetParam();
  PtySession s;
  ASSERT_TRUE(LogIn(s, c.options, c.command));
  EXPECT_FALSE(Said(s, "uid=")) << "the command ran:\n" << TranscriptTail(s, 2000);
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
}

INSTANTIATE_TEST_SUITE_P(Ways, SshLoginWay,
                         ::testing::Values(LoginCase{"Login", {}, {}},
                                           LoginCase{"CommandWithTerminal", {"-t"}, {"id"}}),
                         [](const ::testing::TestParamInfo<LoginCase>& p) {
                           return std::string(p.param.name);
                         });

// Ways in without a terminal: each is refused, and what it would have
// brought never comes. {PORT} is sshd's port, {SPARE} one nobody uses.
struct RefusalCase {
  const char* name;
  const char* program;
  std::vector<std::string> options;
  std::vector<std::string> command;
  const char* input;
  const char* never;    // what getting through would have brought
  const char* refusal;  // what the client says instead
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

const RefusalCase kRefusals[] = {
    // The wrapper runs instead, and qikpik wants a terminal.
    {"CommandWithoutTerminal", kSsh, {}, {"id"}, "", "uid=", "qikpik"},
    // -W's target is sshd itself, which would greet first.
    {"StdioForward",
     kSsh,
     {"-W", "127.0.0.1:{PORT}"},
     {},
     "",
     "SSH-2.0",
     "stdio forwarding failed"},
    {"RemoteForward",
     kSsh,
     {"-N", "-o", "ExitOnForwardFailure=yes", "-R", "127.0.0.1:{SPARE}:127.0.0.1:{PORT}"},
     {},
     "",
     "",
     "remote port forwarding failed"},
    // ForceCommand stands in for a subsystem too, of either kind.
    {"SftpInternal",
     kSftp,
     {"-b", "-"},
     {},
     "pwd\n",
     "Remote working directory",
     "Connection closed"},
    {"SftpServerProgram",
     kSftp,
     {"-s", "sftp-server", "-b", "-"},
     {},
     "pwd\n",
     "Remote working directory",
     "Connection closed"},
};

class SshRefusal : public SshLogin, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SshRefusal, GetsNothingThrough) {
  const RefusalCase& c = GetParam();
  const int spare = SpareLoopbackPort();
  std::vector<std::string> options;
  for (const std::string& o : c.options) options.push_back(Fill(o, spare));
  Child client;
  std::string error;
  ASSERT_TRUE(SpawnChild(client, SshArgs(server, c.program, options, c.command), ClientEnv(),
                         c.input, &error))
      << error;
  ASSERT_TRUE(FinishChild(client)) << "still running; it said:\n"
                                   << client.outText << client.errText;
  const std::string said = client.outText + client.errText;
  EXPECT_TRUE(client.status.exited && client.status.code != 0) << said;
  if (*c.never) {
    EXPECT_FALSE(ChildSaid(client, c.never)) << said;
  }
  EXPECT_TRUE(ChildSaid(client, c.refusal)) << said;
  // Nothing listens where a remote forward would have.
  EXPECT_FALSE(ConnectAndRead(spare, "", "", 1000).connected);
}

INSTANTIATE_TEST_SUITE_P(Ways, SshRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& p) {
                           return std::string(p.param.name);
                         });

// A client that listens here and forwards each connection through sshd to
// sshd's own port: forwarded, the connection would bring sshd's greeting.
struct ForwardCase {
  const char* name;
  std::vector<std::string> options;
  bool socks;  // the connection asks for its target in SOCKS4
};
void PrintTo(const ForwardCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Socks4Connect(int port) {
  std::string r = {4, 1, static_cast<char>(port >> 8), static_cast<char>(port & 0xff), 127, 0,
                   0, 1};
  r.push_back('\0');  // no user id
  return r;
}

class SshForward : public SshLogin, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(SshForward, ConnectionsGetNothing) {
  const ForwardCase& c = GetParam();
  const int spare = SpareLoopbackPort();
  std::vector<std::string> options = {"-v", "-N"};
  for (const std::string& o : c.options) options.push_back(Fill(o, spare));
  Child client;
  std::string error;
  ASSERT_TRUE(SpawnChild(client, SshArgs(server, kSsh, options), ClientEnv(), "", &error)) << error;
  ASSERT_TRUE(WaitForChild(client, [](const Child& ch) {
    return ChildSaid(ch, "Entering interactive session.");
  })) << client.errText;
  ASSERT_FALSE(ChildSaid(client, "Could not request local forwarding")) << client.errText;

  const Received got =
      ConnectAndRead(spare, c.socks ? Socks4Connect(server.port) : std::string(), "SSH-2.0");
  EXPECT_TRUE(got.connected) << "the client does not listen on " << spare;
  EXPECT_EQ(got.bytes.find("SSH-2.0"), std::string::npos) << "forwarded: " << got.bytes;
  EXPECT_TRUE(WaitForChild(client, [](const Child& ch) {
    return ChildSaid(ch, "administratively prohibited");
  })) << client.errText;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SshForward,
    ::testing::Values(
        ForwardCase{"LocalForward", {"-L", "127.0.0.1:{SPARE}:127.0.0.1:{PORT}"}, false},
        ForwardCase{"DynamicForward", {"-D", "127.0.0.1:{SPARE}"}, true}),
    [](const ::testing::TestParamInfo<ForwardCase>& p) { return std::string(p.param.name); });

// sshd's own part: the Match block forwards no agent and no display, and
// AcceptEnv takes nothing but the locale from the client.
TEST_F(SshLogin, ASelectionGetsNoAgentNoDisplayAndNoVariableTheClientSets) {
  // -X is only refused by the Match block when sshd could forward it.
  ASSERT_EQ(access("/usr/bin/xauth", X_OK), 0) << "xauth is missing (./dev test installs it)";
  Child agent;
  const std::string socket = (server.dir / "agent.sock").string();
  std::string error;
  ASSERT_TRUE(SpawnChild(agent, {"/usr/bin/ssh-agent", "-D", "-a", socket}, {}, "", &error))
      << error;
  ASSERT_TRUE(WaitForChild(agent, [](const Child& c) { return ChildSaid(c, "SSH_AUTH_SOCK="); }))
      << agent.errText;

  const std::string preload = (server.dir / "client.so").string();
  EnvChanges env = ClientEnv();
  env.push_back({"SSH_AUTH_SOCK", socket});
  env.push_back({"DISPLAY", ":73"});
  PtySession s;
  ASSERT_TRUE(LogIn(s, {"-A", "-X", "-o", "SetEnv=LD_PRELOAD=" + preload}, {}, env));
  std::map<std::string, std::string> listed;
  ASSERT_TRUE(ListEnvironment(s, &listed));
  EXPECT_TRUE(BackToTheMenuAndOut(s));
  // The display was asked for, and refused.
  EXPECT_TRUE(Said(s, "X11 forwarding request failed")) << TranscriptTail(s, 3000);

  // Neither what sshd gave the wrapper nor what the selection got has them.
  const std::map<std::string, std::string> given =
      ParseEnvironment(ReadBytes(server.dir / "given-env").value_or(""));
  struct Seen {
    const char* where;
    const std::map<std::string, std::string>* vars;
  };
  for (const Seen& seen : {Seen{"the wrapper's", &given}, Seen{"the selection's", &listed}}) {
    SCOPED_TRACE(std::string(seen.where) + " environment");
    const std::map<std::string, std::string>& vars = *seen.vars;
    ASSERT_EQ(vars.count("TERM"), 1u) << "not a listing of an environment";
    EXPECT_EQ(vars.count("SSH_AUTH_SOCK"), 0u);
    EXPECT_EQ(vars.count("DISPLAY"), 0u);
    const auto found = vars.find("LD_PRELOAD");
    EXPECT_TRUE(found == vars.end() || found->second != preload) << found->second;
  }
}

// A server where the session gets a PATH into planted programs and an
// LD_PRELOAD, as a ~/.pam_environment would bring them.
class SshLoginPlanted : public SshLogin {
 protected:
  SshServerSetup Setup() const override { return {LoginMdf(), true}; }
};

// The loop's part: whatever reached the wrapper, a selection's commands
// get a fixed PATH of system directories, no LD_PRELOAD, and no locale
// variable that names a path.
TEST_F(SshLoginPlanted, ASelectionGetsTheLoopsCleanEnvironment) {
  EnvChanges env = ClientEnv();
  env.push_back({"LC_ALL", "/tmp/evil"});
  PtySession s;
  ASSERT_TRUE(LogIn(s, {"-o", "SendEnv=LANG LC_*"}, {}, env));
  std::map<std::string, std::string> listed;
  ASSERT_TRUE(ListEnvironment(s, &listed));
  EXPECT_TRUE(BackToTheMenuAndOut(s));

  // All of it did reach the menu's door.
  const std::string given = ReadBytes(server.dir / "given-env").value_or("");
  const std::string planted = (server.dir / "planted").string();
  // (The shell that runs ForceCommand, the user's, may add to PATH in front.)
  ASSERT_NE(given.find(planted + ":/usr/bin:/bin\n"), std::string::npos) << given;
  ASSERT_NE(given.find("LD_PRELOAD=" + planted + "/planted.so"), std::string::npos) << given;
  ASSERT_NE(given.find("LC_ALL=/tmp/evil"), std::string::npos) << given;

  EXPECT_FALSE(Said(s, "PLANTED-PROGRAM-RAN")) << "a planted program ran";
  ASSERT_EQ(listed.count("TERM"), 1u) << "not env's listing";
  const std::vector<std::string> system = {"/usr/local/sbin",  "/usr/local/bin", "/usr/sbin",
                                           "/usr/bin",         "/sbin",          "/bin",
                                           "/usr/local/games", "/usr/games"};
  const std::string path = listed["PATH"];
  std::string strange;
  for (std::size_t from = 0; from <= path.size();) {
    std::size_t colon = path.find(':', from);
    if (colon == std::string::npos) colon = path.size();
    const std::string entry = path.substr(from, colon - from);
    if (std::find(system.begin(), system.end(), entry) == system.end())
      strange += " '" + entry + "'";
    from = colon + 1;
  }
  EXPECT_EQ(strange, "") << "PATH=" << path;
  EXPECT_EQ(listed.count("LD_PRELOAD"), 0u) << listed["LD_PRELOAD"];
  EXPECT_NE(listed["LC_ALL"], "/tmp/evil");
}

}  // namespace
