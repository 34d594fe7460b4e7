// Starting, typing on and reading the callers' terminals.
#include "Callers.h"

#include <unistd.h>

#include "support/Navigation.h"
#include "support/Screens.h"

Caller Call(const SshServer& server, const std::string& marker) {
  Caller caller;
  caller.Marker = marker;
  const std::vector<std::string> command = server.ClientCommand(marker);
  caller.Session = std::make_unique<PtySession>([command] {
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    char* environment[] = {const_cast<char*>("TERM=xterm-256color"),
                           const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    execve(arguments[0], arguments.data(), environment);
  });
  return caller;
}

::testing::AssertionResult AllShow(std::vector<Caller>& callers, const std::string& keys,
                                   int timeoutMilliseconds) {
  const Headless::Frame frame = HeadlessFrames(keys).Last();
  for (Caller& caller : callers) {
    const auto shown = [&frame](const Emulator& screen) { return ShowsFrame(screen, frame); };
    if (!caller.Session->WaitFor(shown, timeoutMilliseconds)) {
      return ::testing::AssertionFailure()
             << caller.Marker << " after \"" << keys
             << "\": " << FrameMismatch(caller.Session->Screen(), frame);
    }
  }
  return ::testing::AssertionSuccess();
}

void TypeAll(std::vector<Caller>& callers, const std::string& key) {
  for (Caller& caller : callers) caller.Session->Type(KeyBytes(key));
}
