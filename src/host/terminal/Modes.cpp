// The terminal's raw modes.
#include "host/terminal/Modes.h"

namespace Terminal {

termios RawModes(const termios& original) {
  termios raw = original;
  raw.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR | ICRNL | ISTRIP | IXON | PARMRK);
  // Without OPOST a line feed no longer returns the carriage, hence the \r\n in EndProgram.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // Turned on even where the original modes had it off.
  raw.c_lflag |= ISIG;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace Terminal

namespace Terminal {

void RestartOutput(int fd) {
  // The reverse order would leave the output stopped.
  tcflow(fd, TCOOFF);
  tcflow(fd, TCOON);
}

}  // namespace Terminal
