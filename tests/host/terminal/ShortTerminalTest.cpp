// The built program on terminals that are not 80x25 at its start: at 80x24 (the size most
// terminals open at) it asks for a 25th row and, where the terminal does not grow, shows every
// screen without the row that holds the least and says so at the end; a terminal that grows as
// asked shows the whole screen and gets its size back at the end; a terminal smaller than 80x24
// gets the notice until it is large enough, and the break key still ends the reader there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <memory>
#include <string>

#include "edition/Edition.h"
#include "support/Navigation.h"
#include "support/PtySession.h"
#include "support/Screens.h"
#include "support/Workspace.h"

namespace {

constexpr const char* AskForTheLastRow = "\x1b[8;25;80t";
constexpr const char* GiveTheRowBack = "\x1b[8;24;80t";
constexpr const char* RowNote = "This terminal has 24 rows";

// The tour: the menu, a list, an article, a page down in it, each the key typed at the screen
// before it.
const char* const TourKeys[] = {"Enter", "Enter", "PgDn"};

bool ExitedWith(int status, int code) {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// Waits until the terminal shows the frame the headless host shows after the keys, as a
// terminal of 24 rows shows it.
::testing::AssertionResult ShowsFoldedScreenAfter(PtySession& session, const std::string& keys) {
  const Headless::Frame frame = WithoutARow(HeadlessFrames(keys).Last());
  if (session.WaitFor([&](const Emulator& screen) { return ShowsFrame(screen, frame); }, 5000)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "after \"" << keys << "\": " << FrameMismatch(session.Screen(), frame);
}

class ShortTerminal : public ::testing::Test {
 protected:
  void SetUp() override { folder_.CopyBuiltProgram(); }

  std::unique_ptr<PtySession> Start(int columns, int rows) {
    Launch launch;
    launch.Columns = columns;
    launch.Rows = rows;
    return std::make_unique<PtySession>(folder_.PathOf(ExecutableName), folder_.Path(), launch);
  }

  Workspace folder_;
};

TEST_F(ShortTerminal, At80x24EveryScreenShowsWithoutTheRowThatHoldsTheLeast) {
  std::unique_ptr<PtySession> session = Start(80, 24);
  std::string keys;
  ASSERT_TRUE(ShowsFoldedScreenAfter(*session, keys));
  for (const char* key : TourKeys) {
    session->Type(KeyBytes(key));
    keys += std::string(keys.empty() ? "" : " ") + key;
    ASSERT_TRUE(ShowsFoldedScreenAfter(*session, keys));
  }
  // The terminal did not grow when asked (the emulator takes no window operations).
  EXPECT_NE(session->Sent().find(AskForTheLastRow), std::string::npos);
  for (const char* back : {" Esc", " Esc Esc"}) {
    session->Type(KeyBytes("Esc"));
    ASSERT_TRUE(ShowsFoldedScreenAfter(*session, keys + back));
  }
  session->Type(KeyBytes("Esc"));
  EXPECT_TRUE(ExitedWith(session->WaitForExit(5000), 0));
  EXPECT_TRUE(SameModes(session->Modes(), session->ModesBefore()));
  EXPECT_TRUE(session->Screen().CursorVisible());
  EXPECT_TRUE(session->Screen().Shows(RowNote)) << ScreenText(session->Screen());
  // The note's two lines each within the 80 columns, so that the wrap cuts no word.
  const std::string sent = session->Sent();
  std::size_t line = sent.find(RowNote);
  for (int count = 0; count < 2 && line != std::string::npos; count++) {
    const std::size_t end = sent.find('\n', line);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - line, 80u) << sent.substr(line, end - line);
    line = end + 1;
  }
  EXPECT_EQ(session->Sent().find(GiveTheRowBack), std::string::npos);
  EXPECT_FALSE(folder_.Has(IndexFileName));
}

// A terminal that takes the request grows; the reader shows the whole screen from then on, has
// nothing to say, and gives the row back once whichever way it ends: the Escape that leaves after
// its last picture, or a signal with the modes.
TEST_F(ShortTerminal, ATerminalThatGrowsWhenAskedShowsItAllAndGetsItsSizeBackOnEveryEnd) {
  const struct {
    const char* Name;
    const char* Walk;
    int Signal;  // 0: Escape at the menu ends it
    int ExitCode;
  } ends[] = {{"Escape", "Enter Enter PgDn Esc Esc", 0, 0},
              {"SIGTERM in a list", "Enter", SIGTERM, 128 + SIGTERM}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.Name);
    std::unique_ptr<PtySession> session = Start(80, 24);
    ASSERT_TRUE(session->WaitFor([&](const Emulator&) {
      return session->Sent().find(AskForTheLastRow) != std::string::npos;
    }));
    session->Resize(80, 25);
    ASSERT_TRUE(WalkTo(*session, end.Walk));
    if (end.Signal != 0) {
      session->Signal(end.Signal);
    } else {
      session->Type(KeyBytes("Esc"));
    }
    const int status = session->WaitForExit(5000);
    EXPECT_TRUE(ExitedWith(status, end.ExitCode)) << status;
    EXPECT_TRUE(SameModes(session->Modes(), session->ModesBefore()));
    const std::string sent = session->Sent();
    const std::size_t back = sent.find(GiveTheRowBack);
    ASSERT_NE(back, std::string::npos);
    EXPECT_EQ(sent.rfind(GiveTheRowBack), back) << "given back more than once";
    EXPECT_EQ(sent.find(RowNote), std::string::npos);
  }
}

// Smaller than 80x24 at the start: the notice, keys doing nothing, until the terminal is large
// enough; then the magazine as ever. And the break key ends a reader that waits at the notice.
TEST_F(ShortTerminal, ATerminalTooSmallAtTheStartGetsTheNoticeUntilItIsLargeEnough) {
  std::unique_ptr<PtySession> session = Start(70, 20);
  ASSERT_TRUE(session->WaitFor(
      [](const Emulator& s) { return s.Shows("needs 80x24, this terminal is 70x20"); }, 5000))
      << ScreenText(session->Screen());
  session->Type(KeyBytes("Esc"));  // unseen, it does nothing
  EXPECT_EQ(session->WaitForExit(500), -1);
  session->Resize(80, 25);
  ASSERT_TRUE(ShowsScreenAfter(*session, "", "", 5000));
  session->Type(KeyBytes("Esc"));
  EXPECT_TRUE(ExitedWith(session->WaitForExit(5000), 0));

  std::unique_ptr<PtySession> waiting = Start(60, 20);
  ASSERT_TRUE(waiting->WaitFor([](const Emulator& s) { return s.Shows("needs 80x24"); }, 5000));
  waiting->Type("\x03");
  EXPECT_TRUE(ExitedWith(waiting->WaitForExit(5000), 255));
  EXPECT_TRUE(SameModes(waiting->Modes(), waiting->ModesBefore()));
}

}  // namespace
