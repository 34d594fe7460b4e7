// The disk layer's created file shared by several readers of one folder, through its DOS calls:
// the lock it holds, the bytes written in place beside others, the last one out removing it, and
// the name changing hands between the open and the lock. The other readers are open files of the
// test's own, each with a lock of its own (flock locks belong to open files, so they meet the
// program's lock as another process's would).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "disk/DiskSeams.h"
#include "platform/Dos.h"
#include "support/Workspace.h"

namespace {

const char* const Name = "Zol5.Dat";
const std::string Index = "the table of contents, as it travels behind the program\r\n";

// Another reader of the folder: an open file of the name with a lock of its own.
class OtherReader {
 public:
  // Opens the name and takes the lock (LOCK_SH or LOCK_EX) without waiting; Holds() tells.
  OtherReader(const std::string& path, int lock) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    held_ = fd_ >= 0 && flock(fd_, lock | LOCK_NB) == 0;
  }
  ~OtherReader() { Leave(); }
  OtherReader(const OtherReader&) = delete;
  OtherReader& operator=(const OtherReader&) = delete;

  bool Holds() const { return held_; }
  // Ends: its lock goes with its open file.
  void Leave() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    held_ = false;
  }

 private:
  int fd_;
  bool held_ = false;
};

// True when someone holds a lock on the file the name names: an exclusive lock is refused.
bool SomeoneHolds(const std::string& path) {
  const OtherReader probe(path, LOCK_EX);
  return !probe.Holds();
}

// What the test's hook does at a step of taking the lock.
std::function<void(Dos::Seams::LockStep)> AtLockStep;

void OnLockStep(Dos::Seams::LockStep step, const char*) {
  if (AtLockStep) AtLockStep(step);
}

class SharedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Dos::CloseAllFiles();
    Dos::SetCurrentDirectory(folder_.Path().c_str());
    AtLockStep = nullptr;
    Dos::Seams::SetLockStepHook(OnLockStep);
  }
  void TearDown() override {
    Dos::SetWaitRound(nullptr, nullptr);
    Dos::Seams::SetLockStepHook(nullptr);
    AtLockStep = nullptr;
    Dos::CloseAllFiles();
    Dos::SetCurrentDirectory(nullptr);
  }

  std::string Path() const { return folder_.PathOf(Name); }

  // Creates the file and writes the bytes one at a time, calling check after each; then closes it.
  void Extract(const std::string& bytes, const std::function<void()>& check = nullptr) {
    Dos::FileHandle file;
    ASSERT_EQ(Dos::CreateForWriting(Name, file), Dos::Ok);
    if (check) check();
    for (const char byte : bytes) {
      ASSERT_EQ(Dos::WriteByte(file, static_cast<std::uint8_t>(byte)), Dos::Ok);
      if (check) check();
    }
    ASSERT_EQ(Dos::Close(file), Dos::Ok);
  }

  Workspace folder_;
};

TEST_F(SharedFile, AloneItEmptiesTheFileSharesItAtOnceAndRemovesItAtTheEnd) {
  folder_.WriteFile(Name, Index + "and an older, longer tail");
  Dos::FileHandle file;
  ASSERT_EQ(Dos::CreateForWriting(Name, file), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), "") << "alone, the file is replaced by an empty one";
  // Emptied, it is shared before the first byte: a newcomer writes beside the program, never
  // waiting for it (it may be stopped in the middle of its copy), and no one takes it alone.
  for (std::size_t written = 0; written <= Index.size(); written++) {
    SCOPED_TRACE(written);
    ASSERT_TRUE(OtherReader(Path(), LOCK_SH).Holds()) << "a newcomer is held up";
    ASSERT_TRUE(SomeoneHolds(Path()));
    if (written == Index.size()) break;
    ASSERT_EQ(Dos::WriteByte(file, static_cast<std::uint8_t>(Index[written])), Dos::Ok);
  }
  ASSERT_EQ(Dos::Close(file), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), Index);

  // Written, it stays shared: the index readers' opens and closes by name do not drop the
  // program's lock.
  Dos::FileHandle reading;
  ASSERT_EQ(Dos::OpenForReading(Name, reading), Dos::Ok);
  ASSERT_EQ(Dos::Close(reading), Dos::Ok);
  EXPECT_TRUE(OtherReader(Path(), LOCK_SH).Holds());
  EXPECT_TRUE(SomeoneHolds(Path()));

  ASSERT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_FALSE(folder_.Has(Name));
}

TEST_F(SharedFile, BesideAnotherReaderItWritesInPlaceAndLeavesTheFileToIt) {
  folder_.WriteFile(Name, Index + "tail");
  OtherReader running(Path(), LOCK_SH);
  ASSERT_TRUE(running.Holds());
  struct stat before {};
  ASSERT_EQ(stat(Path().c_str(), &before), 0);

  // The other reader never sees the file shorter or changed while the bytes go over it.
  Extract(Index, [&] { ASSERT_EQ(folder_.ReadFile(Name), Index + "tail"); });
  EXPECT_EQ(folder_.ReadFile(Name), Index) << "the length is set to the bytes written";
  struct stat after {};
  ASSERT_EQ(stat(Path().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written over";

  ASSERT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), Index) << "the file is left to the reader that still runs";
  running.Leave();
  EXPECT_FALSE(SomeoneHolds(Path())) << "the program let go of it";
}

TEST_F(SharedFile, TheLastOneOutRemovesTheFileAndOnlyThen) {
  Extract(Index);
  OtherReader newcomer(Path(), LOCK_SH);
  ASSERT_TRUE(newcomer.Holds());
  // The newcomer ends first: the program is the last one out.
  newcomer.Leave();
  ASSERT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_FALSE(folder_.Has(Name));
}

TEST_F(SharedFile, ALeavingReaderTellsOfAFileGoneOrMadeADirectory) {
  // As when alone: the file removed behind its back is not found, a directory is not deleted.
  Extract(Index);
  ASSERT_EQ(unlink(Path().c_str()), 0);
  EXPECT_EQ(Dos::Delete(Name), Dos::FileNotFound);

  Extract(Index);
  ASSERT_EQ(unlink(Path().c_str()), 0);
  ASSERT_EQ(mkdir(Path().c_str(), 0755), 0);
  EXPECT_EQ(Dos::Delete(Name), Dos::AccessDenied);
  struct stat info {};
  EXPECT_TRUE(lstat(Path().c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

TEST_F(SharedFile, AFileThatIsNoLongerItsOwnIsNotRemoved) {
  Extract(Index);
  // Someone else's file took the name while the program ran.
  folder_.WriteFile("other", "someone else's");
  ASSERT_EQ(rename(folder_.PathOf("other").c_str(), Path().c_str()), 0);
  EXPECT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), "someone else's");
}

// What the test's hook does in a round of the program's wait for the file.
std::function<void()> InWaitRound;

void OnWaitRound(void*) {
  if (InWaitRound) InWaitRound();
}

// Thrown by a wait round's hook to end the program from within its wait, as a host does.
struct EndedWhileWaiting {};

TEST_F(SharedFile, WhileAnotherHoldsItAloneItWaitsInShortRoundsTheHostAnswering) {
  // Another reader holds the file alone for a moment (emptying it, or removing it as the last
  // one out), stopped there: the program waits in rounds, and the host's hook is called in each.
  folder_.WriteFile(Name, "");
  OtherReader alone(Path(), LOCK_EX);
  ASSERT_TRUE(alone.Holds());
  Dos::SetWaitRound(OnWaitRound, nullptr);
  int rounds = 0;
  InWaitRound = [&] {
    if (++rounds == 5) alone.Leave();  // it goes on and lets go
  };
  const auto started = std::chrono::steady_clock::now();
  Extract(Index);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(rounds, 5) << "no round after the file was let go";
  EXPECT_GE(waited, std::chrono::milliseconds(5 * 5)) << "rounds too short to let others run";
  EXPECT_EQ(folder_.ReadFile(Name), Index);

  // A host that ends the program from a round (the user pressed the break key, an end signal)
  // ends it there: the wait holds no one who wants to leave.
  ASSERT_EQ(Dos::Delete(Name), Dos::Ok);
  folder_.WriteFile(Name, "the other reader's");
  OtherReader stopped(Path(), LOCK_EX);
  ASSERT_TRUE(stopped.Holds());
  rounds = 0;
  InWaitRound = [&] {
    if (++rounds == 3) throw EndedWhileWaiting{};
  };
  Dos::FileHandle file;
  EXPECT_THROW(Dos::CreateForWriting(Name, file), EndedWhileWaiting);
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(folder_.ReadFile(Name), "the other reader's") << "its file was not touched";
  Dos::SetWaitRound(nullptr, nullptr);
  InWaitRound = nullptr;
}

// A row: what another reader does to the name at one step of taking the lock, and whether a
// reader holds the file the name names afterwards, beside the program.
struct NameChange {
  const char* Name;
  Dos::Seams::LockStep Step;
  std::function<void(const std::string& path)> Change;
  bool OtherStillHolds;  // the file now named is shared with another reader
};

// Holds the old file's reader, if the row has one, and the newcomer that creates it anew.
std::unique_ptr<OtherReader> Running;
std::unique_ptr<OtherReader> Newcomer;

const NameChange NameChanges[] = {
    {"RemovedAfterTheOpen", Dos::Seams::LockStep::Opened,
     [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }, false},
    {"ReplacedAfterTheOpen", Dos::Seams::LockStep::Opened,
     [](const std::string& path) {
       const std::string other = path + ".new";
       FILE* file = std::fopen(other.c_str(), "wb");
       ASSERT_NE(file, nullptr);
       std::fputs("a stranger's bytes", file);
       std::fclose(file);
       ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
     },
     false},
    {"RemovedByTheLastOneOutWhileTheProgramWaits", Dos::Seams::LockStep::ExclusiveRefused,
     [](const std::string& path) {
       // The reader that held it leaves as the last one out does: removed, then let go.
       ASSERT_EQ(unlink(path.c_str()), 0);
       Running->Leave();
     },
     false},
    {"RemovedAndCreatedAnewByANewcomer", Dos::Seams::LockStep::Opened,
     [](const std::string& path) {
       ASSERT_EQ(unlink(path.c_str()), 0);
       FILE* file = std::fopen(path.c_str(), "wb");
       ASSERT_NE(file, nullptr);
       std::fputs(Index.c_str(), file);
       std::fclose(file);
       Newcomer = std::make_unique<OtherReader>(path, LOCK_SH);
       ASSERT_TRUE(Newcomer->Holds());
     },
     true},
};

// Names a row in test listings and failures.
void PrintTo(const NameChange& row, std::ostream* out) {
  *out << row.Name;
}

class NameChangesHands : public SharedFile, public ::testing::WithParamInterface<NameChange> {};

TEST_P(NameChangesHands, TheProgramOpensTheFileAgainAndHoldsTheOneNamed) {
  const NameChange& row = GetParam();
  const std::string oldBytes = "an older copy of the table";
  folder_.WriteFile(Name, oldBytes);
  Running = std::make_unique<OtherReader>(Path(), LOCK_SH);
  ASSERT_TRUE(Running->Holds());
  const int oldFile = open(Path().c_str(), O_RDONLY | O_CLOEXEC);  // to see what became of it
  int opens = 0;
  AtLockStep = [&](Dos::Seams::LockStep step) {
    if (step == Dos::Seams::LockStep::Opened) opens++;
    if (step != row.Step || opens != 1) return;
    if (row.Step == Dos::Seams::LockStep::Opened) Running->Leave();
    row.Change(Path());
  };

  Extract(Index);
  EXPECT_EQ(opens, 2) << "the file is opened again once, after the name changed hands";
  EXPECT_EQ(folder_.ReadFile(Name), Index) << "the bytes went into the file now named";
  char left[64] = {};
  EXPECT_EQ(pread(oldFile, left, sizeof left, 0), static_cast<ssize_t>(oldBytes.size()));
  EXPECT_EQ(std::string(left), oldBytes) << "the file the name lost was not touched";
  close(oldFile);

  // The program holds the file now named: no one else may take it alone.
  Running.reset();
  EXPECT_TRUE(SomeoneHolds(Path()));
  ASSERT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_EQ(folder_.Has(Name), row.OtherStillHolds);
  Newcomer.reset();
}

INSTANTIATE_TEST_SUITE_P(Races, NameChangesHands, ::testing::ValuesIn(NameChanges),
                         [](const ::testing::TestParamInfo<NameChange>& row) {
                           return std::string(row.param.Name);
                         });

}  // namespace
