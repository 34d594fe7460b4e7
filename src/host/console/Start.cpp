// The reader's start in a Windows console.
#include "host/console/Start.h"

#include <cstdio>

#include "host/RunMagazine.h"
#include "host/console/OutputChoice.h"

namespace Console {

int RunInConsole(Device& console, TextScreen& screen, const char* programName) {
  if (!console.Open()) {
    char message[160];
    // A very long program name costs the end of the sentence: the text is cut at 159 bytes and
    // still ends in a null.
    std::snprintf(message, sizeof message,
                  "%s needs a console to show the magazine in: start it from Explorer or from "
                  "a Command Prompt, PowerShell or Windows Terminal.",
                  programName);
    console.TellWithoutConsole(message);
    return NoConsoleExitCode;
  }
  const OutputChoice choice = ChooseOutputPath(console);
  // With null the host draws by cells and writes the VGA's colours into the console's table; with
  // a screen it leaves the table alone.
  TextScreen* text = choice.Path == OutputPath::VirtualTerminal ? &screen : nullptr;
  static ConsoleHost host(console, text);
  PrepareMachineFor(host);
  // Keys typed while the position report was awaited are replayed here, before the host's first
  // own read, so they keep their order.
  host.Start(choice.Kept, choice.KeptCount);
  RunMagazineOn(host);
}

}  // namespace Console
