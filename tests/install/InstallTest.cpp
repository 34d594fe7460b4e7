// make install's files: where PREFIX and DESTDIR put them, that the installed zol finds its reader
// from wherever they were put and its manual page names them there, and that uninstall removes
// them and the folders the install made, or fails, naming the file, and keeps its list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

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

// Removes what the install listed, as `make uninstall` does, with the command in front (setpriv,
// for another user) where one is given, and the script from another folder where one is given;
// its exit code, and what it said in output.
int Uninstall(const std::string& list, std::string& output,
              const std::vector<std::string>& before = {},
              const std::string& script = ZOL_SOURCE "/cmake/Uninstall.cmake") {
  std::vector<std::string> command = before;
  for (const std::string& word :
       {std::string(ZOL_CMAKE), "-DLIST=" + list, std::string("-P"), script}) {
    command.push_back(word);
  }
  return RunCapturing(command, output);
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
    // The page names the reader where this install put it (the prefix, without DESTDIR).
    EXPECT_NE(output.find(prefix + "/lib/zol/Zol-05.Exe"), std::string::npos) << output;
    EXPECT_EQ(output.find("@ZOL_PREFIX@"), std::string::npos);

    ASSERT_EQ(Uninstall(list, output), 0) << output;
    EXPECT_FALSE(fs::exists(list));
    // Every folder the install made went with its files, up to the prefix it made.
    EXPECT_FALSE(fs::exists(root)) << root;
    EXPECT_TRUE(fs::exists(folder.Path()));
  }
}

// A folder the install did not make stays, with what others put in it; one it made stays
// while something else lies in it.
TEST(InstallTest, UninstallLeavesTheFoldersItDidNotMakeOrThatHoldOtherFiles) {
  const Workspace folder;
  const Workspace listFolder;
  const std::string list = listFolder.PathOf("installed-files.txt");
  const std::string prefix = folder.Path() + "/usr";
  fs::create_directories(prefix + "/share/man");
  ASSERT_TRUE(Install(prefix, "", list));
  std::ofstream(prefix + "/share/doc/zol/a-note-of-the-users") << "mine\n";
  std::string output;
  ASSERT_EQ(Uninstall(list, output), 0) << output;
  EXPECT_EQ(FilesUnder(prefix), std::set<std::string>{"share/doc/zol/a-note-of-the-users"});
  EXPECT_TRUE(fs::is_directory(prefix + "/share/man"));
  EXPECT_FALSE(fs::exists(prefix + "/share/man/man1"));
  EXPECT_FALSE(fs::exists(prefix + "/bin"));
  EXPECT_FALSE(fs::exists(prefix + "/lib"));
}

// A file uninstall cannot remove (a user's uninstall of root's install: its folder is not theirs
// to write) fails it, naming the file, and the list stays, so that the uninstall with the rights
// removes everything afterwards.
TEST(InstallTest, AFileThatCannotBeRemovedFailsUninstallAndKeepsTheList) {
  const Workspace folder;
  const Workspace listFolder;
  const std::string list = listFolder.PathOf("installed-files.txt");
  const std::string prefix = folder.Path() + "/usr";
  ASSERT_TRUE(Install(prefix, "", list));
  std::vector<std::string> asAnotherUser;
  std::string script = ZOL_SOURCE "/cmake/Uninstall.cmake";
  if (geteuid() == 0) {
    // nobody may read the list and the script (the clone may be in root's home), from a folder
    // of its own, and not write the install's folders.
    fs::permissions(listFolder.Path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    script = listFolder.PathOf("Uninstall.cmake");
    fs::copy_file(ZOL_SOURCE "/cmake/Uninstall.cmake", script);
    asAnotherUser = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                     "--clear-groups",   "/usr/bin/env",   "--chdir=/"};
  } else {
    fs::permissions(prefix + "/bin", fs::perms::owner_write, fs::perm_options::remove);
  }
  std::string output;
  EXPECT_NE(Uninstall(list, output, asAnotherUser, script), 0) << output;
  EXPECT_NE(output.find(prefix + "/bin/zol"), std::string::npos) << output;
  EXPECT_NE(output.find("ermission denied"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(prefix + "/bin/zol"));
  EXPECT_TRUE(fs::exists(list));

  fs::permissions(prefix + "/bin", fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(Uninstall(list, output), 0) << output;
  EXPECT_FALSE(fs::exists(prefix));
  EXPECT_FALSE(fs::exists(list));
}
