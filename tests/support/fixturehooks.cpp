/*
 * Stores the fixtures' start and end hooks, empty until assigned.
 */
#include "tests/support/fixturehooks.h"

namespace testsupport {
std::function<void()>& priZacatkuFixture() {
  // Built on first call, so static initializers can set it.
  static std::function<void()> fn;
  return fn;
}
std::function<void()>& priKonciFixture() {
  static std::function<void()> fn;
  return fn;
}
}  // namespace testsupport
