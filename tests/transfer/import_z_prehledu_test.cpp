// F9 of the receipt overviews imports a transfer file: the list shows the
// received document at once, stands on it and keeps the keyboard, though a
// receipt of a higher number stood last in the list before.

#include <QAbstractItemModel>

#include "tests/transfer/prenos_fixture.h"

namespace {

// Presses F9 in the two receipt overviews with a prepared file as the answer to the file dialog
// and compares the list before and after. f9() runs one overview and brings back plain values,
// which the first test checks for both kinds of receipt: the new document is listed, is the
// current row of the grid and of the header table, and the grid has the focus. The second test
// cancels the dialog or gives a file that is refused, and expects the same rows and the same
// position.
class ImportZPrehledu : public PrenosFixture {
 protected:
  // The numbers the list shows (column 1 of both lists) and the one of the
  // current row.
  static QStringList cisla(ui::Grid& g) {
    QStringList r;
    for (int i = 0; i < g.model()->rowCount(); ++i)
      r << g.model()->index(i, 1).data().toString();
    return r;
  }
  // Reads column 1 of the current row, whichever column the grid's cursor is in.
  static QString aktualni(ui::Grid& g) {
    return g.model()->index(g.currentIndex().row(), 1).data().toString();
  }

  // Holds copies, as the checks run after the overview has ended and its grid can no longer be
  // asked.
  struct Videno {
    QStringList pred, po;
    QString radek, kurzor;
    bool fokus = false;
  };
  template <class Prehled>
  Videno f9(const QString& soubor) {
    Videno v;
    overview<Prehled>([&](Prehled& p) {
      v.pred = cisla(*p.DBGrid1);
      // The choice is made before the key, because the dialog opens while F9 is handled and has to
      // find its answer ready.
      vyberSoubor(soubor);
      press(Qt::Key_F9);
      v.po = cisla(*p.DBGrid1);
      v.radek = aktualni(*p.DBGrid1);
      // Taken from the header table and not from the grid, so a grid that moved without its table,
      // or the reverse, fails the test.
      v.kurzor = p.druh().hlavicka()["HLA_DO1"].asString();
      v.fokus = QApplication::focusWidget() == p.DBGrid1;
    });
    return v;
  }
};

TEST_F(ImportZPrehledu, TheListShowsTheReceivedDocumentAndStandsOnIt) {
  {
    db::Table dod(data.database(), QStringLiteral("DOD"));
    ASSERT_TRUE(dod.open());
    // The delivery file names its supplier by DODAVATEL="12345678", so only 000001 gets that value
    // and the file can match no other supplier.
    for (dod.first(); !dod.eof(); dod.next()) {
      dod.edit();
      dod["DOD_ICO"] = dod["DOD_KOD"].asString() == "000001" ? QStringLiteral("12345678")
                                                             : QStringLiteral("87654321");
      ASSERT_TRUE(dod.post());
    }
  }
  // A receipt written by hand under a higher number stands last in each list.
  for (const char* klic : {"PPD", "PPU"})
    radek(klic, {{"HLA_DO1", "0000000090"}, {"HLA_DAT", QDate(2026, 12, 1)}});
  const QString vydejka = soubor(
      "vyd.xml",
      {R"(<DOKLAD TYP="Vyd"  VERZE="1.00" >)",
       R"(  <HLAVICKA DOKLAD="0000000007" VYSTAVENO="15.12.2026" STOCK_SOURCE="0002" STOCK_DESTINATION="0001" UCEL="P01" POCET_POLOZEK="1">)",
       "  </HLAVICKA>", "  <POLOZKY>",
       R"(    <POLOZKA KARTA="000123" VARIANTA="01" NAZEV="Panel" NC1="10,00" PC1="119,00" DPH="19" KUSY="4">)",
       "    </POLOZKA>", "  </POLOZKY>", "</DOKLAD>"});
  const QString dodavka = soubor(
      "dod.xml",
      {R"(<DOKLAD TYP="Dod" VERZE="1.00">)",
       R"(  <HLAVICKA DOKLAD="D-1" VYSTAVENO="14.12.2026" DODAVATEL="12345678" FAKTURA="FA-77" FAKTCENA="1500,5">)",
       "  </HLAVICKA>",
       R"(  <POLOZKA KARTA="000123" VARIANTA="01" KUSY="2" NC1="11" PC1="1" NAZEV="x">)",
       "  </POLOZKA>", "</DOKLAD>"});

  struct Pripad {
    const char* prehled;
    std::function<Videno()> f9;
    const char* cislo;
  };
  const Pripad pripady[] = {
      {"receipts from another branch", [&] { return f9<TPrijemkyPrehled>(vydejka); },
       "0000000021"},
      {"receipts from suppliers", [&] { return f9<TDodavkyPrehled>(dodavka); }, "0000000042"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.prehled);
    ui::Messages::clearRecorded();
    const Videno v = p.f9();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(v.pred, QStringList{QStringLiteral("0000000090")});
    // The received 21 or 42 sorts before 90, so a list that merely went to its last row would
    // stand on 90 and fail the next check.
    EXPECT_EQ(v.po, (QStringList{QString::fromLatin1(p.cislo), QStringLiteral("0000000090")}));
    EXPECT_EQ(v.radek, QString::fromLatin1(p.cislo));
    EXPECT_EQ(v.kurzor, QString::fromLatin1(p.cislo));
    EXPECT_TRUE(v.fokus);
  }
}

// A file dialog cancelled or a file refused: the list stays where it stood.
TEST_F(ImportZPrehledu, NothingReceivedLeavesTheListWhereItStood) {
  for (const char* cislo : {"0000000005", "0000000009"})
    radek("PPU", {{"HLA_DO1", cislo}, {"HLA_DAT", QDate(2026, 12, 1)}});
  // Unlike the file taken in above, this one goes from 0001 to 0003, not to 0001, and has no
  // lines.
  const QString cizi = soubor(
      "cizi.xml",
      {R"(<DOKLAD TYP="Vyd"  VERZE="1.00" >)",
       R"(  <HLAVICKA DOKLAD="0000000008" VYSTAVENO="15.12.2026" STOCK_SOURCE="0001" STOCK_DESTINATION="0003" UCEL="P01" POCET_POLOZEK="0">)",
       "  </HLAVICKA>", "  <POLOZKY>", "  </POLOZKY>", "</DOKLAD>"});
  for (bool zrusit : {true, false}) {
    SCOPED_TRACE(zrusit ? "cancelled" : "refused");
    ui::Messages::clearRecorded();
    QStringList po;
    QString kurzor;
    overview<TPrijemkyPrehled>([&](TPrijemkyPrehled& p) {
      // Moves from 9, the last row, to 5; a list that was reloaded and put on its end would then
      // show 9.
      press(Qt::Key_Up);
      if (zrusit) zrusDialog();
      else vyberSoubor(cizi);
      press(Qt::Key_F9);
      po = cisla(*p.DBGrid1);
      kurzor = aktualni(*p.DBGrid1);
    });
    EXPECT_EQ(po, (QStringList{QStringLiteral("0000000005"), QStringLiteral("0000000009")}));
    EXPECT_EQ(kurzor, QStringLiteral("0000000005"));
    EXPECT_EQ(messages().size(), zrusit ? 0 : 1) << messages().join(QLatin1Char('|')).toStdString();
  }
}

}  // namespace
