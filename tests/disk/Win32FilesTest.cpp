// What only the Windows disk's own calls can show: the errors Windows reports turned into the DOS
// codes of the same trouble, devices refused as files, and the running program's own file opened
// for reading. What every system's disk shares is in SharedFileTest.cpp.
#include <gtest/gtest.h>

#include "host/console/Win32.h"

#include <string>

#include "platform/Dos.h"
#include "support/Workspace.h"

namespace {

class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    Dos::CloseAllFiles();
    Dos::SetCurrentDirectory(folder_.Path().c_str());
  }
  void TearDown() override {
    Dos::CloseAllFiles();
    Dos::SetCurrentDirectory(nullptr);
  }

  Workspace folder_;
};

TEST_F(Win32Files, FailuresAreTheDosCodesOfTheSameTrouble) {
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

TEST_F(Win32Files, TheProgramFileOpensForReadingWhileItRuns) {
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
