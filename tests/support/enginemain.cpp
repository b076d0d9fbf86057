// Test entry of the engine's test programs: the engine runs without a
// screen, so the program makes no application of windows, only the event
// loop's core. The program's home is a folder of its own, so that a report
// or a history saved by a test lands there and never among the user's
// documents.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/testhome.h"

int main(int argc, char** argv) {
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/dravix-test-home-XXXXXX"));
  DomovTestu(home);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
