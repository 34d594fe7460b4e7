// The question the terminal host asks at start, and what the terminal's answers say. The key
// decoder recognises an answer's frame (a device control string, the device attributes, the
// secondary attributes) and hands its text here; the answers count only until the device
// attributes come, which every terminal answers, and last, since terminals answer in order.
#pragma once

#include <cstdint>

#include "vt/Capabilities.h"
#include "vt/Colours.h"
#include "vt/Output.h"
#include "vt/TerminalPalette.h"

namespace Terminal {

// The question whether the terminal takes 24-bit colours: a 24-bit background colour (the probe)
// is set and asked back (DECRQSS for SGR), the colours reset, xterm's capability query for RGB
// (XTGETTCAP), rxvt-unicode's version (OSC 702), the secondary device attributes (DA2), which
// name some terminals that answer none of these, then the device attributes (DA1). The colour
// question asks the terminal's sixteen colours (PaletteQuestion) before it: the terminals that
// report them are those that can have the VGA's put in their place, and st and PuTTY report them
// only in the versions that take 24-bit colours.
extern const char StartQuestion[];

// The question whether the terminal decodes UTF-8, for where the locale does not say (C, POSIX,
// none): with the cursor put at the first column of the second row (by the terminal's own cursor
// address, first), a letter that is one character in UTF-8 and two in any 8-bit set (e acute,
// C3 A9), then a cursor position report. The report's column tells which, and on the second row
// it can be no key (CSI 1;2R is Shift-F3). It goes before the device attributes, which terminals
// answer after it; the first frame clears the letter away.
constexpr int Utf8ProbeRow = 1;  // from 0
extern const char Utf8Probe[];

// The device attributes alone, which end a question that has no colour part.
extern const char AttributesQuestion[];

// The question for the terminal, asked in one round trip: the UTF-8 probe where utf8 asks for
// it, then the colour question where colours does, else the device attributes alone.
OutputBuffer<512> MakeStartQuestion(const Capabilities& terminal, bool colours, bool utf8);

// How the answers are waited for, by every host that asks.

// How long the start waits for the terminal's answers when even its device attributes do not
// come (a terminal that answers nothing); answers take a round trip, a few ms even over ssh.
constexpr int AnswerDeadlineMilliseconds = 150;
// How long after the question its answers are still awaited once the start has gone on without
// them (a slow link, a terminal that writes in pieces): meanwhile an Escape waits longer for what
// follows it, so that an answer whose ESC came alone is not taken for the Escape key. A terminal
// that answers nothing is given up on after this.
constexpr int AnswersDueMilliseconds = 3000;
// How long a lone ESC (or a sequence cut short) waits for the rest while answers are due: the
// rest of an answer comes within moments even in pieces.
constexpr int EscapeWhileAnswersDueMilliseconds = 500;
// How long after the question the end waits at most for answers still due, so that they do not
// reach the shell; a terminal that answers later than that is one that answers nothing.
constexpr int AnswersAtTheEndMilliseconds = 900;

// What a terminal's answer said; answers are never keys.
enum Answer : std::uint8_t {
  AnsweredAttributes = 1,      // the device attributes (CSI ? ... c)
  AnsweredDirectColour = 2,    // it took the 24-bit colour asked back, has RGB, or is VTE
  AnsweredPaletteColours = 4,  // its secondary attributes are PuTTY's: the 256-colour table
  AnsweredUtf8 = 8,            // the probe's letter took one cell: it decodes UTF-8
  AnsweredNotUtf8 = 16,        // it took two: the terminal shows bytes, not UTF-8
  AnsweredQuantised = 32,      // mlterm: it takes 24-bit colours but shows its own near ones
  AnsweredScreen = 64,         // GNU screen named itself: the 256-colour table, never 24-bit
};

// Whether the terminal decodes UTF-8, as it answered.
enum class Utf8Answer { Unknown, Yes, No };

// What a device control string answered (Answer bits), from its text between ESC P and ESC \.
std::uint8_t AnswerOfDeviceString(const char* text, int length);

// What the secondary device attributes answered (Answer bits), from their parameters between
// CSI > and c: the terminal's type, version and options.
std::uint8_t AnswerOfSecondaryAttributes(const char* parameters, int length);

// What an operating system command answered (Answer bits), from its text between ESC ] and its
// end: rxvt-unicode's version (702;rxvt-unicode;name;major;first digit of the minor), 24-bit
// colours from 9.30 on.
std::uint8_t AnswerOfOperatingSystemCommand(const char* text, int length);

// What a cursor position report (CSI row ; column R, from 1) answered (Answer bits): on the
// probe's row, whether its letter took one cell or two.
std::uint8_t AnswerOfCursorReport(int row, int column);

// The answers to the question as they come in, judged: what the terminal said of its colours
// before its device attributes; nothing after them counts.
class StartAnswers {
 public:
  // The question has gone out: nothing has come yet.
  void Asked();
  // Notes what an answer said (Answer bits).
  void Note(std::uint8_t answers);
  // Notes a colour of its palette that the terminal reported.
  void NoteColour(const ReportedColour& colour);
  // True once the device attributes have come: every answer has.
  bool Complete() const { return complete_; }
  // What the terminal said of its colours; NotAsked before the question.
  DirectColourAnswer Colours() const;
  // The colours of its palette it reported before its device attributes.
  const ReportedPalette& Palette() const { return palette_; }
  // What it said of UTF-8; Unknown where it was not asked or did not answer.
  Utf8Answer Utf8() const { return utf8_; }

 private:
  bool complete_ = false;
  bool asked_ = false;
  std::uint8_t said_ = 0;  // the Answer bits of the colours that came before the attributes
  ReportedPalette palette_;
  Utf8Answer utf8_ = Utf8Answer::Unknown;
};

}  // namespace Terminal
