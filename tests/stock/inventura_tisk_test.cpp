// Printing a stocktaking with F8: the choice of the listing, copies, printer
// and preview, and the run of report 26 on the document's header and lines.
#include <QCheckBox>

#include "controls/comboboxlumeta.h"
#include "reports/tiskarny.h"
#include "tests/stock/inventura_fixture.h"

namespace {

// Fixture and tests for printing a stocktaking. Each test registers an answer to the print dialog
// first and then presses F8, because the dialog is answered while that key press is being handled.
// The printers come from a fixed source, and the report's print handler is wrapped to note which
// document and lines it ran on. What was printed is then read from the recorded runs in
// `sestavy->Behy`: destination, copies, printer, parameters and page text.
class Tisk : public InventuraFixture {
 protected:
  // What the report found when it ran: the current header's number and
  // the number of lines selected.
  QStringList zaBehu;

  void SetUp() override {
    InventuraFixture::SetUp();
    // Two fixed printers, so the dialog's list and its default do not depend on the machine
    // running the tests.
    tiskarny::NastavZdroj([] { return QStringList{"Laser A", "Laser B"}; },
                          [] { return QStringLiteral("Laser A"); });
    data.HlavniTiskarna = 0;
    data.PocetTiskuInventury = 3;
    auto tisk = sestavy->Sestavy.OnPrint;
    // The earlier handler is copied into the lambda and still called, so the report runs as usual.
    // The note is taken before it, while the tables are as the print command left them; after F8
    // the document is already closed.
    sestavy->Sestavy.OnPrint = [this, tisk] {
      // -1 marks a line table that was not open, as distinct from an open one with 0 lines.
      zaBehu << data.ffInveHlav["HLA_DO1"].asString() + QLatin1Char(' ') +
                    QString::number(data.ffInvePol.active() ? data.ffInvePol.recordCount() : -1);
      tisk();
    };
  }
  void TearDown() override {
    // The printer source is set through a namespace function, not on the fixture, so it is cleared
    // here to keep these printers out of later tests.
    tiskarny::NastavZdroj({}, {});
    InventuraFixture::TearDown();
  }

  // The print dialog answered by act, which ends with a button.
  static void printDialog(std::function<void(TInveVyberTisku&)> act) {
    expectWindow<TInveVyberTisku>(QStringLiteral("TInveVyberTisku"), std::move(act));
  }
};

TEST_F(Tisk, PrintRunsReport26WithTheChosenListingAndClosesTheDocument) {
  QString kopie, tiskarna;
  int vypis = -1;
  // Starts as true, so the later check for false passes only if F8 really closed the window.
  bool otevreno = true;
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    count(QStringLiteral("100001"), QStringLiteral("7"));
    count(QStringLiteral("100002"), QStringLiteral("9"));
    typeInto(d.DBEditLumeta1, QStringLiteral("Tisk"), Qt::Key_unknown);
    printDialog([&](TInveVyberTisku& t) {
      kopie = t.EditLumeta1->text();
      vypis = t.Vypis();
      tiskarna = t.ComboBoxLumeta1->currentText();
      // The buttons count from 0 and the listings from 1: button 3 gives listing 4, expected below
      // as TypInventury 4.
      click(t.RadioButton[3]);
      click(t.CheckBox1);
      t.ComboBoxLumeta1->setCurrentIndex(1);
      click(t.ButtonTisk);
    });
    press(Qt::Key_F8);
    otevreno = d.isVisible();
  });
  EXPECT_EQ(kopie, QStringLiteral("3"));
  EXPECT_EQ(vypis, 1);
  EXPECT_EQ(tiskarna, QStringLiteral("Laser A"));
  EXPECT_FALSE(otevreno);
  EXPECT_EQ(header(cislo)["HLA_POP"].toString(), QStringLiteral("Tisk"));  // closed with OK
  // ASSERT, not EXPECT, since the next line indexes the first run.
  ASSERT_EQ(sestavy->Behy.size(), 1);
  const TDataSestavy::Beh& b = sestavy->Behy[0];
  EXPECT_EQ(b.parametry.CisloSestavy, 26);
  EXPECT_EQ(b.parametry.TypInventury, 4);
  EXPECT_EQ(b.cil, int(TReportSystem::rdPreview));
  EXPECT_EQ(b.kopie, 3);
  EXPECT_EQ(b.tiskarna, QStringLiteral("Laser B"));
  EXPECT_EQ(b.orientace, TReportSystem::Orientation::Portrait);
  EXPECT_FALSE(sestavy->Sestavy.SystemSetups);
  EXPECT_EQ(zaBehu, QStringList{cislo + QStringLiteral(" 2")});
  // The preview held for that one run only; the report's default destination is the printer again
  // afterwards.
  EXPECT_EQ(sestavy->Sestavy.DefaultDest, int(TReportSystem::rdPrinter));
  EXPECT_EQ(data.HlavniTiskarna, 1);

  // F8 in the overview prints the current stocktaking without its window;
  // the printer, the listing, the copies and the preview box chosen before
  // are offered again.
  ui::Modal::reset();
  bool nahled = false;
  overview([&](TPrehledInventur&) {
    // F8 in the overview prints the record the header table stands on, so the document made above
    // is looked up first.
    ASSERT_TRUE(data.ffInveHlav.findKey({cislo}));
    printDialog([&](TInveVyberTisku& t) {
      tiskarna = t.ComboBoxLumeta1->currentText();
      vypis = t.Vypis();
      kopie = t.EditLumeta1->text();
      nahled = t.CheckBox1->isChecked();
      click(t.CheckBox1);  // this time to the printer
      click(t.RadioButton[1]);
      click(t.ButtonTisk);
    });
    press(Qt::Key_F8);
  });
  EXPECT_EQ(tiskarna, QStringLiteral("Laser B"));
  EXPECT_EQ(vypis, 4);
  EXPECT_EQ(kopie, QStringLiteral("3"));
  EXPECT_TRUE(nahled);
  // Relies on the reset above, as the first half of the test did open this window.
  EXPECT_FALSE(ui::Modal::shown().contains(QStringLiteral("TDokladInventura")));
  ASSERT_EQ(sestavy->Behy.size(), 2);
  EXPECT_EQ(sestavy->Behy[1].parametry.TypInventury, 2);
  EXPECT_EQ(sestavy->Behy[1].cil, int(TReportSystem::rdPrinter));
  EXPECT_EQ(zaBehu.value(1), cislo + QStringLiteral(" 2"));
  // The run noted 2 lines, so the line table was open while printing; the overview must leave it
  // closed afterwards.
  EXPECT_FALSE(data.ffInvePol.active());
}

// Zero copies, an empty copies field and the cancel button must all end alike: no run is recorded,
// the window closes and the numbered document stays stored. Runs are not cleared between the
// cases, so one wrongly printed would fail the later cases too.
TEST_F(Tisk, NoCopiesOrCancelPrintNothingAndTheDocumentStillCloses) {
  struct Case {
    const char* kopie;  // nullptr: "Storno"
  } cases[] = {{"0"}, {""}, {nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kopie ? c.kopie : "Storno");
    ui::Modal::reset();
    bool otevreno = true;
    const QString cislo = newStocktaking([&](TDokladInventura& d) {
      count(QStringLiteral("100003"), QStringLiteral("1"));
      printDialog([&](TInveVyberTisku& t) {
        if (!c.kopie) {
          click(t.ButtonStorno);
          return;
        }
        typeInto(t.EditLumeta1, QString::fromLatin1(c.kopie), Qt::Key_unknown);
        click(t.ButtonTisk);
      });
      press(Qt::Key_F8);
      otevreno = d.isVisible();
    });
    EXPECT_FALSE(otevreno);
    EXPECT_TRUE(sestavy->Behy.isEmpty());
    EXPECT_FALSE(header(cislo).isEmpty());
  }
}

// With nothing counted the document never gets a number. The report still runs once, but closing
// then leaves no header row and the number counter stays at 7, so no number is used up.
TEST_F(Tisk, PrintingAnUnnumberedDocumentDropsIt) {
  const QString cislo = newStocktaking([&](TDokladInventura&) {
    printDialog([](TInveVyberTisku& t) { click(t.ButtonTisk); });
    press(Qt::Key_F8);
  });
  EXPECT_TRUE(cislo.isEmpty());
  EXPECT_EQ(sestavy->Behy.size(), 1);
  EXPECT_EQ(rowCount(QStringLiteral("IHL")), 0);
  EXPECT_EQ(counter(), QStringLiteral("7"));
}

TEST_F(Tisk, EnterMovesThroughTheDialog) {
  QStringList fokusy;
  newStocktaking([&](TDokladInventura&) {
    printDialog([&](TInveVyberTisku& t) {
      t.RadioButton[2]->setFocus();
      press(Qt::Key_Return);
      fokusy << QApplication::focusWidget()->objectName();
      t.CheckBox1->setFocus();
      press(Qt::Key_Return);
      fokusy << QApplication::focusWidget()->objectName();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F8);
  });
  // Enter leads from a listing button to the copies field and from the preview box to the printer
  // list. Escape then leaves the dialog without printing.
  EXPECT_EQ(fokusy, (QStringList{"EditLumeta1", "ComboBoxLumeta1"}));
  EXPECT_TRUE(sestavy->Behy.isEmpty());
}

TEST_F(Tisk, TheListingsPrintWhatWasCounted) {
  // Counted in the window: Panel 240 has 7 of its 10 (variants 4 and 6),
  // Stojka 300 all its 9 (5, 0, 4); then printed at stock prices.
  const auto vypis = [&](int n) {
    // n is captured by value because the answer runs only at the later F8, when this call has
    // returned. The click on CheckBox1 toggles it, and the dialog offers the last choice again, so
    // the two runs go to different destinations; their text is recorded either way.
    printDialog([n](TInveVyberTisku& t) {
      click(t.RadioButton[n - 1]);
      typeInto(t.EditLumeta1, QStringLiteral("1"), Qt::Key_unknown);
      click(t.CheckBox1);
      click(t.ButtonTisk);
    });
  };
  const QString cislo = newStocktaking([&](TDokladInventura& d) {
    typeInto(d.DBEditLumeta1, QString::fromUtf8("Roční"), Qt::Key_unknown);
    count(QStringLiteral("100001"), QStringLiteral("7"));
    count(QStringLiteral("100002"), QStringLiteral("9"));
    vypis(4);
    press(Qt::Key_F8);
  });
  ASSERT_EQ(sestavy->Behy.size(), 1);
  // %1 takes the listing's title, whose trailing spaces set it apart from the document number in
  // %2.
  const QString zahlavi = QString::fromUtf8(
      "=== page 1 ===\n"
      "{1.0}%1%2\n"
      "\n"
      "{1.0}ze dne 15.12.2026\n"
      "{1.0}Typ inventury \n"
      "{1.0}popis Roční\n"
      "\n"
      "\n");
  // Listing 4 goes by variant at stock prices. Panel 240 is short by 3, all taken from variant 01:
  // 4 becomes 1, and -3 * 30 = -90. The stock total values the counted pieces: 1 * 30 + 6 * 32 + 5
  // * 8 + 0 * 9 + 4 * 10 = 302.
  EXPECT_EQ(sestavy->Behy[0].text(),
            zahlavi.arg(QString::fromUtf8("Inventura skladových zásob v NC( nenulové položky )  "), cislo) +
                QString::fromUtf8(
                    "[Karta][Název položky][NC v Kč][Zás. PC][Zás. SKL][Dif.kusy][Dif.NC v Kč]\n"
                    "[100001/01][Panel 240][     30,00][4][1][-3][    -90,00]\n"
                    "[100001/02][Panel 240][     32,00][6][6][0][      0,00]\n"
                    "[100002/01][Stojka 300][      8,00][5][5][0][      0,00]\n"
                    "[100002/02][Stojka 300][      9,00][0][0][0][      0,00]\n"
                    "[100002/03][Stojka 300][     10,00][4][4][0][      0,00]\n"
                    "[Celková diference v NC][][      -90,00]\n"
                    "[Celková cena zásob v NC][][      302,00]\n"));
  // The differences to look for, printed from the overview.
  ui::Modal::reset();
  overview([&](TPrehledInventur&) {
    ASSERT_TRUE(data.ffInveHlav.findKey({cislo}));
    vypis(1);
    press(Qt::Key_F8);
  });
  ASSERT_EQ(sestavy->Behy.size(), 2);
  // Listing 1 goes by card at sale prices and shows only the card that differs: 7 counted against
  // 10 gives -3 * 50 = -150. Stojka 300, counted in full, is left out.
  EXPECT_EQ(sestavy->Behy[1].text(),
            zahlavi.arg(QString::fromUtf8("Inventura skladových zásob (výpis k dohledání) "), cislo) +
                QString::fromUtf8(
                    "[Karta][Název položky][PC v Kč][Zás. PC][Zás. SKL][Dif.kusy][Dif.PC v Kč]\n"
                    "[100001][Panel 240][     50,00][10][7][-3][   -150,00]\n"
                    "[Celková diference v PC     -150,00]\n"));
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join("|").toStdString();
}

}  // namespace
