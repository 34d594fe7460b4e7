// The program in the user's terminal: checks that it runs in one large enough and able to show
// it, finds out what the terminal can do (its terminfo entry, the surroundings that make parts of
// it untrue, colours, asking the terminal itself where nothing else tells, and character set),
// takes it over, and runs the magazine on the PC with the terminal host serving it.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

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

// The colour depth the user chose with --colours (or --colours=...), else with ZOL_COLOURS;
// nothing when neither is given. False, after saying why, for a value that names no depth.
bool ChosenColours(int argc, char** argv, const char* name,
                   std::optional<Terminal::ColourDepth>& chosen) {
  const char* value = nullptr;
  const char* source = "--colours";
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--colours") == 0) {
      value = i + 1 < argc ? argv[++i] : "";
    } else if (std::strncmp(argv[i], "--colours=", 10) == 0) {
      value = argv[i] + 10;
    }
  }
  if (value == nullptr) {
    value = std::getenv("ZOL_COLOURS");
    source = "ZOL_COLOURS";
    if (value == nullptr || value[0] == '\0') return true;
  }
  chosen = Terminal::ParseColourDepth(value);
  if (chosen) return true;
  std::fprintf(stderr,
               "%s: %s takes 24bit, 256, 16 or mono, not \"%s\"\n"
               "usage: %s [--colours 24bit|256|16|mono]\n",
               name, source, value, name);
  return false;
}

// True when the environment variable is set, to anything.
bool IsSet(const char* variable) {
  return std::getenv(variable) != nullptr;
}

// The host lives as long as the process; it is too large for the stack. On a terminal whose
// character set is not UTF-8 the host shows the PC's characters as that set has them, the
// closest ASCII ones where it has none, and says so when the program ends.
Terminal::TerminalHost* MakeHost(const char* name, const Terminal::Capabilities& terminal,
                                 Terminal::ColourDepth depth,
                                 const Terminal::CharsetChoice& charset) {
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

int main(int argc, char** argv) {
  const char* name = ProgramName(argv[0]);
  std::optional<Terminal::ColourDepth> chosenColours;
  if (!ChosenColours(argc, argv, name, chosenColours)) return 1;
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
  const char* term = std::getenv("TERM");
  static const Terminal::Capabilities described = Terminal::LoadCapabilities(term);
  if (!described.Usable()) {
    std::fprintf(stderr, "%s: this terminal (TERM=%s) cannot move its cursor to any cell\n", name,
                 term != nullptr ? term : "");
    return 1;
  }
  const Terminal::CharsetChoice charset = LocaleCharset();
  Terminal::Surroundings surroundings;
  surroundings.Utf8 = charset.Utf8;
  surroundings.Term = term;
  surroundings.InsideScreen = IsSet("STY");
  surroundings.InsideTmux = IsSet("TMUX");
  static const Terminal::Capabilities terminal =
      Terminal::TrustedCapabilities(described, surroundings);

  Terminal::ColourFacts colours;
  colours.Term = term;
  colours.ColorTerm = std::getenv("COLORTERM");
  colours.NoColor = std::getenv("NO_COLOR");
  colours.TerminfoColours = described.Colours;
  colours.TerminfoDirect = described.DirectColour;
  colours.Chosen = chosenColours;
  Terminal::TerminalHost* host =
      MakeHost(name, terminal, Terminal::PickColourDepth(colours, Terminal::DirectColourAnswer::No),
               charset);
  Pc::ResetMachine();
  Pc::AttachHost(host);
  if (!host->Start()) {
    std::fprintf(stderr, "%s: cannot set the terminal up: %s\n", name, std::strerror(errno));
    return 1;
  }
  // Only the terminal can tell whether it takes 24-bit colours where nothing else says so.
  if (Terminal::WorthAskingForDirectColour(colours)) {
    const Terminal::DirectColourAnswer answer = host->AskForColours();
    if (answer != Terminal::DirectColourAnswer::No) {
      host->SetColourDepth(Terminal::PickColourDepth(colours, answer));
    }
  }
  Dos::SetByteTransferDelay(Dos::PcDiskByteMicroseconds);
  RunMagazine();
}
