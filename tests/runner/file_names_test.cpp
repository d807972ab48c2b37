// Definition file names as given: never cut (a name cut short is another
// file's), a name longer than the system takes refused in words, and a
// name's control codes shown as glyphs, never acted on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_fixture.h"
#include "runner/execute.h"

namespace {

std::string Row(MenuRun& run, int row) {
  std::string text = ScreenUtf8(run.h.Screen(), 1, row, 80);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A path of 300 bytes, "a"x200 "/" "b"x95 ".MDF", and the file its first
// 255 bytes would name, which must never be the one shown.
const std::string kLongDirectory(200, 'a');
const std::string kLongName = kLongDirectory + "/" + std::string(95, 'b') + ".MDF";
const std::string kCutName = kLongName.substr(0, 255) + ".MDF";

void WriteLongAndCut() {
  std::filesystem::create_directory(kLongDirectory);
  MenuRun::WriteFile(kLongName, DosLines({"%Whole Menu", "*Run", "+echo whole", "#"}));
  MenuRun::WriteFile(kCutName, DosLines({"%Cut Menu", "*Run", "+echo cut", "#"}));
}

TEST(FileNames, AFirstFileOf300BytesIsOpenedAsGiven) {
  MenuRun run("");
  WriteLongAndCut();
  ASSERT_EQ(kLongName.size(), 300u);
  run.name = kLongName;
  run.Start();
  EXPECT_NE(run.Text(1, 2, 80).find("Whole Menu"), std::string::npos) << run.h.Dump();
  EXPECT_EQ(run.runner.model.fileName, kLongName);
  // And the next round gets it whole.
  EXPECT_EQ(ExpectProgramExit([&] { ExecuteSelection(run.runner); }), 0);
  EXPECT_EQ(MenuRun::Batch(), "echo whole\r\nMENU " + kLongName + "\r\n");
}

// A Load a MDF name beside a first file deep down: the name held, and the
// MENU line the next round starts from, is longer than 255 bytes.
TEST(FileNames, ALoadedNameLongerThan255BytesReachesTheNextRoundWhole) {
  MenuRun run("");
  WriteLongAndCut();
  MenuRun::WriteFile(kLongDirectory + "/FIRST.MDF",
                     DosLines({"%First Menu", "*Go", ("@" + std::string(95, 'b')).c_str(), "#"}));
  run.name = kLongDirectory + "/FIRST.MDF";
  run.Start();
  ExecuteSelection(run.runner);
  ASSERT_EQ(run.runner.model.fileName, kLongName);
  EXPECT_EQ(ExpectProgramExit([&] { ExecuteSelection(run.runner); }), 0);
  EXPECT_EQ(MenuRun::Batch(), "echo whole\r\nMENU " + kLongName + "\r\n");

  MenuRun next("");
  WriteLongAndCut();
  next.name = kLongName;
  next.Start();
  EXPECT_NE(next.Text(1, 2, 80).find("Whole Menu"), std::string::npos) << next.h.Dump();
}

// One part of the name over 255 bytes: no file can have it.
TEST(FileNames, ANameTheSystemCannotTakeIsRefusedInWords) {
  MenuRun run("");
  run.name = std::string(296, 'n');
  EXPECT_EQ(ExpectProgramExit([&] { run.Start(); }), 0);
  // The lead's 20 cells and the name's 300 fill rows 1 to 4.
  EXPECT_EQ(Row(run, 5), "    NAME TOO LONG!") << run.h.Dump();
  EXPECT_EQ(run.h.backend.bells(), 1);
}

// A Load a MDF line longer than a line may be has lost the end of its name:
// the rest is not opened, with the mode or without it.
TEST(FileNames, ALoadMdfLineCutShortOpensNothing) {
  for (const bool restricted : {false, true}) {
    SCOPED_TRACE(restricted ? "restricted" : "not restricted");
    MenuRun run("");
    WriteLongAndCut();
    MenuRun::WriteFile("T.MDF", DosLines({"%First Menu", "*Go", ("@" + kLongName).c_str(), "#"}));
    MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
    run.runner.restricted = restricted;
    run.Start();
    if (restricted) {
      ExecuteSelection(run.runner);
      EXPECT_NE(run.Text(1, 2, 80).find("First Menu"), std::string::npos) << run.h.Dump();
      EXPECT_EQ(DescriptionRow(run), "Not allowed: that menu file's name is too long");
      EXPECT_EQ(run.runner.model.fileName, "T.MDF");
    } else {
      EXPECT_EQ(ExpectProgramExit([&] { ExecuteSelection(run.runner); }), 0);
      EXPECT_NE(run.h.Dump().find("NAME TOO LONG!"), std::string::npos) << run.h.Dump();
      EXPECT_EQ(run.h.Dump().find("Cut Menu"), std::string::npos) << run.h.Dump();
      // The loop ends: no MENU line.
      EXPECT_EQ(MenuRun::Batch(), "");
    }
  }
}

// A name of ESC [ 2 J and BEL: shown as the code page's glyphs, with only
// the message's own bell.
TEST(FileNames, ControlCodesOfANameAreShownNotActedOn) {
  MenuRun run("");
  run.name = "d\x1b[2J\x07";
  EXPECT_EQ(ExpectProgramExit([&] { run.Start(); }), 0);
  EXPECT_EQ(Row(run, 1), "   DEFINITION FILE: d\u2190[2J\u2022.MDF    NOT FOUND!") << run.h.Dump();
  EXPECT_EQ(run.h.backend.bells(), 1);
}

}  // namespace
