// Running a program on a pseudo-terminal for the tests.
#include "support/PtySession.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "host/HostClock.h"
#include "support/ProcessStat.h"

namespace {

// The environment of a colour terminal, with the sanitizers' options the tests run with.
std::vector<std::string> ColourTerminalEnvironment() {
  std::vector<std::string> environment = {"TERM=xterm-256color", "COLORTERM=truecolor",
                                          "PATH=/usr/bin:/bin"};
  // The program gets this list instead of the tests' own environment, so the sanitizers' options
  // have to be copied over by hand.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      environment.push_back(std::string(name) + "=" + value);
    }
  }
  return environment;
}

// Sets a resource limit to the value, unless it is 0.
void SetLimit(int resource, long value) {
  if (value <= 0) return;
  // Soft and hard limit are set alike, so an unprivileged program cannot raise its limit again.
  const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  setrlimit(resource, &limit);
}

// In the program's own process: puts it on its terminal and starts it; never returns.
[[noreturn]] void StartProgram(const std::string& program, const std::string& directory, int slave,
                               int pipeWrite, const Launch& launch,
                               const std::function<void()>& body) {
  // The parent makes the same call after its fork; whichever process runs first, the group exists
  // before it is needed.
  setpgid(0, 0);
  signal(SIGTTOU, SIG_IGN);  // a process may take the terminal's foreground only so
  tcsetpgrp(slave, getpid());
  // An ignored signal stays ignored across execve, so the default is put back before the program
  // starts.
  signal(SIGTTOU, SIG_DFL);
  // A given descriptor wins over InputFromNull, and the terminal is used when neither is set.
  const int input = launch.InputFd >= 0    ? launch.InputFd
                    : launch.InputFromNull ? open("/dev/null", O_RDONLY)
                                           : slave;
  const int output = launch.OutputToPipe ? pipeWrite : slave;
  dup2(input, 0);
  dup2(output, 1);
  dup2(output, 2);
  // Drops the copies of the terminal, pipe and report descriptors that came through the forks, so
  // that the program holds only its three standard ones. An InputFd of 256 or above is out of this
  // loop's reach and is closed next.
  for (int fd = 3; fd < 256; fd++) close(fd);
  if (launch.InputFd >= 0) close(launch.InputFd);
  SetLimit(RLIMIT_FSIZE, launch.FileSizeLimit);
  SetLimit(RLIMIT_NOFILE, launch.OpenFileLimit);
  if (body) {
    body();
    // Leaves without running the exit handlers and static destructors that the fork copied from
    // the test process.
    _exit(0);
  }
  if (chdir(directory.c_str()) != 0) _exit(126);
  // The wrapper's words come first, then the program, then its arguments, so command[0] is the
  // tool when there is one. execve does not search PATH, so that word must be a path.
  std::vector<std::string> command = launch.Wrapper;
  command.push_back(program);
  command.insert(command.end(), launch.Arguments.begin(), launch.Arguments.end());
  std::vector<char*> arguments;
  // These pointers lead into the strings of command, which must not change from here until execve.
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  const std::vector<std::string> variables =
      launch.Environment.empty() ? ColourTerminalEnvironment() : launch.Environment;
  std::vector<char*> environment;
  for (const std::string& variable : variables) {
    environment.push_back(const_cast<char*>(variable.c_str()));
  }
  environment.push_back(nullptr);
  execve(command[0].c_str(), arguments.data(), environment.data());
  _exit(127);
}

// In the child: does what a shell does for a job, so that job control works as in a real
// session (a process group of the program's own in the terminal's foreground, under a session
// leader that stays). Reports the program's process id through the pipe, waits for it, and ends
// the way it ended.
[[noreturn]] void RunAsShell(const std::string& program, const std::string& directory, int slave,
                             int pipeWrite, int report, const Launch& launch,
                             const std::function<void()>& body) {
  // Only a session leader without a controlling terminal can take one, so the new session has to
  // come before TIOCSCTTY.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  const pid_t child = fork();
  if (child == 0) StartProgram(program, directory, slave, pipeWrite, launch, body);
  setpgid(child, child);
  // Set after the fork, so the program does not inherit it. The leader has to outlive a hang-up to
  // pass on how the program ended.
  signal(SIGHUP, SIG_IGN);  // a hang-up is the program's to answer
  if (write(report, &child, sizeof child) != static_cast<ssize_t>(sizeof child)) _exit(125);
  close(report);
  int status = 0;
  // Without WUNTRACED this does not return when the program merely stops, so a stopped program
  // still counts as running.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) _exit(124);
  }
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  // The leader is about to die of the program's signal, and must not leave a core file of its own
  // in doing so.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  const int signalNumber = WTERMSIG(status);
  signal(signalNumber, SIG_DFL);
  // Dying of the same signal lets the test see it in the wait status: a program ended by SIGTERM
  // shows as signalled, not as an exit code. The exit below is reached only if the signal does not
  // end the leader.
  raise(signalNumber);
  _exit(128 + signalNumber);
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::string& directory,
                       const Launch& launch)
    : PtySession(program, directory, launch, nullptr) {}

PtySession::PtySession(const std::function<void()>& body, const Launch& launch)
    : PtySession(std::string(), std::string(), launch, body) {}

PtySession::PtySession(const std::string& program, const std::string& directory,
                       const Launch& launch, const std::function<void()>& body)
    : columns_(launch.Columns), rows_(launch.Rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(launch.Columns);
  size.ws_row = static_cast<unsigned short>(launch.Rows);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("no pty");
  // Taken before the fork, so that these are the modes the program found.
  tcgetattr(slave_, &before_);
  int pipeEnds[2] = {-1, -1};
  if (launch.OutputToPipe && pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
  int report[2];
  if (pipe(report) != 0) throw std::runtime_error("no pipe");
  emulator_ = std::make_unique<Emulator>(columns_, rows_);
  shell_ = fork();
  if (shell_ < 0) throw std::runtime_error("no fork");
  if (shell_ == 0) {
    close(master_);
    close(report[0]);
    RunAsShell(program, directory, slave_, pipeEnds[1], report[1], launch, body);
  }
  // With the parent's copy of the write end closed, the read below sees end of file if the child
  // dies before it reports, instead of blocking for good.
  close(report[1]);
  if (read(report[0], &child_, sizeof child_) != static_cast<ssize_t>(sizeof child_)) {
    throw std::runtime_error("the program did not start");
  }
  close(report[0]);
  if (launch.OutputToPipe) {
    close(pipeEnds[1]);
    pipe_ = pipeEnds[0];
  }
}

PtySession::~PtySession() {
  if (shell_ > 0 && !exited_) {
    // Killing the program is enough: the leader's wait then returns and it ends too, to be
    // collected here. SIGKILL also ends a stopped program.
    kill(child_, SIGKILL);
    waitpid(shell_, nullptr, 0);
  }
  for (int fd : {master_, slave_, pipe_}) {
    if (fd >= 0) close(fd);
  }
}

void PtySession::Type(std::string_view bytes) {
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot type");
  }
}

std::size_t PtySession::TypeWhatFits(std::string_view bytes) {
  // The master is non-blocking for this one write only. A full terminal gives EAGAIN, which counts
  // as 0 bytes taken; a partial write returns its count.
  const int flags = fcntl(master_, F_GETFL);
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  const ssize_t taken = write(master_, bytes.data(), bytes.size());
  fcntl(master_, F_SETFL, flags);
  if (taken < 0 && errno != EAGAIN) throw std::runtime_error("cannot type");
  return taken > 0 ? static_cast<std::size_t>(taken) : 0;
}

void PtySession::Signal(int signal) {
  kill(child_, signal);
}

void PtySession::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The kernel's size and the emulator's must change together, or the program would draw for
  // another size than the one compared. The stored size is what ForgetScreen builds its new
  // emulator with.
  ioctl(master_, TIOCSWINSZ, &size);
  emulator_->Resize(columns, rows);
  columns_ = columns;
  rows_ = rows;
}

void PtySession::HangUp() {
  close(master_);
  // The -1 makes ReadOutput return at once and keeps the destructor from closing a descriptor
  // number that may have been reused.
  master_ = -1;
  close(slave_);
  slave_ = -1;
}

void PtySession::ReadOutput(int timeoutMilliseconds) {
  // With a pipe in use only the pipe is read, and the emulator stays blank.
  const int fd = pipe_ >= 0 ? pipe_ : master_;
  if (fd < 0) return;
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, timeoutMilliseconds) <= 0) return;
  char bytes[65536];
  const ssize_t count = read(fd, bytes, sizeof bytes);
  if (count <= 0) return;
  if (pipe_ >= 0) {
    piped_.append(bytes, static_cast<std::size_t>(count));
  } else {
    sent_.append(bytes, static_cast<std::size_t>(count));
    emulator_->Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
  }
}

bool PtySession::WaitFor(const std::function<bool(const Emulator&)>& condition,
                         int timeoutMilliseconds) {
  const long long deadline = HostClock::NowMilliseconds() + timeoutMilliseconds;
  // The condition is tested before any reading, so a screen that already shows passes even with a
  // timeout of 0.
  while (!condition(*emulator_)) {
    const long long left = deadline - HostClock::NowMilliseconds();
    if (left <= 0) return false;
    // Waits in slices of at most 50 ms so that the deadline is looked at regularly; with 20 ms
    // left it waits only 20.
    ReadOutput(static_cast<int>(left < 50 ? left : 50));
  }
  return true;
}

int PtySession::WaitForExit(int timeoutMilliseconds) {
  const long long deadline = HostClock::NowMilliseconds() + timeoutMilliseconds;
  int status = 0;
  while (waitpid(shell_, &status, WNOHANG) == 0) {
    if (HostClock::NowMilliseconds() >= deadline) return -1;
    // Reading goes on during the wait, because a program blocked on a full terminal could not end.
    ReadOutput(10);
  }
  // From here on the process ids may be reused, so the destructor must neither kill nor wait.
  exited_ = true;
  for (int reads = 0; reads < 64; reads++) ReadOutput(0);  // what it wrote before it ended
  return status;
}

int PtySession::WaitForExitUnread(int timeoutMilliseconds) {
  const long long deadline = HostClock::NowMilliseconds() + timeoutMilliseconds;
  int status = 0;
  while (waitpid(shell_, &status, WNOHANG) == 0) {
    if (HostClock::NowMilliseconds() >= deadline) return -1;
    // Sleeps 5 ms between looks instead of reading, so the output stays in the terminal.
    usleep(5000);
  }
  exited_ = true;
  return status;
}

bool PtySession::WaitForStop(int timeoutMilliseconds) {
  const long long deadline = HostClock::NowMilliseconds() + timeoutMilliseconds;
  while (ReadProcessStat(child_).State != 'T') {
    if (HostClock::NowMilliseconds() >= deadline) return false;
    ReadOutput(10);
  }
  return true;
}

std::string PtySession::TakeUnreadInput() {
  // Without line editing for the read, so that a line not ended yet shows too.
  termios modes = Modes();
  termios raw = modes;
  // Clearing ICANON makes a line without its Enter readable, and clearing ECHO keeps later input
  // from being echoed to the output.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With VMIN and VTIME both 0 a read returns at once, and its 0 on an empty queue ends the loop
  // below.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // TCSANOW leaves the waiting input in place; TCSAFLUSH would discard what is to be read here.
  tcsetattr(slave_, TCSANOW, &raw);
  std::string input;
  char bytes[4096];
  for (ssize_t count; (count = read(slave_, bytes, sizeof bytes)) > 0;) {
    input.append(bytes, static_cast<std::size_t>(count));
  }
  tcsetattr(slave_, TCSANOW, &modes);
  return input;
}

termios PtySession::Modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

void PtySession::ForgetScreen() {
  // Uses the size of the last Resize, not the launch size. Piped output is kept.
  emulator_ = std::make_unique<Emulator>(columns_, rows_);
  sent_.clear();
}

bool SameModes(const termios& a, const termios& b) {
  // Compares field by field, so padding does not count; the line speeds kept in separate fields
  // are not compared.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
