// make install's files: where PREFIX and DESTDIR put them, that the installed zol finds its reader
// from wherever they were put, and that uninstall removes them and the folders of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "Processes.h"
#include "support/Screens.h"
#include "support/Workspace.h"

namespace {

namespace fs = std::filesystem;

// The files under a folder, as paths relative to it.
std::set<std::string> FilesUnder(const std::string& root) {
  std::set<std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

// Installs the build as `make install` does, with DESTDIR set when it is not empty, keeping the
// list of what it installed in the file instead of the build's own.
bool Install(const std::string& prefix, const std::string& destdir, const std::string& list) {
  setenv("ZOL_INSTALL_LIST", list.c_str(), 1);
  if (destdir.empty()) {
    unsetenv("DESTDIR");
  } else {
    setenv("DESTDIR", destdir.c_str(), 1);
  }
  const bool installed = RunToEnd({ZOL_CMAKE, "--install", ZOL_BUILD, "--prefix", prefix});
  unsetenv("DESTDIR");
  return installed;
}

// Removes what the install listed, as `make uninstall` does.
bool Uninstall(const std::string& list) {
  return RunToEnd({ZOL_CMAKE, "-DLIST=" + list, "-P", ZOL_SOURCE "/cmake/Uninstall.cmake"});
}

struct InstallCase {
  const char* Name;
  const char* Prefix;  // under the test's folder unless DESTDIR is used
  bool WithDestdir;    // the test's folder is DESTDIR and the prefix is as given
};

}  // namespace

TEST(InstallTest, PutsItsFilesUnderThePrefixAndUninstallTakesThemAway) {
  const InstallCase cases[] = {
      {"PREFIX alone", "/opt/zol", false},
      {"DESTDIR with PREFIX /usr, as a package is staged", "/usr", true},
  };
  const std::set<std::string> expected = {"bin/zol", "lib/zol/Zol-05.Exe",
                                          "share/man/man1/zol.1.gz", "share/doc/zol/copyright",
                                          "share/doc/zol/changelog.gz"};
  for (const InstallCase& each : cases) {
    SCOPED_TRACE(each.Name);
    const Workspace folder;
    const Workspace listFolder;
    const std::string list = listFolder.PathOf("installed-files.txt");
    const std::string prefix = each.WithDestdir ? each.Prefix : folder.Path() + each.Prefix;
    ASSERT_TRUE(Install(prefix, each.WithDestdir ? folder.Path() : "", list));
    const std::string root = folder.Path() + each.Prefix;

    EXPECT_EQ(FilesUnder(root), expected);
    struct stat info {};
    ASSERT_EQ(stat((root + "/bin/zol").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    // The reader is stripped, but its table of contents still stands behind it.
    const std::string reader = FileBytes(root + "/lib/zol/Zol-05.Exe");
    const std::string index = EditionIndex();
    ASSERT_GT(reader.size(), index.size());
    EXPECT_EQ(reader.substr(reader.size() - index.size()), index);
    // Moved by DESTDIR or not, the command finds the reader beside it.
    std::string output;
    EXPECT_EQ(RunCapturing({root + "/bin/zol", "--version"}, output), 0);
    EXPECT_EQ(output, "zol " ZOL_VERSION "\n");
    ASSERT_EQ(RunCapturing({"/bin/gzip", "-dc", root + "/share/man/man1/zol.1.gz"}, output), 0);
    EXPECT_NE(output.find(".TH ZOL 1 "), std::string::npos);
    EXPECT_NE(output.find("\"zol " ZOL_VERSION "\""), std::string::npos);

    ASSERT_TRUE(Uninstall(list));
    EXPECT_FALSE(fs::exists(list));
    EXPECT_EQ(FilesUnder(root), std::set<std::string>());
    EXPECT_FALSE(fs::exists(root + "/lib/zol"));
    EXPECT_FALSE(fs::exists(root + "/share/doc/zol"));
  }
}
