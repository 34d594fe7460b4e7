// The mouse wheel, a trackpad or a swipe as the reader's scrolling: each notch of a wheel is three
// rows, given to the program as that many Up or Down keys, one at each of its key waits (the
// program throws away keys typed ahead, so they cannot go into the buffer at once). Trackpads and
// swipes move by fractions of a notch; the fractions add up until a whole row is reached.
#pragma once

#include "platform/Pc.h"

namespace WheelScroll {

constexpr double RowsPerNotch = 3;
// The most rows waiting to be scrolled: a wheel spun hard stops about a screen later.
constexpr int MostRowsWaiting = 24;

// Rows the wheel has moved and the program has not yet scrolled.
class Accumulator {
 public:
  // Adds a movement in notches (positive: towards the end of the text, as a wheel turned towards
  // the reader).
  void AddNotches(double notches);
  // Adds a movement in rows (a swipe measured in rows of the screen).
  void AddRows(double rows);
  // The key for the next row to scroll (Down or Up); false when no whole row is waiting.
  bool TakeKey(Pc::KeyStroke& key);
  // Types the key for the next row into the PC's keyboard buffer, at a key wait; false when no
  // whole row is waiting.
  bool TypeRow();

 private:
  double rows_ = 0;  // positive: rows down the text, negative: up; a part of a row included
};

}  // namespace WheelScroll
