// The console host on a console that interprets VT sequences: the terminal host's presenter draws
// each key's redraw in one write, and what it writes, read by a real terminal emulator, is the
// headless host's screen for the same keys, in the VGA's colours as 24-bit ones; the console's
// colour table is left alone.
#include "host/console/VtScreen.h"

#include <gtest/gtest.h>

#include "host/console/FakeConsole.h"
#include "support/Emulator.h"
#include "support/Workspace.h"

namespace {

TEST(VtScreen, EachKeysRedrawIsOneWriteShowingTheHeadlessScreen) {
  const char* const keys[] = {"Down", "Enter", "Enter", "Down", "PgDn", "Esc", "Esc", "Esc"};
  ConsoleTest::FakeConsole console;
  std::string names;
  for (const char* key : keys) {
    console.Queue(ConsoleTest::Keys(key));
    names += std::string(key) + " ";
  }
  Workspace folder;
  folder.CopyBuiltProgram();
  static Console::VtScreen screen;  // large, as in the program
  EXPECT_EQ(ConsoleTest::RunProgramOn(console, folder.Path(), &screen), 0);

  Workspace other;
  other.CopyBuiltProgram();
  const Headless::RunResult expected = other.Run(names);
  ASSERT_EQ(console.Snapshots.size(), std::size(keys));
  Emulator terminal(80, 25);
  std::size_t fed = 0;
  for (std::size_t k = 0; k < std::size(keys); k++) {
    const ConsoleTest::FakeConsole::Snapshot& shown = console.Snapshots[k];
    terminal.Feed(std::string_view(console.Text).substr(fed, shown.TextLength - fed));
    fed = shown.TextLength;
    EXPECT_TRUE(terminal.ShowsFrame(expected.Frames[k], Terminal::ColourDepth::TrueColour))
        << "at key wait " << k << ":\n"
        << terminal.FrameMismatch(expected.Frames[k], Terminal::ColourDepth::TrueColour);
    if (k > 0) {
      EXPECT_EQ(shown.TextWrites - console.Snapshots[k - 1].TextWrites, 1)
          << "writes for key " << k << " (" << keys[k - 1] << ")";
    }
  }
  EXPECT_EQ(console.ColourWrites, 0) << "the colours are the sequences' own";
  EXPECT_EQ(console.CellWrites, 0);
}

}  // namespace
