#pragma once
// An installation in a test's folder: its first user, the demo firm's data
// when asked; false after a failed test check naming the reason.

#include <gtest/gtest.h>

#include <QString>

#include "tools/installation.h"

inline bool Instalace(const QString& slozka, const QString& uzivatel, bool demo = false) {
  InstallOptions o;
  o.folder = slozka;
  o.demo = demo;
  o.userName = uzivatel;
  QString err;
  const bool ok = CreateInstallation(o, &err);
  EXPECT_TRUE(ok) << err.toStdString();
  return ok;
}

// The demo firm's installation, its first user "novak".
inline bool DemoInstalace(const QString& slozka) {
  return Instalace(slozka, QStringLiteral("novak"), true);
}
