// pagepicture: a recorded 80x25 text screen as the web page draws it before its module arrives:
// the sixteen colours, the nine dots of each scan line of the characters the screen shows, its
// cells, and the rows of dots that repeat one above them, all in hex, so that a few lines of
// script draw it at once, with no picture to decode.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "ans/Bytes.h"
#include "render/Picture.h"
#include "render/VgaFont.h"
#include "vga/Palette.h"

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitUsage = 2;
constexpr std::size_t ScreenBytes = 80 * 25 * 2;  // a character and an attribute a cell

const char* const Usage =
    "usage: pagepicture FILE\n"
    "\n"
    "Writes the 80x25 screen of raw cells in FILE (4,000 bytes, a character and an attribute\n"
    "byte for each cell) to standard output as one line of four parts parted by '/': the\n"
    "sixteen colours (RRGGBB each); for each character the screen shows, in the order they first\n"
    "appear, its 16 scan lines as the VGA's nine dots (three digits each, the leftmost dot the\n"
    "highest bit); each cell as its character's place in that list (two digits), its foreground\n"
    "and its background (a digit each), blinking characters shown; and each row of dots, not all\n"
    "black, that repeats one above it, with the first row it repeats (three digits each).\n"
    "\n"
    "exit codes: 0 written, 1 the file cannot be read or is not a screen, 2 bad usage\n";

// Appends a number in hex, in exactly digits digits.
void AppendHex(std::string& out, unsigned value, int digits) {
  static const char Digits[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += Digits[(value >> shift) & 15];
}

// The rows of dots that repeat a row above them (and are not all black), each with the first row
// it repeats: a page copies these rather than draw them.
std::string RepeatedRows(const Ans::Bytes& screen) {
  const Render::Picture picture(Render::ScreenCells(screen.data()), Render::RenderOptions{});
  std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(picture.Height()));
  std::string repeated;
  for (int y = 0; y < picture.Height(); y++) {
    std::vector<std::uint8_t>& row = rows[static_cast<std::size_t>(y)];
    row.resize(static_cast<std::size_t>(picture.Width()));
    picture.IndexRow(y, row.data());
    if (std::all_of(row.begin(), row.end(), [](std::uint8_t index) { return index == 0; })) {
      continue;
    }
    for (int above = 0; above < y; above++) {
      if (rows[static_cast<std::size_t>(above)] != row) continue;
      AppendHex(repeated, static_cast<unsigned>(y), 3);
      AppendHex(repeated, static_cast<unsigned>(above), 3);
      break;
    }
  }
  return repeated;
}

// The four parts of the page's picture of a screen.
std::string PagePicture(const Ans::Bytes& screen) {
  std::string colours, glyphs, cells;
  for (const Vga::Rgb& colour : Vga::Palette) AppendHex(colours, colour.Packed(), 6);
  std::vector<int> place(Render::GlyphCount, -1);
  int used = 0;
  for (std::size_t at = 0; at < screen.size(); at += 2) {
    const std::uint8_t character = screen[at];
    const std::uint8_t attribute = screen[at + 1];
    if (place[character] < 0) {
      place[character] = used++;
      for (int line = 0; line < Render::GlyphLines; line++) {
        AppendHex(glyphs, Render::LineDots(character, line), 3);
      }
    }
    // Bit 7 blinks the character, which the first frame shows; the background has three bits.
    AppendHex(cells, static_cast<unsigned>(place[character]), 2);
    AppendHex(cells, attribute & 15u, 1);
    AppendHex(cells, (attribute >> 4) & 7u, 1);
  }
  return colours + "/" + glyphs + "/" + cells + "/" + RepeatedRows(screen);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
    std::cerr << Usage;
    return ExitUsage;
  }
  Ans::Bytes screen;
  if (!Ans::ReadFileBytes(argv[1], screen)) {
    std::cerr << "pagepicture: " << argv[1] << ": cannot be read\n";
    return ExitBadInput;
  }
  if (screen.size() != ScreenBytes) {
    std::cerr << "pagepicture: " << argv[1] << ": " << screen.size()
              << " bytes, not an 80x25 screen of 4,000\n";
    return ExitBadInput;
  }
  std::cout << PagePicture(screen) << "\n";
  return std::cout.flush() ? ExitSuccess : ExitBadInput;
}
