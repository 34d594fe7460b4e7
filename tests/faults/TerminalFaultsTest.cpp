// Faults of the terminal around the built program, at the screens deep inside it: input that
// fails, stops it did and did not see coming, resizes, end signals in every state, and garbage
// typed at it. Each run on a pseudo-terminal of its own; the screens it must show come from the
// headless host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "Navigation.h"
#include "ProgramRun.h"
#include "Screens.h"
#include "shell/Edition.h"
#include "support/Workspace.h"

namespace {

// Where in the program a fault strikes: the keys that lead there.
struct Place {
  const char* Name;
  const char* Keys;
};
const Place Menu{"the menu", ""};
const Place List{"a section's list", "Enter"};
const Place Article{"an article scrolled down", "Down Enter Down Enter PgDn"};

// The process ended with the exit code.
bool ExitedWith(int status, int code) {
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

class TerminalFaults : public ::testing::Test {
 public:
  // Starts the program from its folder.
  std::unique_ptr<ProgramRun> Start(const FaultLaunch& launch = {}) {
    return std::make_unique<ProgramRun>(folder_.PathOf(ExecutableName), folder_.Path(), launch);
  }

  // Expects the terminal handed back: its modes as before the program, the cursor visible.
  static void ExpectTerminalHandedBack(const PtySession& session) {
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
    EXPECT_TRUE(session.Screen().CursorVisible());
  }

 protected:
  void SetUp() override { folder_.CopyBuiltProgram(); }

  Workspace folder_;
};

// Standard input on a terminal of its own, which the test can hang up while the program's output
// terminal stays.
class InputTerminal {
 public:
  InputTerminal() {
    winsize size{25, 80, 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    // The child processes get it above the descriptors the session closes for the program.
    inherited_ = fcntl(slave_, F_DUPFD, 301);
  }
  ~InputTerminal() {
    for (int fd : {master_, slave_, inherited_}) {
      if (fd >= 0) close(fd);
    }
  }
  InputTerminal(const InputTerminal&) = delete;
  InputTerminal& operator=(const InputTerminal&) = delete;

  // The descriptor to start the program with as standard input; -1 when there is no terminal.
  int InheritedFd() const { return inherited_; }
  // Types bytes on it.
  bool Type(const std::string& bytes) {
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Hangs it up, as a terminal that went away: every process's descriptors of it read the end.
  // Closing the test's far side would not do, since the session's processes hold a copy of it.
  bool HangUp() { return ioctl(slave_, TIOCVHANGUP) == 0; }

 private:
  int master_ = -1;
  int slave_ = -1;
  int inherited_ = -1;
};

// Time enough for a busy wait to show: the program should use next to nothing of it.
constexpr int IdleMilliseconds = 500;
constexpr double MostIdleProcessorSeconds = 0.05;
constexpr double MostProcessorSecondsPerRun = 0.5;

// The ways a terminal goes away under the program.
enum class GoneAway { TheTerminal, OnlyItsInput };

// Starts the program, walks it to each place, lets it wait there a while, then takes its input
// away: it must not spin while it waits, and must end promptly as a hang-up when the input goes.
void ExpectPromptEndWhenInputGoes(TerminalFaults& test, GoneAway how) {
  for (const Place& place : {Menu, List, Article}) {
    SCOPED_TRACE(place.Name);
    InputTerminal input;
    FaultLaunch launch;
    if (how == GoneAway::OnlyItsInput) {
      ASSERT_GE(input.InheritedFd(), 0);
      launch.InputFd = input.InheritedFd();
    }
    const double before = ChildrenProcessorSeconds();
    std::unique_ptr<ProgramRun> run = test.Start(launch);
    PtySession& session = run->Session();
    const auto type = [&](const std::string& bytes) {
      if (how == GoneAway::OnlyItsInput) {
        ASSERT_TRUE(input.Type(bytes));
      } else {
        session.Type(bytes);
      }
    };
    ASSERT_TRUE(WalkTo(session, place.Keys, type));

    const double waiting = ProcessorSeconds(run->Pid());
    usleep(IdleMilliseconds * 1000);
    EXPECT_LT(ProcessorSeconds(run->Pid()) - waiting, MostIdleProcessorSeconds);

    if (how == GoneAway::OnlyItsInput) {
      ASSERT_TRUE(input.HangUp());
    } else {
      session.HangUp();
    }
    const int status = session.WaitForExit(1000);
    EXPECT_TRUE(ExitedWith(status, 128 + SIGHUP)) << status;
    EXPECT_LT(ChildrenProcessorSeconds() - before, MostProcessorSecondsPerRun);
    if (how == GoneAway::OnlyItsInput) TerminalFaults::ExpectTerminalHandedBack(session);
  }
}

TEST_F(TerminalFaults, ATerminalClosedUnderItEndsItPromptlyWithoutSpinning) {
  ExpectPromptEndWhenInputGoes(*this, GoneAway::TheTerminal);
}

TEST_F(TerminalFaults, InputHungUpAloneEndsItPromptlyAndHandsTheOutputBack) {
  InputTerminal probe;
  if (!probe.HangUp()) GTEST_SKIP() << "hanging a terminal up needs CAP_SYS_ADMIN";
  ExpectPromptEndWhenInputGoes(*this, GoneAway::OnlyItsInput);
}

TEST_F(TerminalFaults, AStopIsRepaintedOnResumeAndTheArticleGoesOnWhereItWas) {
  // SIGTSTP the program answers: it hands the terminal back before it stops. SIGSTOP it cannot
  // see: the terminal stays as it was, and only the continue tells it to repaint.
  for (const int stop : {SIGTSTP, SIGSTOP}) {
    SCOPED_TRACE(stop == SIGTSTP ? "SIGTSTP" : "SIGSTOP");
    std::unique_ptr<ProgramRun> run = Start();
    PtySession& session = run->Session();
    ASSERT_TRUE(WalkTo(session, Article.Keys));
    session.Signal(stop);
    ASSERT_TRUE(session.WaitForStop());
    if (stop == SIGTSTP) {
      EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
      EXPECT_TRUE(session.WaitFor([](const Emulator& s) { return s.CursorVisible(); }, 1000));
    }
    session.ForgetScreen();
    session.Signal(SIGCONT);
    EXPECT_TRUE(ShowsScreenAfter(session, Article.Keys));
    EXPECT_FALSE(SameModes(session.Modes(), session.ModesBefore()));
    session.Type(KeyBytes("PgDn"));
    EXPECT_TRUE(ShowsScreenAfter(session, std::string(Article.Keys) + " PgDn"));
  }
}

TEST_F(TerminalFaults, AResizeRepaintsAndATooSmallTerminalKeepsTheArticleAsItWas) {
  std::unique_ptr<ProgramRun> run = Start();
  PtySession& session = run->Session();
  ASSERT_TRUE(WalkTo(session, Article.Keys));

  session.ForgetScreen();  // a resize signal without a new size repaints everything
  session.Signal(SIGWINCH);
  EXPECT_TRUE(ShowsScreenAfter(session, Article.Keys));
  session.Resize(100, 30);
  session.ForgetScreen();
  EXPECT_TRUE(ShowsScreenAfter(session, Article.Keys));

  session.Resize(70, 20);
  EXPECT_TRUE(session.WaitFor(
      [](const Emulator& s) { return s.Shows("needs 80x25, this terminal is 70x20"); }));
  session.Type(KeyBytes("PgDn PgDn"));  // keys typed at the notice do nothing
  session.Resize(80, 24);
  EXPECT_TRUE(session.WaitFor(
      [](const Emulator& s) { return s.Shows("needs 80x25, this terminal is 80x24"); }));
  session.Resize(80, 25);
  EXPECT_TRUE(ShowsScreenAfter(session, Article.Keys));
  session.Type(KeyBytes("PgDn"));
  EXPECT_TRUE(ShowsScreenAfter(session, std::string(Article.Keys) + " PgDn"));
}

TEST_F(TerminalFaults, AnEndSignalInEveryStateHandsTheTerminalBack) {
  enum class State { InAnArticle, AtTheSizeNotice, Stopped };
  const struct {
    const char* Name;
    State In;
  } states[] = {{"in an article", State::InAnArticle},
                {"at the size notice", State::AtTheSizeNotice},
                {"stopped, then continued", State::Stopped}};
  for (const auto& state : states) {
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(std::string(state.Name) + ", signal " + std::to_string(signal));
      std::unique_ptr<ProgramRun> run = Start();
      PtySession& session = run->Session();
      ASSERT_TRUE(WalkTo(session, Article.Keys));
      if (state.In == State::AtTheSizeNotice) {
        session.Resize(60, 20);
        ASSERT_TRUE(session.WaitFor([](const Emulator& s) { return s.Shows("needs 80x25"); }));
      }
      if (state.In == State::Stopped) {
        session.Signal(SIGTSTP);
        ASSERT_TRUE(session.WaitForStop());
      }
      session.Signal(signal);
      if (state.In == State::Stopped) session.Signal(SIGCONT);  // as a shell's kill does
      EXPECT_TRUE(ExitedWith(session.WaitForExit(), 128 + signal));
      ExpectTerminalHandedBack(session);
    }
  }
}

TEST_F(TerminalFaults, GarbageTypedAtItEndsInADocumentedWay) {
  // Bytes of every kind but the terminal's signal keys (Ctrl-C, Ctrl-Z, Ctrl-\), in bursts; Escape
  // after each burst soon leaves whatever screen it reached, and the menu leaves the program.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> byte(0, 255);
  std::unique_ptr<ProgramRun> run = Start();
  PtySession& session = run->Session();
  ASSERT_TRUE(ShowsScreenAfter(session, ""));
  int status = -1;
  for (int burst = 0; burst < 200 && status == -1; burst++) {
    std::string bytes;
    while (bytes.size() < 48) {
      const char c = static_cast<char>(byte(random));
      if (c != '\x03' && c != '\x1a' && c != '\x1c') bytes += c;
    }
    if (burst % 4 == 3) bytes += "\x1b";
    session.Type(bytes);
    status = session.WaitForExit(40);
  }
  EXPECT_TRUE(ExitedWith(status, 0)) << status;
  ExpectTerminalHandedBack(session);
  EXPECT_FALSE(folder_.Has(IndexFileName));
}

}  // namespace
