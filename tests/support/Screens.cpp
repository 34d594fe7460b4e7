// Expected screens from the headless host, matched against the terminal emulator.
#include "support/Screens.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "edition/Edition.h"
#include "support/Workspace.h"
#include "vt/RowFold.h"

namespace {

// The colours the session's terminal gets: its COLORTERM asks for 24-bit colour.
constexpr Terminal::ColourDepth SessionDepth = Terminal::ColourDepth::TrueColour;

}  // namespace

Headless::RunResult HeadlessFrames(const std::string& keys, const std::string& programBytes) {
  // The folder lasts only for this call: its destructor removes it after Run has returned, so runs
  // share no files.
  Workspace folder;
  if (programBytes.empty()) {
    folder.CopyBuiltProgram();
  } else {
    folder.WriteFile(ExecutableName, programBytes);
  }
  return folder.Run(keys);
}

std::string KeyLine(const std::vector<std::string>& names) {
  std::string line;
  for (const std::string& name : names) line += (line.empty() ? "" : " ") + name;
  return line;
}

Headless::Frame WithoutARow(const Headless::Frame& frame) {
  // The frame counts its cursor from 1 and the fold from 0, hence the 1 taken off here and added
  // back to the row below. The column is not copied back, since folding moves only rows.
  const Terminal::ScreenFrame pc{frame.Cells.data(), frame.CursorColumn - 1, frame.CursorRow - 1,
                                 !frame.CursorHidden()};
  Terminal::RowFold fold;
  const Terminal::ScreenFrame folded = fold.Fold(pc);
  Headless::Frame shown = frame;
  std::copy(folded.Cells, folded.Cells + Pc::ScreenBytes, shown.Cells.begin());
  shown.CursorRow = static_cast<std::uint8_t>(folded.CursorRow + 1);
  // Bit 5 of the VGA cursor start register turns the cursor off; setting it alone keeps the shape
  // in the other bits.
  if (!folded.CursorVisible) shown.CursorStart |= 0x20;
  return shown;
}

bool ShowsFrame(const Emulator& screen, const Headless::Frame& frame) {
  return screen.ShowsFrame(frame, SessionDepth);
}

std::string FrameMismatch(const Emulator& screen, const Headless::Frame& frame) {
  return screen.FrameMismatch(frame, SessionDepth);
}

bool ShowsWrapped(const Emulator& screen, const std::string& text) {
  std::string cells;
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      const std::uint32_t glyph = screen.GlyphAt(column, row);
      // Each cell gives exactly one character, so the index is row * 80 + column: a text starting
      // at column 78 of row 3 runs from 318 over 319 to 320, the first cell of row 4.
      cells.push_back(glyph < 0x80 ? static_cast<char>(glyph) : '?');
    }
  }
  return cells.find(text) != std::string::npos;
}

std::string ScreenText(const Emulator& screen) {
  std::string text;
  for (int row = 0; row < 25; row++) text += screen.RowText(row) + "\n";
  return text;
}

std::string ProgramWithIndex(const std::string& index) {
  std::string program = FileBytes(ZOL_EXE);
  const auto length = static_cast<std::size_t>(IndexFileLength);
  // Checked before the subtractions below, which are unsigned and would wrap round.
  if (program.size() < length || index.size() > length) {
    throw std::runtime_error("no room for the index in the program");
  }
  program.resize(program.size() - length);
  // The index takes the program's last IndexFileLength bytes, so the file keeps its size; an index
  // 100 bytes short gets 100 bytes of 1Ah.
  program += index + std::string(length - index.size(), '\x1A');
  return program;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
