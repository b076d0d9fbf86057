// Quotations driven through their windows as a user works them: a line of
// 10 units at 2.50 for 30 days and its correction, the price by the price
// list's letter, numbering (closed before a line, a line not stored), the
// required description and price list, closing by Esc, the close box and
// "Ukončení" keeping the header, the search by number and description, the
// prints, a store that refuses, a deleted card and the main-window command.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "invoicing/nabidky.h"
#include "invoicing/nabidky_commands.h"
#include "invoicing/nabidky_hle.h"
#include "invoicing/nabidky_polozka.h"
#include "platform/ui/grid.h"
#include "reports/vybertiskudokladu.h"
#include "tests/reports/moduly_fixture.h"
#include "tests/support/storefault.h"

namespace {

// The sources are UTF-8, so accented literals held as plain char pointers must be decoded as such;
// read as Latin-1, each "š" or "í" would become two characters and no comparison with a window's
// text would match.
QString u(const char* s) { return QString::fromUtf8(s); }

// The ways a user leaves a quotation: Esc and the close box dropping what
// was typed, the Ukončení button, and F8 (print) before there is anything
// to print.
enum class Jak { Esc, Ukonceni, CloseBox, TiskBezPopisu };
// The button and the close box are reached through d, while the two key cases name no window, so
// the quotation has to be the active window when this is called.
void zavri(TDokladNabidka& d, Jak jak) {
  switch (jak) {
    case Jak::Esc: escDropping(); break;
    case Jak::Ukonceni: click(d.Button4); break;
    case Jak::CloseBox: {
      // The guard covers the call of close() and ends with the braces. The braces are needed as
      // well: without them the jump to the next case label would pass over an initialized
      // variable, which C++ refuses.
      DroppingTyped ano;
      d.close();
      break;
    }
    case Jak::TiskBezPopisu: press(Qt::Key_F8); break;
  }
}

const QString kRam = QStringLiteral("000100");    // rents 1.50 to 3.50 by the list, 1.2 m2, 12.5 kg
const QString kPanel = QStringLiteral("000200");  // rents 4.00 on "C", 0.5 m2, 20 kg

// Shared ground of the quotation tests. A test collects values while the windows are open and
// checks most of them after they close, because the windows and their labels are gone by then.
class Nabidky : public ModulyFixture {
 protected:
  void SetUp() override {
    ModulyFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so this one has to look
    // for itself before it fills tables that may not be there.
    if (HasFatalFailure()) return;
    // The counter holds the last number used: from 122 the first quotation numbered in a test is
    // 0000000123, and tests that make several count on from there.
    setCounters({{"CIS_NAB", "122"}});
    // A price list whose letter has no price of its own on the cards.
    fill("CEN", {"CEN_KOD", "CEN_NAC"}, {{"F", "Ceník F"}});
    addCard(kRam, {QStringLiteral("01")}, u("Rám lešení"));
    // Five prices that all differ, one for each of the letters A to E in that order, so a price
    // taken for the wrong letter shows at once.
    setFields(QStringLiteral("SOR"), {kRam},
              {{"SOR_PC1", 1.5}, {"SOR_PC2", 2.0}, {"SOR_PC3", 2.5}, {"SOR_PC4", 3.0},
               {"SOR_PC5", 3.5}, {"SOR_PLO", 1.2}, {"SOR_HMO", 12.5}, {"SOR_MAJ", 40.0},
               {"SOR_PUJ", 15.0}});
    addCard(kPanel, {QStringLiteral("01")}, QStringLiteral("Panel 120"));
    // This card has its price under the third letter alone, so tests that quote it have to use
    // price list "C", the default of header().
    setFields(QStringLiteral("SOR"), {kPanel},
              {{"SOR_PC3", 4.0}, {"SOR_PLO", 0.5}, {"SOR_HMO", 20.0}});
    // Cleared last, so that a test expecting no message is not failed by one left from the
    // preparation.
    ui::Messages::clearRecorded();
  }

  // The next line editor takes the card (when given), the days and the
  // units and is confirmed with "Zapiš" (or left with Esc).
  static void line(const QString& kav, const QString& dni, const QString& kus,
                   bool zapsat = true) {
    // This just sets up what happens when the editor opens; the caller must press F2 or F4
    // afterwards. The capture is by value because the handler runs after line() has returned, when
    // references to its parameters would dangle.
    next<TNabPolEdit>([=](TNabPolEdit& e) {
      // An empty argument leaves the field as the editor opened it. Corrections depend on this for
      // the card, whose field is disabled once the line exists.
      if (!kav.isEmpty()) typeInto(e.DBEditLumeta1, kav);
      if (!dni.isEmpty()) typeInto(e.DBEditLumeta3, dni);
      // Key_unknown stands for no key after the text, so the focus is still in the units when
      // "Zapiš" is clicked and the click itself has to take the typed value over.
      typeInto(e.DBEditLumeta5, kus, Qt::Key_unknown);
      if (zapsat) click(e.Button2);
      else escDropping();
    });
  }
  // A new line by F2 in the document.
  static void newLine(const QString& kav, const QString& dni, const QString& kus,
                      bool zapsat = true) {
    // The handler must be in place before F2, since the key press does not return until the modal
    // editor has been dealt with. After newLine() the document's labels therefore already show the
    // result.
    line(kav, dni, kus, zapsat);
    press(Qt::Key_F2);
  }
  // The description and the price list of a new quotation.
  static void header(TDokladNabidka& d, const QString& cenik = QStringLiteral("C"),
                     const QString& popis = u("Lešení mostu")) {
    // Both fields are left after typing, and leaving the second one starts the check of the letter
    // against the price lists. Both are needed before F2 will open the line editor.
    typeInto(d.DBEditLumeta1, popis);
    typeInto(d.DBEditLumeta7, cenik);
  }
  // F2 in the overview: act works in the new quotation; a window left open
  // is closed with Esc.
  void newQuotation(const std::function<void(TDokladNabidka&)>& act) {
    // The handlers nest as the windows do: the overview's body registers the one for the document
    // and then presses the key that opens it. Capturing by reference is fine here, as the whole
    // exchange ends before this method returns.
    overview<TPrehledNabidek>([&](TPrehledNabidek&) {
      next<TDokladNabidka>([&](TDokladNabidka& d) {
        act(d);
        // act may have closed the quotation itself, by zavri() for one; a second Esc would then
        // have no quotation to go to.
        if (d.isVisible()) escDropping();
      });
      press(Qt::Key_F2);
    });
  }
  // F4 on the stored quotation cislo.
  void correct(const QString& cislo, const std::function<void(TDokladNabidka&)>& act) {
    overview<TPrehledNabidek>([&](TPrehledNabidek&) {
      // F4 works on the row where the shared header table stands, so the cursor is placed first.
      // If the number is missing, ASSERT leaves just this lambda: F4 is not pressed, act does not
      // run, and the test goes on with a recorded failure.
      ASSERT_TRUE(pujc->ffNabHlav.findKey({cislo}));
      next<TDokladNabidka>([&](TDokladNabidka& d) {
        act(d);
        if (d.isVisible()) escDropping();
      });
      press(Qt::Key_F4);
    });
  }

  // A stored quotation with its lines (card, units, price, days) and a
  // total as the windows keep it.
  void stored(const char* cislo, const char* popis,
              const std::vector<std::tuple<QString, double, double, double>>& lines) {
    // The header total is built from the lines as units times price times days, so 2 units at 2.50
    // for 10 days give 50. Without lines the loop does not run and the header gets 0.
    double cuh = 0;
    for (const auto& [kav, kus, pc1, dni] : lines) {
      // The line's name differs on purpose from the name on the card, so a print can be seen to
      // use what the line holds. The line total NAP_PCC is not set here, yet lines() is expected
      // to read it as the product.
      put("NAP", {{"NAP_DOK", cislo}, {"NAP_KAV", kav}, {"NAP_NAC", u("Položka")},
                  {"NAP_KUS", kus}, {"NAP_PC1", pc1}, {"NAP_DNI", dni}});
      cuh += kus * pc1 * dni;
    }
    put("NAH", {{"NAH_DO1", cislo}, {"NAH_POP", u(popis)}, {"NAH_CEN", "C"},
                {"NAH_AD1", u("Stavby Novák")}, {"NAH_CUH", cuh},
                {"NAH_DVS", QDate(2026, 12, 1)}, {"NAH_DPL", QDate(2026, 12, 31)}});
  }

  // The stored lines of a quotation: "card units days price total".
  QStringList lines(const QString& cislo) {
    // A table object of its own is opened here, apart from the datasets the windows use, so the
    // result is what has been stored and not what a window still holds in edit.
    db::Table t(data.database(), QStringLiteral("NAP"));
    QStringList r;
    if (!t.open()) return r;
    t.setIndex(QStringLiteral("DO1"));
    // The same number at both ends narrows the index to one quotation. The tests compare the
    // resulting list in order, so the index matters for the sequence too.
    t.setRange({cislo}, {cislo});
    // QString::number prints six significant digits by default, which hides binary remainders: 0.1
    // times 14 reads "1.4". Exact sums are therefore compared through total(), not through this
    // text.
    for (t.first(); !t.eof(); t.next())
      r << QStringLiteral("%1 %2 %3 %4 %5")
               .arg(t["NAP_KAV"].asString(), QString::number(t["NAP_KUS"].asFloat()),
                    QString::number(t["NAP_DNI"].asFloat()), QString::number(t["NAP_PC1"].asFloat()),
                    QString::number(t["NAP_PCC"].asFloat()));
    return r;
  }
  double total(const QString& cislo) {
    // The qualification is needed because the stored() of this class, which writes a quotation,
    // hides the base class function of the same name, which reads a row.
    return CatalogFixture::stored("NAH", cislo).value(QStringLiteral("NAH_CUH")).toDouble();
  }
};

// ----------------------------------------------------------------- lines

TEST_F(Nabidky, ALineAddsItsPriceToTheTotalAndACorrectionChangesIt) {
  // The amounts to follow are 10 units at 2.50 for 30 days, 750, and after the correction to 20
  // days, 500. The editor is driven here directly instead of through line(), because its labels
  // have to be read between the fields.
  QString cislo, cena, maj, vol, celkem1, celkem2;
  double cuh1 = -1;
  newQuotation([&](TDokladNabidka& d) {
    header(d);
    next<TNabPolEdit>([&](TNabPolEdit& e) {
      EXPECT_EQ(e.windowTitle(), u("Položka editace"));
      typeInto(e.DBEditLumeta1, kRam);
      // The labels are filled once the card's field has been left, so they are read right after
      // the card and before the days are typed.
      cena = e.LabelCena->text();
      maj = e.LabelMaj->text();
      vol = e.LabelVol->text();
      typeInto(e.DBEditLumeta3, QStringLiteral("30"));
      typeInto(e.DBEditLumeta5, QStringLiteral("10"), Qt::Key_unknown);
      click(e.Button2);
    });
    press(Qt::Key_F2);
    cislo = d.LabelCislo->text();
    celkem1 = d.LabelCelkem->text();
    // Read while the document is still open, which shows that the header's total reaches the store
    // with the line and does not wait for the closing.
    cuh1 = total(cislo);  // stored with the line
    // 20 days instead of 30: the editor opens on the days.
    next<TNabPolEdit>([](TNabPolEdit& e) {
      // A correction cannot move a line to another card, so the card's field is disabled and the
      // focus starts on the next thing worth changing.
      EXPECT_FALSE(e.DBEditLumeta1->isEnabled());
      EXPECT_EQ(QApplication::focusWidget(), e.DBEditLumeta3);
      EXPECT_EQ(e.LabelCena->text(), QStringLiteral("2,50"));
      typeInto(e.DBEditLumeta3, QStringLiteral("20"), Qt::Key_unknown);
      click(e.Button2);
    });
    press(Qt::Key_F4);
    celkem2 = d.LabelCelkem->text();
    // After the editor closes the focus must be back in the grid, so that the next F2 or F4 can
    // follow without a click.
    EXPECT_TRUE(d.DBGrid1->hasFocus());
  });
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(cena, QStringLiteral("2,50"));  // price list "C"
  EXPECT_EQ(maj, QStringLiteral("40"));
  // What is free is 40 owned less 15 rented out, hence 25.
  EXPECT_EQ(vol, QStringLiteral("25"));
  EXPECT_EQ(cislo, QStringLiteral("0000000123"));
  EXPECT_DOUBLE_EQ(cuh1, 750.0);
  EXPECT_EQ(celkem1, QStringLiteral("750,00"));
  EXPECT_EQ(celkem2, QStringLiteral("500,00"));
  EXPECT_EQ(counter("CIS_NAB"), QStringLiteral("123"));
  EXPECT_EQ(lines(cislo), QStringList{QStringLiteral("000100 10 20 2.5 500")});
  const Values h = CatalogFixture::stored("NAH", cislo);
  EXPECT_DOUBLE_EQ(h["NAH_CUH"].toDouble(), 500.0);  // 750 - 250
  EXPECT_EQ(h["NAH_POP"].toString(), u("Lešení mostu"));
  EXPECT_EQ(h["NAH_CEN"].toString(), QStringLiteral("C"));
  EXPECT_EQ(h["NAH_DAT"].toDate(), QDate(2026, 12, 15));
  // The rental starts on the quotation's own date and its end is proposed 30 days later: 15
  // December plus 30 days is 14 January of the next year.
  EXPECT_EQ(h["NAH_DVS"].toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(h["NAH_DPL"].toDate(), QDate(2027, 1, 14));
  db::Table nap(data.database(), QStringLiteral("NAP"));
  ASSERT_TRUE(nap.open());
  // The test has stored a single line, so the first row of the table is that line. Its totals are
  // per unit values times 10 units: area 1.2 gives 12 and weight 12.5 gives 125.
  nap.first();
  EXPECT_EQ(nap["NAP_NAC"].asString(), u("Rám lešení"));
  EXPECT_DOUBLE_EQ(nap["NAP_PLO"].asFloat(), 1.2);
  EXPECT_DOUBLE_EQ(nap["NAP_HMO"].asFloat(), 12.5);
  EXPECT_DOUBLE_EQ(nap["NAP_PLC"].asFloat(), 12.0);
  EXPECT_DOUBLE_EQ(nap["NAP_HMC"].asFloat(), 125.0);
  EXPECT_FALSE(Data->ffNabPol.active()) << "the overview closes the lines";
}

// The days, the price and the units of a line are needed: an emptied
// field or a text that is no number is refused with its reason, the focus
// stays and no line is stored; an emptied area is 0.
TEST_F(Nabidky, TheNumbersOfALineAreNeeded) {
  struct Case {
    const char* what;
    // A pointer to member names the field without an editor at hand, as a new editor is created in
    // each pass; it is bound to the open one by e.*c.pole.
    TDBEditLumeta* TNabPolEdit::*pole;
    const char* text;
    const char* zprava;  // nullptr: taken
  } cases[] = {
      {"days emptied", &TNabPolEdit::DBEditLumeta3, "", "Číslo není zadáno"},
      {"price emptied", &TNabPolEdit::DBEditLumeta4, "", "Číslo není zadáno"},
      {"units emptied", &TNabPolEdit::DBEditLumeta5, "", "Číslo není zadáno"},
      {"price not a number", &TNabPolEdit::DBEditLumeta4, "inf",
       " Chybný formát dat \n„inf“ není platné číslo"},
      {"units not a number", &TNabPolEdit::DBEditLumeta5, "1e3",
       " Chybný formát dat \n„1e3“ není platné číslo"},
      {"area emptied", &TNabPolEdit::DBEditLumeta2, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Messages::clearRecorded();
    QString cislo, plocha;
    bool drzi = false;
    QStringList zpravy;
    newQuotation([&](TDokladNabidka& d) {
      header(d);
      next<TNabPolEdit>([&](TNabPolEdit& e) {
        typeInto(e.DBEditLumeta1, kRam);
        typeInto(e.DBEditLumeta3, QStringLiteral("30"));
        typeInto(e.DBEditLumeta5, QStringLiteral("10"));
        // Cleared after the valid values have been typed, so the list read below holds just what
        // the tested field reports.
        ui::Messages::clearRecorded();
        TDBEditLumeta* pole = e.*c.pole;
        typeInto(pole, QString::fromUtf8(c.text));
        // Leaving the field was attempted by typeInto, so focus still being here means the value
        // was refused. This also decides how the editor can be left below.
        drzi = pole->hasFocus();
        zpravy = messages();
        plocha = e.DBEditLumeta2->text();
        // A refused value would hold the editor open, so it is left by Esc and the typed text
        // dropped; an accepted one is confirmed, and the line must then exist.
        if (drzi) escDropping();
        else click(e.Button2);
      });
      press(Qt::Key_F2);
      // The number is drawn even when the editor is cancelled, so there is a real quotation whose
      // lines can be looked up in the refused cases.
      cislo = d.LabelCislo->text();
    });
    if (c.zprava) {
      EXPECT_TRUE(drzi);
      EXPECT_EQ(zpravy, QStringList{QString::fromUtf8(c.zprava)});
      EXPECT_TRUE(lines(cislo).isEmpty()) << lines(cislo).join('|').toStdString();
    } else {
      EXPECT_FALSE(drzi);
      EXPECT_EQ(plocha, QStringLiteral("0"));
      EXPECT_EQ(lines(cislo).size(), 1);
    }
  }
}

// The totals are compared with EXPECT_EQ, to the last bit. The expected products keep the order
// price, units, days, because rounding can differ when the factors are multiplied in another
// order.
TEST_F(Nabidky, TheTotalIsTheSumOfTheLinesAfterEveryStep) {
  // Prices that do not add up exactly in binary: the total is the lines'
  // sum, never a running sum.
  setFields(QStringLiteral("SOR"), {kRam}, {{"SOR_PC3", 0.1}});
  setFields(QStringLiteral("SOR"), {kPanel}, {{"SOR_PC3", 0.2}});
  QString cislo;
  QList<double> kroky;
  newQuotation([&](TDokladNabidka& d) {
    header(d);
    newLine(kRam, QStringLiteral("3"), QStringLiteral("1"));
    cislo = d.LabelCislo->text();
    kroky << total(cislo);
    newLine(kPanel, QStringLiteral("1"), QStringLiteral("1"));
    kroky << total(cislo);
    // A correction below one unit keeps the line as it was.
    line(QString(), QString(), QStringLiteral("0"));
    press(Qt::Key_F4);
    kroky << total(cislo);
    // F4 corrects the line the grid stands on. Ctrl+Home moves it to the first one, the card
    // 000100; the final list shows that line changed to 2 units for 7 days and the other
    // untouched.
    d.DBGrid1->setFocus();
    press(Qt::Key_Home, Qt::ControlModifier);
    line(QString(), QStringLiteral("7"), QStringLiteral("2"));
    press(Qt::Key_F4);
    kroky << total(cislo);
  });
  // A fatal check, since the lines below index the list and would read past its end if a step had
  // not been recorded.
  ASSERT_EQ(kroky.size(), 4);
  EXPECT_EQ(kroky[0], 0.1 * 1 * 3);
  EXPECT_EQ(kroky[1], 0.1 * 1 * 3 + 0.2 * 1 * 1);
  EXPECT_EQ(kroky[2], kroky[1]);
  EXPECT_EQ(lines(cislo), (QStringList{QStringLiteral("000100 2 7 0.1 1.4"),
                                       QStringLiteral("000200 1 1 0.2 0.2")}));
  EXPECT_EQ(kroky[3], 0.1 * 2 * 7 + 0.2 * 1 * 1);
}

// Each pass makes a quotation with one unit for one day, so the line total equals the price. "F"
// exists as a price list but has no price on the card, and the price of "C", 2.50, is expected for
// it.
TEST_F(Nabidky, TheLinePriceFollowsThePriceListLetter) {
  struct Case {
    const char* cenik;
    double cena;
    const char* popisek;
  } cases[] = {{"A", 1.5, "1,50"}, {"B", 2.0, "2,00"}, {"C", 2.5, "2,50"},
               {"D", 3.0, "3,00"}, {"E", 3.5, "3,50"}, {"F", 2.5, "2,50"}};
  int n = 123;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cenik);
    QString popisek;
    newQuotation([&](TDokladNabidka& d) {
      header(d, QString::fromLatin1(c.cenik));
      next<TNabPolEdit>([&](TNabPolEdit& e) {
        typeInto(e.DBEditLumeta1, kRam);
        popisek = e.LabelCena->text();
        typeInto(e.DBEditLumeta3, QStringLiteral("1"));
        typeInto(e.DBEditLumeta5, QStringLiteral("1"), Qt::Key_unknown);
        click(e.Button2);
      });
      press(Qt::Key_F2);
    });
    // Seven zeros and a three-digit n make the ten digits of a stored number. n moves on with each
    // pass because every quotation made here takes the next one.
    const QString cislo = QStringLiteral("0000000") + QString::number(n++);
    EXPECT_EQ(popisek, QString::fromLatin1(c.popisek));
    // arg() replaces both occurrences of %1, so the same value serves as the price and as the
    // total.
    EXPECT_EQ(lines(cislo), QStringList{QStringLiteral("000100 1 1 %1 %1").arg(c.cena)});
  }
}

TEST_F(Nabidky, AnUnknownCardOpensTheItemListAndAnEmptyCardIsNotWritten) {
  bool zustal = false;
  newQuotation([&](TDokladNabidka& d) {
    header(d);
    next<TNabPolEdit>([&](TNabPolEdit& e) {
      // "Zapiš" without a card: the item list opens; cancelled, the editor
      // stays open on the card.
      expectWindow(QStringLiteral("TPrehledSortimentu"),
                   [](QDialog& p) { QTest::keyClick(p.focusWidget(), Qt::Key_Escape); });
      click(e.Button2);
      // The item list was open above the editor; the editor is made active again before its focus
      // is examined, as hasFocus() is true only in the active window.
      ASSERT_TRUE(activate(&e));
      // mrNone means that "Zapiš" did not close the editor, although it was clicked.
      zustal = e.modalResult() == ui::mrNone;
      EXPECT_TRUE(e.DBEditLumeta1->hasFocus());
      // A number that is no card: the item list, on which Enter picks the
      // card it stands on.
      expectWindow(QStringLiteral("TPrehledSortimentu"), [](QDialog& p) {
        QTest::keyClick(p.focusWidget(), Qt::Key_Return);
      });
      // Leaving the field after this text starts the search for the card, so the handler for the
      // item list has to be registered beforehand.
      typeInto(e.DBEditLumeta1, QStringLiteral("9"));
      ASSERT_TRUE(activate(&e));
      EXPECT_EQ(e.DBEditLumeta1->text(), kRam);
      EXPECT_EQ(e.LabelNazev->text(), u("Rám lešení"));
      EXPECT_EQ(e.LabelCena->text(), QStringLiteral("2,50"));
      typeInto(e.DBEditLumeta3, QStringLiteral("2"));
      typeInto(e.DBEditLumeta5, QStringLiteral("4"), Qt::Key_unknown);
      click(e.Button2);
    });
    press(Qt::Key_F2);
  });
  EXPECT_TRUE(zustal);
  // Nothing pending proves that both expected item lists really opened; a handler that never ran
  // would still be waiting here. The stored line is 4 units for 2 days at 2.50, which makes 20.
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_EQ(lines(QStringLiteral("0000000123")), QStringList{QStringLiteral("000100 4 2 2.5 20")});
}

// ------------------------------------------------------------- numbering

TEST_F(Nabidky, TheFirstLineDrawsTheNumberEvenWhenItIsNotStored) {
  // Two ways of ending without a line: Esc in the editor, and confirming with 0 units. In both the
  // quotation keeps its number and a header with total 0, and the counter moves by one.
  struct Case {
    const char* jak;
    bool zapsat;
    const char* kus;
  } cases[] = {{"editor cancelled", false, "3"}, {"no units", true, "0"}};
  int n = 123;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    QString cislo;
    newQuotation([&](TDokladNabidka& d) {
      header(d);
      // The customer's field still has the focus when F2 is pressed, so this text reaches the
      // stored header only if opening the line takes it over.
      typeInto(d.DBEditLumeta3, u("Mosty Dvořák"), Qt::Key_unknown);
      newLine(kRam, QStringLiteral("5"), QString::fromLatin1(c.kus), c.zapsat);
      cislo = d.LabelCislo->text();
      EXPECT_FALSE(d.DBEditLumeta7->isEnabled()) << "the price list is fixed with the number";
      EXPECT_FALSE(d.DBEditLumeta8->isEnabled());
    });
    const QString ocekavane = QStringLiteral("0000000") + QString::number(n);
    EXPECT_EQ(cislo, ocekavane);
    EXPECT_EQ(counter("CIS_NAB"), QString::number(n));
    const Values h = CatalogFixture::stored("NAH", ocekavane);
    ASSERT_FALSE(h.isEmpty());
    EXPECT_EQ(h["NAH_AD1"].toString(), u("Mosty Dvořák"));
    EXPECT_DOUBLE_EQ(h["NAH_CUH"].toDouble(), 0.0);
    EXPECT_TRUE(lines(ocekavane).isEmpty());
    ++n;
  }
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Nabidky, AQuotationClosedBeforeItsFirstLineStoresNothing) {
  for (Jak jak : {Jak::Esc, Jak::Ukonceni, Jak::CloseBox, Jak::TiskBezPopisu}) {
    SCOPED_TRACE(int(jak));
    // Starting from mrNone makes the check below fail if the document never opened, instead of
    // passing on a leftover value.
    int vysledek = ui::mrNone;
    newQuotation([&](TDokladNabidka& d) {
      // The F8 case leaves the description out on purpose. F8 then has nothing to print and must
      // end like the other ways: mrCancel, no header, and the counter still at 122.
      if (jak != Jak::TiskBezPopisu) header(d);
      else typeInto(d.DBEditLumeta7, QStringLiteral("C"));
      typeInto(d.DBEditLumeta3, u("Stavby Novák"), Qt::Key_unknown);
      zavri(d, jak);
      vysledek = d.modalResult();
    });
    EXPECT_EQ(vysledek, int(ui::mrCancel));
    EXPECT_EQ(rowCount(QStringLiteral("NAH")), 0);
    EXPECT_EQ(counter("CIS_NAB"), QStringLiteral("122"));
  }
  EXPECT_TRUE(sestavy->Behy.isEmpty());
}

// A missing description, a missing price list and a description of blanks are all refused before a
// number is drawn. The focus goes to the description in each case, even when it is the price list
// that is missing.
TEST_F(Nabidky, ALineNeedsTheDescriptionAndThePriceList) {
  struct Case {
    const char* popis;
    const char* cenik;
  } cases[] = {{"", "C"}, {"Lešení", ""}, {"   ", "C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popis);
    bool naPopisu = false;
    // The record of windows shown is emptied for every pass, so the check for the line editor
    // speaks of this pass alone.
    ui::Modal::reset();
    newQuotation([&](TDokladNabidka& d) {
      typeInto(d.DBEditLumeta1, u(c.popis));
      // A price list typed is checked when its field is left; one never
      // typed stays empty.
      if (*c.cenik) typeInto(d.DBEditLumeta7, QString::fromLatin1(c.cenik));
      press(Qt::Key_F2);
      naPopisu = d.DBEditLumeta1->hasFocus();
    });
    EXPECT_TRUE(naPopisu);
    EXPECT_FALSE(ui::Modal::shown().contains(QStringLiteral("TNabPolEdit")));
    EXPECT_EQ(counter("CIS_NAB"), QStringLiteral("122"));
    EXPECT_EQ(rowCount(QStringLiteral("NAH")), 0);
  }
}

TEST_F(Nabidky, APriceListNotInTheListOpensItsPicker) {
  QString poVyberu, poZruseni;
  QStringList zpravy;
  bool drziFokus = false;
  newQuotation([&](TDokladNabidka& d) {
    expectWindow(QStringLiteral("TCenikyPrehled"), [&](QDialog& p) {
      // The picker is placed relative to the overview, not to the document that opened it.
      EXPECT_EQ(p.pos() - TPrehledNabidek::Otevreny->pos(), QPoint(230, 145));
      QTest::keyClick(p.focusWidget(), Qt::Key_Down);
      QTest::keyClick(p.focusWidget(), Qt::Key_Return);
    });
    // The unknown letter opens the picker when the field is left. One step down followed by Enter
    // puts "B" in place of the typed text.
    typeInto(d.DBEditLumeta7, QStringLiteral("x"));
    poVyberu = d.DBEditLumeta7->text();
    ASSERT_TRUE(activate(&d));
    expectWindow(QStringLiteral("TCenikyPrehled"),
                 [](QDialog& p) { QTest::keyClick(p.focusWidget(), Qt::Key_Escape); });
    // Emptied between the two attempts, so that the comparison covers what "Q" brings and nothing
    // from "x".
    ui::Messages::clearRecorded();
    typeInto(d.DBEditLumeta7, QStringLiteral("Q"));
    ASSERT_TRUE(activate(&d));
    poZruseni = d.DBEditLumeta7->text();
    zpravy = ui::Messages::texts();
    drziFokus = d.DBEditLumeta7->hasFocus();
  });
  EXPECT_EQ(poVyberu, QStringLiteral("B"));
  EXPECT_EQ(poZruseni, QStringLiteral("Q"));  // kept, and named
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Kód Q není v číselníku Ceníky !")});
  EXPECT_TRUE(drziFokus);
  EXPECT_EQ(ui::Modal::pending(), 0);
}

// ------------------------------------------------------------- closing

TEST_F(Nabidky, ClosingANumberedQuotationKeepsTheHeaderAsTyped) {
  // Each pass stores the same quotation anew and leaves it another way. Having a number is what
  // makes the difference from a quotation closed before its first line: here even Esc and the
  // close box end with mrOk and keep the header.
  for (Jak jak : {Jak::Esc, Jak::Ukonceni, Jak::CloseBox}) {
    SCOPED_TRACE(int(jak));
    stored("0000000050", "Bednění", {{kRam, 2, 2.5, 10}});
    bool zamceno = false, vMrizce = false;
    correct(QStringLiteral("0000000050"), [&](TDokladNabidka& d) {
      // Both fields are locked from the opening, since this quotation already has its number.
      zamceno = !d.DBEditLumeta7->isEnabled() && !d.DBEditLumeta8->isEnabled();
      vMrizce = d.DBGrid1->hasFocus();
      typeInto(d.DBEditLumeta3, u("Mosty Dvořák"));
      typeInto(d.HolbekDBDateEdit2, QStringLiteral("20.01.2027"));
      // The last field is left by the closing itself.
      typeInto(d.DBEditLumeta2, u("Ing. Horák"), Qt::Key_unknown);
      zavri(d, jak);
      EXPECT_EQ(d.modalResult(), int(ui::mrOk));

    });
    EXPECT_TRUE(zamceno);
    EXPECT_TRUE(vMrizce);
    const Values h = CatalogFixture::stored("NAH", QStringLiteral("0000000050"));
    EXPECT_EQ(h["NAH_AD1"].toString(), u("Mosty Dvořák"));
    EXPECT_EQ(h["NAH_KDO"].toString(), u("Ing. Horák"));
    EXPECT_EQ(h["NAH_DPL"].toDate(), QDate(2027, 1, 20));
    EXPECT_DOUBLE_EQ(h["NAH_CUH"].toDouble(), 50.0);
    // The overview opened the shared header table and must have closed it again when it ended.
    EXPECT_EQ(pujc->ffNabHlav.state(), db::Dataset::State::Inactive);
    db::Table nah(data.database(), QStringLiteral("NAH"));
    ASSERT_TRUE(nah.open());
    // The loop has no step of its own: it relies on remove() leaving the cursor on the following
    // row. ASSERT ends it should a removal fail, where it would otherwise spin. Both tables must
    // be empty before the next pass stores the same number.
    for (nah.first(); !nah.eof();) ASSERT_TRUE(nah.remove());
    db::Table nap(data.database(), QStringLiteral("NAP"));
    ASSERT_TRUE(nap.open());
    for (nap.first(); !nap.eof();) ASSERT_TRUE(nap.remove());
  }
}

TEST_F(Nabidky, AHeaderChangeAfterTheNumberIsKeptByEsc) {
  newQuotation([&](TDokladNabidka& d) {
    header(d);
    newLine(kRam, QStringLiteral("1"), QStringLiteral("1"));
    typeInto(d.DBEditLumeta5, QStringLiteral("Praha 2"), Qt::Key_unknown);
    // Esc comes while the changed field still has the focus. A plain press is used here instead of
    // escDropping(), and newQuotation() then finds the window already closed.
    press(Qt::Key_Escape);
  });
  EXPECT_EQ(CatalogFixture::stored("NAH", QStringLiteral("0000000123"))["NAH_AD3"].toString(),
            QStringLiteral("Praha 2"));
}

TEST_F(Nabidky, NotesAreEditedOnceTheQuotationHasItsNumber) {
  QStringList predCislem, okna;
  newQuotation([&](TDokladNabidka& d) {
    header(d);
    ui::Modal::reset();
    press(Qt::Key_F9);  // no number yet: nothing
    predCislem = ui::Modal::shown();
    newLine(kRam, QStringLiteral("1"), QStringLiteral("1"));
    // Registered between the two presses of F9, so the first one has no handler waiting for it and
    // must open nothing.
    expectWindow(QStringLiteral("TPoznamkyDokladu"), [](QDialog&) { press(Qt::Key_Escape); });
    press(Qt::Key_F9);
    okna = ui::Modal::shown();
  });
  EXPECT_TRUE(predCislem.isEmpty());
  // The windows are listed in the order they opened: the line that gave the quotation its number,
  // then the notes.
  EXPECT_EQ(okna, (QStringList{QStringLiteral("TNabPolEdit"), QStringLiteral("TPoznamkyDokladu")}));
  EXPECT_EQ(ui::Modal::pending(), 0);
}

// -------------------------------------------------------------- search

class NabidkyHledani : public Nabidky {
 protected:
  void SetUp() override {
    Nabidky::SetUp();
    if (HasFatalFailure()) return;
    // Headers without lines are enough, as the search looks at the number and the description.
    stored("0000000123", "Bednění stropu", {});
    stored("0000000145", "Lešení fasády", {});
    stored("0000000150", "Most přes Vltavu", {});
    // No overview runs in most of these tests, so the table it would open is opened by hand.
    // Standing on 0000000123 matters: a short number is completed from the current one.
    ASSERT_TRUE(pujc->OpenffNah(0, QStringLiteral("DO1")));
    ASSERT_TRUE(pujc->ffNabHlav.findKey({QStringLiteral("0000000123")}));
  }
  void TearDown() override {
    // Closed before the base class takes its own things down, the reverse of the order in SetUp.
    pujc->CloseffNah();
    Nabidky::TearDown();
  }
  // The key goes to whatever has the focus at that moment, because Enter and the arrows move
  // through the search window and the tests check where they lead.
  static void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
  // The window is run directly, without the overview. It lives just for this call, so act has to
  // read its fields before closing it; the caller gets the modal result.
  int search(const std::function<void(TNabHlaHle&)>& act) {
    TNabHlaHle hle;
    next<TNabHlaHle>(act);
    return ui::Modal::run(hle);
  }
};

// A short number replaces the end of the current one: "45" on 0000000123 gives 0000000145. "44"
// gives 0000000144, which does not exist, so the next higher is found. Descriptions are matched by
// their beginning, with the blanks around the text ignored.
TEST_F(NabidkyHledani, ByNumberCompletedFromTheCurrentOrByDescription) {
  struct Case {
    int dolu;
    const char* text;
    const char* index;
    const char* nalezena;
  } cases[] = {{0, "45", "DO1", "0000000145"},   // completed to 0000000145
               {0, "44", "DO1", "0000000145"},   // the next higher number
               {0, "0000000150", "DO1", "0000000150"},
               {0, "", "DO1", "0000000123"},     // the current one
               {1, " Most ", "POP", "0000000150"},
               {1, "Leš", "POP", "0000000145"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The previous case may have left another index and another row, and both would change what a
    // short number is completed to.
    pujc->ffNabHlav.setIndex(QStringLiteral("DO1"));
    ASSERT_TRUE(pujc->ffNabHlav.findKey({QStringLiteral("0000000123")}));
    const int r = search([&](TNabHlaHle& w) {
      EXPECT_EQ(w.windowTitle(), u("Hledej položku databáze"));
      EXPECT_TRUE(w.Edit1->text().isEmpty());
      EXPECT_FALSE(w.HledejButton->isEnabled());
      EXPECT_EQ(QApplication::focusWidget(), w.RadioButton1);
      // The window opens on the choice by number; one step down selects the description. Enter
      // then moves on to the text field, and a second Enter searches.
      for (int i = 0; i < c.dolu; ++i) key(Qt::Key_Down);
      key(Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), w.Edit1);
      typeKeys(w.Edit1, u(c.text));
      if (*c.text) {
        EXPECT_TRUE(w.HledejButton->isEnabled());
      }
      key(Qt::Key_Return);
    });
    EXPECT_EQ(r, int(ui::mrOk));
    EXPECT_EQ(pujc->ffNabHlav.indexName(), QString::fromLatin1(c.index));
    EXPECT_EQ(pujc->ffNabHlav["NAH_DO1"].asString(), QString::fromLatin1(c.nalezena));
  }
}

TEST_F(NabidkyHledani, EscAndStornoLeaveTheTableAsItWas) {
  for (bool storno : {false, true}) {
    SCOPED_TRACE(storno);
    const int r = search([&](TNabHlaHle& w) {
      key(Qt::Key_Return);
      // The text would be completed to 0000000150, which exists, so a search carried out in spite
      // of the cancelling would move the cursor and be noticed.
      typeKeys(w.Edit1, QStringLiteral("50"));
      if (storno) click(w.StornoButton);
      else key(Qt::Key_Escape);
    });
    EXPECT_EQ(r, int(ui::mrCancel));
    EXPECT_EQ(pujc->ffNabHlav.indexName(), QStringLiteral("DO1"));
    EXPECT_EQ(pujc->ffNabHlav["NAH_DO1"].asString(), QStringLiteral("0000000123"));
  }
}

TEST_F(NabidkyHledani, TheOverviewShowsTheQuotationFoundAndKeepsItsOrder) {
  // SetUp opened the table for the bare search window. Here the overview opens it itself and is
  // expected to start on the last number.
  pujc->CloseffNah();
  QString nalezena, index;
  overview<TPrehledNabidek>([&](TPrehledNabidek& o) {
    EXPECT_EQ(o.windowTitle(), u("Přehled nabídek pronájmu"));
    EXPECT_EQ(pujc->ffNabHlav["NAH_DO1"].asString(), QStringLiteral("0000000150"));  // the last
    next<TNabHlaHle>([](TNabHlaHle& w) {
      key(Qt::Key_Down);
      key(Qt::Key_Return);
      typeKeys(w.Edit1, QStringLiteral("Bed"));
      click(w.HledejButton);
    });
    press(Qt::Key_F5);
    nalezena = pujc->ffNabHlav["NAH_DO1"].asString();
    index = pujc->ffNabHlav.indexName();
    EXPECT_TRUE(o.DBGrid1->hasFocus());
  });
  EXPECT_EQ(nalezena, QStringLiteral("0000000123"));
  // Finding by description switches the table to that index, and the overview stays in that order
  // afterwards.
  EXPECT_EQ(index, QStringLiteral("POP"));
}

// ---------------------------------------------------------------- print

TEST_F(Nabidky, F8InTheDocumentPrintsTheQuotationAndClosesIt) {
  // Confirming and cancelling the print choice differ in the number of prints alone: 1 or 0. The
  // document closes with mrOk and keeps its header either way.
  struct Case {
    bool potvrdit;
    int behu;
  } cases[] = {{true, 1}, {false, 0}};
  int n = 123;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.potvrdit);
    sestavy->Behy.clear();
    int vysledek = ui::mrNone;
    newQuotation([&](TDokladNabidka& d) {
      header(d);
      newLine(kRam, QStringLiteral("30"), QStringLiteral("10"));
      expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu", [&](TVyberTiskuDokladu& t) {
        typeInto(t.EditLumeta1, QStringLiteral("2"), Qt::Key_unknown);
        if (c.potvrdit) click(t.Button2);
        else press(Qt::Key_Escape);
      });
      // Typed after the line and not left before F8, so the text must be taken over by the print
      // itself to appear on paper.
      typeInto(d.DBEditLumeta3, u("Mosty Dvořák"), Qt::Key_unknown);
      press(Qt::Key_F8);
      vysledek = d.modalResult();
    });
    const QString cislo = QStringLiteral("0000000") + QString::number(n++);
    EXPECT_EQ(vysledek, int(ui::mrOk));  // the numbered header is kept
    EXPECT_EQ(CatalogFixture::stored("NAH", cislo)["NAH_AD1"].toString(), u("Mosty Dvořák"));
    // Fatal, because the first print is indexed below.
    ASSERT_EQ(sestavy->Behy.size(), c.behu);
    EXPECT_EQ(sestavy->Sestavy.DefaultDest, TReportSystem::rdPrinter);
    if (c.behu) {
      const TDataSestavy::Beh& b = sestavy->Behy[0];
      EXPECT_EQ(b.parametry.CisloSestavy, 42);
      EXPECT_EQ(b.kopie, 2);
      EXPECT_EQ(b.cil, int(TReportSystem::rdPrinter));
      // What was typed last is printed, with the line.
      EXPECT_TRUE(b.text().contains(u("{6.0}Mosty Dvořák\n"))) << b.text().toStdString();
      // The printed line shows 10 units at 2.50 for 30 days, 750.00; the amounts are padded to the
      // width of their columns, hence the blanks inside the brackets.
      EXPECT_TRUE(b.text().contains(u("[000100][Rám lešení][10][        2,50][30][      750,00]")))
          << b.text().toStdString();
    }
  }
}

// No printer: "Tisk" tells why and the quotation stays open with what was
// typed; Esc then closes it kept.
TEST_F(Nabidky, APrintThatFailsLeavesTheQuotationOpen) {
  bezTiskarny();
  TiskBezTiskarny tisk;
  newQuotation([&](TDokladNabidka& d) {
    header(d);
    newLine(kRam, QStringLiteral("30"), QStringLiteral("10"));
    typeInto(d.DBEditLumeta3, u("Mosty Dvořák"), Qt::Key_unknown);
    // What came before is dropped, so the messages gathered from here on belong to the failed
    // print.
    ui::Messages::clearRecorded();
    expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu",
                                     [](TVyberTiskuDokladu& t) { click(t.Button2); });
    // The helper gathers what happened while the document is open; the judging follows once all
    // windows are closed.
    tisk = f8AEsc(d);
  });
  expectTiskOdmitnut(tisk);
  const QString cislo = QStringLiteral("0000000123");
  EXPECT_EQ(CatalogFixture::stored("NAH", cislo)["NAH_AD1"].toString(), u("Mosty Dvořák"));
}

TEST_F(Nabidky, F8InTheOverviewPrintsTheCurrentQuotationWithItsLines) {
  stored("0000000050", "Bednění", {{kRam, 2, 2.5, 10}, {kPanel, 1, 4, 3}});
  // A second quotation made of nines: "[9]" anywhere in the output would mean that lines of
  // another quotation were printed.
  stored("0000000051", "Jiná", {{kPanel, 9, 9, 9}});
  QString tisknuto;
  // Starts as Edit so that the later check for Browse can pass only if the state was really read.
  db::Dataset::State stav = db::Dataset::State::Edit;
  overview<TPrehledNabidek>([&](TPrehledNabidek&) {
    ASSERT_TRUE(pujc->ffNabHlav.findKey({QStringLiteral("0000000050")}));
    // Plain F8 and Shift+F8 are expected to give the same output from the overview.
    for (Qt::KeyboardModifier m : {Qt::NoModifier, Qt::ShiftModifier}) {
      expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu", [](TVyberTiskuDokladu& t) {
        // With this box checked the output goes to the preview instead of the printer, as the
        // destination checked below shows.
        t.CheckBox2->setChecked(true);
        click(t.Button2);
      });
      press(Qt::Key_F8, m);
    }
    stav = pujc->ffNabHlav.state();
  });
  EXPECT_EQ(stav, db::Dataset::State::Browse);
  ASSERT_EQ(sestavy->Behy.size(), 2);
  for (const TDataSestavy::Beh& b : sestavy->Behy) {
    EXPECT_EQ(b.parametry.CisloSestavy, 42);
    EXPECT_EQ(b.cil, int(TReportSystem::rdPreview));
    tisknuto = b.text();
    EXPECT_TRUE(tisknuto.contains(u("[000100][Položka][2][        2,50][10][       50,00]")));
    EXPECT_TRUE(tisknuto.contains(u("[000200][Položka][1][        4,00][3][       12,00]")));
    EXPECT_FALSE(tisknuto.contains(QStringLiteral("[9]")));
    // The printed total covers both lines: 2 times 2.50 times 10 is 50, and 1 times 4 times 3 is
    // 12, together 62.
    EXPECT_TRUE(tisknuto.contains(u("[Celková cena pronájmu ][       62,00 Kč]")));
  }
  EXPECT_FALSE(Data->ffNabPol.active());
}

// ---------------------------------------------------------- store faults

class NabidkyStores : public dbtest::OnBothStores<Nabidky> {};

TEST_P(NabidkyStores, ALineAndTheTotalAreStoredTogether) {
  stored("0000000050", "Bednění", {{kRam, 2, 2.5, 10}});
  QString celkem;
  correct(QStringLiteral("0000000050"), [&](TDokladNabidka& d) {
    // The new line comes to 2 units at 4.00 for 3 days, 24. The correction that follows works on
    // this same line and makes it 5 days, 40, so with the old 50 the total is 90.
    newLine(kPanel, QStringLiteral("3"), QStringLiteral("2"));
    line(QString(), QStringLiteral("5"), QStringLiteral("2"));
    press(Qt::Key_F4);
    celkem = d.LabelCelkem->text();
  });
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(celkem, QStringLiteral("90,00"));
  EXPECT_EQ(lines(QStringLiteral("0000000050")),
            (QStringList{QStringLiteral("000100 2 10 2.5 50"), QStringLiteral("000200 2 5 4 40")}));
  EXPECT_DOUBLE_EQ(total(QStringLiteral("0000000050")), 90.0);
}

TEST_P(NabidkyStores, ALineTheStoreRefusesIsToldAndLeavesTheQuotationAsItWas) {
  stored("0000000050", "Bednění", {{kRam, 2, 2.5, 10}});
  // The header cannot be stored: the line written before it goes too.
  auto f = fault(QStringLiteral("NAH"), "UPDATE", QStringLiteral("disk je plný"));
  QString celkem;
  db::Dataset::State stav = db::Dataset::State::Browse;
  correct(QStringLiteral("0000000050"), [&](TDokladNabidka& d) {
    // Typed before the refused line on purpose: the refusal must undo the line without losing this
    // text.
    typeInto(d.DBEditLumeta3, u("Mosty Dvořák"), Qt::Key_unknown);
    newLine(kPanel, QStringLiteral("3"), QStringLiteral("1"));
    celkem = d.LabelCelkem->text();
    // Still in edit after the refusal, which means the header's typed changes are held and can be
    // stored later.
    stav = pujc->ffNabHlav.state();
    // Lifted before the window is closed, since the closing stores the header with the same kind
    // of write that was refused a moment ago.
    f->lift();
    click(d.Button4);
  });
  // Exactly one message, and a fatal check because first() needs an entry.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().first().startsWith(u("Položku nabídky nelze uložit\n")))
      << messages().first().toStdString();
  EXPECT_TRUE(messages().first().contains(QStringLiteral("disk je plný")));
  EXPECT_EQ(stav, db::Dataset::State::Edit);
  // The refused line would have added 12 (1 unit at 4.00 for 3 days); the label must still show 50
  // and not 62.
  EXPECT_EQ(celkem, QStringLiteral("50,00"));
  EXPECT_EQ(lines(QStringLiteral("0000000050")), QStringList{QStringLiteral("000100 2 10 2.5 50")});
  // What was typed into the header is stored when the window closes.
  const Values h = CatalogFixture::stored("NAH", QStringLiteral("0000000050"));
  EXPECT_DOUBLE_EQ(h["NAH_CUH"].toDouble(), 50.0);
  EXPECT_EQ(h["NAH_AD1"].toString(), u("Mosty Dvořák"));
}

// Runs the two store tests above once for each kind of store, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, NabidkyStores, dbtest::StoreKinds(), dbtest::StoreKindName);

// Deleting the card must remove its lines and correct each header concerned: 62 falls to 50, a
// quotation made of that card alone falls to 0, and one without it keeps its 1.
TEST_F(Nabidky, ADeletedCardTakesItsLinesOutOfTheTotals) {
  stored("0000000050", "Bednění", {{kRam, 2, 2.5, 10}, {kPanel, 1, 4, 3}});
  stored("0000000051", "Jiná", {{kPanel, 2, 4, 1}});
  stored("0000000052", "Bez panelu", {{kRam, 1, 1, 1}});
  ASSERT_TRUE(data.KartaDelete(kPanel, nullptr));
  EXPECT_DOUBLE_EQ(total(QStringLiteral("0000000050")), 50.0);
  EXPECT_DOUBLE_EQ(total(QStringLiteral("0000000051")), 0.0);
  EXPECT_DOUBLE_EQ(total(QStringLiteral("0000000052")), 1.0);
  EXPECT_EQ(lines(QStringLiteral("0000000050")), QStringList{QStringLiteral("000100 2 10 2.5 50")});
}

// -------------------------------------------------------------- command

TEST_F(Nabidky, TheCommandOpensTheOverviewBesideTheMainWindow) {
  const Prikazy prikazy = commands(RegisterNabidkyCommands);
  // Fatal, so that the lookup below is not made for a command that was not registered.
  ASSERT_TRUE(prikazy.contains(QStringLiteral("Nabidky")));
  HlavniOkno hlavni;
  bool odkaz = false;
  // The comparison runs while the overview is open: the static pointer must then refer to that
  // very window, and it must be null again once the window is gone.
  const OknoPrikazu o = runCommand(prikazy[QStringLiteral("Nabidky")], "TPrehledNabidek", hlavni,
                                   [&](QDialog& d) { odkaz = TPrehledNabidek::Otevreny == &d; });
  EXPECT_EQ(o.titulek, u("Přehled nabídek pronájmu"));
  // The overview's offset from the main window, in pixels.
  EXPECT_EQ(o.posun, QPoint(50, 20));
  EXPECT_TRUE(odkaz);
  EXPECT_EQ(TPrehledNabidek::Otevreny, nullptr);
}

}  // namespace
