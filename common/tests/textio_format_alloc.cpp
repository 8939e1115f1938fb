// A format whose parse runs out of memory: the exception leaves nothing of
// the format allocated. Every allocation of this program goes through the
// counting operator new below, which can be told to fail an allocation to
// come; the test fails each allocation of a parse in turn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "common/textio.hpp"

namespace {

long g_live = 0;     // blocks allocated and not yet freed
long g_fail_in = 0;  // the allocation that fails, counted from the next one (1); 0: none

}  // namespace

void* operator new(std::size_t n) {
  if (g_fail_in > 0 && --g_fail_in == 0) throw std::bad_alloc();
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  ++g_live;
  return p;
}

// Not inlined: the compiler would see free() meet a pointer of operator new.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  --g_live;
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

TEST(FormatAllocation, AParseThatRunsOutOfMemoryLeavesNothingAllocated) {
  // Texts long enough to be allocated, with literals and data items, and
  // one that is not a format (its parse builds the error text).
  const char* const texts[] = {
      "(' ','a literal longer than any short string',I5,2F10.4,' and a second literal ',E16.5)",
      "(' ','a literal longer than any short string',I5,2F10.4,Q7)",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    int failures = 0;
    for (long k = 1;; ++k) {
      const long live = g_live;
      bool parsed = false;
      g_fail_in = k;
      try {
        common::Format f(text);
        parsed = true;
      } catch (const std::bad_alloc&) {
        ++failures;
      }
      g_fail_in = 0;
      EXPECT_EQ(g_live, live) << "allocation " << k << " failed";
      if (parsed) break;
    }
    EXPECT_GE(failures, 3);  // the format itself, its text and its items at least
  }
}

}  // namespace
