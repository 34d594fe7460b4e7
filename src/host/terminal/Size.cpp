// The terminal's size from the kernel, and the request for another.
#include "host/terminal/Size.h"

#include <sys/ioctl.h>

#include <cstdio>

#include "platform/Pc.h"

namespace Terminal {

bool QuerySize(int fd, int& columns, int& rows) {
  winsize size{};
  // The call can succeed and still report zeros, which count as unknown; columns and rows then
  // stay untouched.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool IsLargeEnough(int columns, int rows) {
  return columns >= Pc::ScreenColumns && rows >= LeastRows;
}

bool LeavesARowOut(int columns, int rows) {
  // Only 24 rows pass both tests: 80x24 is true, 80x23 and 80x25 are false.
  return IsLargeEnough(columns, rows) && rows < Pc::ScreenRows;
}

OutputBuffer<32> SizeRequest(int columns, int rows) {
  char text[32];
  // Rows go first: 80 columns and 25 rows give 8;25;80. The longest ints make 28 bytes, which fit.
  const int length = std::snprintf(text, sizeof text, "\x1b[8;%d;%dt", rows, columns);
  OutputBuffer<32> request;
  if (length > 0) request.Append(text, static_cast<std::size_t>(length));
  return request;
}

}  // namespace Terminal
