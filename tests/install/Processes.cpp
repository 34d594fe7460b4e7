// Reading other processes' state from /proc.
#include "Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The whole of a /proc file of the process; empty when it has gone.
std::string ProcFile(pid_t process, const std::string& name) {
  // A /proc file usually reports a size of 0, so it is read until the stream ends and not by size.
  // If it cannot be opened, nothing is copied and the callers get an empty string.
  std::ifstream in("/proc/" + std::to_string(process) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The fields of /proc/PID/stat after the command's name: the state is the first.
std::vector<std::string> StatFields(pid_t process) {
  const std::string stat = ProcFile(process, "stat");
  // The name stands in parentheses and may itself hold spaces and parentheses, so the search is
  // for the last one: "12 (a) b) S 1" gives "S" and "1".
  const std::size_t end = stat.rfind(')');
  std::vector<std::string> fields;
  if (end == std::string::npos) return fields;
  std::istringstream words(stat.substr(end + 1));
  std::string word;
  while (words >> word) fields.push_back(word);
  return fields;
}

// The NUL-separated strings of a /proc file.
std::vector<std::string> Strings(const std::string& bytes) {
  std::vector<std::string> strings;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\0', start);
    // The last string may lack its NUL. Empty strings in between are kept, but a closing NUL adds
    // none: "a\0\0b\0" gives "a", "" and "b".
    const std::size_t stop = end == std::string::npos ? bytes.size() : end;
    strings.push_back(bytes.substr(start, stop - start));
    start = stop + 1;
  }
  return strings;
}

// Every process of the system.
std::vector<pid_t> AllProcesses() {
  std::vector<pid_t> processes;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return processes;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long number = std::strtol(entry->d_name, &end, 10);
    // Only names that are numbers to their last character are processes; "self" gives 0 and is
    // passed over.
    if (number > 0 && *end == '\0') processes.push_back(static_cast<pid_t>(number));
  }
  closedir(proc);
  return processes;
}

}  // namespace

std::vector<pid_t> ChildrenOf(pid_t process) {
  std::vector<pid_t> children;
  std::istringstream words(ProcFile(process, "task/" + std::to_string(process) + "/children"));
  pid_t child = 0;
  while (words >> child) children.push_back(child);
  return children;
}

pid_t ParentOf(pid_t process) {
  const std::vector<std::string> fields = StatFields(process);
  // The parent is the field right after the state.
  return fields.size() > 1 ? static_cast<pid_t>(std::atol(fields[1].c_str())) : 0;
}

// Where a link of /proc/PID points; empty when the process has gone.
std::string ProcLink(pid_t process, const std::string& name) {
  char path[4096];
  const ssize_t length =
      readlink(("/proc/" + std::to_string(process) + "/" + name).c_str(), path, sizeof path);
  // readlink writes no closing NUL, so the string is cut by the length it returns; a failure
  // returns -1.
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

bool RunsProgram(pid_t process, const std::string& program) {
  // Each line of maps: address, permissions, offset, device, inode, and the file mapped.
  std::istringstream lines(ProcFile(process, "maps"));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t file = line.find(" /");
    // The whole rest of the line must match, so a path with spaces works and a longer path with
    // the same beginning does not. Mappings without a file have no " /".
    if (file != std::string::npos && line.compare(file + 1, std::string::npos, program) == 0) {
      return true;
    }
  }
  return false;
}

std::string FolderOf(pid_t process) {
  return ProcLink(process, "cwd");
}

std::vector<std::string> ArgumentsOf(pid_t process) {
  return Strings(ProcFile(process, "cmdline"));
}

std::vector<std::string> EnvironmentOf(pid_t process) {
  return Strings(ProcFile(process, "environ"));
}

std::vector<pid_t> ProcessesWithVariable(const std::string& variable) {
  std::vector<pid_t> found;
  for (pid_t process : AllProcesses()) {
    for (const std::string& entry : Strings(ProcFile(process, "environ"))) {
      if (entry == variable) {
        found.push_back(process);
        // One match is enough, so a process is listed once.
        break;
      }
    }
  }
  return found;
}

bool Alive(pid_t process) {
  const std::vector<std::string> fields = StatFields(process);
  return !fields.empty() && fields[0] != "Z" && fields[0] != "X";
}

long long ProcessorTicks(pid_t process) {
  const std::vector<std::string> fields = StatFields(process);
  // utime, stime, cutime and cstime are the 14th to 17th fields of stat, the 12th to 15th after
  // the name.
  if (fields.size() < 15) return 0;
  long long ticks = 0;
  // The state, at index 0, is the 3rd field of stat, so field N is at index N - 3: utime at 11,
  // cstime at 14.
  for (std::size_t field = 11; field <= 14; field++) ticks += std::atoll(fields[field].c_str());
  return ticks;
}

long MemoryKib(pid_t process, const std::string& figure) {
  std::istringstream lines(ProcFile(process, "smaps_rollup"));
  std::string line;
  // The colon keeps "Pss" from matching a longer label such as "Pss_Anon:".
  const std::string label = figure + ":";
  while (std::getline(lines, line)) {
    if (line.rfind(label, 0) == 0) return std::atol(line.c_str() + label.size());
  }
  return 0;
}

std::vector<pid_t> ProcessTree(pid_t root) {
  std::vector<pid_t> tree{root};
  // The list grows while it is walked, so the loop goes by index and checks the size anew each
  // time. If 10 has children 11 and 12, and 11 has 13, the result is 10, 11, 12, 13.
  for (std::size_t i = 0; i < tree.size(); i++) {
    for (pid_t child : ChildrenOf(tree[i])) tree.push_back(child);
  }
  return tree;
}

long long OwnProcessorTicks(pid_t process) {
  const std::vector<std::string> fields = StatFields(process);
  if (fields.size() < 13) return 0;
  return std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());
}

char StateOf(pid_t process) {
  const std::vector<std::string> fields = StatFields(process);
  return fields.empty() || fields[0].empty() ? '?' : fields[0][0];
}

int RunCapturing(const std::vector<std::string>& command, std::string& output) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // A command that reads its input meets the end at once and does not wait for the terminal.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(ends[1], 1);
    dup2(ends[1], 2);
    close(ends[0]);
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    // execv does not search PATH, so the first string must be the program's path.
    execv(arguments[0], arguments.data());
    // Reached only when execv fails, so the caller gets 127. _exit skips the exit handlers and
    // stdio buffers copied from the parent.
    _exit(127);
  }
  // While the parent holds the writing end open, read would never report the end and the loop
  // below would hang.
  close(ends[1]);
  output.clear();
  char bytes[4096];
  // The pipe is emptied before waitpid, because a child that fills it blocks until someone reads.
  for (;;) {
    const ssize_t got = read(ends[0], bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(bytes, static_cast<std::size_t>(got));
  }
  close(ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RunToEnd(const std::vector<std::string>& command) {
  std::string ignored;
  return RunCapturing(command, ignored) == 0;
}
