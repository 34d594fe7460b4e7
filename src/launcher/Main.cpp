// The `zol` command: runs the installed reader in a private run folder of its own, so that it
// works from any folder (one the user cannot write too) and leaves nothing there, and removes
// that folder again whichever way the reader ends, and those that killed runs left. Ends with the
// reader's exit code.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/Help.h"
#include "launcher/Reader.h"
#include "launcher/RunFolder.h"

namespace {

// The path as it may be written to the terminal, printable ASCII only (every other byte a '?',
// as the reader's own messages have it): TMPDIR and XDG_RUNTIME_DIR are the caller's to set,
// and must not bring control codes or escape sequences there.
std::string Printable(const std::string& path) {
  std::string shown = path;
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) c = '?';
  }
  return shown;
}

// Says what failed and why, as the launcher's own message.
int Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "zol: %s %s: %s\n", what, Printable(path).c_str(), std::strerror(errno));
  return 1;
}

// Makes the run folder in the base and puts the reader there; its path, or empty once it has
// said what failed (with nothing left behind).
std::string PrepareRunFolder(const std::string& program, const std::string& base) {
  const std::string folder = Launcher::MakeRunFolder(base);
  if (folder.empty()) {
    Fail("cannot make a run folder in", base);
    return folder;
  }
  if (!Launcher::PlaceProgram(program, folder)) {
    const int error = errno;
    Launcher::RemoveRunFolder(folder);
    std::fprintf(stderr, "zol: cannot make a run folder in %s: putting the reader into %s: %s\n",
                 Printable(base).c_str(), Printable(folder).c_str(), std::strerror(error));
    return std::string();
  }
  return folder;
}

// True when the argument asks for the launcher's own output instead of a run.
bool Asks(int count, char** arguments, const char* option) {
  for (int i = 1; i < count; i++) {
    if (std::strcmp(arguments[i], "--") == 0) return false;
    if (std::strcmp(arguments[i], option) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int count, char** arguments) {
  if (Asks(count, arguments, "--help")) {
    Launcher::PrintHelp(stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (Asks(count, arguments, "--version")) {
    Launcher::PrintVersion(stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // A file-size limit is met as a failed write, which is told and cleaned up after, rather than
  // as a signal that would end the launcher with a partial copy of the reader left behind.
  signal(SIGXFSZ, SIG_IGN);
  const std::string program = Launcher::InstalledReader();
  if (program.empty()) return Fail("cannot find the reader", "lib/zol/Zol-05.Exe");

  Launcher::HoldEndSignals();
  const std::string base = Launcher::RunFolderBase();
  Launcher::RemoveLeftoverRunFolders(base);
  const std::string folder = PrepareRunFolder(program, base);
  if (folder.empty()) return 1;
  // A key or signal that ended the run while it was set up: no reader is started for it.
  if (const int ended = Launcher::HeldEndSignal(); ended != 0) {
    Launcher::RemoveRunFolder(folder);
    return 128 + ended;
  }
  // The reader names itself "zol" in its messages, as the user typed it.
  std::vector<char*> readerArguments{const_cast<char*>("zol")};
  for (int i = 1; i < count; i++) readerArguments.push_back(arguments[i]);
  readerArguments.push_back(nullptr);
  const int code = Launcher::RunReader(program, folder, readerArguments.data());
  const int error = errno;
  Launcher::RemoveRunFolder(folder);
  if (code < 0) {
    errno = error;
    return Fail("cannot start", program);
  }
  return code;
}
