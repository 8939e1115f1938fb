#include "common/capacity.hpp"

#include <cstdio>
#include <cstdlib>

namespace common {

void capacity_fail(const char* routine, const char* item, int value, int limit) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s = %d exceeds its limit %d\n", routine, item, value, limit);
  std::exit(1);
}

}  // namespace common
