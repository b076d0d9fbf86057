/*
 * Runs DbTest's own cases once per store; a derived fixture such as EditTest needs its own
 * instantiation.
 */
#include "tests/platform/db/dbfixture.h"

// The whole table-layer suite on both engines.
INSTANTIATE_TEST_SUITE_P(Store, DbTest,
                         ::testing::Values(dbtest::Store::Embedded, dbtest::Store::Server),
                         [](const ::testing::TestParamInfo<dbtest::Store>& i) {
                           // GoogleTest appends this to test names, so it must be unique and
                           // alphanumeric.
                           return i.param == dbtest::Store::Embedded ? "Embedded" : "Server";
                         });
