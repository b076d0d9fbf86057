#pragma once
// Checks of the engines' written invariants (the server transaction's
// states, platform/db/postgres_tx.h). They are compiled in and off: a
// shipped program never turns them on, and then a check costs one test of
// a flag. The test programs turn them on before main (the object of
// invariant_checks_on.cpp, linked into every program of tests/ while the
// CMake option DRAVIX_ASSERT_TX is ON), the stations they start as
// processes of their own included; a broken invariant then ends the
// program with its number and the step that broke it.

#include <QtGlobal>

namespace db {

namespace detail {
extern bool gInvariantChecks;
}
inline bool invariantChecks() { return detail::gInvariantChecks; }
void setInvariantChecks(bool on);
// Ends the program: invariant `number` of `subject` does not hold after
// (or before) `step`, in the state `state`.
[[noreturn]] void invariantBroken(const char* subject, int number, const char* step, const char* state,
                                  const char* file, int line);

}  // namespace db

// broken: the number of the first invariant that does not hold, 0 when all
// do; evaluated only while the checks are on, like state (a const char*).
#define DRAVIX_DB_INVARIANTS(broken, subject, step, state)                                   \
  do {                                                                                       \
    if (Q_UNLIKELY(::db::invariantChecks()))                                                 \
      if (const int dravixBroken_ = (broken))                                                \
        ::db::invariantBroken(subject, dravixBroken_, step, state, __FILE__, __LINE__);      \
  } while (0)
