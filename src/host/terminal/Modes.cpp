// The terminal's modes and size, and whole writes to it.
#include "host/terminal/Modes.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Pc.h"

namespace Terminal {

termios RawModes(const termios& original) {
  termios raw = original;
  raw.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR | ICRNL | ISTRIP | IXON | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // Set rather than just left alone, so the signal keys work even when the original modes had them
  // off.
  raw.c_lflag |= ISIG;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool QuerySize(int fd, int& columns, int& rows) {
  winsize size{};
  // A size of zero counts as unknown; on failure columns and rows keep the caller's values.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool IsLargeEnough(int columns, int rows) {
  return columns >= Pc::ScreenColumns && rows >= Pc::ScreenRows;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(fd, next, left);
    if (written > 0) {
      // After 60 of 100 bytes, the next write starts at byte 60 with 40 left.
      next += written;
      left -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};  // someone made the terminal non-blocking: wait for room
      // Waits without a time limit; the result is not needed, since the retried write reports any
      // error itself.
      poll(&ready, 1, -1);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      // A write of zero bytes ends here too, so the loop cannot spin without progress.
      return false;
    }
  }
  return true;
}

}  // namespace Terminal
