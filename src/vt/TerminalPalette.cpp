// The terminal's palette: reading its reports, and the strings that set it and give it back.
#include "vt/TerminalPalette.h"

#include <cstdio>

#include "vga/Palette.h"
#include "vt/Colours.h"

namespace Terminal {

namespace {

// The value of a hexadecimal digit; -1 for another character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a channel of 1-4 hexadecimal digits up to the separator (or the end); its digits, or 0.
int ReadChannel(const char* text, int length, int& at, char separator, std::uint16_t& value) {
  int digits = 0;
  value = 0;
  while (at < length && text[at] != separator) {
    const int digit = HexDigit(text[at]);
    if (digit < 0 || ++digits > 4) return 0;
    value = static_cast<std::uint16_t>(value * 16 + digit);
    at++;
  }
  return digits;
}

// The entry number of the text's "4;n;" from at on, moving past it; -1 when it is none of 0-15.
int ReadEntry(const char* text, int length, int& at) {
  if (length < 4 || text[0] != '4' || text[1] != ';') return -1;
  at = 2;
  int entry = 0;
  int digits = 0;
  while (at < length && text[at] >= '0' && text[at] <= '9' && digits < 3) {
    entry = entry * 10 + (text[at++] - '0');
    digits++;
  }
  if (digits == 0 || entry > 15 || at >= length || text[at] != ';') return -1;
  at++;
  return entry;
}

// Appends one entry's setting: OSC 4 ; entry ; rgb:R/G/B BEL, each channel in the digits given.
void AppendEntry(OutputBuffer<1024>& out, int entry, const std::uint16_t (&rgb)[3], int digits) {
  char text[48];
  const int length = std::snprintf(text, sizeof text, "\x1b]4;%d;rgb:%0*x/%0*x/%0*x\x07", entry,
                                   digits, rgb[0], digits, rgb[1], digits, rgb[2]);
  if (length > 0) out.Append(text, static_cast<std::size_t>(length));
}

}  // namespace

const char PaletteQuestion[] =
    "\x1b]4;0;?\x07\x1b]4;1;?\x07\x1b]4;2;?\x07\x1b]4;3;?\x07"
    "\x1b]4;4;?\x07\x1b]4;5;?\x07\x1b]4;6;?\x07\x1b]4;7;?\x07"
    "\x1b]4;8;?\x07\x1b]4;9;?\x07\x1b]4;10;?\x07\x1b]4;11;?\x07"
    "\x1b]4;12;?\x07\x1b]4;13;?\x07\x1b]4;14;?\x07\x1b]4;15;?\x07";

ReportedColour ReadPaletteReport(const char* text, int length) {
  ReportedColour colour;
  int at = 0;
  const int entry = ReadEntry(text, length, at);
  if (entry < 0 || length - at < 4 || text[at] != 'r' || text[at + 1] != 'g' ||
      text[at + 2] != 'b' || text[at + 3] != ':') {
    return colour;
  }
  at += 4;
  std::uint16_t rgb[3];
  int digits[3];
  for (int channel = 0; channel < 3; channel++) {
    digits[channel] = ReadChannel(text, length, at, channel < 2 ? '/' : '\0', rgb[channel]);
    if (digits[channel] == 0) return colour;
    if (channel < 2) {
      if (at >= length) return colour;
      at++;  // the slash
    }
  }
  if (at != length || digits[1] != digits[0] || digits[2] != digits[0]) return colour;
  colour.Entry = entry;
  colour.Red = rgb[0];
  colour.Green = rgb[1];
  colour.Blue = rgb[2];
  colour.Digits = static_cast<std::uint8_t>(digits[0]);
  return colour;
}

void ReportedPalette::Note(const ReportedColour& colour) {
  if (colour.Entry < 0 || colour.Entry > 15) return;
  colours_[colour.Entry] = colour;
  reported_ = static_cast<std::uint16_t>(reported_ | (1u << colour.Entry));
}

void ReportedPalette::AppendVgaColours(OutputBuffer<1024>& out) const {
  // Terminal colour n (ANSI order, red first) shows attribute colour AnsiColourOf(n) and back.
  for (int entry = 0; entry < 16; entry++) {
    const Vga::Rgb& vga = Vga::Palette[(entry & 8) | AnsiColourOf(entry & 7)];
    const std::uint16_t rgb[3] = {vga.Red, vga.Green, vga.Blue};
    AppendEntry(out, entry, rgb, 2);
  }
}

void ReportedPalette::AppendReported(OutputBuffer<1024>& out) const {
  for (const ReportedColour& colour : colours_) {
    if (colour.Entry < 0) continue;
    const std::uint16_t rgb[3] = {colour.Red, colour.Green, colour.Blue};
    AppendEntry(out, colour.Entry, rgb, colour.Digits);
  }
}

}  // namespace Terminal
