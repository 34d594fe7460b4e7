// The terminal host on a pseudo-terminal without the magazine: a process of the test's own sets
// the PC's screen, and the host shows it and takes the keys while it waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/HostClock.h"
#include "host/terminal/Host.h"
#include "support/PtySession.h"
#include "support/Workspace.h"

namespace {

// The PC's screen of these tests: grey dots, and a blinking word in yellow on blue.
std::array<std::uint8_t, 4000> BlinkingScreen() {
  std::array<std::uint8_t, 4000> cells{};
  for (std::size_t cell = 0; cell < 2000; cell++) {
    cells[cell * 2] = '.';
    cells[cell * 2 + 1] = 0x07;
  }
  const char word[] = "BLINK";
  for (std::size_t i = 0; i < 5; i++) {
    cells[(3 * 80 + 10 + i) * 2] = static_cast<std::uint8_t>(word[i]);
    cells[(3 * 80 + 10 + i) * 2 + 1] = 0x9E;
  }
  return cells;
}

// In the test's process on the terminal: the screen, a beep, one key wait; the exit code tells
// which key came (7 for an x).
void ShowBlinkingScreenAndWaitForAKey() {
  static Terminal::TerminalHost host(STDIN_FILENO, STDOUT_FILENO,
                                     Terminal::ColourDepth::TrueColour);
  if (!host.Start()) _exit(3);
  Pc::ResetMachine();
  const std::array<std::uint8_t, 4000> cells = BlinkingScreen();
  std::memcpy(Pc::Hardware.ColourText, cells.data(), cells.size());
  Pc::Hardware.CursorStart = 0x26;  // hidden
  Pc::AttachHost(&host);
  Pc::Beep();
  Pc::WaitForKey();
  Pc::KeyStroke key{};
  const bool isX = Pc::PopKey(key) && key.Char == 'x' && key.Scan == 45;
  Pc::EndProgram(isX ? 7 : 8);
}

TEST(HostInTerminal, KeepsBlinkingWhileItWaitsAndRingsTheBellOnce) {
  const std::array<std::uint8_t, 4000> cells = BlinkingScreen();
  const auto shows = [&cells](bool blinkVisible) {
    return [&cells, blinkVisible](const Emulator& screen) {
      return screen.DifferenceFrom(cells.data(), blinkVisible, Terminal::ColourDepth::TrueColour)
          .empty();
    };
  };
  PtySession session(ShowBlinkingScreenAndWaitForAKey);
  EXPECT_TRUE(session.WaitFor(shows(true), 1000));
  EXPECT_TRUE(session.WaitFor(shows(false), 1000));  // a phase later, the word is gone
  EXPECT_TRUE(session.WaitFor(shows(true), 1000));   // and back
  EXPECT_EQ(session.Screen().Bells(), 1);
  EXPECT_FALSE(session.Screen().CursorVisible());
  session.Type("x");
  const int status = session.WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
  EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
  EXPECT_TRUE(session.Screen().CursorVisible());
}

TEST(HostInTerminal, BlinksAtTheVgasRate) {
  // Each phase is 16 frames of the VGA's 70 Hz, about 229 ms. The host works out the phase from
  // the time since it started, so a repaint shown late does not delay the next one: the time from
  // the first change seen to the last, over the changes between, is the phase however loaded the
  // machine. The margin takes a first or last change seen up to 100 ms late; 400 ms is far out.
  constexpr int Changes = 9;
  constexpr double PhaseMilliseconds = 16 * 1000.0 / 70;
  const std::array<std::uint8_t, 4000> cells = BlinkingScreen();
  PtySession session(ShowBlinkingScreenAndWaitForAKey);
  std::vector<long long> seen;
  for (int change = 0; change <= Changes; change++) {
    const bool visible = change % 2 == 0;
    ASSERT_TRUE(session.WaitFor(
        [&](const Emulator& screen) {
          return screen.DifferenceFrom(cells.data(), visible, Terminal::ColourDepth::TrueColour)
              .empty();
        },
        2000))
        << "change " << change;
    seen.push_back(HostClock::NowMilliseconds());
  }
  // The first frame shows the visible phase from the start; the changes are the ones after it.
  const double phase = static_cast<double>(seen.back() - seen[1]) / (Changes - 1);
  ::testing::Test::RecordProperty("PhaseMilliseconds", std::to_string(phase));
  EXPECT_NEAR(phase, PhaseMilliseconds, 100.0 / (Changes - 1)) << "one phase in milliseconds";
  session.Type("x");
  EXPECT_EQ(session.WaitForExit(), 7 << 8);
}

TEST(HostInTerminal, AnEndSignalEndsEvenAProgramStuckInACallThatDoesNotReturn) {
  Workspace folder;
  const std::string fifo = folder.PathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PtySession session([&fifo] {
    static Terminal::TerminalHost host(STDIN_FILENO, STDOUT_FILENO,
                                       Terminal::ColourDepth::TrueColour);
    if (!host.Start()) _exit(3);
    Pc::ResetMachine();
    Pc::Hardware.CursorStart = 0x26;  // hidden, as the program has it
    Pc::AttachHost(&host);
    usleep(50000);  // drawn for long enough that the host shows the screen without a key wait
    Pc::ScreenChanged();
    // Opening a pipe nobody reads blocks, and the signals' handlers let it go on blocking.
    open(fifo.c_str(), O_WRONLY);
    _exit(4);
  });
  ASSERT_TRUE(session.WaitFor([](const Emulator& screen) { return !screen.CursorVisible(); }));
  usleep(100000);  // into the call
  session.Signal(SIGTERM);
  const int status = session.WaitForExit(3000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
  EXPECT_TRUE(session.Screen().CursorVisible());
}

}  // namespace
