// Writing to the terminal: whole for the frames, as long as the terminal takes what it is sent,
// and without waiting on the way out, where a terminal that has stopped reading (a stalled
// connection, a suspended window) must not hold the program's end.
#pragma once

#include <cstddef>
#include <string_view>

namespace Terminal {

// How long a terminal may take no byte of what the program has to send before it is given up
// on as gone (a caller whose side stalled with the connection still open): a minute, long past
// any pause of a slow link or a terminal held up by its user.
constexpr int StalledMilliseconds = 60000;

// The terminal as the program writes to it: through an open file of its own, made non-blocking
// (the terminal's path opened again), so that the descriptors it shares with the shell keep their
// modes; where it cannot be opened again, through the shared one, non-blocking only for the write.
class UnblockedOutput {
 public:
  // Prepares the writes to the terminal on fd (before any signal can come).
  void Open(int fd);
  // Writes all the bytes, waiting as long as the terminal goes on taking them; false when it
  // took none for the milliseconds given, or has gone (hang-up, closed). While it takes
  // nothing, its output is started again now and then: a Ctrl-S that came while the terminal
  // still had flow control on may have stopped it, and no key can start it once that is off.
  bool WriteWhileTaken(std::string_view bytes, int stalledMilliseconds) const;
  // Writes what the terminal takes, waiting for room at most the milliseconds given in all; false
  // when not everything went. Async-signal-safe: the signal handlers write through it too.
  bool Write(const char* bytes, std::size_t count, int milliseconds) const;
  bool Write(std::string_view bytes, int milliseconds) const {
    return Write(bytes.data(), bytes.size(), milliseconds);
  }

 private:
  // The descriptor to write to, made non-blocking; Release after the write gives the shared one
  // its modes back.
  int Acquire(int& flags) const;
  void Release(int flags) const;

  int shared_ = -1;  // the terminal's own descriptor
  int own_ = -1;     // the terminal opened again, non-blocking; -1 when it could not be
};

}  // namespace Terminal
