// The terminal's size from the kernel.
#include "host/terminal/Size.h"

#include <sys/ioctl.h>

#include "platform/Pc.h"

namespace Terminal {

bool QuerySize(int fd, int& columns, int& rows) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool IsLargeEnough(int columns, int rows) {
  return columns >= Pc::ScreenColumns && rows >= Pc::ScreenRows;
}

}  // namespace Terminal
