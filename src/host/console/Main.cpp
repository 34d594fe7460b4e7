// The reader's program on Windows: the magazine in the console it was started in (or the one a
// double-click opened for it).
#include "host/console/Start.h"
#include "host/console/VtScreen.h"
#include "host/console/Win32Device.h"

namespace {

// The program's name as the user started it, for messages.
const char* ProgramName(const char* argv0) {
  if (argv0 == nullptr || argv0[0] == '\0') return "Zol-05.Exe";
  const char* name = argv0;
  for (const char* at = argv0; *at != '\0'; at++) {
    if (*at == '\\' || *at == '/' || *at == ':') name = at + 1;
  }
  return name;
}

}  // namespace

int main(int, char** argv) {
  static Console::Win32Device console;
  static Console::VtScreen screen;  // large: its buffers hold the costliest frame
  return Console::RunInConsole(console, screen, ProgramName(argv[0]));
}
