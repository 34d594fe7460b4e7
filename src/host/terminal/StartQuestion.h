// The question the terminal host asks at start, and what the terminal's answers say. The key
// decoder recognises an answer's frame (a device control string, the device attributes, the
// secondary attributes) and hands its text here; the answers count only until the device
// attributes come, which every terminal answers, and last, since terminals answer in order.
#pragma once

#include <cstdint>

#include "host/terminal/Colours.h"

namespace Terminal {

// The question whether the terminal takes 24-bit colours: a 24-bit background colour (the probe)
// is set and asked back (DECRQSS for SGR), the colours reset, xterm's capability query for RGB
// (XTGETTCAP), the secondary device attributes (DA2), which name some terminals that answer
// neither, then the device attributes (DA1).
extern const char StartQuestion[];

// What a terminal's answer said; answers are never keys.
enum Answer : std::uint8_t {
  AnsweredAttributes = 1,      // the device attributes (CSI ? ... c)
  AnsweredDirectColour = 2,    // it took the 24-bit colour asked back, has RGB, or is VTE
  AnsweredPaletteColours = 4,  // its secondary attributes are PuTTY's: the 256-colour table
};

// What a device control string answered (Answer bits), from its text between ESC P and ESC \.
std::uint8_t AnswerOfDeviceString(const char* text, int length);

// What the secondary device attributes answered (Answer bits), from their parameters between
// CSI > and c: the terminal's type, version and options.
std::uint8_t AnswerOfSecondaryAttributes(const char* parameters, int length);

// The answers to the question as they come in, judged: what the terminal said of its colours
// before its device attributes; nothing after them counts.
class StartAnswers {
 public:
  // The question has gone out: nothing has come yet.
  void Asked();
  // Notes what an answer said (Answer bits).
  void Note(std::uint8_t answers);
  // True once the device attributes have come: every answer has.
  bool Complete() const { return complete_; }
  // What the terminal said of its colours; NotAsked before the question.
  DirectColourAnswer Colours() const { return colours_; }

 private:
  bool complete_ = false;
  DirectColourAnswer colours_ = DirectColourAnswer::NotAsked;
};

}  // namespace Terminal
