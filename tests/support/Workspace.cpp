// Temporary folders for program runs.
#include "support/Workspace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/HostClock.h"
#include "shell/Edition.h"

namespace {

// Gives a test a temporary folder in which the program can run, made by the constructor and
// removed with all its contents by the destructor. A test first fills the folder, then calls Run
// with its keys, then inspects what is left through ReadFile and Has. Reading goes through this
// helper, which returns an empty string for a file it cannot open, so only Has can tell a missing
// file from an empty one.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

Workspace::Workspace() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zol-test-XXXXXX").string();
  // mkdtemp creates the folder and writes its real name over the X's, so it needs the string's own
  // buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

Workspace::~Workspace() {
  std::error_code ignored;
  // A test may have made the folder read-only; give it back its write bit to remove it.
  chmod(path_.c_str(), 0700);
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void Workspace::CopyBuiltProgram() const {
  WriteFile(ExecutableName, ReadWholeFile(ZOL_EXE));
  chmod(PathOf(ExecutableName).c_str(), 0755);  // runnable, for the tests that start it
}

void Workspace::WriteProgramWithIndex(const std::string& index) const {
  std::string bytes = "MZ-fixture-program-bytes";
  bytes += index;
  // The program copies the last IndexFileLength bytes of its file, so a short index is padded to
  // begin exactly there. A longer one is not cut: with seven bytes too many, the copy starts at
  // its eighth byte.
  if (index.size() < static_cast<std::size_t>(IndexFileLength)) {
    bytes.append(static_cast<std::size_t>(IndexFileLength) - index.size(), '\x1A');
  }
  WriteFile(ExecutableName, bytes);
}

void Workspace::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + PathOf(name));
}

std::string Workspace::ReadFile(const std::string& name) const {
  return ReadWholeFile(PathOf(name));
}

std::string Workspace::WaitForFile(const std::string& name, int milliseconds) const {
  std::string bytes = ReadFile(name);
  // Waits for content, not mere existence, looking again every 20 ms. On timeout the result is
  // empty, and even a limit of 0 gets the one read above.
  for (const long long deadline = HostClock::NowMilliseconds() + milliseconds;
       bytes.empty() && HostClock::NowMilliseconds() < deadline;) {
    usleep(20000);
    bytes = ReadFile(name);
  }
  return bytes;
}

bool Workspace::Has(const std::string& name) const {
  struct stat info {};
  // lstat does not follow links, so a symbolic link counts as present even when its target does
  // not exist.
  return lstat(PathOf(name).c_str(), &info) == 0;
}

Headless::RunResult Workspace::Run(const std::string& keys) const {
  return Headless::Run(Headless::Keys(keys), path_);
}

std::string EditionIndex() {
  return ReadWholeFile(std::string(ZOL_EDITION) + "/index.dat");
}
