// The `zol` command: runs the installed reader in a private run folder of its own, so that it
// works from any folder (one the user cannot write too) and leaves nothing there, and removes
// that folder again whichever way the reader ends. Ends with the reader's exit code.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/Help.h"
#include "launcher/Reader.h"
#include "launcher/RunFolder.h"

namespace {

// Says what failed and why, as the launcher's own message.
int Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "zol: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  return 1;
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
  const std::string program = Launcher::InstalledReader();
  if (program.empty()) return Fail("cannot find the reader", "lib/zol/Zol-05.Exe");

  Launcher::HoldEndSignals();
  const std::string folder = Launcher::MakeRunFolder();
  if (folder.empty()) return Fail("cannot make a run folder in", "$XDG_RUNTIME_DIR or $TMPDIR");
  if (!Launcher::PlaceProgram(program, folder)) {
    const int error = errno;
    Launcher::RemoveRunFolder(folder);
    errno = error;
    return Fail("cannot put the reader into", folder);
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
