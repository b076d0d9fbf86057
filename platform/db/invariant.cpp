#include "platform/db/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace db {

namespace detail {
bool gInvariantChecks = false;
}

void setInvariantChecks(bool on) { detail::gInvariantChecks = on; }

void invariantBroken(const char* subject, int number, const char* step, const char* state, const char* file,
                     int line) {
  // Straight to stderr and no further: the engine's state is not what its
  // code counts on, so nothing more of it may run (nor be written).
  std::fprintf(stderr, "%s: invariant %d broken at %s (state %s), %s:%d\n", subject, number, step, state, file,
               line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace db
