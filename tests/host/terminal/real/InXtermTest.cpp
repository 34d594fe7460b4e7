// The built program in a real xterm on a virtual X display, as TERM=xterm (xterm's own default)
// and TERM=xterm-256color: over a tour of the menu, a list and an article, every screenshot must
// show the headless host's screen in the VGA's exact colours, and after the end the shell's prompt
// must stand clean on row 23 under the closing picture, with nothing stray (no answers to the
// program's questions) beside it. xterm runs on the VGA font (16 pixels high, not smoothed, so
// that every pixel is a colour the program chose) in a window of exactly 80x25 cells without
// border or scroll bar, so that the window's size gives the cells' size; its default
// colours are black on white, so that a cell left in the terminal's own colours shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/HostClock.h"
#include "platform/Cp437.h"
#include "support/Screens.h"
#include "support/Workspace.h"
#include "support/XvfbSession.h"
#include "vga/Palette.h"

namespace {

using RenderTest::XvfbSession;
using Vga::Rgb;

constexpr int WaitMilliseconds = 20000;  // xterm's start and the boot's paced copy, sanitized
constexpr Rgb Black{0, 0, 0};
constexpr Rgb White{0xFF, 0xFF, 0xFF};

// A key of the tour: the headless host's name and xdotool's.
struct TourKey {
  const char* Headless;
  const char* Xdotool;
};
const TourKey Tour[] = {{"Down", "Down"},    {"Enter", "Return"}, {"Down", "Down"},
                        {"Enter", "Return"}, {"Down", "Down"},    {"Down", "Down"},
                        {"PgDn", "Next"},    {"Up", "Up"},        {"End", "End"},
                        {"Home", "Home"},    {"Esc", "Escape"},   {"Esc", "Escape"}};

// The colour as text, for messages.
std::string Hex(const Rgb& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", colour.Red, colour.Green, colour.Blue);
  return text;
}

// The screenshot's cells: 80x25 of equal size.
struct CellGrid {
  int Width = 0;
  int Height = 0;
};

// How a cell of the screenshot differs from a PC cell shown in the VGA's colours.
struct CellDifference {
  std::string What;  // empty when it does not differ
  Rgb Expected{};    // the colour it should show where it differs
  Rgb Shown{};       // the colour it shows there instead
};

// The colour that most of a cell's pixels other than the one given have; the given one when all
// have it.
Rgb MostOtherColour(const Render::Image& shot, const CellGrid& grid, int column, int row,
                    const Rgb& other) {
  std::map<std::string, std::pair<int, Rgb>> counts;
  for (int y = row * grid.Height; y < (row + 1) * grid.Height; y++) {
    for (int x = column * grid.Width; x < (column + 1) * grid.Width; x++) {
      const Rgb pixel = shot.At(x, y);
      if (pixel == other) continue;
      auto& entry = counts[Hex(pixel)];
      entry.first++;
      entry.second = pixel;
    }
  }
  std::pair<int, Rgb> most{0, other};
  for (const auto& [name, entry] : counts) {
    if (entry.first > most.first) most = entry;
  }
  return most.second;
}

// Where a cell of the screenshot differs from a PC cell shown in the VGA's colours. A blank cell
// must be its background throughout; another must have its background and somewhere its
// foreground (a blinking one either, since its foreground comes and goes).
CellDifference CompareCell(const Render::Image& shot, const CellGrid& grid, int column, int row,
                           std::uint8_t character, std::uint8_t attribute) {
  const Rgb background = Vga::Palette[(attribute >> 4) & 7];
  const Rgb foreground = Vga::Palette[attribute & 15];
  const std::uint16_t glyph = Pc::Cp437Glyphs[character];
  const bool blank = glyph == 0x20 || glyph == 0xA0 || background == foreground;
  const bool blinking = (attribute & 0x80) != 0;
  bool sawForeground = false;
  bool sawBackground = false;
  for (int y = row * grid.Height; y < (row + 1) * grid.Height; y++) {
    for (int x = column * grid.Width; x < (column + 1) * grid.Width; x++) {
      const Rgb pixel = shot.At(x, y);
      sawForeground |= pixel == foreground;
      sawBackground |= pixel == background;
      if (blank && pixel != background) {
        return {"a blank cell in " + Hex(background) + " shows " + Hex(pixel), background, pixel};
      }
    }
  }
  if (blank) return {};
  const Rgb centre =
      shot.At(column * grid.Width + grid.Width / 2, row * grid.Height + grid.Height / 2);
  if (glyph == 0x2588 && !blinking && centre != foreground) {
    return {"a full block in " + Hex(foreground) + " shows " + Hex(centre) + " at its centre",
            foreground, centre};
  }
  if (glyph != 0x2588 && !sawBackground) {
    const Rgb shown = MostOtherColour(shot, grid, column, row, foreground);
    return {"no pixel of its background " + Hex(background), background, shown};
  }
  if (!blinking && !sawForeground) {
    const Rgb shown = MostOtherColour(shot, grid, column, row, background);
    return {"no pixel of its foreground " + Hex(foreground), foreground, shown};
  }
  return {};
}

// Where the screenshot's first rows differ from the frame's: the first cell that does, and how
// often each VGA colour shows as another; empty when they do not differ.
std::string ScreenMismatch(const Render::Image& shot, const Headless::Frame& frame, int rows) {
  if (shot.Width == 0 || shot.Width % 80 != 0 || shot.Height % 25 != 0) {
    return "a screenshot of " + std::to_string(shot.Width) + "x" + std::to_string(shot.Height) +
           " pixels is not 80x25 cells";
  }
  const CellGrid grid{shot.Width / 80, shot.Height / 25};
  std::string first;
  std::map<std::string, int> substitutions;
  for (int row = 0; row < rows; row++) {
    for (int column = 0; column < 80; column++) {
      const CellDifference difference =
          CompareCell(shot, grid, column, row, frame.CharAt(column + 1, row + 1),
                      frame.AttrAt(column + 1, row + 1));
      if (difference.What.empty()) continue;
      if (first.empty()) {
        first = "column " + std::to_string(column) + ", row " + std::to_string(row) +
                " (from 0): " + difference.What;
      }
      substitutions[Hex(difference.Expected) + " as " + Hex(difference.Shown)]++;
    }
  }
  if (first.empty()) return first;
  std::string tally;
  for (const auto& [substitution, cells] : substitutions) {
    tally += "\n  " + substitution + " in " + std::to_string(cells) + " cells";
  }
  return first + tally;
}

// Where the rest of the screen after the end differs from a clean prompt on row 23 (from 1): the
// prompt "zol$ " in the terminal's colours, the cursor after it, and the closing picture's blank
// rows in the terminal's own white, with nothing written beside the prompt.
std::string PromptMismatch(const Render::Image& shot) {
  const CellGrid grid{shot.Width / 80, shot.Height / 25};
  const auto cellHas = [&](int column, int row, const Rgb& colour) {
    for (int y = row * grid.Height; y < (row + 1) * grid.Height; y++) {
      for (int x = column * grid.Width; x < (column + 1) * grid.Width; x++) {
        if (shot.At(x, y) == colour) return true;
      }
    }
    return false;
  };
  for (int column = 0; column < 4; column++) {
    if (!cellHas(column, 22, Black) || !cellHas(column, 22, White)) {
      return "no prompt glyph at column " + std::to_string(column) + " of row 22 (from 0)";
    }
  }
  for (int row = 22; row < 25; row++) {
    for (int column = row == 22 ? 6 : 0; column < 80; column++) {
      for (int y = row * grid.Height; y < (row + 1) * grid.Height; y++) {
        for (int x = column * grid.Width; x < (column + 1) * grid.Width; x++) {
          if (shot.At(x, y) != White) {
            return "column " + std::to_string(column) + ", row " + std::to_string(row) +
                   " (from 0) shows " + Hex(shot.At(x, y)) + " beside the prompt";
          }
        }
      }
    }
  }
  return std::string();
}

// Takes screenshots until the check finds nothing; what it last found.
template <typename Check>
std::string WaitForScreen(const std::string& display, const std::string& window, Check check) {
  std::string mismatch = "no screenshot";
  for (const long long deadline = HostClock::NowMilliseconds() + WaitMilliseconds;
       HostClock::NowMilliseconds() < deadline;) {
    mismatch = check(RenderTest::Screenshot(display, window));
    if (mismatch.empty()) break;
    usleep(50000);
  }
  return mismatch;
}

// The command line of an xterm that shows the reader on the VGA face, black on white, at the
// top left of the display, runs the shell line and may take keys sent by xdotool (with more X
// resources where given).
std::vector<std::string> XtermCommand(const std::string& term, const std::string& title, bool utf8,
                                      const std::vector<std::string>& resources,
                                      const std::string& line) {
  std::vector<std::string> command = {"/usr/bin/xterm",
                                      "-geometry",
                                      "80x25+0+0",
                                      "-bw",
                                      "0",
                                      "-b",
                                      "0",
                                      "+sb",
                                      utf8 ? "-u8" : "+u8",
                                      "-fa",
                                      "Px IBM VGA8:pixelsize=16:antialias=false",
                                      "-fg",
                                      "black",
                                      "-bg",
                                      "white",
                                      "-tn",
                                      term,
                                      "-title",
                                      title,
                                      "-xrm",
                                      "XTerm*allowSendEvents: true"};
  for (const std::string& resource : resources) {
    command.push_back("-xrm");
    command.push_back(resource);
  }
  for (const std::string& word :
       {std::string("-e"), std::string("/bin/sh"), std::string("-c"), line}) {
    command.push_back(word);
  }
  return command;
}

// The VGA colours the check looks for in a frame: every cell's background, and the foreground of
// every cell that shows a glyph and does not blink.
std::set<std::string> CheckedColours(const Headless::Frame& frame) {
  std::set<std::string> colours;
  for (int row = 1; row <= 25; row++) {
    for (int column = 1; column <= 80; column++) {
      const std::uint16_t glyph = Pc::Cp437Glyphs[frame.CharAt(column, row)];
      const std::uint8_t attribute = frame.AttrAt(column, row);
      colours.insert(Hex(Vga::Palette[(attribute >> 4) & 7]));
      if (glyph != 0x20 && glyph != 0xA0 && (attribute & 0x80) == 0) {
        colours.insert(Hex(Vga::Palette[attribute & 15]));
      }
    }
  }
  return colours;
}

class InXterm : public ::testing::TestWithParam<const char*> {};

TEST_P(InXterm, TheTourShowsTheVgaColoursAndEndsAtACleanPrompt) {
  XvfbSession xvfb;
  if (!xvfb.Started()) GTEST_SKIP() << xvfb.Problem();
  for (const char* tool : {"xterm", "xdotool", "xwd"}) {
    ASSERT_TRUE(RenderTest::HaveCommand(tool))
        << tool << " is needed (Debian: apt-get install xterm xdotool x11-apps)";
  }
  std::vector<std::string> keys;
  for (const TourKey& key : Tour) keys.push_back(key.Headless);
  const Headless::RunResult expected = HeadlessFrames(KeyLine(keys) + " Esc");
  ASSERT_EQ(expected.Frames.size(), std::size(Tour) + 2);
  ASSERT_EQ(expected.ExitCode, 0);
  // The menu has both colours a 16-colour terminal's own palette gets wrong.
  const std::set<std::string> menuColours = CheckedColours(expected.Frames[0]);
  ASSERT_TRUE(menuColours.count("AA5500") == 1 && menuColours.count("0000AA") == 1);

  Workspace folder;
  folder.CopyBuiltProgram();
  const std::string log = folder.PathOf("xterm.log");
  const std::vector<std::string> command =
      XtermCommand(GetParam(), "zol-xterm", true, {},
                   "./Zol-05.Exe; echo $? > exit-code; PS1='zol$ ' exec /bin/sh -i");
  RenderTest::ChildProgram xterm(command, folder.Path(),
                                 {"DISPLAY=" + xvfb.Display(), "PATH=/usr/bin:/bin",
                                  "LC_ALL=C.UTF-8", "HOME=" + folder.Path()},
                                 log);
  const std::string window =
      RenderTest::FindWindow(xvfb.Display(), "^zol-xterm$", WaitMilliseconds);
  ASSERT_NE(window, "") << "no xterm window: " << folder.ReadFile("xterm.log");

  for (std::size_t i = 0; i <= std::size(Tour); i++) {
    SCOPED_TRACE("after " + std::to_string(i) + " keys");
    const Headless::Frame& frame = expected.Frames[i];
    const std::string mismatch =
        WaitForScreen(xvfb.Display(), window,
                      [&](const Render::Image& shot) { return ScreenMismatch(shot, frame, 25); });
    ASSERT_EQ(mismatch, "") << "expected:\n" << Headless::FrameText(frame);
    const char* const next = i < std::size(Tour) ? Tour[i].Xdotool : "Escape";
    RenderTest::RunOnDisplay(xvfb.Display(),
                             std::string("xdotool key --window ") + window + " " + next);
  }
  EXPECT_EQ(folder.WaitForFile("exit-code", WaitMilliseconds), "0\n");
  const std::string ending = WaitForScreen(xvfb.Display(), window, [&](const Render::Image& shot) {
    const std::string picture = ScreenMismatch(shot, expected.Last(), 22);
    return picture.empty() ? PromptMismatch(shot) : picture;
  });
  EXPECT_EQ(ending, "");
}

// The test's name for a TERM.
std::string TermName(const ::testing::TestParamInfo<const char*>& term) {
  std::string name;
  for (const char* c = term.param; *c != '\0'; c++) name += *c == '-' ? '_' : *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Terms, InXterm, ::testing::Values("xterm", "xterm-256color"), TermName);

// Where the screenshot differs from the frame as a terminal without UTF-8 shows it, its blocks
// and shades as ASCII stand-ins or its line-drawing set: every cell in its place, a blank one
// all its background, any other with its background and its foreground somewhere (a blinking
// one with its background only); empty when it does not differ. Glyphs of several bytes in a
// terminal that shows bytes would take several cells and push the rest out of place.
std::string PlaceMismatch(const Render::Image& shot, const Headless::Frame& frame) {
  if (shot.Width == 0 || shot.Width % 80 != 0 || shot.Height % 25 != 0) {
    return "a screenshot of " + std::to_string(shot.Width) + "x" + std::to_string(shot.Height) +
           " pixels is not 80x25 cells";
  }
  const CellGrid grid{shot.Width / 80, shot.Height / 25};
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      const std::uint8_t attribute = frame.AttrAt(column + 1, row + 1);
      const Rgb background = Vga::Palette[(attribute >> 4) & 7];
      const Rgb foreground = Vga::Palette[attribute & 15];
      const std::uint16_t glyph = Pc::Cp437Glyphs[frame.CharAt(column + 1, row + 1)];
      const bool blank = glyph == 0x20 || glyph == 0xA0 || background == foreground;
      bool sawForeground = false;
      bool sawBackground = false;
      std::string other;
      for (int y = row * grid.Height; y < (row + 1) * grid.Height; y++) {
        for (int x = column * grid.Width; x < (column + 1) * grid.Width; x++) {
          const Rgb pixel = shot.At(x, y);
          sawForeground |= pixel == foreground;
          sawBackground |= pixel == background;
          if (blank && pixel != background) other = Hex(pixel);
        }
      }
      const bool blinking = (attribute & 0x80) != 0;
      const std::string where =
          "column " + std::to_string(column) + ", row " + std::to_string(row) + " (from 0): ";
      if (!other.empty()) return where + "a blank cell in " + Hex(background) + " shows " + other;
      if (!sawBackground) return where + "no pixel of its background " + Hex(background);
      if (!blank && !blinking && !sawForeground) {
        return where + "no pixel of its foreground " + Hex(foreground);
      }
    }
  }
  return std::string();
}

// Where a full block of the frame is not all its foreground in the screenshot (an ASCII stand-in,
// say); empty when every one is.
std::string BlockMismatch(const Render::Image& shot, const Headless::Frame& frame) {
  const CellGrid grid{shot.Width / 80, shot.Height / 25};
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      const std::uint8_t attribute = frame.AttrAt(column + 1, row + 1);
      if (frame.CharAt(column + 1, row + 1) != 0xDB || (attribute & 0x80) != 0) continue;
      const Rgb foreground = Vga::Palette[attribute & 15];
      for (int y = row * grid.Height; y < (row + 1) * grid.Height; y++) {
        for (int x = column * grid.Width; x < (column + 1) * grid.Width; x++) {
          if (shot.At(x, y) != foreground) {
            return "column " + std::to_string(column) + ", row " + std::to_string(row) +
                   " (from 0): a full block in " + Hex(foreground) + " shows " + Hex(shot.At(x, y));
          }
        }
      }
    }
  }
  return std::string();
}

// xterm under LANG=C, told to decode UTF-8 (-u8, its locale resource off so that nothing
// translates for it) or not (+u8): the reader asks which, and the menu shows exactly, its full
// blocks full (UTF-8), or with every cell in its place (without).
class InXtermUnderTheCLocale : public ::testing::TestWithParam<bool> {};

TEST_P(InXtermUnderTheCLocale, TheMenuShowsEveryCellInItsPlace) {
  const bool utf8 = GetParam();
  XvfbSession xvfb;
  if (!xvfb.Started()) GTEST_SKIP() << xvfb.Problem();
  for (const char* tool : {"xterm", "xdotool", "xwd"}) {
    ASSERT_TRUE(RenderTest::HaveCommand(tool))
        << tool << " is needed (Debian: apt-get install xterm xdotool x11-apps)";
  }
  const Headless::RunResult expected = HeadlessFrames("Esc");
  Workspace folder;
  folder.CopyBuiltProgram();
  // Without its locale resource xterm -u8 under LANG=C translates for the locale.
  const std::vector<std::string> command =
      XtermCommand("xterm-256color", "zol-xterm-c", utf8, {"XTerm*locale: false"},
                   "./Zol-05.Exe; echo $? > exit-code; exec sleep 60");
  RenderTest::ChildProgram xterm(
      command, folder.Path(),
      {"DISPLAY=" + xvfb.Display(), "PATH=/usr/bin:/bin", "LANG=C", "HOME=" + folder.Path()},
      folder.PathOf("xterm.log"));
  const std::string window =
      RenderTest::FindWindow(xvfb.Display(), "^zol-xterm-c$", WaitMilliseconds);
  ASSERT_NE(window, "") << "no xterm window: " << folder.ReadFile("xterm.log");
  const Headless::Frame& menu = expected.Frames[0];
  const std::string mismatch =
      WaitForScreen(xvfb.Display(), window, [&](const Render::Image& shot) {
        if (!utf8) return PlaceMismatch(shot, menu);
        const std::string colours = ScreenMismatch(shot, menu, 25);
        return colours.empty() ? BlockMismatch(shot, menu) : colours;
      });
  EXPECT_EQ(mismatch, "") << "expected:\n" << Headless::FrameText(menu);
  RenderTest::RunOnDisplay(xvfb.Display(), "xdotool key --window " + window + " Escape");
  EXPECT_EQ(folder.WaitForFile("exit-code", WaitMilliseconds), "0\n");
}

INSTANTIATE_TEST_SUITE_P(Decoding, InXtermUnderTheCLocale, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& utf8) {
                           return std::string(utf8.param ? "Utf8" : "Bytes");
                         });

}  // namespace
