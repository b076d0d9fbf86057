#pragma once
// A fresh store with the central data module, the user "TS" holding the
// rights "001" and "002", the code lists filled, and the catalogue pickers
// installed; helpers to drive windows by keys.

#include <QStringList>
#include <QVariant>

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
};
