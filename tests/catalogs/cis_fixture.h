#pragma once
// A fresh store with the central data module, the user "TS" holding the
// rights "001" and "002", the code lists filled, and the catalogue pickers
// installed; helpers to drive windows by keys, and to set and read the
// counters and stored document headers.

#include <QMap>
#include <QPoint>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>

#include "catalogs/catalogs_commands.h"
#include "platform/text/format.h"
#include "tests/catalogs/catalog_support.h"

class CatalogFixture : public CatalogTestBase {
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
  // result (what its keys and buttons set) is returned. The window that had
  // the keyboard before gets it back once the window has closed.
  static void expectWindow(const QString& cls, std::function<void(QDialog&)> act) {
    answerWindow(cls, std::move(act), true);
  }
  template <class W>
  static void expectWindow(const QString& cls, std::function<void(W&)> act) {
    expectWindow(cls, as<W>(std::move(act)));
  }
  // The next window of the class W is answered by act.
  template <class W>
  static void next(std::function<void(W&)> act) {
    expectWindow<W>(QString::fromLatin1(W::staticMetaObject.className()), std::move(act));
  }
  // Runs the window W (an overview) as its command does; act does what the
  // user does in it, then Esc closes it.
  template <class W>
  void overview(const std::function<void(W&)>& act) {
    W okno;
    next<W>([&](W& w) {
      act(w);
      press(Qt::Key_Escape);
    });
    ui::Modal::run(okno);
  }

  // The commands a module registers (through its Register... routine), by id.
  using Prikazy = QMap<QString, std::function<void(QWidget*)>>;
  static Prikazy commands(
      void (*registruj)(std::function<void(const QString&, std::function<void(QWidget*)>)>)) {
    Prikazy prikazy;
    registruj([&prikazy](const QString& id, std::function<void(QWidget*)> fn) {
      prikazy.insert(id, std::move(fn));
    });
    return prikazy;
  }
  // A main window shown at 120, 80, for the commands run from it.
  struct HlavniOkno : QWidget {
    HlavniOkno() {
      move(120, 80);
      show();
    }
  };
  // The command run from the main window hlavni opens the window of the
  // class okno: act (when given) looks at it, then Esc closes it. Tells the
  // window's title and its place from the main window.
  struct OknoPrikazu {
    QString titulek;
    QPoint posun;
  };
  static OknoPrikazu runCommand(const std::function<void(QWidget*)>& prikaz, const char* okno,
                                QWidget& hlavni, const std::function<void(QDialog&)>& act = {}) {
    OknoPrikazu o;
    expectWindow(QString::fromLatin1(okno), [&](QDialog& d) {
      o.titulek = d.windowTitle();
      o.posun = d.frameGeometry().topLeft() - hlavni.frameGeometry().topLeft();
      if (act) act(d);
      press(Qt::Key_Escape);
    });
    prikaz(&hlavni);
    return o;
  }

  // The counters of CIS0001 set to the values (its one row made when there
  // is none yet) and a counter as stored.
  void setCounters(std::initializer_list<std::pair<const char*, const char*>> hodnoty) {
    db::Table cis(data.database(), QStringLiteral("CIS"));
    ASSERT_TRUE(cis.open());
    cis.first();
    if (cis.eof()) cis.append();
    else cis.edit();
    for (const auto& [pole, hodnota] : hodnoty) cis[pole] = QString::fromLatin1(hodnota);
    ASSERT_TRUE(cis.post()) << cis.lastError().toStdString();
  }
  QString counter(const char* field) {
    db::Table cis(data.database(), QStringLiteral("CIS"));
    cis.open();
    cis.first();
    return cis[field].asString();
  }

  // The stored header of a document (catalogue key of its table) by number.
  Values stored(const char* key, const QString& cislo) {
    db::Table t(data.database(), QString::fromLatin1(key));
    if (!t.open()) return {};
    t.setIndex(QStringLiteral("DO1"));
    if (!t.findKey({cislo})) return {};
    return rowValues(t);
  }
};
