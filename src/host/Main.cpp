// The reader's program: picks the host that shows the magazine. In a terminal, the terminal host;
// started without one (from a desktop) and with a display, a window of its own.
#include <cstdio>
#include <cstring>

#include "host/PrintableText.h"
#include "host/terminal/Start.h"
#include "host/window/Start.h"

namespace {

// The program's name as the user started it, for messages, in printable ASCII.
const char* ProgramName(const char* argv0) {
  if (argv0 == nullptr || argv0[0] == '\0') return "Zol-05.Exe";
  const char* slash = std::strrchr(argv0, '/');
  static char name[64];
  return PrintableText::Copy(slash != nullptr ? slash + 1 : argv0, name, sizeof name);
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = ProgramName(argv[0]);
  Terminal::StartOptions options;
  if (!Terminal::ReadStartOptions(argc, argv, name, options)) return 1;
  if (Terminal::InTerminal()) return Terminal::RunInTerminal(name, options);
  if (Window::WindowWanted()) Window::RunInWindow(name);
  std::fprintf(stderr,
               "%s: needs a terminal (its input and output must both be one) or a display "
               "(DISPLAY or WAYLAND_DISPLAY) to open a window on\n",
               name);
  return 1;
}
