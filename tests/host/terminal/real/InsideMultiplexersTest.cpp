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
// colours as the depth sends them (the multiplexer passes 24-bit colours on to a terminal outside
// that takes them, and the table's entries as they are), and its cursor; empty when it shows the
// frame.
std::string FrameDifference(const Emulator& screen, bool cursorVisible,
                            const Headless::Frame& frame, Terminal::ColourDepth depth, int rows) {
  const std::string visible = screen.DifferenceFrom(frame.Cells.data(), true, depth, rows);
  const std::string hidden = screen.DifferenceFrom(frame.Cells.data(), false, depth, rows);
  if (!visible.empty() && !hidden.empty()) return "the cells differ: " + visible;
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

  // Waits until the window's first rows (all 25 unless told) show the frame; how it still
  // differs when it did not in time, and what it showed.
  std::string WaitForFrame(const Headless::Frame& frame, Terminal::ColourDepth depth,
                           int rows = 25) {
    const auto shows = [&](const Emulator& screen) {
      return FrameDifference(screen, screen.CursorVisible(), frame, depth, rows).empty();
    };
    if (session_->WaitFor(shows, WaitMilliseconds)) return std::string();
    const Emulator& screen = session_->Screen();
    return FrameDifference(screen, screen.CursorVisible(), frame, depth, rows) + "\nshown:\n" +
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

// The environment a multiplexer starts in: a terminal that says it takes 24-bit colours, or one
// that does not say.
std::vector<std::string> MultiplexerEnvironment(const Workspace& folder, bool colorterm) {
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8",
                                          "HOME=" + folder.Path()};
  if (colorterm) environment.emplace_back("COLORTERM=truecolor");
  return environment;
}

// tmux with the program in a session of its own, without a status line unless one is asked for,
// told that the terminal outside takes 24-bit colours (as a user of such a terminal tells it);
// with a short escape-time unless tmux's own default (500 ms) is asked for.
std::unique_ptr<Multiplexer> StartTmux(const std::string& tmux, const Workspace& folder,
                                       const std::string& term, bool colorterm,
                                       bool defaultEscapeTime = false, bool statusLine = false) {
  folder.WriteFile("tmux.conf", std::string("set -g default-terminal tmux-256color\n") +
                                    (statusLine ? "set -g status on\n" : "set -g status off\n") +
                                    "set -as terminal-features ',xterm-256color:RGB'\n" +
                                    (defaultEscapeTime ? "" : "set -g escape-time 50\n"));
  const std::vector<std::string> server = {
      tmux, "-u", "-f", folder.PathOf("tmux.conf"), "-S", folder.PathOf("tmux.socket")};
  std::vector<std::string> start = server;
  for (const std::string& word : {std::string("new-session"), std::string("-s"), std::string("zol"),
                                  ProgramCommand(folder.Path(), term)}) {
    start.push_back(word);
  }
  std::vector<std::string> quit = server;
  quit.push_back("kill-server");
  return std::make_unique<Multiplexer>(start, quit, MultiplexerEnvironment(folder, colorterm));
}

// GNU screen with the program in its only window, without the start-up message.
std::unique_ptr<Multiplexer> StartScreen(const std::string& screen, const Workspace& folder,
                                         const std::string& term, bool colorterm) {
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
  std::vector<std::string> environment = MultiplexerEnvironment(folder, colorterm);
  environment.push_back("SHELL=/bin/sh");
  environment.push_back("SCREENDIR=" + sockets);
  return std::make_unique<Multiplexer>(start, quit, environment);
}

// A multiplexer the tour runs in, the TERM set inside it (empty: the multiplexer's own), whether
// the terminal outside sets COLORTERM, and the colours the program must pick there: 24-bit in
// tmux, which names itself when asked, and the 256-colour table in screen, whatever else is said.
struct Setting {
  const char* Name;
  const char* Tool;
  const char* Term;
  bool Colorterm;
  Terminal::ColourDepth Depth;
  bool StatusLine = false;  // tmux's, which leaves the program 24 rows of the terminal's 25
};

const Setting Settings[] = {
    {"TmuxWithItsOwnTerm", "tmux", "", true, Terminal::ColourDepth::TrueColour},
    {"TmuxWithXterm256color", "tmux", "xterm-256color", true, Terminal::ColourDepth::TrueColour},
    {"TmuxWithoutColorterm", "tmux", "", false, Terminal::ColourDepth::TrueColour},
    {"TmuxWithScreensTerm", "tmux", "screen", false, Terminal::ColourDepth::TrueColour},
    {"TmuxWithItsStatusLine", "tmux", "", true, Terminal::ColourDepth::TrueColour, true},
    {"ScreenWithItsOwnTerm", "screen", "", true, Terminal::ColourDepth::Palette256},
    {"ScreenWithXterm256color", "screen", "xterm-256color", true,
     Terminal::ColourDepth::Palette256},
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
  const Headless::RunResult expected =
      HeadlessFrames(KeyLine({std::begin(TourKeys), std::end(TourKeys)}));
  ASSERT_EQ(expected.Frames.size(), std::size(TourKeys) + 1);

  Workspace folder;
  folder.CopyBuiltProgram();
  chmod(folder.PathOf("Zol-05.Exe").c_str(), 0755);
  const std::unique_ptr<Multiplexer> multiplexer =
      std::string(setting.Tool) == "tmux"
          ? StartTmux(tool, folder, setting.Term, setting.Colorterm, false, setting.StatusLine)
          : StartScreen(tool, folder, setting.Term, setting.Colorterm);
  const int rows = setting.StatusLine ? 24 : 25;
  for (std::size_t i = 0; i < expected.Frames.size(); i++) {
    SCOPED_TRACE("after " + std::to_string(i) + " keys" +
                 (i > 0 ? std::string(", the last ") + TourKeys[i - 1] : std::string()));
    const Headless::Frame frame =
        setting.StatusLine ? WithoutARow(expected.Frames[i]) : expected.Frames[i];
    const std::string difference = multiplexer->WaitForFrame(frame, setting.Depth, rows);
    ASSERT_TRUE(difference.empty()) << difference << "expected:\n" << Headless::FrameText(frame);
    if (i < std::size(TourKeys)) multiplexer->Press(TourKeys[i]);
  }
  // One more Escape leaves the menu and ends the program, which the window's shell notes.
  multiplexer->Press("Esc");
  EXPECT_EQ(folder.WaitForFile("exit-code", WaitMilliseconds), "0\n");
}

// With tmux's default escape-time an Escape and the key pressed after it within half a second
// reach the program in one read (ESC ESC [ B for Escape and Down, ESC ESC for two Escapes): each
// must count as the key it was, also where the program drops the keys typed ahead.
TEST(InsideTmux, EveryEscapeCountsWithItsDefaultEscapeTime) {
  const std::string tool = ToolPath("tmux");
  if (tool.empty()) GTEST_SKIP() << "tmux is not installed";
  const char* const keys[] = {"Down", "Enter", "Enter", "Esc", "Down", "Enter", "Esc", "Esc"};
  const Headless::RunResult expected = HeadlessFrames(KeyLine({std::begin(keys), std::end(keys)}));
  ASSERT_EQ(expected.Frames.size(), std::size(keys) + 1);

  Workspace folder;
  folder.CopyBuiltProgram();
  chmod(folder.PathOf("Zol-05.Exe").c_str(), 0755);
  const std::unique_ptr<Multiplexer> tmux = StartTmux(tool, folder, "", true, true);
  // Each step: the keys pressed 100 ms apart, and the frame they lead to.
  const std::pair<std::vector<const char*>, std::size_t> steps[] = {
      {{}, 0},
      {{"Down"}, 1},
      {{"Enter"}, 2},
      {{"Enter"}, 3},        // the section's first article
      {{"Esc", "Down"}, 5},  // back to the list, then its second entry
      {{"Enter"}, 6},        // that article
      {{"Esc", "Esc"}, 8},   // back to the list and on to the menu
  };
  for (const auto& [pressed, frame] : steps) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (std::size_t i = 0; i < pressed.size(); i++) {
      if (i > 0) usleep(100 * 1000);
      tmux->Press(pressed[i]);
    }
    const std::string difference =
        tmux->WaitForFrame(expected.Frames[frame], Terminal::ColourDepth::TrueColour);
    ASSERT_TRUE(difference.empty()) << difference << "expected:\n"
                                    << Headless::FrameText(expected.Frames[frame]);
  }
  tmux->Press("Esc");
  EXPECT_EQ(folder.WaitForFile("exit-code", WaitMilliseconds), "0\n");
}

// The test's name for a setting.
std::string SettingName(const ::testing::TestParamInfo<Setting>& setting) {
  return setting.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, InsideMultiplexer, ::testing::ValuesIn(Settings),
                         SettingName);

}  // namespace
