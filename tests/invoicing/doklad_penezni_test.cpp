// The shared window of the money documents driven by keys: the header
// checks (customer, site, payment and transport form, price list, header
// percentage), the number drawn with the header in one transaction, one
// step stored whole or not at all, finishing and closing. A small kind over
// the sale-invoice headers stands in for the documents.

#include <QGroupBox>
#include <QLabel>

#include "controls/holbekdateedit.h"
#include "invoicing/doklad_penezni.h"
#include "platform/db/database.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"
#include "tests/invoicing/fakodpro_fixture.h"
#include "tests/support/keys.h"
#include "tests/support/storefault.h"

namespace {

// Two of these names are checked directly by the tests: CIS_FAO is the counter that goes from 41
// to 42, and HLA_DZP is the date that follows HLA_DVS when none is typed.
const TDokladPenezni::Popis kPopis{"Zkušební doklad", "Doklad číslo", "CIS_FAO", "Objednávka",
                                   "HLA_DZP", "Datum DZP"};

// F2 draws the number and posts a step of 100 at 19 %; the step fails
// when selhat is set (after it wrote the header's totals).
class Zkusebni : public TDokladPenezni {
 public:
  // sestav() is called in this body, not by the base constructor, so that a virtual call made from
  // it reaches the overrides below.
  explicit Zkusebni(bool novy) : TDokladPenezni(DataPujc->ffFakOdpro, kPopis, novy, nullptr) {
    sestav();
  }
  // May be switched between two key presses: Button1Click reads it anew for each step.
  bool selhat = false;
  int tisku = 0;
  // The log of the two hooks for default terms, in call order. Comparing the whole list shows that
  // each ran once and the customer came before the site, or, for a correction, that neither ran.
  QStringList vychozi;

  // The order matters: nothing is drawn or stored until the header is accepted, and the step runs
  // only once a number exists. The number is drawn only while NovyDoklad is set, so a second F2
  // adds a step under the same number.
  void Button1Click() override {
    if (!hlavickaVyplnena(true)) {
      DBEditLumeta1->setFocus();
      return;
    }
    if (NovyDoklad && !PridelCislo()) return;
    QString chyba;
    if (!ZapisKroku(
            [this](QString& why) {
              db::Table& h = hlavicka();
              // Adds to the totals instead of setting them, so that a step that was not undone
              // would show: the failing second step reaches 200 and 38 before the header returns
              // to 100 and 19.
              h["HLA_Z22"] = h["HLA_Z22"].asFloat() + 100.0;
              h["HLA_D22"] = h["HLA_D22"].asFloat() + 19.0;
              // Decided after both writes, so that the refusal has something to undo. The text set
              // here comes back in chyba and is what the user is shown.
              if (selhat) why = QStringLiteral("porucha");
              return !selhat;
            },
            &chyba))
      ui::Messages::show(chyba);
  }
  void Button2Click() override {}

 protected:
  // Writes the price list itself, so HLA_CEN shows in the tests that this hook ran on the window's
  // own header.
  void vychoziOdberatele(db::Table& odb) override {
    vychozi << QStringLiteral("odb ") + odb["EXT_KOD"].asString();
    hlavicka()["HLA_CEN"] = QStringLiteral("E");
  }
  void vychoziPobocky(db::Table& pob) override {
    vychozi << QStringLiteral("pob ") + pob["POS_KOD"].asString();
  }
  // Both limits are themselves refused: 99.5 and -9 pass, 100 and -10 do not.
  bool kontrolaSlevy(double sleva) override {
    if (sleva > -10 && sleva < 100) return true;
    ui::Messages::show(QStringLiteral("Rozsah -9 až 99"));
    return false;
  }
  bool tiskni() override {
    ++tisku;
    return true;
  }
};

class DokladPenezniTest : public FakOdproFixture {
 protected:
  // The windows these tests leave by Esc drop what was typed.
  DroppingTyped zahodit_;
  void SetUp() override {
    FakOdproFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before the tables are used.
    if (HasFatalFailure()) return;
    // The headers must be open before a Zkusebni is built, since its constructor takes this table.
    // The order DO1 is also what lets the correction test find a header by its number.
    ASSERT_TRUE(pujc->OpenffFakOdpro(0, QStringLiteral("DO1")));
  }
  void TearDown() override {
    db::Table& h = pujc->ffFakOdpro;
    // Several tests leave their appended or edited header unposted. It is dropped here before the
    // table closes, and the base fixture goes last, the reverse of SetUp.
    if (h.state() != db::Dataset::State::Browse) h.cancel();
    pujc->CloseffFakOdpro();
    FakOdproFixture::TearDown();
  }
  // A new header as the overview appends it.
  db::Table& novaHlavicka() {
    db::Table& h = pujc->ffFakOdpro;
    h.append();
    // The expected dates rest on this clock standing at 15 December 2026. HLA_DZP is left empty on
    // purpose, so that the tests can see where its value comes from.
    const QDate dnes = text::Clock::today();
    h["HLA_DVS"] = dnes;
    h["HLA_DAT"] = dnes;
    h["HLA_DSP"] = dnes;
    return h;
  }
  // The customer and its site typed in, as every document starts, and the
  // order number when given.
  static void zakaznik(Zkusebni& w, const QString& objednavka = {}) {
    // The customer goes first because leaving its field may fill in the site. For 0000001 that is
    // already 001, so typing it again changes nothing.
    typeInto(w.DBEditLumeta1, QStringLiteral("0000001"));
    typeInto(w.DBEditLumeta2, QStringLiteral("001"));
    if (!objednavka.isEmpty()) typeInto(w.DBEditLumeta3, objednavka);
  }
  // Runs the window; act does what the user does in it.
  int run(Zkusebni& d, const std::function<void(Zkusebni&)>& act) {
    // The script is registered before the window runs, because run() returns only after the window
    // has closed. The window belongs to the caller, who can still read its labels and result
    // afterwards.
    next<Zkusebni>([&](Zkusebni& w) { act(w); });
    return ui::Modal::run(d);
  }
};

TEST_F(DokladPenezniTest, CustomerAndSiteOfANewDocumentBringTheirTerms) {
  db::Table& h = novaHlavicka();
  Zkusebni d(true);
  QString site, sleva;
  bool dal = false;
  run(d, [&](Zkusebni& w) {
    typeInto(w.DBEditLumeta1, QStringLiteral("0000001"));
    // The customer's only site is filled in and passed by: the focus on the
    // field after it.
    site = w.DBEditLumeta2->text();
    dal = w.DBEditLumeta3->hasFocus();
    // P and 14 days are the customer's terms, while its site 001 carries H and 30 days. The check
    // therefore also shows that the site does not replace them: 15 December plus 14 days is the
    // 29th.
    EXPECT_EQ(h["HLA_FUH"].asString(), QStringLiteral("P"));
    EXPECT_EQ(h["HLA_DSP"].asDate(), QDate(2026, 12, 29));  // 14 days
    sleva = w.LabelSleva->text();
    press(Qt::Key_Escape);
  });
  EXPECT_EQ(site, QStringLiteral("001"));
  EXPECT_TRUE(dal);
  // Type A reckons with discounts from the base prices, type B with markups on the purchase price.
  // The label of the percentage field follows the type.
  EXPECT_EQ(d.TypKalkulace, QStringLiteral("A"));
  EXPECT_EQ(sleva, QString::fromUtf8("Sleva v % od základních cen"));
  EXPECT_EQ(d.LabelNazev->text(), QString::fromUtf8("Stavby Novák stavba 001"));
  EXPECT_EQ(h["HLA_NAC"].asString(), QString::fromUtf8("Stavby Novák stavba 001"));
  EXPECT_EQ(d.vychozi, (QStringList{"odb 0000001", "pob 001"}));
  EXPECT_EQ(h["HLA_CEN"].asString(), QStringLiteral("E"));
  EXPECT_EQ(d.modalResult(), ui::mrCancel);  // no number: nothing to keep
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(DokladPenezniTest, ACustomerOfSeveralSitesLeavesTheSiteToChoose) {
  db::Table& h = novaHlavicka();
  Zkusebni d(true);
  QString sleva;
  run(d, [&](Zkusebni& w) {
    typeInto(w.DBEditLumeta1, QStringLiteral("0000002"));
    sleva = w.LabelSleva->text();
    press(Qt::Key_Escape);
  });
  // Customer 0000002 has the sites 001 and 002, so neither may be filled in unasked.
  EXPECT_TRUE(h["HLA_ODP"].asString().isEmpty());
  EXPECT_EQ(d.TypKalkulace, QStringLiteral("B"));
  EXPECT_EQ(sleva, QString::fromUtf8("Přirážka v % k nákupní ceně"));
}

// A cancel refuses the field with the typed code kept, and says why once.
TEST_F(DokladPenezniTest, CodesNotFoundOpenTheirPickersAndACancelRefusesTheField) {
  novaHlavicka();
  struct Case {
    const char* name;
    const char* picker;
    // A function and not a pointer, because each case builds its own window and the field exists
    // only then.
    std::function<TDBEditLumeta*(Zkusebni&)> pole;
    const char* text;
    const char* zprava;
  } cases[] = {
      {"customer", "TPrehledOdberatelu", [](Zkusebni& w) { return w.DBEditLumeta1; }, "9999999",
       "Odběratel 9999999 neexistuje !"},
      {"payment form", "TPrehledFormaUhrady", [](Zkusebni& w) { return w.DBEditLumeta6; }, "X",
       "Kód X není v číselníku Formy úhrady !"},
      {"transport form", "TPrehledFormaDopravy", [](Zkusebni& w) { return w.DBEditLumeta7; }, "Q",
       "Kód Q není v číselníku Formy dopravy !"},
      {"price list", "TCenikyPrehled", [](Zkusebni& w) { return w.DBEditLumeta4; }, "Z",
       "Kód Z není v číselníku Ceníky !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zkusebni d(true);
    QStringList zpravy;
    bool picker = false, drzi = false;
    QString text;
    run(d, [&](Zkusebni& w) {
      // The other fields are tried with a customer in place. In the customer case the wrong code
      // goes into that very field, so nothing is typed beforehand.
      if (c.pole(w) != w.DBEditLumeta1) zakaznik(w);
      // Has to be announced before the typing: the picker opens while typeInto leaves the field,
      // and the call returns only after the picker is closed.
      expectWindow(QString::fromLatin1(c.picker), [&](QDialog&) {
        picker = true;
        press(Qt::Key_Escape);
      });
      // Drops whatever entering the customer recorded, so that the comparison of the whole list
      // proves a single message from the refused field.
      ui::Messages::clearRecorded();
      typeInto(c.pole(w), QString::fromLatin1(c.text));
      // Focus, text and messages are read while the window is still open, before Esc takes the
      // focus away.
      drzi = QApplication::focusWidget() == c.pole(w);
      text = c.pole(w)->text();
      zpravy = ui::Messages::texts();
      press(Qt::Key_Escape);  // leaving the window checks nothing
    });
    EXPECT_TRUE(picker);
    EXPECT_TRUE(drzi);
    EXPECT_EQ(text, QString::fromLatin1(c.text));
    EXPECT_EQ(zpravy, QStringList{QString::fromUtf8(c.zprava)});
  }
}

TEST_F(DokladPenezniTest, HeaderPercentageOutsideItsRangeIsRefused) {
  novaHlavicka();
  // The cases lie on both sides of each limit, with a decimal comma in one. Text that is no number
  // is refused with a message of its own before the range counts: 1e5 is reported as invalid and
  // not as 100000 out of range.
  struct Case {
    const char* text;
    bool prijato;
    QStringList zpravy;
  } cases[] = {{"15", true, {}},
               {"-9", true, {}},
               {"99,5", true, {}},
               {"100", false, {"Rozsah -9 až 99"}},
               {"-10", false, {"Rozsah -9 až 99"}},
               {"abc", false, {QString::fromUtf8("„abc“ není platné číslo")}},
               {"1e5", false, {QString::fromUtf8("„1e5“ není platné číslo")}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui::Messages::clearRecorded();
    Zkusebni d(true);
    bool drzi = false;
    run(d, [&](Zkusebni& w) {
      zakaznik(w);
      ui::Messages::clearRecorded();
      typeInto(w.DBEditLumeta5, QString::fromUtf8(c.text));
      drzi = QApplication::focusWidget() == w.DBEditLumeta5;
      press(Qt::Key_Escape);
    });
    EXPECT_EQ(drzi, !c.prijato);
    // Read after the window has closed, so it also proves that Esc adds no second message while a
    // refused text still stands in the field.
    EXPECT_EQ(messages(), c.zpravy);
  }
}

TEST_F(DokladPenezniTest, TheNumberIsDrawnWithTheHeaderAndTheStepStoredWhole) {
  db::Table& h = novaHlavicka();
  // Must come before the window reads the price list. The fixture starts with TypCenDph at 1, so
  // the 2 expected below can only come from this list.
  cenikSDph("E");
  Zkusebni d(true);
  QString cenik;
  run(d, [&](Zkusebni& w) {
    zakaznik(w, QStringLiteral("OBJ-1"));
    press(Qt::Key_F2);
    cenik = w.LabelCenik->text();
    // Once the number is drawn the customer can no longer be changed.
    EXPECT_FALSE(w.DBEditLumeta1->isEnabled());
    w.selhat = true;
    press(Qt::Key_F2);  // the second step fails: its totals go back
    press(Qt::Key_Escape);
  });
  // Two presses of F2 moved the counter from 41 to 42 only: the failed second step neither drew
  // another number nor gave the first one back.
  EXPECT_EQ(counter("CIS_FAO"), QStringLiteral("42"));
  EXPECT_EQ(cenik, QString::fromUtf8("Cenik prodejních cen s DPH"));
  EXPECT_EQ(data.TypCenDph, 2);
  EXPECT_EQ(messages(), QStringList{"porucha"});
  EXPECT_EQ(d.modalResult(), ui::mrOk);
  // What the overview posts on OK: the header finished from its buckets.
  ASSERT_TRUE(h.post());
  const Values v = stored("FAO", QStringLiteral("0000000042"));
  ASSERT_FALSE(v.isEmpty());
  EXPECT_EQ(v["HLA_DAT"].toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(v["HLA_DZP"].toDate(), QDate(2026, 12, 15));  // taken from HLA_DVS
  EXPECT_EQ(v["HLA_DO2"].toString(), QStringLiteral("OBJ-1"));
  // Only the first step is left: 100 and 19 make the 119 of HLA_CUH, with no rounding difference
  // in HLA_FHV.
  EXPECT_DOUBLE_EQ(v["HLA_Z22"].toDouble(), 100);
  EXPECT_DOUBLE_EQ(v["HLA_D22"].toDouble(), 19);
  EXPECT_DOUBLE_EQ(v["HLA_CUH"].toDouble(), 119);
  EXPECT_DOUBLE_EQ(v["HLA_FHV"].toDouble(), 0);
}

TEST_F(DokladPenezniTest, ATypedDateOfTaxableSupplyStays) {
  db::Table& h = novaHlavicka();
  Zkusebni d(true);
  run(d, [&](Zkusebni& w) {
    zakaznik(w);
    // Typed before F2 and different from HLA_DVS: had the date been overwritten, the stored value
    // would be the 15th.
    typeInto(w.HolbekDBDateEdit1, QStringLiteral("10.12.2026"));
    press(Qt::Key_F2);
    press(Qt::Key_Escape);
  });
  ASSERT_TRUE(h.post());
  EXPECT_EQ(stored("FAO", QStringLiteral("0000000042"))["HLA_DZP"].toDate(),
            QDate(2026, 12, 10));
}

TEST_F(DokladPenezniTest, ANumberThatCannotBeDrawnStoresNothingAndKeepsWhatWasTyped) {
  db::Table& h = novaHlavicka();
  // The number series refuses every change, as a row held by another
  // station would.
  dbtest::StoreFault zamek(storeSpec(), data.database().physicalName(QStringLiteral("CIS")),
                           "UPDATE", QString::fromUtf8("uzamčeno"));
  ASSERT_TRUE(zamek.ok()) << zamek.error().toStdString();
  Zkusebni d(true);
  QString objednavka;
  run(d, [&](Zkusebni& w) {
    zakaznik(w, QStringLiteral("OBJ-2"));
    press(Qt::Key_F2);
    // Read while the window is open, to show that the failed draw left the typed order number in
    // the header.
    objednavka = h["HLA_DO2"].asString();
    EXPECT_TRUE(w.DBEditLumeta1->isEnabled());
    press(Qt::Key_Escape);
  });
  zamek.lift();
  ASSERT_EQ(messages().size(), 1);
  // Only the first line of the message is fixed here; what follows the line break is left open.
  EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf8("Číslo dokladu nelze přidělit\n")))
      << messages()[0].toStdString();
  EXPECT_EQ(objednavka, QStringLiteral("OBJ-2"));
  EXPECT_TRUE(d.NovyDoklad);
  EXPECT_EQ(d.modalResult(), ui::mrCancel);
  // Number and header share one transaction, so the counter stays at 41 and no header row remains.
  // NovyDoklad also stays set, so another F2 would try to draw again.
  EXPECT_EQ(counter("CIS_FAO"), QStringLiteral("41"));
  EXPECT_EQ(rowCount(QStringLiteral("FAO")), 0);
}

// The result depends on the number alone: with one the window closes with mrOk, without one with
// mrCancel, whichever key is used. F8 prints a new document too, but not one without a customer.
TEST_F(DokladPenezniTest, PrintingAndClosingByTheDocumentsState) {
  struct Case {
    const char* name;
    bool cislo;
    bool zakaznik;
    int klavesa;
    int vysledek;
    int tisku;
  } cases[] = {{"numbered, Esc", true, true, Qt::Key_Escape, ui::mrOk, 0},
               {"numbered, F8", true, true, Qt::Key_F8, ui::mrOk, 1},
               {"new, Esc", false, true, Qt::Key_Escape, ui::mrCancel, 0},
               {"new, F8", false, true, Qt::Key_F8, ui::mrCancel, 1},
               {"no customer, F8", false, false, Qt::Key_F8, ui::mrCancel, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::Table& h = novaHlavicka();
    Zkusebni d(true);
    run(d, [&](Zkusebni& w) {
      if (c.zakaznik) zakaznik(w);

      if (c.cislo) press(Qt::Key_F2);
      press(c.klavesa);
    });
    EXPECT_EQ(d.modalResult(), c.vysledek);
    EXPECT_EQ(d.tisku, c.tisku);
    if (c.cislo) {
      // The total is already in the header here, before the test posts anything: 100 + 19.
      EXPECT_DOUBLE_EQ(h["HLA_CUH"].asFloat(), 119);
    }
    // Ends the pending header, so that the next pass can append its own.
    h.cancel();
  }
}

TEST_F(DokladPenezniTest, ACorrectionLocksTheCustomerAndRefreshesTheLabels) {
  put("FAO", {{"HLA_DO1", "0000000030"}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"},
              {"HLA_CEN", "E"}, {"HLA_DAT", QDate(2026, 12, 1)}});
  db::Table& h = pujc->ffFakOdpro;
  ASSERT_TRUE(h.findKey({QStringLiteral("0000000030")}));
  h.edit();
  Zkusebni d(false);
  // Called directly, without running the window: all that is checked below is set by this call and
  // the constructor.
  d.PripravOpravu();
  EXPECT_FALSE(d.NovyDoklad);
  EXPECT_TRUE(d.Ukoncit);
  EXPECT_FALSE(d.DBEditLumeta1->isEnabled());
  EXPECT_FALSE(d.DBEditLumeta4->isEnabled());
  EXPECT_FALSE(d.DBEditLumeta5->isEnabled());
  EXPECT_EQ(d.TypKalkulace, QStringLiteral("A"));
  EXPECT_EQ(d.LabelNazev->text(), QString::fromUtf8("Stavby Novák stavba 001"));
  // A stored document keeps the terms it was made with, so neither hook may run, although the name
  // and the calculation type are read again.
  EXPECT_TRUE(d.vychozi.isEmpty());  // no terms copied
  EXPECT_EQ(d.VysledekZavreni(), int(ui::mrOk));
}

}  // namespace
