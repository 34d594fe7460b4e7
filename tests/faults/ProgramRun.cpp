// Starting the program behind a fault's tool on a pseudo-terminal.
#include "ProgramRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

// Where the started process reports its id before it becomes the program: above the descriptors
// the session closes in the child, and closed by the exec.
constexpr int PidReportFd = 300;

// The environment the program runs with: a colour terminal and no display, as in the host tests,
// and the sanitizers' options the tests run with.
std::vector<std::string> ProgramEnvironment() {
  std::vector<std::string> environment = {"TERM=xterm-256color", "COLORTERM=truecolor",
                                          "PATH=/usr/bin:/bin"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

// Pointers to the words, ended by a null pointer, as exec takes them.
std::vector<char*> Words(const std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, on the terminal: sets the limits and standard input, reports the process id and
// becomes the command. Never returns.
[[noreturn]] void BecomeProgram(const std::vector<std::string>& command, const std::string& folder,
                                const FaultLaunch& launch) {
  if (chdir(folder.c_str()) != 0) _exit(126);
  if (launch.InputFd >= 0) {
    if (dup2(launch.InputFd, STDIN_FILENO) < 0) _exit(126);
    close(launch.InputFd);
  }
  if (launch.OpenFileLimit > 0) {
    const rlimit limit{static_cast<rlim_t>(launch.OpenFileLimit),
                       static_cast<rlim_t>(launch.OpenFileLimit)};
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  const std::vector<std::string> environment = ProgramEnvironment();
  const pid_t self = getpid();
  if (write(PidReportFd, &self, sizeof self) != static_cast<ssize_t>(sizeof self)) _exit(125);
  execve(command[0].c_str(), Words(command).data(), Words(environment).data());
  _exit(127);
}

}  // namespace

ProgramRun::ProgramRun(const std::string& program, const std::string& folder,
                       const FaultLaunch& launch) {
  std::vector<std::string> command = launch.Wrapper;
  command.push_back(program);
  int report[2];
  if (pipe(report) != 0) throw std::runtime_error("no pipe");
  if (dup2(report[1], PidReportFd) < 0) throw std::runtime_error("no descriptor for the report");
  fcntl(PidReportFd, F_SETFD, FD_CLOEXEC);
  close(report[1]);
  Launch terminal;
  terminal.Columns = launch.Columns;
  terminal.Rows = launch.Rows;
  terminal.FileSizeLimit = launch.FileSizeLimit;
  session_ =
      std::make_unique<PtySession>([=] { BecomeProgram(command, folder, launch); }, terminal);
  close(PidReportFd);
  const ssize_t got = read(report[0], &pid_, sizeof pid_);
  close(report[0]);
  if (got != static_cast<ssize_t>(sizeof pid_))
    throw std::runtime_error("the program did not start");
}

std::string FindTool(const std::string& name) {
  for (const char* folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
    const std::string path = std::string(folder) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

int RunQuietly(const std::vector<std::string>& command) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; fd++) dup2(null, fd);
    execv(command[0].c_str(), Words(command).data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

double ProcessorSeconds(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return -1;
  // Fields after the command's closing parenthesis: state is the 3rd, utime the 14th, stime the
  // 15th of the whole line.
  std::size_t at = line.rfind(')');
  if (at == std::string::npos) return -1;
  std::string rest = line.substr(at + 2);
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start < rest.size()) {
    const std::size_t end = rest.find(' ', start);
    fields.push_back(rest.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (fields.size() < 13 || fields[0] == "Z") return -1;
  const double ticks = std::stod(fields[11]) + std::stod(fields[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ChildrenProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
