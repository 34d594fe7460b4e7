// The console's colour table: written, read back, given back.
#include "host/console/ColourTable.h"

#include <algorithm>
#include <iterator>

namespace Console {

namespace {

using Table = std::uint32_t[16];

// True when the console's table reads back as the colours.
bool Holds(Device& console, const Table& colours) {
  Table now;
  return console.ReadColours(now) && std::equal(std::begin(now), std::end(now), colours);
}

// Writes the table with the window's edges past the window (Windows' console) and, where that
// is refused or changes nothing, on them (others); true once the console holds it.
bool Put(Device& console, const Table& colours) {
  for (const WindowEdges edges : {WindowEdges::PastTheWindow, WindowEdges::OnTheWindow}) {
    if (console.WriteColours(colours, edges) && Holds(console, colours)) return true;
  }
  return false;
}

}  // namespace

bool ColourTable::Take(Device& console, const Table& colours) {
  if (!console.ReadColours(saved_)) return false;  // with no table to give back, none is written
  shown_ = Put(console, colours);
  changed_ = !Holds(console, saved_);
  return shown_;
}

void ColourTable::GiveBack(Device& console) {
  if (changed_) Put(console, saved_);
  changed_ = false;
}

}  // namespace Console
