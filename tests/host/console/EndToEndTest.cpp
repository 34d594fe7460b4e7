// The built Zol-05.Exe in a console of its own under Windows (Wine here), on the classic console
// calls, read back cell by cell by this test as any other program can read a console: each
// screen, glyphs and colours, is the headless host's for the same keys; Escape ends it with 0
// and no Zol5.Dat, Ctrl-C with 255, two readers share one folder, a window too small shows the
// notice until it is large enough, a console that closes with the program keeps the closing
// picture until a key is pressed, and every way out hands the console's input mode (QuickEdit
// among it) and colour table back. (Closing the console cannot be tested here: Wine ends the
// programs in it without the close event; the host's own tests have its hang-up.)
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "host/console/CellScreen.h"
#include "host/console/PseudoConsole.h"
#include "host/console/Win32.h"
#include "shell/Edition.h"
#include "support/Workspace.h"

namespace {

using ConsoleTest::ConsoleSession;
using ConsoleTest::KeyNamed;

using Screen = Console::Cell[25][80];

// How long a screen may take to show: the first comes after the copy of the index at the PC's
// pace (about half a second) and Wine's start.
constexpr int ScreenTimeoutMilliseconds = 10000;

// True when the console's cells are the frame's, a blinking cell in either phase.
bool ShowsFrame(const Screen& shown, const Headless::Frame& frame) {
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      const std::uint8_t character = frame.CharAt(column + 1, row + 1);
      const std::uint8_t attribute = frame.AttrAt(column + 1, row + 1);
      const Console::Cell& cell = shown[row][column];
      if (cell != Console::ConsoleCellOf(character, attribute, true) &&
          cell != Console::ConsoleCellOf(character, attribute, false)) {
        return false;
      }
    }
  }
  return true;
}

// The first cell that differs, for a failure message.
std::string FirstDifference(const Screen& shown, const Headless::Frame& frame) {
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      const Console::Cell want = Console::ConsoleCellOf(frame.CharAt(column + 1, row + 1),
                                                        frame.AttrAt(column + 1, row + 1), true);
      const Console::Cell& cell = shown[row][column];
      if (cell != want) {
        std::ostringstream text;
        text << "column " << column + 1 << ", row " << row + 1 << ": glyph U+" << std::hex
             << static_cast<int>(cell.Glyph) << " attribute " << cell.Attribute << ", wanted U+"
             << static_cast<int>(want.Glyph) << " attribute " << want.Attribute;
        return text.str();
      }
    }
  }
  return "none";
}

// Waits until the console shows the frame (attached).
::testing::AssertionResult WaitForFrame(ConsoleSession& session, const Headless::Frame& frame) {
  Screen shown{};
  const DWORD deadline = GetTickCount() + ScreenTimeoutMilliseconds;
  do {
    if (session.ReadScreen(shown) && ShowsFrame(shown, frame)) return ::testing::AssertionSuccess();
    Sleep(20);
  } while (GetTickCount() < deadline);
  return ::testing::AssertionFailure() << "the console does not show the frame; first difference: "
                                       << FirstDifference(shown, frame);
}

// Waits until some row of the console holds the text (attached).
::testing::AssertionResult WaitForText(ConsoleSession& session, const std::string& text) {
  Screen shown{};
  const DWORD deadline = GetTickCount() + ScreenTimeoutMilliseconds;
  std::string rows;
  do {
    rows.clear();
    if (session.ReadScreen(shown)) {
      for (const auto& row : shown) {
        for (const Console::Cell& cell : row) rows.push_back(static_cast<char>(cell.Glyph));
        rows.push_back('\n');
      }
      if (rows.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    }
    Sleep(20);
  } while (GetTickCount() < deadline);
  return ::testing::AssertionFailure() << "no \"" << text << "\" on the console:\n" << rows;
}

// Splits key names separated by blanks.
std::vector<std::string> Names(const std::string& keys) {
  std::istringstream words(keys);
  std::vector<std::string> names;
  for (std::string word; words >> word;) names.push_back(word);
  return names;
}

// Walks the program through the keys, each typed once the screen before it shows, each screen
// compared with the headless host's; the session stays attached.
void WalkThrough(ConsoleSession& session, const std::string& keys) {
  const Workspace expected;
  expected.CopyBuiltProgram();
  const Headless::RunResult frames = expected.Run(keys);
  const std::vector<std::string> names = Names(keys);
  ASSERT_GE(frames.Frames.size(), names.size());
  for (std::size_t i = 0; i < names.size(); i++) {
    ASSERT_TRUE(WaitForFrame(session, frames.Frames[i]))
        << "before key " << i + 1 << " of " << keys;
    ASSERT_TRUE(session.Type(KeyNamed(names[i])));
  }
  if (frames.ExitCode < 0) {
    ASSERT_TRUE(WaitForFrame(session, frames.Frames[names.size()]));
  }
}

class ConsoleEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { folder_.CopyBuiltProgram(); }
  Workspace folder_;
};

TEST_F(ConsoleEndToEnd, ShowsTheMenuAListAnArticleAndItsScrollingAndLeavesWithZero) {
  ConsoleSession session(folder_.Path());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.Attach());
  WalkThrough(session, "Down Enter Enter Down PgDn Esc Esc");
  ASSERT_TRUE(session.Type(KeyNamed("Esc")));
  EXPECT_EQ(session.WaitForExit(ScreenTimeoutMilliseconds), 0);
  EXPECT_FALSE(folder_.Has(IndexFileName));
}

TEST_F(ConsoleEndToEnd, CtrlCIsTheBreakKey) {
  ConsoleSession session(folder_.Path());
  ASSERT_TRUE(session.Attach());
  WalkThrough(session, "Down");
  // As Windows reports it to a program that reads Ctrl-C as input (Ctrl-Break and Ctrl-C in a
  // terminal under Wine come as the console's control event: the tmux test has those).
  ASSERT_TRUE(session.Type({'C', 0x2E, 0x03, LEFT_CTRL_PRESSED}));
  EXPECT_EQ(session.WaitForExit(ScreenTimeoutMilliseconds), 255);
  EXPECT_TRUE(folder_.Has(IndexFileName)) << "the break leaves the index file, as on the PC";
}

TEST_F(ConsoleEndToEnd, TwoReadersShareOneFolderAndTheLastOneOutRemovesTheIndexFile) {
  ConsoleSession first(folder_.Path());
  ASSERT_TRUE(first.Attach());
  WalkThrough(first, "Down");
  ConsoleSession second(folder_.Path());
  ASSERT_TRUE(second.Attach());
  WalkThrough(second, "Down Enter Esc");
  ASSERT_TRUE(first.Attach());
  ASSERT_TRUE(first.Type(KeyNamed("Esc")));
  EXPECT_EQ(first.WaitForExit(ScreenTimeoutMilliseconds), 0);
  EXPECT_TRUE(folder_.Has(IndexFileName)) << "left to the reader still running";
  ASSERT_TRUE(second.Attach());
  ASSERT_TRUE(second.Type(KeyNamed("Esc")));
  EXPECT_EQ(second.WaitForExit(ScreenTimeoutMilliseconds), 0);
  EXPECT_FALSE(folder_.Has(IndexFileName));
}

TEST_F(ConsoleEndToEnd, AWindowTooSmallShowsTheNoticeUntilItIsLargeEnough) {
  ConsoleSession session(folder_.Path(), 70, 20);
  ASSERT_TRUE(session.Attach());
  EXPECT_TRUE(WaitForText(session, "needs 80x25, this window is 70x20"));
  ASSERT_TRUE(session.Type(KeyNamed("Esc")));  // unseen, a key does nothing
  ASSERT_TRUE(session.Resize(80, 25));
  WalkThrough(session, "Down");
}

TEST_F(ConsoleEndToEnd, AConsoleThatClosesWithTheProgramKeepsTheClosingPictureUntilAKey) {
  ConsoleSession session(folder_.Path());
  ASSERT_TRUE(session.Attach());
  WalkThrough(session, "");
  // Alone in its console, started by this test, which is still there: as by a double-click. The
  // keys go in as a terminal sends them: Up to the menu's last item, Enter to leave.
  session.Detach();
  ASSERT_TRUE(session.SendBytes("\x1b[A\r"));
  EXPECT_EQ(session.WaitForExit(1500), -1) << "ended without waiting for a key";
  EXPECT_FALSE(folder_.Has(IndexFileName));
  ASSERT_TRUE(session.SendBytes("x"));
  EXPECT_EQ(session.WaitForExit(ScreenTimeoutMilliseconds), 0);
}

// The input mode's bits a console starts with and the reader turns off while it runs: line input
// and echo, and QuickEdit and insert mode (a click would start a selection that holds the output).
constexpr unsigned long ConsolesOwnInputBits =
    ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE;

TEST_F(ConsoleEndToEnd, EveryWayOutGivesTheConsolesModeAndColoursBack) {
  const struct {
    const char* Way;
    const char* Keys;  // typed at the menu
    bool Broken;       // Zol5.Dat cannot be made: a run-time error at the start
    int ExitCode;
  } ways[] = {
      {"Escape", "Esc", false, 0},
      {"Ctrl-C", "Ctrl-C", false, 255},
      {"a run-time error", "", true, 5},
  };
  for (const auto& way : ways) {
    const Workspace folder;
    folder.CopyBuiltProgram();
    if (way.Broken) {
      ASSERT_TRUE(CreateDirectoryA(folder.PathOf("Zol5.Dat").c_str(), nullptr));
    }
    ConsoleSession session(folder.Path());
    ASSERT_TRUE(session.Attach()) << way.Way;
    unsigned long running = 0;
    unsigned long coloursRunning[16] = {};
    if (!way.Broken) {
      WalkThrough(session, "");
      ASSERT_TRUE(session.InputMode(running)) << way.Way;
      EXPECT_EQ(running & ConsolesOwnInputBits, 0u) << way.Way << ": mode " << std::hex << running;
      ASSERT_TRUE(session.ColourTable(coloursRunning));
      if (std::string(way.Keys) == "Ctrl-C") {
        ASSERT_TRUE(session.Type({'C', 0x2E, 0x03, LEFT_CTRL_PRESSED}));
      } else {
        ASSERT_TRUE(session.Type(KeyNamed(way.Keys)));
      }
    } else {
      ASSERT_TRUE(WaitForText(session, "Runtime error")) << way.Way;
      ASSERT_TRUE(session.ColourTable(coloursRunning));
    }
    EXPECT_EQ(session.WaitForExit(ScreenTimeoutMilliseconds), way.ExitCode) << way.Way;
    unsigned long after = 0;
    ASSERT_TRUE(session.InputMode(after)) << way.Way << ": the console outlives the program";
    EXPECT_EQ(after & ConsolesOwnInputBits, ConsolesOwnInputBits)
        << way.Way << ": mode " << std::hex << after;
    // Wine's console keeps its own colours, whatever the program writes: the table it reads back
    // during the run and after is the one the console had.
    unsigned long coloursAfter[16] = {};
    ASSERT_TRUE(session.ColourTable(coloursAfter));
    EXPECT_TRUE(std::equal(coloursAfter, coloursAfter + 16, coloursRunning)) << way.Way;
  }
}

}  // namespace
