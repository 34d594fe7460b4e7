// Running the program under strace on a pseudo-terminal, and reading the trace back.
#include "support/TracedTour.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/PtySession.h"

namespace {

// Generous for a sanitized build on a loaded machine: the start-up alone copies the index file at
// the disk's pace.
constexpr int FrameTimeoutMilliseconds = 30000;
// How long a person looks at a screen before the next key, at the least: longer than the time the
// host lets the program draw before it shows the screen unasked.
constexpr int PauseMilliseconds = 100;

// One read or write the trace shows (strace -y: each descriptor with its file's path).
struct Call {
  bool Write = false;
  int Descriptor = -1;
  bool Terminal = false;  // the descriptor is of a terminal (any of them: the program's own too)
  long Result = -1;
  std::string Bytes;
};

// The value of a hexadecimal digit.
int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  return (digit | 0x20) - 'a' + 10;
}

// Reads a line of the trace (strace -xx) into the call; false when it is no read or write.
bool ParseCall(const std::string& line, Call& call) {
  std::size_t at = 0;
  if (line.compare(0, 5, "read(") == 0) {
    at = 5;
  } else if (line.compare(0, 6, "write(") == 0) {
    call.Write = true;
    at = 6;
  } else {
    return false;
  }
  std::size_t digits = 0;
  call.Descriptor = std::stoi(line.substr(at), &digits);
  const std::string pseudoTerminal =
      "<\\x2f\\x64\\x65\\x76\\x2f\\x70\\x74\\x73\\x2f";  // </dev/pts/ as -xx has it
  call.Terminal = line.compare(at + digits, pseudoTerminal.size(), pseudoTerminal) == 0;
  const std::size_t quote = line.find('"', at);
  const std::size_t equals = line.rfind(" = ");  // strace pads the result to a column
  if (equals == std::string::npos) return false;
  call.Result = std::stol(line.substr(equals + 3));
  if (quote == std::string::npos || quote > equals) return true;  // a buffer not read into
  for (std::size_t i = quote + 1; i + 3 < line.size() && line[i] == '\\'; i += 4) {
    call.Bytes += static_cast<char>(HexValue(line[i + 2]) * 16 + HexValue(line[i + 3]));
  }
  return true;
}

// The writes to the terminal, grouped at the reads of typed keys; the last reads that brought
// bytes are the keys (earlier ones would be the terminal's answers to questions at start).
std::vector<std::vector<std::string>> GroupWrites(const std::vector<Call>& calls, int keys) {
  int reads = 0;
  for (const Call& call : calls) {
    if (!call.Write && call.Descriptor == 0 && call.Result > 0) reads++;
  }
  std::vector<std::vector<std::string>> groups(1);
  int read = 0;
  for (const Call& call : calls) {
    if (!call.Write && call.Descriptor == 0 && call.Result > 0) {
      if (++read > reads - keys) groups.emplace_back();
    } else if (call.Write && call.Terminal && call.Descriptor != 2) {
      groups.back().push_back(call.Bytes);
    }
  }
  return groups;
}

}  // namespace

std::string XtermKeyBytes(const std::string& name) {
  if (name == "Up") return "\x1bOA";
  if (name == "Down") return "\x1bOB";
  if (name == "Home") return "\x1bOH";
  if (name == "End") return "\x1bOF";
  if (name == "PgUp") return "\x1b[5~";
  if (name == "PgDn") return "\x1b[6~";
  if (name == "Enter") return "\r";
  if (name == "Esc") return "\x1b";
  return name;
}

TracedTour RunTracedTour(const std::string& folder, const std::vector<std::string>& environment,
                         const std::vector<std::string>& keyNames,
                         const std::vector<Headless::Frame>& frames, Terminal::ColourDepth depth) {
  TracedTour tour;
  if (frames.size() != keyNames.size() + 1) {
    tour.Error = "a frame is needed before each key and at the end";
    return tour;
  }
  const std::string log = folder + "/write.trace";
  const auto traced = [&]() {
    if (chdir(folder.c_str()) != 0) _exit(126);
    // -y names each descriptor's file: the program writes to its terminal through one of its own.
    const char* const arguments[] = {"strace",       "-qq",  "-y",      "-e", "trace=read,write",
                                     "-xx",          "-s",   "8388608", "-o", log.c_str(),
                                     "./Zol-05.Exe", nullptr};
    std::vector<char*> variables;
    for (const std::string& variable : environment) {
      variables.push_back(const_cast<char*>(variable.c_str()));
    }
    variables.push_back(nullptr);
    execve("/usr/bin/strace", const_cast<char* const*>(arguments), variables.data());
    _exit(127);
  };
  PtySession session(traced);
  for (std::size_t key = 0; key < keyNames.size(); key++) {
    const Headless::Frame& before = frames[key];
    if (!session.WaitFor([&](const Emulator& screen) { return screen.ShowsFrame(before, depth); },
                         FrameTimeoutMilliseconds)) {
      tour.Error = "before key " + std::to_string(key + 1) + " (" + keyNames[key] +
                   "): " + session.Screen().FrameMismatch(before, depth);
      return tour;
    }
    session.WaitFor([](const Emulator&) { return false; }, PauseMilliseconds);  // reads meanwhile
    session.Type(XtermKeyBytes(keyNames[key]));
  }
  const int status = session.WaitForExit(FrameTimeoutMilliseconds);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    tour.Error = "the program did not end with exit code 0: status " + std::to_string(status);
    return tour;
  }
  std::ifstream trace(log);
  std::vector<Call> calls;
  std::string line;
  while (std::getline(trace, line)) {
    Call call;
    if (ParseCall(line, call)) calls.push_back(call);
  }
  tour.Writes = GroupWrites(calls, static_cast<int>(keyNames.size()));
  if (tour.Writes.size() != keyNames.size() + 1) tour.Error = "the trace shows too few key reads";
  return tour;
}
