// A program run on a pseudo-terminal of its own, as a user's terminal would run it: the test types
// bytes, sends signals, resizes the terminal, and reads what the program shows through a real
// terminal emulator. The one harness of every test that runs the built program on a terminal,
// faults included: the program may be started behind a tool that puts a fault in place (strace,
// setpriv), with resource limits, or with its input on another terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/Emulator.h"

// How the program is started.
struct Launch {
  int Columns = 80;
  int Rows = 25;
  bool InputFromNull = false;  // standard input is /dev/null instead of the terminal
  bool OutputToPipe = false;   // standard output and error go to a pipe instead of the terminal
  long FileSizeLimit = 0;      // the largest file the program may write, in bytes; 0 for no limit
  long OpenFileLimit = 0;      // the most descriptors the program may hold; 0 for no limit
  int InputFd = -1;  // a descriptor (256 or above, which the start leaves open) for standard input
  // A command line the program's path is appended to (a tool in front of it), or none.
  std::vector<std::string> Wrapper;
  // The program's environment; empty for a colour terminal: TERM=xterm-256color,
  // COLORTERM=truecolor and PATH, no locale set (which the program takes for UTF-8), and the
  // sanitizers' options the tests run with.
  std::vector<std::string> Environment;
  std::vector<std::string> Arguments;  // given to the program after its name
};

class PtySession {
 public:
  // Starts the program with the folder as current directory.
  PtySession(const std::string& program, const std::string& directory, const Launch& launch = {});
  // Runs the function in a process of its own on the terminal instead of a program; the process
  // ends with exit code 0 when the function returns.
  explicit PtySession(const std::function<void()>& body, const Launch& launch = {});
  // Ends the program if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes on the terminal.
  void Type(std::string_view bytes);
  // Types what of the bytes the terminal takes at once, as a flood would; how many it took.
  std::size_t TypeWhatFits(std::string_view bytes);
  // Sends a signal to the program.
  void Signal(int signal);
  // Changes the terminal's size; the kernel tells the program with SIGWINCH.
  void Resize(int columns, int rows);
  // Closes the terminal's master side, as a terminal window that is closed.
  void HangUp();

  // Reads what the program writes until the condition holds; false after the timeout.
  bool WaitFor(const std::function<bool(const Emulator&)>& condition,
               int timeoutMilliseconds = 3000);
  // Waits for the program to end and reads the rest of its output; the wait status, or -1 when
  // it still runs after the timeout.
  int WaitForExit(int timeoutMilliseconds = 3000);
  // The same while nothing reads what the program writes, as a terminal that has stopped
  // reading: what it wrote stays unread.
  int WaitForExitUnread(int timeoutMilliseconds = 3000);
  // Waits for the program to stop (Ctrl-Z); false when it did not.
  bool WaitForStop(int timeoutMilliseconds = 3000);

  // Takes what was typed on the terminal (or answered by it) and nobody read: what a shell would
  // read next once the program has ended.
  std::string TakeUnreadInput();

  // The terminal's modes as they are now, and as they were before the program started.
  termios Modes() const;
  const termios& ModesBefore() const { return before_; }

  // The process started: the program itself, or the tool in front of it.
  pid_t Pid() const { return child_; }
  const Emulator& Screen() const { return *emulator_; }
  // Starts over with a blank emulator, to see what the program sends from now on.
  void ForgetScreen();
  // What came through the pipe, when the output goes to one.
  const std::string& PipedOutput() const { return piped_; }
  // Every byte the program wrote to the terminal so far, as it wrote them.
  const std::string& Sent() const { return sent_; }

 private:
  PtySession(const std::string& program, const std::string& directory, const Launch& launch,
             const std::function<void()>& body);
  // Reads what is ready within the timeout into the emulator (or the pipe's text).
  void ReadOutput(int timeoutMilliseconds);

  pid_t shell_ = -1;  // the session leader that waits for the program, as a shell would
  pid_t child_ = -1;  // the program
  int master_ = -1;
  int slave_ = -1;  // kept open, so that the modes can be read after the program ended
  int pipe_ = -1;
  int columns_;
  int rows_;
  bool exited_ = false;
  termios before_{};
  std::unique_ptr<Emulator> emulator_;
  std::string piped_;
  std::string sent_;
};

// True when the two sets of terminal modes are the same.
bool SameModes(const termios& a, const termios& b);
