// The console host running the whole program over its console seam, with a console of the test's
// own: the screens it leaves in the console's cells are the headless host's for the same keys,
// each key's redraw writes the cells that changed and no others, a window too small shows the
// notice and drops keys until it is large enough, a late answer to the start's question is no
// key, a console that closes with the program keeps the closing picture until a key, and a
// console that closes under it ends it as a hang-up, handing the console back each time (its
// colour table on every way out); without a console the reason is told and the program ends.
#include "host/console/Host.h"

#include <gtest/gtest.h>

#include "host/console/FakeConsole.h"
#include "host/console/Start.h"
#include "host/console/VtScreen.h"
#include "support/Workspace.h"

namespace {

using ConsoleTest::FakeConsole;

// Runs the program on a console host over the console, drawing the classic way.
int RunOn(FakeConsole& console, const Workspace& folder, const Console::InputEvent* typed = nullptr,
          int count = 0) {
  return ConsoleTest::RunProgramOn(console, folder.Path(), nullptr, typed, count);
}

// The console's cells of a frame (blinking cells in their shown phase).
std::vector<Console::Cell> CellsOf(const Headless::Frame& frame) {
  std::vector<Console::Cell> cells;
  for (int row = 1; row <= 25; row++) {
    for (int column = 1; column <= 80; column++) {
      cells.push_back(
          Console::ConsoleCellOf(frame.CharAt(column, row), frame.AttrAt(column, row), true));
    }
  }
  return cells;
}

// How many cells two frames show differently.
int CellsThatDiffer(const Headless::Frame& a, const Headless::Frame& b) {
  const std::vector<Console::Cell> before = CellsOf(a);
  const std::vector<Console::Cell> after = CellsOf(b);
  int count = 0;
  for (std::size_t i = 0; i < before.size(); i++) count += before[i] != after[i] ? 1 : 0;
  return count;
}

class ConsoleHostRun : public ::testing::Test {
 protected:
  void SetUp() override { folder_.CopyBuiltProgram(); }
  // The headless host's frames for the keys.
  Headless::RunResult Expected(const std::string& keys) const {
    Workspace other;
    other.CopyBuiltProgram();
    return other.Run(keys);
  }
  Workspace folder_;
};

TEST_F(ConsoleHostRun, ShowsTheHeadlessScreensWritingOnlyTheCellsThatChange) {
  const char* const keys[] = {"Down", "Enter", "Enter", "Down", "PgDn",
                              "Esc",  "Down",  "Esc",   "Esc"};
  FakeConsole console;
  std::string names;
  for (const char* key : keys) {
    console.Queue(ConsoleTest::Keys(key));
    names += std::string(key) + " ";
  }
  EXPECT_EQ(RunOn(console, folder_), 0);
  const Headless::RunResult expected = Expected(names);
  ASSERT_EQ(console.Snapshots.size(), std::size(keys));
  for (std::size_t k = 0; k < std::size(keys); k++) {
    EXPECT_EQ(console.Snapshots[k].Cells, CellsOf(expected.Frames[k])) << "at key wait " << k;
    if (k == 0) continue;
    const int written = console.Snapshots[k].CellsWritten - console.Snapshots[k - 1].CellsWritten;
    EXPECT_EQ(written, CellsThatDiffer(expected.Frames[k - 1], expected.Frames[k]))
        << "cells written for key " << k << " (" << keys[k - 1] << ")";
  }
  EXPECT_EQ(console.Snapshots[0].Colours, ConsoleTest::VgaColours());
  EXPECT_TRUE(console.Restored);
  EXPECT_TRUE(console.CursorVisible) << "the program ends with the PC's cursor shown";
  EXPECT_EQ(console.CursorRow, 22) << "under the picture, on row 23";
  EXPECT_FALSE(folder_.Has("Zol5.Dat"));
}

TEST_F(ConsoleHostRun, AWindowTooSmallShowsTheNoticeAndDropsKeysUntilLargeEnough) {
  FakeConsole console(70, 20);
  console.Queue(ConsoleTest::Keys("Esc"));  // unseen: would leave the magazine
  console.Resize(80, 25);
  console.Queue(ConsoleTest::Keys("Down"));
  EXPECT_EQ(RunOn(console, folder_), Console::HangUpExitCode) << "ended by the closed console";
  ASSERT_GE(console.Snapshots.size(), 1u);
  const std::vector<Console::Cell>& notice = console.Snapshots[0].Cells;
  std::string text;
  for (std::size_t column = 0; column < 70; column++) {
    text.push_back(static_cast<char>(notice[9 * 70 + column].Glyph));
  }
  EXPECT_NE(text.find("needs 80x25, this window is 70x20"), std::string::npos) << text;
  std::vector<Console::Cell> shown;
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) shown.push_back(console.At(column, row));
  }
  EXPECT_EQ(shown, CellsOf(Expected("Down").Frames[1])) << "the menu after Down";
  EXPECT_TRUE(console.Restored);
}

TEST_F(ConsoleHostRun, ALateAnswerToTheStartsQuestionIsNoKey) {
  FakeConsole console;
  std::vector<Console::InputEvent> first = ConsoleTest::Typed(u"\x1b[5;1R");
  const std::vector<Console::InputEvent> down = ConsoleTest::Keys("Down");
  first.insert(first.end(), down.begin(), down.end());
  console.Queue(first);
  EXPECT_EQ(RunOn(console, folder_), Console::HangUpExitCode) << "its Escape would have left";
  std::vector<Console::Cell> shown;
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) shown.push_back(console.At(column, row));
  }
  EXPECT_EQ(shown, CellsOf(Expected("Down").Frames[1])) << "the menu after Down";
}

TEST_F(ConsoleHostRun, KeysTypedWhileTheWayOfDrawingWasChosenReachTheProgram) {
  FakeConsole console;
  const std::vector<Console::InputEvent> typed = ConsoleTest::Keys("Esc");
  EXPECT_EQ(RunOn(console, folder_, typed.data(), static_cast<int>(typed.size())), 0);
}

TEST_F(ConsoleHostRun, AConsoleThatClosesWithTheProgramKeepsTheClosingPictureUntilAKey) {
  FakeConsole console;
  console.ClosesWithIt = true;
  console.Queue(ConsoleTest::Keys("Esc"));
  console.Queue(ConsoleTest::Keys("Esc"), true);  // typed before the picture showed: not the key
  console.Queue({ConsoleTest::Press(0x10, 0, 0x2A, Console::Shift)});  // Shift alone: not yet
  console.Queue(ConsoleTest::Keys("Enter"));
  EXPECT_EQ(RunOn(console, folder_), 0);
  EXPECT_EQ(console.PendingReads(), 0u) << "the picture stayed for the key";
  EXPECT_EQ(console.Snapshots.size(), 4u);
  EXPECT_TRUE(console.Restored);
}

TEST_F(ConsoleHostRun, AConsoleClosedUnderTheProgramEndsItAsAHangUp) {
  FakeConsole console;
  console.Queue(ConsoleTest::Keys("Down"));  // and then the console closes
  EXPECT_EQ(RunOn(console, folder_), Console::HangUpExitCode);
  EXPECT_TRUE(console.Restored);
  EXPECT_TRUE(folder_.Has("Zol5.Dat")) << "left as a hang-up leaves it";
}

TEST_F(ConsoleHostRun, EveryWayOutGivesTheUsersColourTableBack) {
  const struct {
    const char* Way;
    bool WithProgram;
    const char* Keys;
    int ExitCode;
  } ways[] = {
      {"Escape", true, "Esc", 0},
      {"the break key", true, "Ctrl-C", 255},
      {"the console closed", true, "", Console::HangUpExitCode},
      {"a run-time error (no Zol-05.Exe)", false, "", 2},
  };
  for (const auto& way : ways) {
    const Workspace folder;
    if (way.WithProgram) folder.CopyBuiltProgram();
    FakeConsole console;
    if (std::string(way.Keys) == "Ctrl-C") {
      console.Queue({ConsoleTest::Press(0x43, 0x03, 0x2E, Console::LeftCtrl)});
    } else {
      console.Queue(ConsoleTest::Keys(way.Keys));
    }
    EXPECT_EQ(RunOn(console, folder), way.ExitCode) << way.Way;
    if (way.WithProgram) {
      ASSERT_FALSE(console.Snapshots.empty()) << way.Way;
      EXPECT_EQ(console.Snapshots[0].Colours, ConsoleTest::VgaColours()) << way.Way;
    }
    EXPECT_EQ(std::vector<std::uint32_t>(std::begin(console.Colours), std::end(console.Colours)),
              std::vector<std::uint32_t>(std::begin(ConsoleTest::ClassicColours),
                                         std::end(ConsoleTest::ClassicColours)))
        << way.Way;
    EXPECT_TRUE(console.Restored) << way.Way;
  }
}

TEST(ConsoleStart, WithoutAConsoleTellsWhyWhereAPersonSeesItAndEndsWithOne) {
  FakeConsole console;
  console.Opens = false;
  Console::VtScreen screen;
  EXPECT_EQ(Console::RunInConsole(console, screen, "Zol-05.Exe"), Console::NoConsoleExitCode);
  EXPECT_EQ(
      console.ToldWithoutConsole.rfind("Zol-05.Exe needs a console to show the magazine in", 0), 0u)
      << console.ToldWithoutConsole;
  EXPECT_EQ(console.CellWrites + console.TextWrites + console.ColourWrites, 0)
      << "nothing written to a console it does not have";
}

}  // namespace
