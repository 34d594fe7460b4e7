// The terminal's own sixteen colours: a colour it reports when asked (xterm's OSC 4), the
// question for all sixteen, and the strings that put the VGA's colours in their place for a run
// and give the terminal's own back, exactly as it reported them.
#pragma once

#include <cstdint>

#include "vt/Output.h"

namespace Terminal {

// One entry of the terminal's palette as it reported it: rgb:R/G/B with 1-4 hexadecimal digits
// a channel (the same for all three).
struct ReportedColour {
  int Entry = -1;  // 0-15; -1 when nothing was reported
  std::uint16_t Red = 0, Green = 0, Blue = 0;
  std::uint8_t Digits = 0;
};

// The colour an operating system command's text (between ESC ] and its end) reports, when it is
// a palette report of one of the sixteen colours ("4;n;rgb:..."); Entry -1 otherwise.
ReportedColour ReadPaletteReport(const char* text, int length);

// The question for the sixteen colours, one entry an OSC ended by BEL (which every terminal that
// answers ends its answers with too; a few end them with a lone ESC when asked with ST).
extern const char PaletteQuestion[];

// The sixteen colours the terminal reported, as they come in.
class ReportedPalette {
 public:
  // Notes a reported colour (one whose Entry is -1 is none).
  void Note(const ReportedColour& colour);
  // True once all sixteen have come.
  bool Complete() const { return reported_ == 0xFFFF; }
  // True once any has come.
  bool Any() const { return reported_ != 0; }
  // Appends the strings that set the sixteen colours to the VGA's.
  void AppendVgaColours(OutputBuffer<1024>& out) const;
  // Appends the strings that give back the colours as reported.
  void AppendReported(OutputBuffer<1024>& out) const;

 private:
  ReportedColour colours_[16];
  std::uint16_t reported_ = 0;  // a bit for each entry reported
};

}  // namespace Terminal
