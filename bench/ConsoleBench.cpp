// zol-console-bench: what the Windows console host writes over a tour (start, menu, a list, an
// article, Down, Page Down, back, out), counted at its console seam with a console of the
// bench's own: the classic way, the calls (each one WriteConsoleOutputW on Windows) and cells of
// each key's redraw beside the cells that changed on the screen; by VT sequences, the writes and
// bytes of each key. With the Windows program's path it also sets its size beside this machine's
// reader (stripped of its symbols, as the Windows one is, the index behind both).
//
//   zol-console-bench [WINDOWS-ZOL-05.EXE]
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "edition/Edition.h"
#include "host/console/CellScreen.h"
#include "host/console/FakeConsole.h"
#include "host/console/VtScreen.h"
#include "support/Workspace.h"

namespace {

const char* const TourKeys[] = {"Down", "Enter", "Enter", "Down", "PgDn", "Esc", "Esc", "Esc"};

// How many cells two frames show differently on the console.
int ChangedCells(const Headless::Frame& a, const Headless::Frame& b) {
  int count = 0;
  for (int row = 1; row <= 25; row++) {
    for (int column = 1; column <= 80; column++) {
      count += Console::ConsoleCellOf(a.CharAt(column, row), a.AttrAt(column, row), true) !=
                       Console::ConsoleCellOf(b.CharAt(column, row), b.AttrAt(column, row), true)
                   ? 1
                   : 0;
    }
  }
  return count;
}

// Runs the tour on a console host over a counting console, drawing with the text screen or not.
ConsoleTest::FakeConsole RunTour(Console::TextScreen* text) {
  ConsoleTest::FakeConsole console;
  for (const char* key : TourKeys) console.Queue(ConsoleTest::Keys(key));
  Workspace folder;
  folder.CopyBuiltProgram();
  ConsoleTest::RunProgramOn(console, folder.Path(), text);
  return console;
}

// The size of a file in bytes; -1 when it cannot be read.
long long SizeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string keys;
  for (const char* key : TourKeys) keys += std::string(key) + " ";
  Workspace folder;
  folder.CopyBuiltProgram();
  const Headless::RunResult frames = folder.Run(keys);

  const ConsoleTest::FakeConsole classic = RunTour(nullptr);
  static Console::VtScreen screen;
  const ConsoleTest::FakeConsole vt = RunTour(&screen);
  std::printf(
      "Windows console host, per key (classic: WriteConsoleOutputW calls and cells written,"
      " cells changed; VT: writes, bytes)\n");
  std::printf("%-8s %8s %8s %8s %8s %8s\n", "key", "calls", "written", "changed", "writes",
              "bytes");
  std::printf("%-8s %8d %8d %8s %8d %8zu\n", "to menu", classic.Snapshots[0].CellWrites,
              classic.Snapshots[0].CellsWritten, "2000", vt.Snapshots[0].TextWrites,
              vt.Snapshots[0].TextLength);
  bool onlyChanged = true;
  bool oneWrite = true;
  for (std::size_t k = 1; k < classic.Snapshots.size() && k < vt.Snapshots.size(); k++) {
    const auto& c = classic.Snapshots[k];
    const auto& cBefore = classic.Snapshots[k - 1];
    const auto& v = vt.Snapshots[k];
    const auto& vBefore = vt.Snapshots[k - 1];
    const int changed = ChangedCells(frames.Frames[k - 1], frames.Frames[k]);
    const int written = c.CellsWritten - cBefore.CellsWritten;
    const int writes = v.TextWrites - vBefore.TextWrites;
    onlyChanged = onlyChanged && written == changed;
    oneWrite = oneWrite && writes == 1;
    std::printf("%-8s %8d %8d %8d %8d %8zu\n", TourKeys[k - 1], c.CellWrites - cBefore.CellWrites,
                written, changed, writes, v.TextLength - vBefore.TextLength);
  }
  std::printf("goal, classic: only the changed cells written: %s\n",
              onlyChanged ? "met" : "NOT met");
  std::printf("goal, VT: one write per key: %s\n", oneWrite ? "met" : "NOT met");
  if (argc > 1) {
    const std::string stripped = std::string(argv[1]) + ".linux-stripped";
    const std::string command = std::string("strip -o '") + stripped + "' '" + ZOL_READER + "'";
    const long long windows = SizeOf(argv[1]);
    const long long linux =
        std::system(command.c_str()) == 0 ? SizeOf(stripped) + IndexFileLength : -1;
    std::remove(stripped.c_str());
    if (windows > 0 && linux > 0) {
      const double ratio = static_cast<double>(windows) / static_cast<double>(linux);
      std::printf(
          "Zol-05.Exe for Windows %lld bytes, for Linux (stripped) %lld: %.2fx (goal 1.5x: %s)\n",
          windows, linux, ratio, ratio <= 1.5 ? "met" : "NOT met");
    }
  }
  return 0;
}
