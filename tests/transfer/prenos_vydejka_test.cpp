// An issue note to another branch travels through its transfer file: the
// issuing branch writes the note in its windows and exports it from the
// issue-note list; the receiving branch imports the file with F9 of its
// receipt list and gets a receipt; the stock moves on both sides.
#include <QMenu>
#include <QLabel>

#include "tests/transfer/prenos_fixture.h"

namespace {

// Plays one transfer between two branches through the real windows and checks what every stage
// leaves behind. The fixture stocks the issuing branch with two cards; the test writes a note,
// exports it to XML and compares dialog, stock, journal and file text with fixed values. The same
// file is then imported twice: at the issuing branch, which must refuse it, and at a second store
// that stands for the destination. File path and note number are carried from the first half to
// the second, so the stages depend on their order.
class Vydejka : public PrenosFixture {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, because the calls below change cards in the store it
    // prepares.
    PrenosFixture::SetUp();
    // The four-digit amount shows in the file as NC1 1234,50: two decimals, a comma and no
    // thousands separator.
    setFields(QStringLiteral("SKL"), {karta, QStringLiteral("01")}, {{"SKL_SNC", 1234.5}});
    addCard(QStringLiteral("000300"), {QStringLiteral("01")}, QString::fromUtf8("Hák 3.5 m"), 80.0,
            21.0);
    // Five pieces on hand, so that issuing two leaves three. No SKL_SNC is set for this card, and
    // the file shows its NC1 as 0,00.
    setFields(QStringLiteral("SKL"), {QStringLiteral("000300"), QStringLiteral("01")},
              {{"SKL_STP", 5.0}, {"SKL_POP", 5.0}});
  }

  // F9 of the issue-note list and "Export do souboru" in its menu, with the
  // file chosen in the save dialog.
  void exportuj(TVydejkyPrehled& p, const QString& soubor, Dialog* videno) {
    // The answer for the save dialog is prepared before any key is pressed, because the dialog
    // opens inside the Return below and would otherwise find no file chosen.
    vyberSoubor(soubor, videno);
    press(Qt::Key_F9);
    ASSERT_TRUE(p.MenuExport->isVisible());
    // Down moves to the first entry of the opened menu and Return triggers it, so this relies on
    // the export standing first, which the test checks through the menu texts.
    QTest::keyClick(p.MenuExport, Qt::Key_Down);
    QTest::keyClick(p.MenuExport, Qt::Key_Return);
  }
};

TEST_F(Vydejka, AnIssueNoteBecomesAReceiptAtTheBranchItWasIssuedTo) {
  QString cislo, pobocka;
  Dialog d;
  const QString soubor = cesta(QStringLiteral("vydejka.xml"));
  QStringList menu;
  overview<TVydejkyPrehled>([&](TVydejkyPrehled& p) {
    // These steps are handed over before F2 below opens the note window; they run inside it. The
    // number and branch name are copied out there because the labels belong to that window.
    next<TDokladVydejka>([&](TDokladVydejka& w) {
      typeInto(w.DBEditLumeta1, QStringLiteral("0002"));
      pobocka = w.LabelNazev->text();
      typeInto(w.DBEditLumeta2, QStringLiteral("OBJ-7"));
      typeInto(w.DBEditLumeta3, QStringLiteral("V01"));
      newLine<TVydPolEdit>(karta, QStringLiteral("01"), QStringLiteral("4"));
      cislo = w.LabelCislo->text();
      // The grid has the keyboard (Tab from the type field) when the second
      // line is started.
      newLine<TVydPolEdit>(QStringLiteral("000300"), QStringLiteral("01"), QStringLiteral("2"));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
    // Qt keeps the accelerator mark in the action text, so the ampersand is removed before
    // comparing.
    for (QAction* a : p.MenuExport->actions()) menu << a->text().remove(QLatin1Char('&'));
    exportuj(p, soubor, &d);
  });
  EXPECT_EQ(pobocka, QStringLiteral("Brno"));
  EXPECT_EQ(cislo, QStringLiteral("0000000007"));
  EXPECT_EQ(menu, (QStringList{QStringLiteral("Export do souboru"),
                               QString::fromUtf8("Odeslat elektronickou poštou")}));
  EXPECT_EQ(d.titulek, QStringLiteral("Uložení XML File"));
  EXPECT_EQ(d.soubor, QStringLiteral("0000000007.xml"));
  EXPECT_EQ(d.filtry, QStringList{QStringLiteral("XML soubory (*.xml)")});
  // The stock of the issuing branch went down.
  EXPECT_DOUBLE_EQ(stp("01"), 6.0);
  EXPECT_DOUBLE_EQ(figures(QStringLiteral("000300")).stp.value("01"), 3.0);
  // The journal carries amounts without VAT: 119 / 1.19 = 100, times 4 is 400; 80 / 1.21 =
  // 66.1157, times 2 is 132.231. The file below keeps the prices with VAT, 119,00 and 80,00.
  EXPECT_EQ(journal(cislo), (QStringList{"002 000123/01 -4 -400", "002 000300/01 -2 -132.231"}));
  const Values h = stored("VPU", cislo);
  EXPECT_EQ(h["HLA_ORG"].toString(), QStringLiteral("0002"));
  EXPECT_EQ(h["HLA_NAC"].toString(), QStringLiteral("Brno"));
  EXPECT_EQ(h["HLA_TYP"].toString(), QStringLiteral("V01"));
  EXPECT_EQ(h["HLA_DO2"].toString(), QStringLiteral("OBJ-7"));
  // Names are escaped twice. The á and the dot first become character references, and their
  // ampersands are then escaped as XML, which gives &amp;#xE1; and &amp;#x2E; for "Hák 3.5 m".
  EXPECT_EQ(precti(soubor),
            radky({QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"),
                   QStringLiteral("<DOKLAD TYP=\"Vyd\"  VERZE=\"1.00\" >"),
                   QStringLiteral("  <HLAVICKA DOKLAD=\"0000000007\" VYSTAVENO=\"15.12.2026\" "
                                  "STOCK_SOURCE=\"0001\" STOCK_DESTINATION=\"0002\" UCEL=\"V01\" "
                                  "POCET_POLOZEK=\"2\">"),
                   QStringLiteral("  </HLAVICKA>"), QStringLiteral("  <POLOZKY>"),
                   QStringLiteral("    <POLOZKA KARTA=\"000123\" VARIANTA=\"01\" NAZEV=\"Panel "
                                  "120\" NC1=\"1234,50\" PC1=\"119,00\" DPH=\"19\" KUSY=\"4\">"),
                   QStringLiteral("    </POLOZKA>"),
                   QStringLiteral("    <POLOZKA KARTA=\"000300\" VARIANTA=\"01\" "
                                  "NAZEV=\"H&amp;#xE1;k 3&amp;#x2E;5 m\" NC1=\"0,00\" "
                                  "PC1=\"80,00\" DPH=\"21\" KUSY=\"2\">"),
                   QStringLiteral("    </POLOZKA>"), QStringLiteral("  </POLOZKY>"),
                   QStringLiteral("</DOKLAD>")}));
  // The note is for branch 0002: this branch does not take it.
  ui::Messages::clearRecorded();
  overview<TPrijemkyPrehled>([&](TPrijemkyPrehled&) {
    vyberSoubor(soubor);
    press(Qt::Key_F9);
  });
  EXPECT_EQ(messages(), QStringList{TDataImport::ZpravaCiziPobocka(
                            cislo, QStringLiteral("0002"), QStringLiteral("0001"))});
  EXPECT_EQ(rowCount(QStringLiteral("PPU")), 0);

  // Branch 0002, which keeps both cards.
  JinySklad brno(QStringLiteral("0002"));
  {
    // Price 121 and cost 9 differ on purpose from the 119, 80 and 1234,50 in the file, so the
    // receipt figures below show which side they came from. The block closes these tables before
    // the import starts.
    db::Table sor(brno.data.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    db::Table skl(brno.data.database(), QStringLiteral("SKL"));
    ASSERT_TRUE(skl.open());
    for (const char* kav : {"000123", "000300"}) {
      sor.append();
      sor["SOR_KAV"] = QString::fromLatin1(kav);
      sor["SOR_NAC"] = QStringLiteral("Karta v Brně");
      sor["SOR_PC1"] = 121.0;
      sor["SOR_DAN"] = 21.0;
      sor["SOR_SKL"] = true;
      ASSERT_TRUE(sor.post());
      skl.append();
      skl["SKL_KAV"] = QString::fromLatin1(kav);
      skl["SKL_IND"] = QStringLiteral("01");
      skl["SKL_SNC"] = 9.0;
      skl["SKL_STP"] = 1.0;
      skl["SKL_POP"] = 1.0;
      ASSERT_TRUE(skl.post());
    }
  }
  // Must come before the second import: with branch 0001 active the same file was refused above.
  Prepni prepni(brno);
  ui::Messages::clearRecorded();
  QString prijemka;
  overview<TPrijemkyPrehled>([&](TPrijemkyPrehled& p) {
    vyberSoubor(soubor);
    press(Qt::Key_F9);
    // The list stands on the new receipt.
    prijemka = p.druh().hlavicka()["HLA_DO1"].asString();
  });
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(prijemka, QStringLiteral("0000000071"));
  db::Table ppu(brno.data.database(), QStringLiteral("PPU"));
  ASSERT_TRUE(ppu.open());
  ppu.setIndex(QStringLiteral("DO1"));
  ASSERT_TRUE(ppu.findKey({prijemka}));
  // The receipt has its own number in HLA_DO1 and keeps the number of the issue note in HLA_DO2.
  EXPECT_EQ(ppu["HLA_DO2"].asString(), cislo);
  EXPECT_EQ(ppu["HLA_ORG"].asString(), QStringLiteral("0001"));
  EXPECT_EQ(ppu["HLA_NAC"].asString(), QString::fromUtf8("Centrála"));
  EXPECT_EQ(ppu["HLA_TYP"].asString(), QStringLiteral("V01"));
  EXPECT_EQ(ppu["HLA_DVY"].asDate(), QDate(2026, 12, 15));
  // Priced by the receiving branch's cards; its price list "A" is without VAT.
  EXPECT_DOUBLE_EQ(ppu["HLA_PCA"].asFloat(), 6 * 121.0);
  EXPECT_DOUBLE_EQ(ppu["HLA_NCA"].asFloat(), 6 * 9.0);
  db::Table dep(brno.data.database(), QStringLiteral("DEP"));
  ASSERT_TRUE(dep.open());
  dep.setIndex(QStringLiteral("DOK"));
  QStringList radkyPrijemky;
  for (dep.first(); !dep.eof(); dep.next())
    radkyPrijemky << QStringLiteral("%1 %2/%3 %4 %5")
                         .arg(dep["DEN_OPE"].asString(), dep["DEN_KAV"].asString(),
                              dep["DEN_IND"].asString())
                         .arg(dep["DEN_KUS"].asFloat())
                         .arg(dep["DEN_HPC"].asFloat());
  // 4 * 121 = 484 and 2 * 121 = 242, together the 726 of the header. The operation is 003, where
  // the issuing journal has 002.
  EXPECT_EQ(radkyPrijemky, (QStringList{"003 000123/01 4 484", "003 000300/01 2 242"}));
  db::Table skl(brno.data.database(), QStringLiteral("SKL"));
  ASSERT_TRUE(skl.open());
  skl.setIndex(QStringLiteral("KAV"));
  ASSERT_TRUE(skl.findKey({karta, QStringLiteral("01")}));
  // One piece on hand before the import plus four received; the other card goes from 1 to 3.
  EXPECT_DOUBLE_EQ(skl["SKL_STP"].asFloat(), 5.0);
  ASSERT_TRUE(skl.findKey({QStringLiteral("000300"), QStringLiteral("01")}));
  EXPECT_DOUBLE_EQ(skl["SKL_STP"].asFloat(), 3.0);
}

}  // namespace
