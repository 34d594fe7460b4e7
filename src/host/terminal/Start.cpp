// The reader's start in the user's terminal.
#include "host/terminal/Start.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/PrintableText.h"
#include "host/RunMagazine.h"
#include "host/terminal/Capabilities.h"
#include "host/terminal/Glyphs.h"
#include "host/terminal/Host.h"
#include "host/terminal/Size.h"
#include "host/terminal/Terminfo.h"

namespace Terminal {

namespace {

// The locale the environment asks for, as setlocale reads it; null when none is set.
const char* RequestedLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return nullptr;
}

// The character set of the user's locale.
CharsetChoice LocaleCharset() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  const char* codeset = locale != nullptr ? nl_langinfo(CODESET) : nullptr;
  const CharsetChoice choice = PickCharset(locale, codeset, RequestedLocale());
  std::setlocale(LC_CTYPE, "C");  // the program itself runs in the C locale, as everywhere
  return choice;
}

// The colour depth the user chose with --colours (or --colours=...), else with ZOL_COLOURS;
// nothing when neither is given. False, after saying why, for a value that names no depth.
bool ChosenColours(int argc, char** argv, const char* name, std::optional<ColourDepth>& chosen) {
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
  chosen = ParseColourDepth(value);
  if (chosen) return true;
  char shown[64];
  std::fprintf(stderr,
               "%s: %s takes 24bit, 256, 16 or mono, not \"%s\"\n"
               "usage: %s [--colours 24bit|256|16|mono]\n",
               name, source, PrintableText::Copy(value, shown, sizeof shown), name);
  return false;
}

// True when the environment variable is set, to anything.
bool IsSet(const char* variable) {
  return std::getenv(variable) != nullptr;
}

// The host lives as long as the process; it is too large for the stack. On a terminal whose
// character set is not UTF-8 the host shows the PC's characters as that set has them, the
// closest ASCII ones where it has none, and says so when the program ends.
TerminalHost* MakeHost(const char* name, const Capabilities& terminal, ColourDepth depth,
                       const CharsetChoice& charset) {
  static const GlyphSet glyphs = charset.Utf8 ? Utf8Glyphs() : GlyphsInCharset(charset.Name);
  static TerminalHost host(STDIN_FILENO, STDOUT_FILENO, depth, terminal, glyphs);
  if (!charset.Utf8 && glyphs.Approximated > 0) {
    char charsetName[sizeof charset.Name];
    char note[256];
    const int length = std::snprintf(
        note, sizeof note,
        "%s: this terminal's character set is %s, not UTF-8: %d of the PC's characters were "
        "shown as the closest ASCII ones\n",
        name, PrintableText::Copy(charset.Name, charsetName, sizeof charsetName),
        glyphs.Approximated);
    if (length > 0) host.SetClosingNote(std::string_view(note, static_cast<std::size_t>(length)));
  }
  return &host;
}

}  // namespace

bool ReadStartOptions(int argc, char** argv, const char* programName, StartOptions& options) {
  return ChosenColours(argc, argv, programName, options.Colours);
}

bool InTerminal() {
  return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

int RunInTerminal(const char* name, const StartOptions& options) {
  int columns = 0;
  int rows = 0;
  if (QuerySize(STDOUT_FILENO, columns, rows) && !IsLargeEnough(columns, rows)) {
    std::fprintf(stderr, "%s: needs 80x25, this terminal is %dx%d\n", name, columns, rows);
    return 1;
  }
  const char* term = std::getenv("TERM");
  static const Capabilities described = LoadCapabilities(term);
  if (!described.Usable()) {
    char shownTerm[64];
    std::fprintf(stderr, "%s: this terminal (TERM=%s) cannot move its cursor to any cell\n", name,
                 PrintableText::Copy(term, shownTerm, sizeof shownTerm));
    return 1;
  }
  const CharsetChoice charset = LocaleCharset();
  Surroundings surroundings;
  surroundings.Utf8 = charset.Utf8;
  surroundings.Term = term;
  surroundings.InsideScreen = IsSet("STY") || NamesScreen(term);
  surroundings.InsideTmux = IsSet("TMUX");
  static const Capabilities terminal = TrustedCapabilities(described, surroundings);

  ColourFacts colours;
  colours.Term = term;
  colours.ColorTerm = std::getenv("COLORTERM");
  colours.NoColor = std::getenv("NO_COLOR");
  colours.TerminfoColours = described.Colours;
  colours.TerminfoDirect = described.DirectColour;
  colours.InsideScreen = surroundings.InsideScreen;
  colours.Chosen = options.Colours;
  TerminalHost* host =
      MakeHost(name, terminal, PickColourDepth(colours, DirectColourAnswer::No), charset);
  PrepareMachineFor(*host);
  if (!host->Start()) {
    std::fprintf(stderr, "%s: cannot set the terminal up: %s\n", name, std::strerror(errno));
    return 1;
  }
  // Only the terminal can tell whether it takes 24-bit colours where nothing else says so.
  if (WorthAskingForDirectColour(colours)) {
    const DirectColourAnswer answer = host->AskForColours();
    if (answer != DirectColourAnswer::No) {
      host->SetColourDepth(PickColourDepth(colours, answer));
    }
  }
  RunMagazineOn(*host);
}

}  // namespace Terminal
