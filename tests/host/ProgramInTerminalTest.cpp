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
#include "host/headless/Headless.h"
#include "support/Workspace.h"

namespace {

constexpr Terminal::ColourDepth SessionDepth = Terminal::ColourDepth::TrueColour;  // COLORTERM
const char* const Down = "\x1b[B";

// True when the emulator shows the frame: its cells (blinking ones in either phase) and cursor.
bool ShowsFrame(const Emulator& screen, const Headless::Frame& frame) {
  return screen.ShowsFrame(frame, SessionDepth);
}

// A failure message: where the emulator differs from the frame, and the frame itself.
std::string Mismatch(const Emulator& screen, const Headless::Frame& frame) {
  return screen.FrameMismatch(frame, SessionDepth);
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

  // The keys that lead into the second section's second article and two rows down it.
  static constexpr const char* ArticleKeys = "Down Enter Down Enter Down Down";

  // The headless run of those keys.
  static const Headless::RunResult& ArticleRun() {
    static const Headless::RunResult run = HeadlessRun(ArticleKeys);
    return run;
  }

  // Starts the program and types the keys into the article, a screen at a time.
  std::unique_ptr<PtySession> StartInArticle() {
    const Headless::RunResult& run = ArticleRun();
    const std::vector<std::string> keys = {Down, "\r", Down, "\r", Down, Down};
    std::unique_ptr<PtySession> session = Start();
    for (std::size_t i = 0; i < run.Frames.size(); i++) {
      const Headless::Frame& frame = run.Frames[i];
      const bool shown = session->WaitFor([&](const Emulator& s) { return ShowsFrame(s, frame); });
      EXPECT_TRUE(shown) << "frame " << i << ": " << Mismatch(session->Screen(), frame);
      if (i < keys.size()) session->Type(keys[i]);
    }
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

TEST_F(ProgramInTerminal, CtrlZHandsTheTerminalBackAndFgRepaintsWhereItWas) {
  std::unique_ptr<PtySession> session = StartInArticle();
  session->Type("\x1a");
  ASSERT_TRUE(session->WaitForStop());
  // The cursor shown on a fresh line under the picture (the last row, which scrolled up).
  EXPECT_TRUE(
      session->WaitFor([](const Emulator& s) { return s.CursorVisible() && s.CursorRow() == 24; }));
  ExpectTerminalHandedBack(*session);

  session->ForgetScreen();
  session->Signal(SIGCONT);  // what fg does once the shell has given the terminal back
  const Headless::RunResult& article = ArticleRun();
  EXPECT_TRUE(session->WaitFor([&](const Emulator& s) { return ShowsFrame(s, article.Last()); }))
      << Mismatch(session->Screen(), article.Last());
  EXPECT_FALSE(SameModes(session->Modes(), session->ModesBefore()));
  session->Type(Down);  // and it still takes keys, from where it was
  const Headless::RunResult down = HeadlessRun(std::string(ArticleKeys) + " Down");
  EXPECT_TRUE(session->WaitFor([&](const Emulator& s) { return ShowsFrame(s, down.Last()); }))
      << Mismatch(session->Screen(), down.Last());
}

TEST_F(ProgramInTerminal, AResizeRepaintsEverythingAndClearsTheRest) {
  std::unique_ptr<PtySession> session = StartInArticle();
  const Headless::RunResult& article = ArticleRun();
  session->ForgetScreen();  // whatever the terminal made of its contents, it gets them anew
  session->Resize(120, 40);
  ASSERT_TRUE(session->WaitFor([&](const Emulator& s) { return ShowsFrame(s, article.Last()); }))
      << Mismatch(session->Screen(), article.Last());
  for (int row = 0; row < 40; row++) {
    for (int column = row < 25 ? 80 : 0; column < 120; column++) {
      ASSERT_EQ(session->Screen().GlyphAt(column, row), 0x20u) << column << "," << row;
      ASSERT_TRUE(session->Screen().DefaultColoursAt(column, row)) << column << "," << row;
    }
  }
  session->Type(Down);  // a scroll in the larger terminal too
  const Headless::RunResult down = HeadlessRun(std::string(ArticleKeys) + " Down");
  EXPECT_TRUE(session->WaitFor([&](const Emulator& s) { return ShowsFrame(s, down.Last()); }))
      << Mismatch(session->Screen(), down.Last());
  EXPECT_TRUE(session->Screen().DefaultColoursAt(100, 20));
}

TEST_F(ProgramInTerminal, ATerminalTooSmallForAWhileGetsANoticeAndTheArticleStaysWhereItWas) {
  std::unique_ptr<PtySession> session = StartInArticle();
  session->Resize(60, 20);
  EXPECT_TRUE(session->WaitFor(
      [](const Emulator& s) { return s.Shows("needs 80x25, this terminal is 60x20"); }));
  session->Type(Down);  // unseen keys do nothing
  session->Type("\x1b[6~");
  session->Resize(79, 25);
  EXPECT_TRUE(session->WaitFor(
      [](const Emulator& s) { return s.Shows("needs 80x25, this terminal is 79x25"); }));
  session->Resize(100, 30);
  const Headless::RunResult& article = ArticleRun();
  EXPECT_TRUE(session->WaitFor([&](const Emulator& s) { return ShowsFrame(s, article.Last()); }))
      << Mismatch(session->Screen(), article.Last());
  session->Type(Down);
  const Headless::RunResult down = HeadlessRun(std::string(ArticleKeys) + " Down");
  EXPECT_TRUE(session->WaitFor([&](const Emulator& s) { return ShowsFrame(s, down.Last()); }))
      << Mismatch(session->Screen(), down.Last());
}

TEST_F(ProgramInTerminal, ATerminalThatCannotPlaceItsCursorGetsAMessageAndNothingElse) {
  Launch dumb;
  dumb.Environment = {"TERM=dumb", "PATH=/usr/bin:/bin"};
  std::unique_ptr<PtySession> session = Start(dumb);
  EXPECT_TRUE(ExitedWith(session->WaitForExit(), 1));
  EXPECT_TRUE(session->Screen().Shows("this terminal (TERM=dumb) cannot move its cursor"));
  EXPECT_TRUE(SameModes(session->Modes(), session->ModesBefore()));
  EXPECT_FALSE(folder_.Has("Zol5.Dat"));
}

TEST_F(ProgramInTerminal, WithoutUtf8TheClosestCharactersAndANoteAtTheEnd) {
  Launch latin1;
  // Not installed here, but its name says which character set the terminal was set up for.
  latin1.Environment = {"TERM=xterm-256color", "LANG=de_DE.ISO-8859-1", "PATH=/usr/bin:/bin"};
  std::unique_ptr<PtySession> session = Start(latin1);
  ASSERT_TRUE(session->WaitFor([](const Emulator& s) { return s.Shows("#"); }));
  session->Type("\x1b");
  EXPECT_TRUE(ExitedWith(session->WaitForExit(), 0));
  EXPECT_TRUE(session->Screen().Shows("this terminal's character set is ISO-8859-1, not UTF-8"));
  // Above ASCII only what Latin-1 has (which this UTF-8 emulator cannot read): no box drawing,
  // no blocks.
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      const std::uint32_t glyph = session->Screen().GlyphAt(column, row);
      EXPECT_TRUE(glyph < 0x7F || glyph == 0xFFFD) << column << "," << row << ": " << glyph;
    }
  }
  ExpectTerminalHandedBack(*session);
}

TEST_F(ProgramInTerminal, ATerminalTooSmallAtTheStartGetsAMessageAndNothingElse) {
  Launch small;
  small.Columns = 70;
  small.Rows = 20;
  std::unique_ptr<PtySession> session = Start(small);
  EXPECT_TRUE(ExitedWith(session->WaitForExit(), 1));
  EXPECT_TRUE(session->Screen().Shows("needs 80x25, this terminal is 70x20"));
  EXPECT_TRUE(SameModes(session->Modes(), session->ModesBefore()));
  EXPECT_FALSE(folder_.Has("Zol5.Dat"));
}

TEST_F(ProgramInTerminal, WithoutATerminalItGetsAMessageAndNothingElse) {
  Launch toPipe;
  toPipe.OutputToPipe = true;
  Launch fromNull;
  fromNull.InputFromNull = true;
  for (const Launch& launch : {toPipe, fromNull}) {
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
