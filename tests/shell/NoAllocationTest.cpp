// The magazine allocates no memory while it runs: a whole tour of menu, list and viewer through a
// host that itself allocates nothing, counted by the tests' allocation
// counter (malloc, calloc, realloc and operator new).
#include <gtest/gtest.h>

#include "platform/Dos.h"
#include "platform/Pc.h"
#include "shell/Program.h"
#include "shell/State.h"
#include "support/AllocationCounter.h"
#include "support/Workspace.h"

namespace {

struct Ended {
  int Code;
};

// Hands out a fixed list of keystrokes, one per wait, and turns the end into an exception.
class CountingHost : public Pc::Host {
 public:
  CountingHost(const Pc::KeyStroke* keys, int count) : keys_(keys), count_(count) {}
  void WaitForKey() override {
    if (next_ == count_) Throw(-1);
    Pc::PushKey(keys_[next_++]);
  }
  void CollectTypedKeys() override {}
  void Beep() override {}
  [[noreturn]] void EndProgram(int exitCode) override { Throw(exitCode); }

 private:
  // Stops the count first: the exception's own memory is the test's, not the magazine's.
  [[noreturn]] static void Throw(int exitCode) {
    AllocationCounter::Stop();
    throw Ended{exitCode};
  }

  const Pc::KeyStroke* keys_;
  int count_;
  int next_ = 0;
};

TEST(Memory, ATourThroughEveryScreenAllocatesNothing) {
  Workspace workspace;
  workspace.CopyBuiltProgram();
  const Pc::KeyStroke up{0, 72}, down{0, 80}, pageDown{0, 81}, end{0, 79}, enter{13, 28},
      escape{27, 1};
  const Pc::KeyStroke tour[] = {down,   down, enter,  down,   enter, pageDown, pageDown,
                                end,    up,   escape, up,     enter, pageDown, escape,
                                escape, down, enter,  escape, escape};
  CountingHost host(tour, static_cast<int>(sizeof tour / sizeof tour[0]));
  Pc::ResetMachine();
  ResetProgramState();
  Dos::CloseAllFiles();
  Dos::SetCurrentDirectory(workspace.Path().c_str());
  Pc::AttachHost(&host);
  int exitCode = -2;
  AllocationCounter::Start();
  try {
    RunProgram();
  } catch (const Ended& ended) {
    exitCode = ended.Code;
  }
  const long allocations = AllocationCounter::Stop();
  Pc::AttachHost(nullptr);
  Dos::SetCurrentDirectory(nullptr);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
