// The built program inside the real multiplexers people run it in, tmux and GNU screen, each with
// its own TERM and with TERM=xterm-256color set inside (a common setting, which describes the
// terminal outside rather than the multiplexer), started from a terminal that sets
// COLORTERM=truecolor (as VTE, konsole, kitty and alacritty do), which the multiplexer passes on.
// Over a tour of the menu, a list and an article scrolled every way, what the multiplexer shows
// must be the headless host's frame for the same keys, cell by cell, as the multiplexer draws its
// window on the terminal it is attached to (here a libvterm emulator): glyphs and colours as a user
// sees them. (Neither tool's own dump serves: screen's hardcopy has no colours, and tmux's
// capture-pane leaves out the colour of cells a program erased.) And in a tmux window of 80x25
// with its status line, which leaves the program 80x24: every frame without the row that holds
// the least.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/headless/Headless.h"
#include "support/Emulator.h"
#include "support/PtySession.h"
#include "support/Screens.h"
#include "support/Workspace.h"

namespace {

// How long a screen may take to show: the multiplexers are slow on a busy machine.
constexpr int WaitMilliseconds = 20000;

// The keys of the tour, by the headless host's names: down the menu to the second section, its
// list, down to its second article, every scroll key in it, back to the list and to the menu.
const char* const TourKeys[] = {"Down", "Enter", "Down", "Enter", "Down", "Down",
                                "PgDn", "Up",    "End",  "Home",  "Esc",  "Esc"};

// The path of a tool in the system's folders, or empty when it is not installed.
std::string ToolPath(const std::string& name) {
  for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    const std::string path = std::string(folder) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return std::string();
}

// The shell command a multiplexer's window runs: the program from its folder, with TERM set to
// the given one unless that is empty, and its exit code noted in a file.
std::string ProgramCommand(const std::string& folder, const std::string& term) {
  const std::string setting = term.empty() ? std::string() : "TERM=" + term + " ";
  return "cd '" + folder + "' && " + setting + "./Zol-05.Exe; echo $? > exit-code";
}

// How the emulator differs from the frame: its cells (blinking ones in either phase) with the
// colours as any one depth sends them (which depth reaches the outer terminal is the program's and
// the multiplexer's to choose), and its cursor; empty when it shows the frame.
std::string FrameDifference(const Emulator& screen, bool cursorVisible,
                            const Headless::Frame& frame, int rows) {
  const std::pair<Terminal::ColourDepth, const char*> depths[] = {
      {Terminal::ColourDepth::TrueColour, "24-bit"},
      {Terminal::ColourDepth::Palette256, "256 colours"},
      {Terminal::ColourDepth::Ansi16, "16 colours"}};
  std::string differences;
  bool cellsShown = false;
  for (const auto& [depth, name] : depths) {
    const std::string visible = screen.DifferenceFrom(frame.Cells.data(), true, depth, rows);
    const std::string hidden = screen.DifferenceFrom(frame.Cells.data(), false, depth, rows);
    cellsShown |= visible.empty() || hidden.empty();
    differences += std::string("\n  as ") + name + ": " + visible;
  }
  if (!cellsShown) return "the cells differ:" + differences;
  if (frame.CursorHidden()) return cursorVisible ? "the cursor shows" : std::string();
  if (!cursorVisible) return "the cursor is hidden";
  if (screen.CursorColumn() != frame.CursorColumn - 1 || screen.CursorRow() != frame.CursorRow - 1)
    return "the cursor stands elsewhere";
  return std::string();
}

// What the emulator shows, row by row, for failure messages.
std::string ShownText(const Emulator& screen) {
  std::string text;
  for (int row = 0; row < 25; row++) text += screen.RowText(row) + "\n";
  return text;
}

// Becomes the command line with exactly the environment given; never returns.
[[noreturn]] void Exec(const std::vector<std::string>& command,
                       const std::vector<std::string>& environment) {
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  std::vector<char*> variables;
  for (const std::string& variable : environment)
    variables.push_back(const_cast<char*>(variable.c_str()));
  variables.push_back(nullptr);
  execve(command[0].c_str(), arguments.data(), variables.data());
  _exit(127);
}

// Runs a command line to its end, its output discarded, with exactly the environment given.
void RunQuietly(const std::vector<std::string>& command,
                const std::vector<std::string>& environment) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; fd++) dup2(null, fd);
    Exec(command, environment);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

// A multiplexer of the test's own (its sockets in the test's folder) with the program in its only
// window, attached to a terminal of the test's (an xterm-256color, as libvterm is): what the
// multiplexer draws there is what a user sees.
class Multiplexer {
 public:
  // Starts the multiplexer's command line; quit is the one that ends its server, whatever
  // happened.
  Multiplexer(const std::vector<std::string>& start, std::vector<std::string> quit,
              std::vector<std::string> environment)
      : quit_(std::move(quit)), environment_(std::move(environment)) {
    environment_.push_back("TERM=xterm-256color");
    const std::vector<std::string> variables = environment_;
    session_ = std::make_unique<PtySession>([start, variables] { Exec(start, variables); });
  }
  ~Multiplexer() { RunQuietly(quit_, environment_); }
  Multiplexer(const Multiplexer&) = delete;
  Multiplexer& operator=(const Multiplexer&) = delete;

  // Waits until the window's first rows show the frame; how it still differs when it did not in
  // time, and what it showed.
  std::string WaitForFrame(const Headless::Frame& frame, int rows) {
    const auto shows = [&](const Emulator& screen) {
      return FrameDifference(screen, screen.CursorVisible(), frame, rows).empty();
    };
    if (session_->WaitFor(shows, WaitMilliseconds)) return std::string();
    const Emulator& screen = session_->Screen();
    return FrameDifference(screen, screen.CursorVisible(), frame, rows) + "\nshown:\n" +
           ShownText(screen);
  }

  // Presses a key of the tour, as an xterm sends it in the keypad mode the multiplexer puts it in.
  void Press(const std::string& key) {
    const std::pair<const char*, const char*> keys[] = {
        {"Up", "\x1bOA"},  {"Down", "\x1bOB"}, {"PgDn", "\x1b[6~"}, {"Home", "\x1bOH"},
        {"End", "\x1bOF"}, {"Enter", "\r"},    {"Esc", "\x1b"}};
    for (const auto& [name, bytes] : keys) {
      if (key == name) session_->Type(bytes);
    }
  }

 private:
  std::vector<std::string> quit_;
  std::vector<std::string> environment_;
  std::unique_ptr<PtySession> session_;
};

// tmux with the program in a session of its own, with its status line or without.
std::unique_ptr<Multiplexer> StartTmux(const std::string& tmux, const Workspace& folder,
                                       const std::string& term, bool statusLine) {
  folder.WriteFile("tmux.conf", std::string("set -g default-terminal tmux-256color\n") +
                                    (statusLine ? "set -g status on\n" : "set -g status off\n") +
                                    "set -g escape-time 50\n");
  const std::vector<std::string> server = {
      tmux, "-u", "-f", folder.PathOf("tmux.conf"), "-S", folder.PathOf("tmux.socket")};
  std::vector<std::string> start = server;
  for (const std::string& word : {std::string("new-session"), std::string("-s"), std::string("zol"),
                                  ProgramCommand(folder.Path(), term)}) {
    start.push_back(word);
  }
  std::vector<std::string> quit = server;
  quit.push_back("kill-server");
  return std::make_unique<Multiplexer>(
      start, quit,
      std::vector<std::string>{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "COLORTERM=truecolor",
                               "HOME=" + folder.Path()});
}

// GNU screen with the program in its only window, without the start-up message.
std::unique_ptr<Multiplexer> StartScreen(const std::string& screen, const Workspace& folder,
                                         const std::string& term) {
  // autodetach off: the session ends with its terminal rather than living on detached.
  folder.WriteFile("screenrc",
                   "startup_message off\ndeflogin off\nvbell off\nmaptimeout 50\n"
                   "autodetach off\n");
  const std::string sockets = folder.PathOf("sockets");
  mkdir(sockets.c_str(), 0700);
  const std::vector<std::string> start = {
      screen, "-U",      "-c", folder.PathOf("screenrc"),          "-S",
      "zol",  "/bin/sh", "-c", ProgramCommand(folder.Path(), term)};
  const std::vector<std::string> quit = {screen, "-S", "zol", "-X", "quit"};
  return std::make_unique<Multiplexer>(
      start, quit,
      std::vector<std::string>{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "COLORTERM=truecolor",
                               "SHELL=/bin/sh", "HOME=" + folder.Path(), "SCREENDIR=" + sockets});
}

// A multiplexer the tour runs in, and the TERM set inside it (empty: the multiplexer's own).
struct Setting {
  const char* Name;
  const char* Tool;
  const char* Term;
  bool StatusLine = false;  // tmux's, which leaves the program 24 rows of the terminal's 25
};

const Setting Settings[] = {
    {"TmuxWithItsOwnTerm", "tmux", ""},
    {"TmuxWithXterm256color", "tmux", "xterm-256color"},
    {"TmuxWithItsStatusLine", "tmux", "", true},
    {"ScreenWithItsOwnTerm", "screen", ""},
    {"ScreenWithXterm256color", "screen", "xterm-256color"},
};

// Names the setting in messages.
void PrintTo(const Setting& setting, std::ostream* out) {
  *out << setting.Name;
}

class InsideMultiplexer : public ::testing::TestWithParam<Setting> {};

TEST_P(InsideMultiplexer, TheTourLooksAsTheHeadlessHostsFrames) {
  const Setting& setting = GetParam();
  const std::string tool = ToolPath(setting.Tool);
  if (tool.empty()) GTEST_SKIP() << setting.Tool << " is not installed";
  const Headless::RunResult expected = [] {
    Workspace other;
    other.CopyBuiltProgram();
    std::string keys;
    for (const char* key : TourKeys) keys += std::string(keys.empty() ? "" : " ") + key;
    return other.Run(keys);
  }();
  ASSERT_EQ(expected.Frames.size(), std::size(TourKeys) + 1);

  Workspace folder;
  folder.CopyBuiltProgram();
  chmod(folder.PathOf("Zol-05.Exe").c_str(), 0755);
  const std::unique_ptr<Multiplexer> multiplexer =
      std::string(setting.Tool) == "tmux"
          ? StartTmux(tool, folder, setting.Term, setting.StatusLine)
          : StartScreen(tool, folder, setting.Term);
  const int rows = setting.StatusLine ? 24 : 25;
  for (std::size_t i = 0; i < expected.Frames.size(); i++) {
    SCOPED_TRACE("after " + std::to_string(i) + " keys" +
                 (i > 0 ? std::string(", the last ") + TourKeys[i - 1] : std::string()));
    const Headless::Frame frame =
        setting.StatusLine ? WithoutARow(expected.Frames[i]) : expected.Frames[i];
    const std::string difference = multiplexer->WaitForFrame(frame, rows);
    ASSERT_TRUE(difference.empty()) << difference << "expected:\n" << Headless::FrameText(frame);
    if (i < std::size(TourKeys)) multiplexer->Press(TourKeys[i]);
  }
  // One more Escape leaves the menu and ends the program, which the window's shell notes.
  multiplexer->Press("Esc");
  EXPECT_EQ(folder.WaitForFile("exit-code", WaitMilliseconds), "0\n");
}

// The test's name for a setting.
std::string SettingName(const ::testing::TestParamInfo<Setting>& setting) {
  return setting.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, InsideMultiplexer, ::testing::ValuesIn(Settings),
                         SettingName);

}  // namespace
