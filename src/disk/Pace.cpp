// The pace of the PC's disk: a schedule of byte times on the monotonic clock, and the edges of the
// runs of paced bytes that the hosts show the screen at.
#include "disk/Pace.h"

#include <chrono>
#include <thread>

#include "platform/Dos.h"

namespace Dos {

namespace {

using Clock = std::chrono::steady_clock;

int ByteDelayMicroseconds = 0;
Clock::time_point NextByteDue{};  // when the next paced byte may be done
bool PacedRunOn = false;          // paced bytes were done since the last close
PacedRunEdge RunEdge = nullptr;
void* RunEdgeContext = nullptr;
PaceWait HostWait = nullptr;

// The least time of the schedule a host's wait is asked for: its waits may take far longer than
// a byte (a page's timer is rounded to milliseconds), so bytes run ahead until this much is due.
constexpr auto LeastHostWait = std::chrono::milliseconds(1);

// Tells the host of an edge of a run of paced bytes.
void MarkPacedRunEdge() {
  if (RunEdge != nullptr) RunEdge(RunEdgeContext);
}

}  // namespace

// Byte n is not done before n delays from the first. Working to a schedule rather than sleeping a
// delay per byte keeps a loaded machine, whose every short sleep overruns, from stretching the
// copy far beyond its pace: a late byte sleeps not at all.
void PaceByte() {
  if (ByteDelayMicroseconds <= 0) return;
  if (!PacedRunOn) {
    PacedRunOn = true;
    MarkPacedRunEdge();
  }
  constexpr auto RestartAfter = std::chrono::milliseconds(100);  // a pause this long starts anew
  const Clock::time_point now = Clock::now();
  if (now - NextByteDue > RestartAfter) NextByteDue = now;
  NextByteDue += std::chrono::microseconds(ByteDelayMicroseconds);
  if (NextByteDue <= now) return;
  const auto due = NextByteDue - now;
  if (HostWait == nullptr) {
    std::this_thread::sleep_for(due);
  } else if (due >= LeastHostWait) {
    HostWait(static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(due).count()));
  }
}

void EndPacedRun() {
  if (!PacedRunOn) return;
  PacedRunOn = false;
  MarkPacedRunEdge();
}

void ResetPace() {
  PacedRunOn = false;
}

void SetByteTransferDelay(int microseconds) {
  ByteDelayMicroseconds = microseconds;
}

void SetPaceWait(PaceWait wait) {
  HostWait = wait;
}

void SetPacedRunEdge(PacedRunEdge edge, void* context) {
  RunEdge = edge;
  RunEdgeContext = context;
}

}  // namespace Dos
