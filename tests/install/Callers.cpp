// Starting, typing on and reading the callers' terminals.
#include "Callers.h"

#include <unistd.h>

#include "support/Navigation.h"
#include "support/Screens.h"

Caller Call(const SshServer& server, const std::string& marker,
            const std::vector<std::string>& sent) {
  Caller caller;
  // Other runs of the suites on the machine (the plain and the sanitized build at once) have
  // callers of the same names.
  caller.Marker = marker + "-" + std::to_string(getpid());
  std::vector<std::string> command = server.ClientCommand(caller.Marker);
  std::vector<std::string> variables = {"TERM=xterm-256color", "PATH=/usr/bin:/bin"};
  for (const std::string& variable : sent) {
    // Options go right behind the program's name, ahead of the rest of the command. SendEnv takes
    // only the name: LANG=C adds "-o SendEnv=LANG", and the value comes from the environment
    // below.
    command.insert(command.begin() + 1,
                   {"-o", "SendEnv=" + variable.substr(0, variable.find('='))});
    variables.push_back(variable);
  }
  // Captured by value: the argument pointers point into these copies, which must last until
  // execve.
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

void AnswerAsATerminal(Caller& caller) {
  const std::string& sent = caller.Session->Sent();
  const struct {
    const char* Question;
    const char* Answer;
  } answers[] = {{"\x1b[6n", "\x1b[2;2R"}, {"\x1b[c", "\x1b[?64;1;2;6c"}};
  std::size_t looked = caller.Answered;
  for (;;) {
    std::size_t next = std::string::npos;
    const char* answer = nullptr;
    for (const auto& each : answers) {
      const std::size_t at = sent.find(each.Question, caller.Answered);
      // The earliest question wins, whatever the table's order: for "\x1b[c\x1b[6n" the matches
      // are at 3 and 0, so the attributes are answered first and looked becomes 3. A missing
      // question gives npos, which is never smaller.
      if (at < next) {
        next = at;
        answer = each.Answer;
        looked = at + std::string(each.Question).size();
      }
    }
    if (answer == nullptr) break;
    caller.Session->Type(answer);
    caller.Answered = looked;
  }
  // A question cut short at the end is looked at again next time.
  if (sent.size() > caller.Answered + 4) caller.Answered = sent.size() - 4;
}

::testing::AssertionResult AllShow(std::vector<Caller>& callers, const std::string& keys,
                                   int timeoutMilliseconds, bool answering) {
  const Headless::Frame frame = HeadlessFrames(keys).Last();
  for (Caller& caller : callers) {
    const auto shown = [&](const Emulator& screen) {
      if (answering) AnswerAsATerminal(caller);
      return ShowsFrame(screen, frame);
    };
    // The timeout is each caller's own, so the whole call can take that long for every caller.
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
