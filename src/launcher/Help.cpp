// The launcher's help and version texts. ZOL_VERSION comes from the build (the project's version).
#include "launcher/Help.h"

namespace Launcher {

// main calls this before it looks for the reader, holds signals or makes a run folder, so help
// works even where no run could start. The result of the write isn't checked here; main flushes
// the stream afterwards and ends with 1 if that fails.
void PrintHelp(std::FILE* out) {
  // One literal joined from adjacent pieces, so each line needs its own \n or it runs into the
  // next. The text is a hand-kept copy of behaviour elsewhere: the folder order follows
  // RunFolderBase, and the signal statuses are 128 plus the number, as a held SIGINT (2) gives 130
  // in main.
  std::fputs(
      "Usage: zol [OPTION]...\n"
      "Reads issue 5 of Zol, a disk magazine of the text-mode art scene, in this terminal\n"
      "(at least 80x25), or in a window when started without a terminal on a desktop.\n"
      "\n"
      "  --colours 24bit|256|16|mono\n"
      "               the terminal's colours, instead of asking the terminal and reading\n"
      "               COLORTERM and TERM (also ZOL_COLOURS=...)\n"
      "  --help       show this help and end\n"
      "  --version    show the version and end\n"
      "Every other argument goes to the reader unchanged.\n"
      "\n"
      "Keys:\n"
      "  Up, Down     move through the menu and the lists; scroll an article by a row\n"
      "  PgUp, PgDn   scroll an article by 17 rows\n"
      "  Home, End    the top or the bottom of an article\n"
      "  Enter        open a section or an article; back to the list from an article\n"
      "  Esc          back: article to list, list to menu, menu to the end\n"
      "  Ctrl-C       the break key: ends the reader at once\n"
      "  Ctrl-Z       suspends the reader; fg brings it back\n"
      "\n"
      "Files: zol leaves nothing in the current folder, which need not be writable. Each run\n"
      "gets a private folder of its own (mode 0700) under $XDG_RUNTIME_DIR, or $TMPDIR, or\n"
      "/tmp, holding the reader as Zol-05.Exe and the table of contents it extracts, Zol5.Dat.\n"
      "The folder is removed when the reader ends, however it ends; one that a zol killed\n"
      "outright (SIGKILL) leaves is removed by the next zol.\n"
      "\n"
      "Exit status:\n"
      "  0     the reader was left from its menu\n"
      "  1     it could not start (no terminal or window, a terminal smaller than 80x25,\n"
      "        a --colours value that names no depth), or zol could not make its run folder\n"
      "  2-200 a run-time error of the reader (its number is shown on the screen)\n"
      "  129   the terminal went away (SIGHUP), or stalled for a minute\n"
      "  130   Ctrl-C before the reader had started\n"
      "  131   SIGQUIT (Ctrl-\\)\n"
      "  143   SIGTERM\n"
      "  255   the break key (Ctrl-C)\n"
      "  other 128 plus the number of a signal that ended the reader\n",
      out);
}

// Reached only when no --help comes before a "--" among the arguments, since main tests for that
// first.
void PrintVersion(std::FILE* out) {
  // ZOL_VERSION must be defined as a quoted string literal: it is joined to its neighbours at
  // compile time, and a bare number would not compile.
  std::fputs("zol " ZOL_VERSION "\n", out);
}

}  // namespace Launcher
