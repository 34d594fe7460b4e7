// The X side of the window tests: Xvfb with -displayfd, the program as a child process, xdotool
// and xwd through the shell, and the close request through Xlib.
#include "support/XvfbSession.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/HostClock.h"
#include "support/ProcessStat.h"

namespace RenderTest {

namespace {

// Sleeps a little between tries.
void Pause(int milliseconds) {
  // The time goes wholly into the nanosecond field, which nanosleep accepts only below one second,
  // so milliseconds must stay under 1000. The callers here pass 20, 100 and 120.
  timespec pause{0, static_cast<long>(milliseconds) * 1000000L};
  nanosleep(&pause, nullptr);
}

// A big-endian 32-bit number at bytes.
std::uint32_t Big32(const std::uint8_t* bytes) {
  return (static_cast<std::uint32_t>(bytes[0]) << 24) |
         (static_cast<std::uint32_t>(bytes[1]) << 16) |
         (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

// The lowest set bit of a colour mask, to shift its channel down.
int ShiftOf(std::uint32_t mask) {
  // A mask of 0xFF0000 gives 16 and 0x0000FF gives 0. The test for zero ends the loop for an empty
  // mask, which has no set bit to stop at.
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    shift++;
  }
  return shift;
}

// A window dump of xwd (ZPixmap, 24 or 32 bits a pixel, true colour) as an image.
Render::Image ParseXwd(const std::vector<std::uint8_t>& dump) {
  Render::Image image;
  // The fixed part of the header is 25 words of 4 bytes, so from here on every field read below
  // (the highest is 19) lies inside the dump. An empty dump, as from a failed xwd, leaves here as
  // a 0x0 image.
  if (dump.size() < 100) return image;
  const auto field = [&dump](int index) { return Big32(dump.data() + index * 4); };
  const std::uint32_t headerSize = field(0);
  const std::uint32_t format = field(2);
  const int width = static_cast<int>(field(4));
  const int height = static_cast<int>(field(5));
  const std::uint32_t byteOrder = field(7);
  const std::uint32_t bitsPerPixel = field(11);
  const std::uint32_t bytesPerLine = field(12);
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  const std::uint32_t colours = field(19);
  // The pixels follow the header, whose size includes the window's name, and a colour map of 12
  // bytes an entry. A header of 107 bytes with 256 colours puts them at 107 + 3072 = 3179.
  const std::size_t dataAt = headerSize + colours * 12;
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) ||
      dataAt + static_cast<std::size_t>(height) * bytesPerLine > dump.size()) {
    return image;
  }
  image.Width = width;
  image.Height = height;
  image.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  const std::size_t pixelBytes = bitsPerPixel / 8;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      // Rows are stepped by bytesPerLine and not by width times pixelBytes, because a row may be
      // padded at its end.
      const std::uint8_t* at = dump.data() + dataAt + static_cast<std::size_t>(y) * bytesPerLine +
                               static_cast<std::size_t>(x) * pixelBytes;
      std::uint32_t pixel = 0;
      for (std::size_t b = 0; b < pixelBytes; b++) {
        // Byte order 0 means the lowest byte comes first: the bytes 33 22 11 00 (hexadecimal) make
        // the pixel 0x00112233, and a red mask of 0xFF0000 then yields 0x11. In the other order
        // the first byte gets the highest shift.
        const std::size_t shift = byteOrder == 0 ? 8 * b : 8 * (pixelBytes - 1 - b);
        pixel |= static_cast<std::uint32_t>(at[b]) << shift;
      }
      for (int channel = 0; channel < 3; channel++) {
        image.Pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                         3 +
                     static_cast<std::size_t>(channel)] =
            static_cast<std::uint8_t>((pixel & masks[channel]) >> ShiftOf(masks[channel]));
      }
    }
  }
  return image;
}

}  // namespace

XvfbSession::XvfbSession() {
  if (!HaveCommand("Xvfb")) {
    problem_ = "Xvfb is not installed (Debian: apt-get install xvfb)";
    return;
  }
  // Xvfb writes the number of the display it chose into this pipe once it is ready, so reading a
  // whole line from it both names the display and shows that clients can connect.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    problem_ = "no pipe for Xvfb";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(pipeFds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const std::string fd = std::to_string(pipeFds[1]);
    // -noreset: the server keeps running as it was when its last client goes (xdotool's
    // searches come and go), instead of resetting while the program under test connects.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x880x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only when Xvfb could not be executed. _exit skips the exit handlers and stream
    // buffers the child copied from the test process.
    _exit(127);
  }
  // The parent must drop its own write end, or the read below would never see the end of the pipe
  // when Xvfb dies early and the loop would run on to its 15-second deadline.
  close(pipeFds[1]);
  std::string number;
  const long long deadline = HostClock::NowMilliseconds() + 15000;
  pollfd watched{pipeFds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && HostClock::NowMilliseconds() < deadline) {
    if (poll(&watched, 1, 200) <= 0) continue;
    char bytes[32];
    const ssize_t count = read(pipeFds[0], bytes, sizeof bytes);
    if (count <= 0) break;
    number.append(bytes, static_cast<std::size_t>(count));
  }
  close(pipeFds[0]);
  if (number.find('\n') == std::string::npos) {
    problem_ = "Xvfb did not start (it named no display)";
    return;
  }
  // The line "3" becomes the display ":3". Setting display_ is what makes Started() true, so it
  // happens only after a full line was read.
  display_ = ":" + number.substr(0, number.find('\n'));
}

XvfbSession::~XvfbSession() {
  // pid_ is also set when Xvfb was forked but named no display, so a failed start is ended and
  // collected here too.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

ChildProgram::ChildProgram(const std::string& program, const std::string& folder,
                           const std::vector<std::string>& environment,
                           const std::string& outputFile)
    : ChildProgram(std::vector<std::string>{program}, folder, environment, outputFile) {}

ChildProgram::ChildProgram(const std::vector<std::string>& command, const std::string& folder,
                           const std::vector<std::string>& environment,
                           const std::string& outputFile) {
  pid_ = fork();
  // The parent returns here, also after a failed fork, which leaves pid_ at -1. Everything below
  // runs in the child, which must end in execve or _exit and never return into the test's code.
  if (pid_ != 0) return;
  // Changing folder comes first, so a relative output file or program path is taken from the new
  // folder. Exit code 126 tells a missing folder from 127, a program that could not be executed.
  if (chdir(folder.c_str()) != 0) _exit(126);
  const int null = open("/dev/null", O_RDONLY);
  const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(null, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(output, STDERR_FILENO);
  // execve takes arrays of pointers closed by a null pointer. They point into the caller's
  // strings, which stay alive until the call replaces the process.
  std::vector<char*> variables;
  for (const std::string& variable : environment) {
    variables.push_back(const_cast<char*>(variable.c_str()));
  }
  variables.push_back(nullptr);
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  execve(command[0].c_str(), arguments.data(), variables.data());
  _exit(127);
}

ChildProgram::~ChildProgram() {
  // A collected process must not be signalled, since the system may have given its number to
  // another one. SIGKILL cannot be ignored, so the wait that follows comes to an end.
  if (pid_ <= 0 || reaped_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
}

std::optional<int> ChildProgram::WaitForExit(int milliseconds) {
  const long long deadline = HostClock::NowMilliseconds() + milliseconds;
  while (!reaped_) {
    // The check comes before the deadline, so a time of 0 still looks once. A successful waitpid
    // uses up the exit status, so reaped_ and status_ keep it and later calls give the same
    // answer.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      reaped_ = true;
      break;
    }
    if (HostClock::NowMilliseconds() >= deadline) return std::nullopt;
    Pause(20);
  }
  if (!WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

bool ChildProgram::Running() {
  // WaitForExit gives nothing both for a running program and for one ended by a signal. It must be
  // called first, as it updates reaped_, which tells the two apart.
  return !WaitForExit(0).has_value() && !reaped_;
}

bool ChildProgram::WaitUntilIdle(int milliseconds) {
  // A window of time in which the program sleeps at its end and uses at most a third of the
  // processor: a program that waits for a key still wakes to blink (a slow, sanitized build
  // takes a while to draw each phase), one that works uses it all.
  constexpr int WindowMilliseconds = 120;
  // With 100 ticks a second this is 100 * 120 / 3000 = 4 ticks, a third of the 12 that pass in one
  // window.
  const long long mostTicks = sysconf(_SC_CLK_TCK) * WindowMilliseconds / 3000;
  const long long deadline = HostClock::NowMilliseconds() + milliseconds;
  ProcessStat before = ReadProcessStat(pid_);
  while (HostClock::NowMilliseconds() < deadline) {
    Pause(WindowMilliseconds);
    const ProcessStat now = ReadProcessStat(pid_);
    if (now.State == 0) return false;
    if (now.State == 'S' && now.Ticks - before.Ticks <= mostTicks) return true;
    // Each window is measured from the end of the previous one, so heavy work at the start does
    // not count against a later quiet window.
    before = now;
  }
  std::fprintf(stderr, "the program never slept: state %c, %lld ticks of the processor\n",
               before.State, before.Ticks);
  return false;
}

std::string RunOnDisplay(const std::string& display, const std::string& command) {
  // No X tool may hold a test for long, whatever the display does.
  const std::string line = "DISPLAY='" + display + "' timeout 10 " + command + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string output;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  // A command stopped by timeout exits non-zero, so its partial output is dropped as well.
  return pclose(pipe) == 0 ? output : "";
}

bool HaveCommand(const std::string& name) {
  return std::system(("command -v '" + name + "' >/dev/null 2>&1").c_str()) == 0;
}

std::string FindWindow(const std::string& display, const std::string& title, int milliseconds) {
  const long long deadline = HostClock::NowMilliseconds() + milliseconds;
  do {
    // xdotool treats the title as a pattern and prints one window number a line, of which the
    // first is used. Finding none is a failure, so the output is empty and the search repeats, at
    // least one try being made even for a time of 0.
    const std::string found = RunOnDisplay(display, "xdotool search --name '" + title + "'");
    if (!found.empty()) return found.substr(0, found.find('\n'));
    Pause(100);
  } while (HostClock::NowMilliseconds() < deadline);
  return "";
}

Render::Image Screenshot(const std::string& display, const std::string& window) {
  const std::string dump = RunOnDisplay(display, "xwd -silent -id " + window);
  return ParseXwd(std::vector<std::uint8_t>(dump.begin(), dump.end()));
}

bool CloseWindow(const std::string& display, const std::string& window) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  // The window number is decimal text, as xdotool prints it.
  event.xclient.window = std::strtoul(window.c_str(), nullptr, 10);
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the X server sends the event to the client that created the window.
  // The result tells only that the request was sent, so a caller has to wait for the program's end
  // separately.
  const Status sent = XSendEvent(connection, event.xclient.window, False, NoEventMask, &event);
  XFlush(connection);
  XCloseDisplay(connection);
  return sent != 0;
}

}  // namespace RenderTest
