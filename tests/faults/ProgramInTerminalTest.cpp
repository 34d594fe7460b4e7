// The built program and its terminal: every way it ends (keys and signals, in every state it can
// be in), a terminal closed or hung up under it, stops and resumes, resizes and too small a
// terminal, garbage typed at it, and the terminals it cannot use. Each run on a pseudo-terminal of
// its own, judged by what a real terminal emulator shows (the headless host's screens for the same
// keys) and by the terminal's modes after it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "FaultTools.h"
#include "edition/Edition.h"
#include "host/HostClock.h"
#include "support/Navigation.h"
#include "support/PtySession.h"
#include "support/Screens.h"
#include "support/Workspace.h"
#include "vt/TerminalPalette.h"

namespace {

// Where in the program something strikes: the keys that lead there.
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

// Expects the terminal handed back: its modes as before the program, the cursor visible.
void ExpectTerminalHandedBack(const PtySession& session) {
  EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
  EXPECT_TRUE(session.Screen().CursorVisible());
}

// The first cell whose glyph neither ASCII nor an 8-bit set this UTF-8 emulator cannot read
// (U+FFFD) nor the VT100's line-drawing set (its lines, checkerboard, bullet, degree sign and the
// like, as the emulator shows them) has, as "column,row: code"; empty when there is none.
std::string GlyphsOutsideAnEightBitSet(const Emulator& screen) {
  const auto lineDrawing = [](std::uint32_t glyph) {
    for (std::uint32_t other :
         {0x2592u, 0x25C6u, 0xB0u, 0xB1u, 0xB7u, 0x2264u, 0x2265u, 0x3C0u, 0xA3u, 0x2260u, 0x2409u,
          0x240Cu, 0x240Du, 0x240Au, 0x2424u, 0x240Bu}) {
      if (glyph == other) return true;
    }
    return glyph >= 0x2500 && glyph <= 0x257F;
  };
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      const std::uint32_t glyph = screen.GlyphAt(column, row);
      if (glyph < 0x7F || glyph == 0xFFFD || lineDrawing(glyph)) continue;
      return std::to_string(column) + "," + std::to_string(row) + ": " + std::to_string(glyph);
    }
  }
  return std::string();
}

class ProgramInTerminal : public ::testing::Test {
 public:
  // Starts the program from its folder.
  std::unique_ptr<PtySession> Start(const Launch& launch = {}) {
    return std::make_unique<PtySession>(folder_.PathOf(ExecutableName), folder_.Path(), launch);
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

// Where an end comes: at the menu (where Escape and the break key are keys that end it), deep in
// an article, at the size notice, and stopped, then continued.
enum class State { AtTheMenu, InAnArticle, AtTheSizeNotice, Stopped };

// A way the program ends, in a state.
struct Ending {
  std::string Name;
  State In;
  const char* Typed;  // typed on the terminal; nullptr to send the signal instead
  int Signal;
  int ExitCode;  // -1: the process dies by the signal
};

// Expects the note the program wrote last, under the picture once the terminal was handed back,
// in whole words on lines of at most 80 columns, so that no terminal of that width breaks one.
void ExpectNoteInWholeWords(const std::string& sent) {
  const std::size_t mark = sent.rfind(": this terminal");
  ASSERT_NE(mark, std::string::npos) << "no note";
  const std::size_t start = sent.rfind('H', mark);  // the end of the cursor move before it
  ASSERT_NE(start, std::string::npos);
  std::string lines = sent.substr(start + 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), '\n');
  std::string joined;
  for (std::size_t from = 0, end; from < lines.size(); from = end + 1) {
    end = lines.find('\n', from);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // the terminal's own, onlcr
    if (line.empty()) continue;
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(line.front() != ' ' && line.back() != ' ') << '"' << line << '"';
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_NE(joined.find(" of the PC's characters were shown as the closest ASCII ones"),
            std::string::npos)
      << joined;
}

// Every end signal in every state, and the keys and crash at the menu.
std::vector<Ending> Endings() {
  std::vector<Ending> table;
  const std::pair<const char*, State> states[] = {{"AtTheMenu", State::AtTheMenu},
                                                  {"InAnArticle", State::InAnArticle},
                                                  {"AtTheSizeNotice", State::AtTheSizeNotice},
                                                  {"Stopped", State::Stopped}};
  const std::pair<const char*, int> signals[] = {
      {"Sigterm", SIGTERM}, {"Sighup", SIGHUP}, {"Sigquit", SIGQUIT}};
  for (const auto& [signalName, signal] : signals) {
    for (const auto& [stateName, state] : states) {
      table.push_back({std::string(signalName) + stateName, state, nullptr, signal, 128 + signal});
    }
  }
  table.push_back({"EscapeAtTheMenu", State::AtTheMenu, "\x1b", 0, 0});
  table.push_back({"CtrlBackslashAtTheMenu", State::AtTheMenu, "\x1c", SIGQUIT, 128 + SIGQUIT});
  table.push_back({"CtrlCTheBreakKeyAtTheMenu", State::AtTheMenu, "\x03", SIGINT, 255});
  table.push_back({"ACrashAtTheMenu", State::AtTheMenu, nullptr, SIGSEGV, -1});
  return table;
}

// Names the ending in messages.
void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.Name;
}

class EveryEnd : public ProgramInTerminal, public ::testing::WithParamInterface<Ending> {};

TEST_P(EveryEnd, HandsTheTerminalBack) {
  const Ending& row = GetParam();
  std::unique_ptr<PtySession> session = Start();
  ASSERT_TRUE(WalkTo(*session, row.In == State::AtTheMenu ? Menu.Keys : Article.Keys));
  if (row.In == State::AtTheSizeNotice) {
    session->Resize(60, 20);
    ASSERT_TRUE(session->WaitFor([](const Emulator& s) { return s.Shows("needs 80x24"); }));
  }
  if (row.In == State::Stopped) {
    session->Signal(SIGTSTP);
    ASSERT_TRUE(session->WaitForStop());
  }
  if (row.Typed != nullptr) {
    session->Type(row.Typed);
  } else {
    session->Signal(row.Signal);
  }
  if (row.In == State::Stopped) session->Signal(SIGCONT);  // as a shell's kill does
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
  if (row.ExitCode == 0) {
    // The closing picture stays, with the shell's cursor under it.
    const Headless::RunResult escaped = HeadlessFrames("Esc");
    EXPECT_TRUE(ShowsFrame(session->Screen(), escaped.Last()))
        << FrameMismatch(session->Screen(), escaped.Last());
    EXPECT_EQ(session->Screen().CursorColumn(), 0);
    EXPECT_EQ(session->Screen().CursorRow(), 22);
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, EveryEnd, ::testing::ValuesIn(Endings()),
                         [](const ::testing::TestParamInfo<Ending>& row) {
                           return row.param.Name;
                         });

// Time enough for a busy wait to show: the program should use next to nothing of it.
constexpr int IdleMilliseconds = 500;
constexpr double MostIdleProcessorSeconds = 0.05;
constexpr double MostProcessorSecondsPerRun = 0.5;

// The ways a terminal goes away under the program.
enum class GoneAway { TheTerminal, OnlyItsInput };

// Starts the program, walks it to each place, lets it wait there a while, then takes its input
// away: it must not spin while it waits, and must end promptly as a hang-up when the input goes.
void ExpectPromptEndWhenInputGoes(ProgramInTerminal& test, GoneAway how) {
  for (const Place& place : {Menu, List, Article}) {
    SCOPED_TRACE(place.Name);
    InputTerminal input;
    Launch launch;
    if (how == GoneAway::OnlyItsInput) {
      ASSERT_GE(input.InheritedFd(), 0);
      launch.InputFd = input.InheritedFd();
    }
    const double before = ChildrenProcessorSeconds();
    std::unique_ptr<PtySession> session = test.Start(launch);
    const auto type = [&](const std::string& bytes) {
      if (how == GoneAway::OnlyItsInput) {
        ASSERT_TRUE(input.Type(bytes));
      } else {
        session->Type(bytes);
      }
    };
    ASSERT_TRUE(WalkTo(*session, place.Keys, type));

    const double waiting = ProcessorSeconds(session->Pid());
    usleep(IdleMilliseconds * 1000);
    EXPECT_LT(ProcessorSeconds(session->Pid()) - waiting, MostIdleProcessorSeconds);

    if (how == GoneAway::OnlyItsInput) {
      ASSERT_TRUE(input.HangUp());
    } else {
      session->HangUp();
    }
    const int status = session->WaitForExit(1000);
    EXPECT_TRUE(ExitedWith(status, 128 + SIGHUP)) << status;
    EXPECT_LT(ChildrenProcessorSeconds() - before, MostProcessorSecondsPerRun);
    if (how == GoneAway::OnlyItsInput) ExpectTerminalHandedBack(*session);
  }
}

TEST_F(ProgramInTerminal, ATerminalClosedUnderItEndsItPromptlyWithoutSpinning) {
  ExpectPromptEndWhenInputGoes(*this, GoneAway::TheTerminal);
}

TEST_F(ProgramInTerminal, InputHungUpAloneEndsItPromptlyAndHandsTheOutputBack) {
  InputTerminal probe;
  if (!probe.HangUp()) GTEST_SKIP() << "hanging a terminal up needs CAP_SYS_ADMIN";
  ExpectPromptEndWhenInputGoes(*this, GoneAway::OnlyItsInput);
}

// Has the program repaint its whole screen on a terminal that reads nothing meanwhile (a resize
// signal each time), until it waits for room to write; false when it never does.
bool FillTerminal(PtySession& session) {
  for (int repaint = 0; repaint < 1000 && !WaitingToWrite(session.Pid()); repaint++) {
    session.Signal(SIGWINCH);
    usleep(5000);
  }
  return WaitingToWrite(session.Pid());
}

TEST_F(ProgramInTerminal, AnEndSignalEndsItWithinASecondOrSoWhenItsTerminalStoppedReading) {
  // A stalled caller's connection: the terminal reads nothing more, and the program blocks in its
  // write of a frame once the terminal's buffer is full. The end signal must still end it, with
  // its code, and nothing on its way out may wait on that terminal.
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::unique_ptr<PtySession> session = Start();
    ASSERT_TRUE(WalkTo(*session, Article.Keys));
    ASSERT_TRUE(FillTerminal(*session)) << "the terminal never filled";
    const long long sent = HostClock::NowMilliseconds();
    session->Signal(signal);
    const int status = session->WaitForExitUnread(3000);
    const long long took = HostClock::NowMilliseconds() - sent;
    EXPECT_TRUE(ExitedWith(status, 128 + signal)) << status;
    EXPECT_LT(took, 3000);
    ::testing::Test::RecordProperty("EndAfterSignalMilliseconds", std::to_string(took));
  }
}

TEST_F(ProgramInTerminal, ATerminalThatTakesNothingForAMinuteIsGoneAndOnePausedForHalfOneIsNot) {
  // Two terminals stop reading with a frame of the program's half written. One reads again after
  // 30 s (its user scrolled back, its window was held up): it gets the rest, and the program
  // reads on. The other never does, as a caller gone without a word: the program ends as on a
  // hang-up once the terminal has taken nothing for a minute.
  std::unique_ptr<PtySession> paused = Start();
  std::unique_ptr<PtySession> gone = Start();
  for (PtySession* session : {paused.get(), gone.get()}) {
    ASSERT_TRUE(WalkTo(*session, Article.Keys));
    ASSERT_TRUE(FillTerminal(*session)) << "the terminal never filled";
  }
  const long long filled = HostClock::NowMilliseconds();
  usleep(30 * 1000 * 1000);

  EXPECT_TRUE(ShowsScreenAfter(*paused, Article.Keys));
  paused->Type(KeyBytes("PgDn"));
  EXPECT_TRUE(ShowsScreenAfter(*paused, std::string(Article.Keys) + " PgDn"));

  const int status = gone->WaitForExitUnread(60000);
  const long long took = HostClock::NowMilliseconds() - filled;
  EXPECT_TRUE(ExitedWith(status, 128 + SIGHUP)) << status;
  EXPECT_GT(took, 55000);
  EXPECT_LT(took, 75000);
  ::testing::Test::RecordProperty("GivenUpAfterMilliseconds", std::to_string(took));

  std::string keys = std::string(Article.Keys) + " PgDn";
  for (int back = 0; back < 2; back++) {  // to the list, to the menu
    paused->Type(KeyBytes("Esc"));
    keys += " Esc";
    EXPECT_TRUE(ShowsScreenAfter(*paused, keys));
  }
  paused->Type(KeyBytes("Esc"));
  EXPECT_TRUE(ExitedWith(paused->WaitForExit(), 0));
  ExpectTerminalHandedBack(*paused);
}

TEST_F(ProgramInTerminal, AStopHandsTheTerminalBackAndAResumeRepaintsWhereItWas) {
  // Ctrl-Z typed and SIGTSTP sent the program answers: it hands the terminal back, the cursor
  // shown on a fresh line under the picture (the last row, which scrolled up), before it stops.
  // SIGSTOP it cannot see: the terminal stays as it was, and only the continue tells it to
  // repaint.
  const struct {
    const char* Name;
    const char* Typed;  // nullptr to send the signal instead
    int Signal;
    bool HandsBack;
  } stops[] = {{"Ctrl-Z", "\x1a", SIGTSTP, true},
               {"SIGTSTP", nullptr, SIGTSTP, true},
               {"SIGSTOP", nullptr, SIGSTOP, false}};
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.Name);
    std::unique_ptr<PtySession> session = Start();
    ASSERT_TRUE(WalkTo(*session, Article.Keys));
    if (stop.Typed != nullptr) {
      session->Type(stop.Typed);
    } else {
      session->Signal(stop.Signal);
    }
    ASSERT_TRUE(session->WaitForStop());
    if (stop.HandsBack) {
      EXPECT_TRUE(session->WaitFor(
          [](const Emulator& s) { return s.CursorVisible() && s.CursorRow() == 24; }, 1000));
      ExpectTerminalHandedBack(*session);
    }
    session->ForgetScreen();
    session->Signal(SIGCONT);  // what fg does once the shell has given the terminal back
    EXPECT_TRUE(ShowsScreenAfter(*session, Article.Keys));
    EXPECT_FALSE(SameModes(session->Modes(), session->ModesBefore()));
    session->Type(KeyBytes("PgDn"));  // and it still takes keys, from where it was
    EXPECT_TRUE(ShowsScreenAfter(*session, std::string(Article.Keys) + " PgDn"));
  }
}

TEST_F(ProgramInTerminal, AResizeRepaintsEverythingAndClearsTheRest) {
  std::unique_ptr<PtySession> session = Start();
  ASSERT_TRUE(WalkTo(*session, Article.Keys));

  session->ForgetScreen();  // a resize signal without a new size repaints everything
  session->Signal(SIGWINCH);
  EXPECT_TRUE(ShowsScreenAfter(*session, Article.Keys));

  session->ForgetScreen();  // whatever the terminal made of its contents, it gets them anew
  session->Resize(120, 40);
  ASSERT_TRUE(ShowsScreenAfter(*session, Article.Keys));
  for (int row = 0; row < 40; row++) {
    for (int column = row < 25 ? 80 : 0; column < 120; column++) {
      ASSERT_EQ(session->Screen().GlyphAt(column, row), 0x20u) << column << "," << row;
      ASSERT_TRUE(session->Screen().DefaultColoursAt(column, row)) << column << "," << row;
    }
  }
  session->Type(KeyBytes("Down"));  // a scroll in the larger terminal too
  EXPECT_TRUE(ShowsScreenAfter(*session, std::string(Article.Keys) + " Down"));
  EXPECT_TRUE(session->Screen().DefaultColoursAt(100, 20));
}

TEST_F(ProgramInTerminal, ATerminalTooSmallForAWhileGetsANoticeAndTheArticleStaysWhereItWas) {
  std::unique_ptr<PtySession> session = Start();
  ASSERT_TRUE(WalkTo(*session, Article.Keys));
  session->Resize(60, 20);
  EXPECT_TRUE(session->WaitFor(
      [](const Emulator& s) { return s.Shows("needs 80x24, this terminal is 60x20"); }));
  session->Type(KeyBytes("Down PgDn"));  // keys typed at the notice do nothing
  for (const auto& [columns, rows] : {std::pair{79, 25}, std::pair{80, 23}}) {
    session->Resize(columns, rows);
    const std::string notice =
        "needs 80x24, this terminal is " + std::to_string(columns) + "x" + std::to_string(rows);
    EXPECT_TRUE(session->WaitFor([&](const Emulator& s) { return s.Shows(notice); })) << notice;
  }
  session->Resize(80, 25);
  EXPECT_TRUE(ShowsScreenAfter(*session, Article.Keys));
  session->Type(KeyBytes("PgDn"));
  EXPECT_TRUE(ShowsScreenAfter(*session, std::string(Article.Keys) + " PgDn"));
}

TEST_F(ProgramInTerminal, GarbageTypedAtItEndsInADocumentedWay) {
  // Bytes of every kind but the terminal's signal keys (Ctrl-C, Ctrl-Z, Ctrl-\), in bursts; Escape
  // after each burst soon leaves whatever screen it reached, and the menu leaves the program.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> byte(0, 255);
  std::unique_ptr<PtySession> session = Start();
  ASSERT_TRUE(ShowsScreenAfter(*session, ""));
  int status = -1;
  for (int burst = 0; burst < 200 && status == -1; burst++) {
    std::string bytes;
    while (bytes.size() < 48) {
      const char c = static_cast<char>(byte(random));
      if (c != '\x03' && c != '\x1a' && c != '\x1c') bytes += c;
    }
    if (burst % 4 == 3) bytes += "\x1b";
    session->Type(bytes);
    status = session->WaitForExit(40);
  }
  EXPECT_TRUE(ExitedWith(status, 0)) << status;
  ExpectTerminalHandedBack(*session);
  EXPECT_FALSE(folder_.Has(IndexFileName));
}

TEST_F(ProgramInTerminal, ATerminalItCannotUseGetsAMessageAndNothingElse) {
  const auto with = [](const std::function<void(Launch&)>& change) {
    Launch launch;
    change(launch);
    return launch;
  };
  const struct {
    const char* Name;
    Launch How;
    const char* Message;
  } table[] = {
      {"a terminal that cannot place its cursor", with([](Launch& l) {
         l.Environment = {"TERM=dumb", "PATH=/usr/bin:/bin"};
       }),
       "this terminal (TERM=dumb) cannot move its cursor"},
      {"output to a pipe", with([](Launch& l) { l.OutputToPipe = true; }), "needs a terminal"},
      {"input from /dev/null", with([](Launch& l) { l.InputFromNull = true; }), "needs a terminal"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<PtySession> session = Start(row.How);
    EXPECT_TRUE(ExitedWith(session->WaitForExit(), 1));
    const bool told = row.How.OutputToPipe
                          ? session->PipedOutput().find(row.Message) != std::string::npos
                          : session->Screen().Shows(row.Message);
    EXPECT_TRUE(told) << session->PipedOutput() << ScreenText(session->Screen());
    EXPECT_TRUE(SameModes(session->Modes(), session->ModesBefore()));
    EXPECT_FALSE(folder_.Has(IndexFileName));
  }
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
  ExpectNoteInWholeWords(session->Sent());
  // Above ASCII only what Latin-1 has (which this UTF-8 emulator cannot read) and the lines of
  // the terminal's line-drawing set: no blocks.
  EXPECT_EQ(GlyphsOutsideAnEightBitSet(session->Screen()), "");
  ExpectTerminalHandedBack(*session);
}

TEST_F(ProgramInTerminal, WithoutALocaleTheTerminalIsAskedWhetherItDecodesUtf8) {
  // The C and POSIX locales, or none, say nothing of the terminal: an ssh session without LANG
  // usually sits in a UTF-8 terminal, but xterm and others started under LANG=C do not decode it.
  // The program asks (a letter of two bytes in UTF-8, then where the cursor went) and shows the
  // terminal that answers "two cells" ASCII and its line-drawing set, saying so at the end.
  const struct {
    const char* Name;
    const char* Locale;  // null for none
    const char* Report;  // the terminal's answer to where the cursor went; null for none
    bool Utf8;
  } table[] = {
      {"no locale, a terminal without UTF-8", nullptr, "\x1b[2;3R", false},
      {"LANG=C, a terminal without UTF-8", "LANG=C", "\x1b[2;3R", false},
      {"LC_ALL=POSIX, a terminal without UTF-8", "LC_ALL=POSIX", "\x1b[2;3R", false},
      {"no locale, a UTF-8 terminal", nullptr, "\x1b[2;2R", true},
      {"LANG=C, a UTF-8 terminal", "LANG=C", "\x1b[2;2R", true},
      {"no locale, a terminal that does not answer", nullptr, nullptr, true},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.Name);
    Launch launch;
    launch.Environment = {"TERM=xterm-256color", "COLORTERM=truecolor", "PATH=/usr/bin:/bin"};
    if (row.Locale != nullptr) launch.Environment.push_back(row.Locale);
    std::unique_ptr<PtySession> session = Start(launch);
    const auto asked = [&session](const Emulator&) {
      return session->Sent().find("\xc3\xa9\x1b[6n") != std::string::npos;
    };
    ASSERT_TRUE(session->WaitFor(asked)) << "the question never came";
    const std::size_t question = session->Sent().find("\xc3\xa9\x1b[6n") + 6;
    const long long answered = HostClock::NowMilliseconds();
    if (row.Report != nullptr) session->Type(std::string(row.Report) + "\x1b[?64;1;2;6c");
    ASSERT_TRUE(session->WaitFor([&](const Emulator&) {
      return session->Sent().size() > question + 200;  // the first frame
    }));
    ::testing::Test::RecordProperty(std::string("FirstFrameAfterTheAnswer ") + row.Name,
                                    std::to_string(HostClock::NowMilliseconds() - answered));
    if (row.Utf8) {
      EXPECT_TRUE(ShowsScreenAfter(*session, ""));  // exactly the PC's screen, glyphs and all
    } else {  // the menu's letters where they belong, whatever stands in for its blocks
      const Headless::Frame menu = HeadlessFrames("").Frames[0];
      EXPECT_TRUE(session->WaitFor([&menu](const Emulator& screen) {
        for (int y = 0; y < 25; y++) {
          for (int x = 0; x < 80; x++) {
            const std::uint8_t c = menu.CharAt(x + 1, y + 1);
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (letter && screen.GlyphAt(x, y) != c) return false;
          }
        }
        return true;
      })) << ScreenText(session->Screen());
    }
    session->Type("\x1b");
    EXPECT_TRUE(ExitedWith(session->WaitForExit(), 0));
    const std::string after = session->Sent().substr(question);
    const bool utf8Sent = std::find_if(after.begin(), after.end(), [](char c) {
                            return static_cast<unsigned char>(c) >= 0x80;
                          }) != after.end();
    EXPECT_EQ(utf8Sent, row.Utf8);
    EXPECT_EQ(session->Screen().Shows("does not decode UTF-8"), !row.Utf8);
    if (!row.Utf8) {
      ExpectNoteInWholeWords(session->Sent());
      EXPECT_EQ(GlyphsOutsideAnEightBitSet(session->Screen()), "");
    }
    ExpectTerminalHandedBack(*session);
  }
}

TEST_F(ProgramInTerminal,
       TextFromTheEnvironmentOrTheCommandLineReachesTheTerminalAsPrintableAscii) {
  // A caller over ssh may set LANG and LC_*: a locale's name (its character set is named in the
  // closing note) or a bad colour choice (echoed on the standard error) must not set the
  // window's title, switch screens or do anything else on the user's terminal.
  const std::string title = "\x1b]2;owned\x07";
  const struct {
    const char* Name;
    std::vector<std::string> Environment;
    std::vector<std::string> Arguments;
    int ExitCode;
    const char* Shown;
  } table[] = {
      {"a locale's character set",
       {"LC_ALL=xx." + title, "TERM=xterm-256color", "PATH=/usr/bin:/bin"},
       {},
       0,
       "this terminal's character set is ?]2;owned?, not UTF-8"},
      {"ZOL_COLOURS",
       {"ZOL_COLOURS=\x1b[?1049h" + title, "TERM=xterm-256color", "PATH=/usr/bin:/bin"},
       {},
       1,
       "ZOL_COLOURS takes 24bit, 256, 16 or mono, not \"?[?1049h?]2;owned?\""},
      {"--colours",
       {"TERM=xterm-256color", "PATH=/usr/bin:/bin"},
       {"--colours", "\x1b[?1049h" + title},
       1,
       "--colours takes 24bit, 256, 16 or mono, not \"?[?1049h?]2;owned?\""},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.Name);
    Launch launch;
    launch.Environment = row.Environment;
    launch.Arguments = row.Arguments;
    std::unique_ptr<PtySession> session = Start(launch);
    if (row.ExitCode == 0) {
      ASSERT_TRUE(session->WaitFor([](const Emulator& s) { return s.Shows("#"); }));
      session->Type("\x1b");
    }
    EXPECT_TRUE(ExitedWith(session->WaitForExit(), row.ExitCode));
    EXPECT_TRUE(session->Screen().Shows(row.Shown)) << ScreenText(session->Screen());
    // Nothing but the program's own questions (for the terminal's palette and version).
    std::string sent = session->Sent();
    for (const std::string& question :
         {std::string(Terminal::PaletteQuestion), std::string("\x1b]702;?\x07")}) {
      for (std::size_t at = sent.find(question); at != std::string::npos; at = sent.find(question))
        sent.erase(at, question.size());
    }
    EXPECT_EQ(sent.find("\x1b]"), std::string::npos);
    EXPECT_EQ(sent.find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(sent.find('\a'), std::string::npos);
  }
}

TEST_F(ProgramInTerminal, AnswersToTheStartQuestionNeverReachTheShellAfterAQuickEnd) {
  // Started from a folder without Zol-05.Exe, the program ends with run-time error 002 moments
  // after it asked its terminal at start. A terminal that answers late (a slow link), or never,
  // must leave nothing in the terminal's input for the shell to read, and the end waits under a
  // second for that.
  const std::string answers =
      "\x1bP1$r0;48:2::1:2:3m\x1b\\\x1bP1+r524742=38\x1b\\\x1b[>41;390;0c\x1b[?64;1;2;6c";
  Workspace elsewhere;
  for (const bool answering : {true, false}) {
    SCOPED_TRACE(answering ? "answers 300 ms late" : "no answers");
    Launch launch;
    launch.Environment = {"TERM=xterm-256color", "PATH=/usr/bin:/bin"};
    PtySession session(folder_.PathOf(ExecutableName), elsewhere.Path(), launch);
    ASSERT_TRUE(session.WaitFor([&session](const Emulator&) {
      return session.Sent().find("\x1b[c") != std::string::npos;
    })) << "the question never came";
    const long long asked = HostClock::NowMilliseconds();
    if (answering) {
      usleep(300 * 1000);
      session.Type(answers);
    }
    EXPECT_TRUE(ExitedWith(session.WaitForExit(), 2));
    EXPECT_LT(HostClock::NowMilliseconds() - asked, 1500);
    EXPECT_TRUE(session.Screen().Shows("Runtime error 002"));
    EXPECT_EQ(session.TakeUnreadInput(), "");
    ExpectTerminalHandedBack(session);
  }
}

}  // namespace

namespace {

// Floods the sessions' terminals with the bytes from their start on, all at once and as fast as
// each terminal takes them, reading what the programs show meanwhile; the sessions that had not
// taken all the bytes within the time.
std::vector<std::size_t> Flood(std::vector<std::unique_ptr<PtySession>>& sessions,
                               const std::string& bytes, int milliseconds) {
  const long long deadline = HostClock::NowMilliseconds() + milliseconds;
  std::vector<std::size_t> typed(sessions.size(), 0);
  std::vector<std::size_t> behind;
  for (bool done = false; !done && HostClock::NowMilliseconds() < deadline;) {
    done = true;
    for (std::size_t i = 0; i < sessions.size(); i++) {
      if (typed[i] == bytes.size()) continue;
      typed[i] += sessions[i]->TypeWhatFits(std::string_view(bytes).substr(typed[i]));
      sessions[i]->WaitFor([](const Emulator&) { return false; }, 0);
      done = done && typed[i] == bytes.size();
    }
  }
  for (std::size_t i = 0; i < sessions.size(); i++) {
    if (typed[i] < bytes.size()) behind.push_back(i);
  }
  return behind;
}

}  // namespace

TEST_F(ProgramInTerminal, AFloodOfCtrlSAtTheStartFreezesNothing) {
  // Ctrl-S typed while the terminal still has its flow control on (the program not yet in its
  // modes) stops the terminal's output; once flow control is off, no Ctrl-Q can start it again.
  // Many starts at once, each flooded from its first moment: every one must take the whole
  // flood, reach its menu, take Escape and end.
  constexpr int Starts = 15;
  constexpr int Rounds = 3;
  // Keys the menu takes for no key, Ctrl-S among them, enough to fill the terminal's input: a
  // letter, and Ctrl-D, which ends a line while the terminal still edits them (so that its
  // input fills up, and a Ctrl-S behind is seen ahead of its turn).
  std::string flood;
  while (flood.size() < 200000)
    flood += std::string(31, 'x') + "\x04" + std::string(31, 'x') + "\x13";
  for (int round = 0; round < Rounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<PtySession>> sessions;
    for (int i = 0; i < Starts; i++) sessions.push_back(Start());
    ASSERT_EQ(Flood(sessions, flood, 30000), std::vector<std::size_t>())
        << "they stopped taking keys";
    for (std::size_t i = 0; i < sessions.size(); i++) {
      SCOPED_TRACE("start " + std::to_string(i));
      PtySession& session = *sessions[i];
      EXPECT_TRUE(ShowsScreenAfter(session, "")) << ScreenText(session.Screen());
      session.Type("\x1b");
      EXPECT_TRUE(ExitedWith(session.WaitForExit(10000), 0));
      ExpectTerminalHandedBack(session);
    }
  }
}
