// The built program asking its terminal at start whether it takes 24-bit colours: the test is the
// terminal, answering as xterm does, as terminals without 24-bit colour do, or not at all, and
// judges the colours the program then sends and the screens a real emulator shows. Also the
// user's choice of colours, which leaves nothing to ask, and no repeat (REP) in UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/Headless.h"
#include "support/PtySession.h"
#include "support/Screens.h"
#include "support/Workspace.h"
#include "vt/StartQuestion.h"

namespace {

using Terminal::ColourDepth;

// How the test, as the terminal, answers the question.
enum class Answers {
  Direct,      // xterm's: the 24-bit colour asked back, then the device attributes
  Mlterm,      // mlterm's: a palette entry for the 24-bit colour asked back, then the rest
  Putty,       // PuTTY's: only its secondary device attributes and the device attributes
  Vte,         // VTE's: the colour question refused, its secondary attributes, the attributes
  Attributes,  // only the device attributes, as terminals without 24-bit colour do
  AfterThem,   // the device attributes, then xterm's colour answer: too late to count
  Nothing,     // no answer at all
  Late,        // xterm's, but only once the menu shows, long after the deadline
  LateSplit,   // the same, each answer's ESC written alone, the rest 60 ms later
  NotAsked,    // the program must not ask
};

const char* const DirectAnswer = "\x1bP1$r0;48:2::1:2:3m\x1b\\";
const char* const AttributesAnswer = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
const char* const MltermAnswers =
    "\x1bP1$r0;48;5;16m\x1b\\\x1bP0+r\x1b\\\x1b[>24;279;0c\x1b[?63;1;2;3;4;6;7;15;18;22;29c";
const char* const PuttyAnswers = "\x1b[>0;136;0c\x1b[?6c";
const char* const VteAnswers = "\x1bP0$r\x1b\\\x1b[>65;7006;1c\x1b[?65;1;9c";
const char* const Down = "\x1b[B";

struct Row {
  const char* Name;
  std::vector<std::string> Environment;
  std::vector<std::string> Arguments;
  Answers Answer;
  ColourDepth Depth;  // the depth the screens show
};

const Row Rows[] = {
    {"xterm answers: 24-bit", {"TERM=xterm"}, {}, Answers::Direct, ColourDepth::TrueColour},
    {"256-colour name, 24-bit answer",
     {"TERM=xterm-256color"},
     {},
     Answers::Direct,
     ColourDepth::TrueColour},
    {"mlterm answers: 24-bit", {"TERM=mlterm"}, {}, Answers::Mlterm, ColourDepth::TrueColour},
    {"PuTTY answers: the 256-colour table",
     {"TERM=xterm"},
     {},
     Answers::Putty,
     ColourDepth::Palette256},
    {"VTE over ssh answers: 24-bit",
     {"TERM=xterm-256color"},
     {},
     Answers::Vte,
     ColourDepth::TrueColour},
    {"only the attributes: the 256-colour table",
     {"TERM=xterm-256color"},
     {},
     Answers::Attributes,
     ColourDepth::Palette256},
    {"answers after the attributes do not count",
     {"TERM=xterm-256color"},
     {},
     Answers::AfterThem,
     ColourDepth::Palette256},
    {"late answers split after their ESC are swallowed",
     {"TERM=xterm-256color"},
     {},
     Answers::LateSplit,
     ColourDepth::Palette256},
    {"no answer: the menu after the deadline",
     {"TERM=xterm-256color"},
     {},
     Answers::Nothing,
     ColourDepth::Palette256},
    {"late answers are swallowed",
     {"TERM=xterm-256color"},
     {},
     Answers::Late,
     ColourDepth::Palette256},
    {"COLORTERM settles it",
     {"TERM=xterm", "COLORTERM=truecolor"},
     {},
     Answers::NotAsked,
     ColourDepth::TrueColour},
    {"the Linux console keeps its 16", {"TERM=linux"}, {}, Answers::NotAsked, ColourDepth::Ansi16},
    {"inside GNU screen COLORTERM is the outer terminal's",
     {"TERM=screen-256color", "STY=4242.pts-1.board", "COLORTERM=truecolor"},
     {},
     Answers::NotAsked,
     ColourDepth::Palette256},
    {"inside GNU screen with xterm's name",
     {"TERM=xterm-256color", "STY=4242.pts-1.board", "COLORTERM=truecolor"},
     {},
     Answers::NotAsked,
     ColourDepth::Palette256},
    {"screen's TERM without STY, over ssh",
     {"TERM=screen.xterm-256color", "COLORTERM=truecolor"},
     {},
     Answers::NotAsked,
     ColourDepth::Palette256},
    {"inside GNU screen --colours 24bit still wins",
     {"TERM=screen-256color", "STY=4242.pts-1.board"},
     {"--colours", "24bit"},
     Answers::NotAsked,
     ColourDepth::TrueColour},
    {"--colours 16",
     {"TERM=xterm-256color", "COLORTERM=truecolor"},
     {"--colours", "16"},
     Answers::NotAsked,
     ColourDepth::Ansi16},
    {"--colours=256",
     {"TERM=xterm"},
     {"--colours=256"},
     Answers::NotAsked,
     ColourDepth::Palette256},
    {"ZOL_COLOURS=24bit",
     {"TERM=linux", "ZOL_COLOURS=24bit"},
     {},
     Answers::NotAsked,
     ColourDepth::TrueColour},
    {"the option over the variable",
     {"TERM=xterm", "ZOL_COLOURS=24bit"},
     {"--colours", "mono"},
     Answers::NotAsked,
     ColourDepth::Monochrome},
};

// A row by its name in the test's output.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.Name;
}

// How many repeats (CSI n b) follow a byte outside ASCII: a glyph of several bytes.
int RepeatsAfterNonAscii(const std::string& bytes) {
  int count = 0;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') end++;
    if (end < bytes.size() && bytes[end] == 'b' && at > 0 &&
        static_cast<unsigned char>(bytes[at - 1]) >= 0x80) {
      count++;
    }
  }
  return count;
}

class StartQuestion : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    folder_.CopyBuiltProgram();
    chmod(folder_.PathOf("Zol-05.Exe").c_str(), 0755);
  }

  Workspace folder_;
};

TEST_P(StartQuestion, TheAnswerChoosesTheColoursAndNeverReachesTheProgram) {
  const Row& row = GetParam();
  static const Headless::RunResult run = HeadlessFrames("Down");
  Launch launch;
  launch.Environment = row.Environment;
  launch.Environment.push_back("PATH=/usr/bin:/bin");
  launch.Arguments = row.Arguments;
  PtySession session(folder_.PathOf("Zol-05.Exe"), folder_.Path(), launch);
  const auto asked = [&session](const Emulator&) {
    return session.Sent().find(Terminal::StartQuestion) != std::string::npos;
  };

  const std::string answers =
      row.Answer == Answers::Direct       ? std::string(DirectAnswer) + AttributesAnswer
      : row.Answer == Answers::Mlterm     ? MltermAnswers
      : row.Answer == Answers::Putty      ? PuttyAnswers
      : row.Answer == Answers::Vte        ? VteAnswers
      : row.Answer == Answers::Attributes ? AttributesAnswer
      : row.Answer == Answers::AfterThem  ? std::string(AttributesAnswer) + DirectAnswer
                                          : "";
  if (!answers.empty()) {
    ASSERT_TRUE(session.WaitFor(asked)) << "the question never came";
    session.Type(answers);
  }
  const Headless::Frame& menu = run.Frames[0];
  ASSERT_TRUE(session.WaitFor([&](const Emulator& s) { return s.ShowsFrame(menu, row.Depth); }))
      << session.Screen().FrameMismatch(menu, row.Depth);
  EXPECT_EQ(asked(session.Screen()), row.Answer != Answers::NotAsked);
  if (row.Answer == Answers::Late) {  // the answers come now, then a key
    session.Type(DirectAnswer);
    session.Type(AttributesAnswer);
  }
  if (row.Answer == Answers::LateSplit) {  // as over a slow link: never the Escape key
    for (const std::string answer : {DirectAnswer, AttributesAnswer}) {
      session.Type("\x1b");
      usleep(60 * 1000);
      session.Type(answer.substr(1));
    }
  }
  session.Type(Down);
  const Headless::Frame& afterDown = run.Frames[1];
  ASSERT_TRUE(session.WaitFor([&](const Emulator& s) {
    return s.ShowsFrame(afterDown, row.Depth);
  })) << session.Screen().FrameMismatch(afterDown, row.Depth);

  // The VGA's exact brown and blue where the depth is 24-bit, and never where it is not.
  const std::string& sent = session.Sent();
  const bool direct = row.Depth == ColourDepth::TrueColour;
  EXPECT_EQ(sent.find("38;2;170;85;0") != std::string::npos, direct);
  EXPECT_EQ(sent.find("48;2;0;0;170") != std::string::npos, direct);
  EXPECT_EQ(sent.find("38;5;") != std::string::npos, row.Depth == ColourDepth::Palette256);
  EXPECT_EQ(RepeatsAfterNonAscii(sent), 0);  // no locale set: UTF-8
}

// A test name of the row's letters and digits.
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  std::string name;
  for (const char* c = row.param.Name; *c != '\0'; c++) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Answers, StartQuestion, ::testing::ValuesIn(Rows), RowName);

TEST(StartQuestionChoice, AColourChoiceNamingNoDepthEndsBeforeAnythingIsDrawn) {
  Workspace folder;
  folder.CopyBuiltProgram();
  chmod(folder.PathOf("Zol-05.Exe").c_str(), 0755);
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> launches = {
      {{"TERM=xterm"}, {"--colours", "truecolor"}},
      {{"TERM=xterm"}, {"--colours"}},
      {{"TERM=xterm"}, {"--colours="}},
      {{"TERM=xterm", "ZOL_COLOURS=lots"}, {}},
  };
  for (const auto& [environment, arguments] : launches) {
    Launch launch;
    launch.Environment = environment;
    launch.Environment.push_back("PATH=/usr/bin:/bin");
    launch.Arguments = arguments;
    PtySession session(folder.PathOf("Zol-05.Exe"), folder.Path(), launch);
    const int status = session.WaitForExit();
    SCOPED_TRACE(session.Sent());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(session.Sent().find("takes 24bit, 256, 16 or mono"), std::string::npos);
    EXPECT_NE(session.Sent().find("usage:"), std::string::npos);
    EXPECT_EQ(session.Sent().find('\x1b'), std::string::npos);  // nothing drawn, nothing asked
  }
}

}  // namespace

namespace {

// The sixteen colours a terminal reports, each as xterm writes it (4 digits a channel), entry n
// holding n in its red, so that each string given back is told apart.
std::string PaletteReports(int count) {
  std::string reports;
  for (int entry = 0; entry < count; entry++) {
    char report[48];
    std::snprintf(report, sizeof report, "\x1b]4;%d;rgb:%04x/cdcd/0000\x07", entry, 0x1100 + entry);
    reports += report;
  }
  return reports;
}

// What gives entry n back, as the terminal reported it.
std::string GivenBack(int entry) {
  char text[48];
  std::snprintf(text, sizeof text, "\x1b]4;%d;rgb:%04x/cdcd/0000\x07", entry, 0x1100 + entry);
  return text;
}

// The way the program ends, after the menu has shown.
enum class End { Escape, Break, Terminate, Suspend };

// The built reader in the folder on a pseudo-terminal of xterm's name, once it has asked for the
// terminal's palette; null (with the test failed) where it never asks.
std::unique_ptr<PtySession> StartUntilThePaletteIsAsked(Workspace& folder) {
  folder.CopyBuiltProgram();
  chmod(folder.PathOf("Zol-05.Exe").c_str(), 0755);
  Launch launch;
  launch.Environment = {"TERM=xterm", "PATH=/usr/bin:/bin"};
  auto session = std::make_unique<PtySession>(folder.PathOf("Zol-05.Exe"), folder.Path(), launch);
  const bool asked = session->WaitFor([&session](const Emulator&) {
    return session->Sent().find(Terminal::PaletteQuestion) != std::string::npos;
  });
  EXPECT_TRUE(asked) << "the palette was not asked";
  return asked ? std::move(session) : nullptr;
}

// A terminal that reports its palette and takes no 24-bit colours (TERM=xterm, only the device
// attributes): the program puts the VGA's sixteen in it for the run, shows the menu in the 16
// ANSI colours, and gives the reported colours back exactly on its way out, whichever.
TEST(StartQuestionPalette, TheVgaColoursForTheRunAndTheTerminalsOwnBackOnEveryWayOut) {
  static const Headless::RunResult run = HeadlessFrames("Down");
  for (End end : {End::Escape, End::Break, End::Terminate, End::Suspend}) {
    SCOPED_TRACE("end " + std::to_string(static_cast<int>(end)));
    Workspace folder;
    const std::unique_ptr<PtySession> started = StartUntilThePaletteIsAsked(folder);
    ASSERT_TRUE(started);
    PtySession& session = *started;
    session.Type(PaletteReports(16) + AttributesAnswer);
    const Headless::Frame& menu = run.Frames[0];
    ASSERT_TRUE(session.WaitFor([&](const Emulator& s) {
      return s.ShowsFrame(menu, ColourDepth::Ansi16);
    })) << session.Screen().FrameMismatch(menu, ColourDepth::Ansi16);
    const std::string& sent = session.Sent();
    // Entry 3 (ANSI yellow, the VGA's brown) and 12 (bright blue) as the VGA has them.
    EXPECT_NE(sent.find("\x1b]4;3;rgb:aa/55/00\x07"), std::string::npos);
    EXPECT_NE(sent.find("\x1b]4;12;rgb:55/55/ff\x07"), std::string::npos);
    EXPECT_EQ(sent.find("38;2;"), std::string::npos);
    const std::size_t before = sent.size();
    if (end == End::Escape) session.Type("\x1b");
    if (end == End::Break) session.Type("\x03");
    if (end == End::Terminate) session.Signal(SIGTERM);
    if (end == End::Suspend) {
      session.Type("\x1a");
      ASSERT_TRUE(session.WaitForStop());
    } else {
      const int status = session.WaitForExit();
      ASSERT_TRUE(WIFEXITED(status)) << status;
    }
    if (end == End::Suspend) session.WaitFor([](const Emulator&) { return false; }, 300);
    const std::string after = session.Sent().substr(before);
    for (int entry = 0; entry < 16; entry++) {
      SCOPED_TRACE(entry);
      EXPECT_NE(after.find(GivenBack(entry)), std::string::npos);
    }
    if (end == End::Suspend) {  // continued: the VGA's colours again, then Escape ends it
      const std::size_t stopped = session.Sent().size();
      session.Signal(SIGCONT);
      ASSERT_TRUE(session.WaitFor([&](const Emulator&) {
        return session.Sent().find("\x1b]4;3;rgb:aa/55/00\x07", stopped) != std::string::npos;
      }));
      session.Type("\x1b");
      const int status = session.WaitForExit();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_NE(session.Sent().find(GivenBack(15), stopped), std::string::npos);
    }
  }
}

// Where the palette was not reported whole, it is never touched.
TEST(StartQuestionPalette, APaletteNotReportedWholeIsLeftAlone) {
  Workspace folder;
  const std::unique_ptr<PtySession> started = StartUntilThePaletteIsAsked(folder);
  ASSERT_TRUE(started);
  PtySession& session = *started;
  session.Type(PaletteReports(15) + AttributesAnswer);
  ASSERT_TRUE(session.WaitFor([&session](const Emulator&) {
    return session.Sent().find("\x1b[?25l", session.Sent().find(Terminal::PaletteQuestion)) !=
           std::string::npos;
  }));
  session.Type("\x1b");
  session.WaitForExit();
  const std::string& sent = session.Sent();
  const std::size_t asked =
      sent.find(Terminal::PaletteQuestion) + std::strlen(Terminal::PaletteQuestion);
  EXPECT_EQ(sent.find("\x1b]4;", asked), std::string::npos) << "the palette was touched";
}

}  // namespace
