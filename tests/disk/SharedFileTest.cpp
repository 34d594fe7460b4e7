// The disk's created file shared by several readers of one folder, through its DOS calls, on
// every system alike (the same suite runs natively and, in the Windows edition's build, under
// Wine): the lock it holds, the bytes written in place beside others, the last one out removing
// it, the name changing hands between the open and the lock, links refused, one file held at a
// time, and a folder that cannot be opened. The other readers are open files of the test's own
// with locks taken by the system's own calls (OtherReader.h).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "disk/DiskSeams.h"
#include "disk/OtherReader.h"
#include "platform/Dos.h"
#include "support/Workspace.h"

namespace {

namespace fs = std::filesystem;

const char* const Name = "Zol5.Dat";
const std::string Index = "the table of contents, as it travels behind the program\r\n";

// What the test's hook does at a step of taking the lock.
std::function<void(Dos::Seams::LockStep)> AtLockStep;

void OnLockStep(Dos::Seams::LockStep step, const char*) {
  if (AtLockStep) AtLockStep(step);
}

// Another program takes the file away from the name (as the last one out removing it; every
// system lets a file that shares deleting move while open), leaving it under another name.
void TakeNameAway(const Workspace& folder, const std::string& to = "Moved.Dat") {
  fs::rename(folder.PathOf(Name), folder.PathOf(to));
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
    ASSERT_TRUE(OtherReader(Path(), false).Holds()) << "a newcomer is held up";
    ASSERT_TRUE(SomeoneHolds(Path()));
    if (written == Index.size()) break;
    ASSERT_EQ(Dos::WriteByte(file, static_cast<std::uint8_t>(Index[written])), Dos::Ok);
  }
  ASSERT_EQ(Dos::Close(file), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), Index);

  // Written, it stays shared: the index readers' opens and closes by name do not drop the
  // program's lock, and they read what it wrote.
  Dos::FileHandle reading;
  ASSERT_EQ(Dos::OpenForReading(Name, reading), Dos::Ok);
  std::uint8_t first = 0;
  EXPECT_EQ(Dos::ReadByte(reading, first), Dos::Ok);
  EXPECT_EQ(first, static_cast<std::uint8_t>(Index[0]));
  ASSERT_EQ(Dos::Close(reading), Dos::Ok);
  EXPECT_TRUE(OtherReader(Path(), false).Holds());
  EXPECT_TRUE(SomeoneHolds(Path()));

  ASSERT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_FALSE(folder_.Has(Name));
}

TEST_F(SharedFile, BesideAnotherReaderItWritesInPlaceAndLeavesTheFileToIt) {
  const std::string longer = Index + "and a tail that the program's copy does not have";
  folder_.WriteFile(Name, longer);
  OtherReader running(Path(), false);
  ASSERT_TRUE(running.Holds());

  // The other reader never sees the file shorter or changed while the bytes go over it.
  Extract(Index, [&] { ASSERT_EQ(folder_.ReadFile(Name), longer); });
  EXPECT_EQ(folder_.ReadFile(Name), Index) << "the length is set to the bytes written";

  ASSERT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), Index) << "the file is left to the reader that still runs";
  running.Leave();
  EXPECT_FALSE(SomeoneHolds(Path())) << "the program let go of it";
}

TEST_F(SharedFile, TheLastOneOutRemovesTheFileAndOnlyThen) {
  Extract(Index);
  OtherReader newcomer(Path(), false);
  ASSERT_TRUE(newcomer.Holds());
  // The newcomer ends first: the program is the last one out.
  newcomer.Leave();
  ASSERT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_FALSE(folder_.Has(Name));
}

TEST_F(SharedFile, ALeavingReaderTellsOfAFileGoneOrMadeADirectoryAndLeavesAnothersFile) {
  // As when alone: the file gone from the name is not found, a directory is not deleted.
  Extract(Index);
  TakeNameAway(folder_);
  EXPECT_EQ(Dos::Delete(Name), Dos::FileNotFound);
  EXPECT_EQ(folder_.ReadFile("Moved.Dat"), Index) << "what the name lost is not removed";

  Extract(Index);
  TakeNameAway(folder_, "Moved2.Dat");
  fs::create_directory(Path());
  EXPECT_EQ(Dos::Delete(Name), Dos::AccessDenied);
  EXPECT_TRUE(fs::is_directory(Path()));
  fs::remove(Path());

  // Someone else's file took the name while the program ran: it is left alone.
  Extract(Index);
  TakeNameAway(folder_, "Moved3.Dat");
  folder_.WriteFile(Name, "someone else's");
  EXPECT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), "someone else's");
}

TEST_F(SharedFile, LinksAreRefusedAndLeftAlone) {
  folder_.WriteFile("victim", "precious");
  fs::create_hard_link(folder_.PathOf("victim"), Path());
  Dos::FileHandle file;
  EXPECT_EQ(Dos::CreateForWriting(Name, file), Dos::AccessDenied) << "a hard link";
  EXPECT_EQ(folder_.ReadFile("victim"), "precious");
  fs::remove(Path());

  // Symbolic links need a privilege on Windows that not every account has (and Wine only says it
  // made one): the case is tried where one was really made.
  std::error_code error;
  fs::create_symlink("victim", Path(), error);
  if (!error && fs::is_symlink(fs::symlink_status(Path()))) {
    EXPECT_EQ(Dos::CreateForWriting(Name, file), Dos::AccessDenied) << "a symbolic link";
    EXPECT_EQ(folder_.ReadFile("victim"), "precious");
  }
}

TEST_F(SharedFile, OneFileIsHeldAtATime) {
  // A second name created while one is held is refused: the first keeps its rules to the end.
  Extract(Index);
  Dos::FileHandle second;
  EXPECT_EQ(Dos::CreateForWriting("Other.Dat", second), Dos::AccessDenied);
  EXPECT_FALSE(folder_.Has("Other.Dat"));
  OtherReader newcomer(Path(), false);
  ASSERT_TRUE(newcomer.Holds());
  ASSERT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), Index) << "still shared with the newcomer, and left to it";
  newcomer.Leave();
  EXPECT_FALSE(SomeoneHolds(Path())) << "the program let go of it";

  // Once let go, another may be created and held; the same name again is the same file.
  Extract("other bytes");
  Extract("other bytes");
  ASSERT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_FALSE(folder_.Has(Name));
}

TEST_F(SharedFile, AFolderThatCannotBeOpenedIsAnErrorNeverTheWorkingDirectory) {
  const fs::path working = fs::current_path();
  fs::current_path(folder_.Path());  // where a fall-back would write
  Dos::SetCurrentDirectory(folder_.PathOf("Missing").c_str());
  Dos::FileHandle file;
  EXPECT_EQ(Dos::CreateForWriting(Name, file), Dos::PathNotFound);
  EXPECT_EQ(Dos::OpenForReading(Name, file), Dos::PathNotFound);
  folder_.WriteFile(Name, Index);
  EXPECT_EQ(Dos::Delete(Name), Dos::PathNotFound);
  EXPECT_EQ(folder_.ReadFile(Name), Index) << "the working directory's file is untouched";
  fs::current_path(working);

  // A folder chosen again works again.
  Dos::SetCurrentDirectory(folder_.Path().c_str());
  ASSERT_EQ(Dos::OpenForReading(Name, file), Dos::Ok);
  EXPECT_EQ(Dos::Close(file), Dos::Ok);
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
  OtherReader alone(Path(), true);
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
  OtherReader stopped(Path(), true);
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

// A row: what another reader does to the name at one step of taking the lock (the old file
// always leaves the name for Moved.Dat), and whether a reader holds the file the name names
// afterwards, beside the program.
struct NameChange {
  const char* Name;
  Dos::Seams::LockStep Step;
  std::function<void(const Workspace& folder)> Change;
  bool OtherStillHolds;  // the file now named is shared with another reader
};

// Holds the old file's reader, and the newcomer that creates the file anew where a row has one.
std::unique_ptr<OtherReader> Running;
std::unique_ptr<OtherReader> Newcomer;

const NameChange NameChanges[] = {
    {"RemovedAfterTheOpen", Dos::Seams::LockStep::Opened,
     [](const Workspace& folder) { TakeNameAway(folder); }, false},
    {"ReplacedAfterTheOpen", Dos::Seams::LockStep::Opened,
     [](const Workspace& folder) {
       TakeNameAway(folder);
       folder.WriteFile(Name, "a stranger's bytes");
     },
     false},
    {"RemovedByTheLastOneOutWhileTheProgramWaits", Dos::Seams::LockStep::ExclusiveRefused,
     [](const Workspace& folder) {
       // The reader that held it leaves as the last one out does: removed, then let go.
       TakeNameAway(folder);
       Running->Leave();
     },
     false},
    {"RemovedAndCreatedAnewByANewcomer", Dos::Seams::LockStep::Opened,
     [](const Workspace& folder) {
       TakeNameAway(folder);
       folder.WriteFile(Name, Index);
       Newcomer = std::make_unique<OtherReader>(folder.PathOf(Name), false);
       ASSERT_TRUE(Newcomer->Holds());
     },
     true},
};

class NameChangesHands : public SharedFile, public ::testing::WithParamInterface<NameChange> {};

// Names a row in test listings and failures.
void PrintTo(const NameChange& row, std::ostream* out) {
  *out << row.Name;
}

TEST_P(NameChangesHands, TheProgramOpensTheFileAgainAndHoldsTheOneNamed) {
  const NameChange& row = GetParam();
  const std::string oldBytes = "an older copy of the table";
  folder_.WriteFile(Name, oldBytes);
  Running = std::make_unique<OtherReader>(Path(), false);
  ASSERT_TRUE(Running->Holds());
  int opens = 0;
  AtLockStep = [&](Dos::Seams::LockStep step) {
    if (step == Dos::Seams::LockStep::Opened) opens++;
    if (step != row.Step || opens != 1) return;
    if (row.Step == Dos::Seams::LockStep::Opened) Running->Leave();
    row.Change(folder_);
  };

  Extract(Index);
  EXPECT_EQ(opens, 2) << "the file is opened again once, after the name changed hands";
  EXPECT_EQ(folder_.ReadFile(Name), Index) << "the bytes went into the file now named";
  EXPECT_EQ(folder_.ReadFile("Moved.Dat"), oldBytes) << "the file the name lost was not touched";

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
