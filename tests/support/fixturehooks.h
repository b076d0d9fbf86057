#pragma once
// What a fixture shared by the engine's tests and the windows' tests does
// at its start and end besides its own work: a program with windows
// records the message boxes there (tests/support/testmain.cpp); the
// engine's programs have none to record (tests/support/enginemain.cpp).

#include <functional>

namespace testsupport {
std::function<void()>& priZacatkuFixture();
std::function<void()>& priKonciFixture();
inline void zacatekFixture() {
  if (priZacatkuFixture()) priZacatkuFixture()();
}
inline void konecFixture() {
  if (priKonciFixture()) priKonciFixture()();
}
}  // namespace testsupport
