// The built program in more real terminals on a virtual X display, each with the TERM it sets
// itself: PuTTY's pterm (TERM=xterm, 8 colours), which answers none of the colour questions but
// names itself in its secondary device attributes and reports its palette; mlterm (TERM=mlterm, 8
// colours), which reports a 24-bit colour asked back as an entry of its 256-colour table; VTE in
// sakura as it is over ssh (TERM=xterm-256color, COLORTERM not passed on), which refuses the
// colour question and names itself too; rxvt-unicode (TERM=rxvt-unicode-256color), which names
// its version; and st (TERM=st-256color), which answers only the device attributes but reports
// its palette. The menu must show in the VGA's exact colours everywhere (24-bit colours, or in
// mlterm its own sixteen set to the VGA's) and never in the ones chosen before (the terminal's own
// 16, or the 256-colour table's near misses); Escape must end the program with 0, and the cells
// the shell then writes in the terminal's red and brown must show its own colours again.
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
// the colours it must not, and its own red and brown (palette entries 1 and 3), which the shell's
// cells after the end must show again.
struct TerminalRow {
  const char* Name;
  std::vector<std::string> Start;  // the terminal's command line up to its -e option
  bool OneArgument;                // the terminal takes the command as one string after -e
  const char* Setting;             // shell commands before the program's
  std::vector<std::string> MustShow;
  std::vector<std::string> MustNotShow;
  std::vector<std::string> OwnRedAndBrown;
};

const TerminalRow Terminals[] = {
    // PuTTY 0.71 on takes 24-bit colours; the versions that report their palette are among them.
    {"pterm",
     {"pterm", "-geometry", "80x25+0+0", "-fn", "client:Monospace 12"},
     false,
     "",
     {"AA5500", "0000AA"},            // the VGA's brown and blue
     {"BBBB00", "0000BB", "AF5F00"},  // PuTTY's own, and the 256-colour table's near miss
     {"BB0000", "BBBB00"}},
    // mlterm shows 24-bit colours only near: its sixteen are set to the VGA's for the run.
    {"mlterm",
     {"mlterm", "--geometry", "80x25+0+0"},
     false,
     "",
     {"AA5500", "0000AA"},
     {"CDCD00", "0000EE", "AF5F00"},
     {"CD0000", "CDCD00"}},
    // The user's choice of the 16 colours wins: mlterm's own sixteen, untouched.
    {"mltermChoosing16",
     {"mlterm", "--geometry", "80x25+0+0"},
     false,
     "export ZOL_COLOURS=16; ",
     {"CDCD00", "0000EE"},
     {"AA5500", "0000AA"},
     {"CD0000", "CDCD00"}},
    {"sakura",
     {"sakura", "-c", "80", "-r", "25"},
     true,
     "unset COLORTERM; ",   // as over ssh
     {"AA5500", "0000AA"},  // the VGA's brown and blue
     {"AF5F00", "0000AF"},  // the 256-colour table's near misses
     {}},
    // rxvt-unicode names its version when asked: 9.30 on take 24-bit colours.
    {"urxvt",
     {"urxvt", "-geometry", "80x25+0+0"},
     false,
     "",
     {"AA5500", "0000AA"},
     {"AF5F00", "0000AF", "CDCD00"},
     {"CD0000", "CDCD00"}},
    // st answers only the device attributes; it reports its palette only in versions long after
    // it took 24-bit colours.
    {"st",
     {"stterm", "-g", "80x25+0+0"},
     false,
     "",
     {"AA5500", "0000AA"},
     {"AF5F00", "0000AF", "CDCD00"},
     {"CD0000", "CDCD00"}},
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
        << tool
        << " is needed (Debian: apt-get install pterm mlterm sakura rxvt-unicode stterm xdotool "
           "x11-apps)";
  }
  Workspace folder;
  folder.CopyBuiltProgram();
  // The window's title comes from the shell (OSC 2), which every terminal here shows.
  const std::string title = std::string("zol-") + row.Name;
  // After the end, a row of cells in the terminal's red and brown (its palette entries 1 and 3),
  // then a title that tells the test they are there.
  const std::string shell =
      std::string("printf '\\033]2;") + title + "\\007'; " + row.Setting +
      "./Zol-05.Exe; echo $? > exit-code; printf '\\033[41m          \\033[43m          "
      "\\033[m\\033]2;" +
      title + "-after\\007'; sleep 60";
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

  // The terminal's own colours are back: the shell's cells show its red and brown (the closing
  // picture above them keeps the VGA's where they went out as 24-bit colours).
  ASSERT_NE(RenderTest::FindWindow(xvfb.Display(), "^" + title + "-after$", WaitMilliseconds), "");
  for (const long long deadline = HostClock::NowMilliseconds() + WaitMilliseconds;
       HostClock::NowMilliseconds() < deadline;) {
    colours = ColoursOf(RenderTest::Screenshot(xvfb.Display(), window));
    if (Which(row.OwnRedAndBrown, colours, false).empty()) break;
    usleep(100000);
  }
  EXPECT_EQ(Which(row.OwnRedAndBrown, colours, false), "") << "its own colours are not back";
}

// The test's name for a terminal.
std::string TerminalName(const ::testing::TestParamInfo<TerminalRow>& row) {
  return row.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Terms, InOtherTerminals, ::testing::ValuesIn(Terminals), TerminalName);

}  // namespace
