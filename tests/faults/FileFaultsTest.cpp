// Faults of the disk and the files around the built program, one row each: the program started
// on a terminal in a folder of its own with the fault in place, and judged by the report on the
// screen, its exit code, the terminal handed back, and what it left in the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FaultTools.h"
#include "FolderSnapshot.h"
#include "Mounts.h"
#include "edition/Edition.h"
#include "support/Navigation.h"
#include "support/PtySession.h"
#include "support/Screens.h"
#include "support/Workspace.h"

namespace {

const std::string Separator = "\x15\x1C";
constexpr int InjectedByte = 1000;    // the byte whose read fails
constexpr int InjectedWrite = 500;    // the byte whose write fails
constexpr long FileSizeLimit = 1000;  // bytes

// The sanitizers' run time opens pipes of its own to check memory: a program out of descriptors
// trips it rather than failing its own calls.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SanitizedBuild = true;
#elif defined(__has_feature)
constexpr bool SanitizedBuild = __has_feature(address_sanitizer);
#else
constexpr bool SanitizedBuild = false;
#endif

// What the program leaves under the name Zol5.Dat.
struct IndexFileLeft {
  enum Kind { AsBefore, Nothing, IndexBytes } Is;
  std::size_t Bytes = 0;  // for IndexBytes: a file holding that many bytes of the index
};
const IndexFileLeft AsBefore{IndexFileLeft::AsBefore};
const IndexFileLeft Nothing{IndexFileLeft::Nothing};
IndexFileLeft IndexBytes(std::size_t bytes) {
  return {IndexFileLeft::IndexBytes, bytes};
}
const IndexFileLeft WholeIndex = IndexBytes(static_cast<std::size_t>(IndexFileLength));

// Everything a row's steps work with.
struct FaultRun {
  Workspace& Folder;
  std::string ProgramFile;   // the file started: the folder's Zol-05.Exe, or the built one
  std::string ProgramBytes;  // the bytes whose index the program copies
  Launch Start;
  std::optional<MountOver> Mount;
  std::unique_ptr<PtySession> Run;
  std::optional<FolderSnapshot> Reference;  // the folder as the program should leave it

  PtySession& Session() { return *Run; }
  // Types the keys, each once the screen before it shows, and waits for the screen after them.
  void WalkTo(const std::string& keys) { ASSERT_TRUE(::WalkTo(Session(), keys, ProgramBytes)); }
  // The test changes the folder itself: what the program should leave is the folder from now.
  void TakeReference() { Reference.emplace(Folder.Path()); }
};

// A row: how the fault is put in place and checked to be there, what happens while the program
// runs, and how it must end.
struct FileFault {
  const char* Name;
  // Arranges the folder, the program and the launch; empty when the fault is in place, else
  // "skip: why" (a tool this machine lacks) or what is wrong.
  std::function<std::string(FaultRun&)> Arrange;
  // What the test does while the program runs (nothing: the program ends by itself).
  std::function<void(FaultRun&)> During;
  int ExitCode;
  const char* Report;
  IndexFileLeft Left;
  // The line after the report that names the fix, {folder} standing for the started program's;
  // none for an end whose cause is not a program missing from the folder.
  const char* Hint = nullptr;
};

// --- arranging ---

// True when the test of the command test(1) holds for the path, as the program's user sees it.
bool UserMay(const FaultRun& run, const std::string& test, const std::string& path) {
  std::vector<std::string> command = run.Start.Wrapper;
  command.insert(command.end(), {FindTool("test"), test, path});
  return RunQuietly(command) == 0;
}

// The built program copied into the folder, started from there.
std::string CopyProgram(FaultRun& run) {
  run.Folder.CopyBuiltProgram();
  run.ProgramFile = run.Folder.PathOf(ExecutableName);
  return "";
}

// A program with another index file behind it, started from the folder.
std::string WriteProgram(FaultRun& run, const std::string& index) {
  run.ProgramBytes = ProgramWithIndex(index);
  run.Folder.WriteFile(ExecutableName, run.ProgramBytes);
  chmod(run.Folder.PathOf(ExecutableName).c_str(), 0755);
  run.ProgramFile = run.Folder.PathOf(ExecutableName);
  return "";
}

// The edition's index with the height of the first article of the first section replaced.
std::string IndexWithFirstHeight(const std::string& height) {
  std::string index = EditionIndex();
  const std::size_t entry = index.find("\r\n" + Separator + "\r\n");
  std::size_t at = entry + 2 + Separator.size() + 2;
  for (int line = 0; line < 3; line++) at = index.find("\r\n", at) + 2;  // title, author, text
  const std::size_t end = index.find("\r\n", at);
  return index.replace(at, end - at, height);
}

// An empty string when the condition holds, else the problem.
std::string Expect(bool condition, const std::string& problem) {
  return condition ? "" : problem;
}

// The file's type bits, 0 when it is not there.
mode_t TypeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// Wraps the program in strace injecting a failure into the nth call of a kind on one file;
// empty, or "skip: why" where strace cannot inject here.
std::string InjectWith(FaultRun& run, const std::string& call, const std::string& file,
                       const std::string& error, int nth) {
  const std::string strace = FindTool("strace");
  if (strace.empty()) return "skip: strace is not installed (Debian: apt-get install strace)";
  // A read strace fails must fail dd, which reads the same file fine without it.
  const std::string dd = FindTool("dd");
  const std::vector<std::string> read = {dd, "if=" + std::string(ZOL_EXE), "of=/dev/null",
                                         "count=1"};
  if (RunQuietly(read) != 0) return "dd cannot read the program";
  std::vector<std::string> injected = {
      strace,  "-qq", "-o",         "/dev/null", "-P",
      ZOL_EXE, "-e",  "trace=read", "-e",        "inject=read:error=EIO"};
  injected.insert(injected.end(), read.begin(), read.end());
  if (RunQuietly(injected) == 0) return "skip: strace cannot inject failures here (no ptrace?)";
  run.Start.Wrapper = {strace,
                       "-f",
                       "-qq",
                       "-o",
                       "/dev/null",
                       "-P",
                       run.Folder.PathOf(file),
                       "-e",
                       "trace=" + call,
                       "-e",
                       "inject=" + call + ":error=" + error + ":when=" + std::to_string(nth),
                       "--"};
  return "";
}

// Runs the program as a user for whom permissions hold: the test's own, or nobody when the test
// runs as root; empty when that user may start the program, else why not.
std::string RunUnprivileged(FaultRun& run) {
  if (geteuid() == 0) {
    const std::string setpriv = FindTool("setpriv");
    if (setpriv.empty()) return "skip: setpriv is not installed (Debian: util-linux)";
    run.Start.Wrapper = {setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
  }
  if (!UserMay(run, "-x", run.ProgramFile)) return "skip: cannot start the program as nobody";
  return "";
}

// True when a process under the file-size limit that ignores SIGXFSZ gets EFBIG past it.
bool FileSizeLimitHolds(const std::string& folder) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{FileSizeLimit, FileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    FILE* file = std::fopen((folder + "/probe").c_str(), "wb");
    const std::string bytes(static_cast<std::size_t>(FileSizeLimit) + 1, 'x');
    const bool refused = file != nullptr &&
                         std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) != 0 && errno == EFBIG;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// True when a process with at most five descriptors cannot open a sixth.
bool OpenFileLimitHolds() {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);  // standard input, output and error are open
    for (int fd = 0; fd <= 2; fd++) dup2(null, fd);
    for (int fd = 3; fd < 1024; fd++) close(fd);
    const rlimit limit{5, 5};
    setrlimit(RLIMIT_NOFILE, &limit);
    int opened = 0;
    while (opened < 5 && open("/dev/null", O_RDONLY) >= 0) opened++;
    _exit(opened == 2 && errno == EMFILE ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// --- while it runs ---

// Deletes Zol5.Dat at the screen the keys lead to, then types the next key.
std::function<void(FaultRun&)> DeleteIndexAt(const std::string& keys, const std::string& next) {
  return [keys, next](FaultRun& run) {
    run.WalkTo(keys);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(unlink(run.Folder.PathOf(IndexFileName).c_str()), 0);
    run.TakeReference();
    run.Session().Type(KeyBytes(next));
  };
}

// Types the keys, each at the screen it belongs to.
std::function<void(FaultRun&)> Type(const std::string& keys) {
  return [keys](FaultRun& run) {
    const std::size_t last = keys.rfind(' ');
    run.WalkTo(last == std::string::npos ? "" : keys.substr(0, last));
    if (::testing::Test::HasFatalFailure()) return;
    run.Session().Type(KeyBytes(last == std::string::npos ? keys : keys.substr(last + 1)));
  };
}

const FileFault FileFaults[] = {
    {"TheProgramFileIsMissing",
     [](FaultRun& run) {
       run.ProgramFile = ZOL_EXE;  // started from its build folder, opened in this one
       return Expect(!run.Folder.Has(ExecutableName), "the folder has the program");
     },
     nullptr, 2, "Runtime error 002 at 0001:0012.", AsBefore,
     "Zol-05.Exe reads itself from the current folder: start it in its own folder (cd '{folder}' "
     "&& ./Zol-05.Exe), or use the zol command"},
    {"TheProgramIsRenamed",
     [](FaultRun& run) {
       run.Folder.CopyBuiltProgram();
       run.ProgramFile = run.Folder.PathOf("zol-reader");
       rename(run.Folder.PathOf(ExecutableName).c_str(), run.ProgramFile.c_str());
       return Expect(!run.Folder.Has(ExecutableName), "the folder has the program");
     },
     nullptr, 2, "Runtime error 002 at 0001:0012.", AsBefore,
     "Zol-05.Exe reads itself from the current folder under that name: start it as ./Zol-05.Exe "
     "in its own folder, or use the zol command"},
    {"TheProgramFileIsADirectory",
     [](FaultRun& run) {
       run.ProgramFile = ZOL_EXE;
       mkdir(run.Folder.PathOf(ExecutableName).c_str(), 0755);
       run.Folder.WriteFile(std::string(ExecutableName) + "/inside", "kept");
       return Expect(TypeOf(run.Folder.PathOf(ExecutableName)) == S_IFDIR, "no directory");
     },
     nullptr, 5, "Runtime error 005 at 0001:0012.", AsBefore},
    {"TheProgramFileIsShorterThanItsIndex",
     [](FaultRun& run) {
       run.ProgramFile = ZOL_EXE;
       run.Folder.WriteFile(ExecutableName, std::string(2000, 'M'));
       return Expect(run.Folder.ReadFile(ExecutableName).size() < IndexFileLength, "not short");
     },
     nullptr, 100, "Runtime error 100 at 0001:004E.", IndexBytes(0)},
    {"TheProgramFileCannotBeRead",
     [](FaultRun& run) {
       CopyProgram(run);
       chmod(run.ProgramFile.c_str(), 0111);  // it starts, but may not read itself
       chmod(run.Folder.Path().c_str(), 0755);
       const std::string problem = RunUnprivileged(run);
       if (!problem.empty()) return problem;
       return Expect(!UserMay(run, "-r", run.ProgramFile), "the program's user may read it");
     },
     nullptr, 5, "Runtime error 005 at 0001:0012.", AsBefore},
    {"TheFolderIsNotWritable",
     [](FaultRun& run) {
       CopyProgram(run);
       chmod(run.Folder.Path().c_str(), 0555);
       const std::string problem = RunUnprivileged(run);
       if (!problem.empty()) return problem;
       return Expect(!UserMay(run, "-w", run.Folder.Path()),
                     "the program's user may write the folder");
     },
     nullptr, 5, "Runtime error 005 at 0001:0025.", AsBefore},
    {"TheFolderIsOnAReadOnlyDisk",
     [](FaultRun& run) {
       CopyProgram(run);
       run.Mount.emplace(MountOver::ReadOnly(run.Folder.Path()));
       if (!run.Mount->Problem().empty()) return "skip: " + run.Mount->Problem();
       return Expect(OnReadOnlyMount(run.Folder.Path()), "the folder is writable");
     },
     nullptr, 5, "Runtime error 005 at 0001:0025.", AsBefore},
    {"TheIndexFileNameIsADirectory",
     [](FaultRun& run) {
       CopyProgram(run);
       mkdir(run.Folder.PathOf(IndexFileName).c_str(), 0755);
       run.Folder.WriteFile(std::string(IndexFileName) + "/inside", "kept");
       return Expect(TypeOf(run.Folder.PathOf(IndexFileName)) == S_IFDIR, "no directory");
     },
     nullptr, 5, "Runtime error 005 at 0001:0025.", AsBefore},
    {"TheIndexFileNameIsALinkToAFile",
     [](FaultRun& run) {
       CopyProgram(run);
       run.Folder.WriteFile("victim", "keep me");
       symlink("victim", run.Folder.PathOf(IndexFileName).c_str());
       return Expect(TypeOf(run.Folder.PathOf(IndexFileName)) == S_IFLNK, "no link");
     },
     nullptr, 5, "Runtime error 005 at 0001:0025.", AsBefore},
    {"TheIndexFileNameIsADanglingLink",
     [](FaultRun& run) {
       CopyProgram(run);
       symlink("planted", run.Folder.PathOf(IndexFileName).c_str());
       return Expect(TypeOf(run.Folder.PathOf(IndexFileName)) == S_IFLNK, "no link");
     },
     nullptr, 5, "Runtime error 005 at 0001:0025.", AsBefore},
    {"TheIndexFileNameIsAHardLinkToAnotherFile",
     [](FaultRun& run) {
       CopyProgram(run);
       run.Folder.WriteFile("notes", "keep me");
       link(run.Folder.PathOf("notes").c_str(), run.Folder.PathOf(IndexFileName).c_str());
       struct stat info {};
       lstat(run.Folder.PathOf(IndexFileName).c_str(), &info);
       return Expect(info.st_nlink == 2, "no hard link");
     },
     nullptr, 5, "Runtime error 005 at 0001:0025.", AsBefore},
    {"TheIndexFileNameIsAPipe",
     [](FaultRun& run) {
       CopyProgram(run);
       mkfifo(run.Folder.PathOf(IndexFileName).c_str(), 0644);
       return Expect(TypeOf(run.Folder.PathOf(IndexFileName)) == S_IFIFO, "no pipe");
     },
     nullptr, 5, "Runtime error 005 at 0001:0025.", AsBefore},
    {"TheProgramFileIsAPipe",
     [](FaultRun& run) {
       run.ProgramFile = ZOL_EXE;
       mkfifo(run.Folder.PathOf(ExecutableName).c_str(), 0644);
       return Expect(TypeOf(run.Folder.PathOf(ExecutableName)) == S_IFIFO, "no pipe");
     },
     nullptr, 5, "Runtime error 005 at 0001:0012.", AsBefore},
    {"TheIndexFileIsDeletedBeforeLeaving", CopyProgram, DeleteIndexAt("", "Esc"), 2,
     "Runtime error 002 at 0001:0102.", Nothing},
    {"TheIndexFileIsDeletedBeforeASectionOpens", CopyProgram, DeleteIndexAt("", "Enter"), 2,
     "Runtime error 002 at 0002:0011.", Nothing},
    {"TheIndexFileIsDeletedBeforeAnArticleOpens", CopyProgram, DeleteIndexAt("Enter", "Enter"), 2,
     "Runtime error 002 at 0002:0051.", Nothing},
    {"TheIndexFileIsReplacedByADirectoryBeforeLeaving", CopyProgram,
     [](FaultRun& run) {
       run.WalkTo("");
       if (::testing::Test::HasFatalFailure()) return;
       ASSERT_EQ(unlink(run.Folder.PathOf(IndexFileName).c_str()), 0);
       ASSERT_EQ(mkdir(run.Folder.PathOf(IndexFileName).c_str(), 0755), 0);
       run.TakeReference();
       run.Session().Type(KeyBytes("Esc"));
     },
     5, "Runtime error 005 at 0001:0102.", AsBefore},
    {"TheDiskIsFull",
     [](FaultRun& run) {
       const std::size_t program = FileBytes(ZOL_EXE).size();
       run.Mount.emplace(MountOver::SmallDisk(run.Folder.Path(), program));
       if (!run.Mount->Problem().empty()) return "skip: " + run.Mount->Problem();
       CopyProgram(run);
       return Expect(FreeBytes(run.Folder.Path()) == 0, "the small disk has room left");
     },
     nullptr, 101, "Runtime error 101 at 0001:005A.", IndexBytes(0)},
    {"AReadOfTheProgramFails",
     [](FaultRun& run) {
       CopyProgram(run);
       return InjectWith(run, "pread64", ExecutableName, "EIO", InjectedByte);
     },
     nullptr, 100, "Runtime error 100 at 0001:004E.", IndexBytes(InjectedByte - 1)},
    {"AWriteOfTheIndexFileFails",
     [](FaultRun& run) {
       CopyProgram(run);
       return InjectWith(run, "pwrite64", IndexFileName, "EIO", InjectedWrite);
     },
     nullptr, 101, "Runtime error 101 at 0001:005A.", IndexBytes(InjectedWrite - 1)},
    {"AReadOfTheIndexFileFailsInTheList",
     [](FaultRun& run) {
       CopyProgram(run);
       return InjectWith(run, "pread64", IndexFileName, "EIO", 1);
     },
     Type("Enter"), 100, "Runtime error 100 at 0002:002A.", WholeIndex},
    {"ClosingTheIndexFileFailsAfterTheCopy",
     [](FaultRun& run) {
       CopyProgram(run);
       return InjectWith(run, "close", IndexFileName, "EIO", 1);
     },
     nullptr, 162, "Runtime error 162 at 0001:0070.", WholeIndex},
    {"AFileSizeLimitStopsTheCopy",
     [](FaultRun& run) {
       CopyProgram(run);
       run.Start.FileSizeLimit = FileSizeLimit;
       Workspace probe;
       return Expect(FileSizeLimitHolds(probe.Path()), "the file-size limit does not hold");
     },
     nullptr, 101, "Runtime error 101 at 0001:005A.", IndexBytes(FileSizeLimit)},
    {"TooManyFilesAreOpen",
     [](FaultRun& run) {
       if (SanitizedBuild) return std::string("skip: the sanitizers need descriptors of their own");
       CopyProgram(run);
       // Standard input, output and error, and the terminal host's wake-up pipe: no sixth.
       run.Start.OpenFileLimit = 5;
       return Expect(OpenFileLimitHolds(), "the open-file limit does not hold");
     },
     nullptr, 4, "Runtime error 004 at 0001:0012.", AsBefore},
    {"AnArticleHeightIsNotANumber",
     [](FaultRun& run) { return WriteProgram(run, IndexWithFirstHeight("1x")); },
     Type("Enter Enter"), 106, "Runtime error 106 at 0002:007D.", WholeIndex},
    {"AnArticleHeightIsZero",
     [](FaultRun& run) { return WriteProgram(run, IndexWithFirstHeight("0")); },
     Type("Enter Enter"), 200, "Runtime error 200 at 0003:00A4.", WholeIndex},
};

// Names a row in test listings and failures.
void PrintTo(const FileFault& row, std::ostream* out) {
  *out << row.Name;
}

class FileFaultTable : public ::testing::TestWithParam<FileFault> {};

// The folder's Zol5.Dat is what the row expects.
void ExpectIndexFileLeft(const FaultRun& run, const FolderSnapshot& after, const FileFault& row) {
  const std::string path = run.Folder.PathOf(IndexFileName);
  switch (row.Left.Is) {
    case IndexFileLeft::AsBefore:
      EXPECT_EQ(run.Reference->DifferencesTo(after), "");
      break;
    case IndexFileLeft::Nothing:
      EXPECT_EQ(TypeOf(path), 0u);
      break;
    case IndexFileLeft::IndexBytes: {
      ASSERT_EQ(TypeOf(path), static_cast<mode_t>(S_IFREG));
      const std::string& program = run.ProgramBytes;
      const std::string index = program.substr(program.size() - IndexFileLength, row.Left.Bytes);
      const std::string left = FileBytes(path);
      EXPECT_EQ(left.size(), row.Left.Bytes);
      EXPECT_TRUE(left == index) << "Zol5.Dat does not hold the index's first bytes";
      break;
    }
  }
}

TEST_P(FileFaultTable, EndsWithTheReportAndTouchesNothingElse) {
  const FileFault& row = GetParam();
  Workspace folder;
  FaultRun run{folder, "", FileBytes(ZOL_EXE), {}, std::nullopt, nullptr, std::nullopt};
  const std::string problem = row.Arrange(run);
  if (problem.rfind("skip: ", 0) == 0) GTEST_SKIP() << problem.substr(6);
  ASSERT_EQ(problem, "") << "the fault is not in place";
  const FolderSnapshot before(folder.Path());
  run.TakeReference();

  run.Run = std::make_unique<PtySession>(run.ProgramFile, folder.Path(), run.Start);
  if (row.During) row.During(run);
  if (HasFatalFailure()) return;
  const int status = run.Session().WaitForExit(5000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.ExitCode) << "status " << status;
  EXPECT_TRUE(ShowsWrapped(run.Session().Screen(), row.Report))
      << ScreenText(run.Session().Screen());
  if (row.Hint != nullptr) {
    std::string hint = row.Hint;
    const std::size_t at = hint.find("{folder}");
    if (at != std::string::npos) {
      hint.replace(at, 8, run.ProgramFile.substr(0, run.ProgramFile.rfind('/')));
    }
    EXPECT_TRUE(ShowsWrapped(run.Session().Screen(), hint)) << ScreenText(run.Session().Screen());
  } else {
    EXPECT_FALSE(ShowsWrapped(run.Session().Screen(), "reads itself from the current folder"))
        << ScreenText(run.Session().Screen());
  }
  EXPECT_TRUE(SameModes(run.Session().Modes(), run.Session().ModesBefore()));
  EXPECT_TRUE(run.Session().Screen().CursorVisible());

  const FolderSnapshot after(folder.Path());
  EXPECT_EQ(before.Without(IndexFileName).DifferencesTo(after.Without(IndexFileName)), "");
  ExpectIndexFileLeft(run, after, row);
}

INSTANTIATE_TEST_SUITE_P(Faults, FileFaultTable, ::testing::ValuesIn(FileFaults),
                         [](const ::testing::TestParamInfo<FileFault>& row) {
                           return std::string(row.param.Name);
                         });

}  // namespace
