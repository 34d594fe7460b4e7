// The program in the user's terminal: checks that it runs in one large enough and able to show
// it, finds out what the terminal can do (its terminfo entry, colours and character set), takes
// it over, and runs the magazine on the PC with the terminal host serving it.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/terminal/Capabilities.h"
#include "host/terminal/Glyphs.h"
#include "host/terminal/Host.h"
#include "host/terminal/Modes.h"
#include "host/window/Start.h"
#include "platform/Dos.h"
#include "platform/Pc.h"
#include "shell/Program.h"

namespace {

// The program's name as the user started it, for messages.
const char* ProgramName(const char* argv0) {
  if (argv0 == nullptr || argv0[0] == '\0') return "Zol-05.Exe";
  const char* slash = std::strrchr(argv0, '/');
  return slash != nullptr ? slash + 1 : argv0;
}

// The locale the environment asks for, as setlocale reads it; null when none is set.
const char* RequestedLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return nullptr;
}

// The character set of the user's locale.
Terminal::CharsetChoice LocaleCharset() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  const char* codeset = locale != nullptr ? nl_langinfo(CODESET) : nullptr;
  const Terminal::CharsetChoice choice = Terminal::PickCharset(locale, codeset, RequestedLocale());
  std::setlocale(LC_CTYPE, "C");  // the program itself runs in the C locale, as everywhere
  return choice;
}

// The host lives as long as the process; it is too large for the stack. On a terminal whose
// character set is not UTF-8 the host shows the PC's characters as that set has them, the
// closest ASCII ones where it has none, and says so when the program ends.
Terminal::TerminalHost* MakeHost(const char* name, const Terminal::Capabilities& terminal) {
  const Terminal::ColourDepth depth = Terminal::PickColourDepth(
      std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR"), terminal.Colours);
  const Terminal::CharsetChoice charset = LocaleCharset();
  static const Terminal::GlyphSet glyphs =
      charset.Utf8 ? Terminal::Utf8Glyphs() : Terminal::GlyphsInCharset(charset.Name);
  static Terminal::TerminalHost host(STDIN_FILENO, STDOUT_FILENO, depth, terminal, glyphs);
  if (!charset.Utf8 && glyphs.Approximated > 0) {
    char note[256];
    const int length = std::snprintf(
        note, sizeof note,
        "%s: this terminal's character set is %s, not UTF-8: %d of the PC's characters were "
        "shown as the closest ASCII ones\n",
        name, charset.Name, glyphs.Approximated);
    if (length > 0) host.SetClosingNote(std::string_view(note, static_cast<std::size_t>(length)));
  }
  return &host;
}

}  // namespace

int main(int, char** argv) {
  const char* name = ProgramName(argv[0]);
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    if (Window::WindowWanted()) Window::RunInWindow(name);
    std::fprintf(stderr,
                 "%s: needs a terminal (its input and output must both be one) or a display "
                 "(DISPLAY or WAYLAND_DISPLAY) to open a window on\n",
                 name);
    return 1;
  }
  int columns = 0;
  int rows = 0;
  if (Terminal::QuerySize(STDOUT_FILENO, columns, rows) &&
      !Terminal::IsLargeEnough(columns, rows)) {
    std::fprintf(stderr, "%s: needs 80x25, this terminal is %dx%d\n", name, columns, rows);
    return 1;
  }
  static const Terminal::Capabilities terminal = Terminal::LoadCapabilities(std::getenv("TERM"));
  if (!terminal.Usable()) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "%s: this terminal (TERM=%s) cannot move its cursor to any cell\n", name,
                 term != nullptr ? term : "");
    return 1;
  }
  Terminal::TerminalHost* host = MakeHost(name, terminal);
  if (!host->Start()) {
    std::fprintf(stderr, "%s: cannot set the terminal up: %s\n", name, std::strerror(errno));
    return 1;
  }
  Pc::ResetMachine();
  Pc::AttachHost(host);
  Dos::SetByteTransferDelay(Dos::PcDiskByteMicroseconds);
  RunMagazine();
}
