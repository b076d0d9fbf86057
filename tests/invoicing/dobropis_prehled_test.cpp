// The credit-note overview driven by keys: its command, the rights by the
// credit note's date, the correction read back from the journal, the
// rebuild of a header (the document's own total), the print that stores
// nothing, and the searches.

#include <QMenu>
#include <QRadioButton>

#include "reports/ses_prehledy_dialogy.h"
#include "invoicing/dobropis_commands.h"
#include "platform/ui/messages.h"
#include "reports/tdatasestavy.h"
#include "reports/vybertisku.h"
#include "tests/invoicing/dobropis_fixture.h"
#include "tests/support/storefault.h"

namespace {

// There are two ways to a stored note. hlavicka writes a bare DOB row past the windows, enough for
// rights and searches; dobropis goes through the new-note window and so leaves journal rows that a
// correction, a rebuild or a print can read. pokazSoucty then makes the stored totals disagree
// with the journal, which shows where a later result was taken from.
class DobropisPrehledTest : public DobropisFixture {
 protected:
  // A stored credit note of a customer and date, without lines.
  void hlavicka(const char* cislo, const QDate& datum, const char* nazev = "Stavby Novák",
                const char* faktura = "") {
    put("DOB", {{"HLA_DO1", cislo}, {"HLA_DAT", datum}, {"HLA_DVS", datum}, {"HLA_ODB", "0000001"},
                {"HLA_ODP", "001"}, {"HLA_CEN", "A"}, {"HLA_NAC", QString::fromUtf8(nazev)},
                {"HLA_DO2", faktura}});
  }
  // A credit note 0000000012 made through the window with the lines.
  void dobropis(const std::vector<Radek>& radky, const char* sleva = "0") {
    // The number follows from the fixture's counter of 11, so a second call needs the counter set
    // back to give 0000000012 again.
    novyDobropis([&](TDokladDobropis& d) {
      zakaznik(d);
      typeInto(d.DBEditLumeta5, QString::fromLatin1(sleva));
      for (const Radek& r : radky) novyRadek(r);
    });
  }
  // The header totals spoilt, as a failure between two writes leaves them.
  void pokazSoucty(const char* cislo) {
    // Four of the seven figures that totals() reads are overwritten; Z00, Z05 and D05 stay as
    // posted.
    setHeader(cislo, {{"HLA_CUH", 555.0}, {"HLA_FHV", 9.0}, {"HLA_Z22", 1.0}, {"HLA_D22", 2.0}});
  }
};

TEST_F(DobropisPrehledTest, TheCommandOpensTheOverviewBesideTheMainWindow) {
  const Prikazy prikazy = commands(RegisterDobropisCommands);
  ASSERT_TRUE(prikazy.contains(QStringLiteral("Dobropisy")));
  HlavniOkno hlavni;
  bool odkaz = false;
  // The check runs while the overview is open, when Otevreny must point at it; after the close the
  // pointer must be null again.
  const OknoPrikazu o = runCommand(prikazy[QStringLiteral("Dobropisy")], "TDobropisyPrehled",
                                   hlavni, [&](QDialog& d) {
                                     odkaz = TDobropisyPrehled::Otevreny == &d;
                                   });
  EXPECT_EQ(o.titulek, QString::fromUtf8("Přehled vydaných dobropisů"));
  EXPECT_EQ(o.posun, QPoint(50, 20));
  EXPECT_TRUE(odkaz);
  EXPECT_EQ(TDobropisyPrehled::Otevreny, nullptr);
}

// 016 covers a new note and the correction of today's, 017 the correction of yesterday's. The
// overview opens on the last note, which counts as today's.
TEST_F(DobropisPrehledTest, RightsDecideByTheDateOfTheCreditNote) {
  hlavicka("0000000004", QDate(2026, 12, 14));
  hlavicka("0000000005", QDate(2026, 12, 15));
  struct Case {
    const char* name;
    int pravo016, pravo017;
    bool novy, opravaDnes, opravaVcera;
  } cases[] = {{"016 only", 1, 0, true, true, false},
               {"017 only", 0, 1, false, false, true},
               {"both", 1, 1, true, true, true},
               {"none", 0, 0, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grant("016", c.pravo016);
    grant("017", c.pravo017);
    bool novy = false, dnes = false, vcera = false;
    overview<TDobropisyPrehled>([&](TDobropisyPrehled& w) {
      novy = w.Button1->isEnabled();
      dnes = w.Button2->isEnabled();  // on the last, today's
      press(Qt::Key_Up);
      vcera = w.Button2->isEnabled();
      // Forgets the overview itself, so that only windows opened by the two keys are left to
      // count. F4 acts on yesterday's note, where the Up key went.
      ui::Modal::reset();
      press(Qt::Key_F4);  // allowed or not, the key does as the button
      press(Qt::Key_F2);
    });
    EXPECT_EQ(novy, c.novy);
    EXPECT_EQ(dnes, c.opravaDnes);
    EXPECT_EQ(vcera, c.opravaVcera);
    // Unanswered windows are the ones the keys opened.
    QStringList ocekavana;
    // In the order of the keys, F4 before F2: "017 only" expects one document, from the
    // correction, and "both" expects two.
    if (c.opravaVcera) ocekavana << QStringLiteral("TDokladDobropis");
    if (c.novy) ocekavana << QStringLiteral("TDokladDobropis");
    EXPECT_EQ(ui::Modal::unanswered(), ocekavana);
    ui::Modal::reset();
  }
  EXPECT_EQ(rowCount(QStringLiteral("DOB")), 2);
}

// The panel line is 3 x 180, the price of 200 less 10 %, so 540 with 102,60 VAT; the line without
// pieces keeps its typed 30. Raising 3 pieces to 5 must leave the posted rows alone and add one
// for the 2 more, worth 360.
TEST_F(DobropisPrehledTest, ACorrectionReadsTheLinesBackAndPostsTheDifference) {
  dobropis({{"000123", "01", "3"}, {"000200", "01", "0", "30", "5"}}, "10");
  QStringList radky;
  QString cislo, nazev;
  bool zamceno = false;
  oprava("0000000012", [&](TDokladDobropis& d) {
    radky = lines();
    cislo = d.LabelCislo->text();
    nazev = d.LabelNazev->text();
    zamceno = !d.DBEditLumeta1->isEnabled() && !d.DBEditLumeta4->isEnabled();
    // lines() has walked the content to its end; the cursor must go back to the panel line before
    // F4 opens the editor on it.
    data.DokladObsah.first();
    next<TDobropisPolozkaForm>([](TDobropisPolozkaForm& e) {
      typeInto(e.DBEditLumeta3, QStringLiteral("5"));
      click(e.Button1);
    });
    press(Qt::Key_F4);
  });
  EXPECT_EQ(radky, (QStringList{"000123/01 3 540 102.6", "000200/01 0 30 1.5"}));
  EXPECT_EQ(cislo, QStringLiteral("0000000012"));
  EXPECT_EQ(nazev, QString::fromUtf8("Stavby Novák stavba 001"));
  EXPECT_TRUE(zamceno);
  EXPECT_EQ(denRows(QStringLiteral("0000000012")),
            (QStringList{"008 000123/01 3 540", "208 000200/01 0 30", "008 000123/01 2 360"}));
  // 5 x 180 = 900 with 171 VAT, and 30 with 1,50, make 1102,50. The half goes to the even crown,
  // so 1102 is to pay and -0,50 is the rounding.
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 30 900 1.5 171 | 1102 -0.5"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(DobropisPrehledTest, ACorrectionWithoutAKnownPriceListOpensNothing) {
  hlavicka("0000000005", QDate(2026, 12, 15));
  setHeader("0000000005", {{"HLA_CEN", "X"}});
  ui::Modal::reset();
  overview<TDobropisyPrehled>([&](TDobropisyPrehled&) { press(Qt::Key_F4); });
  // The refusal must come before the document window: one message, and the overview as the only
  // window shown.
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Ceník „X“ nebyl nalezen !")});
  EXPECT_EQ(ui::Modal::shown(), QStringList{"TDobropisyPrehled"});
  EXPECT_EQ(data.ffDobropisy.active() ? int(data.ffDobropisy.state()) : 0, 0);
}

// Each case is made through the window, its totals noted, then spoilt and rebuilt by Ctrl+F12, so
// the expected figures are the window's own. The half-crown case sums to 1234,50 without VAT,
// which rounds to 1234.
TEST_F(DobropisPrehledTest, RebuildingAHeaderGivesTheTotalOfTheWindow) {
  struct Case {
    const char* name;
    std::vector<Radek> radky;
    const char* sleva;
  } cases[] = {
      {"goods at the standard rate", {{"000123", "01", "3"}}, "10"},
      {"a half crown goes to the even crown", {{"000200", "01", "0", "1234,5", "0"}}, "0"},
      {"the previous standard rate", {{"000123", "01", "1", "100", "22"}, {"000200", "01", "1"}},
       "0"},
      {"prices with VAT", {{"000200", "01", "2", "52,5"}}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The switch to prices with VAT changes the price list all cases use and is not undone here,
    // so this case has to stay last.
    if (QLatin1String(c.name) == QLatin1String("prices with VAT")) cenikSDph("A");
    db::Table d(data.database(), QStringLiteral("DOB"));
    ASSERT_TRUE(d.open());
    // Removing a row brings the next one under the cursor, so the loop does not step on; a remove
    // that fails ends the test instead of looping for ever.
    for (d.first(); !d.eof();) ASSERT_TRUE(d.remove());
    // Header, counter and journal rows are put back together, so that every case gets the number
    // 0000000012 and a journal with only its own lines.
    setCounters({{"CIS_DOB", "11"}});
    db::Table den(data.database(), QStringLiteral("DEN"));
    ASSERT_TRUE(den.open());
    den.setIndex(QStringLiteral("DOK"));
    den.setRange({QStringLiteral("0000000012")}, {QStringLiteral("0000000012")});
    for (den.first(); !den.eof();) ASSERT_TRUE(den.remove());

    dobropis(c.radky, c.sleva);
    const QString okna = totals("0000000012");
    pokazSoucty("0000000012");
    ui::Messages::clearRecorded();
    overview<TDobropisyPrehled>([&](TDobropisyPrehled&) {
      press(Qt::Key_F12, Qt::ControlModifier);
    });
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Hlavička dokladu rekonstruována")});
    EXPECT_EQ(totals("0000000012"), okna);
  }
}

// The totals are spoilt before printing: the stored row must stay exactly so, while the print has
// to show the sum taken from the journal.
TEST_F(DobropisPrehledTest, PrintingFromTheOverviewChangesNothingStored) {
  dobropis({{"000123", "01", "3"}}, "10");
  pokazSoucty("0000000012");
  const Values pred = stored("DOB", QStringLiteral("0000000012"));
  data.TypCenDph = 2;  // as a window with prices with VAT left it
  bool upravuje = true;
  overview<TDobropisyPrehled>([&](TDobropisyPrehled&) {
    // The answer has to be registered before F8, because the print dialog is modal and the key
    // press returns only once it has closed.
    ui::Modal::expect(QStringLiteral("TVyberTiskuDobForm"), [&](QDialog& d) {
      auto& w = static_cast<TVyberTiskuZaklad&>(d);
      QTest::keyClick(&d, Qt::Key_F12);  // preview
      click(w.Button2);
      return ui::Modal::OwnResult;
    });
    press(Qt::Key_F8);
    upravuje = data.ffDobropisy.state() != db::Dataset::State::Browse;
  });
  EXPECT_FALSE(upravuje);
  EXPECT_EQ(stored("DOB", QStringLiteral("0000000012")), pred);
  EXPECT_EQ(data.TypCenDph, 1);  // the credit note's price list is without VAT
  // Behy may hold earlier runs, so the two of this print are taken from the end: the note, then
  // its confirmation.
  ASSERT_GE(sestavy->Behy.size(), 2);
  const TDataSestavy::Beh& dobropis = sestavy->Behy[sestavy->Behy.size() - 2];
  const TDataSestavy::Beh& potvrzeni = sestavy->Behy.last();
  EXPECT_EQ(dobropis.parametry.CisloSestavy, 10);
  EXPECT_EQ(dobropis.kopie, 3);
  EXPECT_EQ(potvrzeni.parametry.CisloSestavy, 9);
  EXPECT_EQ(potvrzeni.kopie, 1);
  // The lines and totals as the journal gives them, finished for the print.
  const QString text = dobropis.text();
  // 3 x 180 = 540 with 102,60 VAT is 642,60, rounded to 643.
  EXPECT_TRUE(text.contains(QStringLiteral("[  180,0000][      540,00][      102,60]")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("      643,00"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("555,00")));
  EXPECT_TRUE(potvrzeni.text().contains(QStringLiteral("      643,00")));
}

// A short number is completed from the current one: typed on 12, 7 becomes 0000000017 and is
// found, while 8 becomes 0000000018, which does not exist, and the search stops at the next note,
// 20. The name is sought in capitals, whatever was typed.
TEST_F(DobropisPrehledTest, TheSearchesOfTheCreditNotes) {
  hlavicka("0000000012", QDate(2026, 12, 1), "Stavby Novák", "F-2");
  hlavicka("0000000017", QDate(2026, 12, 2), "Mosty Dvořák", "F-1");
  hlavicka("0000000020", QDate(2026, 12, 3), "Obec Lhota", "F-3");
  struct Case {
    const char* name;
    int volba;  // 0 number, 1 name, 2 invoice, 3 proforma
    const char* text;
    const char* nalezeny;
    const char* hledano;
  } cases[] = {{"number 7 on 12", 0, "7", "0000000017", "0000000017"},
               {"number 8 on 12: the next one", 0, "8", "0000000020", "0000000018"},
               {"customer name in small letters", 1, "mosty", "0000000017", "MOSTY"},
               {"credited invoice", 2, "F-3", "0000000020", "F-3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString nalezeny, hledano, popis;
    overview<TDobropisyPrehled>([&](TDobropisyPrehled&) {
      // The overview opens on the last note, so the start is fixed on 12 for the completion to
      // have a known base.
      ASSERT_TRUE(data.ffDobropisy.findKey({QStringLiteral("0000000012")}));
      next<TDobHle>([&](TDobHle& h) {
        QRadioButton* volby[] = {h.RadioButton1, h.RadioButton2, h.RadioButton3, h.RadioButton4};
        popis = volby[c.volba]->text();
        volby[c.volba]->setChecked(true);
        volby[c.volba]->setFocus();
        press(Qt::Key_Return);
        typeKeys(h.Edit1, QString::fromUtf8(c.text));
        press(Qt::Key_Return);
        hledano = h.Edit1->text();
      });
      press(Qt::Key_F5);
      nalezeny = data.ffDobropisy["HLA_DO1"].asString();
    });
    EXPECT_EQ(nalezeny, QString::fromLatin1(c.nalezeny));
    EXPECT_EQ(hledano, QString::fromLatin1(c.hledano));
    const char* popisy[] = {"Hledej dle čísla dobropisu", "Hledej název odběratele",
                            "Hledej dle čísla faktury ", "Hledej dle čísla proformy"};
    EXPECT_EQ(popis, QString::fromUtf8(popisy[c.volba]));
  }
}

TEST_F(DobropisPrehledTest, TheCreditNoteListPrintsTheNotesOfThePeriod) {
  dobropis({{"000123", "01", "3"}, {"000200", "01", "0", "30", "5"}}, "10");
  const qsizetype pred = sestavy->Behy.size();
  overview<TDobropisyPrehled>([&](TDobropisyPrehled& w) {
    // The answer waits for the period dialog and starts the list with the dates it offers.
    next<TSesPrehDobOdDo>([](TSesPrehDobOdDo& f) { click(f.ButtonStart); });
    w.MenuSestavy->actions().first()->trigger();
  });
  ASSERT_EQ(sestavy->Behy.size(), pred + 1);
  EXPECT_EQ(sestavy->Behy[pred].parametry.CisloSestavy, 12);
  const QString list = sestavy->Behy[pred].text();
  EXPECT_TRUE(list.contains(QStringLiteral("0000000012"))) << list.toStdString();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// ------------------------------------------------------------ both engines

class DobropisStores : public dbtest::OnBothStores<DobropisPrehledTest> {
 protected:
  // The credit note and the confirmation printed to the preview: the texts
  // of the runs.
  QStringList vytiskni(bool shift) {
    // Earlier runs are dropped, so that behy() returns this print alone and can be compared whole
    // with another.
    sestavy->Behy.clear();
    ui::Modal::expect(QStringLiteral("TVyberTiskuDobForm"), [](QDialog& w) {
      QTest::keyClick(&w, Qt::Key_F12);  // preview
      click(static_cast<TVyberTiskuZaklad&>(w).Button2);
      return ui::Modal::OwnResult;
    });
    press(Qt::Key_F8, shift ? Qt::ShiftModifier : Qt::NoModifier);
    return behy();

  }
};

// One card taken back at two rates and reduced in price: three lines in
// the window, three lines rebuilt, the same totals and the same print.
TEST_P(DobropisStores, ACardAtTwoRatesAndAReductionAreRebuiltAndPrintedAsTheWindowHasThem) {
  QStringList okno;
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    typeInto(d.DBEditLumeta5, QStringLiteral("0"));
    novyRadek({"000200", "01", "2"});                 // 2 x 40 at 5 %
    novyRadek({"000200", "01", "1", nullptr, "19"});  // 1 x 40 typed at 19 %
    novyRadek({"000200", "01", "0", "10"});           // a reduction of 10 at 5 %
    okno = vytiskni(true);
  });
  ASSERT_EQ(okno.size(), 2);
  // The first two rows share card, variant and code and differ in rate; merged into 3 pieces for
  // 120, the rate of each would be lost.
  EXPECT_EQ(denRows(QStringLiteral("0000000012")),
            (QStringList{"008 000200/01 2 80", "008 000200/01 1 40", "208 000200/01 0 10"}));
  const QString zOkna = totals("0000000012");
  // At 5 %: 80 + 10 = 90 with 4,50 VAT; at 19 %: 40 with 7,60. Together 142,10, so 142 to pay and
  // -0,10 rounding.
  EXPECT_EQ(zOkna, QStringLiteral("0 90 40 4.5 7.6 | 142 -0.1"));

  pokazSoucty("0000000012");
  ui::Messages::clearRecorded();
  QStringList radky, prehled;
  overview<TDobropisyPrehled>([&](TDobropisyPrehled&) {
    ASSERT_TRUE(data.ffDobropisy.findKey({QStringLiteral("0000000012")}));
    press(Qt::Key_F12, Qt::ControlModifier);
    prehled = vytiskni(false);
  });
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Hlavička dokladu rekonstruována")});
  EXPECT_EQ(totals("0000000012"), zOkna);
  EXPECT_EQ(prehled, okno);
  // The lines as a correction reads them back.
  oprava("0000000012", [&](TDokladDobropis&) { radky = lines(); });
  EXPECT_EQ(radky, (QStringList{"000200/01 2 80 4", "000200/01 1 40 7.6", "000200/01 0 10 0.5"}));
}

// A TEST_P runs only through such a line, here once for each kind StoreKinds() gives; the TEST_F
// cases above do not depend on it.
INSTANTIATE_TEST_SUITE_P(Stores, DobropisStores, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
