// Many readers at once over SSH (make bench runs it): 100 callers log into a private sshd whose
// ForceCommand is an installed zol, each an `ssh -tt` on a pseudo-terminal of its own, wait in
// the menu, read an article, and leave; 10 of them have their connection cut in the article.
// Reports the memory each caller's processes hold on the server (reader, zol, sshd), the
// processor time of the server's side and of the clients for the whole run and while the readers
// wait, and how soon a cut session is gone.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Callers.h"
#include "Processes.h"
#include "SshServer.h"
#include "support/PtySession.h"

namespace {

constexpr int Callers = 100;
constexpr int Cut = 10;
constexpr int WaitSeconds = 5;  // how long the readers are watched while they wait for a key
constexpr int DeadlineMilliseconds = 300000;

// The monotonic clock in milliseconds.
long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Seconds of processor time in clock ticks.
double Seconds(long long ticks) {
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Installs the build into a folder of its own under /tmp; its prefix.
std::string InstallBuild() {
  std::string folder = "/tmp/zol-bench-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return std::string();
  chmod(folder.c_str(), 0755);
  setenv("ZOL_INSTALL_LIST", (folder + "/installed-files.txt").c_str(), 1);
  if (!RunToEnd({ZOL_CMAKE, "--install", ZOL_BUILD, "--prefix", folder + "/usr"})) return "";
  return folder;
}

// The processor time, in ticks, of the server and everything it runs now.
long long ServerTicks(const SshServer& server) {
  long long ticks = 0;
  for (pid_t process : ProcessTree(server.Pid())) ticks += ProcessorTicks(process);
  return ticks;
}

// The processor time of this process's ended children (the clients, through their shells).
double ChildrenSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Memory of one caller's processes on the server, in KiB, and the processor time they have used
// so far, in ticks.
struct CallerMemory {
  long ReaderPss = 0, ReaderRss = 0;
  long ZolPss = 0, ZolRss = 0;
  long SshdPss = 0, SshdRss = 0;
  long long ReaderTicks = 0, ZolTicks = 0, ShellTicks = 0, SshdTicks = 0;
};

// What one caller's processes hold: its reader, its zol, and the sshd processes of its session.
CallerMemory MemoryOf(const SshServer& server, const std::string& marker) {
  CallerMemory memory;
  const pid_t reader = server.Reader(marker);
  const pid_t zol = ParentOf(reader);
  for (pid_t process : server.SessionProcesses(marker)) {
    const long pss = MemoryKib(process, "Pss");
    const long rss = MemoryKib(process, "Rss");
    const long long ticks = ProcessorTicks(process);
    if (process == reader) {
      memory.ReaderPss += pss;
      memory.ReaderRss += rss;
      memory.ReaderTicks += ticks;
    } else if (process == zol) {
      memory.ZolPss += pss;
      memory.ZolRss += rss;
      // zol's process began as the account's shell, which ran its start-up files before it
      // started zol: that is counted apart.
      memory.ZolTicks += OwnProcessorTicks(process);
      memory.ShellTicks += ticks - OwnProcessorTicks(process);
    } else {
      memory.SshdPss += pss;
      memory.SshdRss += rss;
      memory.SshdTicks += ticks;
    }
  }
  return memory;
}

// Prints the callers' memory, mean and largest per caller.
void ReportMemory(const std::vector<CallerMemory>& all) {
  const auto row = [&all](const char* name, long CallerMemory::*pss, long CallerMemory::*rss) {
    long pssSum = 0, pssMax = 0, rssSum = 0;
    for (const CallerMemory& each : all) {
      pssSum += each.*pss;
      pssMax = std::max(pssMax, each.*pss);
      rssSum += each.*rss;
    }
    const double count = static_cast<double>(all.size());
    std::printf("  %-28s PSS %7.0f KiB (largest %ld)   RSS %7.0f KiB\n", name,
                static_cast<double>(pssSum) / count, pssMax, static_cast<double>(rssSum) / count);
    return pssSum;
  };
  std::printf("memory per caller on the server, mean of %zu:\n", all.size());
  long total = row("reader (Zol-05.Exe)", &CallerMemory::ReaderPss, &CallerMemory::ReaderRss);
  total += row("zol", &CallerMemory::ZolPss, &CallerMemory::ZolRss);
  total += row("sshd session (2 processes)", &CallerMemory::SshdPss, &CallerMemory::SshdRss);
  std::printf("  %-28s PSS %7.0f KiB\n", "all of a caller",
              static_cast<double>(total) / static_cast<double>(all.size()));
  long long reader = 0, zol = 0, shell = 0, sshd = 0;
  for (const CallerMemory& each : all) {
    reader += each.ReaderTicks;
    zol += each.ZolTicks;
    shell += each.ShellTicks;
    sshd += each.SshdTicks;
  }
  const double count = static_cast<double>(all.size());
  std::printf(
      "processor time per caller from login to an article: reader %.3f s, zol %.3f s, "
      "the account's shell starting %.3f s, sshd session %.3f s\n",
      Seconds(reader) / count, Seconds(zol) / count, Seconds(shell) / count, Seconds(sshd) / count);
}

// Waits until every caller shows the screen after the keys; false, with the reason told, when one
// does not in time.
bool Shows(std::vector<Caller>& callers, const std::string& keys) {
  const ::testing::AssertionResult shown = AllShow(callers, keys, DeadlineMilliseconds);
  if (!shown) std::fprintf(stderr, "serve bench: %s\n", shown.message());
  return static_cast<bool>(shown);
}

// Cuts the callers' connections (their ssh killed) and waits until every process serving them on
// the server has gone; the milliseconds until the last went, or -1 when one stayed.
long long CutAndWait(const SshServer& server, std::vector<Caller>& cut) {
  std::vector<pid_t> serving;
  for (const Caller& caller : cut) {
    const std::vector<pid_t> processes = server.SessionProcesses(caller.Marker);
    serving.insert(serving.end(), processes.begin(), processes.end());
  }
  const long long cutAt = NowMs();
  for (Caller& caller : cut) caller.Session->Signal(SIGKILL);
  for (;;) {
    const bool gone = std::none_of(serving.begin(), serving.end(), Alive);
    if (gone) break;
    if (NowMs() - cutAt > DeadlineMilliseconds) return -1;
    usleep(1000);
  }
  const long long after = NowMs() - cutAt;
  for (Caller& caller : cut) caller.Session->WaitForExit(DeadlineMilliseconds);
  return after;
}

// The processor time the readers and their sessions use while they all wait for a key.
double WaitingShare(const SshServer& server, const char* where) {
  const long long before = ServerTicks(server);
  sleep(WaitSeconds);
  const double seconds = Seconds(ServerTicks(server) - before);
  std::printf("waiting %d s in %s: %.2f s of processor time, %.4f %% of a core per caller\n",
              WaitSeconds, where, seconds, 100.0 * seconds / WaitSeconds / Callers);
  return seconds;
}

// Runs the callers through the menu, an article and out, cutting some on the way; false when one
// did not show what it should or did not end with 0.
bool Serve(const SshServer& server) {
  const long long startedAt = NowMs();
  std::vector<Caller> callers;
  for (int number = 0; number < Callers; number++)
    callers.push_back(Call(server, "bench-caller-" + std::to_string(number)));
  if (!Shows(callers, "")) return false;
  std::printf("all %d at the menu after %.1f s\n", Callers,
              static_cast<double>(NowMs() - startedAt) / 1000.0);
  WaitingShare(server, "the menu");

  std::string keys;
  for (const char* key : {"Enter", "Enter", "PgDn"}) {  // a list, an article, a page on
    TypeAll(callers, key);
    keys += std::string(keys.empty() ? "" : " ") + key;
    if (!Shows(callers, keys)) return false;
  }
  std::vector<CallerMemory> memory;
  for (const Caller& caller : callers) memory.push_back(MemoryOf(server, caller.Marker));
  ReportMemory(memory);
  WaitingShare(server, "an article");

  std::vector<Caller> cut(std::make_move_iterator(callers.end() - Cut),
                          std::make_move_iterator(callers.end()));
  callers.resize(Callers - Cut);
  const long long gone = CutAndWait(server, cut);
  std::printf("%d connections cut in an article: all their processes gone after %lld ms\n", Cut,
              gone);

  for (const char* key : {"Esc", "Esc"}) {
    TypeAll(callers, key);
    keys += std::string(" ") + key;
    if (!Shows(callers, keys)) return false;
  }
  TypeAll(callers, "Esc");
  int left = 0;
  for (Caller& caller : callers) {
    const int status = caller.Session->WaitForExit(DeadlineMilliseconds);
    if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) left++;
  }
  std::printf("%d of %zu left with 0; the whole run took %.1f s\n", left, callers.size(),
              static_cast<double>(NowMs() - startedAt) / 1000.0);
  return gone >= 0 && left == static_cast<int>(callers.size());
}

}  // namespace

int main() {
  if (!SshServer::Available()) {
    std::fprintf(stderr, "serve bench: needs OpenSSH's sshd, ssh and ssh-keygen\n");
    return 1;
  }
  const std::string prefix = InstallBuild();
  if (prefix.empty()) {
    std::fprintf(stderr, "serve bench: cannot install the build\n");
    return 1;
  }
  bool served = false;
  {
    SshServer server(prefix + "/usr/bin/zol");
    std::printf("\n%d callers at once over SSH: a private sshd on 127.0.0.1, ForceCommand zol\n",
                Callers);
    const long long startedAt = NowMs();
    served = Serve(server);
    // The sessions' processes have all been reaped by sshd by now or soon: their time is counted
    // with the server's ended children.
    const long long deadline = NowMs() + DeadlineMilliseconds;
    while (ProcessTree(server.Pid()).size() > 1 && NowMs() < deadline) usleep(10000);
    const double serverSeconds = Seconds(ServerTicks(server));
    const double clientSeconds = ChildrenSeconds();
    const double wall = static_cast<double>(NowMs() - startedAt) / 1000.0;
    std::printf(
        "processor time of the whole run: server side (sshd, zol, readers) %.2f s, "
        "%.3f s per caller; clients (ssh) %.2f s; %.2f cores busy on average over %.1f s\n",
        serverSeconds, serverSeconds / Callers, clientSeconds,
        (serverSeconds + clientSeconds) / wall, wall);
  }
  RunToEnd({"/bin/rm", "-rf", prefix});
  return served ? 0 : 1;
}
