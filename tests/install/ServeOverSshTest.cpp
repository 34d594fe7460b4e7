// Readers through a private sshd configured as docs/serving-over-ssh.md recommends, its
// ForceCommand the installed zol, each caller an `ssh -tt` on a pseudo-terminal of the test. Many
// at once: every one reaches the menu, most tour a list and an article and leave with 0; the
// connections of the others are cut in the middle of an article, and their readers, zol and sshd
// session processes end soon after, their run folders gone. A caller whose side stalls, one left
// idle, and one whose client sends the loader's variables: the keepalive and the idle timeout end
// the first two (with the test's short times), and only the locale of the third reaches zol.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Callers.h"
#include "Processes.h"
#include "SshServer.h"
#include "support/Navigation.h"
#include "support/PtySession.h"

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

// The processes serving a caller, once its zol, reader and sshd session all run.
std::vector<pid_t> ServingProcesses(const SshServer& server, const Caller& caller) {
  std::vector<pid_t> processes = server.SessionProcesses(caller.Marker);
  return processes.size() >= 3 ? processes : std::vector<pid_t>();
}

// Waits until none of the processes is left; how long that took in milliseconds, or -1 when some
// were still there after the deadline.
long long MillisecondsUntilGone(const std::vector<pid_t>& processes, int deadlineMilliseconds) {
  const long long start = NowMs();
  while (!AllGone(processes)) {
    if (NowMs() - start > deadlineMilliseconds) return -1;
    usleep(10000);
  }
  return NowMs() - start;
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

// A caller whose side stops answering without closing the connection (its ssh stopped, as a
// network that stalls or a laptop shut would leave it) is ended by sshd's keepalive: the serving
// page's ClientAliveInterval and ClientAliveCountMax, here 1 s and 2 questions.
TEST(ServeOverSshTest, AStalledCallersSessionEndsWithinTheKeepalive) {
  if (!SshServer::Available()) GTEST_SKIP() << "no OpenSSH server and client";
  SshServer server(ZOL_TEST_PREFIX "/usr/bin/zol",
                   {{"ClientAliveInterval", "1"}, {"ClientAliveCountMax", "2"}});
  std::vector<Caller> callers;
  callers.push_back(Call(server, "stalled"));
  ASSERT_TRUE(AllShow(callers, "", StepMilliseconds)) << server.Log();
  const std::vector<pid_t> serving = ServingProcesses(server, callers[0]);
  ASSERT_FALSE(serving.empty());
  const std::string runFolder = FolderOf(server.Reader(callers[0].Marker));

  callers[0].Session->Signal(SIGSTOP);
  const long long took = MillisecondsUntilGone(serving, GoneMilliseconds);
  callers[0].Session->Signal(SIGKILL);
  EXPECT_GE(took, 0) << "a stalled caller's session still runs after " << GoneMilliseconds << " ms";
  std::cout << "a stalled caller's session was gone " << took
            << " ms after its side stopped (keepalive every 1 s, 2 unanswered)\n";
  EXPECT_FALSE(fs::exists(runFolder));
}

// A caller whose side stops in an article whose cells blink, with the serving page's own
// settings: the reader goes on sending the blink, which sshd takes into buffers of megabytes,
// and sshd's keepalive asks nothing while output flows. The reader asks the terminal after a
// while without a word from it; a terminal that answered before and now answers nothing is a
// caller gone, and the reader ends as on a hang-up, after which the keepalive closes the
// connection. A caller in the same article who only reads, its terminal answering, stays.
TEST(ServeOverSshTest, AStalledCallerInABlinkingArticleIsGoneWithinTwoMinutes) {
  if (!SshServer::Available()) GTEST_SKIP() << "no OpenSSH server and client";
  constexpr int WithinMilliseconds = 120000;
  SshServer server(ZOL_TEST_PREFIX "/usr/bin/zol");
  std::vector<Caller> callers;
  callers.push_back(Call(server, "stalled-in-an-article"));
  callers.push_back(Call(server, "reading-an-article"));
  ASSERT_TRUE(AllShow(callers, "", StepMilliseconds, true)) << server.Log();
  TypeAll(callers, "Enter");
  ASSERT_TRUE(AllShow(callers, "Enter", StepMilliseconds, true));
  TypeAll(callers, "Enter");  // the first article, whose cells blink
  ASSERT_TRUE(AllShow(callers, "Enter Enter", StepMilliseconds, true));
  const std::vector<pid_t> stalled = ServingProcesses(server, callers[0]);
  ASSERT_FALSE(stalled.empty());
  const pid_t reader = server.Reader(callers[0].Marker);
  const std::string runFolder = FolderOf(reader);

  callers[0].Session->Signal(SIGSTOP);
  const long long stoppedAt = NowMs();
  long long readerEnded = -1;
  std::vector<Caller> reading;
  reading.push_back(std::move(callers[1]));
  while (!AllGone(stalled) && NowMs() - stoppedAt < WithinMilliseconds + 30000) {
    if (readerEnded < 0 && !Alive(reader)) readerEnded = NowMs() - stoppedAt;
    reading[0].Session->WaitFor(
        [&reading](const Emulator&) {
          AnswerAsATerminal(reading[0]);
          return false;
        },
        500);
  }
  const long long took = NowMs() - stoppedAt;
  callers[0].Session->Signal(SIGKILL);
  EXPECT_TRUE(AllGone(stalled)) << "a stalled caller's session still runs after " << took << " ms";
  EXPECT_LT(took, WithinMilliseconds);
  std::cout << "a caller stalled in a blinking article was gone " << took
            << " ms after its side stopped, its reader after " << readerEnded << " ms\n";
  EXPECT_FALSE(fs::exists(runFolder));

  EXPECT_FALSE(ServingProcesses(server, reading[0]).empty()) << "a reading caller was dropped";
  std::string keys = "Enter Enter";
  for (const char* key : {"Esc", "Esc"}) {  // back to the list, back to the menu
    TypeAll(reading, key);
    keys += std::string(" ") + key;
    ASSERT_TRUE(AllShow(reading, keys, StepMilliseconds, true));
  }
  TypeAll(reading, "Esc");
  const int status = reading[0].Session->WaitForExit(StepMilliseconds);
  EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A session in which nothing happens for the serving page's ChannelTimeout (here 5 s, time enough
// for a reader to start on a busy machine) is closed; one whose caller types goes on.
TEST(ServeOverSshTest, AnIdleSessionIsClosedAndABusyOneGoesOn) {
  if (!SshServer::Available()) GTEST_SKIP() << "no OpenSSH server and client";
  SshServer server(ZOL_TEST_PREFIX "/usr/bin/zol", {{"ChannelTimeout", "session:*=5s session=5s"}});
  std::vector<Caller> idle;
  idle.push_back(Call(server, "idle"));
  Caller busy = Call(server, "busy");
  ASSERT_TRUE(AllShow(idle, "", StepMilliseconds)) << server.Log();
  const std::vector<pid_t> idleServing = ServingProcesses(server, idle[0]);
  ASSERT_FALSE(idleServing.empty());
  const long long start = NowMs();
  while (!AllGone(idleServing) && NowMs() - start < 4 * GoneMilliseconds) {
    busy.Session->Type(KeyBytes("Down"));  // a key each half second: never idle
    busy.Session->WaitFor([](const Emulator&) { return false; }, 500);
  }
  const long long took = NowMs() - start;
  EXPECT_TRUE(AllGone(idleServing)) << "an idle session still runs after " << took << " ms";
  EXPECT_FALSE(ServingProcesses(server, busy).empty()) << "a busy session was closed";
  busy.Session->Type(KeyBytes("Esc"));  // the highlight moved, but Escape leaves the menu
  const int status = busy.Session->WaitForExit(StepMilliseconds);
  EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Of what a caller's client sends (SendEnv), only the locale reaches zol: the serving page's
// AcceptEnv for the account holds though this server's global section accepts everything.
TEST(ServeOverSshTest, OnlyTheCallersLocaleReachesZol) {
  if (!SshServer::Available()) GTEST_SKIP() << "no OpenSSH server and client";
  SshServer server(ZOL_TEST_PREFIX "/usr/bin/zol");
  const std::vector<std::string> sent = {"LANG=C.UTF-8",
                                         "LC_PAPER=C.UTF-8",
                                         "LD_PRELOAD=/nonexistent/libcaller.so",
                                         "LD_LIBRARY_PATH=/nonexistent",
                                         "TMPDIR=/",
                                         "ZOL_COLOURS=16"};
  std::vector<Caller> callers;
  callers.push_back(Call(server, "sender", sent));
  ASSERT_TRUE(AllShow(callers, "", StepMilliseconds)) << server.Log();
  const pid_t reader = server.Reader(callers[0].Marker);
  ASSERT_GT(reader, 0);
  const std::vector<std::string> environment = EnvironmentOf(ParentOf(reader));  // its zol
  const auto has = [&environment](const std::string& variable) {
    return std::find(environment.begin(), environment.end(), variable) != environment.end();
  };
  for (const std::string& variable : sent) {
    const bool locale = variable.rfind("LANG=", 0) == 0 || variable.rfind("LC_", 0) == 0;
    EXPECT_EQ(has(variable), locale) << variable;
  }
  EXPECT_TRUE(has("TMPDIR=" + server.RunFolders()));
  callers[0].Session->Type(KeyBytes("Esc"));
  const int status = callers[0].Session->WaitForExit(StepMilliseconds);
  EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
