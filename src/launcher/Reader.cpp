// Starting the reader in its run folder and standing by it until it ends.
#include "launcher/Reader.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Launcher {

namespace {

// The reader's process, once it runs; the end signals are forwarded to it.
volatile pid_t Child = 0;

constexpr int EndSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

// A hang-up or termination sent to the launcher is the reader's to answer: a closed terminal
// signals the session's leader, and a service manager or an administrator signals the process it
// started. The launcher then stays to clean up after the reader.
void ForwardToReader(int signal) {
  const int savedErrno = errno;
  if (Child > 0) kill(Child, signal);
  errno = savedErrno;
}

// Sets what the signal does.
void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// True when the signal came and is held back.
bool Pending(int signal) {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, signal) == 1;
}

// The end signals as a set.
sigset_t EndSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : EndSignals) sigaddset(&set, signal);
  return set;
}

// In the new process: hands the signals back as the reader expects them and becomes the reader;
// never returns.
[[noreturn]] void BecomeReader(const std::string& program, const std::string& folder,
                               char** arguments, pid_t launcher) {
  for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTSTP}) Handle(signal, SIG_DFL);
  // A launcher killed outright cannot clean up, but its reader should not read on unwatched.
  prctl(PR_SET_PDEATHSIG, SIGHUP);
  if (getppid() != launcher) _exit(129);
  const sigset_t ends = EndSignalSet();
  sigprocmask(SIG_UNBLOCK, &ends, nullptr);
  if (chdir(folder.c_str()) != 0) _exit(127);
  execv(program.c_str(), arguments);
  _exit(127);
}

// The reader stopped (Ctrl-Z): the launcher stops as well, so that the shell sees the whole job
// stopped and gives the terminal back. When it is continued, so is the reader.
void StopWithReader(pid_t reader) {
  Handle(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  Handle(SIGTSTP, SIG_IGN);
  kill(reader, SIGCONT);
}

// Waits for the reader to end, following it through stops; its wait status.
int WaitForEnd(pid_t reader) {
  int status = 0;
  for (;;) {
    if (waitpid(reader, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (WIFSTOPPED(status)) {
      StopWithReader(reader);
      continue;
    }
    return status;
  }
}

}  // namespace

std::string InstalledReader() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return std::string();
  const std::string path(self, static_cast<std::size_t>(length));
  const std::string folder = path.substr(0, path.rfind('/'));
  // The real file: a link to it (a packager's, an administrator's) would be linked or copied into
  // the run folder as the link, which a relative target leaves dangling there.
  char real[PATH_MAX];
  if (realpath((folder + "/../lib/zol/Zol-05.Exe").c_str(), real) == nullptr) return std::string();
  const std::string reader = real;
  struct stat info {};
  if (stat(reader.c_str(), &info) != 0) return std::string();
  if (!S_ISREG(info.st_mode)) {
    errno = EACCES;
    return std::string();
  }
  return reader;
}

void HoldEndSignals() {
  const sigset_t ends = EndSignalSet();
  sigprocmask(SIG_BLOCK, &ends, nullptr);
}

int HeldEndSignal() {
  for (int signal : EndSignals) {
    if (Pending(signal)) return signal;
  }
  return 0;
}

int RunReader(const std::string& program, const std::string& folder, char** arguments) {
  // The reader stays in the launcher's process group, the terminal's foreground: the break,
  // quit, stop and resize keys reach it from the terminal itself. The launcher lets them be.
  const pid_t launcher = getpid();
  const pid_t reader = fork();
  if (reader < 0) return -1;
  if (reader == 0) BecomeReader(program, folder, arguments, launcher);
  Child = reader;
  // A break or quit key that came since HeldEndSignal looked reached the launcher alone, before
  // the reader was there: it is the reader's. Ignoring them below throws the launcher's away.
  for (int signal : {SIGINT, SIGQUIT}) {
    if (Pending(signal)) kill(reader, signal);
  }
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP}) Handle(signal, SIG_IGN);
  for (int signal : {SIGHUP, SIGTERM}) Handle(signal, ForwardToReader);
  const sigset_t ends = EndSignalSet();
  sigprocmask(SIG_UNBLOCK, &ends, nullptr);  // one held back meanwhile is forwarded now
  const int status = WaitForEnd(reader);
  if (status < 0) return 1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace Launcher
