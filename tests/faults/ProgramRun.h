// The built program started for a fault: on a pseudo-terminal of its own (the terminal host's
// PtySession), from a folder, optionally behind a tool that puts the fault in place (strace,
// setpriv), with resource limits, or with standard input on another terminal.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "PtySession.h"

// How to start the program.
struct FaultLaunch {
  std::vector<std::string> Wrapper;  // a command line the program is appended to, or none
  long FileSizeLimit = 0;            // RLIMIT_FSIZE in bytes; 0 for none
  long OpenFileLimit = 0;            // RLIMIT_NOFILE; 0 for none
  int InputFd = -1;                  // a descriptor (256 or above) to give as standard input
  int Columns = 80;
  int Rows = 25;
};

class ProgramRun {
 public:
  // Starts the program file with the folder as current directory.
  ProgramRun(const std::string& program, const std::string& folder, const FaultLaunch& launch);

  PtySession& Session() { return *session_; }
  // The process the session started: the program itself, or the tool in front of it.
  pid_t Pid() const { return pid_; }

 private:
  std::unique_ptr<PtySession> session_;
  pid_t pid_ = -1;
};

// The full path of a tool found in the usual system folders, or empty when there is none.
std::string FindTool(const std::string& name);

// Runs a command line to its end with output discarded; its exit code, or -1 when it could not
// run or was killed.
int RunQuietly(const std::vector<std::string>& command);

// The processor time a running process has used so far, user and system, in seconds; -1 when it
// has ended.
double ProcessorSeconds(pid_t process);

// The processor time of the ended and reaped children of this process so far, in seconds.
double ChildrenProcessorSeconds();
