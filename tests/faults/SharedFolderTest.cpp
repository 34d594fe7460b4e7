// Readers side by side in one folder, as two terminal tabs or the callers of a board start them:
// the built program started several times in the same folder, each on a pseudo-terminal of its
// own, ended in several orders, killed and stopped in the middle of its copy, with every reader
// still running touring a section and an article after each end, and Zol5.Dat watched from
// outside all the while; and a newcomer that must wait for the file, answering its user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "edition/Edition.h"
#include "support/Navigation.h"
#include "support/PtySession.h"
#include "support/Screens.h"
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
    WaitForMenu(reader, othersRun);
    if (HasFatalFailure()) return;
    readers_.push_back(std::move(reader));
    ASSERT_TRUE(HoldsTheWholeIndex());
  }

  // Waits for a reader's menu, the file watched meanwhile if others need it whole.
  void WaitForMenu(Reader& reader, bool othersNeedTheFile) {
    const Headless::Frame& menu = ExpectedAfter("").Last();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool atMenu = false;
    while (!atMenu && std::chrono::steady_clock::now() < deadline) {
      if (othersNeedTheFile) {
        ASSERT_TRUE(HoldsTheWholeIndex()) << "while a newcomer copies it";
      }
      atMenu = reader.Session().WaitFor(
          [&menu](const Emulator& screen) { return ShowsFrame(screen, menu); }, 5);
    }
    ASSERT_TRUE(atMenu) << FrameMismatch(reader.Session().Screen(), menu);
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

namespace {

// How many bytes of Zol5.Dat there are; -1 when there is no such file.
long FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// A row: how far the first reader's copy of the index has come when it is stopped.
struct StopPoint {
  const char* Name;
  long Bytes;  // stopped once Zol5.Dat holds at least that many
};

const StopPoint StopPoints[] = {
    {"AtItsFirstByte", 1},
    {"HalfWay", IndexFileLength / 2},
    {"AtItsLastBytes", IndexFileLength - 150},
};

// Names a row in test listings and failures.
void PrintTo(const StopPoint& row, std::ostream* out) {
  *out << row.Name;
}

class AReaderStopped : public SharedFolder, public ::testing::WithParamInterface<StopPoint> {};

// A reader stopped (SIGSTOP, or Ctrl-Z in a pane) while it copies the index holds up no newcomer:
// the newcomer writes the same bytes beside it and reaches its menu as fast as alone. Continued,
// the stopped one finishes its copy over the whole file, and both read on.
TEST_P(AReaderStopped, WhileItCopiesTheIndexHoldsUpNoNewcomer) {
  const StopPoint& row = GetParam();
  Reader first{std::make_unique<PtySession>(folder_.PathOf(ExecutableName), folder_.Path()), "",
               true};
  const std::string path = folder_.PathOf(IndexFileName);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (FileSize(path) < row.Bytes && std::chrono::steady_clock::now() < deadline) usleep(100);
  first.Session().Signal(SIGSTOP);
  ASSERT_TRUE(first.Session().WaitForStop());
  const long copied = FileSize(path);
  ASSERT_GE(copied, row.Bytes);
  if (copied >= IndexFileLength) GTEST_SKIP() << "the stop came after the copy (a busy machine)";

  Reader newcomer{std::make_unique<PtySession>(folder_.PathOf(ExecutableName), folder_.Path()), "",
                  true};
  const auto started = std::chrono::steady_clock::now();
  WaitForMenu(newcomer, false);
  if (HasFatalFailure()) return;
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  std::cout << "beside a reader stopped after " << copied << " bytes, a newcomer reached its menu"
            << " in " << took.count() << " ms\n";
  EXPECT_LT(took, std::chrono::seconds(4));
  ASSERT_TRUE(HoldsTheWholeIndex());
  readers_.push_back(std::move(newcomer));
  TourEveryRunningReader();
  if (HasFatalFailure()) return;

  first.Session().Signal(SIGCONT);
  WaitForMenu(first, true);
  if (HasFatalFailure()) return;
  readers_.insert(readers_.begin(), std::move(first));
  ASSERT_TRUE(HoldsTheWholeIndex());
  TourEveryRunningReader();
  if (HasFatalFailure()) return;
  EndReader(readers_[1]);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(HoldsTheWholeIndex()) << "the one that came second left first";
  TourEveryRunningReader();
  EndReader(readers_[0]);
  EXPECT_FALSE(folder_.Has(IndexFileName));
}

INSTANTIATE_TEST_SUITE_P(Moments, AReaderStopped, ::testing::ValuesIn(StopPoints),
                         [](const ::testing::TestParamInfo<StopPoint>& row) {
                           return std::string(row.param.Name);
                         });

// Another reader of the folder that holds Zol5.Dat alone for a moment, stopped there (emptying
// the file, or removing it as the last one out): a process of the test's own with an exclusive
// lock on the file (a process, since the sessions the test forks would inherit a lock of its own).
class ReaderHoldingTheFileAlone {
 public:
  // Makes the file (empty, as one that is being emptied) and takes it alone; Holds() tells.
  explicit ReaderHoldingTheFileAlone(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    process_ = fork();
    if (process_ == 0) {
      close(ready[0]);
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      const char held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
      if (write(ready[1], &held, 1) != 1) _exit(1);
      for (;;) pause();  // until the test kills it
    }
    close(ready[1]);
    char held = 0;
    held_ = process_ > 0 && read(ready[0], &held, 1) == 1 && held == 1;
    close(ready[0]);
  }
  ~ReaderHoldingTheFileAlone() { LetGo(); }
  ReaderHoldingTheFileAlone(const ReaderHoldingTheFileAlone&) = delete;
  ReaderHoldingTheFileAlone& operator=(const ReaderHoldingTheFileAlone&) = delete;

  bool Holds() const { return held_; }
  // Goes on and lets go of the file: its lock goes with the process.
  void LetGo() {
    if (process_ <= 0) return;
    kill(process_, SIGKILL);
    waitpid(process_, nullptr, 0);
    process_ = -1;
    held_ = false;
  }

 private:
  pid_t process_ = -1;
  bool held_ = false;
};

// True when the terminal shows anything but blanks.
bool ShowsAnything(const Emulator& screen) {
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      if (screen.GlyphAt(column, row) != 0x20u) return true;
    }
  }
  return false;
}

// A row: what the user of a newcomer that waits for the file does, and how it ends.
struct WhileWaiting {
  const char* Name;
  const char* Typed;  // nullptr: a signal
  int Signal;
  int ExitCode;
};

const WhileWaiting UserActions[] = {
    {"TheBreakKey", "\x03", 0, 255},
    {"Escape", "\x1b", 0, 0},
    {"Sigterm", nullptr, SIGTERM, 128 + SIGTERM},
    {"Sighup", nullptr, SIGHUP, 128 + SIGHUP},
};

// Names a row in test listings and failures.
void PrintTo(const WhileWaiting& row, std::ostream* out) {
  *out << row.Name;
}

class ANewcomerWaiting : public SharedFolder, public ::testing::WithParamInterface<WhileWaiting> {};

// A newcomer that must wait for the file shows its boot picture meanwhile and answers its user at
// once: the break key ends it with "^C" and 255, Escape as at the menu under the closing picture
// with 0, the end signals with their codes; the other reader's file stays as it was.
TEST_P(ANewcomerWaiting, AnswersItsUserAtOnce) {
  const WhileWaiting& row = GetParam();
  const ReaderHoldingTheFileAlone other(folder_.PathOf(IndexFileName));
  ASSERT_TRUE(other.Holds());
  PtySession newcomer(folder_.PathOf(ExecutableName), folder_.Path());
  EXPECT_TRUE(newcomer.WaitFor(ShowsAnything, 10000)) << "a blank screen while it waits";
  newcomer.WaitFor([](const Emulator&) { return false; }, 200);  // well into its wait
  if (row.Typed != nullptr) {
    newcomer.Type(row.Typed);
  } else {
    newcomer.Signal(row.Signal);
  }
  const int status = newcomer.WaitForExit(3000);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.ExitCode) << status;
  EXPECT_TRUE(SameModes(newcomer.Modes(), newcomer.ModesBefore()));
  if (row.ExitCode == 255) {
    EXPECT_TRUE(newcomer.Screen().Shows("^C"));
  }
  if (row.ExitCode == 0) {
    const Headless::Frame& closing = ExpectedAfter("Esc").Last();
    EXPECT_TRUE(ShowsFrame(newcomer.Screen(), closing))
        << FrameMismatch(newcomer.Screen(), closing);
  }
  EXPECT_TRUE(folder_.Has(IndexFileName));
  EXPECT_EQ(folder_.ReadFile(IndexFileName), "") << "the other reader's file was touched";
}

INSTANTIATE_TEST_SUITE_P(Actions, ANewcomerWaiting, ::testing::ValuesIn(UserActions),
                         [](const ::testing::TestParamInfo<WhileWaiting>& row) {
                           return std::string(row.param.Name);
                         });

TEST_F(SharedFolder, ANewcomerWaitingForTheFileGoesOnOnceItIsLetGo) {
  ReaderHoldingTheFileAlone other(folder_.PathOf(IndexFileName));
  ASSERT_TRUE(other.Holds());
  Reader newcomer{std::make_unique<PtySession>(folder_.PathOf(ExecutableName), folder_.Path()), "",
                  true};
  // It waits, its boot picture shown (the terminal read all the while, so that the start-up
  // question's answers come in time).
  ASSERT_TRUE(newcomer.Session().WaitFor(ShowsAnything, 10000));
  newcomer.Session().WaitFor([](const Emulator&) { return false; }, 300);
  EXPECT_EQ(folder_.ReadFile(IndexFileName), "") << "written while another held it alone";
  other.LetGo();
  WaitForMenu(newcomer, false);
  if (HasFatalFailure()) return;
  readers_.push_back(std::move(newcomer));
  TourEveryRunningReader();
  if (HasFatalFailure()) return;
  EndReader(readers_[0]);
  EXPECT_FALSE(folder_.Has(IndexFileName));
}

}  // namespace
