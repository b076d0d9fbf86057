#pragma once
// A fresh embedded store in a temporary folder with the central data module
// on it, a logged-in user and today fixed at 15.12.2026. Each test gets its
// own store.

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "tests/support/fixturehooks.h"

class TDataFixture : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  TData data;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    text::Clock::setFixed(QDate(2026, 12, 15));
    const db::ConnectionSpec spec = storeSpec();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(data.database().open(spec)) << data.database().lastError().toStdString();
    data.UzivatelInicialy = QStringLiteral("TS");
    data.UzivatelKod = QStringLiteral("TS");
    testsupport::zacatekFixture();
  }

  void TearDown() override {
    testsupport::konecFixture();
    text::Clock::reset();
  }

  // The store of the test: embedded in dir, unless a suite that runs on
  // both engines says otherwise.
  virtual db::ConnectionSpec storeSpec() {
    db::ConnectionSpec spec;
    spec.kind = db::ConnectionSpec::Kind::Embedded;
    spec.folder = dir.path();
    spec.schema = db::ConnectionSpec::Schema::Create;  // a new store, as the installation makes it
    return spec;
  }

  // The store as its owner has it: where a test sets up what a clerk's
  // station may not write (users, groups and rights). The store of the
  // test, unless a suite that runs on both engines says otherwise.
  virtual db::Database& adminDatabase() { return data.database(); }
  static bool adminTable(const char* key) {
    for (const char* k : {"USR", "UGR", "URS", "URT"})
      if (qstrcmp(key, k) == 0) return true;
    return false;
  }

  // A new row of the table key with the values.
  using Fields = std::vector<std::pair<const char*, QVariant>>;
  void put(const char* key, const Fields& values) {
    db::Table t(adminTable(key) ? adminDatabase() : data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    t.append();
    for (const auto& [f, v] : values) t[f] = v;
    ASSERT_TRUE(t.post()) << key << ": " << t.lastError().toStdString();
  }

  // A new item card with a stock row for each variant. Figures of the card
  // and the stock rows start at 0.
  void addCard(const QString& kav, const QStringList& variants = {QStringLiteral("01")},
               const QString& name = QStringLiteral("Zkušební položka"), double price = 100.0,
               double vat = 21.0, bool stockItem = true) {
    db::Table sor(data.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    sor.append();
    sor["SOR_KAV"] = kav;
    sor["SOR_NAC"] = name;
    sor["SOR_PC1"] = price;
    sor["SOR_DAN"] = vat;
    sor["SOR_SKL"] = stockItem;
    sor["SOR_MJE"] = QStringLiteral("ks");
    sor["SOR_MJK"] = 1.0;
    ASSERT_TRUE(sor.post()) << sor.lastError().toStdString();
    db::Table skl(data.database(), QStringLiteral("SKL"));
    ASSERT_TRUE(skl.open());
    for (const QString& v : variants) {
      skl.append();
      skl["SKL_KAV"] = kav;
      skl["SKL_IND"] = v;
      ASSERT_TRUE(skl.post()) << skl.lastError().toStdString();
    }
  }

  // A customer with one site.
  void addSite(const QString& ext, const QString& pos,
               const QString& firm = QStringLiteral("Stavba Zkušební")) {
    db::Table odb(data.database(), QStringLiteral("EXT"));
    ASSERT_TRUE(odb.open());
    odb.setIndex(QStringLiteral("KOD"));
    if (!odb.findKey({ext})) {
      odb.append();
      odb["EXT_KOD"] = ext;
      odb["EXT_NAC"] = firm;
      ASSERT_TRUE(odb.post()) << odb.lastError().toStdString();
    }
    db::Table pob(data.database(), QStringLiteral("EXP"));
    ASSERT_TRUE(pob.open());
    pob.append();
    pob["POS_HLA"] = ext;
    pob["POS_KOD"] = pos;
    pob["POS_FIR"] = firm;
    ASSERT_TRUE(pob.post()) << pob.lastError().toStdString();
  }

  // Rows of a table (by catalogue key) on a cursor of its own.
  qint64 rowCount(const QString& key) {
    db::Table t(data.database(), key);
    if (!t.open()) return -1;
    return t.recordCount();
  }
  // Rows of a table (by catalogue key) whose field holds the value.
  qint64 count(const char* key, const char* field, const QString& value) {
    db::Table t(data.database(), QString::fromLatin1(key));
    if (!t.open()) return -1;
    qint64 n = 0;
    for (t.first(); !t.eof(); t.next())
      if (t[field].asString() == value) ++n;
    return n;
  }

  // Field values of one row, by field name.
  using Values = QMap<QString, QVariant>;

  static Values rowValues(db::Table& t) {
    Values v;
    if (t.eof() && t.bof()) return v;
    for (const auto& f : t.fieldDefs()) v.insert(f.name, t[f.name].value());
    return v;
  }

  // Sets fields of the row found by key on the table's first (key) index:
  // SOR by card, SKL by card and variant, EXT by code.
  void setFields(const QString& key, const QVariantList& keyValues,
                 std::initializer_list<std::pair<const char*, QVariant>> values) {
    db::Table t(data.database(), key);
    ASSERT_TRUE(t.open());
    t.setIndex(key == QLatin1String("EXT") || key == QLatin1String("EXP") ? QStringLiteral("KOD")
                                                                           : QStringLiteral("KAV"));
    ASSERT_TRUE(t.findKey(keyValues)) << key.toStdString();
    t.edit();
    for (const auto& [name, value] : values) t[QString::fromLatin1(name)] = value;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }

  // A row of a stock journal ("DEN" or "DEP") of card and variant: 0 is the
  // row posted last, 1 the one before, ...
  Values journalRow(const QString& key, const QString& kav, const QString& ind, int back = 0) {
    db::Table t(data.database(), key);
    if (!t.open()) return {};
    t.setIndex(QStringLiteral("STA"));
    if (!t.findKey({kav, ind})) return {};
    for (int i = 0; i < back; ++i) t.next();
    if (t.eof() || t["DEN_KAV"].asString() != kav || t["DEN_IND"].asString() != ind) return {};
    return rowValues(t);
  }

  // The newest loan-journal row of a rental account.
  Values loanRow(const QString& ext, const QString& pos, const QString& kav) {
    db::Table t(data.database(), QStringLiteral("ZAP"));
    if (!t.open()) return {};
    t.setIndex(QStringLiteral("STA"));
    if (!t.findKey({ext, pos, kav})) return {};
    return rowValues(t);
  }

  // The rental account of a site and card.
  Values account(const QString& ext, const QString& pos, const QString& kav) {
    db::Table t(data.database(), QStringLiteral("SKP"));
    if (!t.open()) return {};
    t.setIndex(QStringLiteral("KAV"));
    if (!t.findKey({ext, pos, kav})) return {};
    return rowValues(t);
  }

  // Opening figure + every journal row of a variant (DEN: SKL_POC, DEP: SKL_POP).
  double journalSum(const QString& key, const QString& kav, const QString& ind) {
    db::Table skl(data.database(), QStringLiteral("SKL"));
    skl.open();
    skl.setIndex(QStringLiteral("KAV"));
    double s = 0;
    if (skl.findKey({kav, ind}))
      s = skl[key == QLatin1String("DEP") ? "SKL_POP" : "SKL_POC"].asFloat();
    db::Table t(data.database(), key);
    t.open();
    t.setIndex(QStringLiteral("KAV"));
    t.setRange({kav, ind}, {kav, ind});
    for (t.first(); !t.eof(); t.next()) s += t["DEN_KUS"].asFloat();
    return s;
  }

  // Sum of the loan-journal quantities of a rental account.
  double loanSum(const QString& ext, const QString& pos, const QString& kav) {
    db::Table t(data.database(), QStringLiteral("ZAP"));
    t.open();
    t.setIndex(QStringLiteral("KAV"));
    t.setRange({ext, pos, kav}, {ext, pos, kav});
    double s = 0;
    for (t.first(); !t.eof(); t.next()) s += t["ZAP_KUS"].asFloat();
    return s;
  }

  // Stock figures of a card and its variants.
  struct Figures {
    QMap<QString, double> sta, stp, poc, pop;  // by variant
    double sorSta = 0, sorMaj = 0, sorPuj = 0, sorPbl = 0, sorVol = 0;
    QDate ppo;
  };
  Figures figures(const QString& kav) {
    Figures f;
    db::Table sor(data.database(), QStringLiteral("SOR"));
    sor.open();
    sor.setIndex(QStringLiteral("KAV"));
    if (sor.findKey({kav})) {
      f.sorSta = sor["SOR_STA"].asFloat();
      f.sorMaj = sor["SOR_MAJ"].asFloat();
      f.sorPuj = sor["SOR_PUJ"].asFloat();
      f.sorPbl = sor["SOR_PBL"].asFloat();
      f.sorVol = sor["SOR_VOL"].asFloat();
      f.ppo = sor["SOR_PPO"].asDate();
    }
    db::Table skl(data.database(), QStringLiteral("SKL"));
    skl.open();
    skl.setIndex(QStringLiteral("KAV"));
    skl.setRange({kav}, {kav});
    for (skl.first(); !skl.eof(); skl.next()) {
      const QString ind = skl["SKL_IND"].asString();
      f.sta[ind] = skl["SKL_STA"].asFloat();
      f.stp[ind] = skl["SKL_STP"].asFloat();
      f.poc[ind] = skl["SKL_POC"].asFloat();
      f.pop[ind] = skl["SKL_POP"].asFloat();
    }
    return f;
  }

  // Every row of the item, stock, journal and rental-account tables, to
  // compare a store before and after.
  using Snapshot = QMap<QString, QStringList>;
  Snapshot snapshot(const QStringList& keys = {"SOR", "SKL", "DEN", "DEP", "ZAP", "SKP"}) {
    Snapshot s;
    for (const QString& key : keys) {
      db::Table t(data.database(), key);
      if (!t.open()) continue;
      QStringList rows;
      for (t.first(); !t.eof(); t.next()) {
        QStringList vals;
        for (const auto& f : t.fieldDefs()) vals << t[f.name].value().toString();
        rows << vals.join(QLatin1Char('|'));
      }
      s.insert(key, rows);
    }
    return s;
  }
};

