// The Debian package as `make deb` builds it (cpack, here into a folder of the test's own): its
// files under /usr, its control fields with the Depends worked out from the linked libraries,
// and no error from lintian.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Processes.h"
#include "support/Workspace.h"

namespace {

namespace fs = std::filesystem;

// The package cpack built in the folder; empty when there is none.
std::string PackageIn(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("zol_", 0) == 0 && entry.path().extension() == ".deb") return entry.path();
  }
  return std::string();
}

// The line of dpkg-deb's listing that ends with the path.
std::string LineOf(const std::string& listing, const std::string& path) {
  const std::size_t end = listing.find(path);
  if (end == std::string::npos) return std::string();
  const std::size_t start = listing.rfind('\n', end);
  return listing.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

}  // namespace

TEST(PackageTest, HoldsTheCommandTheReaderAndItsPageAndPassesLintian) {
  if (access("/usr/bin/dpkg-deb", X_OK) != 0 || access("/usr/bin/dpkg-shlibdeps", X_OK) != 0) {
    GTEST_SKIP() << "no dpkg-dev";
  }
  const Workspace folder;
  ASSERT_TRUE(RunToEnd(
      {ZOL_CPACK, "-G", "DEB", "--config", ZOL_BUILD "/CPackConfig.cmake", "-B", folder.Path()}));
  const std::string package = PackageIn(folder.Path());
  ASSERT_FALSE(package.empty());
  EXPECT_EQ(fs::path(package).filename().string().rfind("zol_" ZOL_VERSION "_", 0), 0u);

  std::string contents;
  ASSERT_EQ(RunCapturing({"/usr/bin/dpkg-deb", "-c", package}, contents), 0);
  for (const char* file :
       {" ./usr/bin/zol\n", " ./usr/lib/zol/Zol-05.Exe\n", " ./usr/share/man/man1/zol.1.gz\n",
        " ./usr/share/doc/zol/copyright\n", " ./usr/share/doc/zol/changelog.gz\n"}) {
    EXPECT_NE(contents.find(file), std::string::npos) << file << " is missing:\n" << contents;
  }
  for (const char* program : {"./usr/bin/zol\n", "./usr/lib/zol/Zol-05.Exe\n"}) {
    EXPECT_EQ(LineOf(contents, program).rfind("-rwxr-xr-x root/root ", 0), 0u) << program;
  }

  const struct {
    const char* Field;
    const char* Holds;
  } fields[] = {{"Package", "zol"},      {"Version", ZOL_VERSION}, {"Section", "misc"},
                {"Depends", "libc6"},    {"Depends", "libtinfo6"}, {"Depends", "libstdc++6"},
                {"Suggests", "libsdl2"}, {"Maintainer", "<"},      {"Architecture", ""}};
  for (const auto& field : fields) {
    std::string value;
    ASSERT_EQ(RunCapturing({"/usr/bin/dpkg-deb", "-f", package, field.Field}, value), 0);
    EXPECT_NE(value.find(field.Holds), std::string::npos) << field.Field << ": " << value;
    EXPECT_FALSE(value.empty()) << field.Field;
  }

  if (access("/usr/bin/lintian", X_OK) != 0) GTEST_SKIP() << "no lintian";
  std::string report;
  EXPECT_EQ(RunCapturing({"/usr/bin/lintian", "--fail-on", "error", package}, report), 0) << report;
}
