// What the editor does when a save cannot simply go ahead, and for the
// edits that were never saved: the choices after a failed save, the
// question when another program changed the file, the copies offered when
// a file is opened, the copy an ending signal leaves, and a template that
// does not fit on the disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "editor/save_file.h"
#include "editor_files.h"
#include "format/kept_copies.h"
#include "support/dir_names.h"
#include "support/fake_file_calls.h"
#include "support/odd_files.h"

namespace {

using Names = std::vector<std::string>;
using Rows = std::vector<std::string>;

const std::string kOld = DosLines({"%Main", "*Run", "+date", "#END"});
const std::string kNew = DosLines({"!Main", "*Run", "+date", "#END"});
const std::string kEditAndSave = "!\r\x1bY";

Rows SaveRows(HeadlessEditor& e) {
  return DialogRows(e.h, 9, 12);
}

// Where the test stops, and what the screen shows there.
struct Stop {
  const char* what;
  std::string keys;
  int row, column;
  std::string text;
};

// ---------------------------------------------------------------- failed save

// The first save fails: creating the temporary file is refused.
void FailFirstSave(FakeFileCalls& fake) {
  fake.Fail("mkostemp", 1, EACCES);
}

TEST(FailedSave, TheNameToSaveUnderIsAskedForAsTheFileToEditIs) {
  const std::string again = kEditAndSave + "NY";  // not again; under another name
  const Stop stops[] = {
      {"the prompt", again, 7, 11, " Enter the name to save the lines under:"},
      {"the way back", again, 12, 11, " Enter or Esc on an empty name, or F10, goes back."},
      {"a FIFO is refused", again + "PIPE\r", 11, 12, "PIPE.MDF is a FIFO, not a file"},
      {"a directory is refused", again + "menus.MDF\r", 11, 12,
       "menus.MDF is a directory, not a file"},
      {"an existing file: asked", again + "OTHER\r", 11, 20, "File exists--overwrite it? [Y/N] "},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.what);
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    WriteFile("OTHER.MDF", "other");
    MakeFifo("PIPE.MDF");
    std::filesystem::create_directory("menus.MDF");
    FakeFileCalls fake;
    FailFirstSave(fake);
    HeadlessEditor e;
    EXPECT_EQ(RunEditorOn(e, "MENU.MDF", stop.keys), kWaiting);
    EXPECT_EQ(e.h.Text(stop.column, stop.row, static_cast<int>(stop.text.size())), stop.text)
        << e.h.Dump();
  }
}

// Under the new name, and from then on that is the file edited; the files
// turned down are as they were.
TEST(FailedSave, SavedUnderAnotherNameThatIsTheFileEdited) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kOld);
  WriteFile("OTHER.MDF", "other");
  MakeFifo("PIPE.MDF");
  FakeFileCalls fake;
  FailFirstSave(fake);
  HeadlessEditor e;
  EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave + "NYPIPE\rOTHER\rNNEW\r"), kWaiting);
  EXPECT_EQ(SaveRows(e), (Rows{"     Saving . . . DONE.", "", "   EDIT ANOTHER file? [Y/N]", ""}))
      << e.h.Dump();
  EXPECT_EQ(DialogRows(e.h, 7, 7), Rows{"   SAVE your changes? [Y/N] Yes"});
  EXPECT_EQ(e.editor.CurrentFileName, "NEW.MDF");
  EXPECT_EQ(e.h.Text(4, 25, 11), "  NEW.MDF  ");
  EXPECT_EQ(ReadFile("NEW.MDF"), kNew);
  EXPECT_EQ(ReadFile("MENU.MDF"), kOld);
  EXPECT_EQ(ReadFile("OTHER.MDF"), "other");
  EXPECT_EQ(SortedNames("."), (Names{"MENU.MDF", "NEW.MDF", "OTHER.MDF", "PIPE.MDF"}));
}

TEST(FailedSave, AnExistingFileIsOverwrittenOnceAgreedTo) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kOld);
  WriteFile("OTHER.MDF", "other");
  FakeFileCalls fake;
  FailFirstSave(fake);
  HeadlessEditor e;
  // Typed in another case, the name keeps it (and its extension).
  EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave + "NYOTHER.MDF\rY"), kWaiting);
  EXPECT_EQ(ReadFile("OTHER.MDF"), kNew) << e.h.Dump();
  EXPECT_EQ(e.editor.CurrentFileName, "OTHER.MDF");
  EXPECT_EQ(SortedNames("."), (Names{"MENU.MDF", "OTHER.MDF"}));
}

TEST(FailedSave, TheOtherWaysOut) {
  struct Case {
    const char* what;
    std::string keys;  // after the failure
    Rows rows;
  };
  const Case cases[] = {
      {"an empty name goes back to the choices",
       "NY\r",
       {"     Saving . . . FAILED.", " Cannot save MENU.MDF: Permission denied", "",
        "   SAVE under ANOTHER name? [Y/N]"}},
      {"not again, no other name: asked once more",
       "NN",
       {"     Saving . . . FAILED.", " Cannot save MENU.MDF: Permission denied", "",
        "   LEAVE WITHOUT saving? [Y/N]"}},
      {"left without saving", "NNY", {"     Not saved.", "", "   EDIT ANOTHER file? [Y/N]", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    FakeFileCalls fake;
    FailFirstSave(fake);
    HeadlessEditor e;
    EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave + c.keys), kWaiting);
    EXPECT_EQ(SaveRows(e), c.rows) << e.h.Dump();
    EXPECT_EQ(ReadFile("MENU.MDF"), kOld);
    EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
  }
}

// N to leaving without saving: the list as it was before Esc, the edit in
// it, and a later save works.
TEST(FailedSave, BackToEditingEverythingIsAsItWas) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kOld);
  HeadlessEditor before;
  EXPECT_EQ(RunEditorOn(before, "MENU.MDF", "!\r"), kWaiting);
  const ScreenBuffer shown = before.h.Screen();

  FakeFileCalls fake;
  FailFirstSave(fake);
  HeadlessEditor e;
  EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave + "NNN"), kWaiting);
  EXPECT_EQ(e.h.Screen(), shown);
  EXPECT_FALSE(e.h.backend.cursor().visible);
  EXPECT_TRUE(e.editor.changed);
  EXPECT_EQ(ReadFile("MENU.MDF"), kOld);

  HeadlessEditor later;
  FakeFileCalls fake2;
  FailFirstSave(fake2);
  // After the pause that shows an answer: keys that come during it would
  // count as typed ahead together.
  later.h.backend.PushText(kEditAndSave + "NNN");
  later.h.backend.PushText("\x1bYN", 400);
  EXPECT_EQ(RunEditorOn(later, "MENU.MDF", ""), 0);
  EXPECT_EQ(ReadFile("MENU.MDF"), kNew);
  EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
}

// -------------------------------------------------------- changed behind its back

// Another program writes the file as the save is about to begin (when the
// editor looks up the name for the third time: see SaveCalls).
void ChangeItBeforeTheSave(FakeFileCalls& fake) {
  fake.onCall = [n = 0](const std::string& call, const std::string&) mutable {
    if (call == "lstat" && ++n == 3) WriteFile("MENU.MDF", "theirs\r\n");
  };
}

TEST(ChangedOnDisk, TheSaveAsksBeforeOverwriting) {
  struct Case {
    const char* what;
    std::string keys;  // after the question
    Rows rows;
    std::string menu, other;  // MENU.MDF and NEW.MDF afterwards ("" for none)
  };
  const Case cases[] = {
      {"the question",
       "",
       {" Another program changed MENU.MDF since it was read.", "", "",
        "   OVERWRITE its changes? [Y/N]"},
       "theirs\r\n",
       ""},
      {"overwritten",
       "Y",
       {"     Saving . . . DONE.", "", "   EDIT ANOTHER file? [Y/N]", ""},
       kNew,
       ""},
      {"saved under another name",
       "NYNEW\r",
       {"     Saving . . . DONE.", "", "   EDIT ANOTHER file? [Y/N]", ""},
       "theirs\r\n",
       kNew},
      {"not saved",
       "NNY",
       {"     Not saved.", "", "   EDIT ANOTHER file? [Y/N]", ""},
       "theirs\r\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    FakeFileCalls fake;
    ChangeItBeforeTheSave(fake);
    HeadlessEditor e;
    EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave + c.keys), kWaiting);
    EXPECT_EQ(SaveRows(e), c.rows) << e.h.Dump();
    EXPECT_EQ(ReadFile("MENU.MDF"), c.menu);
    EXPECT_EQ(PathExists("NEW.MDF") ? ReadFile("NEW.MDF") : "", c.other);
  }
}

// The editor's own save, renamed into place or written in place, is no
// change by another program.
TEST(ChangedOnDisk, ItsOwnSaveIsNoChange) {
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink);
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    if (hardLink) {
      ASSERT_EQ(::link("MENU.MDF", "LINK.MDF"), 0);
    }
    HeadlessEditor e;
    EXPECT_EQ(RunEditorOn(e, "MENU.MDF", kEditAndSave), kWaiting);
    EXPECT_EQ(ReadFile("MENU.MDF"), kNew);
    EXPECT_FALSE(ChangedOnDisk(e.editor));
    WriteFile("MENU.MDF", "theirs, longer than it was before\r\n");
    EXPECT_TRUE(ChangedOnDisk(e.editor));
  }
}

// ---------------------------------------------------------------- kept copies

// TZ for the length of a test.
struct ScopedTimeZone {
  explicit ScopedTimeZone(const char* zone) {
    if (const char* now = ::getenv("TZ")) before = now;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (before.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", before.c_str(), 1);
    }
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
  std::string before;
};

const std::string kCopy = DosLines({"%Recovered", "*Run", "#END"});
const std::string kCopyName = "MENU.MDF.recover-abc123";

void PlantCopy(const std::string& path, const std::string& bytes, std::time_t when) {
  WriteFile(path, bytes);
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(KeptCopy, IsOfferedBeforeAnythingElse) {
  ScopedTimeZone utc("UTC0");
  ScratchDir dir;
  WriteFile("MENU.MDF", kOld);
  PlantCopy(kCopyName, kCopy, 1000000000);
  HeadlessEditor e;
  EXPECT_EQ(RunEditorOn(e, "MENU", ""), kWaiting);
  EXPECT_EQ(e.h.Text(10, 13, 61),
            "\xD4" + std::string(23, '\xCD') + " Kept copy " + std::string(25, '\xCD') + "\xBE");
  EXPECT_EQ(DialogRows(e.h, 6, 12),
            (Rows{"", " A save of MENU.MDF was cut short; its new text is in",
                  "   MENU.MDF.recover-abc123", "   written 2001-09-09 01:46", "",
                  "   TAKE it, KEEP both, or DISCARD it? [T/K/D]", ""}))
      << e.h.Dump();
  EXPECT_TRUE(e.h.backend.cursor().visible);
  EXPECT_EQ(e.editor.list.first, nullptr) << "the file is not loaded yet";
}

TEST(KeptCopy, EachAnswerDoesWhatItSays) {
  struct Case {
    const char* what;
    std::string keys;
    std::string firstLine;  // shown on row 1 of the list
    bool changed;
    Names names;
  };
  const Case cases[] = {
      {"take it", "t", "Recovered", true, {"MENU.MDF", kCopyName}},
      {"keep both", "K", "Main", false, {"MENU.MDF", kCopyName}},
      {"discard it", "d", "Main", false, {"MENU.MDF"}},
      {"other keys beep", "x\rk", "Main", false, {"MENU.MDF", kCopyName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    PlantCopy(kCopyName, kCopy, 1000000000);
    HeadlessEditor e;
    EXPECT_EQ(RunEditorOn(e, "MENU", c.keys), kWaiting);
    EXPECT_EQ(e.h.Text(18, 5, static_cast<int>(c.firstLine.size())), c.firstLine) << e.h.Dump();
    EXPECT_EQ(e.h.Text(4, 25, 12), "  MENU.MDF  ");
    EXPECT_EQ(e.editor.CurrentFileName, "MENU.MDF");
    EXPECT_EQ(e.editor.changed, c.changed);
    EXPECT_EQ(ReadFile("MENU.MDF"), kOld);
    EXPECT_EQ(SortedNames("."), c.names);
    EXPECT_EQ(e.h.backend.bells(), c.keys.size() == 1 ? 0 : 2);
  }
}

// The copy taken goes once its text is saved into the file, and only
// then: not when the user leaves without saving, nor when the save fails
// or the text goes under another name, nor when the name no longer
// denotes the copy that was taken (replaced, made a link, given away).
TEST(KeptCopy, TheCopyTakenGoesOnceItsTextIsSavedIntoTheFile) {
  enum class Meddle { None, Replace, Link, GiveAway };
  struct Case {
    const char* what;
    std::string keys;  // after T
    bool failFirst;    // the first save fails
    Meddle meddle;     // done to the copy as the save begins
    std::string menu;  // MENU.MDF afterwards
    Names names;
  };
  const Case cases[] = {
      {"saved", "\x1bYN", false, Meddle::None, kCopy, {"MENU.MDF"}},
      {"left without saving", "\x1bNN", false, Meddle::None, kOld, {"MENU.MDF", kCopyName}},
      {"the save failed, left without saving",
       "\x1bYNNYN",
       true,
       Meddle::None,
       kOld,
       {"MENU.MDF", kCopyName}},
      {"the save failed, then tried again", "\x1bYYN", true, Meddle::None, kCopy, {"MENU.MDF"}},
      {"saved under another name",
       "\x1bYNYNEW\rN",
       true,
       Meddle::None,
       kOld,
       {"MENU.MDF", kCopyName, "NEW.MDF"}},
      {"another file put in its place",
       "\x1bYN",
       false,
       Meddle::Replace,
       kCopy,
       {"MENU.MDF", kCopyName}},
      {"a link put in its place",
       "\x1bYN",
       false,
       Meddle::Link,
       kCopy,
       {"MENU.MDF", kCopyName, "elsewhere"}},
      {"given to another user", "\x1bYN", false, Meddle::GiveAway, kCopy, {"MENU.MDF", kCopyName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.meddle == Meddle::GiveAway && !RunningAsRoot()) continue;  // only root gives files away
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    PlantCopy(kCopyName, kCopy, 1000000000);
    FakeFileCalls fake;
    if (c.failFirst) FailFirstSave(fake);
    fake.onCall = [&c, done = false](const std::string& call, const std::string&) mutable {
      if (call != "mkostemp" || done) return;
      done = true;
      // Made under another name first, so that its inode cannot be the
      // copy's, freed and given out again.
      switch (c.meddle) {
        case Meddle::None:
          break;
        case Meddle::Replace:
          WriteFile("theirs", "theirs");
          std::filesystem::rename("theirs", kCopyName);
          break;
        case Meddle::Link:
          WriteFile("elsewhere", "theirs");
          std::filesystem::create_symlink("elsewhere", "link");
          std::filesystem::rename("link", kCopyName);
          break;
        case Meddle::GiveAway:
          ASSERT_EQ(::chown(kCopyName.c_str(), 65534, 65534), 0);
          break;
      }
    };
    HeadlessEditor e;
    e.h.backend.PushText("T");
    e.h.backend.PushText(c.keys, 400);  // each after the pause that shows an answer
    EXPECT_EQ(RunEditorOn(e, "MENU", ""), 0) << e.h.Dump();
    EXPECT_EQ(ReadFile("MENU.MDF"), c.menu);
    EXPECT_EQ(SortedNames("."), c.names);
    if (c.meddle == Meddle::None && PathExists(kCopyName)) {
      EXPECT_EQ(ReadFile(kCopyName), kCopy);
    } else if (c.meddle != Meddle::None) {
      EXPECT_EQ(ReadFile(kCopyName), c.meddle == Meddle::GiveAway ? kCopy : "theirs");
    }
  }
}

// Once the copy's text is in the file, the next session has nothing to
// offer: it shows the file.
TEST(KeptCopy, SavedTheNextSessionOffersNothing) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kOld);
  PlantCopy(kCopyName, kCopy, 1000000000);
  HeadlessEditor e;
  e.h.backend.PushText("T");
  e.h.backend.PushText("\x1bYN", 400);
  EXPECT_EQ(RunEditorOn(e, "MENU", ""), 0) << e.h.Dump();
  HeadlessEditor next;
  EXPECT_EQ(RunEditorOn(next, "MENU", ""), kWaiting);
  EXPECT_EQ(next.h.Text(18, 5, 9), "Recovered") << next.h.Dump();
  EXPECT_FALSE(next.editor.changed);
}

// A copy kept, not taken, stays through a save of the file: one found at
// the start, and one this run's own failed write in place left, once the
// file was left and opened again.
TEST(KeptCopy, AKeptCopyStaysThroughASave) {
  for (const bool ownCopy : {false, true}) {
    SCOPED_TRACE(ownCopy ? "left by this run" : "found at the start");
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    FakeFileCalls fake;
    HeadlessEditor e;
    if (ownCopy) {
      ASSERT_EQ(::link("MENU.MDF", "LINK.MDF"), 0);  // saved in place
      fake.Fail("write", 2, EIO);                    // the write in place
      // Not saved, left; the same file again, its copy kept.
      e.h.backend.PushText(kEditAndSave + "NNY");
      e.h.backend.PushText("YMENU\rK", 400);
    } else {
      PlantCopy(kCopyName, kCopy, 1000000000);
      e.h.backend.PushText("K");
    }
    e.h.backend.PushText("!\r\x1bYN", 400);
    EXPECT_EQ(RunEditorOn(e, "MENU", ""), 0) << e.h.Dump();
    EXPECT_EQ(ReadFile("MENU.MDF"), kNew);
    const Names names = SortedNames(".");
    ASSERT_EQ(names.size(), ownCopy ? 3u : 2u) << ::testing::PrintToString(names);
    EXPECT_TRUE(std::regex_match(names.back(), std::regex("MENU\\.MDF\\.recover-[A-Za-z0-9]{6}")))
        << names.back();
    EXPECT_EQ(ReadFile(names.back()), ownCopy ? kNew : kCopy);
  }
}

// Several: newest first, one after another, until one is taken; a copy of
// unsaved edits in the cache is offered as such.
TEST(KeptCopy, SeveralAreOfferedNewestFirst) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kOld);
  PlantCopy(kCopyName, kCopy, 1000000000);
  ASSERT_EQ(MakeCacheDirectory(CacheDirectoryPath()), 0);
  const std::string cached = CopyName(CacheBase(CacheDirectoryPath(), FullPathOf("MENU.MDF")),
                                      CopyKind::Unsaved, "zzz999");
  PlantCopy(cached, DosLines({"%From the cache"}), 2000000000);
  HeadlessEditor e;
  EXPECT_EQ(RunEditorOn(e, "MENU", ""), kWaiting);
  EXPECT_EQ(DialogRows(e.h, 7, 7), Rows{" Edits of MENU.MDF were not saved; they are kept in"});
  const std::string row = DialogRows(e.h, 8, 8)[0];
  EXPECT_TRUE(row.starts_with("   ...") && row.ends_with("%2FMENU.MDF.unsaved-zzz999")) << row;
  HeadlessEditor f;
  EXPECT_EQ(RunEditorOn(f, "MENU", "K"), kWaiting);
  EXPECT_EQ(DialogRows(f.h, 8, 8), Rows{"   MENU.MDF.recover-abc123"});
  HeadlessEditor g;
  EXPECT_EQ(RunEditorOn(g, "MENU", "KT"), kWaiting);
  EXPECT_EQ(g.h.Text(18, 5, 9), "Recovered");
  HeadlessEditor h;
  EXPECT_EQ(RunEditorOn(h, "MENU", "T"), kWaiting);
  EXPECT_EQ(h.h.Text(18, 5, 14), "From the cache");
}

// ----------------------------------------------------------- the ending copy

TEST(UnsavedEdits, AnEndingSignalKeepsThemInACopyBesideTheFile) {
  struct Case {
    const char* what;
    bool insert;  // Ins first
    std::string keys;
    int signal;  // pushed after the keys; 0: the script runs dry, as a lost terminal
    bool copied;
  };
  const Case cases[] = {
      {"a kind changed, the terminal lost", false, "!\r", 0, true},
      {"a line inserted, SIGTERM", true, "", SIGTERM, true},
      {"nothing changed", false, "", SIGHUP, false},
      {"the same kind given again", false, "%\r", SIGHUP, false},
      {"changed, then saved", false, "!\r\x1bY", SIGHUP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteFile("MENU.MDF", kOld);
    CatchRuntimeErrors caught;
    HeadlessEditor e;
    if (c.insert) e.h.backend.PushExtended(scan::kIns);
    e.h.backend.PushText(c.keys);
    if (c.signal != 0) e.h.backend.PushTerminate(c.signal);
    const std::string name = "MENU";
    const int code = ExitCodeOf([&] { RunEditor(e.editor, &name); });
    EXPECT_EQ(code, 128 + (c.signal ? c.signal : SIGHUP));
    const Names names = SortedNames(".");
    if (!c.copied) {
      EXPECT_EQ(names, Names{"MENU.MDF"});
      EXPECT_EQ(CaughtRuntimeError(), "");
      // An end from outside keeps nothing of the screen, message or not.
      EXPECT_TRUE(e.h.backend.cleared());
      continue;
    }
    ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
    const std::string copy = names[1];
    EXPECT_TRUE(std::regex_match(copy, std::regex("MENU\\.MDF\\.unsaved-[A-Za-z0-9]{6}")));
    EXPECT_EQ(ReadFile(copy), c.insert ? DosLines({".", "%Main", "*Run", "+date", "#END"}) : kNew);
    EXPECT_EQ(ReadFile("MENU.MDF"), kOld);
    EXPECT_EQ(CaughtRuntimeError(),
              "piksmith: the unsaved edits of MENU.MDF are kept in " + copy + "\n");
    EXPECT_TRUE(e.h.backend.cleared()) << "the message stands on its own";
  }
}

// The directory of the file takes no copy (full, say): the cache does.
TEST(UnsavedEdits, WhereTheFilesDirectoryTakesNoCopyTheCacheDoes) {
  ScratchDir dir;
  WriteFile("MENU.MDF", kOld);
  CatchRuntimeErrors caught;
  FakeFileCalls fake;
  fake.Fail("mkostemp", 1, ENOSPC);
  HeadlessEditor e;
  EXPECT_EQ(RunEditorOn(e, "MENU", "!\r", true), kWaiting);
  EXPECT_EQ(SortedNames("."), Names{"MENU.MDF"});
  const std::filesystem::path own = dir.cache / "piksmith";
  const Names copies = SortedNames(own);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadFile((own / copies[0]).string()), kNew);
  EXPECT_EQ(CaughtRuntimeError(), "piksmith: the unsaved edits of MENU.MDF are kept in " +
                                      (own / copies[0]).string() + "\n");
}

// ------------------------------------------------------- the template's file

TEST(NewFile, ATemplateThatDoesNotFitLeavesNothingAndSaysWhy) {
  ScratchDir dir;
  WriteFile("OLD.MDF", kOld);
  for (const bool nameAnother : {false, true}) {
    SCOPED_TRACE(nameAnother);
    FakeFileCalls fake;
    fake.FillAfter(0, ENOSPC);
    HeadlessEditor e;
    e.h.backend.PushText("NEW\rY");
    if (nameAnother) e.h.backend.PushText("OLD\r");
    EXPECT_EQ(ExitCodeOf([&] {
                EditorStartup(e.editor, nullptr);
                e.h.con.onTerminate = nullptr;
                EditorKeyLoop(e.editor);
              }),
              kWaiting);
    EXPECT_EQ(SortedNames("."), Names{"OLD.MDF"});
    if (nameAnother) {
      EXPECT_EQ(e.editor.CurrentFileName, "OLD.MDF");
      EXPECT_EQ(e.h.Text(18, 5, 4), "Main");
    } else {
      const std::string why = "NEW.MDF cannot be created: no space left on device";
      EXPECT_EQ(e.h.Text(12, 11, static_cast<int>(why.size())), why) << e.h.Dump();
      EXPECT_EQ(e.h.backend.cursor().row, 9) << "the name is asked for again";
    }
  }
}

}  // namespace
