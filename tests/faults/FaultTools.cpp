// The tools around a fault: the system's tools found and run, and a run's processor time.
#include "FaultTools.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/ProcessStat.h"

namespace {

// Pointers to the words, ended by a null pointer, as exec takes them.
std::vector<char*> Words(const std::vector<std::string>& words) {
  std::vector<char*> pointers;
  // The pointers borrow the strings' own storage, so the caller's words must outlive the returned
  // vector; the cast only meets exec's signature, which does not write through them.
  for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// Tries the fixed folders in order, without consulting PATH; an empty string means no executable
// was found.
std::string FindTool(const std::string& name) {
  for (const char* folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
    const std::string path = std::string(folder) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// Waits for the command to end and returns its exit status, or -1 when the fork or wait fails or a
// signal ended it.
int RunQuietly(const std::vector<std::string>& command) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; fd++) dup2(null, fd);
    execv(command[0].c_str(), Words(command).data());
    // Reached only when execv fails; _exit keeps the child from flushing stdio buffers and running
    // exit handlers copied from the parent.
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Clock ticks become seconds: 250 ticks at 100 a second give 2.5. A zombie gives -1.
double ProcessorSeconds(pid_t process) {
  const ProcessStat stat = ReadProcessStat(process);
  if (stat.State == 0 || stat.State == 'Z') return -1;
  return static_cast<double>(stat.Ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The kernel counts only children that have ended and been waited for, so a running child adds
// nothing yet.
double ChildrenProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool WaitingToWrite(pid_t process) {
  const std::string proc = "/proc/" + std::to_string(process);
  std::ifstream file(proc + "/syscall");
  long number = -1;
  // The file reads "running" when the process is not blocked, so no number is extracted and the
  // answer is false.
  if (!(file >> number)) return false;
  if (number == SYS_write) return true;
  if (number != SYS_poll && number != SYS_ppoll) return false;
  // A wait on one descriptor for room to write: its pollfd, read from the process's memory.
  std::string fds;
  std::string count;
  // The call's first two arguments, in hexadecimal: the pollfd array's address and its length.
  if (!(file >> fds >> count) || std::stoul(count, nullptr, 16) != 1) return false;
  const int memory = open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  pollfd watched{};
  const bool read = memory >= 0 && pread(memory, &watched, sizeof watched,
                                         static_cast<off_t>(std::stoul(fds, nullptr, 16))) ==
                                       static_cast<ssize_t>(sizeof watched);
  if (memory >= 0) close(memory);
  return read && (watched.events & POLLOUT) != 0;
}
