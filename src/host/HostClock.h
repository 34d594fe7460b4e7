// The clock the hosts keep their own time by (blink phases, key timeouts, frame pacing).
#pragma once

#include <time.h>

namespace HostClock {

// The monotonic clock in milliseconds.
inline long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace HostClock
