#pragma once
// An installation with the demo firm's data in a test's folder, its first
// user "novak"; false after a failed test check naming the reason.

#include <gtest/gtest.h>

#include <QString>

#include "tools/installation.h"

inline bool DemoInstalace(const QString& slozka) {
  InstallOptions o;
  o.folder = slozka;
  o.demo = true;
  o.userName = QStringLiteral("novak");
  QString err;
  const bool ok = CreateInstallation(o, &err);
  EXPECT_TRUE(ok) << err.toStdString();
  return ok;
}
