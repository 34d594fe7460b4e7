// The fixed control strings the terminal host sends, made from the terminal's capabilities once:
// taking the screen over, and handing the terminal back in the state a shell expects.
#pragma once

#include "vt/Capabilities.h"
#include "vt/Output.h"

namespace Terminal {

struct HostSequences {
  // Colours reset, no scroll region, no line wrap (so that the last cell of a row never wraps),
  // cursor hidden, keypad transmit on (the key strings of the terminal's description), the
  // line-drawing set made switchable where the terminal needs that, then the whole terminal
  // cleared with the cursor at the top left; and the VGA's colours put in the terminal's palette
  // where the host does that.
  OutputBuffer<1024> TakeOver;
  // Colours reset, no scroll region, line wrap on, cursor visible, keypad transmit off; where the
  // cursor is afterwards depends on the terminal, so a cursor move follows; and the terminal's
  // own palette given back where the host had changed it.
  OutputBuffer<1024> Restore;
  // The cursor to a fresh line under the 25 rows of the picture, for the ends that leave the PC's
  // cursor wherever the program had parked it (signals, a suspend, a crash).
  OutputBuffer<64> BelowPicture;
};

// The strings for the terminal, which has the rows given (for its scroll region).
HostSequences MakeHostSequences(const Capabilities& terminal, int terminalRows);

}  // namespace Terminal
