// Temporary folders for program runs.
#include "support/Workspace.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "edition/Edition.h"
#include "host/HostClock.h"

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty string, just as an empty file does; WaitForFile
  // relies on this.
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Makes a new folder of a name no other has under the system's temporary folder.
std::string MakeTemporaryFolder() {
#ifdef _WIN32
  // Windows has no mkdtemp: names are tried until one is new.
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; attempt++) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zol-test-" + std::to_string(random()));
    std::error_code error;
    // create_directory returns false without an error when the folder already exists, so a path
    // returned here was made by this very call and is not shared.
    if (std::filesystem::create_directory(path, error)) return path.string();
  }
  throw std::runtime_error("no temporary folder");
#else
  // mkdtemp writes the name it chose over the six X's in place, so the pattern has to be a
  // modifiable string; it then holds the finished path.
  std::string pattern = (std::filesystem::temp_directory_path() / "zol-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  return pattern;
#endif
}

}  // namespace

Workspace::Workspace() : path_(MakeTemporaryFolder()) {}

Workspace::~Workspace() {
  // With an error code remove_all reports failure instead of throwing, and an exception leaving a
  // destructor would end the test process.
  std::error_code ignored;
  // A test may have made the folder read-only; give it back its write bit to remove it.
  chmod(path_.c_str(), 0700);
  std::filesystem::remove_all(path_, ignored);
}

void Workspace::CopyBuiltProgram() const {
  WriteFile(ExecutableName, ReadWholeFile(ZOL_EXE));
  chmod(PathOf(ExecutableName).c_str(), 0755);  // runnable, for the tests that start it
}

void Workspace::WriteProgramWithIndex(const std::string& index) const {
  std::string bytes = "MZ-fixture-program-bytes";
  bytes += index;
  // An index up to IndexFileLength is padded, so the file is the 24 bytes above plus
  // IndexFileLength. A longer one is written whole, where ProgramWithIndex would throw.
  if (index.size() < static_cast<std::size_t>(IndexFileLength)) {
    bytes.append(static_cast<std::size_t>(IndexFileLength) - index.size(), '\x1A');
  }
  WriteFile(ExecutableName, bytes);
}

void Workspace::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // This catches a failed open too, as writing to a stream that did not open leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + PathOf(name));
}

std::string Workspace::ReadFile(const std::string& name) const {
  return ReadWholeFile(PathOf(name));
}

std::string Workspace::WaitForFile(const std::string& name, int milliseconds) const {
  std::string bytes = ReadFile(name);
  // The file is read once even when the time is 0. The wait ends at the first bytes seen, not when
  // the writer is done, and an empty result means the time ran out.
  for (const long long deadline = HostClock::NowMilliseconds() + milliseconds;
       bytes.empty() && HostClock::NowMilliseconds() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bytes = ReadFile(name);
  }
  return bytes;
}

bool Workspace::Has(const std::string& name) const {
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is gone still counts as present.
  const auto status = std::filesystem::symlink_status(PathOf(name), error);
  return !error && status.type() != std::filesystem::file_type::not_found;
}

Headless::RunResult Workspace::Run(const std::string& keys) const {
  return Headless::Run(Headless::Keys(keys), path_);
}

std::string EditionIndex() {
  return ReadWholeFile(std::string(ZOL_EDITION) + "/index.dat");
}
