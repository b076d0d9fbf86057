#pragma once
// A store with the rental, report and transfer modules, the rights of the
// supplier documents, the counters of receipts at 41 and of returns at 17,
// two suppliers and the card 000123 with the variants 01 (10 pieces of
// property stock, purchase price 10) and 02 (none, purchase price 20), sold
// at 119 with VAT 19. Helpers run the overviews and the windows they open
// by scripts that act as the user.

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "controls/dbeditlumeta.h"
#include "platform/ui/grid.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "reports/vybertiskudokladu.h"
#include "stock/skldoklad.h"
#include "stock/skldruh.h"
#include "stock/sklpoledit.h"
#include "stock/sklprehled.h"
#include "tests/reports/moduly_fixture.h"
#include "tests/support/deniky.h"
#include "tests/support/keys.h"
#include "transfer/tdataimport.h"

class SklFixture : public ModulyFixture {
 protected:
  // The windows these tests leave by Esc drop what was typed.
  DroppingTyped zahodit_;
  std::unique_ptr<TDataImport> import;
  const QString karta = QStringLiteral("000123");

  void SetUp() override {
    ModulyFixture::SetUp();
    if (HasFatalFailure()) return;
    import = std::make_unique<TDataImport>(data, *pujc);
    ASSERT_EQ(DataImport, import.get());
    for (const char* r : {"008", "030", "031", "032", "033"}) grant(r);
    data.CestaImport = dir.path() + QStringLiteral("/Import/");
    setCounters({{"CIS_PPD", "41"}, {"CIS_VRP", "17"}});
    supplier("000001", "Alfa Bednění s.r.o.", "Dlouhá 5", "60200", "Brno");
    supplier("000002", "Beta Lešení a.s.", "Krátká 1", "70030", "Ostrava");
    addCard(karta, {QStringLiteral("01"), QStringLiteral("02")}, QStringLiteral("Panel 120"), 119.0,
            19.0);
    setFields(QStringLiteral("SOR"), {karta}, {{"SOR_MAJ", 10.0}});
    // The opening property stock explains the figure (no journal row yet).
    setFields(QStringLiteral("SKL"), {karta, QStringLiteral("01")},
              {{"SKL_STP", 10.0}, {"SKL_POP", 10.0}, {"SKL_SNC", 10.0}});
    setFields(QStringLiteral("SKL"), {karta, QStringLiteral("02")}, {{"SKL_SNC", 20.0}});
    // The first price list includes VAT: lines are posted at their net price.
    {
      db::Table cen(data.database(), QStringLiteral("CEN"));
      ASSERT_TRUE(cen.open());
      cen.first();
      ASSERT_EQ(cen["CEN_KOD"].asString(), QStringLiteral("A"));
      cen.edit();
      cen["CEN_DPH"] = true;
      ASSERT_TRUE(cen.post());
    }
    data.TypCenDph = 1;  // as a window before might have left it
    ui::Messages::clearRecorded();
  }

  void TearDown() override {
    import.reset();
    ModulyFixture::TearDown();
  }

  void supplier(const char* kod, const char* firma, const char* ulice, const char* psc,
                const char* mesto) {
    db::Table t(data.database(), QStringLiteral("DOD"));
    ASSERT_TRUE(t.open());
    t.append();
    t["DOD_KOD"] = QString::fromLatin1(kod);
    t["DOD_FIR"] = QString::fromUtf8(firma);
    t["DOD_ULI"] = QString::fromUtf8(ulice);
    t["DOD_PSC"] = QString::fromLatin1(psc);
    t["DOD_MES"] = QString::fromUtf8(mesto);
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }

  // The next line editor takes card and variant (when not empty) and the
  // pieces and is confirmed with "Zapiš"; when it stays open (a refused
  // quantity) it is left with Esc. *zustal tells whether it stayed open.
  template <class Editor>
  static void line(const QString& kav, const QString& ind, const QString& kusy,
                   bool* zustal = nullptr) {
    next<Editor>([kav, ind, kusy, zustal](Editor& e) {
      if (!kav.isEmpty()) typeInto(e.DBEditLumeta1, kav);
      if (!ind.isEmpty()) typeInto(e.DBEditLumeta2, ind);
      typeInto(e.DBEditLumeta3, kusy, Qt::Key_unknown);
      click(e.Button1);
      const bool open = e.modalResult() == ui::mrNone;
      if (zustal) *zustal = open;
      if (open) press(Qt::Key_Escape);
    });
  }
  // A new line (F2) / a correction of the current line (F4).
  template <class Editor>
  static void newLine(const QString& kav, const QString& ind, const QString& kusy,
                      bool* zustal = nullptr) {
    line<Editor>(kav, ind, kusy, zustal);
    press(Qt::Key_F2);
  }
  template <class Editor>
  static void correct(const QString& kusy, bool* zustal = nullptr) {
    line<Editor>(QString(), QString(), kusy, zustal);
    press(Qt::Key_F4);
  }
  // A new return to customer 000001 from its overview: the line editor
  // (F2) with the card and variant 01 typed is handed to radek; then the
  // document to poRadku, and the document and the overview are closed.
  void vratka(const std::function<void(TVratkaPolEdit&)>& radek,
              const std::function<void(TDokladVratka&)>& poRadku) {
    overview<TVratkyPrehled>([&](TVratkyPrehled&) {
      next<TDokladVratka>([&](TDokladVratka& d) {
        typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
        next<TVratkaPolEdit>([&](TVratkaPolEdit& e) {
          typeInto(e.DBEditLumeta1, karta);
          typeInto(e.DBEditLumeta2, QStringLiteral("01"));
          radek(e);
        });
        press(Qt::Key_F2);
        poRadku(d);
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
  }
  // Moves the document's lines to the row of the variant.
  void toLine(const QString& ind) {
    mem::MemTable& obs = data.DokladObsah;
    ASSERT_TRUE(obs.findKey({karta, ind}));
  }

  // The documents between branches: the rights of their overviews, every
  // stored type an issue type ("0") and the receipt types P01 and P02
  // ("1"), named "Příjem" or, with kodVNazvu, "Příjem P01".
  void pobocky(bool kodVNazvu) {
    for (const char* r : {"034", "035", "036", "037"}) grant(r);
    db::Table typ(data.database(), QStringLiteral("TYP"));
    ASSERT_TRUE(typ.open());
    for (typ.first(); !typ.eof(); typ.next()) {
      typ.edit();
      typ["TYP_SEL"] = QStringLiteral("0");
      ASSERT_TRUE(typ.post());
    }
    for (const char* kod : {"P01", "P02"}) {
      typ.append();
      typ["TYP_TYP"] = QString::fromLatin1(kod);
      typ["TYP_NAC"] = kodVNazvu ? QString::fromUtf8("Příjem ") + QString::fromLatin1(kod)
                                 : QString::fromUtf8("Příjem");
      typ["TYP_SEL"] = QStringLiteral("1");
      ASSERT_TRUE(typ.post());
    }
  }

  // The owner firm's branch unit, as the printed documents head it.
  void ownerUnit() {
    db::Table vla(data.database(), QStringLiteral("VLA"));
    ASSERT_TRUE(vla.open());
    vla.append();
    vla["VLA_JED"] = QStringLiteral("0001");
    vla["VLA_NAC"] = QStringLiteral("Divize 6");
    vla["VLA_ULI"] = QString::fromUtf8("Nádražní 5");
    vla["VLA_MES"] = QStringLiteral("Brno");
    ASSERT_TRUE(vla.post());
  }
  // The preview of one copy, as the user asks for it in the print dialog.
  static void previewOneCopy() {
    next<TVyberTiskuDokladu>([](TVyberTiskuDokladu& v) {
      v.CheckBox2->setChecked(true);
      click(v.Button2);
    });
  }
  // The last printed document from its line od to the signatures, without
  // empty lines.
  QStringList printedBody(qsizetype od) {
    const QStringList l = sestavy->Behy.last().text().split(QLatin1Char('\n'));
    const qsizetype konec = l.indexOf(QString::fromUtf8(
        "[LRT:Zboží vydal, razítko a podpis :][LRT:Zboží přijal, razítko a podpis :]"));
    QStringList r = l.mid(od, konec - od);
    r.removeAll(QString());
    return r;
  }

  // Rental-store journal rows of a document: "code card/variant pieces
  // value" in posting order.
  QStringList journal(const QString& cislo) {
    return deniky::Skladovy(data.database(), "DEP", cislo);
  }

  double stp(const char* ind) { return figures(karta).stp.value(QString::fromLatin1(ind)); }

  // A stored header of a supplier document, for tests that start from one.
  void storedHeader(const char* key, const char* cislo, const char* dod, QDate datum) {
    db::Table t(data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    t.append();
    t["HLA_DO1"] = QString::fromLatin1(cislo);
    t["HLA_ODB"] = QString::fromLatin1(dod);
    t["HLA_NAC"] = QStringLiteral("Uložený název");
    t["HLA_DAT"] = datum;
    t["HLA_DDO"] = datum;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
};
