// Unpacking the index file at start: the progress bar, and the copy through the real program in a
// folder of its own, with the faults it must report.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "edition/Edition.h"
#include "host/headless/Recorder.h"
#include "platform/Pc.h"
#include "screen/Screen.h"
#include "shell/Extraction.h"
#include "shell/State.h"
#include "support/Workspace.h"

namespace {

using Headless::Frame;

// The bar's cells from column 41 on: ':' for filled, '.' for 0xFA, then the text behind it.
std::string BarText(const Frame& frame, int cells) {
  // 0xFA is the middle dot of code page 437, replaced so that the expected strings stay plain
  // ASCII. A column past 80 runs on into the next row, which the test of the 74 cells relies on.
  std::string text;
  for (int column = 41; column < 41 + cells; column++) {
    const std::uint8_t c = frame.CharAt(column, 23);
    text.push_back(c == 0xFA ? '.' : static_cast<char>(c));
  }
  return text;
}

// The whole screen's characters in reading order, so that a text wrapped over rows is found.
std::string ScreenText(const Frame& frame) {
  // 2000 is 80 * 25, the full screen.
  return frame.TextAt(1, 1, 2000);
}

class ProgressBar : public ::testing::Test {
 protected:
  void SetUp() override {
    Pc::ResetMachine();
    ResetProgramState();
    StartConsole();
  }
  Frame Draw(std::int32_t done, std::int32_t total, std::int16_t width) {
    Headless::Call([&] { DrawProgressBar(done, total, width, 41, 23); }, "/");
    return Headless::CaptureFrame();
  }
};

TEST_F(ProgressBar, FillsCellsByTheTruncatedPercentage) {
  struct Case {
    std::int32_t done, total;
    const char* bar;
  };
  // Both divisions truncate: 1357 of 2379 is 57 percent, and 57 * 16 / 100 gives 9 filled cells.
  // 24 of 2379 is 1 percent but fills no cell, and 2378 of 2379 stays at 99 percent with 15 cells.
  const Case cases[] = {
      {1357, 2379, ":::::::::....... 57%^.-"},  {1, 2379, "................ 0%^.-"},
      {24, 2379, "................ 1%^.-"},     {2378, 2379, ":::::::::::::::. 99%^.-"},
      {2379, 2379, ":::::::::::::::: 100%^.-"}, {7, 100, ":............... 7%^.-"},
      {50, 100, "::::::::........ 50%^.-"},
  };
  for (const Case& c : cases) {
    const Frame frame = Draw(c.done, c.total, 16);
    // SetUp runs once for the test, so the bars are drawn over one another. Reading just the
    // expected length leaves out the tail of a longer text drawn before, as when 7% follows 100%.
    EXPECT_EQ(BarText(frame, static_cast<int>(std::strlen(c.bar))), c.bar) << c.done;
  }
}

TEST_F(ProgressBar, ColoursEachPiece) {
  const Frame frame = Draw(1357, 2379, 16);
  // At 57 percent the 9 filled cells take columns 41 to 49 and the empty ones 50 to 56; the
  // percentage begins with a space in column 57.
  EXPECT_EQ(frame.AttrAt(41, 23), 0x0F);
  EXPECT_EQ(frame.AttrAt(50, 23), 0x02);
  EXPECT_EQ(frame.AttrAt(57, 23), 0x0E);
  EXPECT_EQ(frame.AttrAt(58, 23), 0x0E);
  EXPECT_EQ(TextAttribute, 0x0E);
}

TEST_F(ProgressBar, FilledCellsEqualPercentTimesSixteenDivHundredAtEveryPercent) {
  for (int percent = 0; percent <= 100; percent++) {
    const Frame frame = Draw(percent, 100, 16);
    // Counts the run of filled cells from the left. The steps lie between percentages: 6 * 16 /
    // 100 is 0 cells, 7 * 16 / 100 is 1.
    int filled = 0;
    while (filled < 16 && frame.CharAt(41 + filled, 23) == ':') filled++;
    EXPECT_EQ(filled, percent * 16 / 100) << percent;
  }
}

TEST_F(ProgressBar, WidthAbove74DrawsSeventyFourCells) {
  const Frame frame = Draw(50, 100, 80);
  // From column 41 the 74 cells run on over the end of row 23 into row 24.
  EXPECT_EQ(BarText(frame, 74 + 7), std::string(37, ':') + std::string(37, '.') + " 50%^.-");
}

class Extraction : public ::testing::Test {
 protected:
  Workspace workspace;
};

TEST_F(Extraction, CopiesTheIndexBehindTheProgramAndDeletesItAtTheEnd) {
  workspace.CopyBuiltProgram();
  // Without keys the run stops at the first key wait, before the program's own end, so the copy is
  // still there to compare. The Esc further down lets the program end and delete it.
  const auto running = workspace.Run("");
  ASSERT_TRUE(running.RanOutOfKeys);
  EXPECT_EQ(workspace.ReadFile(IndexFileName), EditionIndex());

  const auto ended = workspace.Run("Esc");
  EXPECT_EQ(ended.ExitCode, 0);
  EXPECT_FALSE(workspace.Has(IndexFileName));
}

TEST_F(Extraction, LeavesTheLabelAndTheFullBarOnTheBootPicture) {
  workspace.CopyBuiltProgram();
  // No key wait follows the copy on the boot picture, so run the copy by itself.
  ResetProgramState();
  Pc::ResetMachine();
  StartConsole();
  const int exitCode =
      Headless::Call([] { ExtractIndexFile(IndexFileName, IndexFileLength); }, workspace.Path());
  // The function came back without ending the program, which Call reports as -1.
  EXPECT_EQ(exitCode, -1);
  const Frame frame = Headless::CaptureFrame();
  EXPECT_EQ(frame.TextAt(17, 23, 24), "-.^extract1ng dat fil3- ");
  EXPECT_EQ(frame.AttrAt(17, 23), 0x0E);
  EXPECT_EQ(BarText(frame, 24), ":::::::::::::::: 100%^.-");
  // The bar starts at column 41 and takes 16 cells, its text 8 more: 41 + 24 = 65.
  EXPECT_EQ(frame.CursorColumn, 65);
  EXPECT_EQ(workspace.ReadFile(IndexFileName), EditionIndex());
}

TEST_F(Extraction, TheBootsRecordShowsTheBarGrowingOnItsPictureToTheFullBarAndLeavesNoFile) {
  workspace.CopyBuiltProgram();
  int exitCode = 0;
  const std::vector<Frame> boot = Headless::RecordBoot(workspace.Path(), exitCode);
  EXPECT_EQ(exitCode, -1) << "it stops at the menu's first key wait";
  ASSERT_GE(boot.size(), 2u);
  // Starts below 0 so that a first frame at 0 percent passes the comparison.
  int last = -1;
  for (const Frame& frame : boot) {
    const int percent = Headless::BarPercentJustDrawn(frame);
    EXPECT_GT(percent, last) << "each frame a new state of the bar";
    last = percent;
    EXPECT_EQ(frame.TextAt(17, 23, 24), "-.^extract1ng dat fil3- ");
  }
  EXPECT_EQ(BarText(boot.back(), 24), ":::::::::::::::: 100%^.-");
  EXPECT_FALSE(workspace.Has(IndexFileName)) << "the copy is removed again";
  EXPECT_TRUE(workspace.Has(ExecutableName));
}

TEST_F(Extraction, TakesTheLastBytesEvenWithMoreBehindTheIndex) {
  const std::string index = EditionIndex();
  workspace.WriteProgramWithIndex(index + "TRAILER");
  ASSERT_TRUE(workspace.Run("").RanOutOfKeys);
  const std::string copied = workspace.ReadFile(IndexFileName);
  // The copy is the last IndexFileLength bytes of the program file. Seven bytes added behind the
  // index move that window on by seven, so the index loses its first seven bytes.
  EXPECT_EQ(copied, index.substr(7) + "TRAILER");
}

TEST_F(Extraction, ReplacesAnExistingIndexFile) {
  workspace.CopyBuiltProgram();
  workspace.WriteFile(IndexFileName, std::string(5000, 'x'));
  ASSERT_TRUE(workspace.Run("").RanOutOfKeys);
  EXPECT_EQ(workspace.ReadFile(IndexFileName), EditionIndex());
}

TEST_F(Extraction, ALengthOfZeroWritesTheLabelAndAnEmptyFile) {
  workspace.CopyBuiltProgram();
  ResetProgramState();
  Pc::ResetMachine();
  StartConsole();
  Headless::Call([] { ExtractIndexFile(IndexFileName, 0); }, workspace.Path());
  const Frame frame = Headless::CaptureFrame();
  EXPECT_EQ(frame.TextAt(17, 23, 24), "-.^extract1ng dat fil3- ");
  EXPECT_EQ(frame.CharAt(41, 23), ' ');  // no bar: the screen's cell stays as it was
  EXPECT_TRUE(workspace.Has(IndexFileName));
  EXPECT_EQ(workspace.ReadFile(IndexFileName), "");
}

// How a failed run looks: the report on the screen at the cursor, the exit code, what is left.
struct Failure {
  const char* what;
  std::function<void(const Workspace&)> arrange;
  // The same number stands in the report: 5 for "Runtime error 005".
  int exitCode;
  const char* report;  // the report's text as it stands on the screen
  bool indexLeft;      // Zol5.Dat is in the folder afterwards
};

TEST_F(Extraction, FailuresEndTheProgramWithTheReport) {
  // The address in the report tells the step that failed: 0012 for opening the program file, 0025
  // for making the index file, 004E for reading too few bytes. The program file comes first, so
  // its failure leaves no index file, while a short program fails after the index file was made.
  const Failure failures[] = {
      {"no program file", [](const Workspace&) {}, 2, "Runtime error 002 at 0001:0012.", false},
      {"program shorter than the index",
       [](const Workspace& w) { w.WriteFile(ExecutableName, "short"); }, 100,
       "Runtime error 100 at 0001:004E.", true},
      {"index name taken by a directory",
       [](const Workspace& w) {
         w.CopyBuiltProgram();
         mkdir(w.PathOf(IndexFileName).c_str(), 0755);
       },
       5, "Runtime error 005 at 0001:0025.", true},
      {"index name is a symbolic link",
       [](const Workspace& w) {
         w.CopyBuiltProgram();
         // The link points to a name that does not exist, so Has must see the link itself for
         // indexLeft to hold.
         symlink("elsewhere", w.PathOf(IndexFileName).c_str());
       },
       5, "Runtime error 005 at 0001:0025.", true},
      {"program name is a directory",
       [](const Workspace& w) { mkdir(w.PathOf(ExecutableName).c_str(), 0755); }, 5,
       "Runtime error 005 at 0001:0012.", false},
  };
  for (const Failure& failure : failures) {
    // A folder for each failure, so that what one case leaves behind cannot change the next.
    Workspace folder;
    failure.arrange(folder);
    // If a fault went unnoticed, the Esc would end the program with code 0 and the comparison
    // below would fail.
    const auto result = folder.Run("Esc");
    EXPECT_EQ(result.ExitCode, failure.exitCode) << failure.what;
    EXPECT_NE(ScreenText(result.Last()).find(failure.report), std::string::npos)
        << failure.what << "\n"
        << Headless::FrameText(result.Last());
    EXPECT_TRUE(result.Last().CursorHidden()) << failure.what;
    EXPECT_EQ(folder.Has(IndexFileName), failure.indexLeft) << failure.what;
  }
}

TEST_F(Extraction, ALinkPlantedUnderTheIndexNameIsNotFollowed) {
  workspace.CopyBuiltProgram();
  workspace.WriteFile("victim", "keep me");
  symlink("victim", workspace.PathOf(IndexFileName).c_str());
  EXPECT_EQ(workspace.Run("Esc").ExitCode, 5);
  // The exit code alone would not show whether the link's target was emptied before the error, so
  // its contents are read back.
  EXPECT_EQ(workspace.ReadFile("victim"), "keep me");
}

TEST_F(Extraction, AShortProgramLeavesTheLabelTheFirstBarAndAnEmptyTarget) {
  workspace.WriteFile(ExecutableName, "tiny");
  const auto result = workspace.Run("");
  EXPECT_EQ(result.ExitCode, 100);
  EXPECT_EQ(result.Last().TextAt(17, 23, 24), "-.^extract1ng dat fil3- ");
  // 22 is the 16 cells and the 6 characters of " 0%^.-". The bar at 0 percent is drawn before the
  // first read, which then fails with 100.
  EXPECT_EQ(BarText(result.Last(), 22), "................ 0%^.-");
  EXPECT_EQ(workspace.ReadFile(IndexFileName), "");
}

TEST_F(Extraction, ADiskThatCannotTakeAByteIsAWriteError) {
  workspace.CopyBuiltProgram();
  // A file-size limit stands in for a full disk: the write past it fails instead of killing us.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error the program
  // can report. It must be ignored before the limit is lowered.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Just the soft limit goes down, so the process may raise it again afterwards. The program file
  // was copied before this, as the limit would have stopped that copy too.
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const auto result = workspace.Run("");
  // Limit and signal are put back before the checks, so that a failing one cannot leave them set
  // for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result.ExitCode, 101);
  EXPECT_NE(ScreenText(result.Last()).find("Runtime error 101 at 0001:005A."), std::string::npos);
  EXPECT_EQ(workspace.ReadFile(IndexFileName).size(), 1000u);
}

}  // namespace
