// The console's colour table for the run, on consoles that take a table each way, one way, or not
// at all: the VGA's colours in where they can be, known when they cannot, and the user's table
// back afterwards.
#include "host/console/ColourTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "host/console/FakeConsole.h"

namespace {

using ConsoleTest::FakeConsole;
using TableWrite = FakeConsole::TableWrite;

std::vector<std::uint32_t> TableOf(const FakeConsole& console) {
  return {std::begin(console.Colours), std::end(console.Colours)};
}

// Each case runs a whole take and give-back on a fresh fake console. The two TableWrite fields
// script how that console answers a write with either kind of window edges, and the checks look at
// the console's table as well as at what ColourTable reports.
TEST(ColourTable, TakesTheVgaColoursWhereTheConsoleHoldsThemAndGivesTheUsersBack) {
  const struct {
    const char* Console;
    TableWrite PastTheWindow;
    TableWrite OnTheWindow;
    bool Reads;
    bool Shown;
    // Counts attempts, not successes. A console that refuses or ignores the first edges costs a
    // second write, and one whose table cannot be read gets 0, since nothing could be put back
    // later.
    int WritesToTake;
  } cases[] = {
      {"Windows' console", TableWrite::Applied, TableWrite::Applied, true, true, 1},
      {"one that takes the edges on the window", TableWrite::Refused, TableWrite::Applied, true,
       true, 2},
      {"one that ignores the edges past the window", TableWrite::Ignored, TableWrite::Applied, true,
       true, 2},
      {"Wine's, which keeps its own", TableWrite::Refused, TableWrite::Ignored, true, false, 2},
      {"one whose table cannot be read", TableWrite::Applied, TableWrite::Applied, false, false, 0},
  };
  const std::vector<std::uint32_t> vga = ConsoleTest::VgaColours();
  std::uint32_t colours[16];
  std::copy(vga.begin(), vga.end(), colours);
  for (const auto& test : cases) {
    FakeConsole console;
    console.PastTheWindow = test.PastTheWindow;
    console.OnTheWindow = test.OnTheWindow;
    console.ReadsColours = test.Reads;
    Console::ColourTable table;
    EXPECT_EQ(table.Take(console, colours), test.Shown) << test.Console;
    EXPECT_EQ(table.Shown(), test.Shown) << test.Console;
    EXPECT_EQ(console.ColourWrites, test.WritesToTake) << test.Console;
    // Checked both ways: where Shown is false, the console must not hold the VGA table either.
    EXPECT_EQ(TableOf(console) == vga, test.Shown) << test.Console;
    const int writesBefore = console.ColourWrites;
    table.GiveBack(console);
    // A newly made FakeConsole holds the classic colours, so it serves as the user's untouched
    // table.
    EXPECT_EQ(TableOf(console), TableOf(FakeConsole())) << test.Console;
    if (!test.Shown) {
      EXPECT_EQ(console.ColourWrites, writesBefore) << test.Console << ": nothing to give back";
    }
    table.GiveBack(console);  // once only
    // The bound covers both GiveBack calls together: a console that took 2 writes to take the
    // colours may stand at 4 here, not more.
    EXPECT_LE(console.ColourWrites, writesBefore + 2) << test.Console;
  }
}

}  // namespace
