// The disk's pace through a host's own wait (the page's, whose sleeps would spin): the bytes run
// ahead of their schedule until a millisecond of it is due, and only then is the host asked to
// wait, for what is due.
#include <gtest/gtest.h>

#include <vector>

#include "disk/Pace.h"
#include "platform/Dos.h"

namespace {

std::vector<int> Asked;  // the waits the host was asked for, in microseconds

void RecordWait(int microseconds) {
  Asked.push_back(microseconds);
}

// Paces bytes at the PC's rate with a host wait that returns at once, so that the schedule runs
// ahead of the clock; the host's wait and the delay are taken off again at the end.
class PaceThroughHost : public ::testing::Test {
 protected:
  void SetUp() override {
    Asked.clear();
    Dos::ResetPace();
    Dos::SetByteTransferDelay(Dos::PcDiskByteMicroseconds);
    Dos::SetPaceWait(RecordWait);
  }
  void TearDown() override {
    Dos::EndPacedRun();
    Dos::SetPaceWait(nullptr);
    Dos::SetByteTransferDelay(0);
  }
};

TEST_F(PaceThroughHost, AsksOnlyForWaitsOfAMillisecondOrMoreOnceTheyAreDue) {
  constexpr int Bytes = 2000;  // 120 ms of the PC's disk, paced in well under that here
  for (int i = 0; i < Bytes; i++) Dos::PaceByte();
  ASSERT_FALSE(Asked.empty()) << "the host was never asked to wait";
  EXPECT_LE(Asked.size(), static_cast<std::size_t>(Bytes));
  for (const int microseconds : Asked) EXPECT_GE(microseconds, 1000);
  // Until a millisecond of the schedule is due the bytes run on: the first ask comes after the
  // sixteenth byte at the earliest (16 x 60 us is under a millisecond).
  EXPECT_LE(Asked.size(), static_cast<std::size_t>(Bytes - 16));
}

TEST_F(PaceThroughHost, WithoutADelayTheHostIsNeverAsked) {
  Dos::SetByteTransferDelay(0);
  for (int i = 0; i < 100; i++) Dos::PaceByte();
  EXPECT_TRUE(Asked.empty());
}

}  // namespace
