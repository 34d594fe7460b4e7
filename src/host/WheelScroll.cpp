// Wheel movement counted out in whole rows, one key at a time.
#include "host/WheelScroll.h"

#include <algorithm>

#include "platform/PcKeyboard.h"

namespace WheelScroll {

void Accumulator::AddNotches(double notches) {
  AddRows(notches * RowsPerNotch);
}

void Accumulator::AddRows(double rows) {
  // A turn the other way starts afresh, so that a change of direction answers at once.
  if ((rows > 0 && rows_ < 0) || (rows < 0 && rows_ > 0)) rows_ = 0;
  rows_ = std::clamp(rows_ + rows, -double{MostRowsWaiting}, double{MostRowsWaiting});
}

bool Accumulator::TakeKey(Pc::KeyStroke& key) {
  // The small margin lets 1/3 + 1/3 + 1/3 of a notch count as the whole it is meant to be.
  constexpr double Margin = 1e-9;
  if (rows_ >= 1 - Margin) {
    rows_ = std::max(0.0, rows_ - 1);
    key = PcKeyboard::KeyStrokeOf(PcKeyboard::Down);
    return true;
  }
  if (rows_ <= -1 + Margin) {
    rows_ = std::min(0.0, rows_ + 1);
    key = PcKeyboard::KeyStrokeOf(PcKeyboard::Up);
    return true;
  }
  return false;
}

bool Accumulator::TypeRow() {
  Pc::KeyStroke key{0, 0};
  return TakeKey(key) && Pc::PushKey(key);
}

}  // namespace WheelScroll
