// The reader in a window of its own: started without a terminal on a virtual X display, its
// window shows exactly the renderer's picture of each screen, takes the keyboard's keys and the
// wheel, waits after the end for a key, and treats closing as the break key. Without a display,
// or without a display server, it says why and extracts nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/window/Sdl.h"
#include "host/window/Start.h"
#include "render/Picture.h"
#include "support/Workspace.h"
#include "support/XvfbSession.h"

namespace {

using RenderTest::ChildProgram;
using RenderTest::XvfbSession;

constexpr int StartMilliseconds = 15000;  // the boot's copy is paced, and sanitizers are slow
constexpr int ChangeMilliseconds = 5000;

// The whole text of a file.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The renderer's picture of a frame the headless host recorded, the cursor lit or not.
Render::Image PictureOf(const Headless::Frame& frame, bool cursorLit, int scale = 1) {
  Render::RenderOptions options;
  options.Scale = scale;
  options.Cursor = {!frame.CursorHidden() && cursorLit, frame.CursorColumn - 1, frame.CursorRow - 1,
                    frame.CursorStart & 0x1F, frame.CursorEnd & 0x1F};
  return Render::RenderImage(Render::ScreenCells(frame.Cells.data()), options);
}

// The picture in the middle of a black image of the size.
Render::Image Framed(const Render::Image& picture, int width, int height) {
  Render::Image framed{width, height,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 0)};
  const int left = (width - picture.Width) / 2;
  const int top = (height - picture.Height) / 2;
  for (int y = 0; y < picture.Height; y++) {
    std::copy_n(picture.Pixels.begin() + y * picture.Width * 3, picture.Width * 3,
                framed.Pixels.begin() + ((top + y) * width + left) * 3);
  }
  return framed;
}

// Writes an image as a binary PPM file, for a failure to be looked at.
void WritePpm(const Render::Image& image, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.Width << " " << image.Height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.Pixels.data()),
            static_cast<std::streamsize>(image.Pixels.size()));
}

// Takes screenshots until one equals one of the pictures; the index of that picture, or -1, when
// the last screenshot and the first picture are left in the temporary folder to be compared.
int WaitForPicture(const std::string& display, const std::string& window,
                   const std::vector<Render::Image>& pictures, int milliseconds) {
  Render::Image shot;
  for (int waited = 0; waited <= milliseconds; waited += 50) {
    shot = RenderTest::Screenshot(display, window);
    for (std::size_t i = 0; i < pictures.size(); i++) {
      if (shot.Width == pictures[i].Width && shot.Height == pictures[i].Height &&
          shot.Pixels == pictures[i].Pixels) {
        return static_cast<int>(i);
      }
    }
    usleep(50000);
  }
  const std::string stem =
      (std::filesystem::temp_directory_path() / ("zol-window-" + std::to_string(getpid())))
          .string();
  WritePpm(shot, stem + "-shown.ppm");
  WritePpm(pictures.front(), stem + "-wanted.ppm");
  std::cerr << "the window showed " << stem << "-shown.ppm, not " << stem << "-wanted.ppm\n";
  return -1;
}

// The reader on a virtual display, with what the window tests compare it with.
class ReaderInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.Started()) GTEST_SKIP() << xvfb_.Problem();
    for (const char* tool : {"xdotool", "xwd"}) {
      ASSERT_TRUE(RenderTest::HaveCommand(tool))
          << tool << " is needed (Debian: apt-get install xdotool x11-apps)";
    }
    // The screens the headless host records on the same keys are what the window must show.
    Workspace headless;
    headless.CopyBuiltProgram();
    const Headless::RunResult run = headless.Run("Down Esc");
    ASSERT_EQ(run.ExitCode, 0);
    menu_ = PictureOf(run.Frames[0], false);
    secondItem_ = PictureOf(run.Frames[1], false);
    secondItemDoubled_ = PictureOf(run.Frames[1], false, 2);
    // The test shows the closing picture in a window enlarged to 1500x860, so at scale 2.
    closing_ = {Framed(PictureOf(run.Last(), true, 2), 1500, 860),
                Framed(PictureOf(run.Last(), false, 2), 1500, 860)};

    folder_.CopyBuiltProgram();
    log_ = std::filesystem::temp_directory_path() / ("zol-window-" + std::to_string(getpid()));
    reader_ = std::make_unique<ChildProgram>(
        folder_.PathOf("Zol-05.Exe"), folder_.Path(),
        std::vector<std::string>{"DISPLAY=" + xvfb_.Display(), "PATH=/usr/bin:/bin"},
        log_.string());
    window_ = RenderTest::FindWindow(xvfb_.Display(), "^Zol #5", StartMilliseconds);
    ASSERT_NE(window_, "") << "no window; the reader said: " << ReadText(log_.string());
  }
  void TearDown() override {
    reader_.reset();
    std::error_code ignored;
    std::filesystem::remove(log_, ignored);
  }

  // Types keys into the window (xdotool key names), once the reader waits for them.
  void Type(const std::string& keys) {
    EXPECT_TRUE(reader_->WaitUntilIdle(ChangeMilliseconds)) << "the reader never waited";
    RenderTest::RunOnDisplay(xvfb_.Display(), "xdotool windowfocus --sync " + window_);
    RenderTest::RunOnDisplay(xvfb_.Display(), "xdotool key " + keys);
  }

  XvfbSession xvfb_;
  Workspace folder_;
  std::filesystem::path log_;
  std::unique_ptr<ChildProgram> reader_;
  std::string window_;
  Render::Image menu_;
  Render::Image secondItem_;
  Render::Image secondItemDoubled_;
  std::vector<Render::Image> closing_;
};

TEST_F(ReaderInWindow, ShowsTheRenderersPictureTakesKeysAndEndsWithEscapeAndAKey) {
  ASSERT_EQ(WaitForPicture(xvfb_.Display(), window_, {menu_}, StartMilliseconds), 0);
  Type("Down");
  EXPECT_EQ(WaitForPicture(xvfb_.Display(), window_, {secondItem_}, ChangeMilliseconds), 0);
  // A larger window shows the screen at the largest whole scale that fits, centred on black.
  RenderTest::RunOnDisplay(xvfb_.Display(), "xdotool windowmove --sync " + window_ + " 0 0");
  RenderTest::RunOnDisplay(xvfb_.Display(), "xdotool windowsize --sync " + window_ + " 1500 860");
  EXPECT_EQ(WaitForPicture(xvfb_.Display(), window_, {Framed(secondItemDoubled_, 1500, 860)},
                           ChangeMilliseconds),
            0);
  Type("Escape");
  // The closing picture stays in the window, the cursor blinking under it, until a key.
  EXPECT_GE(WaitForPicture(xvfb_.Display(), window_, closing_, ChangeMilliseconds), 0);
  EXPECT_TRUE(reader_->Running());
  EXPECT_FALSE(folder_.Has("Zol5.Dat"));
  Type("Return");
  EXPECT_EQ(reader_->WaitForExit(ChangeMilliseconds), 0) << ReadText(log_.string());
  EXPECT_EQ(ReadText(log_.string()), "");
}

TEST_F(ReaderInWindow, TheWheelScrollsAnArticleThreeRowsANotch) {
  Workspace headless;
  headless.CopyBuiltProgram();
  const Headless::RunResult run = headless.Run("Down Enter Enter Down Down Down Up Up Up");
  ASSERT_TRUE(run.RanOutOfKeys);
  const Render::Image article = PictureOf(run.Frames[3], false);
  const Render::Image scrolled = PictureOf(run.Frames[6], false);
  ASSERT_NE(article.Pixels, scrolled.Pixels);  // the article is long enough to scroll
  ASSERT_EQ(WaitForPicture(xvfb_.Display(), window_, {menu_}, StartMilliseconds), 0);
  // One key at a time: the program throws away keys typed ahead of a screen.
  const char* const keys[] = {"Down", "Return", "Return"};
  for (int i = 0; i < 3; i++) {
    Type(keys[i]);
    ASSERT_EQ(WaitForPicture(xvfb_.Display(), window_,
                             {PictureOf(run.Frames[static_cast<std::size_t>(i + 1)], false)},
                             ChangeMilliseconds),
              0)
        << "after " << keys[i];
  }
  // Button 5 is a notch of the wheel towards the user, button 4 one away.
  const std::string over = "xdotool mousemove --window " + window_ + " 360 200 click ";
  RenderTest::RunOnDisplay(xvfb_.Display(), over + "5");
  EXPECT_EQ(WaitForPicture(xvfb_.Display(), window_, {scrolled}, ChangeMilliseconds), 0);
  RenderTest::RunOnDisplay(xvfb_.Display(), over + "4");
  EXPECT_EQ(WaitForPicture(xvfb_.Display(), window_, {article}, ChangeMilliseconds), 0);
}

TEST_F(ReaderInWindow, ClosingTheWindowIsTheBreakKey) {
  ASSERT_EQ(WaitForPicture(xvfb_.Display(), window_, {menu_}, StartMilliseconds), 0);
  ASSERT_TRUE(RenderTest::CloseWindow(xvfb_.Display(), window_));
  EXPECT_EQ(reader_->WaitForExit(ChangeMilliseconds), 255);
  EXPECT_TRUE(folder_.Has("Zol5.Dat"));  // as the break key leaves it
}

// Runs the built program without a terminal in the environment; its exit code and output.
std::pair<std::optional<int>, std::string> RunWithout(const Workspace& folder,
                                                      const std::vector<std::string>& environment) {
  const std::string log = folder.PathOf("output.txt");
  ChildProgram reader(folder.PathOf("Zol-05.Exe"), folder.Path(), environment, log);
  const std::optional<int> exitCode = reader.WaitForExit(StartMilliseconds);
  return {exitCode, ReadText(log)};
}

TEST(ReaderWithoutTerminal, WithNeitherATerminalNorADisplayItSaysSoAndExtractsNothing) {
  Workspace folder;
  folder.CopyBuiltProgram();
  const auto [exitCode, output] = RunWithout(folder, {"PATH=/usr/bin:/bin"});
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(output.find("needs a terminal"), std::string::npos) << output;
  EXPECT_NE(output.find("display"), std::string::npos) << output;
  EXPECT_FALSE(folder.Has("Zol5.Dat"));
}

TEST(ReaderWithoutTerminal, WithADisplayThatIsNotThereItSaysSoAndExtractsNothing) {
  int unused = 90;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unused))) unused++;
  Workspace folder;
  folder.CopyBuiltProgram();
  const auto [exitCode, output] =
      RunWithout(folder, {"DISPLAY=:" + std::to_string(unused), "PATH=/usr/bin:/bin"});
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(output.rfind("Zol-05.Exe: cannot open a window: ", 0), 0u) << output;
  EXPECT_FALSE(folder.Has("Zol5.Dat"));
}

TEST(ReaderWithoutTerminal, ADisplaysNameFromTheEnvironmentIsToldAsPrintableText) {
  int unused = 90;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unused))) unused++;
  Workspace folder;
  folder.CopyBuiltProgram();
  // A name that would set the terminal's title, were it written as it came.
  const std::string planted = ":" + std::to_string(unused) + "\x1b]0;owned\x07";
  const auto [exitCode, output] = RunWithout(folder, {"DISPLAY=" + planted, "PATH=/usr/bin:/bin"});
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(output.find("DISPLAY=:" + std::to_string(unused) + "?]0;owned?"), std::string::npos)
      << output;
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
  EXPECT_EQ(output.find('\x07'), std::string::npos) << output;
}

TEST(ReaderWithoutTerminal, TheProgramDoesNotLinkSdl) {
  // So that it starts in a terminal where SDL2 is not installed: it loads it only for a window.
  FILE* pipe = popen(("readelf -d '" + std::string(ZOL_EXE) + "' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string dynamic;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) dynamic.append(buffer, count);
  ASSERT_EQ(pclose(pipe), 0) << dynamic;
  EXPECT_NE(dynamic.find("(NEEDED)"), std::string::npos);
  EXPECT_EQ(dynamic.find("SDL"), std::string::npos) << dynamic;
}

TEST(WindowStart, AMissingLibraryIsNamedInTheReason) {
  Window::SdlLibrary sdl;
  std::string error;
  EXPECT_FALSE(Window::LoadSdl("libSDL2-not-here.so.0", sdl, error));
  EXPECT_EQ(error.rfind("libSDL2-not-here.so.0 cannot be loaded", 0), 0u) << error;
  EXPECT_EQ(sdl.Handle, nullptr);
}

TEST(WindowStart, ADisplayIsNamedByEitherVariableAndOnlyItsDriversAreTried) {
  struct Case {
    const char* X11;
    const char* Wayland;
    bool Named;
    const char* Drivers;
  };
  const Case cases[] = {
      {":0", nullptr, true, "x11"},
      {nullptr, "wayland-0", true, "wayland"},
      {"", "wayland-0", true, "wayland"},
      {":1", "wayland-0", true, "x11,wayland"},
      {"", "", false, ""},
      {nullptr, nullptr, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Window::DisplayNamed(c.X11, c.Wayland), c.Named) << c.Drivers;
    EXPECT_EQ(Window::VideoDrivers(c.X11, c.Wayland), c.Drivers);
  }
}

}  // namespace
