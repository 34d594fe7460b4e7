// Many readers at once through a private sshd whose ForceCommand is the installed zol, each
// caller an `ssh -tt` on a pseudo-terminal of the test: every one reaches the menu, most tour a
// list and an article and leave with 0; the connections of the others are cut in the middle of
// an article, and their readers, zol and sshd session processes end soon after, their run folders
// gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Callers.h"
#include "Processes.h"
#include "support/PtySession.h"
#include "SshServer.h"

namespace {

namespace fs = std::filesystem;

constexpr int Whole = 32;                  // callers who read and leave
constexpr int Cut = 8;                     // callers whose connection is cut
constexpr int FirstMilliseconds = 180000;  // generous: 40 logins at once, sanitized, 2 cores
constexpr int StepMilliseconds = 60000;
constexpr int GoneMilliseconds = 10000;  // a cut session's processes must be gone by then

// The monotonic clock in milliseconds.
long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// True when none of the processes is left.
bool AllGone(const std::vector<pid_t>& processes) {
  for (pid_t process : processes) {
    if (Alive(process)) return false;
  }
  return true;
}

}  // namespace

TEST(ServeOverSshTest, ServesManyReadersAtOnceAndEndsTheCutOnes) {
  if (!SshServer::Available()) GTEST_SKIP() << "no OpenSSH server and client";
  SshServer server(ZOL_TEST_PREFIX "/usr/bin/zol");
  std::vector<Caller> callers;
  for (int number = 0; number < Whole + Cut; number++)
    callers.push_back(Call(server, "caller-" + std::to_string(number)));

  ASSERT_TRUE(AllShow(callers, "", FirstMilliseconds)) << server.Log();
  std::string keys;
  for (const char* key : {"Enter", "Enter", "PgDn"}) {  // a list, an article, a page on
    TypeAll(callers, key);
    keys += std::string(keys.empty() ? "" : " ") + key;
    ASSERT_TRUE(AllShow(callers, keys, StepMilliseconds));
  }

  // Cut the last ones, while all are in an article.
  std::vector<Caller> cut(std::make_move_iterator(callers.end() - Cut),
                          std::make_move_iterator(callers.end()));
  callers.resize(Whole);
  std::vector<pid_t> serving;
  std::vector<std::string> runFolders;
  for (const Caller& caller : cut) {
    const std::vector<pid_t> processes = server.SessionProcesses(caller.Marker);
    ASSERT_GE(processes.size(), 3u) << caller.Marker << ": its zol, reader and sshd";
    serving.insert(serving.end(), processes.begin(), processes.end());
    runFolders.push_back(FolderOf(server.Reader(caller.Marker)));
    ASSERT_FALSE(runFolders.back().empty());
  }
  const long long cutAt = NowMs();
  for (Caller& caller : cut) caller.Session->Signal(SIGKILL);
  while (!AllGone(serving) && NowMs() - cutAt < GoneMilliseconds) usleep(10000);
  EXPECT_TRUE(AllGone(serving)) << "a cut session still runs after " << GoneMilliseconds << " ms";
  std::cout << "the " << Cut << " cut sessions were gone after " << NowMs() - cutAt << " ms\n";
  for (const std::string& folder : runFolders) EXPECT_FALSE(fs::exists(folder)) << folder;

  for (const char* key : {"Esc", "Esc"}) {  // back to the list, back to the menu
    TypeAll(callers, key);
    keys += std::string(" ") + key;
    ASSERT_TRUE(AllShow(callers, keys, StepMilliseconds));
  }
  TypeAll(callers, "Esc");
  for (Caller& caller : callers) {
    const int status = caller.Session->WaitForExit(StepMilliseconds);
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << caller.Marker << " ended with status " << status;
  }
  EXPECT_TRUE(fs::is_empty(server.RunFolders()));
}
