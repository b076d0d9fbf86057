// The credit note driven through its overview and document windows by
// keys: goods taken back into the stock, reductions of price, corrections,
// the totals by VAT group and their finishing, closing, and the postings
// the store refuses.

#include <QGroupBox>
#include <QToolButton>

#include <limits>

#include "controls/holbekdateedit.h"
#include "invoicing/dobropis_zapis.h"
#include "platform/db/database.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"
#include "reports/vybertisku.h"
#include "tests/invoicing/dobropis_fixture.h"
#include "tests/support/storefault.h"

namespace {

class DobropisTest : public DobropisFixture {
 protected:
  // A new line of the discount editor: the customer 0000001 with the
  // header's percentage sleva, F2, then act in the editor (which ends it).
  int editorSlevy(const char* sleva, const std::function<void(TDobropisPolozkaForm&)>& act) {
    // The act is registered before F2 because the key opens the editor and the act runs inside it.
    // The percentage is typed first so that the editor starts with it. What comes back is the
    // result of the document window, not of the editor.
    return novyDobropis([&](TDokladDobropis& d) {
      zakaznik(d);
      typeInto(d.DBEditLumeta5, QString::fromLatin1(sleva));
      next<TDobropisPolozkaForm>(act);
      press(Qt::Key_F2);
    });
  }
};

// The plain case from customer to stored header. Three pieces at 200 less 10 % give 540 without
// VAT. The header takes its totals from the line and is finished to whole crowns when the window
// ends.
TEST_F(DobropisTest, GoodsTakenBackComeIntoTheStockAndTheTotal) {
  QString cenik;
  const int vysledek = novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    typeInto(d.DBEditLumeta3, QStringLiteral("F-77"));
    typeInto(d.DBEditLumeta5, QStringLiteral("10"));
    novyRadek({"000123", "01", "3"});
    cenik = d.LabelCenik->text();
  });
  EXPECT_EQ(vysledek, int(ui::mrOk));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // The counter stood at 11. The first line took the next number, which is why the document is
  // found under 0000000012.
  EXPECT_EQ(counter("CIS_DOB"), QStringLiteral("12"));
  EXPECT_EQ(cenik, QString::fromUtf8("Cenik prodejních cen bez DPH"));
  const QString cislo = QStringLiteral("0000000012");
  // 200 less the header's 10 %: 180 a piece, without VAT.
  EXPECT_EQ(denRows(cislo), QStringList{"008 000123/01 3 540"});
  // Ten pieces were in stock and three came back. The variant's own stock and the figure of the
  // card have to agree on 13.
  EXPECT_DOUBLE_EQ(sta("000123", "01"), 13);
  EXPECT_DOUBLE_EQ(figures(QStringLiteral("000123")).sorSta, 13);
  const Values v = stored("DOB", cislo);
  ASSERT_FALSE(v.isEmpty());
  EXPECT_EQ(v["HLA_DO2"].toString(), QStringLiteral("F-77"));
  EXPECT_EQ(v["HLA_ODB"].toString(), QStringLiteral("0000001"));
  EXPECT_EQ(v["HLA_NAC"].toString(), QString::fromUtf8("Stavby Novák stavba 001"));
  EXPECT_EQ(v["HLA_DAT"].toDate(), QDate(2026, 12, 15));
  // Fourteen days after HLA_DAT.
  EXPECT_EQ(v["HLA_DSP"].toDate(), QDate(2026, 12, 29));
  EXPECT_EQ(v["HLA_CEN"].toString(), QStringLiteral("A"));
  // The string gives the bases at nothing, 5 and 19 %, then the VAT of the last two, and after the
  // bar the finished total with its rounding. Here 540 x 0.19 = 102.6, and 642.6 is finished to
  // 643 with 0.4 added.
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 0 540 0 102.6 | 643 0.4"));
  // Three pieces at the purchase price of 100.
  EXPECT_DOUBLE_EQ(v["HLA_NCA"].toDouble(), 300);
  // The value of the goods with VAT stays unrounded; finishing touches the total of the document,
  // not this field.
  EXPECT_DOUBLE_EQ(v["HLA_PCA"].toDouble(), 642.6);
}

// A stock out of step with its journal is rebuilt before the line is
// posted; the window tells the stock the journal gives once the line is
// stored.
TEST_F(DobropisTest, AStockOutOfStepIsRebuiltAndToldOnceTheLineIsStored) {
  // The journal gives 10 for this variant, so a stored 7 is out of step. Without the rebuild the
  // posting of three pieces would end at 10 instead of 13.
  setFields(QStringLiteral("SKL"), {QStringLiteral("000123"), QStringLiteral("01")},
            {{"SKL_STA", 7.0}});
  const int vysledek = novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    novyRadek({"000123", "01", "3"});
    // Checked while the document is still open, since the message belongs to the line just stored
    // and not to the closing of the window.
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(
                              "Karta 000123, varianta 01: zásoba přepočtena podle deníku na 10")});
    EXPECT_DOUBLE_EQ(sta("000123", "01"), 13) << "told once the line is stored";
  });
  EXPECT_EQ(vysledek, int(ui::mrOk));
  EXPECT_EQ(denRows(QStringLiteral("0000000012")), QStringList{"008 000123/01 3 600"});
}

// The purchase price changed by another station after the editor showed
// it: the line and the header take the price the journal row is valued with.
TEST_F(DobropisTest, APurchasePriceChangedAfterTheEditorShowedItIsThePostedOne) {
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    // The order inside the editor is the point of the test: card, variant and pieces are entered
    // while the purchase price is 100, then the stored price becomes 110, and the line is
    // confirmed after that.
    next<TDobropisPolozkaForm>([&](TDobropisPolozkaForm& e) {
      typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
      typeInto(e.DBEditLumeta5, QStringLiteral("01"));
      typeInto(e.DBEditLumeta3, QStringLiteral("3"));
      setFields(QStringLiteral("SKL"), {QStringLiteral("000123"), QStringLiteral("01")},
                {{"SKL_SNC", 110.0}});
      click(e.Button1);
    });
    press(Qt::Key_F2);
    // The line in memory, the journal row and the header are compared in turn. Three pieces at 110
    // give 330 in each; a 300 anywhere would mean that the price seen by the editor was kept.
    mem::MemTable& obs = data.DokladObsah;
    // An ASSERT inside a lambda returns from the lambda alone, so the test goes on after the
    // window and the expectations below still run.
    ASSERT_TRUE(obs.active() && !obs.isEmpty());
    EXPECT_DOUBLE_EQ(obs["DOK_NCC"].asFloat(), 330);
  });
  EXPECT_DOUBLE_EQ(journalRow(QStringLiteral("DEN"), QStringLiteral("000123"), QStringLiteral("01"))
                       ["DEN_HNC"].toDouble(),
                   330);
  EXPECT_DOUBLE_EQ(stored("DOB", QStringLiteral("0000000012"))["HLA_NCA"].toDouble(), 330);
}

// ---- the discount editor

TEST_F(DobropisTest, TheDiscountOfPriceListAIsTakenOnceHoweverTheFieldsAreLeft) {
  struct Case {
    const char* name;
    // The extra steps of the case, done after card, variant and pieces are filled in and before
    // the price is read.
    std::function<void(TDobropisPolozkaForm&)> navic;
  } cases[] = {
      {"fields passed by", [](TDobropisPolozkaForm&) {}},
      {"percentage left at 10",
       [](TDobropisPolozkaForm& e) { typeInto(e.EditLumeta1, QStringLiteral("10")); }},
      {"percentage stepped up and down",
       [](TDobropisPolozkaForm& e) {
         // One step up and one down lead from 10 over 11 back to 10. The Tab leaves the field,
         // which is when the percentage is taken.
         e.EditLumeta1->setFocus();
         press(Qt::Key_Up);
         press(Qt::Key_Down);
         press(Qt::Key_Tab);
       }},
      {"card taken again by its button",
       [](TDobropisPolozkaForm& e) {
         // The card is taken a second time when a discounted price already stands in the editor,
         // so a price built upon the old one would show here.
         e.DBEditLumeta1->button()->click();
         typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
       }},
  };
  // Each case stores a credit note of its own, so the expected number moves on from 12 with the
  // loop.
  int n = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString zaklad;
    double p = 0;
    editorSlevy("10", [&](TDobropisPolozkaForm& e) {
      typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
      typeInto(e.DBEditLumeta5, QStringLiteral("01"));
      typeInto(e.DBEditLumeta3, QStringLiteral("2"));
      c.navic(e);
      // Label and price are read before the confirming click, while the editor still exists.
      zaklad = e.LabelZaklad->text();
      p = cena();
      click(e.Button1);
    });
    // The label keeps the list price before the discount, also when the price beside it is already
    // reduced.
    EXPECT_EQ(zaklad, QStringLiteral("200,00"));
    EXPECT_DOUBLE_EQ(p, 180);
    const QString cislo = QStringLiteral("00000000%1").arg(n++);
    // Two pieces at 180. The journal is checked besides the editor, as a price right on the screen
    // could still be posted wrongly.
    EXPECT_EQ(denRows(cislo), QStringList{"008 000123/01 2 360"});
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The prices in the editor's labels stand with their thousands apart, as
// everywhere in the program.
TEST_F(DobropisTest, TheListPriceOfTheLabelShowsItsThousandsApart) {
  // The price list is changed before the window opens, so that the card brings a price above a
  // thousand.
  setFields(QStringLiteral("SOR"), {QStringLiteral("000123")}, {{"SOR_PC1", 5200.0}});
  QString zaklad;
  editorSlevy("0", [&](TDobropisPolozkaForm& e) {
    typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
    zaklad = e.LabelZaklad->text();
    // The editor is left without a line, as the label alone is of interest here.
    click(e.Button2);
  });
  EXPECT_EQ(zaklad, QString::fromUtf8("5 200,00"));
}

// A discount stored for this customer, card and price list C is offered as the percentage in place
// of the header's. It is written into the field when the card is taken, but the price follows
// later.
TEST_F(DobropisTest, ACardDiscountOfTheCustomerBecomesThePercentageOfPriceListC) {
  put("SLK", {{"SLK_ODB", "0000001"}, {"SLK_ODP", "000"}, {"SLK_KAV", "000123"},
              {"SLK_CEN", "C"}, {"SLK_SLE", 15.0}});
  QString popis, procento, zaklad;
  double predtim = 0, potom = 0;
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    // The discount row is for list C, so the document has to be switched to C before the editor is
    // opened.
    typeInto(d.DBEditLumeta4, QStringLiteral("C"));
    next<TDobropisPolozkaForm>([&](TDobropisPolozkaForm& e) {
      typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
      popis = e.LabelProcento->text();
      procento = e.EditLumeta1->text();
      zaklad = e.LabelZaklad->text();
      // Read straight after the card was typed: the field already shows 15 while the price is
      // still the 150 of list C.
      predtim = cena();
      typeInto(e.DBEditLumeta5, QStringLiteral("01"));
      typeInto(e.DBEditLumeta3, QStringLiteral("1"));
      // The same 15 is typed over itself. Entering and leaving the field is what works out the
      // price: 150 less 15 % is 127.5.
      typeInto(e.EditLumeta1, QStringLiteral("15"));
      potom = cena();
      click(e.Button1);
    });
    press(Qt::Key_F2);
  });
  // The label tells that the percentage comes from the card and not from the header.
  EXPECT_EQ(popis, QStringLiteral("Sleva % - Karta"));
  EXPECT_EQ(procento, QStringLiteral("15"));
  EXPECT_EQ(zaklad, QStringLiteral("150,00"));
  // This differs from price list A, where the header's percentage is in the price even when the
  // field is passed by.
  EXPECT_DOUBLE_EQ(predtim, 150);  // the lookup does not reprice
  EXPECT_DOUBLE_EQ(potom, 127.5);
  EXPECT_EQ(denRows(QStringLiteral("0000000012")), QStringList{"008 000123/01 1 127.5"});
}

// The arrow keys move the percentage by one and stop at both ends: 99 goes to 100 and stays there,
// 1 goes to 0 and stays there. The price must follow the value that the field ends with.
TEST_F(DobropisTest, ThePercentageSpinStaysWithinNothingAndAHundred) {
  struct Case {
    const char* start;
    int key;
    const char* after;
  } cases[] = {{"99", Qt::Key_Up, "100"}, {"100", Qt::Key_Up, "100"}, {"0", Qt::Key_Down, "0"},
               {"1", Qt::Key_Down, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    QString po;
    // Starts at a value the editor is not expected to give, so that a price which was not read
    // fails the comparison.
    double p = -1;
    editorSlevy("0", [&](TDobropisPolozkaForm& e) {
      typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
      typeInto(e.DBEditLumeta5, QStringLiteral("01"));
      typeInto(e.DBEditLumeta3, QStringLiteral("1"));
      typeInto(e.EditLumeta1, QString::fromLatin1(c.start));  // taken when left
      // typeInto has left the field, so the focus must come back to it before the arrow key is
      // pressed.
      e.EditLumeta1->setFocus();
      press(c.key);
      po = e.EditLumeta1->text();
      // The text changes with the arrow, but the price is read after the field is left.
      press(Qt::Key_Tab);
      p = cena();
      click(e.Button2);
    });
    EXPECT_EQ(po, QString::fromLatin1(c.after));
    const double x = text::Format::strToFloatDef(po, -1);
    // The expected price is worked out from the text shown: 100 gives 0 and 0 gives 200. Text that
    // is no number is read as -1, which would ask for 202 and fail.
    EXPECT_DOUBLE_EQ(p, 200 - 200 * x / 100);
  }
}

// Each case enters one value into an otherwise complete line and compares the exact messages. In
// the list of rates the comma separates: 0 and 5 are two rates, so one half typed as 0,5 is
// refused just as 2 is. Numbers with an exponent are refused too, even 1.9e1, whose value would be
// 19.
TEST_F(DobropisTest, TheEditorsChecksOfItsFields) {
  struct Case {
    const char* name;
    std::function<void(TDobropisPolozkaForm&)> act;
    QStringList zpravy;
    // Set where the refused field has to keep the cursor. A bad percentage does not hold it, since
    // the field falls back to the header's value, and the variant button reports without holding
    // it either.
    bool drziFokus;
  } cases[] = {
      {"rate 2", [](TDobropisPolozkaForm& e) { typeInto(e.DBEditLumeta4, QStringLiteral("2")); },
       {QString::fromUtf8("Daň může nabývat pouze hodnot 0,5,19,22 %")}, true},
      {"rate 0,5",
       [](TDobropisPolozkaForm& e) { typeInto(e.DBEditLumeta4, QStringLiteral("0,5")); },
       {QString::fromUtf8("Daň může nabývat pouze hodnot 0,5,19,22 %")}, true},
      {"rate 22", [](TDobropisPolozkaForm& e) { typeInto(e.DBEditLumeta4, QStringLiteral("22")); },
       {}, false},
      {"percentage not a number",
       [](TDobropisPolozkaForm& e) { typeInto(e.EditLumeta1, QStringLiteral("abc")); },
       {QString::fromUtf8("Nesprávný formát dat slevy")}, false},
      {"quantity not whole",
       [](TDobropisPolozkaForm& e) { typeInto(e.DBEditLumeta3, QStringLiteral("1,5")); },
       {QString::fromUtf8("Číslo musí být celé")}, true},
      {"price emptied",
       [](TDobropisPolozkaForm& e) { typeInto(e.DBEditLumeta2, QString()); },
       {QString::fromUtf8("Číslo není zadáno")}, true},
      {"price not a number",
       [](TDobropisPolozkaForm& e) { typeInto(e.DBEditLumeta2, QStringLiteral("inf")); },
       {QString::fromUtf8(" Chybný formát dat \n„inf“ není platné číslo")}, true},
      {"quantity with an exponent",
       [](TDobropisPolozkaForm& e) { typeInto(e.DBEditLumeta3, QStringLiteral("1e2")); },
       {QString::fromUtf8("„1e2“ není platné číslo")}, true},
      {"rate with an exponent",
       [](TDobropisPolozkaForm& e) { typeInto(e.DBEditLumeta4, QStringLiteral("1.9e1")); },
       {QString::fromUtf8("Daň může nabývat pouze hodnot 0,5,19,22 %")}, true},
      {"quantity negative",
       [](TDobropisPolozkaForm& e) { typeInto(e.DBEditLumeta3, QStringLiteral("-1")); },
       {QString::fromUtf8("Číslo musí být nejméně 0")}, true},
      {"variant button without a card",
       [](TDobropisPolozkaForm& e) { e.DBEditLumeta5->button()->click(); },
       {QString::fromUtf8("Nejprve je třeba vybrat sortiment !")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList zpravy;
    bool drzi = false;
    QString procento;
    editorSlevy("10", [&](TDobropisPolozkaForm& e) {
      // This case needs the editor without a card; filling the fields first would take away the
      // reason for its message.
      if (QLatin1String(c.name) != QLatin1String("variant button without a card")) {
        typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
        typeInto(e.DBEditLumeta5, QStringLiteral("01"));
        typeInto(e.DBEditLumeta3, QStringLiteral("1"));
      }
      // Whatever was reported while the fields were filled is dropped, so that the list compared
      // below holds the messages of the act alone.
      ui::Messages::clearRecorded();
      QWidget* pole = nullptr;
      c.act(e);
      // The focus has to be read at once, as the click on Button2 below moves it and ends the
      // editor.
      pole = QApplication::focusWidget();
      drzi = pole && pole != e.Button1 && pole != e.Button2 &&
             (pole == e.DBEditLumeta4 || pole == e.DBEditLumeta3 || pole == e.EditLumeta1 ||
              pole == e.DBEditLumeta2) &&
             c.drziFokus;
      procento = e.EditLumeta1->text();
      zpravy = messages();
      // Cancelling must work even while a refused field holds the cursor, otherwise the case would
      // not come to its end.
      click(e.Button2);
    });
    EXPECT_EQ(zpravy, c.zpravy);
    EXPECT_EQ(drzi, c.drziFokus);
    if (QLatin1String(c.name) == QLatin1String("percentage not a number")) {
      EXPECT_EQ(procento, QStringLiteral("10"));  // back to the header's
    }
  }
}

// A card without stock shows a text in place of the number of pieces. The arrow finds nothing to
// raise the pieces by, yet pieces typed by hand are accepted and the line is posted to the journal
// as for other goods.
TEST_F(DobropisTest, ACardThatIsNoStockItemShowsItAndItsSpinCannotRaiseThePieces) {
  QString zasoba, kusy;
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    next<TDobropisPolozkaForm>([&](TDobropisPolozkaForm& e) {
      typeInto(e.DBEditLumeta1, QStringLiteral("000300"));
      zasoba = e.LabelZasoba->text();
      typeInto(e.DBEditLumeta5, QStringLiteral("01"));
      // Key_unknown stands in place of the key that leaves the field, so the cursor stays and the
      // arrow that follows acts on the pieces.
      typeInto(e.DBEditLumeta3, QStringLiteral("0"), Qt::Key_unknown);
      press(Qt::Key_Up);
      kusy = e.DBEditLumeta3->text();
      typeInto(e.DBEditLumeta3, QStringLiteral("4"));
      click(e.Button1);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(zasoba, QStringLiteral("Neskl.pol."));
  EXPECT_EQ(kusy, QStringLiteral("0"));
  // Four pieces at 50.
  EXPECT_EQ(denRows(QStringLiteral("0000000012")), QStringList{"008 000300/01 4 200"});
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// ---- lines, totals, finishing

TEST_F(DobropisTest, AReductionOfPriceWithoutVatPostsItsValueOnly) {
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    novyRadek({"000200", "01", "0", "100", "5"});
    EXPECT_EQ(lines(), QStringList{"000200/01 0 100 5"});
  });
  EXPECT_EQ(denRows(QStringLiteral("0000000012")), QStringList{"208 000200/01 0 100"});
  EXPECT_DOUBLE_EQ(sta("000200", "01"), 20);
  // The reduction counts in the base and the VAT of its group like goods do: 100 and 5, together
  // 105.
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 100 0 5 0 | 105 0"));
  const Values v = stored("DOB", QStringLiteral("0000000012"));
  // Both fields carry the value of goods taken back, so a reduction alone leaves them at zero.
  EXPECT_DOUBLE_EQ(v["HLA_PCA"].toDouble(), 0);
  EXPECT_DOUBLE_EQ(v["HLA_NCA"].toDouble(), 0);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// With a price list that includes VAT the editor and the lines in the window work with 105 a
// piece, while the journal gets 100. A correction does not rewrite the first journal row; it adds
// a row with the difference, here two pieces for 200.
TEST_F(DobropisTest, PricesWithVatAndACorrectionFromOneToThreePieces) {
  // The price list is changed before the document is opened and the customer chosen.
  cenikSDph("A");
  QString popisNove, popisOpravy;
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    next<TDobropisPolozkaForm>([&](TDobropisPolozkaForm& e) {
      popisNove = e.LabelCena->text();
      napis(e, {"000200", "01", "1", "105", "5"});
    });
    press(Qt::Key_F2);
    next<TDobropisPolozkaForm>([&](TDobropisPolozkaForm& e) {
      popisOpravy = e.LabelCena->text();
      // In a correction of goods the card and the unit price are fixed and the pieces can be
      // changed, which is why the cursor starts there.
      EXPECT_FALSE(e.DBEditLumeta1->isEnabled());
      EXPECT_FALSE(e.DBEditLumeta2->isEnabled());
      EXPECT_EQ(QApplication::focusWidget(), e.DBEditLumeta3);
      typeInto(e.DBEditLumeta3, QStringLiteral("3"));
      click(e.Button1);
    });
    press(Qt::Key_F4);
    // The window shows one line with its new state, 3 x 105 with 15 of VAT, although the journal
    // holds two rows for it.
    EXPECT_EQ(lines(), QStringList{"000200/01 3 315 15"});
  });
  EXPECT_EQ(popisNove, QStringLiteral("Cena s DPH"));
  EXPECT_EQ(popisOpravy, QStringLiteral("Pc s DPH/kus"));
  EXPECT_EQ(denRows(QStringLiteral("0000000012")),
            (QStringList{"008 000200/01 1 100", "008 000200/01 2 200"}));
  EXPECT_DOUBLE_EQ(sta("000200", "01"), 23);
  // The base is 315 less 15.
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 300 0 15 0 | 315 0"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The mirror of a correction of goods: the pieces are locked at zero and the amount is open.
// Changing 100 to 150 posts the difference of 50 as a second 208 row.
TEST_F(DobropisTest, ACorrectionOfAReductionPostsTheChangeOfItsAmount) {
  QString popis;
  // Starts as true, so the false expected below has to come from the editor.
  bool kusy = true;
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    novyRadek({"000200", "01", "0", "100", "5"});
    next<TDobropisPolozkaForm>([&](TDobropisPolozkaForm& e) {
      popis = e.LabelCena->text();
      kusy = e.DBEditLumeta3->isEnabled();
      EXPECT_EQ(QApplication::focusWidget(), e.DBEditLumeta2);
      typeInto(e.DBEditLumeta2, QStringLiteral("150"));
      click(e.Button1);
    });
    press(Qt::Key_F4);
  });
  EXPECT_EQ(popis, QString::fromUtf8("Částka bez DPH"));
  EXPECT_FALSE(kusy);
  EXPECT_EQ(denRows(QStringLiteral("0000000012")),
            (QStringList{"208 000200/01 0 100", "208 000200/01 0 50"}));
  // 157.50 in whole crowns: to the even 158.
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 150 0 7.5 0 | 158 0.5"));
}

// Exact halves go to the even crown: 1234.5 goes down to 1234 and 1235.5 up to 1236. Just above a
// half it is ordinary rounding, 1234.51 to 1235. The signed difference is stored beside the total,
// so base, VAT and rounding add up to it.
TEST_F(DobropisTest, FinishingGoesToTheEvenCrownFromAHalf) {
  struct Case {
    const char* castka;
    const char* soucty;
  } cases[] = {{"1234,5", "1234.5 0 0 0 0 | 1234 -0.5"},
               {"1235,5", "1235.5 0 0 0 0 | 1236 0.5"},
               {"1234,51", "1234.51 0 0 0 0 | 1235 0.49"}};
  int n = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.castka);
    novyDobropis([&](TDokladDobropis& d) {
      zakaznik(d);
      // A reduction at rate 0 brings its amount into the total without VAT, so the fraction under
      // test arrives unchanged.
      novyRadek({"000200", "01", "0", c.castka, "0"});
    });
    EXPECT_EQ(totals(QStringLiteral("00000000%1").arg(n++).toLatin1().constData()),
              QString::fromLatin1(c.soucty));
  }
}

// Two rates share the standard group: 100 at 22 % and 100 at 19 %. The base is 200, but the VAT is
// 22 + 19 = 41, worked out from the rate of each line. One rate of 19 % upon the whole base would
// give 38.
TEST_F(DobropisTest, ALineAtThePreviousStandardRateIsInTheStandardGroupAndTheTotal) {
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    novyRadek({"000123", "01", "1", "100", "22"});
    novyRadek({"000123", "02", "1", "100", "19"});
  });
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 0 200 0 41 | 241 0"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// ---- the flow of the document

TEST_F(DobropisTest, AMarkupCustomerGetsThePurchasePricePlusThePercentageWithoutVat) {
  cenikSDph("A");
  QString popis;
  double p = 0;
  bool spin = true;
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d, "0000002", "001");
    typeInto(d.DBEditLumeta5, QStringLiteral("25"));
    // A different editor opens for this customer. If the discount editor came instead, the answer
    // registered here would not fit it.
    next<TDobropisPolozkaUpForm>([&](TDobropisPolozkaUpForm& e) {
      typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
      typeInto(e.DBEditLumeta5, QStringLiteral("01"));
      p = cena();
      popis = e.LabelZaklad->text();
      // Joined by "or", so the one value is false only when both buttons are disabled.
      spin = e.KusyNahoru->isEnabled() || e.ProcentoNahoru->isEnabled();
      typeInto(e.DBEditLumeta3, QStringLiteral("2"));
      click(e.Button1);
    });
    press(Qt::Key_F2);
  });
  EXPECT_DOUBLE_EQ(p, 125);
  EXPECT_EQ(popis, QStringLiteral("100,00"));
  EXPECT_FALSE(spin);
  EXPECT_EQ(data.TypCenDph, 1);
  EXPECT_EQ(denRows(QStringLiteral("0000000012")), QStringList{"008 000123/01 2 250"});
  // Two pieces at 125 make 250, with 47.5 of VAT; 297.5 is finished to the even 298.
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 0 250 0 47.5 | 298 0.5"));
}

TEST_F(DobropisTest, ACustomerOfTypeCGetsTheMarkupEditorForANewLineAndNoneForACorrection) {
  // Clears the record of windows, as the counts below must come from this test alone.
  ui::Modal::reset();
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d, "0000003", "001");
    novyRadekUp({"000200", "01", "1", "12", "5"});
    // No answer is registered for this F4. An editor opened by it would be listed as unanswered
    // and counted a second time, so the correction must not open one.
    press(Qt::Key_F4);
  });
  const QStringList okna = ui::Modal::shown();
  EXPECT_EQ(okna.count(QStringLiteral("TDobropisPolozkaUpForm")), 1) << okna.join(',').toStdString();
  EXPECT_EQ(okna.count(QStringLiteral("TDobropisPolozkaForm")), 0);
  EXPECT_TRUE(ui::Modal::unanswered().isEmpty()) << ui::Modal::unanswered().join(',').toStdString();
  EXPECT_EQ(denRows(QStringLiteral("0000000012")), QStringList{"008 000200/01 1 12"});
}

// The number is taken with the first line and not with the window. Ending before that gives
// mrCancel, stores no header and leaves the counter at 11, so the series of numbers gets no gap.
TEST_F(DobropisTest, ANewCreditNoteClosedBeforeALineStoresNothing) {
  const int vysledek = novyDobropis([&](TDokladDobropis& d) { zakaznik(d); });
  EXPECT_EQ(vysledek, int(ui::mrCancel));
  EXPECT_EQ(rowCount(QStringLiteral("DOB")), 0);
  EXPECT_EQ(counter("CIS_DOB"), QStringLiteral("11"));
}

// The counterpart of the test above: F2 takes the number and stores the header before the line is
// known. Cancelling the editor does not give the number back, so an empty header with zero totals
// remains and the window ends with mrOk.
TEST_F(DobropisTest, ALineCancelledAfterTheNumberLeavesTheNumberedHeader) {
  const int vysledek = novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    next<TDobropisPolozkaForm>([](TDobropisPolozkaForm& e) {
      typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
      click(e.Button2);
    });
    press(Qt::Key_F2);
    EXPECT_TRUE(lines().isEmpty());
  });
  EXPECT_EQ(vysledek, int(ui::mrOk));
  EXPECT_EQ(counter("CIS_DOB"), QStringLiteral("12"));
  EXPECT_EQ(rowCount(QStringLiteral("DOB")), 1);
  EXPECT_TRUE(denRows(QStringLiteral("0000000012")).isEmpty());
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 0 0 0 0 | 0 0"));
}

// Closing by the window's own box has to go through the same finishing as the regular end: the
// field still being typed is taken, and the total is rounded.
TEST_F(DobropisTest, TheCloseBoxFinishesTheHeaderAsUkonceniDoes) {
  double pred = 0;
  const int vysledek = novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    typeInto(d.DBEditLumeta5, QStringLiteral("10"));
    novyRadek({"000123", "01", "3"});
    // The cursor stays in this field, so its text has not yet been taken when the window closes.
    typeInto(d.DBEditLumeta3, QStringLiteral("F-9"), Qt::Key_unknown);
    // Read before the close to show that rounding belongs to the finishing: 642.6 while the
    // document is open, 643 once it is stored.
    pred = data.ffDobropisy["HLA_CUH"].asFloat();
    d.close();
  });
  EXPECT_EQ(vysledek, int(ui::mrOk));
  EXPECT_DOUBLE_EQ(pred, 642.6);  // the running total of the line
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 0 540 0 102.6 | 643 0.4"));
  EXPECT_EQ(stored("DOB", QStringLiteral("0000000012"))["HLA_DO2"].toString(),
            QStringLiteral("F-9"));  // what was typed last is kept
}

// The issue date is moved from the usual 15 to 10 December before the first line, and the two
// stored dates checked here must both show the 10th.
TEST_F(DobropisTest, TheDateOfTaxableSupplyFollowsTheIssueDate) {
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    typeInto(d.HolbekDBDateEdit1, QStringLiteral("10.12.2026"));
    novyRadek({"000200", "01", "1"});
  });
  const Values v = stored("DOB", QStringLiteral("0000000012"));
  EXPECT_EQ(v["HLA_DVS"].toDate(), QDate(2026, 12, 10));
  EXPECT_EQ(v["HLA_DZP"].toDate(), QDate(2026, 12, 10));
}

// Notes need a numbered document, so F9 opens nothing here. Alt+F4 arrives with the same key as
// the correction and must not be taken for it.
TEST_F(DobropisTest, NotesBeforeTheNumberAndF4WithAltDoNothing) {
  ui::Modal::reset();
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    press(Qt::Key_F9);
    press(Qt::Key_F4, Qt::AltModifier);
  });
  EXPECT_TRUE(ui::Modal::unanswered().isEmpty()) << ui::Modal::unanswered().join(',').toStdString();
  // Just the overview and the document were opened; a notes window or an editor would appear in
  // this list.
  EXPECT_EQ(ui::Modal::shown(), (QStringList{"TDobropisyPrehled", "TDokladDobropis"}));
}

// F8 is tried twice: before the first line, when it only explains itself and leaves the window
// open, and after it, when the header is finished first so that the print carries the rounded
// total.
TEST_F(DobropisTest, PrintingFinishesStoresAndPrintsTheCreditNoteAndItsConfirmation) {
  // Runs may already be recorded, so the new ones are found by their position after this count.
  const qsizetype behu = sestavy->Behy.size();
  QStringList zpravy;
  bool otevreno = false;
  const int vysledek = novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    press(Qt::Key_F8);  // no number yet: nothing to print
    zpravy = messages();
    otevreno = d.isVisible();
    typeInto(d.DBEditLumeta5, QStringLiteral("10"));
    novyRadek({"000123", "01", "3"});
    // Registered before the key, since the choice of prints opens within the press. OwnResult lets
    // the result set by the clicked button stand.
    ui::Modal::expect(QStringLiteral("TVyberTiskuDobForm"), [&](QDialog& w) {
      QTest::keyClick(&w, Qt::Key_F12);  // preview
      click(static_cast<TVyberTiskuZaklad&>(w).Button2);
      return ui::Modal::OwnResult;
    });
    press(Qt::Key_F8, Qt::ShiftModifier);
  });
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8(
                        "Dobropis zatím nemá číslo (dostane je s první položkou), nelze jej "
                        "vytisknout.")});
  EXPECT_TRUE(otevreno);
  EXPECT_EQ(vysledek, int(ui::mrOk));
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 0 540 0 102.6 | 643 0.4"));
  // Must stop here if a run is missing, as the rows below are reached by index. Report 10 is
  // expected first and 9 after it.
  ASSERT_EQ(sestavy->Behy.size(), behu + 2);
  EXPECT_EQ(sestavy->Behy[behu].parametry.CisloSestavy, 10);
  EXPECT_EQ(sestavy->Behy[behu + 1].parametry.CisloSestavy, 9);
  const QString text = sestavy->Behy[behu].text();
  // The printed line has the price after the header's discount, 180, and its value of 540.
  EXPECT_TRUE(text.contains(QStringLiteral("[L:000123/01][Panel 120][3][  180,0000][      540,00]")))
      << text.toStdString();
  // The finished total, not the 642.6 that the line gave.
  EXPECT_TRUE(text.contains(QStringLiteral("[B:*      643,00*]"))) << text.toStdString();
}

// No printer: "Tisk" tells why and the credit note stays open with its
// line; Esc then closes it kept.
TEST_F(DobropisTest, APrintThatFailsLeavesTheCreditNoteOpen) {
  // Set before the document opens, so the print asked for below finds no printer.
  bezTiskarny();
  QStringList zpravy;
  // Starts at -1 to tell a result that was read from one that was not; mrNone then says the window
  // has not been ended.
  int poTisku = -1;
  bool otevreno = false;
  const int vysledek = novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    typeInto(d.DBEditLumeta5, QStringLiteral("10"));
    novyRadek({"000123", "01", "3"});
    ui::Messages::clearRecorded();
    ui::Modal::expect(QStringLiteral("TVyberTiskuDobForm"), [&](QDialog& w) {
      click(static_cast<TVyberTiskuZaklad&>(w).Button2);
      return ui::Modal::OwnResult;
    });
    press(Qt::Key_F8);
    poTisku = d.modalResult();
    otevreno = d.isVisible();
    zpravy = messages();
  });
  EXPECT_EQ(poTisku, int(ui::mrNone));
  EXPECT_TRUE(otevreno);
  EXPECT_EQ(zpravy, QStringList{TextBezTiskarny()});
  EXPECT_EQ(vysledek, int(ui::mrOk));
  // The later closing finishes the document as usual, so the failed print has neither lost the
  // line nor rounded the total twice.
  EXPECT_EQ(totals("0000000012"), QStringLiteral("0 0 540 0 102.6 | 643 0.4"));
}

// ---- refusals

TEST_F(DobropisTest, EveryRefusedPostingSaysSoWithTheStoresReasonAndPostsNothing) {
  struct Case {
    const char* name;
    const char* tabulka;   // where the writes fail
    const char* udalost;
    Radek radek;
    bool oprava;           // the refused step corrects the first line
    const char* zprava;
  } cases[] = {
      {"goods line", "DEN", "INSERT", {"000123", "01", "2"}, false, "Nepotvrzen zápis do karty"},
      {"reduction", "DEN", "INSERT", {"000200", "01", "0", "30", "5"}, false,
       "Nepotvrzen zápis slevy do karty"},
      {"header of a goods line", "DOB", "UPDATE", {"000123", "01", "2"}, false,
       "Nepotvrzen zápis do karty"},
      {"correction", "DEN", "INSERT", {}, true, "Nepotvrzen zápis do karty"},
  };
  int n = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString cislo = QStringLiteral("00000000%1").arg(n++);
    // Declared outside the window's lambda and released inside it, because the closing of the
    // window writes the header and must find the store working again.
    std::unique_ptr<dbtest::StoreFault> chyba;
    QStringList zpravy, radky;
    novyDobropis([&](TDokladDobropis& d) {
      zakaznik(d);
      // Posted before the fault is set: it takes the number and gives the state to which the
      // refused step is compared.
      novyRadek({"000200", "01", "1"});  // the number and one line
      ui::Messages::clearRecorded();
      chyba = std::make_unique<dbtest::StoreFault>(
          storeSpec(), data.database().physicalName(QString::fromLatin1(c.tabulka)), c.udalost,
          QString::fromUtf8("uzamčeno"));
      ASSERT_TRUE(chyba->ok()) << chyba->error().toStdString();
      if (c.oprava) {
        next<TDobropisPolozkaForm>([](TDobropisPolozkaForm& e) {
          typeInto(e.DBEditLumeta3, QStringLiteral("4"));
          click(e.Button1);
        });
        press(Qt::Key_F4);
      } else {
        novyRadek(c.radek);
      }
      // Messages and lines are taken before the fault is lifted and the window closes.
      zpravy = messages();
      radky = lines();
      chyba.reset();
    });
    // Stops the test unless there is exactly one message, since the checks below read the first
    // one.
    ASSERT_EQ(zpravy.size(), 1) << zpravy.join('|').toStdString();
    EXPECT_TRUE(zpravy[0].startsWith(QString::fromUtf8(c.zprava) + QLatin1Char('\n')))
        << zpravy[0].toStdString();
    EXPECT_TRUE(zpravy[0].contains(QString::fromUtf8("uzamčeno"))) << zpravy[0].toStdString();
    EXPECT_EQ(radky, QStringList{"000200/01 1 40 2"});
    EXPECT_EQ(denRows(cislo), QStringList{"008 000200/01 1 40"});
    // One piece at 40 with 2 of VAT; the refused step added nothing.
    EXPECT_EQ(totals(cislo.toLatin1().constData()), QStringLiteral("0 40 0 2 0 | 42 0"));
  }
  EXPECT_DOUBLE_EQ(sta("000123", "01"), 10);
  // The good line of each of the four cases brought one piece. The refused correction to four
  // pieces and the refused reduction brought none.
  EXPECT_DOUBLE_EQ(sta("000200", "01"), 20 + 4);
}

// The first Esc meets a store that refuses the header, so the window must stay with the typed
// text. The second Esc, once the fault is gone, stores that same text without it being typed
// again.
TEST_F(DobropisTest, AHeaderThatCannotBeStoredKeepsTheWindowOpenWithWhatWasTyped) {
  std::unique_ptr<dbtest::StoreFault> chyba;
  bool otevreno = false;
  QStringList zpravy;
  const int vysledek = novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    novyRadek({"000200", "01", "1"});
    ui::Messages::clearRecorded();
    // Set after the line, so what fails is the header written on leaving and not the posting.
    chyba = std::make_unique<dbtest::StoreFault>(
        storeSpec(), data.database().physicalName(QStringLiteral("DOB")), "UPDATE",
        QString::fromUtf8("uzamčeno"));
    typeInto(d.DBEditLumeta3, QStringLiteral("F-12"));
    press(Qt::Key_Escape);
    otevreno = d.isVisible();
    zpravy = messages();
    chyba.reset();
    press(Qt::Key_Escape);
  });
  EXPECT_TRUE(otevreno);
  ASSERT_EQ(zpravy.size(), 1);
  EXPECT_TRUE(zpravy[0].startsWith(QString::fromUtf8("Dobropis nelze uložit: ")))
      << zpravy[0].toStdString();
  EXPECT_EQ(vysledek, int(ui::mrOk));
  const Values v = stored("DOB", QStringLiteral("0000000012"));
  EXPECT_EQ(v["HLA_DO2"].toString(), QStringLiteral("F-12"));
  // The line of 40 and its VAT of 2 are still in the total after the failed attempt.
  EXPECT_DOUBLE_EQ(v["HLA_CUH"].toDouble(), 42);
}

// Lowering the pieces of a stored line takes goods out of the stock again, so the change is
// limited by what is there. Three came in and two left, so one remains: going from 3 to 1 needs
// two and is refused, going from 3 to 2 needs one and passes.
TEST_F(DobropisTest, FewerPiecesThanTheStockHoldsAreRefusedInTheEditor) {
  QStringList zpravy;
  novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    novyRadek({"000123", "02", "3"});  // variant 02 had none: now 3
    // Two of them go elsewhere meanwhile.
    ASSERT_TRUE(data.ZapisPohybuVar(QStringLiteral("000123"), QStringLiteral("02"),
                                    QStringLiteral("X1"), QStringLiteral("004"), 10, 19, -2));
    ui::Messages::clearRecorded();
    next<TDobropisPolozkaForm>([&](TDobropisPolozkaForm& e) {
      // Equal to the one piece in stock less the line's own three.
      EXPECT_EQ(e.LabelZasoba->text(), QStringLiteral("-2"));
      typeInto(e.DBEditLumeta3, QStringLiteral("1"));  // takes 2 away: 1 is there
      zpravy = messages();
      typeInto(e.DBEditLumeta3, QStringLiteral("2"));  // takes 1 away
      click(e.Button1);
    });
    press(Qt::Key_F4);
  });
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Na skladě je pouze 1 kusů")});
  // The correction is a row of its own with a negative piece and value, -1 and -200.
  EXPECT_EQ(denRows(QStringLiteral("0000000012")),
            (QStringList{"008 000123/02 3 600", "008 000123/02 -1 -200"}));
  EXPECT_DOUBLE_EQ(sta("000123", "02"), 0);
}

// The posting of a credit-note line checks what it is given before it
// writes: a rate of the configuration (19,5 and 19,4 fall into no VAT group
// as posted), whole pieces, a unit price not below zero, values within the
// limit. A refused line leaves the journal, the stock and the header as
// they were; plain lines, and a reduction taken back, go through.
TEST_F(DobropisTest, TheLinePostingRefusesArgumentsItCannotStore) {
  // The header is put into the store directly, as this test calls the posting without windows.
  put("DOB", {{"HLA_DO1", "0000000030"}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"},
              {"HLA_CEN", "A"}});
  const QString cislo = QStringLiteral("0000000030");
  const soucty::Sazby sazby = soucty::Sazby::Z(data);
  // Comparisons with NaN are false, so a plain test for a value below zero or above the limit
  // would let it through; hence its own cases for rate, price and amount.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const QString sazba = QString::fromUtf8("Daň může nabývat pouze hodnot 0,5,19,22 %");
  // The third field holds the pieces, the price is for one piece, and the false marks goods.
  auto zbozi = [](double kusy, double cena, double dan) {
    return dobropis::Radek{QStringLiteral("000123"), QStringLiteral("01"), kusy, false, cena, dan, 0};
  };
  // For a reduction the third field holds the amount instead of pieces, the flag is true and the
  // unit price stays 0.
  auto sleva = [](double castka, double dan) {
    return dobropis::Radek{QStringLiteral("000200"), QStringLiteral("01"), castka, true, 0, dan, 0};
  };
  // The limit applies to the value and not just to what is typed: 3 pieces at 5e11 are each
  // acceptable, but their product of 1.5e12 is over 999 999 999 999.
  struct Case {
    const char* name;
    dobropis::Radek radek;
    QString duvod;
  } cases[] = {
      {"goods, rate 19,5", zbozi(3, 100, 19.5), sazba},
      {"goods, rate 19,4", zbozi(3, 100, 19.4), sazba},
      {"goods, NaN rate", zbozi(3, 100, nan), sazba},
      {"goods, price -150", zbozi(3, -150, 19), QString::fromUtf8("Cena nesmí být záporná")},
      {"goods, NaN price", zbozi(3, nan, 19), QString::fromUtf8("Cena není platné číslo")},
      {"goods, infinite pieces", zbozi(std::numeric_limits<double>::infinity(), 100, 19),
       QString::fromUtf8("Počet kusů není platné číslo")},
      {"goods, a fraction of a piece", zbozi(1.5, 100, 19), QString::fromUtf8("Počet kusů musí být celé číslo")},
      {"goods, a value beyond its field", zbozi(3, 5e11, 19),
       QString::fromUtf8("Hodnota pohybu smí být nejvýše 999 999 999 999")},
      {"reduction, rate 19,5", sleva(100, 19.5), sazba},
      {"reduction, NaN amount", sleva(nan, 5), QString::fromUtf8("Částka není platné číslo")},
      {"reduction, an amount beyond its field", sleva(1e13, 5),
       QString::fromUtf8("Částka smí být nejvýše 999 999 999 999")},
  };
  // One open table stands on the header through all the cases; the posting works with the row it
  // stands on.
  db::Table h(data.database(), QStringLiteral("DOB"));
  ASSERT_TRUE(h.open());
  h.setIndex(QStringLiteral("DO1"));
  ASSERT_TRUE(h.findKey({cislo}));
  // Taken once before the loop, so a trace left by one refused line would also show in the cases
  // after it.
  const Snapshot pred = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The header is put into edit before the posting, and after a refusal it is the caller who
    // cancels that edit.
    h.edit();
    const dobropis::Vysledek v = dobropis::ZapisRadku(h, c.radek, 1, sazby);
    EXPECT_FALSE(v.ok);
    // The reason is asked for with the flag of the line, as goods and reductions have wordings of
    // their own.
    EXPECT_EQ(v.zprava(c.radek.sleva), c.duvod);
    h.cancel();
    EXPECT_EQ(snapshot(), pred);
    EXPECT_EQ(totals("0000000030"), QStringLiteral("0 0 0 0 0 | 0 0"));
  }
  // The accepted lines prove that the refusals above come from the arguments and not from the
  // header or the table.
  h.edit();
  const dobropis::Vysledek v = dobropis::ZapisRadku(h, zbozi(3, 100, 19), 1, sazby);
  ASSERT_TRUE(v.ok) << v.zprava(false).toStdString();
  h.edit();
  // A negative amount takes a reduction back and is allowed, unlike a negative unit price of
  // goods.
  const dobropis::Vysledek w = dobropis::ZapisRadku(h, sleva(-150, 5), 1, sazby);
  ASSERT_TRUE(w.ok) << w.zprava(true).toStdString();
  EXPECT_EQ(denRows(cislo), (QStringList{"008 000123/01 3 300", "208 000200/01 0 -150"}));
  EXPECT_DOUBLE_EQ(sta("000123", "01"), 13);
  // 300 - 150 + 57 - 7.5 = 199.5. Posting a line does not round; with no window to finish the
  // document the total keeps its half and the rounding is 0.
  EXPECT_EQ(totals("0000000030"), QStringLiteral("0 -150 300 -7.5 57 | 199.5 0"));
}

}  // namespace
