// The built Zol-05.Exe's resources, read by Windows' own calls (under Wine here) as Explorer and
// its Properties read them: the icon's group of 16, 32, 48 and 256 pixels, each a picture Windows
// can make an icon of; the version information with the project's version; the manifest.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/console/Win32.h"

namespace {

// The program's file, loaded as data (its code is not run).
class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = LoadLibraryExW(ZOL_EXE_W, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program_, nullptr) << "cannot load " << ZOL_EXE;
  }
  void TearDown() override {
    if (program_ != nullptr) FreeLibrary(program_);
  }
  // The bytes of the resource of a type and number; empty when there is none.
  std::string Resource(const char* type, int number) const {
    const HRSRC found = FindResourceA(program_, MAKEINTRESOURCEA(number), type);
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(program_, found);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    return bytes == nullptr ? std::string() : std::string(bytes, SizeofResource(program_, found));
  }
  HMODULE program_ = nullptr;
};

// One entry of an icon group as the resource holds it.
#pragma pack(push, 2)
struct GroupEntry {
  BYTE Width, Height, Colours, Reserved;
  WORD Planes, BitCount;
  DWORD Bytes;
  WORD IconNumber;
};
#pragma pack(pop)

TEST_F(ProgramResources, TheIconGroupHoldsTheFourSizesAndEachMakesAnIcon) {
  const std::string group = Resource(RT_GROUP_ICON, 1);
  ASSERT_GE(group.size(), 6u);
  const WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
  ASSERT_EQ(count, 4);
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupEntry));
  const int sizes[4] = {16, 32, 48, 256};
  for (std::size_t i = 0; i < count; i++) {
    GroupEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof(GroupEntry), sizeof entry);
    EXPECT_EQ(entry.Width == 0 ? 256 : entry.Width, sizes[i]);
    EXPECT_EQ(entry.BitCount, 32);
    std::string image = Resource(RT_ICON, entry.IconNumber);
    ASSERT_EQ(image.size(), entry.Bytes);
    // The small ones as bitmaps (a 40-byte header first), the largest as a PNG.
    EXPECT_EQ(image.substr(0, 4), sizes[i] < 256 ? std::string("\x28\0\0\0", 4) : "\x89PNG");
    const HICON icon =
        CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()), entry.Bytes, TRUE,
                                 0x00030000, sizes[i], sizes[i], LR_DEFAULTCOLOR);
    EXPECT_NE(icon, nullptr) << sizes[i] << " pixels";
    if (icon != nullptr) DestroyIcon(icon);
  }
}

TEST_F(ProgramResources, TheVersionInformationNamesTheProgramAndItsVersion) {
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(ZOL_EXE_W, &unused);
  ASSERT_GT(size, 0u);
  std::string info(size, '\0');
  ASSERT_NE(GetFileVersionInfoW(ZOL_EXE_W, 0, size, info.data()), 0);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_NE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length), 0);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const unsigned version[3] = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                               HIWORD(fixed->dwFileVersionLS)};
  EXPECT_EQ(std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
                std::to_string(version[2]),
            ZOL_VERSION);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  const struct {
    const wchar_t* Name;
    std::wstring Value;
  } strings[] = {
      {L"ProductName", L"Zol #5"},
      {L"FileDescription", L"Zol #5, the reader"},
      {L"OriginalFilename", L"Zol-05.Exe"},
      {L"ProductVersion", ZOL_VERSION_W},
  };
  for (const auto& string : strings) {
    wchar_t* value = nullptr;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + string.Name;
    ASSERT_NE(VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length),
              0);
    EXPECT_TRUE(std::wstring(value) == string.Value);
  }
  wchar_t* copyright = nullptr;
  ASSERT_NE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\LegalCopyright",
                           reinterpret_cast<void**>(&copyright), &length),
            0);
  EXPECT_EQ(std::wstring(copyright).rfind(L"Copyright (c) ", 0), 0u);
}

TEST_F(ProgramResources, TheManifestNamesWindows7To11TheUtf8CodePageAndLongPaths) {
  const std::string manifest = Resource(RT_MANIFEST, 1);
  ASSERT_FALSE(manifest.empty());
  for (const char* text : {
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
           ">UTF-8</activeCodePage>",
           ">true</longPathAware>",
           "requestedExecutionLevel level=\"asInvoker\"",
       }) {
    EXPECT_NE(manifest.find(text), std::string::npos) << text;
  }
}

}  // namespace
