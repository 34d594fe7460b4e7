// What the built program sends to a terminal, write() by write(), over a tour: each key's whole
// redraw goes out as one write at the next key wait, and the progress bar of the start-up is seen
// moving, from its first state (the label and 0 %) to its last (100 %).
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "support/Emulator.h"
#include "support/Screens.h"
#include "support/TracedTour.h"
#include "support/Workspace.h"

namespace {

// Down the menu, into the second section's list, down it, into its second article, a Down and a
// Page Down, and back out through the list and the menu.
const std::vector<std::string> TourKeys = {"Down", "Enter", "Down", "Enter", "Down",
                                           "PgDn", "Esc",   "Esc",  "Esc"};
// The screen row (from 0) of the start-up's progress bar, and the bar's first and last states
// from its label on: the label, 16 cells of the bar, the percentage.
constexpr int BarRow = 22;
const std::string BarLabel = "-.^extract1ng dat fil3- ";

// A text repeated.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; i++) repeated += text;
  return repeated;
}

class ProgramWrites : public ::testing::Test {
 protected:
  // One traced tour for the suite: it takes a while (the start-up's copy has the disk's pace).
  static void SetUpTestSuite() {
    if (access("/usr/bin/strace", X_OK) != 0) return;  // the setup installs it
    const Headless::RunResult expected = HeadlessFrames(KeyLine(TourKeys));
    folder_ = new Workspace();
    folder_->CopyBuiltProgram();
    tour_ = new TracedTour(RunTracedTour(
        folder_->Path(), {"TERM=xterm", "PATH=/usr/bin:/bin", "ASAN_OPTIONS=detect_leaks=0"},
        TourKeys, expected.Frames, Terminal::ColourDepth::Ansi16));
  }
  static void TearDownTestSuite() {
    delete tour_;
    delete folder_;
  }
  void SetUp() override {
    if (tour_ == nullptr) GTEST_SKIP() << "needs strace (Debian: apt-get install strace)";
    ASSERT_TRUE(tour_->Error.empty()) << tour_->Error;
  }

  static Workspace* folder_;
  static TracedTour* tour_;
};

Workspace* ProgramWrites::folder_ = nullptr;
TracedTour* ProgramWrites::tour_ = nullptr;

TEST_F(ProgramWrites, EachKeysRedrawIsOneWrite) {
  // Every key but the last, which ends the program (the closing picture, then the hand-back).
  const char* const steps[] = {"menu step",
                               "Enter into the list",
                               "list step",
                               "Enter into the article",
                               "viewer Down",
                               "viewer Page Down",
                               "Esc back to the list",
                               "Esc back to the menu"};
  for (std::size_t key = 1; key < TourKeys.size(); key++) {
    SCOPED_TRACE(steps[key - 1]);
    EXPECT_EQ(tour_->Writes[key].size(), 1u);
  }
}

TEST_F(ProgramWrites, TheProgressBarIsSeenFromItsFirstToItsLastState) {
  const std::string first = BarLabel + Repeated("\u00b7", 16) + " 0%^.-";
  const std::string last = BarLabel + Repeated(":", 16) + " 100%^.-";
  Emulator screen(80, 25);
  std::vector<std::string> states;  // the bar's row after each write that changed it
  for (const std::string& write : tour_->Writes[0]) {
    screen.Feed(write);
    const std::string row = screen.RowText(BarRow);
    if (row.find(BarLabel) != std::string::npos && (states.empty() || states.back() != row)) {
      states.push_back(row);
    }
  }
  ASSERT_GE(states.size(), 3u) << "the bar is not seen moving";
  EXPECT_NE(states.front().find(first), std::string::npos) << states.front();
  EXPECT_NE(states.back().find(last), std::string::npos) << states.back();
}

}  // namespace
