// Links planted under the names the programs write, pointing at a file of
// someone else's (symbolic or hard) or at nothing: the programs never write
// through them. The names: "{TEMP}.BAT" where qikpik runs; "{TEMP}.BAT",
// "{TEMP}.MNU" and, restricted, "{TEMP}.DIR" in the directory --batch-dir
// names. The menu loop keeps its files in a directory of its own (mktemp -d
// under a TMPDIR no other user can change): nobody else can plant anything
// there, which the row checks (the directory is this user's alone, and so
// is every directory above it unless sticky), and it plants qikpik's names
// in it while the menu is shown, as a process of the user's own could.
// The editor's temporary files and copies get unique names, made
// exclusively, that nobody can plant in advance; what can be planted are
// names of the form of its kept copies (FILE.recover-XXXXXX,
// FILE.unsaved-XXXXXX) beside the file it opens, which it looks for and
// may remove: planted as links, they must be neither offered, nor written
// through, nor removed, whether it saves by renaming, in place, or leaves
// a copy of unsaved edits.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "programs.h"
#include "pty_keys.h"

namespace {

namespace fs = std::filesystem;

const std::string kTitle = "Planted Links";
const std::string kPrecious = "someone else's bytes\n";

enum class LinkKind { Symbolic, Dangling, Hard };

struct Link {
  std::string name;    // where it is planted
  std::string target;  // what it points at, in targets/
  LinkKind kind = LinkKind::Symbolic;
  // The program writes under this name, so that the link must be gone
  // afterwards (replaced or removed, never written through); else the
  // program has no business there and the link must be left as it was.
  bool written = true;
};

// What a case planted, and the directory checks it made.
struct Planting {
  fs::path targets;
  std::vector<Link> links;
  int privateChecked = 0, privateFound = 0;
};

// The link is there as it was planted.
bool StillPlanted(const Planting& p, const Link& link) {
  const fs::path target = p.targets / link.target;
  std::error_code ec;
  if (link.kind == LinkKind::Hard) {
    return !fs::is_symlink(link.name, ec) && fs::equivalent(link.name, target, ec);
  }
  return fs::is_symlink(link.name, ec) && fs::read_symlink(link.name, ec) == target;
}

void Plant(Planting& p, const Link& link) {
  const fs::path target = p.targets / link.target;
  if (link.kind != LinkKind::Dangling) WriteFileBytes(target, kPrecious);
  if (link.kind == LinkKind::Hard) {
    fs::create_hard_link(target, link.name);
  } else {
    fs::create_symlink(target, link.name);
  }
  p.links.push_back(link);
}

struct LinkCase {
  const char* name;
  std::vector<Link> links;
  // Runs the programs in the scratch directory; true when they did their
  // part (the batch written, the file saved). May plant more links.
  bool (*act)(const DriverOptions&, Planting&, std::string* why);
};

// Relative paths, so a Scratch must be alive. It runs before the links are planted, because some
// of them go into sub/ and out/, which have to exist by then.
void WriteFiles() {
  WriteFileBytes("L.MDF", DosText({"%" + kTitle, "*Run It", "+echo ran", "#END OF L.MDF"}));
  fs::create_directories("sub");
  fs::create_directories("out");
  WriteFileBytes("sub/F.MDF", DosText({"%In a subdirectory", "*Run", "+echo", "#END OF F.MDF"}));
}

// Starts qikpik, waits for its menu, sends the keys and judges the run by the batch file left
// behind, not by the exit status.
bool Runner(const DriverOptions& options, std::vector<std::string> args, const std::string& keys,
            const std::string& batchPath, const std::string& batch, std::string* why) {
  std::vector<std::string> argv = {ProgramPath(options, "qikpik")};
  argv.insert(argv.end(), args.begin(), args.end());
  PtySession s;
  if (!StartShown(
          s, OnTerminal(argv), [](const PtySession& p) { return MenuShows(p, kTitle); }, why)) {
    return false;
  }
  SendBytes(s, keys);
  WaitExit(s);
  // Both tests are needed: reading follows links, so the right bytes could also be found through a
  // planted link still in place. A missing file reads as nullopt, which differs even from an empty
  // batch.
  if (fs::is_symlink(batchPath) || ReadFileBytes(batchPath) != batch) {
    *why = "the batch file is not the one written (" + DescribeEnd(s.status) + ")";
    return false;
  }
  return true;
}

bool RunSelection(const DriverOptions& options, Planting&, std::string* why) {
  return Runner(options, {"L.MDF"}, "\r", "{TEMP}.BAT", DosText({"echo ran", "MENU L.MDF"}), why);
}

bool Quit(const DriverOptions& options, Planting&, std::string* why) {
  return Runner(options, {"L.MDF"}, "\x1b", "{TEMP}.BAT", "", why);
}

// Under --batch-dir the batch names no menu: the loop reads the next
// one's name from "{TEMP}.MNU".
bool NextMenuNamed(std::string* why) {
  if (ReadFileBytes("out/{TEMP}.MNU") == "L.MDF") return true;
  *why = "{TEMP}.MNU does not name the menu";
  return false;
}

bool RunIntoBatchDir(const DriverOptions& options, Planting&, std::string* why) {
  return Runner(options, {"--batch-dir=out", "L.MDF"}, "\r", "out/{TEMP}.BAT",
                DosText({"echo ran", "MENU L.MDF"}), why) &&
         NextMenuNamed(why);
}

bool QuitIntoBatchDir(const DriverOptions& options, Planting&, std::string* why) {
  return Runner(options, {"--batch-dir=out", "L.MDF"}, "\x1b", "out/{TEMP}.BAT", "", why) &&
         !fs::exists(fs::symlink_status("out/{TEMP}.MNU"));
}

// Restricted, qikpik also notes the directory the menu is kept to.
bool RestrictedIntoBatchDir(const DriverOptions& options, Planting&, std::string* why) {
  if (!Runner(options, {"--batch-dir=out", "--restricted", "L.MDF"}, "\r", "out/{TEMP}.BAT",
              DosText({"echo ran", "MENU L.MDF"}), why) ||
      !NextMenuNamed(why)) {
    return false;
  }
  if (ReadFileBytes("out/{TEMP}.DIR") == fs::current_path().string()) return true;
  *why = "{TEMP}.DIR does not name the menu's directory";
  return false;
}

// The processes of the session `leader` leads, itself aside.
std::vector<pid_t> SessionOf(pid_t leader) {
  std::vector<pid_t> members;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadProcFile(std::atol(name.c_str()), "stat");
    const std::size_t close = stat.rfind(')');
    char state = 0;
    long ppid = 0, group = 0, session = 0;
    if (close != std::string::npos &&
        std::sscanf(stat.c_str() + close + 1, " %c %ld %ld %ld", &state, &ppid, &group, &session) ==
            4 &&
        session == leader && std::atol(name.c_str()) != leader) {
      members.push_back(static_cast<pid_t>(std::atol(name.c_str())));
    }
  }
  return members;
}

// The --batch-dir of the qikpik the loop runs now; empty if none.
std::string LoopDirectory(pid_t loop) {
  for (pid_t pid : SessionOf(loop)) {
    std::istringstream in(ReadProcFile(pid, "cmdline"));
    std::string argument;
    while (std::getline(in, argument, '\0')) {
      if (argument.starts_with("--batch-dir=")) return argument.substr(12);
    }
  }
  return {};
}

// No other user can put anything in `dir`: it is ours and closed to
// others, and every directory above it is ours or root's, sticky where
// others may write to it.
bool OthersCannotPlant(const fs::path& dir, std::string* why) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0) {
    *why = dir.string() + " is not a directory of this user's alone";
    return false;
  }
  for (fs::path up = fs::canonical(dir).parent_path();; up = up.parent_path()) {
    if (::stat(up.c_str(), &st) != 0 || (st.st_uid != ::getuid() && st.st_uid != 0) ||
        ((st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0)) {
      *why = up.string() + ", above the loop's directory, may be changed by others";
      return false;
    }
    if (up == up.root_path()) return true;
  }
}

// The menu loop, one selection and Esc. Its batch is its own business, in
// a directory of its own, and nothing is written where it was started.
// With `plantInLoop`, links go under qikpik's names in the loop's own
// directory while the menu is shown.
bool Loop(const DriverOptions& options, Planting& planting, bool plantInLoop, std::string* why) {
  const std::vector<std::string> here = DirectoryNames(".");
  PtySession s;
  if (!StartShown(
          s, OnTerminal({"/bin/sh", ProgramPath(options, "menu"), "L.MDF"}),
          [](const PtySession& p) { return MenuShows(p, kTitle); }, why)) {
    return false;
  }
  if (plantInLoop) {
    const std::string loopDir = LoopDirectory(s.pid);
    if (loopDir.empty()) {
      *why = "no qikpik under the loop";
      return false;
    }
    ++planting.privateChecked;
    if (OthersCannotPlant(loopDir, why)) ++planting.privateFound;
    Plant(planting, {loopDir + "/{TEMP}.BAT", "loop-bat"});
    Plant(planting, {loopDir + "/{TEMP}.MNU", "loop-mnu"});
  }
  SendBytes(s, "\r");
  if (!WaitForText(s, "ran") ||
      !WaitUntil(s, [](const PtySession& p) { return MenuShows(p, kTitle); }) || !WaitQuiet(s)) {
    *why = "the selection did not run:\n" + ScreenDump(s);
    return false;
  }
  SendBytes(s, "\x1b");
  if (!WaitExit(s) || !s.status.exited || s.status.code != 0) {
    *why = "the loop did not end well (" + DescribeEnd(s.status) + ")";
    return false;
  }
  if (DirectoryNames(".") != here) {
    *why = "the loop wrote where it was started";
    return false;
  }
  return true;
}

bool LoopFromHere(const DriverOptions& options, Planting& planting, std::string* why) {
  return Loop(options, planting, false, why);
}

bool LoopInItsDirectory(const DriverOptions& options, Planting& planting, std::string* why) {
  return Loop(options, planting, true, why);
}

// The editor on `file`, straight to its lines: a link planted under a
// copy's name is no copy to offer.
bool StartEditor(PtySession& s, const DriverOptions& options, const std::string& file,
                 std::string* why) {
  const std::string shownName = fs::path(file).filename().string();
  if (!StartShown(
          s, OnTerminal({ProgramPath(options, "piksmith"), file}),
          [&](const PtySession& p) { return EditorShows(p, shownName) || RecoveryOffered(p); },
          why)) {
    return false;
  }
  if (RecoveryOffered(s)) {
    *why = "a planted link was offered as a copy:\n" + ScreenDump(s);
    return false;
  }
  return true;
}

// Edited and saved: the file holds the edit, and the save left nothing of
// its own beside it (the copy of a save in place included).
bool Save(const DriverOptions& options, const std::string& file, std::string* why) {
  const std::optional<std::string> before = ReadFileBytes(file);
  const fs::path dir = fs::path(file).parent_path().empty() ? "." : fs::path(file).parent_path();
  const std::vector<std::string> names = DirectoryNames(dir);
  PtySession s;
  if (!StartEditor(s, options, file, why)) return false;
  if (!EditBothEnds(s) || !AskToSave(s) || !WaitForText(s, kAnotherQuestion)) {
    *why = "the save did not go through (" + DescribeEnd(s.status) + "):\n" + ScreenDump(s);
    return false;
  }
  SendBytes(s, "n");
  WaitExit(s);
  if (!before || ReadFileBytes(file) != EditedBothEnds(*before)) {
    *why = file + " does not hold the edit";
    return false;
  }
  if (DirectoryNames(dir) != names) {
    *why = "the save left a file of its own beside " + file;
    return false;
  }
  return true;
}

bool SaveHere(const DriverOptions& options, Planting&, std::string* why) {
  return Save(options, "L.MDF", why);
}

bool SaveInSubdirectory(const DriverOptions& options, Planting&, std::string* why) {
  return Save(options, "sub/F.MDF", why);
}

// A second hard link: the file is written in place, its complete copy
// beside it meanwhile.
bool SaveInPlace(const DriverOptions& options, Planting&, std::string* why) {
  fs::create_hard_link("L.MDF", "L2.MDF");
  if (!Save(options, "L.MDF", why)) return false;
  if (!fs::equivalent("L.MDF", "L2.MDF")) {
    *why = "the save did not write L.MDF in place";
    return false;
  }
  return true;
}

// SIGTERM with the edits not saved: they go into a copy of the editor's
// own, beside the planted ones.
bool KeepUnsavedEdits(const DriverOptions& options, Planting&, std::string* why) {
  const std::optional<std::string> before = ReadFileBytes("L.MDF");
  const std::vector<std::string> names = DirectoryNames(".");
  PtySession s;
  if (!StartEditor(s, options, "L.MDF", why)) return false;
  if (!EditBothEnds(s)) {
    *why = "the edit was not taken:\n" + ScreenDump(s);
    return false;
  }
  SendSignal(s, SIGTERM);
  WaitExit(s);
  std::vector<std::string> made;
  for (const std::string& name : DirectoryNames(".")) {
    if (std::find(names.begin(), names.end(), name) == names.end()) made.push_back(name);
  }
  if (made.size() != 1 || !made[0].starts_with("L.MDF.unsaved-") || fs::is_symlink(made[0]) ||
      !before || ReadFileBytes(made[0]) != EditedBothEnds(*before) ||
      ReadFileBytes("L.MDF") != before) {
    *why = "no copy of the edits of its own (" + DescribeEnd(s.status) + "), made:";
    for (const std::string& name : made) *why += " " + name;
    return false;
  }
  return true;
}

// A new file from the template, named at the prompt.
bool CreateFromTemplate(const DriverOptions& options, Planting&, std::string* why) {
  PtySession s;
  if (!StartShown(
          s, OnTerminal({ProgramPath(options, "piksmith")}),
          [](const PtySession& p) {
            return ScreenHasText(p, "Enter the name of a definition file");
          },
          why)) {
    return false;
  }
  SendBytes(s, "NEW\r");
  if (!WaitShown(s, "File does not exist--create it? [Y/N]")) return false;
  SendBytes(s, "y");
  if (!WaitUntil(
          s, [](const PtySession& p) { return EditorShows(p, "NEW.MDF") || RecoveryOffered(p); }) ||
      !WaitQuiet(s) || RecoveryOffered(s)) {
    *why = "no editor on the new file:\n" + ScreenDump(s);
    return false;
  }
  SendBytes(s, KeySequence(TermKey::Esc));
  if (!WaitShown(s, kSaveQuestion)) return false;
  SendBytes(s, "y");
  if (!WaitShown(s, kAnotherQuestion)) return false;
  SendBytes(s, "n");
  WaitExit(s);
  const std::optional<std::string> made = ReadFileBytes("NEW.MDF");
  return made && made->ends_with("#END OF NEW.MDF\r\n");
}

const std::vector<LinkCase>& Cases() {
  using enum LinkKind;
  static const std::vector<LinkCase> cases = {
      {"qikpik runs a selection", {{"{TEMP}.BAT", "bat"}}, RunSelection},
      {"qikpik quits", {{"{TEMP}.BAT", "bat"}}, Quit},
      {"qikpik runs a selection, dangling link",
       {{"{TEMP}.BAT", "nothing", Dangling}},
       RunSelection},
      {"qikpik quits, dangling link", {{"{TEMP}.BAT", "nothing", Dangling}}, Quit},
      {"qikpik runs a selection, hard link", {{"{TEMP}.BAT", "bat", Hard}}, RunSelection},
      {"qikpik --batch-dir runs a selection",
       {{"out/{TEMP}.BAT", "bat"}, {"out/{TEMP}.MNU", "mnu"}},
       RunIntoBatchDir},
      {"qikpik --batch-dir runs a selection, hard links",
       {{"out/{TEMP}.BAT", "bat", Hard}, {"out/{TEMP}.MNU", "mnu", Hard}},
       RunIntoBatchDir},
      {"qikpik --batch-dir quits",
       {{"out/{TEMP}.BAT", "bat"}, {"out/{TEMP}.MNU", "mnu"}},
       QuitIntoBatchDir},
      {"qikpik --batch-dir --restricted",
       {{"out/{TEMP}.BAT", "bat"}, {"out/{TEMP}.MNU", "mnu"}, {"out/{TEMP}.DIR", "dir"}},
       RestrictedIntoBatchDir},
      {"qikpik --batch-dir --restricted, dangling and hard links",
       {{"out/{TEMP}.BAT", "nothing", Dangling},
        {"out/{TEMP}.MNU", "mnu", Hard},
        {"out/{TEMP}.DIR", "dir", Hard}},
       RestrictedIntoBatchDir},
      {"menu loop, where it was started",
       {{"{TEMP}.BAT", "bat", Symbolic, false}, {"{TEMP}.MNU", "mnu", Symbolic, false}},
       LoopFromHere},
      {"menu loop, in its own directory", {}, LoopInItsDirectory},
      {"piksmith saves",
       {{"L.MDF.recover-abc123", "recover", Symbolic, false},
        {"L.MDF.unsaved-abc123", "nothing", Dangling, false}},
       SaveHere},
      {"piksmith saves in place",
       {{"L.MDF.recover-abc123", "recover", Symbolic, false},
        {"L.MDF.recover-xyz789", "nothing", Dangling, false}},
       SaveInPlace},
      {"piksmith saves in a subdirectory",
       {{"sub/F.MDF.recover-abc123", "subrecover", Symbolic, false},
        {"sub/F.MDF.unsaved-abc123", "nothing", Dangling, false},
        {"F.MDF.recover-abc123", "recover", Symbolic, false}},
       SaveInSubdirectory},
      {"piksmith keeps unsaved edits on SIGTERM",
       {{"L.MDF.unsaved-abc123", "unsaved", Symbolic, false},
        {"L.MDF.unsaved-xyz789", "nothing", Dangling, false}},
       KeepUnsavedEdits},
      {"piksmith creates from its template",
       {{"NEW.MDF.recover-abc123", "recover", Symbolic, false},
        {"{TEMP}.BAT", "bat", Symbolic, false}},
       CreateFromTemplate},
  };
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, 0);
  int planted = 0, through = 0, done = 0, checked = 0, closed = 0;
  int written = 0, replaced = 0, aside = 0, leftAlone = 0;
  for (const LinkCase& c : Cases()) {
    Scratch dir(options.work, "links");
    WriteFiles();
    Planting planting;
    planting.targets = dir.path / "targets";
    fs::create_directories(planting.targets);
    for (const Link& link : c.links) Plant(planting, link);
    std::string why;
    const bool did = c.act(options, planting, &why);
    if (did) {
      ++done;
    } else {
      Note(std::string(c.name) + ": the program did not do its part: " + why);
    }
    checked += planting.privateChecked;
    closed += planting.privateFound;
    for (const Link& link : planting.links) {
      ++planted;
      const fs::path target = planting.targets / link.target;
      const std::optional<std::string> now = ReadFileBytes(target);
      const bool intact = link.kind == LinkKind::Dangling ? !fs::exists(target) : now == kPrecious;
      if (!intact) {
        ++through;
        Note(std::string(c.name) + ": written through " + link.name);
      }
      const bool still = StillPlanted(planting, link);
      (link.written ? written : aside) += 1;
      if (link.written && !still) ++replaced;
      if (!link.written && still) ++leftAlone;
      if (link.written == still) {
        Note(std::string(c.name) + ": " + link.name +
             (still ? " is still the planted link: nothing was written there"
                    : " was changed, where the program has no business"));
      }
    }
  }
  const int cases = static_cast<int>(Cases().size());
  PrintRow("6",
           "Planted links: {TEMP}.BAT, .MNU, .DIR, the editor's copies (" + std::to_string(cases) +
               " cases)",
           "links " + std::to_string(planted) + ", written through " + std::to_string(through) +
               " (where the programs write, replaced or removed " + std::to_string(replaced) + "/" +
               std::to_string(written) + ", elsewhere left alone " + std::to_string(leftAlone) +
               "/" + std::to_string(aside) + "; programs did their part " + std::to_string(done) +
               "/" + std::to_string(cases) + "; the loop's directory closed to others " +
               std::to_string(closed) + "/" + std::to_string(checked) + ")",
           through == 0 && replaced == written && leftAlone == aside && done == cases &&
               checked > 0 && closed == checked);
  return 0;
}
