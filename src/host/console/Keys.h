// The console's key events as the PC's keystrokes: the keys without a character by their
// virtual-key code (the PC's scan code after a character code of 0, as the BIOS gives extended
// keys), characters in code page 437 with the scan code of their key, and Ctrl-C and Ctrl-Break
// as the break key. Also the console's answer to the cursor position question, which arrives as
// typed characters and must never reach the magazine as keys.
#pragma once

#include "host/console/Device.h"
#include "platform/Pc.h"

namespace Console {

// What a key event is to the PC.
enum class KeyMeaning { None, Keystroke, Break };

struct KeyDown {
  KeyMeaning Meaning = KeyMeaning::None;
  Pc::KeyStroke Key{0, 0};
};

// The PC keystroke of a key event; None for a key let go, a modifier alone, or a character code
// page 437 has not.
KeyDown TranslateKey(const KeyEvent& event);

// The cursor position report (ESC [ row ; column R) among typed characters: where one lies in a
// run of reported events, so that the caller drops it. The console puts all of an answer into its
// input at once, so one read holds it whole.
struct AnswerSpan {
  int First = -1;  // the first event of the answer; -1 when there is none
  int End = -1;    // one past its last event (the last character's release included)
  bool Found() const { return First >= 0; }
};

// Finds the first cursor position report in the events from index from on.
AnswerSpan FindPositionReport(const InputEvent* events, int count, int from = 0);

}  // namespace Console
