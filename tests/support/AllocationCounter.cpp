// The allocation counter. In a plain build it puts its own malloc, calloc and realloc in front of
// the C library's (which does the work), and the C++ library's operator new takes its memory from
// that malloc; under the address sanitizer, whose allocator owns the heap and serves operator new
// itself, it asks the sanitizer to report every allocation instead.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define ZOL_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOL_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {
std::atomic<long> Allocations{0};
std::atomic<bool> Counting{false};

// Notes one allocation, while counting is on.
void Count() {
  if (Counting.load(std::memory_order_relaxed)) Allocations.fetch_add(1);
}
}  // namespace

#if defined(ZOL_SANITIZER_ALLOCATOR)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {
// Called by the sanitizer's allocator for every allocation it makes for the program.
void OnMalloc(const volatile void*, std::size_t) {
  Count();
}
// Called for every release; releases are not counted.
void OnFree(const volatile void*) {}
// Installs the hooks once, before the first count.
void InstallHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  (void)installed;
}
}  // namespace

#else

// The C library's own allocator, under the names it exports for those who wrap it.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* memory, std::size_t size);

namespace {
// Nothing to install: the functions below are in place from the start.
void InstallHooks() {}
}  // namespace

// malloc for the whole program, the C library's and the C++ library's calls included.
extern "C" void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}

// calloc, counted as malloc is.
extern "C" void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}

// realloc, counted as malloc is: a larger block may be a new one.
extern "C" void* realloc(void* memory, std::size_t size) {
  Count();
  return __libc_realloc(memory, size);
}

#endif

namespace AllocationCounter {

void Start() {
  InstallHooks();
  Allocations = 0;
  Counting = true;
}

long Stop() {
  Counting = false;
  return Allocations.load();
}

}  // namespace AllocationCounter
