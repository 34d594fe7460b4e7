// The built program in more real terminals on a virtual X display, each with the TERM it sets
// itself: PuTTY's pterm (TERM=xterm, 8 colours), which answers none of the colour questions but
// names itself in its secondary device attributes; mlterm (TERM=mlterm, 8 colours), which reports
// a 24-bit colour asked back as an entry of its 256-colour table; and VTE in sakura as it is over
// ssh (TERM=xterm-256color, COLORTERM not passed on), which refuses the colour question and names
// itself too. The menu must show in the colours the program then chooses (the 256-colour table's
// nearest entries in PuTTY, the VGA's brown in mlterm, the VGA's brown and blue in VTE) and never
// in the ones it chose before (the terminal's own 16, or the 256-colour table's near misses);
// Escape must end the program with 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host/HostClock.h"
#include "support/Workspace.h"
#include "support/XvfbSession.h"

namespace {

using RenderTest::XvfbSession;

constexpr int WaitMilliseconds = 20000;  // the terminal's start and the boot's paced copy

// A terminal of the test: how to start it with a command, the colours the menu must show in it and
// the colours it must not.
struct TerminalRow {
  const char* Name;
  std::vector<std::string> Start;  // the terminal's command line up to its -e option
  bool OneArgument;                // the terminal takes the command as one string after -e
  const char* Setting;             // shell commands before the program's
  std::vector<std::string> MustShow;
  std::vector<std::string> MustNotShow;
};

const TerminalRow Terminals[] = {
    {"pterm",
     {"pterm", "-geometry", "80x25+0+0", "-fn", "client:Monospace 12"},
     false,
     "",
     {"AF5F00", "0000AF"},   // the VGA's brown and blue as the 256-colour table has them
     {"BBBB00", "0000BB"}},  // PuTTY's own brown and blue
    {"mlterm",
     {"mlterm", "--geometry", "80x25+0+0"},
     false,
     "",
     {"AA5500"},             // the VGA's brown, which mlterm shows exactly
     {"CDCD00", "0000EE"}},  // mlterm's own brown and blue
    {"sakura",
     {"sakura", "-c", "80", "-r", "25"},
     true,
     "unset COLORTERM; ",    // as over ssh
     {"AA5500", "0000AA"},   // the VGA's brown and blue
     {"AF5F00", "0000AF"}},  // the 256-colour table's near misses
};

// A row by its name in the test's output.
void PrintTo(const TerminalRow& row, std::ostream* out) {
  *out << row.Name;
}

// The colours of a screenshot, as text.
std::set<std::string> ColoursOf(const Render::Image& shot) {
  std::set<std::string> colours;
  for (int y = 0; y < shot.Height; y++) {
    for (int x = 0; x < shot.Width; x++) {
      const Vga::Rgb pixel = shot.At(x, y);
      char text[8];
      std::snprintf(text, sizeof text, "%02X%02X%02X", pixel.Red, pixel.Green, pixel.Blue);
      colours.insert(text);
    }
  }
  return colours;
}

// The colours of the list that the set holds (present) or lacks (!present), joined by spaces.
std::string Which(const std::vector<std::string>& list, const std::set<std::string>& colours,
                  bool present) {
  std::string found;
  for (const std::string& colour : list) {
    if ((colours.count(colour) != 0) == present) found += (found.empty() ? "" : " ") + colour;
  }
  return found;
}

class InOtherTerminals : public ::testing::TestWithParam<TerminalRow> {};

TEST_P(InOtherTerminals, TheMenuShowsTheColoursPickedForTheTerminal) {
  const TerminalRow& row = GetParam();
  XvfbSession xvfb;
  if (!xvfb.Started()) GTEST_SKIP() << xvfb.Problem();
  for (const std::string& tool : {row.Start[0], std::string("xdotool"), std::string("xwd")}) {
    ASSERT_TRUE(RenderTest::HaveCommand(tool))
        << tool << " is needed (Debian: apt-get install pterm mlterm sakura xdotool x11-apps)";
  }
  Workspace folder;
  folder.CopyBuiltProgram();
  // The window's title comes from the shell (OSC 2), which every terminal here shows.
  const std::string title = std::string("zol-") + row.Name;
  const std::string shell = std::string("printf '\\033]2;") + title + "\\007'; " + row.Setting +
                            "./Zol-05.Exe; echo $? > exit-code";
  std::vector<std::string> command = row.Start;
  command[0] = "/usr/bin/" + command[0];
  command.emplace_back("-e");
  if (row.OneArgument) {
    command.push_back("/bin/sh -c \"" + shell + "\"");
  } else {
    for (const std::string& part : {std::string("/bin/sh"), std::string("-c"), shell}) {
      command.push_back(part);
    }
  }
  RenderTest::ChildProgram terminal(command, folder.Path(),
                                    {"DISPLAY=" + xvfb.Display(), "PATH=/usr/bin:/bin",
                                     "LC_ALL=C.UTF-8", "HOME=" + folder.Path()},
                                    folder.PathOf("terminal.log"));
  const std::string window =
      RenderTest::FindWindow(xvfb.Display(), "^" + title + "$", WaitMilliseconds);
  ASSERT_NE(window, "") << "no window: " << folder.ReadFile("terminal.log");

  // The colours are chosen before the first picture: the first screenshot with all the colours
  // that must show tells (the boot picture, or the menu after it).
  std::set<std::string> colours;
  for (const long long deadline = HostClock::NowMilliseconds() + WaitMilliseconds;
       HostClock::NowMilliseconds() < deadline;) {
    colours = ColoursOf(RenderTest::Screenshot(xvfb.Display(), window));
    if (Which(row.MustShow, colours, false).empty()) break;
    usleep(100000);
  }
  EXPECT_EQ(Which(row.MustShow, colours, false), "") << "missing from the screen";
  EXPECT_EQ(Which(row.MustNotShow, colours, true), "") << "colours picked wrongly show";

  // Keys typed at the focused window, as a user types them (these terminals ignore sent events).
  RenderTest::RunOnDisplay(xvfb.Display(), "xdotool windowfocus --sync " + window + " key Escape");
  EXPECT_EQ(folder.WaitForFile("exit-code", WaitMilliseconds), "0\n");
}

// The test's name for a terminal.
std::string TerminalName(const ::testing::TestParamInfo<TerminalRow>& row) {
  return row.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Terms, InOtherTerminals, ::testing::ValuesIn(Terminals), TerminalName);

}  // namespace
