#pragma once
// An installation in a test's folder: its first user, the demo firm's data
// when asked, its branch; false after a failed test check naming the reason.

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include "core/tdata.h"
#include "tests/support/embedded.h"
#include "tools/installation.h"

inline bool Instalace(const QString& slozka, const QString& uzivatel, bool demo = false,
                      const QString& pobocka = QStringLiteral("0001")) {
  InstallOptions o;
  o.folder = slozka;
  o.demo = demo;
  o.userName = uzivatel;
  o.branch = pobocka;
  QString err;
  const bool ok = CreateInstallation(o, &err);
  EXPECT_TRUE(ok) << err.toStdString();
  return ok;
}

// The demo firm's installation, its first user "novak".
inline bool DemoInstalace(const QString& slozka) {
  return Instalace(slozka, QStringLiteral("novak"), true);
}

// The store of the branch of the installation in slozka opened on d as the
// program opens it, the branch's code set first; false after a failed test
// check naming the reason.
inline bool OtevriPobocku(TData& d, const QString& slozka, const QString& pobocka) {
  const bool kod = d.database().setBranchCode(pobocka);
  EXPECT_TRUE(kod) << pobocka.toStdString();
  if (!kod) return false;
  const bool ok = d.database().open(embeddedStoreAsProgram(QDir(slozka).filePath(pobocka)));
  EXPECT_TRUE(ok) << d.database().lastError().toStdString();
  return ok;
}
