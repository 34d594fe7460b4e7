// The first command on a fresh Debian 12, with nothing but the clone (make test-fresh makes the
// chroot and names it in ZOL_FRESH_ROOT): `./run` as root on a terminal installs the reader's
// build, make with it, builds the reader and starts it, which shows the menu and leaves with 0,
// and make deb, install and uninstall need nothing more; and a set-up whose apt fails names its log
// and takes its policy-rc.d away. Slow (it downloads and builds), so it is a target of its own and
// no part of make test.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Processes.h"
#include "support/PtySession.h"
#include "support/Screens.h"

namespace {

namespace fs = std::filesystem;

constexpr int FirstRunMilliseconds = 3600 * 1000;  // downloads and builds: generous

// The fresh Debian's root, or empty when none was made for the test.
std::string FreshRoot() {
  const char* root = std::getenv("ZOL_FRESH_ROOT");
  return root == nullptr ? "" : root;
}

// chroot's arguments that run the shell command in the clone as a fresh root login would: no
// locale, a plain PATH, the terminal's TERM.
std::vector<std::string> InClone(const std::string& root, const std::string& command) {
  return {root,
          "/usr/bin/env",
          "-i",
          "HOME=/root",
          "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
          "TERM=xterm-256color",
          "COLORTERM=truecolor",
          "/bin/sh",
          "-c",
          "cd /root/zol && " + command};
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits for the menu while the command runs; false when it ended or the time is up first.
bool WaitForMenu(PtySession& session, const Headless::Frame& menu, int timeoutMilliseconds) {
  const auto start = std::chrono::steady_clock::now();
  while (SecondsSince(start) * 1000 < timeoutMilliseconds) {
    if (session.WaitFor([&](const Emulator& screen) { return ShowsFrame(screen, menu); }, 5000)) {
      return true;
    }
    if (!Alive(session.Pid())) return false;
  }
  return false;
}

}  // namespace

TEST(FreshDebianTest, TheFirstCommandInstallsBuildsAndStartsTheReader) {
  const std::string root = FreshRoot();
  if (root.empty()) GTEST_SKIP() << "no fresh Debian (make test-fresh makes one)";
  ASSERT_FALSE(fs::exists(root + "/usr/bin/make")) << "the fresh Debian already has make";
  const Headless::Frame menu = HeadlessFrames("").Frames[0];

  Launch launch;
  launch.Arguments = InClone(root, "./run");
  const auto start = std::chrono::steady_clock::now();
  PtySession session("/usr/sbin/chroot", "/", launch);
  const bool shown = WaitForMenu(session, menu, FirstRunMilliseconds);
  std::printf("./run on a fresh Debian 12: the menu after %.0f s\n", SecondsSince(start));
  ASSERT_TRUE(shown) << ScreenText(session.Screen());
  session.Type("\x1b");
  const int status = session.WaitForExit(30000);
  EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(fs::exists(root + "/root/zol/build/Zol5.Dat"));
  // Only the reader's build: nothing of the tests' groups came with it.
  for (const char* absent : {"/usr/include/gtest/gtest.h", "/usr/bin/chromium", "/usr/bin/wine",
                             "/usr/sbin/sshd", "/usr/bin/npm"}) {
    EXPECT_FALSE(fs::exists(root + absent)) << absent;
  }
  // Run again, make is there now and nothing is installed: the reader starts at once.
  const auto again = std::chrono::steady_clock::now();
  PtySession second("/usr/sbin/chroot", "/", launch);
  ASSERT_TRUE(WaitForMenu(second, menu, 120000)) << ScreenText(second.Screen());
  std::printf("./run again: the menu after %.1f s\n", SecondsSince(again));
  second.Type("\x1b");
  const int again_status = second.WaitForExit(30000);
  EXPECT_TRUE(again_status >= 0 && WIFEXITED(again_status) && WEXITSTATUS(again_status) == 0);

  // The package, and an install and uninstall, need nothing more than the build group.
  for (const char* step :
       {"make deb", "make install", "zol --version", "make uninstall",
        "! test -e /usr/local/bin/zol", "! test -e /usr/local/lib/zol", "test -d /usr/local/bin"}) {
    std::vector<std::string> command = {"/usr/sbin/chroot"};
    for (const std::string& argument : InClone(root, step)) command.push_back(argument);
    std::string output;
    EXPECT_EQ(RunCapturing(command, output), 0) << step << ":\n" << output;
  }
  EXPECT_TRUE(fs::exists(root + "/root/zol/build/package/zol_1.0.0_amd64.deb"));
}

// apt refuses the package (pinned away): the set-up fails, names the log that holds apt's
// reason, and leaves no policy-rc.d behind, which would keep every service from starting.
TEST(FreshDebianTest, AFailedSetupNamesItsLogAndLeavesNoPolicyBehind) {
  const std::string root = FreshRoot();
  if (root.empty()) GTEST_SKIP() << "no fresh Debian (make test-fresh makes one)";
  ASSERT_FALSE(fs::exists(root + "/usr/sbin/sshd"));
  const std::string pin = root + "/etc/apt/preferences.d/zol-test-refuses-sshd";
  std::ofstream(pin) << "Package: openssh-server\nPin: release *\nPin-Priority: -1\n";

  std::vector<std::string> command = {"/usr/sbin/chroot"};
  for (const std::string& argument : InClone(root, "scripts/setup-debian.sh ssh")) {
    command.push_back(argument);
  }
  std::string output;
  const int code = RunCapturing(command, output);
  fs::remove(pin);
  EXPECT_NE(code, 0) << output;
  std::smatch named;
  ASSERT_TRUE(std::regex_search(output, named, std::regex("apt's output is in (/tmp/\\S+\\.log)")))
      << output;
  std::ifstream log(root + named[1].str());
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(logged.find("openssh-server"), std::string::npos) << logged;
  EXPECT_FALSE(fs::exists(root + "/usr/sbin/policy-rc.d"));
  EXPECT_NE(output.find("Setup: ssh, for "), std::string::npos) << output;
}
