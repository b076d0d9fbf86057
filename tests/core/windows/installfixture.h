#pragma once
#include "tests/platform/db/pgstore.h"
// A real installation in a temporary folder (configuration, embedded store
// with its first rows, the first user "NOVAK", code "001", of group "SPR"
// holding every right), named by DRAVIX_HOME, and start-up run on it as the
// program does.
// The OS logon name seen by the login is the fixture's logonName.

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/config.h"
#include "core/ffenginemanager.h"
#include "core/password.h"
#include "core/tdata.h"
#include "core/windows/spusteni.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "tests/support/keys.h"
#include "tools/installation.h"

class InstallFixture : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::unique_ptr<TFFEngineManager> engine;
  std::unique_ptr<TData> data;

  static QString& logonName() {
    static QString name;
    return name;
  }
  static QString logonSource() { return logonName(); }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("DRAVIX_HOME", dir.path().toUtf8());
    logonName() = QStringLiteral("novak");
    text::Format::resetToLocale();
    ui::Modal::reset();
    ui::Messages::startRecording();
  }

  void TearDown() override {
    data.reset();
    engine.reset();
    ui::Messages::stopRecording();
    ui::Modal::reset();
    text::Format::resetToLocale();
    qunsetenv("DRAVIX_HOME");
  }

  // Creates the installation; in dialog mode NOVAK's password is "Tajne1".
  void install(bool loginDialog) {
    InstallOptions o;
    o.folder = dir.path();
    o.loginDialog = loginDialog;
    o.userName = QStringLiteral("NOVAK");
    o.password = QStringLiteral("Tajne1");
    o.fullName = QStringLiteral("Novák Jan");
    QString err;
    ASSERT_TRUE(CreateInstallation(o, &err)) << err.toStdString();
    ui::Messages::clearRecorded();
  }

  // Replaces (or adds) a key of Ostrel.ini.
  void setIni(const QString& key, const QString& value) {
    QFile f(dir.filePath(QStringLiteral("Ostrel.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    QRegularExpression line(QStringLiteral("(?im)^%1=.*$").arg(key));
    const QString entry = key + QLatin1Char('=') + value;
    if (text.contains(line)) text.replace(line, entry);
    else text += entry + QStringLiteral("\r\n");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
  }

  // Works on the store on a connection of its own (before or after start).
  void withStore(const std::function<void(TData&)>& fn) {
    TData d;
    db::ConnectionSpec spec;
    spec.kind = db::ConnectionSpec::Kind::Embedded;
    spec.folder = dir.filePath(QStringLiteral("0001"));
    ASSERT_TRUE(d.database().open(spec)) << d.database().lastError().toStdString();
    fn(d);
  }

  // Sets fields of the user row with that code.
  void setUser(const QString& kod, const std::vector<std::pair<QString, QVariant>>& values) {
    withStore([&](TData& d) {
      db::Table& u = d.ffUzivatele;
      ASSERT_TRUE(u.open());
      ASSERT_TRUE(u.locate(QStringLiteral("USR_KOD"), kod));
      u.edit();
      for (const auto& [f, v] : values) u[f] = v;
      ASSERT_TRUE(u.post()) << u.lastError().toStdString();
    });
  }

  QString userField(const QString& kod, const QString& field) {
    QString r;
    withStore([&](TData& d) {
      db::Table& u = d.ffUzivatele;
      ASSERT_TRUE(u.open());
      ASSERT_TRUE(u.locate(QStringLiteral("USR_KOD"), kod));
      r = u[field].asString();
      // The password hash is never read with its row: as the store keeps it.
      if (u[field].def().secret)
        r = dbtest::storedValue(d.database().spec(),
                                QStringLiteral("SELECT %1 FROM %2 WHERE USR_KOD = '%3'")
                                    .arg(field, d.database().physicalName(QStringLiteral("USR")), kod));
    });
    return r;
  }

  // Start-up as the program entry runs it; SpustData's result.
  bool start() {
    data.reset();  // a new start replaces the modules of the last one
    engine.reset();
    engine = std::make_unique<TFFEngineManager>(programFolder());
    SpustSpravce(*engine);
    data = std::make_unique<TData>();
    data->LogonNameSource = &InstallFixture::logonSource;
    return SpustData(*data, engine.get());
  }

  static QStringList messages() { return ui::Messages::texts(); }
  static void clearMessages() { ui::Messages::clearRecorded(); }

  // The next window of class W gets the keyboard and is answered by act;
  // its own keys and buttons decide its result.
  template <class W>
  static void expect(const std::function<void(W&)>& act) {
    ui::Modal::expect(QString::fromLatin1(W::staticMetaObject.className()), [act](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      act(dynamic_cast<W&>(d));
      return ui::Modal::OwnResult;
    });
  }
};
