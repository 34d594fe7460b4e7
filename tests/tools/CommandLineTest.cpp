// The ansconv program itself: its exit codes, what it prints, and that a failed generate leaves
// no output files behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArtFiles.h"

namespace {

using testing::HasSubstr;

// ANS_FIXTURES is a string literal set by the build. Tests only read from this folder; whatever
// they write goes into their own scratch folder.
const std::string Edition = std::string(ANS_FIXTURES) + "/edition";

using AnsTest::ReadText;
using RunResult = AnsTest::ToolRun;

// Runs ansconv with the arguments, capturing its output in the scratch folder.
RunResult Ansconv(const AnsTest::ScratchFolder& folder, const std::vector<std::string>& arguments) {
  return AnsTest::RunTool(ANSCONV_PATH, arguments, folder, false);
}

TEST(Ansconv, BadUsageExits2WithTheUsage) {
  AnsTest::ScratchFolder folder;
  // In order: no command, an unknown one, a missing option, a repeated one, an option without its
  // value, a misspelt one, then show with no file, with two files and with an unknown option. Exit
  // code 2 is for such usage errors, while the tests below expect 1 when a file is at fault.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"convert"},
      {"generate", "--layout", "l.txt", "--index", "i.dat"},
      {"generate", "--layout", "a", "--layout", "b", "--index", "i", "--out", "o"},
      {"generate", "--layout", "l.txt", "--index", "i.dat", "--out"},
      {"generate", "--layuot", "l.txt", "--index", "i.dat", "--out", "o"},
      {"show"},
      {"show", "a.ans", "b.ans"},
      {"show", "a.ans", "--colour"}};
  for (const std::vector<std::string>& arguments : cases) {
    const RunResult run = Ansconv(folder, arguments);
    EXPECT_EQ(run.ExitCode, 2) << testing::PrintToString(arguments);
    EXPECT_THAT(run.Err, HasSubstr("usage: ansconv")) << testing::PrintToString(arguments);
  }
}

TEST(Ansconv, HelpPrintsTheUsage) {
  AnsTest::ScratchFolder folder;
  const RunResult run = Ansconv(folder, {"--help"});
  EXPECT_EQ(run.ExitCode, 0);
  // Help that was asked for goes to standard output with exit code 0, whereas the usage after a
  // mistake goes to standard error.
  EXPECT_THAT(run.Out, HasSubstr("ansconv show FILE [--plain]"));
}

TEST(Ansconv, ShowPrintsTheRowsAndTheRecord) {
  AnsTest::ScratchFolder folder;
  const RunResult run = Ansconv(folder, {"show", Edition + "/pictures/menu.ans", "--plain"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // A row is printed at its full 80 columns: 4 letters, 76 spaces and the line feed make the 81
  // characters compared.
  EXPECT_EQ(run.Out.substr(0, 81), "Menu" + std::string(76, ' ') + "\n");
  // The last row is 77 spaces and "end", again 80 columns, and the record must follow on the very
  // next line.
  EXPECT_THAT(run.Out, HasSubstr(std::string(77, ' ') + "end\nsauce: title \"fixture menu\""));
}

TEST(Ansconv, ShowNamesTheByteAFileFailsAt) {
  AnsTest::ScratchFolder folder;
  // The error position is row and column, both from 1. On the second row "not " takes columns 1 to
  // 4, ESC is 5, the bracket 6 and the question mark 7, hence 2:7 below.
  folder.Write("bad.ans", "fine\r\nnot \x1b[?7h");
  const RunResult run = Ansconv(folder, {"show", folder.File("bad.ans")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, folder.File("bad.ans") + ":2:7: unsupported parameter byte '?' in ESC[?7h\n");
  // The first row is sound, yet nothing of it may be printed once the file fails.
  EXPECT_EQ(run.Out, "");
}

TEST(Ansconv, GenerateWritesBothSources) {
  AnsTest::ScratchFolder folder;
  const RunResult run =
      Ansconv(folder, {"generate", "--layout", Edition + "/layout.txt", "--index",
                       Edition + "/index.dat", "--out", folder.File("generated")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_THAT(ReadText(folder.File("generated/Pictures.cpp")),
              HasSubstr("const ScreenImage ViewerScreen = {ViewerPicture};"));
  EXPECT_THAT(ReadText(folder.File("generated/Banks.cpp")), HasSubstr("ArticleBankCount = 2;"));
}

TEST(Ansconv, FailedGenerateNamesTheFileAndLeavesNoOutput) {
  AnsTest::ScratchFolder folder;
  std::string layout = ReadText(Edition + "/layout.txt");
  // 17 is the length of "pictures/list.ans". The layout must contain that name, as replace throws
  // when find returns npos.
  layout.replace(layout.find("pictures/list.ans"), 17, "pictures/lost.ans");
  folder.Write("edition/layout.txt", layout);
  // The list leaves out pictures/list.ans, and the layout now asks for lost.ans, which is never
  // written, so the run has one picture it cannot read.
  for (const char* file :
       {"pictures/boot.ans", "pictures/menu.ans", "pictures/exit.ans", "pictures/viewer.ans",
        "articles/intro-01.ans", "articles/intro-02.ans", "articles/arti-01.ans"}) {
    folder.Write(std::string("edition/") + file, ReadText(Edition + "/" + file));
  }
  const RunResult run =
      Ansconv(folder, {"generate", "--layout", folder.File("edition/layout.txt"), "--index",
                       Edition + "/index.dat", "--out", folder.File("generated")});
  EXPECT_EQ(run.ExitCode, 1);
  // The path shows that pictures are looked up beside the layout file, not in the current
  // directory.
  EXPECT_THAT(run.Err, HasSubstr(folder.File("edition/pictures/lost.ans") + ": cannot read"));
  EXPECT_FALSE(std::filesystem::exists(folder.File("generated/Pictures.cpp")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("generated/Banks.cpp")));
  // The temporary name is checked too, so that a half-written file does not go unnoticed.
  EXPECT_FALSE(std::filesystem::exists(folder.File("generated/Pictures.cpp.tmp")));
}

}  // namespace
