// The hint after run-time error 002 for a reader started outside its folder or renamed.
#include "host/terminal/FolderHint.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "edition/Edition.h"
#include "host/PrintableText.h"
#include "platform/Dos.h"

namespace Terminal {

namespace {

// The folder of the running program's file; empty when the system does not say.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string program(path, static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? "" : program.substr(0, slash == 0 ? 1 : slash);
}

// The current folder; empty when it cannot be read.
std::string CurrentFolder() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) != nullptr ? path : "";
}

}  // namespace

void HintAtMissingProgram(int exitCode) {
  if (exitCode != Dos::FileNotFound || access(ExecutableName, F_OK) == 0) return;
  // Its own folder holds a Zol-05.Exe to start there; else the file must have its name back.
  const std::string folder = ProgramFolder();
  const bool elsewhere = !folder.empty() && folder != CurrentFolder() &&
                         access((folder + "/" + ExecutableName).c_str(), F_OK) == 0;
  char shown[PATH_MAX];
  if (elsewhere) {
    std::fprintf(stderr,
                 "%s reads itself from the current folder: start it in its own folder "
                 "(cd '%s' && ./%s), or use the zol command\n",
                 ExecutableName, PrintableText::Copy(folder.c_str(), shown, sizeof shown),
                 ExecutableName);
  } else {
    std::fprintf(stderr,
                 "%s reads itself from the current folder under that name: start it as "
                 "./%s in its own folder, or use the zol command\n",
                 ExecutableName, ExecutableName);
  }
}

}  // namespace Terminal
