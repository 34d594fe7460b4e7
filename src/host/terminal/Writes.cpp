// Whole writes to the terminal, and the ways out's writes that never wait long.
#include "host/terminal/Writes.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/HostClock.h"

namespace Terminal {

namespace {

// The hosts' clock reads clock_gettime alone, which is async-signal-safe.
using HostClock::NowMilliseconds;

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

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(fd, next, left);
    if (written > 0) {
      next += written;
      left -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};  // someone made the terminal non-blocking: wait for room
      poll(&ready, 1, -1);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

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

bool UnblockedOutput::Write(const char* bytes, std::size_t count, int milliseconds) const {
  const long long deadline = NowMilliseconds() + milliseconds;
  if (own_ >= 0) return WriteUntil(own_, bytes, count, deadline);
  if (shared_ < 0) return false;
  const int flags = fcntl(shared_, F_GETFL);
  if (flags < 0) return false;
  fcntl(shared_, F_SETFL, flags | O_NONBLOCK);
  const bool whole = WriteUntil(shared_, bytes, count, deadline);
  fcntl(shared_, F_SETFL, flags);
  return whole;
}

}  // namespace Terminal
