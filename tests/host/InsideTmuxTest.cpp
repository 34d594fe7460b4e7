// The built program inside a real tmux: started in a pane of a tmux server of the test's own,
// typed at through tmux (which sends the keys as the pane's modes ask), and the pane's contents
// as tmux keeps them (cells, colours, cursor) compared with the headless host's frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Emulator.h"
#include "host/headless/Headless.h"
#include "support/Workspace.h"

namespace {

constexpr Terminal::ColourDepth PaneDepth = Terminal::ColourDepth::Palette256;  // tmux-256color
// How long a screen may take to show: tmux's own commands are slow on a busy machine.
constexpr long long WaitMilliseconds = 20000;

// The path of tmux, or empty when it is not installed.
std::string TmuxPath() {
  for (const char* path : {"/usr/bin/tmux", "/bin/tmux", "/usr/local/bin/tmux"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return std::string();
}

// The monotonic clock in milliseconds.
long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A tmux server of the test's own, on a socket in the test's folder.
class Tmux {
 public:
  Tmux(std::string tmux, std::string folder)
      : tmux_(std::move(tmux)), folder_(std::move(folder)), socket_(folder_ + "/tmux.socket") {}
  ~Tmux() { Run({"kill-server"}); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Runs a tmux command against the server; what it printed.
  std::string Run(const std::vector<std::string>& command) const {
    int output[2];
    if (pipe(output) != 0) return std::string();
    const pid_t child = fork();
    if (child == 0) {
      dup2(output[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDERR_FILENO);
      std::vector<std::string> words = {tmux_, "-u", "-f", folder_ + "/tmux.conf", "-S", socket_};
      words.insert(words.end(), command.begin(), command.end());
      std::vector<char*> arguments;
      for (std::string& word : words) arguments.push_back(word.data());
      arguments.push_back(nullptr);
      char* const environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"),
                                   const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
      execve(tmux_.c_str(), arguments.data(), environment);
      _exit(127);
    }
    close(output[1]);
    // The server a first command starts keeps the pipe open: read until the command has ended.
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    std::string text;
    bool ended = false;
    while (true) {
      char bytes[4096];
      ssize_t count = 0;
      while ((count = read(output[0], bytes, sizeof bytes)) > 0) {
        text.append(bytes, static_cast<std::size_t>(count));
      }
      if (ended) break;
      pollfd ready{output[0], POLLIN, 0};
      poll(&ready, 1, 10);
      ended = waitpid(child, nullptr, WNOHANG) == child;
    }
    close(output[0]);
    return text;
  }

  // The pane as a terminal would show it: what tmux reports of its cells and colours, replayed
  // into an emulator, and its cursor.
  void Capture(Emulator& screen, bool& cursorVisible) const {
    std::string lines = Run({"capture-pane", "-p", "-e", "-N", "-t", "zol"});
    if (!lines.empty() && lines.back() == '\n') lines.pop_back();  // no scroll after the last
    std::string bytes = "\x1b[0m\x1b[H\x1b[2J";
    for (char c : lines) {
      if (c == '\n') bytes += "\r\n";
      if (c != '\n') bytes += c;
    }
    screen.Feed(bytes);
    cursorVisible = Run({"display-message", "-p", "-t", "zol", "#{cursor_flag}"}) == "1\n";
  }

 private:
  std::string tmux_;
  std::string folder_;
  std::string socket_;
};

TEST(InsideTmux, TheTourLooksAsInAPlainTerminal) {
  const std::string tmux = TmuxPath();
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  const char* const keys[] = {"Down",     "Enter", "Down", "Enter", "Down",   "Down",
                              "PageDown", "Up",    "End",  "Home",  "Escape", "Escape"};
  const Headless::RunResult expected = [] {
    Workspace other;
    other.CopyBuiltProgram();
    return other.Run("Down Enter Down Enter Down Down PgDn Up End Home Esc Esc");
  }();
  ASSERT_EQ(expected.Frames.size(), std::size(keys) + 1);

  Workspace folder;
  folder.CopyBuiltProgram();
  folder.WriteFile("tmux.conf",
                   "set -g default-terminal tmux-256color\n"
                   "set -g remain-on-exit on\n");
  Tmux server(tmux, folder.Path());
  server.Run({"new-session", "-d", "-x", "80", "-y", "25", "-s", "zol",
              "cd '" + folder.Path() + "' && ./Zol-05.Exe; echo $? > exit-code"});
  for (std::size_t i = 0; i < expected.Frames.size(); i++) {
    SCOPED_TRACE("after " + std::to_string(i) + " keys");
    const Headless::Frame& frame = expected.Frames[i];
    Emulator screen(80, 25);
    bool cursorVisible = true;
    std::string difference = "never captured";
    for (const long long deadline = Now() + WaitMilliseconds; Now() < deadline;) {
      server.Capture(screen, cursorVisible);
      difference = screen.DifferenceFrom(frame.Cells.data(), true, PaneDepth);
      if (difference.empty() && !cursorVisible) break;
      usleep(20000);
    }
    ASSERT_EQ(difference, "") << "expected:\n" << Headless::FrameText(frame);
    EXPECT_FALSE(cursorVisible);
    if (i < std::size(keys)) server.Run({"send-keys", "-t", "zol", keys[i]});
  }
  // One more Escape leaves the menu and ends the program, which the pane's shell notes (tmux
  // itself is slow to tell, on a busy machine).
  server.Run({"send-keys", "-t", "zol", "Escape"});
  std::string exitCode;
  for (const long long deadline = Now() + WaitMilliseconds; Now() < deadline && exitCode.empty();) {
    usleep(20000);
    exitCode = folder.ReadFile("exit-code");
  }
  EXPECT_EQ(exitCode, "0\n") << server.Run({"capture-pane", "-p", "-t", "zol"});
}

}  // namespace
