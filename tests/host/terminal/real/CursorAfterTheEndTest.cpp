// The cursor at the shell's prompt after the end in urxvt under Xvfb, which draws its cursor in
// its own foreground colour: the closing picture leaves its last rows blank on black, and the
// prompt comes on the first of them. Dark text on a light ground (urxvt's own colours) shows
// what goes wrong where those rows stay black: a black cursor on black.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostClock.h"
#include "support/Workspace.h"
#include "support/XvfbSession.h"

namespace {

using RenderTest::XvfbSession;

constexpr int WaitMilliseconds = 20000;  // the terminal's start and the boot's paced copy
// The pixels of the cell (column, row, from 0) of the 80x25 screenshot.
std::vector<Vga::Rgb> CellPixels(const Render::Image& shot, int column, int row) {
  const int width = shot.Width / 80;
  const int height = shot.Height / 25;
  std::vector<Vga::Rgb> pixels;
  for (int y = row * height; y < (row + 1) * height; y++) {
    for (int x = column * width; x < (column + 1) * width; x++) pixels.push_back(shot.At(x, y));
  }
  return pixels;
}

TEST(CursorAfterTheEnd, ShowsInUrxvtAtThePrompt) {
  XvfbSession xvfb;
  if (!xvfb.Started()) GTEST_SKIP() << xvfb.Problem();
  for (const char* tool : {"urxvt", "xdotool", "xwd"}) {
    ASSERT_TRUE(RenderTest::HaveCommand(tool))
        << tool << " is needed (Debian: apt-get install rxvt-unicode xdotool x11-apps)";
  }
  Workspace folder;
  folder.CopyBuiltProgram();
  // A prompt as a shell writes it, in the terminal's colours, and no echo of what is typed after
  // the end; the window's title from the shell.
  const std::string shell =
      "printf '\\033]2;zol-urxvt\\007'; ./Zol-05.Exe; echo $? > exit-code; stty -echo; "
      "printf 'zol$ '; exec sleep 600";
  RenderTest::ChildProgram terminal({"/usr/bin/urxvt", "-geometry", "80x25+0+0", "-b", "0", "+sb",
                                     "-fn", "xft:Px IBM VGA8:pixelsize=16:antialias=false", "-fg",
                                     "black", "-bg", "white", "-e", "/bin/sh", "-c", shell},
                                    folder.Path(),
                                    {"DISPLAY=" + xvfb.Display(), "PATH=/usr/bin:/bin",
                                     "LC_ALL=C.UTF-8", "HOME=" + folder.Path()},
                                    folder.PathOf("terminal.log"));
  const std::string window =
      RenderTest::FindWindow(xvfb.Display(), "^zol-urxvt$", WaitMilliseconds);
  ASSERT_NE(window, "") << "no window: " << folder.ReadFile("terminal.log");
  // Focused, since urxvt draws only an outline for its cursor in a window without the focus.
  RenderTest::RunOnDisplay(xvfb.Display(), "xdotool windowfocus --sync " + window);

  // Escape at the menu ends the reader; one typed while it still starts may be thrown away.
  std::string exitCode;
  for (const long long deadline = HostClock::NowMilliseconds() + WaitMilliseconds;
       exitCode.empty() && HostClock::NowMilliseconds() < deadline;) {
    RenderTest::RunOnDisplay(xvfb.Display(), "xdotool key --window " + window + " Escape");
    exitCode = folder.WaitForFile("exit-code", 1000);
  }
  ASSERT_EQ(exitCode, "0\n");

  // The prompt "zol$ " on row 23 (from 1), the cursor after it; beside it and on the rows
  // under it the terminal's own blanks, all alike.
  std::string seen = "no screenshot";
  for (const long long deadline = HostClock::NowMilliseconds() + WaitMilliseconds;
       !seen.empty() && HostClock::NowMilliseconds() < deadline;) {
    const Render::Image shot = RenderTest::Screenshot(xvfb.Display(), window);
    const std::vector<Vga::Rgb> blank = CellPixels(shot, 7, 22);
    if (shot.Width != 640 || shot.Height != 400) {
      seen = "a screenshot of " + std::to_string(shot.Width) + "x" + std::to_string(shot.Height);
    } else if (CellPixels(shot, 0, 22) == blank) {
      seen = "no prompt";
    } else if (CellPixels(shot, 5, 22) == blank) {
      seen = "no cursor after the prompt";
    } else if (CellPixels(shot, 0, 23) != blank || CellPixels(shot, 79, 24) != blank) {
      seen = "the rows under the prompt are not blanks alike";
    } else {
      seen.clear();
    }
  }
  EXPECT_EQ(seen, "");
}

}  // namespace
