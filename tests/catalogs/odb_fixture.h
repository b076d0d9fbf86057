#pragma once
// The catalog fixture with the rental module's tables, the rights to create
// and edit customers, the number series at 41, and helpers for customers,
// sites and a failing table.

#include <sqlite3.h>

#include <QPushButton>
#include <memory>

#include "rental/tdatapujc.h"
#include "tests/catalogs/catalog_support.h"

class OdbFixture : public CatalogTestBase {
 protected:
  std::unique_ptr<TDataPujc> pujc;

  void SetUp() override {
    TDataFixture::SetUp();
    ASSERT_EQ(Data, &data);
    ui::Modal::reset();
    fill("CEN", {"CEN_KOD", "CEN_NAC"}, {{"A", "Ceník A"}, {"B", "Ceník B"}, {"C", "Ceník C"},
                                          {"D", "Ceník D"}, {"E", "Ceník E"}});
    fill("FUH", {"FUH_FUH", "FUH_NAC"}, {{"H", "Hotově"}, {"P", "Převodem"}});
    fill("FDO", {"FDO_FDO", "FDO_NAC"}, {{"O", "Osobně"}, {"V", "Vlastní"}});
    fill("ESK", {"ESK_SKU", "ESK_NAC"}, {{"001", "Stavebník"}, {"002", "Obec"}});
    fill("ESL", {"ESL_TYP", "ESL_NAC"}, {{"100", "Malý"}, {"200", "Střední"}});
    fill("SSK", {"SSK_SKU", "SSK_NAC"}, {{"000", "Bez skupiny"}, {"010", "Bednění"}, {"020", "Lešení"}});
    fill("ORG", {"ORG_KOD", "ORG_NAC"}, {{"0001", "Centrála"}, {"0002", "Brno"}, {"0003", "Ostrava"}});
    pujc = std::make_unique<TDataPujc>(data);
    grant("006");
    grant("007");
    db::Table cis(data.database(), QStringLiteral("CIS"));
    ASSERT_TRUE(cis.open());
    cis.append();
    cis["CIS_ODB"] = 41.0;
    ASSERT_TRUE(cis.post());
    ui::Messages::clearRecorded();
  }

  void TearDown() override {
    pujc.reset();
    TDataFixture::TearDown();
  }

  // The next window of that class is answered by act (with the window's own
  // result).
  static void expectWindow(const QString& cls, std::function<void(QDialog&)> act) {
    answerWindow(cls, std::move(act), false);
  }
  template <class W>
  static void expectWindow(const QString& cls, std::function<void(W&)> act) {
    expectWindow(cls, as<W>(std::move(act)));
  }

  double counter() {
    db::Table cis(data.database(), QStringLiteral("CIS"));
    cis.open();
    cis.first();
    return cis["CIS_ODB"].asFloat();
  }

  // A customer with its terms and the given sites; EXT_CIS as given.
  void addCustomer(const QString& ext, const QString& name, int cis,
                   const QStringList& sites = {QStringLiteral("001")}) {
    put("EXT", {{"EXT_KOD", ext},
                {"EXT_NAC", name},
                {"EXT_CIS", cis},
                {"EXT_CEN", "B"},
                {"EXT_CEP", "C"},
                {"EXT_SLE", 5.0},
                {"EXT_FUH", "P"},
                {"EXT_FDO", "O"},
                {"EXT_TY1", "001"},
                {"EXT_TY2", "100"},
                {"EXT_SPL", 30.0},
                {"EXT_KAL", "A"}});
    for (const QString& s : sites) {
      if (HasFatalFailure()) return;
      put("EXP", {{"POS_HLA", ext}, {"POS_KOD", s}, {"POS_FIR", name + QStringLiteral(" ") + s}});
    }
  }

  // Every stored value of a row found by key on the index "KOD".
  Values row(const QString& key, const QVariantList& keys) {
    db::Table t(data.database(), key);
    if (!t.open()) return {};
    t.setIndex(QStringLiteral("KOD"));
    if (!t.findKey(keys)) return {};
    return rowValues(t);
  }

  // Makes every change of the table refuse (a station holding it).
  void refuseUpdates(const QString& physName) { refuse(physName, "UPDATE"); }
  // Makes every statement of that kind ("UPDATE", "INSERT") on the table refuse.
  void refuse(const QString& physName, const char* statement) {
    sqlite3* db = nullptr;
    const QByteArray path = dir.filePath(QStringLiteral("dravix.db")).toUtf8();
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    const QString kind = QString::fromLatin1(statement);
    const QByteArray sql = QStringLiteral(
                               "CREATE TRIGGER zamek_%1_%2 BEFORE %2 ON \"%1\" BEGIN "
                               "SELECT RAISE(ABORT, 'uzamčeno'); END;")
                               .arg(physName, kind)
                               .toUtf8();
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
  }

  // Runs the list window; act does what the user does in it, then Esc.
  template <class W>
  static void runList(W& list, const std::function<void(W&)>& act) {
    ui::Modal::expect(QString::fromLatin1(W::staticMetaObject.className()), [&](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      act(list);
      QTest::keyClick(list.Grid, Qt::Key_Escape);
      return ui::Modal::OwnResult;
    });
    ui::Modal::run(list);
  }

  static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};
