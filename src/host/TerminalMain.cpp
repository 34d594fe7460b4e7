// The program in the user's terminal: checks that it runs in one large enough, takes it over, and
// runs the magazine on the PC with the terminal host serving it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/TerminalHost.h"
#include "host/TerminalModes.h"
#include "host/WindowStart.h"
#include "platform/Dos.h"
#include "platform/Pc.h"
#include "shell/Program.h"

namespace {


// The program's name as the user started it, for messages.
const char* ProgramName(const char* argv0) {
  if (argv0 == nullptr || argv0[0] == '\0') return "Zol-05.Exe";
  const char* slash = std::strrchr(argv0, '/');
  return slash != nullptr ? slash + 1 : argv0;
}

// The host lives as long as the process; it is too large for the stack.
Terminal::TerminalHost* MakeHost() {
  const Terminal::ColourDepth depth = Terminal::PickColourDepth(
      std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
  static Terminal::TerminalHost host(STDIN_FILENO, STDOUT_FILENO, depth);
  return &host;
}

}  // namespace

int main(int, char** argv) {
  const char* name = ProgramName(argv[0]);
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    if (Window::WindowWanted()) Window::RunInWindow(name);
    std::fprintf(stderr,
                 "%s: needs a terminal (its input and output must both be one) or a display "
                 "(DISPLAY or WAYLAND_DISPLAY) to open a window on\n",
                 name);
    return 1;
  }
  int columns = 0;
  int rows = 0;
  if (Terminal::QuerySize(STDOUT_FILENO, columns, rows) &&
      !Terminal::IsLargeEnough(columns, rows)) {
    std::fprintf(stderr, "%s: needs 80x25, this terminal is %dx%d\n", name, columns, rows);
    return 1;
  }
  Terminal::TerminalHost* host = MakeHost();
  if (!host->Start()) {
    std::fprintf(stderr, "%s: cannot set the terminal up: %s\n", name, std::strerror(errno));
    return 1;
  }
  Pc::ResetMachine();
  Pc::AttachHost(host);
  Dos::SetByteTransferDelay(Dos::PcDiskByteMicroseconds);
  RunMagazine();
}
