// The built program on a pseudo-terminal under strace, over a tour of keys: every write() it makes
// to the terminal, grouped by the key it answers, so that tests and the benchmark can count the
// writes and bytes of each key end to end and replay them one write at a time.
#pragma once

#include <string>
#include <vector>

#include "host/headless/Headless.h"
#include "vt/Colours.h"

struct TracedTour {
  // Writes[0]: what the program wrote before the first key (start-up up to the first key wait);
  // Writes[k]: what it wrote after reading key k, up to the next key or its end.
  std::vector<std::vector<std::string>> Writes;
  std::string Error;  // empty when the tour ran through and the program ended with exit code 0
};

// The keys' bytes as an xterm in keypad transmit mode sends them, by the headless host's names
// (Up, Down, PgUp, PgDn, Home, End, Enter, Esc).
std::string XtermKeyBytes(const std::string& name);

// Runs the Zol-05.Exe in the folder with the environment (the program's whole environment), types
// the keys one at a time, each a person's pause after the terminal shows the frame before it
// (frames[k] is the screen after k keys, as the headless host records it; the depth says how the
// colours look), and waits for the end. The trace goes to a file of the folder.
TracedTour RunTracedTour(const std::string& folder, const std::vector<std::string>& environment,
                         const std::vector<std::string>& keyNames,
                         const std::vector<Headless::Frame>& frames, Terminal::ColourDepth depth);
