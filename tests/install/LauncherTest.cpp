// The installed zol command on pseudo-terminals of its own: as nobody from a folder it cannot
// write, where it makes its run folder, every way it ends (with the reader's code and the run
// folder gone), a stop and resume with its reader, the arguments it passes on, --help, --version;
// a copy of the reader that fails, the folders a killed zol leaves and the next one removes, and
// the keys and signals that come while it sets up.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Processes.h"
#include "support/Navigation.h"
#include "support/PtySession.h"
#include "support/Screens.h"
#include "support/Workspace.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Zol = ZOL_TEST_PREFIX "/usr/bin/zol";
constexpr int BootMilliseconds = 30000;  // generous: the sanitized build on a busy machine

// How zol is started.
struct ZolRun {
  std::string Folder = "/";
  std::vector<std::string> Arguments;
  std::vector<std::string> Environment;  // besides TERM, COLORTERM and PATH
  bool AsNobody = false;
  long FileSizeLimit = 0;            // in bytes; 0 for none
  std::vector<std::string> Wrapper;  // a tool's command line in front of zol, or none
  std::string Program = Zol;         // the zol command run
};

// The entries of a folder, sorted.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Becomes nobody, as an unprivileged user who cannot write most folders.
void BecomeNobody() {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
      setuid(nobody->pw_uid) != 0) {
    _exit(121);
  }
}

// In a process of the test's terminal: becomes zol as the run says; never returns.
[[noreturn]] void BecomeZol(const ZolRun& run) {
  if (run.AsNobody) BecomeNobody();
  if (chdir(run.Folder.c_str()) != 0) _exit(120);
  std::vector<std::string> variables = {"TERM=xterm-256color", "COLORTERM=truecolor",
                                        "PATH=/usr/bin:/bin"};
  variables.insert(variables.end(), run.Environment.begin(), run.Environment.end());
  std::vector<char*> environment;
  for (const std::string& variable : variables) {
    environment.push_back(const_cast<char*>(variable.c_str()));
  }
  environment.push_back(nullptr);
  std::vector<char*> arguments;
  for (const std::string& word : run.Wrapper) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(const_cast<char*>(run.Wrapper.empty() ? "zol" : run.Program.c_str()));
  for (const std::string& argument : run.Arguments) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  const std::string& program = run.Wrapper.empty() ? run.Program : run.Wrapper[0];
  execve(program.c_str(), arguments.data(), environment.data());
  _exit(127);
}

// Starts zol on a terminal of its own; the session's program is zol itself.
std::unique_ptr<PtySession> StartZol(const ZolRun& run) {
  Launch launch;
  launch.FileSizeLimit = run.FileSizeLimit;
  return std::make_unique<PtySession>([run] { BecomeZol(run); }, launch);
}

// The monotonic clock in milliseconds.
long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The reader zol started, once it runs the installed program; 0 when there is none within the
// deadline.
pid_t ReaderOf(pid_t zol) {
  const std::string program = fs::canonical(ZOL_TEST_PREFIX "/usr/lib/zol/Zol-05.Exe").string();
  const long long deadline = NowMs() + BootMilliseconds;
  while (NowMs() < deadline) {
    for (pid_t child : ChildrenOf(zol)) {
      if (RunsProgram(child, program)) return child;
    }
    usleep(10000);
  }
  return 0;
}

// The zol this test started: its own descendant running the installed command; 0 when there is
// none within the deadline.
pid_t StartedZol() {
  const std::string command = fs::canonical(Zol).string();
  const long long deadline = NowMs() + BootMilliseconds;
  while (NowMs() < deadline) {
    for (pid_t process : ProcessTree(getpid())) {
      if (RunsProgram(process, command)) return process;
    }
    usleep(10000);
  }
  return 0;
}

// The exit code a session's program ended with; -1 when it did not end in time or by a signal.
int ExitCode(PtySession& session) {
  const int status = session.WaitForExit(BootMilliseconds);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(LauncherTest, PrintsItsHelpAndItsVersion) {
  struct Case {
    const char* Option;
    std::vector<std::string> Shows;
  };
  const Case cases[] = {
      {"--help",
       {"Usage: zol [OPTION]...", "--version", "Esc", "Ctrl-C", "Zol5.Dat", "XDG_RUNTIME_DIR",
        "Exit status:", "255", "129"}},
      {"--version", {"zol " ZOL_VERSION "\n"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Option);
    std::string output;
    ASSERT_EQ(RunCapturing({Zol, each.Option}, output), 0);
    for (const std::string& text : each.Shows)
      EXPECT_NE(output.find(text), std::string::npos) << text;
  }
  std::string version;
  RunCapturing({Zol, "--version"}, version);
  EXPECT_EQ(version, "zol " ZOL_VERSION "\n");
}

// An unprivileged user starts zol in a folder they cannot write: the reader reaches its menu from
// a run folder of its own (a private folder, holding the program and the extracted file), ends
// with 0 on Escape, and leaves both that folder and the run folder's parent empty.
TEST(LauncherTest, ReadsAsAnUnprivilegedUserFromAReadOnlyFolderAndLeavesNothing) {
  const bool root = geteuid() == 0;
  const passwd* nobody = getpwnam("nobody");
  if (root && nobody == nullptr) GTEST_SKIP() << "no user nobody to run as";
  const Workspace readOnly;
  const Workspace temporary;
  chmod(readOnly.Path().c_str(), 0555);
  chmod(temporary.Path().c_str(), 01777);
  ZolRun run;
  run.Folder = readOnly.Path();
  run.Environment = {"TMPDIR=" + temporary.Path()};
  run.AsNobody = root;
  const std::unique_ptr<PtySession> session = StartZol(run);
  ASSERT_TRUE(ShowsScreenAfter(*session, "", "", BootMilliseconds));

  const pid_t reader = ReaderOf(StartedZol());
  ASSERT_GT(reader, 0);
  const std::string folder = FolderOf(reader);
  EXPECT_EQ(fs::path(folder).parent_path().string(), temporary.Path());
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, root ? nobody->pw_uid : getuid());
  EXPECT_TRUE(fs::exists(folder + "/Zol-05.Exe"));
  EXPECT_TRUE(fs::exists(folder + "/Zol5.Dat"));

  session->Type(KeyBytes("Esc"));
  EXPECT_EQ(ExitCode(*session), 0);
  EXPECT_TRUE(Entries(readOnly.Path()).empty());
  EXPECT_TRUE(Entries(temporary.Path()).empty());
}

// The run folder goes into XDG_RUNTIME_DIR only when that is a folder of the user's own that no
// one else may enter (not a link to one either); else into TMPDIR.
TEST(LauncherTest, MakesItsRunFolderInAPrivateRuntimeFolderOnly) {
  struct Case {
    const char* Name;
    mode_t RuntimeMode;  // 0: XDG_RUNTIME_DIR not set
    bool AsLink;         // XDG_RUNTIME_DIR names a symbolic link to the folder
    bool UsesRuntime;
  };
  const Case cases[] = {
      {"a private runtime folder", 0700, false, true},
      {"no runtime folder", 0, false, false},
      {"a runtime folder others may enter", 0755, false, false},
      {"a link to a private folder", 0700, true, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Name);
    const Workspace runtime;
    const Workspace temporary;
    chmod(runtime.Path().c_str(), each.RuntimeMode == 0 ? 0700 : each.RuntimeMode);
    const std::string link = temporary.PathOf("link");
    ZolRun run;
    run.Environment = {"TMPDIR=" + temporary.Path()};
    if (each.AsLink) fs::create_directory_symlink(runtime.Path(), link);
    if (each.RuntimeMode != 0) {
      run.Environment.push_back("XDG_RUNTIME_DIR=" + (each.AsLink ? link : runtime.Path()));
    }
    const std::unique_ptr<PtySession> session = StartZol(run);
    ASSERT_TRUE(ShowsScreenAfter(*session, "", "", BootMilliseconds));
    const pid_t reader = ReaderOf(StartedZol());
    ASSERT_GT(reader, 0);
    EXPECT_EQ(fs::path(FolderOf(reader)).parent_path().string(),
              each.UsesRuntime ? runtime.Path() : temporary.Path());
    session->Type(KeyBytes("Esc"));
    EXPECT_EQ(ExitCode(*session), 0);
    EXPECT_TRUE(Entries(runtime.Path()).empty());
    EXPECT_EQ(Entries(temporary.Path()).size(), each.AsLink ? 1u : 0u);
  }
}

// However the reader ends, zol ends with its code (128 plus the signal's number when a signal
// ended it) and removes the run folder with the file the reader extracted.
TEST(LauncherTest, EndsWithTheReadersCodeAndRemovesTheRunFolder) {
  struct Case {
    const char* Name;
    std::function<void(PtySession&, pid_t zol, pid_t reader)> End;
    int Code;
  };
  const Case cases[] = {
      {"the break key", [](PtySession& session, pid_t, pid_t) { session.Type("\x03"); }, 255},
      {"a hang-up sent to zol", [](PtySession&, pid_t zol, pid_t) { kill(zol, SIGHUP); }, 129},
      {"SIGTERM sent to zol", [](PtySession&, pid_t zol, pid_t) { kill(zol, SIGTERM); }, 143},
      {"the terminal closed", [](PtySession& session, pid_t, pid_t) { session.HangUp(); }, 129},
      {"the reader killed", [](PtySession&, pid_t, pid_t reader) { kill(reader, SIGKILL); }, 137},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Name);
    const Workspace temporary;
    ZolRun run;
    run.Environment = {"TMPDIR=" + temporary.Path()};
    const std::unique_ptr<PtySession> session = StartZol(run);
    ASSERT_TRUE(WalkTo(*session, "Enter Enter"));  // in an article
    const pid_t zol = StartedZol();
    const pid_t reader = ReaderOf(zol);
    ASSERT_GT(reader, 0);
    each.End(*session, zol, reader);
    EXPECT_EQ(ExitCode(*session), each.Code);
    EXPECT_TRUE(Entries(temporary.Path()).empty());
  }
}

// Ctrl-Z stops the reader and zol with it, so that the shell sees the job stopped; continued as
// a shell's fg continues the job, the reader repaints and reads on.
TEST(LauncherTest, StopsWithItsReaderAndGoesOnWhenContinued) {
  const Workspace temporary;
  ZolRun run;
  run.Environment = {"TMPDIR=" + temporary.Path()};
  const std::unique_ptr<PtySession> session = StartZol(run);
  ASSERT_TRUE(WalkTo(*session, "Down Enter"));
  const pid_t zol = StartedZol();
  const pid_t reader = ReaderOf(zol);
  ASSERT_GT(reader, 0);

  session->Type("\x1a");
  ASSERT_TRUE(session->WaitForStop(BootMilliseconds));
  EXPECT_EQ(StateOf(reader), 'T');
  session->ForgetScreen();
  kill(-zol, SIGCONT);  // zol leads the job's process group
  ASSERT_TRUE(ShowsScreenAfter(*session, "Down Enter", "", BootMilliseconds));
  EXPECT_NE(StateOf(zol), 'T');
  session->Type(KeyBytes("Esc"));
  ASSERT_TRUE(ShowsScreenAfter(*session, "Down Enter Esc"));
  session->Type(KeyBytes("Esc"));
  EXPECT_EQ(ExitCode(*session), 0);
  EXPECT_TRUE(Entries(temporary.Path()).empty());
}

// Options other than its own go to the reader as they were typed, behind the name zol.
TEST(LauncherTest, PassesOtherArgumentsToTheReader) {
  const Workspace temporary;
  ZolRun run;
  run.Arguments = {"--colours", "256"};
  run.Environment = {"TMPDIR=" + temporary.Path()};
  const std::unique_ptr<PtySession> session = StartZol(run);
  const pid_t zol = StartedZol();
  const pid_t reader = ReaderOf(zol);
  ASSERT_GT(reader, 0);
  EXPECT_EQ(ArgumentsOf(reader), (std::vector<std::string>{"zol", "--colours", "256"}));
  kill(zol, SIGTERM);
  EXPECT_EQ(ExitCode(*session), 143);
  EXPECT_TRUE(Entries(temporary.Path()).empty());
}

namespace {

// The run folders a zol made in the folder: its entries named as zol names them.
std::vector<std::string> RunFoldersIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& name : Entries(folder)) {
    if (name.rfind("zol.", 0) == 0 && name.size() == 10) found.push_back(folder + "/" + name);
  }
  return found;
}

// Waits until the process has ended; false when it still runs after the boot's deadline.
bool Ends(pid_t process) {
  const long long deadline = NowMs() + BootMilliseconds;
  while (Alive(process)) {
    if (NowMs() > deadline) return false;
    usleep(10000);
  }
  return true;
}

}  // namespace

// Under a file-size limit smaller than the reader, the copy zol makes of it fails: zol says so,
// with the folder it tried and the reason, leaves no partial copy or folder, and ends with 1
// instead of dying of the limit's signal.
TEST(LauncherTest, ACopyOfTheReaderThatFailsIsToldAndLeavesNothing) {
  const bool root = geteuid() == 0;
  if (root && getpwnam("nobody") == nullptr) GTEST_SKIP() << "no user nobody to run as";
  Workspace temporary;
  chmod(temporary.Path().c_str(), 01777);
  ZolRun run;
  run.AsNobody = root;  // the installed reader is then another's: no hard link, a copy
  run.FileSizeLimit = 100 * 1024;
  run.Environment = {"TMPDIR=" + temporary.Path()};
  if (!root) {
    // Our own reader links; a folder on another file system takes a copy.
    struct stat install {};
    struct stat shm {};
    if (stat(ZOL_TEST_PREFIX, &install) != 0 || stat("/dev/shm", &shm) != 0 ||
        install.st_dev == shm.st_dev) {
      GTEST_SKIP() << "no other file system to make the copy on";
    }
    run.Environment = {"TMPDIR=/dev/shm"};
  }
  const std::string base = root ? temporary.Path() : "/dev/shm";
  const std::vector<std::string> before = RunFoldersIn(base);
  const std::unique_ptr<PtySession> session = StartZol(run);
  EXPECT_EQ(ExitCode(*session), 1);
  EXPECT_TRUE(ShowsWrapped(session->Screen(), "zol: cannot make a run folder in " + base + ": "))
      << ScreenText(session->Screen());
  EXPECT_TRUE(ShowsWrapped(session->Screen(), ": File too large")) << ScreenText(session->Screen());
  EXPECT_EQ(RunFoldersIn(base), before);
}

// A zol killed outright cannot remove its run folder; the next zol does, as soon as no one uses
// it (a reader that outlives its zol still does), and removes nothing else: not the folders of
// zols that run, not another's, a link, a folder others may enter or that holds other files, nor
// anything named otherwise.
TEST(LauncherTest, TheNextRunRemovesTheFolderAKilledOneLeftAndNothingElse) {
  const bool root = geteuid() == 0;
  const Workspace temporary;
  const Workspace elsewhere;
  chmod(elsewhere.Path().c_str(), 0700);
  elsewhere.WriteFile("Zol-05.Exe", "a reader");
  const auto plantFolder = [&](const std::string& name, mode_t mode, const std::string& extra) {
    const std::string folder = temporary.PathOf(name);
    fs::create_directory(folder);
    std::ofstream(folder + "/Zol-05.Exe") << "a reader";
    if (!extra.empty()) std::ofstream(folder + "/" + extra) << "kept";
    chmod(folder.c_str(), mode);
  };
  plantFolder("zol.Others", 0755, "");
  plantFolder("zol.Notes1", 0700, "notes.txt");
  plantFolder("zolx123456", 0700, "");
  plantFolder("zol.abc", 0700, "");
  plantFolder("zol.abcdefg", 0700, "");
  fs::create_directory_symlink(elsewhere.Path(), temporary.PathOf("zol.Linked"));
  temporary.WriteFile("zol.AFile1", "a file");
  if (root && getpwnam("nobody") != nullptr) {
    plantFolder("zol.Nobody", 0700, "");
    const passwd* nobody = getpwnam("nobody");
    chown(temporary.PathOf("zol.Nobody").c_str(), nobody->pw_uid, nobody->pw_gid);
  }
  const std::vector<std::string> planted = Entries(temporary.Path());

  ZolRun run;
  run.Environment = {"TMPDIR=" + temporary.Path()};
  // The first zol is killed, its reader stopped: the reader still uses the folder. The zol runs
  // under a process that stays, as a shell would, so that its terminal's session goes on (its
  // end would continue the reader and hang it up).
  const std::unique_ptr<PtySession> killed = std::make_unique<PtySession>([run] {
    const pid_t zol = fork();
    if (zol == 0) BecomeZol(run);
    waitpid(zol, nullptr, 0);
    for (;;) pause();
  });
  ASSERT_TRUE(ShowsScreenAfter(*killed, "", "", BootMilliseconds));
  const pid_t killedZol = StartedZol();
  const pid_t orphan = ReaderOf(killedZol);
  ASSERT_GT(orphan, 0);
  const std::string left = FolderOf(orphan);
  kill(orphan, SIGSTOP);
  kill(killedZol, SIGKILL);
  ASSERT_TRUE(Ends(killedZol));

  const std::unique_ptr<PtySession> second = StartZol(run);
  ASSERT_TRUE(ShowsScreenAfter(*second, "", "", BootMilliseconds));
  EXPECT_TRUE(fs::exists(left + "/Zol-05.Exe")) << "removed while its reader runs";
  const std::string secondFolder = FolderOf(ReaderOf(StartedZol()));

  kill(orphan, SIGCONT);  // it reads its hang-up and ends
  ASSERT_TRUE(Ends(orphan));
  ASSERT_TRUE(fs::exists(left));
  const std::unique_ptr<PtySession> third = StartZol(run);
  ASSERT_TRUE(ShowsScreenAfter(*third, "", "", BootMilliseconds));
  EXPECT_FALSE(fs::exists(left)) << "the killed zol's folder is left";
  EXPECT_TRUE(fs::exists(secondFolder + "/Zol5.Dat")) << "removed while its zol runs";
  third->Type(KeyBytes("Esc"));
  EXPECT_EQ(ExitCode(*third), 0);
  second->Type(KeyBytes("Esc"));
  EXPECT_EQ(ExitCode(*second), 0);

  EXPECT_EQ(Entries(temporary.Path()), planted) << "something else was removed, or left";
  EXPECT_TRUE(fs::exists(temporary.PathOf("zol.Notes1/Zol-05.Exe")));
  EXPECT_TRUE(fs::exists(elsewhere.PathOf("Zol-05.Exe")));
}

// A break or quit key (or a hang-up, a termination) that comes while zol sets its run folder up
// is not lost: zol starts no reader for it, removes the folder and ends with 128 plus the
// signal's number, as a shell reports a program that the signal ended. The set-up is held up in
// the making of the folder (by strace) for the signal to come there.
TEST(LauncherTest, AnEndSignalDuringTheSetUpEndsItWithTheSignalsCode) {
  const std::string strace = fs::exists("/usr/bin/strace") ? "/usr/bin/strace" : "";
  if (strace.empty()) GTEST_SKIP() << "no strace to hold the set-up up";
  const struct {
    const char* Name;
    int Signal;
  } signals[] = {
      {"Ctrl-C", SIGINT}, {"Ctrl-\\", SIGQUIT}, {"a hang-up", SIGHUP}, {"SIGTERM", SIGTERM}};
  for (const auto& each : signals) {
    SCOPED_TRACE(each.Name);
    const Workspace temporary;
    ZolRun run;
    // A sanitized build's leak check cannot run under ptrace, and would end zol with 1.
    run.Environment = {"TMPDIR=" + temporary.Path(), "ASAN_OPTIONS=detect_leaks=0"};
    run.Wrapper = {strace, "-qq",           "-o", "/dev/null",
                   "-e",   "trace=/^mkdir", "-e", "inject=/^mkdir:delay_exit=1000000"};
    const std::unique_ptr<PtySession> session = StartZol(run);
    const pid_t zol = StartedZol();
    ASSERT_GT(zol, 0);
    const long long deadline = NowMs() + BootMilliseconds;
    while (RunFoldersIn(temporary.Path()).empty() && NowMs() < deadline) usleep(1000);
    ASSERT_EQ(RunFoldersIn(temporary.Path()).size(), 1u) << "no folder in the making";
    kill(zol, each.Signal);
    EXPECT_EQ(ExitCode(*session), 128 + each.Signal);
    EXPECT_TRUE(Entries(temporary.Path()).empty());
  }
}

namespace {

// Starts zol with nothing but the environment's TMPDIR, its input from /dev/null (the reader
// ends at once: it needs a terminal), and what it writes to the error output into the file.
pid_t StartZolWithoutTerminal(const std::string& temporary, const std::string& errors) {
  const pid_t zol = fork();
  if (zol != 0) return zol;
  const int null = open("/dev/null", O_RDWR);
  const int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (null < 0 || log < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(log, 2) < 0) _exit(120);
  const std::string variable = "TMPDIR=" + temporary;
  char* environment[] = {const_cast<char*>(variable.c_str()),
                         const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"), nullptr};
  char* arguments[] = {const_cast<char*>("zol"), nullptr};
  execve(Zol, arguments, environment);
  _exit(127);
}

// The text of a file.
std::string TextOf(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Many callers of one account start zol at the same moment, as on a board: each one's sweep of
// leftovers sees the others' folders in the making, and must neither take them nor fail its own.
// Every zol gets its folder and passes on its reader's end (it needs a terminal: 1, and its own
// message), and nothing is left.
TEST(LauncherTest, ManyStartingAtOnceAllGetARunFolder) {
  constexpr int Together = 30;
  constexpr int Rounds = 30;
  const Workspace temporary;
  const Workspace logs;
  int failures = 0;
  for (int round = 0; round < Rounds && failures == 0; round++) {
    std::vector<pid_t> started;
    for (int i = 0; i < Together; i++) {
      started.push_back(StartZolWithoutTerminal(temporary.Path(), logs.PathOf(std::to_string(i))));
    }
    for (std::size_t i = 0; i < started.size(); i++) {
      int status = 0;
      ASSERT_EQ(waitpid(started[i], &status, 0), started[i]);
      const std::string said = TextOf(logs.PathOf(std::to_string(i)));
      const bool readersEnd = WIFEXITED(status) && WEXITSTATUS(status) == 1 &&
                              said.find("needs a terminal") != std::string::npos &&
                              said.find("run folder") == std::string::npos;
      if (!readersEnd) failures++;
      EXPECT_TRUE(readersEnd) << "round " << round << ": " << status << ": " << said;
    }
  }
  EXPECT_TRUE(Entries(temporary.Path()).empty());
}

// An installed reader that is a link (relative, as a packager's or an administrator's would be)
// is put into the run folder as the file it names: the reader starts, and the run folder holds a
// plain file, which the next run's sweep can take should this zol be killed.
TEST(LauncherTest, AReaderInstalledAsALinkIsRunAsItsFile) {
  const Workspace install;
  fs::create_directories(install.PathOf("bin"));
  fs::create_directories(install.PathOf("lib/zol"));
  fs::create_directories(install.PathOf("share/zol"));
  fs::copy_file(Zol, install.PathOf("bin/zol"));
  fs::copy_file(ZOL_TEST_PREFIX "/usr/lib/zol/Zol-05.Exe", install.PathOf("share/zol/Zol-05.Exe"));
  fs::create_symlink("../../share/zol/Zol-05.Exe", install.PathOf("lib/zol/Zol-05.Exe"));
  const Workspace temporary;
  ZolRun run;
  run.Environment = {"TMPDIR=" + temporary.Path()};
  run.Program = install.PathOf("bin/zol");
  const std::unique_ptr<PtySession> session = StartZol(run);
  ASSERT_TRUE(ShowsScreenAfter(*session, "", "", BootMilliseconds))
      << ScreenText(session->Screen());
  const std::vector<std::string> folders = RunFoldersIn(temporary.Path());
  ASSERT_EQ(folders.size(), 1u);
  struct stat placed {};
  ASSERT_EQ(lstat((folders[0] + "/Zol-05.Exe").c_str(), &placed), 0);
  EXPECT_TRUE(S_ISREG(placed.st_mode));
  session->Type(KeyBytes("Esc"));
  EXPECT_EQ(ExitCode(*session), 0);
  EXPECT_TRUE(Entries(temporary.Path()).empty());
}

// A start that fails says so as printable text only, whatever the caller's TMPDIR holds (it
// would set the window's title and clear the screen), and leaves no run folder, even where the
// descriptors ran out.
TEST(LauncherTest, AFailedStartIsToldPrintablyAndLeavesNothing) {
  const Workspace temporary;
  const struct {
    const char* Name;
    std::string TemporaryFolder;
    long OpenFileLimit;
    const char* Shown;
  } cases[] = {
      {"a TMPDIR with escape sequences", "/nonexistent\x1b]0;PWNED\a\x1b[2J", 0,
       "zol: cannot make a run folder in /nonexistent?]0;PWNED??[2J: No such file"},
      {"four descriptors", temporary.Path(), 4, nullptr},  // the reader cannot even load
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Name);
    ZolRun run;
    run.Environment = {"TMPDIR=" + each.TemporaryFolder};
    Launch launch;
    launch.OpenFileLimit = each.OpenFileLimit;
    PtySession session([run] { BecomeZol(run); }, launch);
    EXPECT_NE(ExitCode(session), 0);
    if (each.Shown != nullptr) {
      EXPECT_TRUE(ShowsWrapped(session.Screen(), each.Shown)) << ScreenText(session.Screen());
    }
    EXPECT_EQ(session.Sent().find("\x1b]"), std::string::npos);
    EXPECT_EQ(session.Sent().find("\x1b[2J"), std::string::npos);
    EXPECT_TRUE(Entries(temporary.Path()).empty());
  }
}
