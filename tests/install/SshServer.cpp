// Starting and watching the private sshd.
#include "SshServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Processes.h"

namespace {

// sshd starts itself anew for its connections and insists on being called by an absolute path.
constexpr const char* Sshd = "/usr/sbin/sshd";
constexpr const char* Ssh = "/usr/bin/ssh";
constexpr const char* SshKeygen = "/usr/bin/ssh-keygen";

// The monotonic clock in milliseconds.
long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A port of 127.0.0.1 that was free a moment ago.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The address still holds port 0, which lets the kernel choose a free one; getsockname then
  // reads back which it was.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port");
  }
  // Closing the socket gives the port back, so that sshd can bind it.
  close(fd);
  return ntohs(address.sin_port);
}

// True when something accepts connections on the port of 127.0.0.1.
bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// The name of the account the test runs as.
std::string UserName() {
  const passwd* user = getpwuid(getuid());
  if (user == nullptr) throw std::runtime_error("this process's user has no name");
  return user->pw_name;
}

// The serving page's configuration block whose first line begins with the keyword, its lines
// unindented; throws when the serving page has none.
std::vector<std::string> ServingPageBlock(const std::string& keyword) {
  std::ifstream page(ZOL_SERVING_PAGE);
  std::vector<std::string> block;
  std::string line;
  std::size_t indent = 0;
  while (std::getline(page, line)) {
    const std::size_t start = line.find_first_not_of(' ');
    const bool blank = start == std::string::npos;
    if (block.empty()) {
      if (!blank && line.compare(start, keyword.size() + 1, keyword + " ") == 0) {
        indent = start;
        block.push_back(line.substr(start));
      }
      continue;
    }
    if (blank || start < indent) break;
    block.push_back(line.substr(indent));
  }
  if (block.empty()) throw std::runtime_error("the serving page has no block of " + keyword);
  return block;
}

// The lines with the value of each changed keyword's line replaced; the changes made are marked
// in made.
std::string Changed(const std::vector<std::string>& lines, const SshServer::Changes& changes,
                    std::vector<bool>& made) {
  std::ostringstream text;
  for (const std::string& line : lines) {
    const std::size_t start = line.find_first_not_of(' ');
    const std::string keyword = line.substr(start, line.find(' ', start) - start);
    std::string changed = line;
    for (std::size_t i = 0; i < changes.size(); i++) {
      if (changes[i].first != keyword) continue;
      changed = line.substr(0, start) + keyword + " " + changes[i].second;
      made[i] = true;
    }
    text << changed << "\n";
  }
  return text.str();
}

// The serving page's ForceCommand (its shell's command line, exec and all) with this server's
// command in place of the installed zol; throws when the page has none.
std::string ForcedCommand(const std::vector<std::string>& account, const std::string& command) {
  const std::string keyword = "ForceCommand ";
  const std::string installed = "/usr/local/bin/zol";
  for (const std::string& line : account) {
    const std::size_t start = line.find_first_not_of(' ');
    if (line.compare(start, keyword.size(), keyword) != 0) continue;
    std::string value = line.substr(start + keyword.size());
    const std::size_t at = value.find(installed);
    if (at == std::string::npos) break;
    return value.replace(at, installed.size(), command);
  }
  throw std::runtime_error("the serving page forces no " + installed);
}

// The configuration: the server's own (its address, keys, no PAM, the caller's environment
// accepted whole, as a careless global section would, for the serving page's account block to
// narrow), then the serving page's settings for the whole server and for the callers' account, this
// server's account and command in it. Every caller comes from 127.0.0.1, many at once on a busy
// machine: the limits of logins in progress are this server's own. StrictModes is off because the
// files live under /tmp, which everyone may write. Throws when the serving page lacks a setting to
// change.
std::string Configuration(const std::string& folder, int port, const std::string& command,
                          const std::string& runFolders, const std::string& user,
                          SshServer::Changes changes) {
  const std::vector<std::string> account = ServingPageBlock("Match");
  changes.insert(changes.begin(), {{"MaxStartups", "400"},
                                   {"PerSourceMaxStartups", "none"},
                                   {"LoginGraceTime", "120"},
                                   {"Match", "User " + user},
                                   {"ForceCommand", ForcedCommand(account, command)}});
  std::vector<bool> made(changes.size(), false);
  const std::string settings =
      Changed(ServingPageBlock("MaxStartups"), changes, made) + Changed(account, changes, made);
  for (std::size_t i = 0; i < changes.size(); i++) {
    if (!made[i]) throw std::runtime_error("the serving page does not set " + changes[i].first);
  }
  std::ostringstream text;
  text << "ListenAddress 127.0.0.1\n"
       << "Port " << port << "\n"
       << "HostKey " << folder << "/host_key\n"
       << "PidFile none\n"
       << "UsePAM no\n"
       << "StrictModes no\n"
       << "AuthorizedKeysFile " << folder << "/authorized_keys\n"
       << "PubkeyAuthentication yes\n"
       << "PasswordAuthentication no\n"
       << "KbdInteractiveAuthentication no\n"
       << "PermitRootLogin prohibit-password\n"
       << "PermitUserEnvironment no\n"
       << "PrintMotd no\n"
       << "PrintLastLog no\n"
       << "AcceptEnv *\n"
       << "SetEnv TMPDIR=" << runFolders << " COLORTERM=truecolor\n"
       << settings;
  return text.str();
}

}  // namespace

bool SshServer::Available() {
  return access(Sshd, X_OK) == 0 && access(Ssh, X_OK) == 0 && access(SshKeygen, X_OK) == 0;
}

SshServer::SshServer(const std::string& command, const Changes& changes) {
  std::string pattern = "/tmp/zol-sshd-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  folder_ = pattern;
  runFolders_ = folder_ + "/runs";
  mkdir(runFolders_.c_str(), 0700);
  for (const char* key : {"host_key", "client_key"}) {
    if (!RunToEnd({SshKeygen, "-q", "-t", "ed25519", "-N", "", "-f", folder_ + "/" + key})) {
      throw std::runtime_error("ssh-keygen failed");
    }
  }
  std::filesystem::copy_file(folder_ + "/client_key.pub", folder_ + "/authorized_keys");
  // sshd's privilege separation needs its empty folder, which only the system's service makes.
  if (geteuid() == 0) mkdir("/run/sshd", 0755);
  port_ = FreePort();
  std::ofstream(folder_ + "/sshd_config")
      << Configuration(folder_, port_, command, runFolders_, UserName(), changes);

  sshd_ = fork();
  if (sshd_ < 0) throw std::runtime_error("no fork");
  if (sshd_ == 0) {
    const int log = open((folder_ + "/sshd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(log, 1);
    dup2(log, 2);
    const std::string config = folder_ + "/sshd_config";
    execl(Sshd, Sshd, "-D", "-e", "-f", config.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const long long deadline = NowMs() + 30000;
  while (!Accepts(port_)) {
    if (waitpid(sshd_, nullptr, WNOHANG) == sshd_ || NowMs() > deadline) {
      sshd_ = -1;
      throw std::runtime_error("sshd did not start: " + Log());
    }
    usleep(20000);
  }
}

SshServer::~SshServer() {
  if (sshd_ > 0) {
    // The server is ended and waited for before its folder is removed, since its log and keys lie
    // there.
    kill(sshd_, SIGTERM);
    waitpid(sshd_, nullptr, 0);
  }
  // With an error code remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// The marker goes last, as the remote command. It is not run, but it names the session, so callers
// need different markers to be told apart. A remote command normally gets no terminal, hence -tt.
// The user's own configuration and known hosts are kept out, as the host key is new for each
// server, and BatchMode makes ssh fail rather than ask.
std::vector<std::string> SshServer::ClientCommand(const std::string& marker) const {
  return {Ssh,
          "-tt",
          "-F",
          "/dev/null",
          "-i",
          folder_ + "/client_key",
          "-p",
          std::to_string(port_),
          "-o",
          "BatchMode=yes",
          "-o",
          "StrictHostKeyChecking=no",
          "-o",
          "UserKnownHostsFile=/dev/null",
          "-o",
          "GlobalKnownHostsFile=/dev/null",
          "-o",
          "LogLevel=ERROR",
          UserName() + "@127.0.0.1",
          marker};
}

std::vector<pid_t> SshServer::SessionProcesses(const std::string& marker) const {
  const std::vector<pid_t> marked = ProcessesWithVariable("SSH_ORIGINAL_COMMAND=" + marker);
  std::vector<pid_t> processes = marked;
  // Up from them to the server itself: a shell, if one stayed, and the session's sshd processes.
  for (pid_t start : marked) {
    // The walk stops below the server, which serves the other sessions too, and also at process 1
    // or at 0, when a parent has gone.
    for (pid_t process = ParentOf(start); process > 1 && process != sshd_;
         process = ParentOf(process)) {
      // The chains share their upper part, so a process is added once. With server 100, session
      // processes 110 and 111, zol 120 and reader 121, the marked ones are 120 and 121; the walk
      // from 120 adds 111 and 110, and the one from 121 adds nothing.
      if (std::find(processes.begin(), processes.end(), process) == processes.end()) {
        processes.push_back(process);
      }
    }
  }
  return processes;
}

pid_t SshServer::Reader(const std::string& marker) const {
  // The reader is the marked process whose parent, its zol, is marked too.
  const std::vector<pid_t> marked = ProcessesWithVariable("SSH_ORIGINAL_COMMAND=" + marker);
  for (pid_t process : marked) {
    if (std::find(marked.begin(), marked.end(), ParentOf(process)) != marked.end()) return process;
  }
  // No such pair was found: the reader has not started yet or has already ended.
  return 0;
}

std::string SshServer::Log() const {
  // Read anew at each call, so it holds what sshd has written so far; it is empty while there is
  // no log file.
  std::ifstream in(folder_ + "/sshd.log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
