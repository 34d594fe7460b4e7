// The proof of the terminal host: the built program on a pseudo-terminal, everything it writes fed
// into a real terminal emulator (libvterm), over a tour of the menu, a section's list and an
// article (scrolled every way), for each colour depth and for the terminals whose descriptions
// differ most. After every key the emulator's cells, colours and cursor must be the headless
// host's frame for the same keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/headless/Headless.h"
#include "host/terminal/Terminfo.h"
#include "support/PtySession.h"
#include "support/Screens.h"
#include "support/Workspace.h"
#include "vt/Capabilities.h"

namespace {

using Terminal::ColourDepth;

// The keys of the tour, by the headless host's names: down the menu to the second section, its
// list, down to its second article (190 rows), every scroll key in it, back to the list, up, the
// first article, back, back to the menu, and out.
const char* const TourKeys =
    "Down Enter Down Enter Down Down PgDn Up End PgUp Home Esc Up Enter PgDn Esc Esc Esc";

// A terminal the tour runs on: its environment, and the depth the program must pick for it.
struct TourTerminal {
  const char* Name;
  std::vector<std::string> Environment;
  ColourDepth Depth;
};

const TourTerminal TourTerminals[] = {
    {"TrueColour", {"TERM=xterm-256color", "COLORTERM=truecolor"}, ColourDepth::TrueColour},
    {"Palette256", {"TERM=xterm-256color"}, ColourDepth::Palette256},
    {"Ansi16", {"TERM=xterm"}, ColourDepth::Ansi16},
    {"NoColor", {"TERM=xterm-256color", "COLORTERM=truecolor", "NO_COLOR=1"}, ColourDepth::Ansi16},
    {"Monochrome", {"TERM=vt220"}, ColourDepth::Monochrome},
    {"Screen", {"TERM=screen"}, ColourDepth::Palette256},  // screen maps the table itself
    {"Tmux", {"TERM=tmux-256color"}, ColourDepth::Palette256},
    {"LinuxConsole", {"TERM=linux"}, ColourDepth::Ansi16},
    {"UnknownTerminal", {"TERM=no-such-terminal", "COLORTERM=truecolor"}, ColourDepth::TrueColour},
};

// True when the emulator shows the frame: its cells (blinking ones in either phase) and cursor.
bool ShowsFrame(const Emulator& screen, const Headless::Frame& frame, ColourDepth depth) {
  return screen.ShowsFrame(frame, depth);
}

// Names the terminal in messages.
void PrintTo(const TourTerminal& terminal, std::ostream* out) {
  *out << terminal.Name;
}

// The bytes the terminal sends for a key of the tour: the key strings of its description, or
// xterm's for a key it describes none for (a VT220 has no Home and End).
std::string BytesOf(const std::string& key, const Terminal::Capabilities& terminal) {
  if (key == "Enter") return "\r";
  if (key == "Esc") return "\x1b";
  const std::pair<const char*, PcKeyboard::NamedKey> named[] = {
      {"Up", PcKeyboard::Up},         {"Down", PcKeyboard::Down}, {"PgUp", PcKeyboard::PageUp},
      {"PgDn", PcKeyboard::PageDown}, {"Home", PcKeyboard::Home}, {"End", PcKeyboard::End}};
  for (const auto& [name, wanted] : named) {
    if (key != name) continue;
    for (int i = 0; i < terminal.Keys.Count; i++) {
      const Terminal::KeyString& entry = terminal.Keys.Entries[i];
      if (entry.Key == wanted) return std::string(entry.Bytes, entry.Length);
    }
    if (terminal.FromDatabase) return BytesOf(key, Terminal::XtermCapabilities());
  }
  ADD_FAILURE() << "no bytes for " << key;
  return std::string();
}

// The tour's keys one by one.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(' ', start);
    words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return words;
}

class ProgramTour : public ::testing::TestWithParam<TourTerminal> {
 protected:
  void SetUp() override {
    folder_.CopyBuiltProgram();
    chmod(folder_.PathOf("Zol-05.Exe").c_str(), 0755);
  }
  Workspace folder_;
};

TEST_P(ProgramTour, EveryScreenIsTheHeadlessHostsScreen) {
  const TourTerminal& terminal = GetParam();
  const Headless::RunResult expected = HeadlessFrames(TourKeys);
  const std::vector<std::string> keys = Words(TourKeys);
  ASSERT_EQ(expected.Frames.size(), keys.size() + 1);
  ASSERT_EQ(expected.ExitCode, 0);

  const std::string term = terminal.Environment[0].substr(5);
  const Terminal::Capabilities capabilities = Terminal::LoadCapabilities(term.c_str());
  Launch launch;
  launch.Environment = terminal.Environment;
  launch.Environment.push_back("PATH=/usr/bin:/bin");
  PtySession session(folder_.PathOf("Zol-05.Exe"), folder_.Path(), launch);
  for (std::size_t i = 0; i < expected.Frames.size(); i++) {
    const Headless::Frame& frame = expected.Frames[i];
    const bool last = i + 1 == expected.Frames.size();
    SCOPED_TRACE("after " + std::to_string(i) + " keys" +
                 (i > 0 ? ", the last " + keys[i - 1] : std::string()));
    if (last) {
      // The closing picture stays, with the shell's cursor under it on its blank rows, which are
      // the terminal's own blanks now.
      const int status = session.WaitForExit();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      const Emulator& screen = session.Screen();
      EXPECT_EQ(screen.DifferenceFrom(frame.Cells.data(), true, terminal.Depth, 22), "");
      for (int cell = 22 * 80; cell < 25 * 80; cell++) {
        EXPECT_TRUE(screen.GlyphAt(cell % 80, cell / 80) == ' ' &&
                    screen.DefaultColoursAt(cell % 80, cell / 80))
            << "column " << cell % 80 << ", row " << cell / 80 << " (from 0)";
      }
      EXPECT_EQ(session.Screen().CursorRow(), 22);
      EXPECT_EQ(session.Screen().CursorColumn(), 0);
      EXPECT_TRUE(session.Screen().CursorVisible());
      EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
      break;
    }
    const bool shown = session.WaitFor(
        [&](const Emulator& screen) { return ShowsFrame(screen, frame, terminal.Depth); });
    ASSERT_TRUE(shown) << session.Screen().DifferenceFrom(frame.Cells.data(), true, terminal.Depth)
                       << "\nexpected:\n"
                       << Headless::FrameText(frame);
    session.Type(BytesOf(keys[i], capabilities));
  }
}

// The test's name for a terminal.
std::string TerminalName(const ::testing::TestParamInfo<TourTerminal>& terminal) {
  return terminal.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProgramTour, ::testing::ValuesIn(TourTerminals), TerminalName);

}  // namespace
