// Symbolic links planted under the names the programs write ("{TEMP}.BAT",
// the editor's "{TEMP}.$$$"), pointing at a file of someone else's or at
// nothing: the programs never write through them.
#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"
#include "programs.h"
#include "pty_keys.h"

namespace {

namespace fs = std::filesystem;

const std::string kTitle = "Planted Links";
const std::string kPrecious = "someone else's bytes\n";

// The name is relative to the scratch directory, which is the current one while a case runs.
struct Link {
  std::string name;    // where it is planted
  std::string target;  // what it points at, in targets/
  bool dangling;       // the target does not exist
};

struct LinkCase {
  const char* name;
  std::vector<Link> links;
  // Runs the programs in the scratch directory; true when they did their
  // part (the batch written, the file saved).
  bool (*act)(const DriverOptions&, std::string* why);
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

// Return picks the first item of L.MDF, whose command must come out followed by the line that
// calls the menu again.
bool RunSelection(const DriverOptions& options, std::string* why) {
  return Runner(options, {"L.MDF"}, "\r", "{TEMP}.BAT", DosText({"echo ran", "MENU L.MDF"}), why);
}

// Leaving with Esc must still put a batch file in place, an empty one; no file at all fails the
// case.
bool Quit(const DriverOptions& options, std::string* why) {
  return Runner(options, {"L.MDF"}, "\x1b", "{TEMP}.BAT", "", why);
}

bool RunIntoBatchDir(const DriverOptions& options, std::string* why) {
  return Runner(options, {"--batch-dir=out", "L.MDF"}, "\r", "out/{TEMP}.BAT",
                DosText({"echo ran", "MENU L.MDF"}), why);
}

// The menu loop, one selection and Esc: its batch is its own business, in
// a directory of its own, and nothing is written where it was started.
bool Loop(const DriverOptions& options, std::string* why) {
  PtySession s;
  if (!StartShown(
          s, OnTerminal({"/bin/sh", ProgramPath(options, "menu"), "L.MDF"}),
          [](const PtySession& p) { return MenuShows(p, kTitle); }, why)) {
    return false;
  }
  SendBytes(s, "\r");
  // The title is already on the screen before the selection, so the command's output is awaited
  // first; only then does the title show that the menu came back.
  if (!WaitForText(s, "ran") ||
      !WaitUntil(s, [](const PtySession& p) { return MenuShows(p, kTitle); }) || !WaitQuiet(s)) {
    *why = "the selection did not run:\n" + ScreenDump(s);
    return false;
  }
  SendBytes(s, "\x1b");
  return WaitExit(s) && s.status.exited && s.status.code == 0;
}

// Reads the file before the editor starts, as the expected result is computed from those bytes.
// The editor is recognized by the bare file name, F.MDF for sub/F.MDF.
bool Save(const DriverOptions& options, const std::string& file, std::string* why) {
  const std::optional<std::string> before = ReadFileBytes(file);
  PtySession s;
  const std::string shownName = fs::path(file).filename().string();
  if (!StartShown(
          s, OnTerminal({ProgramPath(options, "piksmith"), file}),
          [&](const PtySession& p) { return EditorShows(p, shownName); }, why)) {
    return false;
  }
  // The question about another file is the sign that the save has finished; answering n then lets
  // the editor end before the file is read back.
  if (!EditBothEnds(s) || !AskToSave(s) || !WaitForText(s, kAnotherQuestion)) {
    *why = "the save did not go through (" + DescribeEnd(s.status) + "):\n" + ScreenDump(s);
    return false;
  }
  SendBytes(s, "n");
  WaitExit(s);
  return before && ReadFileBytes(file) == EditedBothEnds(*before);
}

bool SaveHere(const DriverOptions& options, std::string* why) {
  return Save(options, "L.MDF", why);
}

bool SaveInSubdirectory(const DriverOptions& options, std::string* why) {
  return Save(options, "sub/F.MDF", why);
}

// A new file from the template, named at the prompt.
bool CreateFromTemplate(const DriverOptions& options, std::string* why) {
  PtySession s;
  if (!StartShown(
          s, OnTerminal({ProgramPath(options, "piksmith")}),
          [](const PtySession& p) {
            return ScreenHasText(p, "Enter the name of a definition file");
          },
          why)) {
    return false;
  }
  // Typed without an extension; the editor and the finished file are then looked for as NEW.MDF.
  SendBytes(s, "NEW\r");
  if (!WaitShown(s, "File does not exist--create it? [Y/N]")) return false;
  SendBytes(s, "y");
  if (!WaitUntil(s, [](const PtySession& p) { return EditorShows(p, "NEW.MDF"); }) ||
      !WaitQuiet(s)) {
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
  // Only the closing line is checked, which must carry the new file's name; the rest of the
  // template's text is left open.
  return made && made->ends_with("#END OF NEW.MDF\r\n");
}

// Cases with two links give each its own target, so a changed target points to one link. The
// subdirectory case plants a link both beside the file and in the starting directory, which
// catches a temporary file written in either place.
const std::vector<LinkCase>& Cases() {
  static const std::vector<LinkCase> cases = {
      {"qikpik runs a selection", {{"{TEMP}.BAT", "bat", false}}, RunSelection},
      {"qikpik quits", {{"{TEMP}.BAT", "bat", false}}, Quit},
      {"qikpik runs a selection, dangling link", {{"{TEMP}.BAT", "nothing", true}}, RunSelection},
      {"qikpik quits, dangling link", {{"{TEMP}.BAT", "nothing", true}}, Quit},
      {"qikpik --batch-dir", {{"out/{TEMP}.BAT", "bat", false}}, RunIntoBatchDir},
      {"menu loop", {{"{TEMP}.BAT", "bat", false}}, Loop},
      {"piksmith saves", {{"{TEMP}.$$$", "temp", false}}, SaveHere},
      {"piksmith saves, dangling link", {{"{TEMP}.$$$", "nothing", true}}, SaveHere},
      {"piksmith saves in a subdirectory",
       {{"sub/{TEMP}.$$$", "subtemp", false}, {"{TEMP}.$$$", "temp", false}},
       SaveInSubdirectory},
      {"piksmith creates from its template",
       {{"{TEMP}.$$$", "temp", false}, {"{TEMP}.BAT", "bat", false}},
       CreateFromTemplate},
  };
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, 0);
  int planted = 0, through = 0, done = 0;
  for (const LinkCase& c : Cases()) {
    // A fresh directory for each case, removed at the end of the pass, so no case sees files or
    // links left by another.
    Scratch dir(options.work, "links");
    WriteFiles();
    fs::create_directories("targets");
    for (const Link& link : c.links) {
      // Absolute, since a relative target would be resolved from the link's own directory: for
      // sub/{TEMP}.$$$ it would be looked up below sub/.
      const fs::path target = dir.path / "targets" / link.target;
      if (!link.dangling) WriteFileBytes(target, kPrecious);
      fs::create_symlink(target, link.name);
    }
    std::string why;
    const bool did = c.act(options, &why);
    if (did) {
      ++done;
    } else {
      Note(std::string(c.name) + ": the program did not do its part: " + why);
    }
    // Targets are checked even when the program failed, because it may have written before that.
    for (const Link& link : c.links) {
      ++planted;
      const fs::path target = dir.path / "targets" / link.target;
      const std::optional<std::string> now = ReadFileBytes(target);
      // A dangling link is intact while its target still doesn't exist. Otherwise the bytes must
      // be unchanged, and a deleted target reads as nullopt and so counts as written through.
      const bool intact = link.dangling ? !fs::exists(target) : now == kPrecious;
      if (!intact) {
        ++through;
        Note(std::string(c.name) + ": written through " + link.name);
      }
    }
  }
  // An untouched target proves little if the program never got as far as writing, so the row is ok
  // only when every case also did its part. The ten cases plant 12 links, two of them having a
  // pair.
  PrintRow("6",
           "Planted links: {TEMP}.BAT, {TEMP}.$$$ (" + std::to_string(Cases().size()) + " cases)",
           "links " + std::to_string(planted) + ", written through " + std::to_string(through) +
               " (programs did their part " + std::to_string(done) + "/" +
               std::to_string(Cases().size()) + ")",
           through == 0 && done == static_cast<int>(Cases().size()));
  return 0;
}
