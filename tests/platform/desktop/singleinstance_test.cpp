/*
 * Each test takes a random key and a temporary folder, so that it cannot meet another run. The
 * first start() under a key succeeds and holds the key until its object is destroyed. A start()
 * made meanwhile returns false and wakes the holder, which emits activationRequested and shows its
 * window.
 */
#include "platform/desktop/singleinstance.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QWidget>

namespace {

QString uniqueKey() { return QStringLiteral("dravix-test-") + QUuid::createUuid().toString(QUuid::Id128); }

TEST(SingleInstance, SecondStartWakesTheFirst) {
  QTemporaryDir dir;
  const QString key = uniqueKey();
  desktop::SingleInstance first(key, dir.path());
  ASSERT_TRUE(first.start());
  QWidget window;
  first.setWindow(&window);
  QSignalSpy spy(&first, &desktop::SingleInstance::activationRequested);

  desktop::SingleInstance second(key, dir.path());
  EXPECT_FALSE(second.start());
  EXPECT_FALSE(second.isPrimary());
  // wait() returns false when the signal came before it was called, so a count of 1 passes too.
  EXPECT_TRUE(spy.wait(3000) || spy.count() == 1);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_TRUE(window.isVisible());
}

TEST(SingleInstance, FreeAgainAfterTheFirstEnds) {
  QTemporaryDir dir;
  const QString key = uniqueKey();
  {
    desktop::SingleInstance first(key, dir.path());
    ASSERT_TRUE(first.start());
  }
  desktop::SingleInstance next(key, dir.path());
  EXPECT_TRUE(next.start());
}

TEST(SingleInstance, OtherKeysDoNotMeet) {
  QTemporaryDir dir;
  desktop::SingleInstance a(uniqueKey(), dir.path());
  desktop::SingleInstance b(uniqueKey(), dir.path());
  EXPECT_TRUE(a.start());
  EXPECT_TRUE(b.start());
}

}  // namespace
