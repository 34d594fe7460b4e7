// The wheel's rows: three a notch, fractions added up, a key at a time, a turn back at once.
#include "host/WheelScroll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The keys the accumulator gives until it has no whole row: "D" for Down, "U" for Up.
std::string Drain(WheelScroll::Accumulator& wheel) {
  std::string keys;
  Pc::KeyStroke key{};
  while (wheel.TakeKey(key)) {
    EXPECT_EQ(key.Char, 0);
    keys += key.Scan == 80 ? "D" : key.Scan == 72 ? "U" : "?";
  }
  return keys;
}

TEST(WheelScroll, NotchesAndFractionsBecomeOneKeyARow) {
  WheelScroll::Accumulator wheel;
  wheel.AddNotches(1);
  EXPECT_EQ(Drain(wheel), "DDD");
  wheel.AddNotches(-2);
  EXPECT_EQ(Drain(wheel), "UUUUUU");
  // A trackpad's thirds of a notch add up to whole rows, the rest waits for more.
  for (int i = 0; i < 3; i++) wheel.AddNotches(1.0 / 9);
  EXPECT_EQ(Drain(wheel), "D");
  wheel.AddRows(0.6);
  EXPECT_EQ(Drain(wheel), "");
  wheel.AddRows(0.4);
  EXPECT_EQ(Drain(wheel), "D");
}

TEST(WheelScroll, ATurnBackAnswersAtOnceAndASpinIsBounded) {
  WheelScroll::Accumulator wheel;
  wheel.AddNotches(2);
  Pc::KeyStroke key{};
  ASSERT_TRUE(wheel.TakeKey(key));
  wheel.AddRows(-1);  // the five rows still waiting down are dropped
  EXPECT_EQ(Drain(wheel), "U");
  wheel.AddNotches(100);
  EXPECT_EQ(Drain(wheel).size(), static_cast<std::size_t>(WheelScroll::MostRowsWaiting));
}

}  // namespace
