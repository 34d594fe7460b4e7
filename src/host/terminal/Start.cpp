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
#include "host/terminal/Host.h"
#include "host/terminal/Size.h"
#include "host/terminal/Terminfo.h"
#include "vt/Capabilities.h"
#include "vt/Glyphs.h"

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

// The terminal's line-drawing set, as its description gives it.
LineDrawingSet LineDrawingOf(const Capabilities& terminal) {
  return LineDrawingSet{terminal.LineDrawingPairs.View(), terminal.LineDrawingOn.View(),
                        terminal.LineDrawingOff.View()};
}

// The note the host writes at the end when glyphs were shown as ASCII stand-ins: why (the
// locale's character set, or a terminal that does not decode UTF-8 where no locale said which
// set it has), and how many.
void NoteStandIns(TerminalHost& host, const char* name, const GlyphSet& glyphs,
                  const char* charset) {
  if (glyphs.Approximated == 0) return;
  char shown[64];
  char why[128];
  if (charset != nullptr) {
    std::snprintf(why, sizeof why, "this terminal's character set is %s, not UTF-8",
                  PrintableText::Copy(charset, shown, sizeof shown));
  } else {
    std::snprintf(why, sizeof why,
                  "this terminal does not decode UTF-8 (no locale names its "
                  "character set)");
  }
  char note[256];
  const int length = std::snprintf(
      note, sizeof note, "%s: %s: %d of the PC's characters were shown as the closest ASCII ones\n",
      name, why, glyphs.Approximated);
  if (length > 0) host.SetClosingNote(std::string_view(note, static_cast<std::size_t>(length)));
}

// The host lives as long as the process; it is too large for the stack. On a terminal whose
// character set is not UTF-8 the host shows the PC's characters as that set has them, as the
// terminal's line-drawing set has them, the closest ASCII ones where neither has them, and says
// so when the program ends.
TerminalHost* MakeHost(const char* name, const Capabilities& terminal, ColourDepth depth,
                       const CharsetChoice& charset) {
  static const GlyphSet glyphs =
      charset.Utf8 ? Utf8Glyphs() : GlyphsInCharset(charset.Name, LineDrawingOf(terminal));
  static TerminalHost host(STDIN_FILENO, STDOUT_FILENO, depth, terminal, glyphs);
  if (!charset.Utf8) NoteStandIns(host, name, glyphs, charset.Name);
  return &host;
}

// Shows the PC's characters as a terminal that does not decode UTF-8 takes them: ASCII and the
// terminal's line-drawing set, as in a locale of ASCII.
void ShowWithoutUtf8(TerminalHost& host, const char* name, const Capabilities& terminal) {
  static const GlyphSet glyphs = GlyphsInCharset("ASCII", LineDrawingOf(terminal));
  host.SetGlyphs(glyphs);
  NoteStandIns(host, name, glyphs, nullptr);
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
  // tmux, whose TERM is often screen's, names itself when asked (STY and TMUX both set: whichever
  // runs inside the other answers).
  colours.InsideScreen = surroundings.InsideScreen && !surroundings.InsideTmux;
  colours.Chosen = options.Colours;
  TerminalHost* host =
      MakeHost(name, terminal, PickColourDepth(colours, DirectColourAnswer::No), charset);
  PrepareMachineFor(*host);
  if (!host->Start()) {
    std::fprintf(stderr, "%s: cannot set the terminal up: %s\n", name, std::strerror(errno));
    return 1;
  }
  // Only the terminal can tell whether it takes 24-bit colours where nothing else says so (and
  // what its palette holds, for where only 16 colours get through), and whether it decodes UTF-8
  // where the locale does not say (C, POSIX, none): one round trip asks both. A terminal that
  // does not answer keeps what was taken for it, and its palette.
  const bool askColours = WorthAskingForDirectColour(colours);
  const bool askUtf8 = charset.Assumed;
  if (askColours || askUtf8) {
    const StartAnswers& answers =
        host->Ask(MakeStartQuestion(terminal, askColours, askUtf8).View());
    const DirectColourAnswer said = answers.Colours();
    if (askColours && said != DirectColourAnswer::No) {
      host->SetColourDepth(PickColourDepth(colours, said));
    }
    if (askColours && SetsVgaPalette(colours, said, answers.Palette().Complete())) {
      host->SetVgaPalette(answers.Palette());
    }
    if (askUtf8 && answers.Utf8() == Utf8Answer::No) ShowWithoutUtf8(*host, name, terminal);
  }
  RunMagazineOn(*host);
}

}  // namespace Terminal
