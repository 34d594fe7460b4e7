// Which way the console host draws: by VT sequences, through the terminal host's presenter, where
// the console really interprets them, else by the classic console calls. A console that turns VT
// processing on may still only store the sequences as cells (Wine's does); one that interprets
// them answers the question for the cursor's position, so the host asks and waits briefly.
#pragma once

#include "host/console/Device.h"

namespace Console {

enum class OutputPath { Classic, VirtualTerminal };

// The question: the cursor position report (DSR 6), answered as ESC [ row ; column R.
constexpr char PositionQuestion[] = "\x1b[6n";
// How long the answer may take: a round trip, a few milliseconds even to a remote terminal.
constexpr int AnswerDeadlineMilliseconds = 150;

// What the choice found: the path, and what the console reported meanwhile that was not the
// answer (keys typed), in order, for the host to take as its first input.
struct OutputChoice {
  static constexpr int KeptCapacity = 32;
  OutputPath Path = OutputPath::Classic;
  InputEvent Kept[KeptCapacity];
  int KeptCount = 0;
};

// Turns VT processing on and asks where the cursor is: VirtualTerminal when the console answers
// within the deadline, else Classic (also when it refuses VT processing, or has gone).
OutputChoice ChooseOutputPath(Device& console,
                              int deadlineMilliseconds = AnswerDeadlineMilliseconds);

}  // namespace Console
