// The rounds of a wait for another program's lock, and the host's hook between them.
#include "disk/LockWait.h"

#include <chrono>
#include <thread>

#include "platform/Dos.h"

namespace Dos {

namespace {

// Short enough that a key or a signal is answered at once, long enough to cost nothing.
constexpr auto RoundLength = std::chrono::milliseconds(10);

WaitRound RoundCall = nullptr;
void* RoundContext = nullptr;

}  // namespace

void WaitOneRound() {
  std::this_thread::sleep_for(RoundLength);
  if (RoundCall != nullptr) RoundCall(RoundContext);
}

void SetWaitRound(WaitRound round, void* context) {
  RoundCall = round;
  RoundContext = context;
}

}  // namespace Dos
