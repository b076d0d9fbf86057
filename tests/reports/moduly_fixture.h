#pragma once
// The catalog store with the rental and the report modules on it.

#include <QStringList>
#include <memory>

#include "platform/ui/form.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "tests/catalogs/cis_fixture.h"

class ModulyFixture : public CatalogFixture {
 protected:
  std::unique_ptr<TDataPujc> pujc;
  std::unique_ptr<TDataSestavy> sestavy;

  void SetUp() override {
    CatalogFixture::SetUp();
    pujc = std::make_unique<TDataPujc>(data);
    sestavy = std::make_unique<TDataSestavy>(data, *pujc);
    ASSERT_EQ(DataPujc, pujc.get());
    ASSERT_EQ(DataSestavy, sestavy.get());
  }

  // Every print goes to a printer that refuses it, saying TextBezTiskarny().
  static QString TextBezTiskarny() { return QString::fromUtf8("Není k dispozici žádná tiskárna"); }
  void bezTiskarny() {
    sestavy->Sestavy.PrintDevice = [](const report::Document&, const TReportSystem&, QString* e) {
      *e = TextBezTiskarny();
      return false;
    };
  }

  // What F8 and then Esc left in a document whose print found no printer.
  struct TiskBezTiskarny {
    int poTisku = -1;  // the document's result after F8
    bool otevreno = false;
    QStringList zpravy;
    int naKonci = -1;  // after Esc
  };
  static TiskBezTiskarny f8AEsc(ui::Form& d) {
    TiskBezTiskarny t;
    press(Qt::Key_F8);
    t.poTisku = d.modalResult();
    t.otevreno = d.isVisible();
    t.zpravy = messages();
    press(Qt::Key_Escape);
    t.naKonci = d.modalResult();
    return t;
  }
  // The print told why it failed and left the document open; Esc kept it.
  static void expectTiskOdmitnut(const TiskBezTiskarny& t) {
    EXPECT_EQ(t.poTisku, int(ui::mrNone));
    EXPECT_TRUE(t.otevreno);
    EXPECT_EQ(t.zpravy, QStringList{TextBezTiskarny()});
    EXPECT_EQ(t.naKonci, int(ui::mrOk));
  }

  // The print could not read a table (tabulka) of its heading: it told why,
  // went nowhere (its run cancelled) and left the document open; Esc kept it.
  void expectTiskBezTabulky(const TiskBezTiskarny& t, const QString& tabulka) {
    EXPECT_EQ(t.poTisku, int(ui::mrNone));
    EXPECT_TRUE(t.otevreno);
    ASSERT_EQ(t.zpravy.size(), 1) << t.zpravy.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(t.zpravy[0].contains(tabulka)) << t.zpravy[0].toStdString();
    EXPECT_EQ(t.naKonci, int(ui::mrOk));
    ASSERT_FALSE(sestavy->Behy.isEmpty());
    EXPECT_TRUE(sestavy->Behy.last().zrusen) << "nothing of it went out";
  }

  // Each report run so far: its number, a line break and its text.
  QStringList behy() const {
    QStringList texty;
    for (const auto& b : sestavy->Behy)
      texty << QString::number(b.parametry.CisloSestavy) + QLatin1Char('\n') + b.text();
    return texty;
  }

  void TearDown() override {
    sestavy.reset();

    pujc.reset();
    CatalogFixture::TearDown();
  }
};
