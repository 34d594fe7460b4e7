// Whole writes to the terminal that give up on one that stopped taking them, and the ways out's
// writes that never wait long.
#include "host/terminal/Writes.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/HostClock.h"
#include "host/terminal/Modes.h"

namespace Terminal {

namespace {

// The hosts' clock reads clock_gettime alone, which is async-signal-safe.
using HostClock::NowMilliseconds;

// How long a frame's write waits for a terminal that takes nothing before it starts the
// terminal's output again.
constexpr int RestartAfterMilliseconds = 1000;

// Writes to a non-blocking descriptor until the deadline; false when not everything went.
bool WriteUntil(int fd, const char* bytes, std::size_t count, long long deadline) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written > 0) {
      bytes += written;
      count -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) return false;
    const long long left = deadline - NowMilliseconds();
    if (left <= 0) return false;
    pollfd ready{fd, POLLOUT, 0};
    poll(&ready, 1, static_cast<int>(left));
  }
  return true;
}

// Writes to a non-blocking descriptor as long as it takes bytes; false when it took none for the
// milliseconds given, or failed.
bool WriteWhileProgressing(int fd, const char* bytes, std::size_t count, int stalledMilliseconds) {
  long long lastTaken = NowMilliseconds();
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written > 0) {
      bytes += written;
      count -= static_cast<std::size_t>(written);
      lastTaken = NowMilliseconds();
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) return false;
    const long long left = lastTaken + stalledMilliseconds - NowMilliseconds();
    if (left <= 0) return false;
    pollfd ready{fd, POLLOUT, 0};
    const int wait =
        left < RestartAfterMilliseconds ? static_cast<int>(left) : RestartAfterMilliseconds;
    if (poll(&ready, 1, wait) == 0) RestartOutput(fd);
  }
  return true;
}

}  // namespace

void UnblockedOutput::Open(int fd) {
  shared_ = fd;
  if (own_ >= 0) close(own_);
  own_ = -1;
  char path[256];
  if (ttyname_r(fd, path, sizeof path) == 0) {
    own_ = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  if (own_ < 0) {
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    own_ = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
}

int UnblockedOutput::Acquire(int& flags) const {
  flags = -1;
  if (own_ >= 0) return own_;
  if (shared_ < 0) return -1;
  flags = fcntl(shared_, F_GETFL);
  if (flags < 0) return -1;
  fcntl(shared_, F_SETFL, flags | O_NONBLOCK);
  return shared_;
}

void UnblockedOutput::Release(int flags) const {
  if (flags >= 0) fcntl(shared_, F_SETFL, flags);
}

bool UnblockedOutput::WriteWhileTaken(std::string_view bytes, int stalledMilliseconds) const {
  int flags = -1;
  const int fd = Acquire(flags);
  if (fd < 0) return false;
  const bool whole = WriteWhileProgressing(fd, bytes.data(), bytes.size(), stalledMilliseconds);
  Release(flags);
  return whole;
}

bool UnblockedOutput::Write(const char* bytes, std::size_t count, int milliseconds) const {
  const long long deadline = NowMilliseconds() + milliseconds;
  int flags = -1;
  const int fd = Acquire(flags);
  if (fd < 0) return false;
  const bool whole = WriteUntil(fd, bytes, count, deadline);
  Release(flags);
  return whole;
}

}  // namespace Terminal
