// The magazine allocates no memory while it runs: a whole tour of menu, list and viewer through a
// host that itself allocates nothing, counted through this test program's operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/Dos.h"
#include "platform/Pc.h"
#include "shell/Program.h"
#include "shell/State.h"
#include "support/Workspace.h"

namespace {
std::atomic<long> Allocations{0};
std::atomic<bool> Counting{false};
}  // namespace

// The replacement pairs malloc with free itself; the compiler cannot see that across the calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (Counting) Allocations++;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

struct Ended {
  int Code;
};

// Hands out a fixed list of keystrokes, one per wait, and turns the end into an exception.
class CountingHost : public Pc::Host {
 public:
  CountingHost(const Pc::KeyStroke* keys, int count) : keys_(keys), count_(count) {}
  void WaitForKey() override {
    if (next_ == count_) throw Ended{-1};
    Pc::PushKey(keys_[next_++]);
  }
  void CollectTypedKeys() override {}
  void Beep() override {}
  [[noreturn]] void EndProgram(int exitCode) override { throw Ended{exitCode}; }

 private:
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
  Allocations = 0;
  Counting = true;
  try {
    RunMagazine();
  } catch (const Ended& ended) {
    exitCode = ended.Code;
  }
  Counting = false;
  Pc::AttachHost(nullptr);
  Dos::SetCurrentDirectory(nullptr);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Allocations, 0);
}

}  // namespace
