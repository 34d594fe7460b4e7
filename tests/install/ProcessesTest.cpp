// What the tests that watch zol and its readers read of another process: the program it runs,
// also where another program runs it for it (an emulator such as qemu-user, or here the system's
// program loader), which is what /proc/PID/exe then names.
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Processes.h"

namespace {

namespace fs = std::filesystem;

// The program loader that started this test program (its PT_INTERP); empty when there is none.
std::string ProgramLoader() {
  std::string loader;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* found) {
        for (int i = 0; i < info->dlpi_phnum; i++) {
          if (info->dlpi_phdr[i].p_type != PT_INTERP) continue;
          *static_cast<std::string*>(found) =
              reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        }
        return 1;  // the first object is the program itself
      },
      &loader);
  return loader;
}

// Starts the command line in a process of its own; its id.
pid_t Start(const std::vector<std::string>& command) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  return child;
}

// True once the process runs the program, within five seconds (it starts as a copy of this one).
bool ComesToRun(pid_t process, const std::string& program) {
  for (int tries = 0; tries < 500; tries++) {
    if (RunsProgram(process, program)) return true;
    usleep(10000);
  }
  return false;
}

}  // namespace

TEST(ProcessesTest, KnowsTheProgramAProcessRunsAlsoWhenAnotherProgramRunsIt) {
  const std::string loader = ProgramLoader();
  if (loader.empty()) GTEST_SKIP() << "this test program was started without a program loader";
  const std::string sleeper = fs::canonical("/bin/sleep").string();
  const struct {
    const char* Name;
    std::vector<std::string> Command;
  } cases[] = {
      {"started itself", {sleeper, "30"}},
      {"run by the program loader, as an emulator runs one", {loader, sleeper, "30"}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Name);
    const pid_t process = Start(each.Command);
    ASSERT_GT(process, 0);
    EXPECT_TRUE(ComesToRun(process, sleeper));
    EXPECT_FALSE(RunsProgram(process, fs::canonical("/proc/self/exe").string()));
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
    EXPECT_FALSE(RunsProgram(process, sleeper));
  }
}
