// A private OpenSSH server on 127.0.0.1 that serves the `zol` command to every caller through
// ForceCommand, as a board or a shell account would: its own host key, configuration, port and
// authorized key, no PAM, and the configuration docs/serving-over-ssh.md recommends, read from that
// page itself. It logs callers into the account running it (root in CI: the root login is allowed
// for this private server only, with the key and without a password).
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

class SshServer {
 public:
  // Settings that take another value than the serving page's: a keyword and its value.
  using Changes = std::vector<std::pair<std::string, std::string>>;

  // Starts sshd serving the command with the serving page's settings, the changes made to them;
  // each session's run folders go to a folder of its own (RunFolders()). Throws when there is no
  // sshd, the serving page has no settings, or sshd does not come up.
  explicit SshServer(const std::string& command, const Changes& changes = {});
  // Stops sshd and removes its folder.
  ~SshServer();
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;

  // True when sshd, ssh and ssh-keygen are installed.
  static bool Available();

  // The ssh client's command line for one caller; the marker is sent as the caller's command,
  // which ForceCommand sets aside in SSH_ORIGINAL_COMMAND, so that the caller's processes can be
  // told apart from the others' on the server.
  std::vector<std::string> ClientCommand(const std::string& marker) const;
  // The processes serving a caller: its zol and reader (those with the marker) and the sshd
  // processes above them, up to the server's own. Empty until the session has started.
  std::vector<pid_t> SessionProcesses(const std::string& marker) const;
  // The reader serving a caller (the child of its zol); 0 when there is none yet.
  pid_t Reader(const std::string& marker) const;

  pid_t Pid() const { return sshd_; }
  const std::string& RunFolders() const { return runFolders_; }
  // What sshd wrote to its log, for a failure message.
  std::string Log() const;

 private:
  std::string folder_;
  std::string runFolders_;
  int port_ = 0;
  pid_t sshd_ = -1;
};
