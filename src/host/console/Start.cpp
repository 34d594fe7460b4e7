// The reader's start in a Windows console.
#include "host/console/Start.h"

#include <cstdio>

#include "host/RunMagazine.h"
#include "host/console/Host.h"
#include "host/console/OutputChoice.h"
#include "host/console/VtScreen.h"
#include "host/console/Win32Device.h"

namespace Console {

int RunInConsole(const char* programName) {
  static Win32Device console;
  if (!console.Open()) {
    std::fprintf(stderr, "%s: needs a console to show the magazine in\n", programName);
    return 1;
  }
  const OutputChoice choice = ChooseOutputPath(console);
  static VtScreen screen;  // large: its buffers hold the costliest frame
  TextScreen* text = choice.Path == OutputPath::VirtualTerminal ? &screen : nullptr;
  static ConsoleHost host(console, text);
  PrepareMachineFor(host);
  host.Start(choice.Kept, choice.KeptCount);
  RunMagazineOn(host);
}

}  // namespace Console
