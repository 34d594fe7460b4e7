// The console's colour table for the run: the VGA's 16 colours put in by each way of writing the
// table in turn until the console reads back as holding them, and the user's own table given back
// at the end. Some consoles take no table at all (Wine's keeps its own, answering yes): then the
// table says so and the console is left as it was.
#pragma once

#include <cstdint>

#include "host/console/Device.h"

namespace Console {

class ColourTable {
 public:
  // Saves the console's table and writes the colours (0xRRGGBB, in attribute order); true when
  // the console then holds them, false when it keeps its own or its table cannot be read.
  bool Take(Device& console, const std::uint32_t (&colours)[16]);
  // Gives the saved table back, when the run changed it.
  void GiveBack(Device& console);
  // True when the console shows the colours taken.
  bool Shown() const { return shown_; }

 private:
  std::uint32_t saved_[16] = {};
  bool changed_ = false;
  bool shown_ = false;
};

}  // namespace Console
