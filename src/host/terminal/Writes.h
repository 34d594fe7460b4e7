// Writing to the terminal: whole, for the frames, and without waiting on the way out, where a
// terminal that has stopped reading (a stalled connection, a suspended window) must not hold the
// program's end.
#pragma once

#include <cstddef>
#include <string_view>

namespace Terminal {

// Writes all the bytes, after partial writes and interruptions too; false when the terminal has
// gone (hang-up, closed).
bool WriteAll(int fd, std::string_view bytes);

// The terminal as the ways out write to it: through an open file of its own, made non-blocking
// (the terminal's path opened again), so that the descriptors it shares with the shell keep their
// modes; where it cannot be opened again, through the shared one, non-blocking only for the write.
class UnblockedOutput {
 public:
  // Prepares the writes to the terminal on fd (before any signal can come).
  void Open(int fd);
  // Writes what the terminal takes, waiting for room at most the milliseconds given in all; false
  // when not everything went. Async-signal-safe: the signal handlers write through it too.
  bool Write(const char* bytes, std::size_t count, int milliseconds) const;
  bool Write(std::string_view bytes, int milliseconds) const {
    return Write(bytes.data(), bytes.size(), milliseconds);
  }

 private:
  int shared_ = -1;  // the terminal's own descriptor
  int own_ = -1;     // the terminal opened again, non-blocking; -1 when it could not be
};

}  // namespace Terminal
