// The allocation counter sees every way a program takes memory, so that a count of zero means
// something.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/AllocationCounter.h"

namespace {

// Where the allocations go, so that the compiler cannot leave them out.
void* volatile Sink = nullptr;

TEST(AllocationCounter, CountsMallocCallocReallocAndNew) {
  struct Case {
    const char* Name;
    void (*Allocate)();
  };
  const Case table[] = {
      {"malloc",
       [] {
         Sink = std::malloc(16);
         std::free(Sink);
       }},
      {"calloc",
       [] {
         Sink = std::calloc(4, 16);
         std::free(Sink);
       }},
      {"realloc",
       [] {
         Sink = std::realloc(nullptr, 16);
         std::free(Sink);
       }},
      {"new",
       [] {
         Sink = new int(5);
         delete static_cast<int*>(Sink);
       }},
      {"new[]",
       [] {
         Sink = new char[64];
         delete[] static_cast<char*>(Sink);
       }},
      {"a string",
       [] {
         std::string text(100, 'x');
         Sink = text.data();
       }},
  };
  for (const Case& row : table) {
    SCOPED_TRACE(row.Name);
    AllocationCounter::Start();
    row.Allocate();
    EXPECT_GE(AllocationCounter::Stop(), 1);
  }
  AllocationCounter::Start();
  EXPECT_EQ(AllocationCounter::Stop(), 0);
}

}  // namespace
