// What the window tests need of X: a virtual display of their own (Xvfb, on a free display
// number it picks itself), the reader started on it without a terminal, and the X tools that
// find, screenshot, type into and close its window.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "render/Picture.h"

namespace RenderTest {

// A running Xvfb, ended with the object.
class XvfbSession {
 public:
  // Starts Xvfb with one 1600x880 screen of 24-bit colour (room for a window at scale 2, too
  // low for the reader to open at that scale); Started() tells whether it did.
  XvfbSession();
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  bool Started() const { return !display_.empty(); }
  // Why it did not start.
  const std::string& Problem() const { return problem_; }
  // The display's name, such as ":1".
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string problem_;
};

// A program started by a test, with its standard input from /dev/null and its output into files.
class ChildProgram {
 public:
  // Starts the program in the folder with exactly the environment given ("NAME=value").
  ChildProgram(const std::string& program, const std::string& folder,
               const std::vector<std::string>& environment, const std::string& outputFile);
  // Starts a command line (the program's path, then its arguments) likewise.
  ChildProgram(const std::vector<std::string>& command, const std::string& folder,
               const std::vector<std::string>& environment, const std::string& outputFile);
  ~ChildProgram();  // kills it if it still runs
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Waits up to the time for the program to end; its exit code, or nothing if it still runs
  // (or was ended by a signal, which a test reports as a failure).
  std::optional<int> WaitForExit(int milliseconds);
  // True while the program has not ended.
  bool Running();
  // Waits up to the time until the program sleeps without using the processor for a while, as it
  // does when it waits for a key (keys typed while it still draws may be thrown away, as the PC's
  // program flushes the keyboard before it reads); false when it never did.
  bool WaitUntilIdle(int milliseconds);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// The output of a shell command run with DISPLAY set to the display; empty when it failed.
std::string RunOnDisplay(const std::string& display, const std::string& command);

// Whether a command is on the PATH.
bool HaveCommand(const std::string& name);

// The window of the title, waiting up to the time for it to appear; "" when none did.
std::string FindWindow(const std::string& display, const std::string& title, int milliseconds);

// A screenshot of the window's contents (through xwd); 0x0 when it cannot be taken.
Render::Image Screenshot(const std::string& display, const std::string& window);

// Asks the window to close, as a desktop's close button does (WM_DELETE_WINDOW).
bool CloseWindow(const std::string& display, const std::string& window);

}  // namespace RenderTest
