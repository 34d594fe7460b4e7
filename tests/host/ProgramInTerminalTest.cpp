// The built program in a terminal: started on a pseudo-terminal of its own, typed at, signalled and
// resized, and judged by what a real terminal emulator shows and by the terminal's modes after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include "PtySession.h"
#include "host/Headless.h"
#include "support/Workspace.h"

namespace {

constexpr Terminal::ColourDepth SessionDepth = Terminal::ColourDepth::TrueColour;  // COLORTERM
const char* const Down = "\x1b[B";

// True when the emulator shows the frame: its cells (blinking ones in either phase) and cursor.
bool ShowsFrame(const Emulator& screen, const Headless::Frame& frame) {
  const bool cells = screen.DifferenceFrom(frame.Cells.data(), true, SessionDepth).empty() ||
                     screen.DifferenceFrom(frame.Cells.data(), false, SessionDepth).empty();
  if (!cells) return false;
  if (frame.CursorHidden()) return !screen.CursorVisible();
  return screen.CursorVisible() && screen.CursorColumn() == frame.CursorColumn - 1 &&
         screen.CursorRow() == frame.CursorRow - 1;
}

// A failure message: where the emulator differs from the frame, and the frame itself.
std::string Mismatch(const Emulator& screen, const Headless::Frame& frame) {
  return screen.DifferenceFrom(frame.Cells.data(), true, SessionDepth) + "\nexpected:\n" +
         Headless::FrameText(frame);
}

// The process ended with the exit code.
bool ExitedWith(int status, int code) {
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

class ProgramInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CopyBuiltProgram();
    chmod(folder_.PathOf("Zol-05.Exe").c_str(), 0755);
  }

  // Starts the program from its folder on a terminal.
  std::unique_ptr<PtySession> Start(const Launch& launch = {}) {
    return std::make_unique<PtySession>(folder_.PathOf("Zol-05.Exe"), folder_.Path(), launch);
  }

  // The frames the headless host records for the same keys, in a folder of their own.
  static Headless::RunResult HeadlessRun(const std::string& keys) {
    Workspace other;
    other.CopyBuiltProgram();
    return other.Run(keys);
  }

  // Starts the program and waits for its first key wait, the main menu.
  std::unique_ptr<PtySession> StartAtMenu() {
    static const Headless::RunResult menu = HeadlessRun("");
    std::unique_ptr<PtySession> session = Start();
    const bool shown =
        session->WaitFor([](const Emulator& s) { return ShowsFrame(s, menu.Frames[0]); });
    EXPECT_TRUE(shown) << Mismatch(session->Screen(), menu.Frames[0]);
    return session;
  }

  // Expects the terminal handed back: modes as before, cursor visible.
  static void ExpectTerminalHandedBack(const PtySession& session) {
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
    EXPECT_TRUE(session.Screen().CursorVisible());
  }

  Workspace folder_;
};

TEST_F(ProgramInTerminal, ShowsWhatTheHeadlessHostShowsForTheSameKeys) {
  const Headless::RunResult expected = HeadlessRun("Down Down");
  ASSERT_EQ(expected.Frames.size(), 3u);
  std::unique_ptr<PtySession> session = Start();
  for (std::size_t i = 0; i < expected.Frames.size(); i++) {
    const Headless::Frame& frame = expected.Frames[i];
    ASSERT_TRUE(session->WaitFor([&](const Emulator& s) { return ShowsFrame(s, frame); }))
        << "frame " << i << ": " << Mismatch(session->Screen(), frame);
    if (i + 1 < expected.Frames.size()) session->Type(Down);
  }
}

TEST_F(ProgramInTerminal, EscapeEndsUnderTheClosingPictureWithTheTerminalAsItWas) {
  const Headless::RunResult expected = HeadlessRun("Esc");
  ASSERT_EQ(expected.ExitCode, 0);
  std::unique_ptr<PtySession> session = StartAtMenu();
  session->Type("\x1b");
  EXPECT_TRUE(ExitedWith(session->WaitForExit(), 0));
  ExpectTerminalHandedBack(*session);
  EXPECT_TRUE(ShowsFrame(session->Screen(), expected.Last()))
      << Mismatch(session->Screen(), expected.Last());
  EXPECT_EQ(session->Screen().CursorColumn(), 0);
  EXPECT_EQ(session->Screen().CursorRow(), 22);
}

TEST_F(ProgramInTerminal, EveryOtherEndHandsTheTerminalBackToo) {
  struct Case {
    const char* Name;
    const char* Typed;  // typed on the terminal; nullptr to send the signal instead
    int Signal;
    int ExitCode;  // -1: the process dies by the signal
  };
  const Case table[] = {
      {"SIGTERM", nullptr, SIGTERM, 128 + SIGTERM},
      {"SIGHUP", nullptr, SIGHUP, 128 + SIGHUP},
      {"Ctrl-\\ (SIGQUIT)", "\x1c", SIGQUIT, 128 + SIGQUIT},
      {"Ctrl-C, the break key", "\x03", SIGINT, 255},
      {"a crash (SIGSEGV)", nullptr, SIGSEGV, -1},
  };
  for (const Case& row : table) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<PtySession> session = StartAtMenu();
    if (row.Typed != nullptr) {
      session->Type(row.Typed);
    } else {
      session->Signal(row.Signal);
    }
    const int status = session->WaitForExit();
    if (row.ExitCode >= 0) {
      EXPECT_TRUE(ExitedWith(status, row.ExitCode)) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.Signal) << status;
    }
    ExpectTerminalHandedBack(*session);
    if (row.Signal == SIGINT) {
      EXPECT_TRUE(session->Screen().Shows("^C"));
    }
  }
}

TEST_F(ProgramInTerminal, AFileTooLargeForTheLimitIsAWriteErrorNotTheEnd) {
  Launch launch;
  launch.FileSizeLimit = 1000;  // the extracted index file is larger
  std::unique_ptr<PtySession> session = Start(launch);
  EXPECT_TRUE(ExitedWith(session->WaitForExit(), 101));
  EXPECT_TRUE(session->Screen().Shows("Runtime error 101"));
  ExpectTerminalHandedBack(*session);
}

TEST_F(ProgramInTerminal, ClosingTheTerminalEndsItPromptly) {
  std::unique_ptr<PtySession> session = StartAtMenu();
  session->HangUp();
  EXPECT_TRUE(ExitedWith(session->WaitForExit(1000), 128 + SIGHUP));
}

TEST_F(ProgramInTerminal, CtrlZHandsTheTerminalBackAndResumingRepaints) {
  static const Headless::RunResult menu = HeadlessRun("");
  std::unique_ptr<PtySession> session = StartAtMenu();
  session->Type("\x1a");
  ASSERT_TRUE(session->WaitForStop());
  EXPECT_TRUE(SameModes(session->Modes(), session->ModesBefore()));

  session->ForgetScreen();
  session->Signal(SIGCONT);
  EXPECT_TRUE(session->WaitFor([](const Emulator& s) { return ShowsFrame(s, menu.Frames[0]); }))
      << Mismatch(session->Screen(), menu.Frames[0]);
  EXPECT_FALSE(SameModes(session->Modes(), session->ModesBefore()));
  session->Type(Down);  // and it still takes keys
  const Headless::RunResult down = HeadlessRun("Down");
  EXPECT_TRUE(session->WaitFor([&](const Emulator& s) { return ShowsFrame(s, down.Frames[1]); }));
}

TEST_F(ProgramInTerminal, ATerminalTooSmallForAWhileGetsANoticeAndTheProgramWaits) {
  static const Headless::RunResult menu = HeadlessRun("");
  std::unique_ptr<PtySession> session = StartAtMenu();
  session->Resize(60, 20);
  EXPECT_TRUE(session->WaitFor(
      [](const Emulator& s) { return s.Shows("needs 80x25, this terminal is 60x20"); }));
  session->Type(Down);  // unseen keys do nothing
  session->Resize(79, 25);
  EXPECT_TRUE(session->WaitFor(
      [](const Emulator& s) { return s.Shows("needs 80x25, this terminal is 79x25"); }));
  session->Resize(100, 30);
  EXPECT_TRUE(session->WaitFor([](const Emulator& s) { return ShowsFrame(s, menu.Frames[0]); }))
      << Mismatch(session->Screen(), menu.Frames[0]);
}

TEST_F(ProgramInTerminal, ATerminalTooSmallAtTheStartGetsAMessageAndNothingElse) {
  std::unique_ptr<PtySession> session = Start(Launch{70, 20, false, false, 0});
  EXPECT_TRUE(ExitedWith(session->WaitForExit(), 1));
  EXPECT_TRUE(session->Screen().Shows("needs 80x25, this terminal is 70x20"));
  EXPECT_TRUE(SameModes(session->Modes(), session->ModesBefore()));
  EXPECT_FALSE(folder_.Has("Zol5.Dat"));
}

TEST_F(ProgramInTerminal, WithoutATerminalItGetsAMessageAndNothingElse) {
  for (const Launch& launch : {Launch{80, 25, false, true, 0}, Launch{80, 25, true, false, 0}}) {
    SCOPED_TRACE(launch.OutputToPipe ? "output to a pipe" : "input from /dev/null");
    std::unique_ptr<PtySession> session = Start(launch);
    EXPECT_TRUE(ExitedWith(session->WaitForExit(), 1));
    const bool told = launch.OutputToPipe
                          ? session->PipedOutput().find("needs a terminal") != std::string::npos
                          : session->Screen().Shows("needs a terminal");
    EXPECT_TRUE(told) << session->PipedOutput();
    EXPECT_TRUE(SameModes(session->Modes(), session->ModesBefore()));
    EXPECT_FALSE(folder_.Has("Zol5.Dat"));
  }
}

}  // namespace
