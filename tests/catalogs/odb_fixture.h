#pragma once
// The catalog fixture with the rental module's tables, the rights to create
// and edit customers, the number series at 41, and helpers for customers,
// sites and a failing table.

#include <sqlite3.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "tests/core/tdatafixture.h"

namespace odbtest {

// Makes the window the one that has the keyboard.
inline bool activate(QWidget* w) {
  w->activateWindow();
  return QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w->windowHandle(); });
}

// Types text as key presses into w.
inline void typeKeys(QWidget* w, const QString& text) {
  for (QChar c : text) {
    const int key = c.toUpper().unicode();
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(key), QString(c), Qt::NoModifier);
  }
}

// Focuses the edit, replaces its text by typing and leaves it with the key
// (Qt::Key_unknown: stays).
inline void typeInto(QLineEdit* e, const QString& text, Qt::Key leave = Qt::Key_Tab) {
  e->setFocus();
  e->selectAll();
  if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
  else typeKeys(e, text);
  if (leave != Qt::Key_unknown) QTest::keyClick(e, leave);
}

}  // namespace odbtest

using odbtest::activate;
using odbtest::typeInto;
using odbtest::typeKeys;

class OdbFixture : public TDataFixture {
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

  void grant(const char* right, int value = 1) {
    db::Table t(data.database(), QStringLiteral("URS"));
    ASSERT_TRUE(t.open());
    t.setIndex(QStringLiteral("URT"));
    if (t.findKey({QString::fromLatin1(right), data.UzivatelKod})) t.edit();
    else t.append();
    t["URS_URT"] = QString::fromLatin1(right);
    t["URS_KOD"] = data.UzivatelKod;
    t["URS_URS"] = value;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }

  // Rows of a code list: code and name.
  void fill(const char* key, std::pair<const char*, const char*> fields,
            std::initializer_list<std::pair<const char*, const char*>> rows) {
    db::Table t(data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    for (const auto& [code, name] : rows) {
      t.append();
      t[fields.first] = QString::fromUtf8(code);
      t[fields.second] = QString::fromUtf8(name);
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }
  }

  // The next window of that class is answered by act (with the window's own
  // result).
  static void expectWindow(const QString& cls, std::function<void(QDialog&)> act) {
    ui::Modal::expect(cls, [cls, act](QDialog& d) {
      EXPECT_TRUE(activate(&d)) << cls.toStdString();
      act(d);
      return ui::Modal::OwnResult;
    });
  }
  template <class W>
  static void expectWindow(const QString& cls, std::function<void(W&)> act) {
    expectWindow(cls, std::function<void(QDialog&)>([act](QDialog& d) {
                   auto* w = dynamic_cast<W*>(&d);
                   ASSERT_NE(w, nullptr);
                   act(*w);
                 }));
  }

  static QStringList messages() { return ui::Messages::texts(); }

  double counter() {
    db::Table cis(data.database(), QStringLiteral("CIS"));
    cis.open();
    cis.first();
    return cis["CIS_ODB"].asFloat();
  }

  // A customer with its terms and the given sites; EXT_CIS as given.
  void addCustomer(const QString& ext, const QString& name, int cis,
                   const QStringList& sites = {QStringLiteral("001")}) {
    db::Table odb(data.database(), QStringLiteral("EXT"));
    ASSERT_TRUE(odb.open());
    odb.append();
    odb["EXT_KOD"] = ext;
    odb["EXT_NAC"] = name;
    odb["EXT_CIS"] = cis;
    odb["EXT_CEN"] = QStringLiteral("B");
    odb["EXT_CEP"] = QStringLiteral("C");
    odb["EXT_SLE"] = 5.0;
    odb["EXT_FUH"] = QStringLiteral("P");
    odb["EXT_FDO"] = QStringLiteral("O");
    odb["EXT_TY1"] = QStringLiteral("001");
    odb["EXT_TY2"] = QStringLiteral("100");
    odb["EXT_SPL"] = 30.0;
    odb["EXT_KAL"] = QStringLiteral("A");
    ASSERT_TRUE(odb.post()) << odb.lastError().toStdString();
    db::Table pob(data.database(), QStringLiteral("EXP"));
    ASSERT_TRUE(pob.open());
    for (const QString& s : sites) {
      pob.append();
      pob["POS_HLA"] = ext;
      pob["POS_KOD"] = s;
      pob["POS_FIR"] = name + QStringLiteral(" ") + s;
      ASSERT_TRUE(pob.post()) << pob.lastError().toStdString();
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
  void refuseUpdates(const QString& physName) {
    sqlite3* db = nullptr;
    const QByteArray path = dir.filePath(QStringLiteral("dravix.db")).toUtf8();
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    const QByteArray sql = QStringLiteral(
                               "CREATE TRIGGER zamek_%1 BEFORE UPDATE ON \"%1\" BEGIN "
                               "SELECT RAISE(ABORT, 'uzamčeno'); END;")
                               .arg(physName)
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
