// Linked into the test programs only (tests/CMakeLists.txt): the engines'
// invariants are checked from the program's start (platform/db/invariant.h).
#include "platform/db/invariant.h"

namespace {
[[maybe_unused]] const bool gOn = (db::setInvariantChecks(true), true);
}
