// The clock the hosts keep their own time by (blink phases, key timeouts, frame pacing, the
// disk's pace), and the tests wait by.
#pragma once

#include <time.h>

namespace HostClock {

// The monotonic clock in nanoseconds.
inline long long NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The monotonic clock in milliseconds.
inline long long NowMilliseconds() {
  return NowNanoseconds() / 1000000;
}

}  // namespace HostClock
