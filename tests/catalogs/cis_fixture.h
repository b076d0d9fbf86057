#pragma once
// A fresh store with the central data module, the user "TS" holding the
// rights "001" and "002", the code lists filled, and the catalogue pickers
// installed; helpers to drive windows by keys.

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>
#include <QTest>
#include <functional>

#include "catalogs/catalogs_commands.h"
#include "platform/text/format.h"
#include "platform/ui/modal.h"
#include "tests/core/tdatafixture.h"

// Makes the window the one that has the keyboard.
inline bool activate(QWidget* w) {
  w->activateWindow();
  return QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w->windowHandle(); });
}

// Types text as key presses into the focused control of w.
inline void typeKeys(QWidget* w, const QString& text) {
  for (QChar c : text) {
    const int key = c.toUpper().unicode();
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(key), QString(c), Qt::NoModifier);
  }
}

// Puts the focus into the edit, replaces its text by typing, leaves by Tab.
inline void typeInto(QLineEdit* e, const QString& text, Qt::Key leave = Qt::Key_Tab) {
  e->setFocus();
  e->selectAll();
  if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
  else typeKeys(e, text);
  if (leave != Qt::Key_unknown) QTest::keyClick(e, leave);
}

class CatalogFixture : public TDataFixture {
 protected:
  void SetUp() override {
    TDataFixture::SetUp();
    ASSERT_EQ(Data, &data);
    grant("001");
    grant("002");
    fill("CEN", {"CEN_KOD", "CEN_NAC"},
         {{"A", "Ceník A"}, {"B", "Ceník B"}, {"C", "Ceník C"}, {"D", "Ceník D"}, {"E", "Ceník E"}});
    fill("FUH", {"FUH_FUH", "FUH_NAC"}, {{"H", "Hotově"}, {"P", "Převodem"}, {"S", "Složenkou"}});
    fill("FDO", {"FDO_FDO", "FDO_NAC"}, {{"O", "Osobně"}, {"P", "Poštou"}, {"V", "Vlastní"}});
    fill("ESK", {"ESK_SKU", "ESK_NAC"}, {{"001", "Stavebník"}, {"002", "Obec"}, {"003", "Firma"}});
    fill("ESL", {"ESL_TYP", "ESL_NAC"}, {{"100", "Malý"}, {"200", "Střední"}, {"300", "Velký"}});
    fill("TYP", {"TYP_TYP", "TYP_NAC"}, {{"V01", "Převod"}, {"V02", "Oprava"}, {"V03", "Likvidace"}});
    fill("ORG", {"ORG_KOD", "ORG_NAC"}, {{"0001", "Centrála"}, {"0002", "Brno"}, {"0003", "Ostrava"}});
    fill("SSK", {"SSK_SKU", "SSK_NAC"}, {{"000", "Bez skupiny"}, {"010", "Bednění"}, {"020", "Lešení"}});
    fill("SDR", {"SDR_SKU", "SDR_NAC"}, {{"000", "Bez druhu"}, {"100", "Majetek"}, {"200", "Spotřeba"}});
    fill("SPK", {"SPK_SKU", "SPK_NAC"}, {{"000", "Bez podskupiny"}, {"001", "Panely"}, {"002", "Stojky"}});
    fill("SVR", {"SVR_CIS", "SVR_NAC"}, {{"ALF", "Alfa"}, {"BET", "Beta"}, {"GAM", "Gama"}});
    fill("MJE", {"MJE_TYP", "MJE_NAC"}, {{"ks", "kusy"}, {"m", "metry"}, {"t", "tuny"}});
    InstallCatalogPickersI();
    // The run's decimal separator after a dialog login.
    text::Format::setDecimalSeparator(QLatin1Char(','));
    ui::Messages::clearRecorded();
  }

  void TearDown() override {
    text::Format::resetToLocale();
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

  // Values of a field over the rows of a table (catalogue key) in the order
  // of an index.
  QStringList column(const QString& key, const QString& field, const QString& index = {}) {
    db::Table t(data.database(), key);
    if (!t.open()) return {};
    if (!index.isEmpty()) t.setIndex(index);
    QStringList r;
    for (t.first(); !t.eof(); t.next()) r << t[field].asString();
    return r;
  }

  // A field of the row found by key on an index.
  QVariant fieldOf(const QString& key, const QString& index, const QVariantList& keys,
                   const QString& field) {
    db::Table t(data.database(), key);
    if (!t.open()) return {};
    t.setIndex(index);
    if (!t.findKey(keys)) return {};
    return t[field].value();
  }

  // The next window of that class is answered by act; the window's own
  // result (what its keys and buttons set) is returned.
  // The window gets the keyboard while the script acts; once it has closed,
  // the window that had the keyboard before gets it back (the offscreen
  // platform activates no window by itself).
  static void expectWindow(const QString& cls, std::function<void(QDialog&)> act) {
    ui::Modal::expect(cls, [cls, act](QDialog& d) {
      QPointer<QWindow> before = QGuiApplication::focusWindow();
      EXPECT_TRUE(activate(&d)) << cls.toStdString();
      act(d);
      if (!d.isVisible() && before && before != d.windowHandle() && before->isVisible()) {
        before->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == before; }));
      }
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
};
