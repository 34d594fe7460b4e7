// Starting, typing on and reading the callers' terminals.
#include "Callers.h"

#include <unistd.h>

#include "support/Navigation.h"
#include "support/Screens.h"

Caller Call(const SshServer& server, const std::string& marker,
            const std::vector<std::string>& sent) {
  Caller caller;
  caller.Marker = marker + "-of-" + std::to_string(getpid());
  std::vector<std::string> command = server.ClientCommand(caller.Marker);
  std::vector<std::string> variables = {"TERM=xterm-256color", "PATH=/usr/bin:/bin"};
  for (const std::string& variable : sent) {
    command.insert(command.begin() + 1,
                   {"-o", "SendEnv=" + variable.substr(0, variable.find('='))});
    variables.push_back(variable);
  }
  caller.Session = std::make_unique<PtySession>([command, variables] {
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    std::vector<char*> environment;
    for (const std::string& variable : variables) {
      environment.push_back(const_cast<char*>(variable.c_str()));
    }
    environment.push_back(nullptr);
    execve(arguments[0], arguments.data(), environment.data());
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
