// The terminal host's signal handlers and the self-pipe that wakes its wait.
#include "host/terminal/Signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/terminal/Writes.h"
#include "platform/Pc.h"

namespace Terminal {

PendingSignals Pending = {0, 0, 0, 0};

namespace {

int WakeRead = -1;
int WakeWrite = -1;

// Prepared for the crash handler, which may call nothing that is not async-signal-safe.
int CrashFd = -1;
UnblockedOutput CrashOutput;  // the reset goes out through it: a stalled terminal cannot hold it
termios CrashModes;
char CrashReset[2048];
volatile std::size_t CrashResetLength = 0;

// How long the program has to act on SIGTERM, SIGHUP or SIGQUIT before the handlers end it.
constexpr unsigned EndGraceSeconds = 1;
// How long the handlers wait at most for a terminal that does not take the reset at once.
constexpr int ResetWriteMilliseconds = 200;

// An own stack for the crash handler, so that it runs even after the stack overflowed.
alignas(16) char CrashStack[64 * 1024];

// Makes the host's wait return; keeps errno as the interrupted code had it.
void Wake() {
  const int savedErrno = errno;
  if (WakeWrite >= 0) {
    const char byte = 1;
    const ssize_t ignored = write(WakeWrite, &byte, 1);  // a full pipe already wakes the wait
    (void)ignored;
  }
  errno = savedErrno;
}

void OnBreak(int) {
  Pc::BreakPending = 1;
  Wake();
}

void OnResize(int) {
  Pending.Resize = 1;
  Wake();
}

void OnStop(int) {
  Pending.Stop = 1;
  Wake();
}

void OnContinue(int) {
  Pending.Continue = 1;
  Wake();
}

// Writes the prepared reset, as far as the terminal takes it within moments (one that has stopped
// reading takes nothing, and must not hold the end), and puts the terminal's modes back.
void HandTerminalBack() {
  if (CrashFd >= 0) {
    CrashOutput.Write(CrashReset, CrashResetLength, ResetWriteMilliseconds);
    tcsetattr(CrashFd, TCSANOW, &CrashModes);
  }
}

void OnEnd(int signal) {
  if (Pending.End == 0) alarm(EndGraceSeconds);  // see OnEndOverdue
  Pending.End = signal;
  Wake();
}

// The program did not come to act on an end signal in time: it is stuck in a call that does not
// return (a file that blocks, say). Ends it from here, as the host would have.
void OnEndOverdue(int) {
  HandTerminalBack();
  _exit(128 + Pending.End);
}

// Hands the terminal back, then dies by the same signal (the handler was reset on entry).
void OnCrash(int signal) {
  HandTerminalBack();
  raise(signal);
}

// Installs a handler for the signal with the flags.
void Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void SetCrashReset(std::string_view reset) {
  CrashResetLength = 0;  // a crash in between writes nothing rather than half a string
  const std::size_t length = reset.size() < sizeof CrashReset ? reset.size() : sizeof CrashReset;
  for (std::size_t i = 0; i < length; i++) CrashReset[i] = reset[i];
  CrashResetLength = length;
}

bool InstallSignalHandlers(int terminalFd, const termios& original, std::string_view reset) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  for (int end : ends) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  WakeRead = ends[0];
  WakeWrite = ends[1];
  CrashFd = terminalFd;
  CrashOutput.Open(terminalFd);
  CrashModes = original;
  SetCrashReset(reset);

  stack_t stack{};
  stack.ss_sp = CrashStack;
  stack.ss_size = sizeof CrashStack;
  sigaltstack(&stack, nullptr);

  Handle(SIGINT, OnBreak, SA_RESTART);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGTSTP, OnStop, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) Handle(signal, OnEnd, SA_RESTART);
  Handle(SIGALRM, OnEndOverdue, 0);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    Handle(signal, OnCrash, static_cast<int>(SA_RESETHAND | SA_ONSTACK));
  }
  Handle(SIGPIPE, SIG_IGN, 0);
  Handle(SIGXFSZ, SIG_IGN, 0);
  return true;
}

int SignalWakeFd() {
  return WakeRead;
}

void DrainSignalWake() {
  char bytes[64];
  while (read(WakeRead, bytes, sizeof bytes) > 0) {
  }
}

void StopAsSuspended() {
  Handle(SIGTSTP, SIG_DFL, 0);
  raise(SIGTSTP);  // the process stops here until it is continued
  Handle(SIGTSTP, OnStop, SA_RESTART);
}

}  // namespace Terminal
