// The Win32 disk's created file shared by several readers of one folder, through its DOS calls,
// as the POSIX disk's is (SharedFileTest.cpp): the lock it holds, the bytes written in place
// beside others, a reader alone sharing the file before it writes a byte, the last one out
// removing it, links refused, and the errors the system reports turned into the same DOS codes.
// The other readers are handles of the test's own locking the readers' byte as every reader does.
#include <gtest/gtest.h>

#include "host/console/Win32.h"

#include <functional>
#include <string>
#include <thread>

#include "disk/DiskSeams.h"
#include "disk/Win32Locks.h"
#include "platform/Dos.h"
#include "support/Workspace.h"

namespace {

const char* const Name = "Zol5.Dat";
const std::string Index = "the table of contents, as it travels behind the program\r\n";

// Another reader of the folder: a handle of the name with a lock of its own on the readers' byte.
class OtherReader {
 public:
  // Opens the name and takes the lock, exclusive or shared, without waiting; Holds() tells.
  OtherReader(const std::string& path, bool exclusive)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr)) {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(Dos::Win32Locks::ReaderLockOffset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(Dos::Win32Locks::ReaderLockOffset >> 32);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0u);
    held_ = LockFileEx(handle_, flags, 0, 1, 0, &at) != 0;
  }
  ~OtherReader() { Leave(); }
  OtherReader(const OtherReader&) = delete;
  OtherReader& operator=(const OtherReader&) = delete;

  bool Holds() const { return held_; }
  // Ends: its lock goes with its handle.
  void Leave() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    held_ = false;
  }

 private:
  HANDLE handle_;
  bool held_ = false;
};

// True when someone holds a reader's lock on the file the name names: an exclusive one is refused.
bool SomeoneHolds(const std::string& path) {
  const OtherReader probe(path, true);
  return !probe.Holds();
}

// What the test's hook does at a step of taking the lock.
std::function<void(Dos::Seams::LockStep)> AtLockStep;

void OnLockStep(Dos::Seams::LockStep step, const char*) {
  if (AtLockStep) AtLockStep(step);
}

class Win32SharedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Dos::CloseAllFiles();
    Dos::SetCurrentDirectory(folder_.Path().c_str());
    AtLockStep = nullptr;
    Dos::Seams::SetLockStepHook(OnLockStep);
  }
  void TearDown() override {
    Dos::Seams::SetLockStepHook(nullptr);
    AtLockStep = nullptr;
    Dos::CloseAllFiles();
    Dos::SetCurrentDirectory(nullptr);
  }

  std::string Path() const { return folder_.PathOf(Name); }

  // Creates the file through the DOS calls and writes the bytes, leaving it open when asked.
  void Write(const std::string& bytes, bool close = true) {
    ASSERT_EQ(Dos::CreateForWriting(Name, writer_), Dos::Ok);
    for (const char c : bytes)
      ASSERT_EQ(Dos::WriteByte(writer_, static_cast<std::uint8_t>(c)), Dos::Ok);
    if (close) {
      ASSERT_EQ(Dos::Close(writer_), Dos::Ok);
    }
  }

  Workspace folder_;
  Dos::FileHandle writer_;
};

TEST_F(Win32SharedFile, AloneItEmptiesTheFileSharesItBeforeWritingAndRemovesItAtTheEnd) {
  folder_.WriteFile(Name, std::string(4000, 'x'));
  ASSERT_EQ(Dos::CreateForWriting(Name, writer_), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), "");
  {
    // A reader that comes now shares the file at once, even while this one has written nothing.
    const OtherReader newcomer(Path(), false);
    EXPECT_TRUE(newcomer.Holds());
  }
  for (const char c : Index)
    ASSERT_EQ(Dos::WriteByte(writer_, static_cast<std::uint8_t>(c)), Dos::Ok);
  ASSERT_EQ(Dos::Close(writer_), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), Index);
  EXPECT_TRUE(SomeoneHolds(Path())) << "the closed writer's lock stays to the program's end";

  // The program reads what it wrote by name, as the index readers do.
  Dos::FileHandle reader;
  ASSERT_EQ(Dos::OpenForReading(Name, reader), Dos::Ok);
  std::uint8_t first = 0;
  EXPECT_EQ(Dos::ReadByte(reader, first), Dos::Ok);
  EXPECT_EQ(first, static_cast<std::uint8_t>(Index[0]));
  ASSERT_EQ(Dos::Close(reader), Dos::Ok);

  EXPECT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_FALSE(folder_.Has(Name));
}

TEST_F(Win32SharedFile, BesideAnotherReaderItWritesInPlaceAndLeavesTheFileToIt) {
  const std::string longer = Index + "and a tail that the program's copy does not have";
  folder_.WriteFile(Name, longer);
  OtherReader other(Path(), false);
  ASSERT_TRUE(other.Holds());
  ASSERT_EQ(Dos::CreateForWriting(Name, writer_), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), longer) << "never emptied while another reader holds it";
  for (const char c : Index)
    ASSERT_EQ(Dos::WriteByte(writer_, static_cast<std::uint8_t>(c)), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name).size(), longer.size()) << "the length is set only at the end";
  ASSERT_EQ(Dos::Close(writer_), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), Index);

  EXPECT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), Index) << "left to the reader that still holds it";
  EXPECT_TRUE(other.Holds());
}

TEST_F(Win32SharedFile, AReaderHoldingTheFileAloneForAMomentIsWaitedFor) {
  folder_.WriteFile(Name, Index);
  OtherReader emptying(Path(), true);  // alone, emptying it or removing it as the last one out
  ASSERT_TRUE(emptying.Holds());
  const DWORD start = GetTickCount();
  std::thread leaving([&] {
    Sleep(100);
    emptying.Leave();
  });
  EXPECT_EQ(Dos::CreateForWriting(Name, writer_), Dos::Ok);
  leaving.join();
  EXPECT_GE(GetTickCount() - start, 90u);
  EXPECT_TRUE(SomeoneHolds(Path()));
}

TEST_F(Win32SharedFile, TheLastOneOutRemovesTheFileAndOnlyThen) {
  Write(Index);
  OtherReader other(Path(), false);
  ASSERT_TRUE(other.Holds());
  other.Leave();
  EXPECT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_FALSE(folder_.Has(Name));
}

TEST_F(Win32SharedFile, AFileRemovedOrReplacedUnderItIsNotRemovedAgain) {
  Write(Index);
  // Another program took the name (the reader's file moved away, as Windows lets a file that
  // shares deleting be while open): the file named now is not this reader's, and stays.
  ASSERT_NE(MoveFileA(Path().c_str(), folder_.PathOf("Moved.Dat").c_str()), 0);
  folder_.WriteFile(Name, "another's");
  EXPECT_EQ(Dos::Delete(Name), Dos::Ok);
  EXPECT_EQ(folder_.ReadFile(Name), "another's");
}

TEST_F(Win32SharedFile, TheNameChangingHandsBeforeTheLockIsOpenedAgain) {
  bool replaced = false;
  AtLockStep = [&](Dos::Seams::LockStep step) {
    if (step != Dos::Seams::LockStep::Opened || replaced) return;
    replaced = true;  // the file left the name, and a new one took it
    ASSERT_NE(MoveFileA(Path().c_str(), folder_.PathOf("Moved.Dat").c_str()), 0);
    folder_.WriteFile(Name, "made anew");
  };
  Write(Index);
  EXPECT_TRUE(replaced);
  EXPECT_EQ(folder_.ReadFile(Name), Index) << "the file written is the one the name names";
  EXPECT_TRUE(SomeoneHolds(Path()));
}

TEST_F(Win32SharedFile, LinksAreRefusedAndLeftAlone) {
  folder_.WriteFile("victim", "precious");
  ASSERT_NE(CreateHardLinkA(Path().c_str(), folder_.PathOf("victim").c_str(), nullptr), 0);
  EXPECT_EQ(Dos::CreateForWriting(Name, writer_), Dos::AccessDenied) << "a hard link";
  EXPECT_EQ(folder_.ReadFile("victim"), "precious");
  ASSERT_NE(DeleteFileA(Path().c_str()), 0);

  // Symbolic links need a privilege on Windows that not every account has (and Wine only says it
  // made one): the case is tried where one was really made.
  CreateSymbolicLinkA(Path().c_str(), "victim", 0);
  const DWORD attributes = GetFileAttributesA(Path().c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    EXPECT_EQ(Dos::CreateForWriting(Name, writer_), Dos::AccessDenied) << "a symbolic link";
    EXPECT_EQ(folder_.ReadFile("victim"), "precious");
  }
}

TEST_F(Win32SharedFile, FailuresAreTheDosCodesOfTheSameTrouble) {
  Dos::FileHandle file;
  EXPECT_EQ(Dos::OpenForReading("Missing.Dat", file), Dos::FileNotFound);
  ASSERT_NE(CreateDirectoryA(folder_.PathOf("Folder").c_str(), nullptr), 0);
  EXPECT_EQ(Dos::OpenForReading("Folder", file), Dos::AccessDenied);
  EXPECT_EQ(Dos::CreateForWriting("Folder", file), Dos::AccessDenied);
  EXPECT_EQ(Dos::Delete("Folder"), Dos::AccessDenied);
  EXPECT_EQ(Dos::OpenForReading("NUL", file), Dos::AccessDenied) << "a device is no file";
  EXPECT_EQ(Dos::OpenForReading("Missing\\Zol5.Dat", file), Dos::PathNotFound);
  EXPECT_EQ(Dos::Delete("Missing.Dat"), Dos::FileNotFound);

  // The codes the calls cannot be made to meet here, from the system's own error numbers.
  struct Case {
    DWORD Error;
    Dos::CallKind Call;
    Dos::ErrorCode Code;
  };
  const Case cases[] = {
      {ERROR_SHARING_VIOLATION, Dos::CallKind::Create, Dos::AccessDenied},
      {ERROR_LOCK_VIOLATION, Dos::CallKind::Open, Dos::AccessDenied},
      {ERROR_WRITE_PROTECT, Dos::CallKind::Create, Dos::AccessDenied},
      {ERROR_TOO_MANY_OPEN_FILES, Dos::CallKind::Open, Dos::TooManyOpenFiles},
      {ERROR_DISK_FULL, Dos::CallKind::Close, Dos::DiskWriteError},
      {ERROR_DISK_FULL, Dos::CallKind::Create, Dos::AccessDenied},
      {ERROR_DISK_FULL, Dos::CallKind::Write, Dos::DiskWriteError},
      {ERROR_CRC, Dos::CallKind::Read, Dos::DiskReadError},
      {ERROR_NOT_READY, Dos::CallKind::Open, Dos::GeneralFailure},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dos::ErrorCodeFor(static_cast<int>(c.Error), c.Call), c.Code) << c.Error;
  }
}

TEST_F(Win32SharedFile, TheProgramFileOpensForReadingWhileItRuns) {
  // The reader copies its table of contents out of its own running program file.
  char self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
  std::string folder = self;
  const std::string name = folder.substr(folder.find_last_of('\\') + 1);
  folder = folder.substr(0, folder.find_last_of('\\'));
  Dos::SetCurrentDirectory(folder.c_str());
  Dos::FileHandle file;
  ASSERT_EQ(Dos::OpenForReading(name.c_str(), file), Dos::Ok);
  std::int32_t size = 0;
  EXPECT_EQ(Dos::FileSize(file, size), Dos::Ok);
  EXPECT_GT(size, 0);
  std::uint8_t bytes[2] = {};
  std::uint16_t got = 0;
  EXPECT_EQ(Dos::ReadBytes(file, bytes, 2, got), Dos::Ok);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), got), "MZ");
  EXPECT_EQ(Dos::Close(file), Dos::Ok);
}

}  // namespace
