// Readers side by side in one folder, as two terminal tabs or the callers of a board start them:
// the built program started several times in the same folder, each on a pseudo-terminal of its
// own, ended in several orders and killed, with every reader still running touring a section and
// an article after each end, and Zol5.Dat watched from outside all the while.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/Navigation.h"
#include "support/PtySession.h"
#include "support/Screens.h"
#include "shell/Edition.h"
#include "support/Workspace.h"

namespace {

// A section opened (its list read from Zol5.Dat), its first article opened (its entry read from
// Zol5.Dat), and back to the menu.
const std::vector<std::string> Tour = {"Enter", "Enter", "Esc", "Esc"};

// What the headless host shows after the keys, each key string run once.
const Headless::RunResult& ExpectedAfter(const std::string& keys) {
  static std::map<std::string, Headless::RunResult> runs;
  auto found = runs.find(keys);
  if (found == runs.end()) found = runs.emplace(keys, HeadlessFrames(keys)).first;
  return found->second;
}

// One reader of the folder and the keys typed on its terminal so far.
struct Reader {
  std::unique_ptr<PtySession> Run;
  std::string Keys;
  bool Running = true;

  PtySession& Session() { return *Run; }
};

class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.CopyBuiltProgram();
    const std::string program = FileBytes(ZOL_EXE);
    index_ = program.substr(program.size() - static_cast<std::size_t>(IndexFileLength));
  }

  // How many readers still run.
  int RunningReaders() const {
    int running = 0;
    for (const Reader& reader : readers_) running += reader.Running ? 1 : 0;
    return running;
  }

  // Zol5.Dat holds the whole index, as every reader that runs needs it.
  ::testing::AssertionResult HoldsTheWholeIndex() const {
    const std::string bytes = folder_.ReadFile(IndexFileName);
    if (bytes == index_) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "Zol5.Dat holds " << bytes.size() << " bytes"
           << (bytes.size() == index_.size() ? ", not the index's" : "") << " with "
           << RunningReaders() << " readers running";
  }

  // Starts one more reader and waits for its menu. While it copies the index beside readers that
  // already run, the file is watched all the time: never shorter, never other bytes.
  void StartReader() {
    const bool othersRun = RunningReaders() > 0;
    Reader reader;
    reader.Run = std::make_unique<PtySession>(folder_.PathOf(ExecutableName), folder_.Path());
    const Headless::Frame& menu = ExpectedAfter("").Last();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool atMenu = false;
    while (!atMenu && std::chrono::steady_clock::now() < deadline) {
      if (othersRun) {
        ASSERT_TRUE(HoldsTheWholeIndex()) << "while a newcomer copies it";
      }
      atMenu = reader.Session().WaitFor(
          [&menu](const Emulator& screen) { return ShowsFrame(screen, menu); }, 5);
    }
    ASSERT_TRUE(atMenu) << FrameMismatch(reader.Session().Screen(), menu);
    readers_.push_back(std::move(reader));
    ASSERT_TRUE(HoldsTheWholeIndex());
  }

  // Types a key on a reader's terminal and waits for the screen it leads to.
  void Press(Reader& reader, const std::string& key) {
    const std::string keys = reader.Keys + (reader.Keys.empty() ? "" : " ") + key;
    const Headless::Frame& frame = ExpectedAfter(keys).Last();
    reader.Session().Type(KeyBytes(key));
    ASSERT_TRUE(reader.Session().WaitFor(
        [&frame](const Emulator& screen) { return ShowsFrame(screen, frame); }, 5000))
        << "after \"" << keys << "\": " << FrameMismatch(reader.Session().Screen(), frame);
    reader.Keys = keys;
  }

  // Types the keys one by one, each once the screen before it shows, the file whole after each.
  void Walk(Reader& reader, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      Press(reader, key);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(HoldsTheWholeIndex()) << "after \"" << reader.Keys << "\"";
    }
  }

  // Every reader still running tours a section and an article, each screen as it should be.
  void TourEveryRunningReader() {
    for (Reader& reader : readers_) {
      if (!reader.Running) continue;
      Walk(reader, Tour);
      if (HasFatalFailure()) return;
    }
  }

  // Leaves one reader with Escape at its menu: exit code 0 under the closing picture.
  void EndReader(Reader& reader) {
    const std::string keys = reader.Keys + (reader.Keys.empty() ? "" : " ") + "Esc";
    const Headless::RunResult& expected = ExpectedAfter(keys);
    ASSERT_EQ(expected.ExitCode, 0);
    reader.Session().Type(KeyBytes("Esc"));
    const int status = reader.Session().WaitForExit(10000);
    reader.Running = false;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << "\n"
        << ScreenText(reader.Session().Screen());
    EXPECT_TRUE(ShowsFrame(reader.Session().Screen(), expected.Last()))
        << FrameMismatch(reader.Session().Screen(), expected.Last());
  }

  // Kills one reader with SIGKILL, as a crash or an impatient administrator would.
  void KillReader(Reader& reader) {
    reader.Session().Signal(SIGKILL);
    const int status = reader.Session().WaitForExit(10000);
    reader.Running = false;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  }

  Workspace folder_;
  std::string index_;
  std::vector<Reader> readers_;
};

// A row: how many readers share the folder and the order they leave in.
struct EndingOrder {
  const char* Name;
  int Readers;
  enum Kind { AsStarted, Reversed, Shuffled } Order;
};

// The order the readers leave in; a shuffle takes a fixed seed, so every run meets the same one.
std::vector<int> LeavingOrder(const EndingOrder& row) {
  std::vector<int> order(static_cast<std::size_t>(row.Readers));
  std::iota(order.begin(), order.end(), 0);
  if (row.Order == EndingOrder::Reversed) std::reverse(order.begin(), order.end());
  if (row.Order == EndingOrder::Shuffled) {
    std::mt19937 random(
        20240511);  // its numbers are fixed by the standard, unlike a distribution's
    for (std::size_t i = order.size() - 1; i > 0; i--) {
      std::swap(order[i], order[random() % (i + 1)]);
    }
  }
  return order;
}

const EndingOrder EndingOrders[] = {
    {"TwoInOrder", 2, EndingOrder::AsStarted}, {"TwoReversed", 2, EndingOrder::Reversed},
    {"SixInOrder", 6, EndingOrder::AsStarted}, {"SixReversed", 6, EndingOrder::Reversed},
    {"SixShuffled", 6, EndingOrder::Shuffled},
};

// Names a row in test listings and failures.
void PrintTo(const EndingOrder& row, std::ostream* out) {
  *out << row.Name;
}

class ReadersLeaving : public SharedFolder, public ::testing::WithParamInterface<EndingOrder> {};

TEST_P(ReadersLeaving, EveryOtherReaderStillWorksAndTheLastOneOutRemovesTheFile) {
  const EndingOrder& row = GetParam();
  for (int i = 0; i < row.Readers; i++) {
    StartReader();
    if (HasFatalFailure()) return;
  }
  TourEveryRunningReader();
  if (HasFatalFailure()) return;
  for (const int leaving : LeavingOrder(row)) {
    EndReader(readers_[static_cast<std::size_t>(leaving)]);
    if (HasFatalFailure()) return;
    if (RunningReaders() == 0) break;
    ASSERT_TRUE(HoldsTheWholeIndex()) << "reader " << leaving << " left";
    TourEveryRunningReader();
    if (HasFatalFailure()) return;
  }
  EXPECT_FALSE(folder_.Has(IndexFileName)) << "the last one out leaves Zol5.Dat behind";
}

INSTANTIATE_TEST_SUITE_P(Orders, ReadersLeaving, ::testing::ValuesIn(EndingOrders),
                         [](const ::testing::TestParamInfo<EndingOrder>& row) {
                           return std::string(row.param.Name);
                         });

TEST_F(SharedFolder, AReaderStartedWhileOthersReadJoinsThemAndTheyLeaveInAnyOrder) {
  StartReader();
  StartReader();
  if (HasFatalFailure()) return;
  Walk(readers_[0], {"Enter", "Enter"});  // one deep in an article, one at its menu
  if (HasFatalFailure()) return;
  StartReader();  // watched while it copies: the others never see the file short
  if (HasFatalFailure()) return;
  Walk(readers_[0], {"Esc", "Esc"});
  if (HasFatalFailure()) return;
  TourEveryRunningReader();
  if (HasFatalFailure()) return;
  EndReader(readers_[0]);  // the first, the one that made the file, leaves first
  if (HasFatalFailure()) return;
  StartReader();  // and one more joins those left
  if (HasFatalFailure()) return;
  TourEveryRunningReader();
  for (std::size_t i = 1; i < readers_.size() && !HasFatalFailure(); i++) EndReader(readers_[i]);
  EXPECT_FALSE(folder_.Has(IndexFileName));
}

TEST_F(SharedFolder, AReaderKilledHarmsNoOther) {
  for (int i = 0; i < 3; i++) StartReader();
  if (HasFatalFailure()) return;
  Walk(readers_[1], {"Enter", "Enter"});
  if (HasFatalFailure()) return;
  KillReader(readers_[1]);  // killed in an article: no end of its own runs
  if (HasFatalFailure()) return;
  ASSERT_TRUE(HoldsTheWholeIndex());
  TourEveryRunningReader();
  if (HasFatalFailure()) return;

  // A newcomer killed at once, while it starts or copies beside the others.
  readers_.push_back(Reader{
      std::make_unique<PtySession>(folder_.PathOf(ExecutableName), folder_.Path()), "", true});
  KillReader(readers_.back());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(HoldsTheWholeIndex());
  TourEveryRunningReader();
  if (HasFatalFailure()) return;

  EndReader(readers_[2]);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(HoldsTheWholeIndex());
  TourEveryRunningReader();
  if (HasFatalFailure()) return;
  // The killed readers' locks went with them: the last normal end removes the file.
  EndReader(readers_[0]);
  EXPECT_FALSE(folder_.Has(IndexFileName));
}

}  // namespace
