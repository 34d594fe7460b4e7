// Whole writes to the terminal.
#include "host/terminal/Writes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace Terminal {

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

}  // namespace Terminal
