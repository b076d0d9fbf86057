// Loans and loan returns driven through their overview and document windows
// as a user works them: numbering, item postings, corrections, returns
// limited by the site's account, closing, rights, printing.
#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>

#include "loans/blokprehled.h"
#include "loans/loans_commands.h"
#include "loans/zapdopl.h"
#include "platform/report/preview.h"
#include "platform/ui/navigator.h"
#include <QToolButton>
#include "platform/text/clock.h"
#include "platform/text/fill.h"
#include "reports/vybertiskudokladu.h"
#include "tests/loans/zap_fixture.h"
#include "tests/support/pdftext.h"

#include "tests/support/storefault.h"

namespace {

using Loans = ZapFixture;

// The stock card that these tests lend and return. A test starts with 10 pieces free on it, so
// lending 4 leaves 6, and a loan of 4 and then 6 uses it up.
const QString kKarta = QStringLiteral("000123");

// Each command is run by its id and must open its own overview with the right title and offset.
// The static Otevreny pointer of the class has to name the window while it is open and be null
// again once it has closed.
TEST_F(Loans, CommandsOpenTheOverviewsBesideTheMainWindow) {
  const Prikazy prikazy = commands(RegisterLoanCommands);
  struct Case {
    const char* id;
    const char* okno;
    const char* titulek;
  } cases[] = {{"Zapujcky", "TZapujckyPrehled", "Přehled dokladů o zápůjčce"},
               {"ZapVratky", "TZapVratkyPrehled", "Přehled dokladů  o vrácení zápůjček"},
               {"Blokace", "TPujcBlokPrehled", "Přehled rezervací v půjčovně"}};
  HlavniOkno hlavni;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(prikazy.contains(QString::fromLatin1(c.id)));
    bool odkaz = false;
    const OknoPrikazu o =
        runCommand(prikazy[QString::fromLatin1(c.id)], c.okno, hlavni, [&](QDialog& d) {
          // The pointer is compared inside the callback because it is set only while the window is
          // open. After runCommand returns there is nothing left to compare it with, so the result
          // is carried out in odkaz.
          odkaz = TZapujckyPrehled::Otevreny == &d || TZapVratkyPrehled::Otevreny == &d ||
                  TPujcBlokPrehled::Otevreny == &d;
        });
    EXPECT_EQ(o.titulek, QString::fromUtf8(c.titulek));
    EXPECT_EQ(o.posun, QPoint(50, 20));
    EXPECT_TRUE(odkaz);
  }
  EXPECT_EQ(TZapujckyPrehled::Otevreny, nullptr);
  EXPECT_EQ(TZapVratkyPrehled::Otevreny, nullptr);
  EXPECT_EQ(TPujcBlokPrehled::Otevreny, nullptr);
}

// CIS_PUJ holds the last number given out. It starts at 41, so the first loan becomes 0000000042
// and the second 0000000043. The number belongs to the loan and not to the item: a refused and a
// second item leave the counter alone.
TEST_F(Loans, NewLoanTakesTheSiteAndOneNumberAndPostsEveryItem) {
  bool zustal = false;
  QString cislo1, cislo2;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    // The handler is queued first and runs only when the F2 after it opens the document. The same
    // order holds throughout these tests: queue what the window should do, then press the key that
    // opens it. A key pressed first would open a window nobody answers.
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("0000001"));
      EXPECT_EQ(d.DBEditLumeta4->text(), QStringLiteral("001"));  // the only site
      typeInto(d.DBEditLumeta4, QStringLiteral("001"));
      newItem<TPujPolEdit>(kKarta, QStringLiteral("4"));
      cislo1 = d.LabelCislo->text();
      EXPECT_EQ(counter("CIS_PUJ"), QStringLiteral("42"));
      // Once an item is posted the customer can no longer be changed, since the posting already
      // stands on that customer's account.
      EXPECT_FALSE(d.DBEditLumeta1->isEnabled());
      // Six are free now: seven keep the editor open, six pass.
      newItem<TPujPolEdit>(kKarta, QStringLiteral("7"), &zustal);
      EXPECT_TRUE(zustal);
      newItem<TPujPolEdit>(kKarta, QStringLiteral("6"), &zustal);
      EXPECT_FALSE(zustal);
      EXPECT_EQ(counter("CIS_PUJ"), QStringLiteral("42"));  // one number for both items
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
    // The next loan draws the next number.
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      header(d, QStringLiteral("0000001"));
      // A quantity of 0 still draws number 43, because numbering happens on the way to the item
      // editor and not when an item is accepted. That is why cislo2 is a real number whose journal
      // is empty.
      newItem<TPujPolEdit>(QStringLiteral("000123"), QStringLiteral("0"));
      cislo2 = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(cislo1, QStringLiteral("0000000042"));
  EXPECT_EQ(cislo2, QStringLiteral("0000000043"));
  EXPECT_EQ(counter("CIS_PUJ"), QStringLiteral("43"));

  // Only the customer, the site and the items were typed. The name, price list, HLA_SLE, date and
  // HLA_MAN checked below were filled in by the program. 15 December 2026 is the day these tests
  // run on.
  const Values h = stored("PUJ", cislo1);
  ASSERT_FALSE(h.isEmpty());
  EXPECT_EQ(h["HLA_ODB"].toString(), QStringLiteral("0000001"));
  EXPECT_EQ(h["HLA_ODP"].toString(), QStringLiteral("001"));
  EXPECT_EQ(h["HLA_NAC"].toString(), QString::fromUtf8("Stavby Novák stavba 001"));
  EXPECT_EQ(h["HLA_CEN"].toString(), QStringLiteral("C"));
  EXPECT_DOUBLE_EQ(h["HLA_SLE"].toDouble(), 5.0);
  EXPECT_EQ(h["HLA_DAT"].toDate(), QDate(2026, 12, 15));
  EXPECT_TRUE(h["HLA_MAN"].toBool());

  // A journal entry reads as movement code, card and signed pieces. 001 marks postings of a loan,
  // 002 those of a return and 004 corrections of a return. The refused 7 pieces must leave no
  // entry.
  EXPECT_EQ(journal(cislo1), (QStringList{"001 000123 4", "001 000123 6"}));
  EXPECT_TRUE(journal(cislo2).isEmpty());  // a quantity of 0 is dropped
  // The same 10 pieces have to agree in three places: the journal, the customer's account and the
  // card, where SOR_PUJ rises by what was lent and the free quantity falls to 0.
  EXPECT_DOUBLE_EQ(balance("0000001"), 10.0);
  const Figures f = figures(kKarta);
  EXPECT_DOUBLE_EQ(f.sorPuj, 10.0);
  EXPECT_DOUBLE_EQ(f.sorVol, 0.0);
  EXPECT_EQ(loanRow(QStringLiteral("0000001"), QStringLiteral("001"), kKarta)["ZAP_SKU"].toDate(),
            QDate(2026, 12, 15));
}

// A correction never rewrites the journal. It adds an entry for the difference, so 4 corrected to
// 9 gives 4 and 5, and 4 corrected to 0 gives 4 and -4. The entries of a document therefore add up
// to its present quantity.
TEST_F(Loans, CorrectionPostsTheDifferenceOfTheItem) {
  struct Case {
    const char* nove;
    bool prijato;
    QStringList zapisy;
    double ucet;
  } cases[] = {
      {"9", true, {"001 000123 4", "001 000123 5"}, 9.0},
      {"0", true, {"001 000123 4", "001 000123 -4"}, 0.0},
      {"11", false, {"001 000123 4"}, 4.0},  // 6 free + 4 held < 11
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nove);
    QString cislo;
    // The impossible start value of -1 makes the test fail if the document handler never runs and
    // the two figures are never read.
    double kusy = -1, radek = -1;
    overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
      document<TDokladZapujcka>([&](TDokladZapujcka& d) {
        header(d, QStringLiteral("0000001"));
        newItem<TPujPolEdit>(kKarta, QStringLiteral("4"));
        cislo = d.LabelCislo->text();
        bool zustal = false;
        item<TPujPolEdit>(QString(), QString::fromLatin1(c.nove), &zustal);
        press(Qt::Key_F4);
        EXPECT_EQ(zustal, !c.prijato);
        // The content table is read while the document is still open, right after the editor
        // closes, so it shows what the correction did to the row the user sees.
        kusy = data.DokladObsah["DOK_KUS"].asFloat();
        radek = data.DokladObsah["DOK_PCC"].asFloat();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(journal(cislo), c.zapisy);
    EXPECT_DOUBLE_EQ(balance("0000001"), c.ucet);
    EXPECT_DOUBLE_EQ(figures(kKarta).sorPuj, c.ucet);
    // A refused correction leaves the row at its old 4 pieces. The row total must follow the
    // quantity at 7.5 a piece: 9 pieces give 67.5, and the refused case stays at 30.
    const double ocekavane = c.prijato ? QString::fromLatin1(c.nove).toDouble() : 4.0;
    EXPECT_DOUBLE_EQ(kusy, ocekavane);
    EXPECT_DOUBLE_EQ(radek, ocekavane * 7.5);
    // Back to a clean card for the next case.
    if (c.ucet != 0) {
      // Posting the opposite quantity brings the account and the card back to zero, so the next
      // case again starts with 10 free. It goes under document X, apart from the numbers the cases
      // draw, and every case reads the journal of its own number only.
      ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"),
                                      QString(), kKarta, QStringLiteral("X"),
                                      QStringLiteral("001"), 0, 0, -c.ucet, QDate(2026, 12, 15)));
    }
  }
}

// With the content table standing past its last row there is no current item, yet F4 must still
// open the editor on the last one and correct it.
TEST_F(Loans, CorrectionWorksOnTheLastItemReachedByTheNavigator) {
  QString cislo;
  bool editor = false;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      header(d, QStringLiteral("0000001"));
      newItem<TPujPolEdit>(kKarta, QStringLiteral("4"));
      cislo = d.LabelCislo->text();
      // The navigator's "last" leaves the content table at its end.
      d.Navigator->button(ui::Navigator::Last)->click();
      item<TPujPolEdit>(QString(), QStringLiteral("6"));
      press(Qt::Key_F4);
      // The editor has to be shown twice, once for the new item and once for the correction. A
      // count of 1 would mean that F4 found no row and did nothing.
      editor = ui::Modal::shown().count(QStringLiteral("TPujPolEdit")) == 2;
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_TRUE(editor);
  // Correcting 4 to 6 posts the difference of 2.
  EXPECT_EQ(journal(cislo), (QStringList{"001 000123 4", "001 000123 2"}));
}

// Pressing F2 for the first item draws the number and stores the header, even if the item editor
// is then cancelled. From that moment closing keeps the header, because dropping it would leave a
// gap in the numbers. Before it, closing leaves neither a header nor a used number.
TEST_F(Loans, ClosingKeepsAHeaderOnlyOnceTheLoanIsNumbered) {
  struct Case {
    const char* jak;
    bool polozka;  // F2 pressed, the editor cancelled
    qint64 hlavicek;
    const char* citac;
  } cases[] = {{"Esc before any item", false, 0, "41"},
               {"first item cancelled", true, 1, "42"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
      document<TDokladZapujcka>([&](TDokladZapujcka& d) {
        header(d, QStringLiteral("0000001"));
        // Typed before the number is drawn, so the second case can check that fields filled in
        // early reach the stored header.
        typeInto(d.DBEditLumeta5, QStringLiteral("1AB 2345"));
        if (c.polozka) {
          expectWindow("TPujPolEdit", [](QDialog&) { press(Qt::Key_Escape); });
          press(Qt::Key_F2);
        }
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(rowCount(QStringLiteral("PUJ")), c.hlavicek);
    EXPECT_EQ(counter("CIS_PUJ"), QString::fromLatin1(c.citac));
    if (c.hlavicek) {
      // The first case used no number, so the second one gets 0000000042. This lookup depends on
      // the order of the cases.
      const Values h = stored("PUJ", QStringLiteral("0000000042"));
      EXPECT_EQ(h["HLA_SPZ"].toString(), QStringLiteral("1AB 2345"));
      EXPECT_TRUE(journal(QStringLiteral("0000000042")).isEmpty());
    }
  }
}

// The refusal comes when the customer field is left, and the focus stays there so that another
// customer can be typed. F2 must then do nothing: the counter stays at 41 and no header is stored.
TEST_F(Loans, CustomerWithoutRentalPriceListIsRefused) {
  QStringList zpravy;
  bool fokus = false;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("0000003"));
      // The messages and the focus are taken before F2 is pressed, so they belong to leaving the
      // field and not to the attempt to add an item.
      zpravy = messages();
      fokus = d.DBEditLumeta1->hasFocus();
      press(Qt::Key_F2);  // no price list: no number, no editor
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("U odběratele není zadán ceník !")});
  EXPECT_TRUE(fokus);
  EXPECT_EQ(counter("CIS_PUJ"), QStringLiteral("41"));
  EXPECT_EQ(rowCount(QStringLiteral("PUJ")), 0);
}

// Three writes are made to fail in turn: the header, the counter and the item's posting. Whichever
// fails, the number, header, journal, account and card must all stand as they did before, and the
// open document must be able to go on afterwards.
TEST_F(Loans, FailedWritesLeaveNoHalfWrittenLoan) {
  struct Case {
    const char* tabulka;
    const char* operace;
    // A text ending in a newline is only the beginning of the expected message, since the store's
    // own wording follows it. A text without one has to match in full.
    QStringList zpravy;
    const char* citac;
    qint64 hlavicek;
    bool editor;
  } cases[] = {
      // The number and the header are stored together or not at all.
      {"PUJ0001", "INSERT", {"Osetreni vyjimky\n"}, "41", 0, false},
      {"Cis0001", "UPDATE", {"Osetreni vyjimky\n"}, "41", 0, false},
      // A posting the store refuses drops the new item with the store's
      // reason, and the number drawn for it goes back.
      {"ZAP0001", "INSERT", {"Nepotvrzen zápis do karty\n"}, "41", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabulka);
    // The list of shown windows is cleared so that the check for TPujPolEdit sees only this case
    // and not an editor opened in the one before.
    ui::Modal::reset();
    // The table refuses every insert or update, as a table held by another
    // station or a full disk would, until the fault is lifted.
    dbtest::StoreFault zamek(storeSpec(), QString::fromLatin1(c.tabulka), c.operace,
                             QString::fromUtf8("uzamčeno"));
    ASSERT_TRUE(zamek.ok()) << zamek.error().toStdString();
    bool editor = false;
    QStringList zpravy;
    double obsah = -1;
    QString citac, cisloPoOdemceni;
    qint64 hlavicek = -1, zapisu = -1;
    bool ucet = true;
    double pujceno = -1;
    overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
      document<TDokladZapujcka>([&](TDokladZapujcka& d) {
        header(d, QStringLiteral("0000001"));
        ui::Messages::clearRecorded();
        // When the number or the header cannot be stored, the editor never opens, so only F2 is
        // pressed. When just the posting fails, the editor does open and has to be filled in for
        // the fault to be reached.
        if (c.editor) newItem<TPujPolEdit>(kKarta, QStringLiteral("3"));
        else press(Qt::Key_F2);
        editor = ui::Modal::shown().contains(QStringLiteral("TPujPolEdit"));
        zpravy = messages();
        // All these figures are taken while the fault is still in force and the document open.
        // Read later, they would show the item that is added successfully after the fault is
        // lifted.
        obsah = data.DokladObsah.totalRows();
        citac = counter("CIS_PUJ");
        hlavicek = rowCount(QStringLiteral("PUJ"));
        zapisu = rowCount(QStringLiteral("ZAP"));
        ucet = !account(QStringLiteral("0000001"), QStringLiteral("001"), kKarta).isEmpty();
        pujceno = figures(kKarta).sorPuj;
        // Once the store takes writes again the typed loan goes on.
        zamek.lift();
        // The same document window is used again, without retyping the header. It must now draw
        // 0000000042, which also proves that the failed attempt gave its number back: a lost one
        // would make this 43.
        newItem<TPujPolEdit>(kKarta, QStringLiteral("3"));
        cisloPoOdemceni = d.LabelCislo->text();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    // A reason follows the text on its own line: the store's words.
    ASSERT_EQ(zpravy.size(), c.zpravy.size()) << zpravy.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < zpravy.size(); ++i) {
      if (c.zpravy[i].endsWith(QLatin1Char('\n'))) {
        EXPECT_TRUE(zpravy[i].startsWith(c.zpravy[i])) << zpravy[i].toStdString();
        EXPECT_TRUE(zpravy[i].contains(QString::fromUtf8("uzamčeno"))) << zpravy[i].toStdString();
      } else {
        EXPECT_EQ(zpravy[i], c.zpravy[i]);
      }
    }
    EXPECT_EQ(editor, c.editor);
    EXPECT_EQ(obsah, 0);
    EXPECT_EQ(citac, QString::fromLatin1(c.citac));
    EXPECT_EQ(hlavicek, c.hlavicek);
    EXPECT_EQ(zapisu, 0);
    EXPECT_FALSE(ucet);
    EXPECT_DOUBLE_EQ(pujceno, 0);
    EXPECT_EQ(cisloPoOdemceni, QStringLiteral("0000000042"));
    EXPECT_EQ(journal(cisloPoOdemceni), QStringList{QStringLiteral("001 000123 3")});
    EXPECT_DOUBLE_EQ(figures(kKarta).sorPuj, 3);
    // The next case starts from the same store.
    for (const char* key : {"PUJ", "ZAP", "SKP"}) removeAll(key);
    // A fatal failure inside removeAll ends only that helper and not the test, so it is asked for
    // here before the test goes on with a store that was not emptied.
    ASSERT_FALSE(HasFatalFailure());
    // The lent quantity is kept on the card itself, so it is set back separately after the rows
    // are removed. Otherwise the next case would start with 3 pieces lent.
    setFields(QStringLiteral("SOR"), {kKarta}, {{"SOR_PUJ", 0.0}});
    db::Table cis(data.database(), QStringLiteral("CIS"));
    ASSERT_TRUE(cis.open());
    cis.first();
    cis.edit();
    // Back to 41, so that every case expects the same number, 0000000042.
    cis["CIS_PUJ"] = QStringLiteral("41");
    ASSERT_TRUE(cis.post());
  }
}

// ---------------------------------------------------------------- returns

class Returns : public ZapFixture {
 protected:
  // The base set-up must run first, since the posting below needs the store it prepares. The 5
  // pieces are booked under 0000000041, the number before the first one a test can draw, so they
  // never mix with a test's own loan. Only the posting is made: a test that needs the header of
  // that loan stores it itself.
  void SetUp() override {
    ZapFixture::SetUp();
    // The site holds 5 pieces.
    ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"),
                                    QStringLiteral("Stavba"), kKarta, QStringLiteral("0000000041"),
                                    QStringLiteral("001"), 0, 0, 5, QDate(2026, 12, 1)));
  }
};

// A return posts negative pieces, and its correction posts the difference under code 004: 3
// corrected to 5 adds -2, 3 corrected to 0 adds 3. In the refused correction the site still holds
// 2 and the line has 3 of its own, so at most 5 fit and 6 does not.
TEST_F(Returns, ReturnIsLimitedByTheSiteAccount) {
  struct Case {
    const char* kusy;
    const char* oprava;  // nullptr: no correction
    bool prijato, opravaPrijata;
    QStringList zapisy;
    double ucet;
    // The same text names 5 pieces in both refusals, because the correction counts the line's own
    // pieces as still on the site.
    const char* zprava;  // the refusal of the editor, once
  } cases[] = {
      {"6", nullptr, false, false, {}, 5.0,
       "Stavba odběratele má z karty 000123 zapůjčeno pouze 5 kusů !"},
      {"5", nullptr, true, false, {"002 000123 -5"}, 0.0, nullptr},
      {"3", "5", true, true, {"002 000123 -3", "004 000123 -2"}, 0.0, nullptr},
      // The line may take what the site still holds and its own 3.
      {"3", "6", true, false, {"002 000123 -3"}, 2.0,
       "Stavba odběratele má z karty 000123 zapůjčeno pouze 5 kusů !"},
      {"3", "0", true, true, {"002 000123 -3", "004 000123 3"}, 5.0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kusy) + "/" + (c.oprava ? c.oprava : "-"));
    ui::Messages::clearRecorded();
    QString cislo;
    bool zustal = false, opravaZustala = false;
    overview<TZapVratkyPrehled>([&](TZapVratkyPrehled&) {
      document<TDokladZapVratka>([&](TDokladZapVratka& d) {
        header(d, QStringLiteral("0000001"));
        newItem<TZapVraPolEdit>(kKarta, QString::fromLatin1(c.kusy), &zustal);
        cislo = d.LabelCislo->text();
        if (c.oprava) {
          item<TZapVraPolEdit>(QString(), QString::fromLatin1(c.oprava), &opravaZustala);
          press(Qt::Key_F4);
        }
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(zustal, !c.prijato);
    if (c.oprava) {
      EXPECT_EQ(opravaZustala, !c.opravaPrijata);
    }
    // Returns have a counter of their own, CIS_VRA, standing at 17. Even the refused return draws
    // 0000000018, since the number comes before the item editor.
    EXPECT_EQ(cislo, QStringLiteral("0000000018"));
    EXPECT_EQ(messages(), c.zprava ? QStringList{QString::fromUtf8(c.zprava)} : QStringList());
    EXPECT_EQ(journal(cislo), c.zapisy);
    EXPECT_DOUBLE_EQ(balance("0000001"), c.ucet);
    EXPECT_DOUBLE_EQ(figures(kKarta).sorPuj, c.ucet);
    // Back to a site holding 5 and the counter at 17 for the next case.
    if (c.ucet != 5) {
      // Tops the site up to 5 again: a case that ended at 2 gets 3 more, one that ended at 0 gets
      // 5.
      ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"),
                                      QString(), kKarta, QStringLiteral("X"),
                                      QStringLiteral("001"), 0, 0, 5 - c.ucet, QDate(2026, 12, 1)));
    }
    db::Table cis(data.database(), QStringLiteral("CIS"));
    ASSERT_TRUE(cis.open());
    cis.first();
    cis.edit();
    cis["CIS_VRA"] = QStringLiteral("17");
    ASSERT_TRUE(cis.post());
    db::Table vra(data.database(), QStringLiteral("VRA"));
    ASSERT_TRUE(vra.open());
    // Removing a row brings the next one up, so the loop has no step of its own. The assertion
    // also ends it if a row cannot be removed, where it would otherwise run forever.
    for (vra.first(); !vra.eof();) ASSERT_TRUE(vra.remove());
    db::Table zap(data.database(), QStringLiteral("ZAP"));
    ASSERT_TRUE(zap.open());
    zap.setIndex(QStringLiteral("DOK"));
    // The range limits the removal to this return's entries and leaves the opening 5 pieces in the
    // journal. The entries have to go because the next case draws the same number, and its journal
    // would otherwise list them too.
    zap.setRange({cislo}, {cislo});
    for (zap.first(); !zap.eof();) ASSERT_TRUE(zap.remove());
  }
}

// Another station posts between the editor's check and the posting of the
// item: the posting finds the figures of that moment short, posts nothing,
// and the editor stays open with what was typed, the message naming those
// figures and its labels showing them; the user then types what fits.
TEST_F(Loans, AnItemWhosePiecesAnotherStationTookMeanwhileKeepsItsEditorOpen) {
  // A second TData opened on the same folder plays the other station. Its postings reach the same
  // tables without passing through the windows under test.
  TData other;
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  ASSERT_TRUE(other.database().open(spec));
  // In the first case 10 are free and the other station takes 8, so 10 is refused and 2 fits. In
  // the second, 3 of the 6 free pieces go; the 3 left and the item's own 4 make 7, so 9 is refused
  // and 7 posts a difference of 3.
  const JinaStanice cases[] = {
      {"new item", nullptr, "10", 8, "Volně na skladě je u karty 000123 pouze 2 kusů !", "2",
       "2", {"001 000123 2"}},
      // 6 free and the item's own 4; the other station takes 3 of them.
      {"correction", "9", "9", 3, "Volně na skladě je u karty 000123 pouze 7 kusů !", "7", "7",
       {"001 000123 4", "001 000123 3"}},
  };
  for (const JinaStanice& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Messages::clearRecorded();
    QString cislo, ukazano;
    PoOdmitnuti v;
    overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
      document<TDokladZapujcka>([&](TDokladZapujcka& d) {
        header(d, QStringLiteral("0000001"));
        // A correction needs an item to work on, so the 4 pieces are posted first and before the
        // other station steps in.
        if (c.oprava) newItem<TPujPolEdit>(kKarta, QStringLiteral("4"));
        typedWhileAnotherPosts<TPujPolEdit>(other, c, &TPujPolEdit::LabelVol, !c.oprava, v,
                                            ukazano);
        press(c.oprava ? Qt::Key_F4 : Qt::Key_F2);
        cislo = d.LabelCislo->text();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(v.napsano, QString::fromLatin1(c.kusy)) << "the typed line stays";
    EXPECT_EQ(v.zpravy, QStringList{QString::fromUtf8(c.zprava)});
    EXPECT_EQ(ukazano, QString::fromLatin1(c.stitek));
    EXPECT_TRUE(v.prijato);
    EXPECT_EQ(journal(cislo), c.zapisy);
    // The card counts both stations' loans. 8 and 2 in the first case and 3 and 7 in the second
    // both make 10, so nothing is left free and nothing is lent beyond the stock.
    const Figures f = figures(kKarta);
    EXPECT_DOUBLE_EQ(f.sorPuj, 10.0);
    EXPECT_DOUBLE_EQ(f.sorVol, 0.0);
    // A clean card for the next case.
    for (const char* ext : {"0000001", "0000002"})
      ASSERT_TRUE(data.ZapisPohybuZap(QString::fromLatin1(ext), QStringLiteral("001"), QString(),
                                      kKarta, QStringLiteral("X"), QStringLiteral("002"), 0, 0,
                                      -balance(ext), QDate(2026, 12, 15)));
  }
}

// Another station removes the card between the editor's check and the
// posting: nothing is posted, the editor stays open with the typed line and
// says which card is gone.
TEST_F(Loans, AnItemWhoseCardAnotherStationRemovedMeanwhileSaysSo) {
  TData other;
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  ASSERT_TRUE(other.database().open(spec));
  ui::Messages::clearRecorded();
  QString cislo, napsano;
  QStringList zpravy;
  bool otevreno = false;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      header(d, QStringLiteral("0000001"));
      expectWindow<TPujPolEdit>(QStringLiteral("TPujPolEdit"), [&](TPujPolEdit& e) {
        typeInto(e.DBEditLumeta1, kKarta);
        // Key_unknown types the text without a key that leaves the field, so the quantity is still
        // being edited when the button is clicked.
        typeInto(e.DBEditLumeta3, QStringLiteral("3"), Qt::Key_unknown);
        // The removal has to fall after the editor has checked the card and before the item is
        // posted. Done any earlier, it would be caught by the check and the posting itself would
        // go untested.
        BeforeItsPosting(e, [&] {
          db::Table sor(other.database(), QStringLiteral("SOR"));
          ASSERT_TRUE(sor.open());
          sor.setIndex(QStringLiteral("KAV"));
          ASSERT_TRUE(sor.findKey({kKarta}));
          ASSERT_TRUE(sor.remove());
        });
        click(e.Button2);
        // A modal result of mrNone after the click means that the editor did not close. The typed
        // quantity and the message are read at this point, before Esc gives the item up.
        otevreno = e.modalResult() == ui::mrNone;
        napsano = e.DBEditLumeta3->text();
        zpravy = ui::Messages::texts();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
      cislo = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_TRUE(otevreno);
  EXPECT_EQ(napsano, QStringLiteral("3")) << "the typed line stays";
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Karta sortimentu 000123 neexistuje !")});
  // The loan has its number by now, drawn when the editor was opened, but no entry and no balance
  // may stand behind it.
  EXPECT_TRUE(journal(cislo).isEmpty());
  EXPECT_DOUBLE_EQ(balance("0000001"), 0.0);
}

TEST_F(Returns, AReturnOfPiecesAnotherStationTookBackMeanwhileKeepsItsEditorOpen) {
  TData other;
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  ASSERT_TRUE(other.database().open(spec));
  // The site holds 5; the other station takes 3 of them back meanwhile.
  const JinaStanice c{"return", nullptr, "5", -3,
                      "Stavba odběratele má z karty 000123 zapůjčeno pouze 2 kusů !", "2", "2",
                      {"002 000123 -2"}};
  QString cislo, ukazano;
  PoOdmitnuti v;
  overview<TZapVratkyPrehled>([&](TZapVratkyPrehled&) {
    document<TDokladZapVratka>([&](TDokladZapVratka& d) {
      header(d, QStringLiteral("0000001"));
      typedWhileAnotherPosts<TZapVraPolEdit>(other, c, &TZapVraPolEdit::LabelStav, true, v,
                                             ukazano);
      press(Qt::Key_F2);
      cislo = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(v.napsano, QStringLiteral("5")) << "the typed line stays";
  EXPECT_EQ(v.zpravy, QStringList{QString::fromUtf8(c.zprava)});
  EXPECT_EQ(ukazano, QStringLiteral("2"));
  EXPECT_TRUE(v.prijato);
  EXPECT_EQ(journal(cislo), c.zapisy);
  EXPECT_DOUBLE_EQ(balance("0000001"), 0.0);
  EXPECT_DOUBLE_EQ(figures(kKarta).sorPuj, 0.0);
}

// The journal holds a return as -4, but the reopened document has to show 4. Showing the stored
// sign would turn the quantity round for the user and for any correction based on it.
TEST_F(Returns, ReopenedReturnShowsReturnedPiecesPositive) {
  QStringList obsah;
  bool zamceno = false;
  overview<TZapVratkyPrehled>([&](TZapVratkyPrehled&) {
    document<TDokladZapVratka>([&](TDokladZapVratka& d) {
      header(d, QStringLiteral("0000001"));
      newItem<TZapVraPolEdit>(kKarta, QStringLiteral("4"));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
    document<TDokladZapVratka>([&](TDokladZapVratka& d) {
      // A reopened document must know that it is neither new nor unsaved, and its customer and
      // site stay locked because its item is already posted on their account.
      zamceno = !d.DBEditLumeta1->isEnabled() && !d.DBEditLumeta4->isEnabled() &&
                !d.NovyDoklad && d.DokladUlozen;
      // The content table belongs to data and not to the window, so it is read while the document
      // is open and its rows are loaded.
      mem::MemTable& o = data.DokladObsah;
      for (o.first(); !o.eof(); o.next())
        obsah << o["DOK_KAV"].asString() + QLatin1Char(' ') +
                     QString::number(o["DOK_KUS"].asFloat()) + QLatin1Char(' ') +
                     QString::number(o["DOK_PC1"].asFloat());
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F4);
  });
  EXPECT_TRUE(zamceno);
  EXPECT_EQ(obsah, QStringList{QStringLiteral("000123 4 7.5")});  // price list "C": SOR_PC3
  EXPECT_DOUBLE_EQ(balance("0000001"), 1.0);
}

// ---------------------------------------------------------------- rights

TEST_F(Loans, RightsDecideNewCorrectionAndSupplementaryDataByDate) {
  struct Case {
    int typ;
    bool dnes;
    bool pravoNovy, pravoOprava;
    bool f4, f11;
  } cases[] = {
      {1, true, true, false, true, true},    {1, true, false, true, false, false},
      {1, false, false, true, true, true},   {1, false, true, false, false, false},
      {2, true, true, false, true, true},    {2, true, false, true, false, false},
      {2, false, false, true, true, true},   {2, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.typ << (c.dnes ? " today " : " earlier ")
                                      << c.pravoNovy << c.pravoOprava);
    const bool zap = c.typ == 1;
    // 020 and 021 are the create and correct rights for loans, 022 and 023 the same for returns.
    // Both are set in every case, so nothing carries over from the case before.
    grant(zap ? "020" : "022", c.pravoNovy);
    grant(zap ? "021" : "023", c.pravoOprava);
    const char* key = zap ? "PUJ" : "VRA";
    removeAll(key);
    ASSERT_FALSE(HasFatalFailure());
    storedHeader(key, "0000000007", "0000001",
                 c.dnes ? QDate(2026, 12, 15) : QDate(2026, 12, 10));
    const Tlacitka b = zap ? tlacitkaPrehledu<TZapujckyPrehled>(Qt::Key_F11)
                           : tlacitkaPrehledu<TZapVratkyPrehled>(Qt::Key_F11);
    const QStringList okna = ui::Modal::shown();
    const QString doklad = zap ? "TDokladZapujcka" : "TDokladZapVratka";
    EXPECT_EQ(b.f2, c.pravoNovy);
    EXPECT_EQ(b.f4, c.f4);

    // F2 opens the document only with the create right, F4 by the date.
    EXPECT_EQ(okna.count(doklad), int(c.pravoNovy) + int(c.f4));
    EXPECT_EQ(okna.contains(zap ? "TPujDoplForm" : "TVraDoplForm"), c.f11);
    EXPECT_EQ(rowCount(QString::fromLatin1(key)), 1);  // a cancelled new one leaves nothing
  }
}

// The two cases share one stored header, and their order matters. Esc comes first and must leave
// HLA_MAN true and the order empty; the second case then starts from that unchanged header and
// stores both changes.
TEST_F(Loans, SupplementaryDataAreStoredOnlyWithZapis) {
  storedHeader("PUJ", "0000000007", "0000001", QDate(2026, 12, 15));
  struct Case {
    bool zapis;
    const char* zakazka;
    bool man;
  } cases[] = {{false, "", true}, {true, "Z-17", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zapis);
    overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
      expectWindow<TPujDoplForm>("TPujDoplForm", [&](TPujDoplForm& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Doplňkové údaje zápůjčky"));
        typeInto(f.DBEditLumeta1, QStringLiteral("Z-17"), Qt::Key_unknown);
        // The click turns the box over from its stored state, so true becomes false once the form
        // is confirmed.
        QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
        if (c.zapis) click(f.Button1);
        else press(Qt::Key_Escape);
      });
      press(Qt::Key_F11);
    });
    const Values h = stored("PUJ", QStringLiteral("0000000007"));
    EXPECT_EQ(h["HLA_DO3"].toString(), QString::fromLatin1(c.zakazka));
    EXPECT_EQ(h["HLA_MAN"].toBool(), c.man);
  }
}

// ---------------------------------------------------------------- printing

TEST_F(Returns, PrintFromTheDocumentClosesItAndRecordsTheReport) {
  struct Case {
    int typ;
    bool potvrdit;
    int sestava;
    const char* cislo;
  } cases[] = {{1, false, 0, "0000000042"},
               {1, true, 29, "0000000043"},
               {2, true, 30, "0000000018"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.typ << c.potvrdit);
    sestavy->Behy.clear();
    int vysledek = ui::mrNone;
    // Taking the common base TDokladZap lets one set of steps serve loans and returns. Only the
    // item editor differs, so it is chosen by c.typ.
    auto tisk = [&](TDokladZap& d) {
      header(d, QStringLiteral("0000001"));
      if (c.typ == 1) newItem<TPujPolEdit>(kKarta, QStringLiteral("2"));
      else newItem<TZapVraPolEdit>(kKarta, QStringLiteral("2"));
      expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu", [&](TVyberTiskuDokladu& t) {
        if (c.potvrdit) click(t.Button2);
        else press(Qt::Key_Escape);
      });
      press(Qt::Key_F8);
      // Read straight after F8, while the window object still exists, to see that F8 itself ended
      // the document.
      vysledek = d.modalResult();
    };
    if (c.typ == 1)
      overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
        document<TDokladZapujcka>([&](TDokladZapujcka& d) { tisk(d); });
        press(Qt::Key_F2);
      });
    else
      overview<TZapVratkyPrehled>([&](TZapVratkyPrehled&) {
        document<TDokladZapVratka>([&](TDokladZapVratka& d) { tisk(d); });
        press(Qt::Key_F2);
      });
    EXPECT_EQ(vysledek, int(ui::mrOk));  // closed, and the numbered header kept
    EXPECT_FALSE(stored(c.typ == 1 ? "PUJ" : "VRA", QString::fromLatin1(c.cislo)).isEmpty());
    if (!c.potvrdit) {
      EXPECT_TRUE(sestavy->Behy.isEmpty());
    } else {
      ASSERT_EQ(sestavy->Behy.size(), 1);
      EXPECT_EQ(sestavy->Behy[0].parametry.CisloSestavy, c.sestava);
      // The printed document: its number and its one item line.
      const QString text = sestavy->Behy[0].text();
      EXPECT_TRUE(text.contains(QLatin1String(c.cislo) + QStringLiteral("]\n"))) << text.toStdString();
      // The loan's item line has one column more than the return's, so the two are compared with
      // different texts. Both end in the 2 pieces typed.
      EXPECT_TRUE(text.contains(c.typ == 1 ? QStringLiteral("\n[000123][Panel 120][   0,000][2]\n")
                                           : QStringLiteral("\n[000123][Panel 120][2]\n")))
          << text.toStdString();
    }
  }
}

// No printer: "Tisk" tells why and the document stays open, its item kept.
TEST_F(Returns, APrintThatFailsLeavesTheDocumentOpen) {
  // Replacing the print device lets the failure and its text be set here, without depending on the
  // printers of the machine that runs the test.
  sestavy->Sestavy.PrintDevice = [](const report::Document&, const TReportSystem&, QString* e) {
    *e = QString::fromUtf8("Není k dispozici žádná tiskárna");
    return false;
  };
  int poTisku = -1, naKonci = -1;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      header(d, QStringLiteral("0000001"));
      newItem<TPujPolEdit>(kKarta, QStringLiteral("2"));
      expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu",
                                       [](TVyberTiskuDokladu& t) { click(t.Button2); });
      press(Qt::Key_F8);
      // The result is taken twice. mrNone after the failed print shows that the document is still
      // open, and mrOk after Esc shows that it then closes normally and keeps its item.
      poTisku = d.modalResult();
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Není k dispozici žádná tiskárna")});
      press(Qt::Key_Escape);
      naKonci = d.modalResult();
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(poTisku, int(ui::mrNone));
  EXPECT_EQ(naKonci, int(ui::mrOk));
  EXPECT_EQ(journal(QStringLiteral("0000000042")), QStringList{QStringLiteral("001 000123 2")});
  EXPECT_FALSE(stored("PUJ", QStringLiteral("0000000042")).isEmpty());
}

TEST_F(Returns, PrintFromTheOverviewRebuildsTheContentFromTheJournal) {
  // The set-up posted 5 pieces under this number but stored no header. With the header added, the
  // overview has a loan to print, and its item line can only come from the journal.
  storedHeader("PUJ", "0000000041", "0000001", QDate(2026, 12, 1));
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu",
                                     [](TVyberTiskuDokladu& t) { click(t.Button2); });
    press(Qt::Key_F8, Qt::ShiftModifier);
  });
  ASSERT_EQ(sestavy->Behy.size(), 1);
  EXPECT_EQ(sestavy->Behy[0].parametry.CisloSestavy, 29);
  const QString text = sestavy->Behy[0].text();
  EXPECT_TRUE(text.contains(QStringLiteral("[RT:0000000041]\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\n[000123][Panel 120][   0,000][5]\n")))
      << text.toStdString();
  // The content table is shared with the document windows, so rows left behind by this print could
  // turn up in the next document opened.
  EXPECT_EQ(data.DokladObsah.totalRows(), 0);  // emptied again
}

// What was typed last stays when the document closes, whichever way.
TEST_F(Loans, TypedFieldSurvivesEscAndTheCloseBox) {
  struct Case {
    const char* jak;
    bool closeBox;
  } cases[] = {{"Esc", false}, {"close box", true}};
  int n = 42;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    // Each case draws a fresh number: fillLeft pads 42 to 0000000042 for Esc, and the close box
    // gets 0000000043.
    const QString cislo = text::fillLeft(n++, 10);
    QString pieces;
    overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
      document<TDokladZapujcka>([&](TDokladZapujcka& d) {
        header(d, QStringLiteral("0000001"));
        newItem<TPujPolEdit>(kKarta, QStringLiteral("2"));  // numbered and stored
        pieces = d.DBGrid1->datasetModel()->text(0, 2);
        typeInto(d.DBEditLumeta2, QString::fromUtf8("Josef Malý"));
        // The plate is typed last and its field never left.
        typeInto(d.DBEditLumeta5, QStringLiteral("1AB 2345"), Qt::Key_unknown);
        // The plate is still being edited here, so both ways of closing have to take over the
        // field's text before the header is stored. Otherwise the last entry would be lost without
        // a word.
        if (c.closeBox) d.close();
        else press(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
      });
      press(Qt::Key_F2);
    });
    const Values h = stored("PUJ", cislo);
    EXPECT_EQ(h["HLA_SPZ"].toString(), QStringLiteral("1AB 2345"));
    EXPECT_EQ(h["HLA_DRV"].toString(), QString::fromUtf8("Josef Malý"));
    EXPECT_EQ(journal(cislo), QStringList{QStringLiteral("001 000123 2")});
    EXPECT_EQ(pieces, QStringLiteral("2"));  // pieces as a whole number
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  }
}

// Enter moves on from the customer and the site as from every other field.
TEST_F(Loans, EnterMovesOnFromTheCustomerAndTheSite) {
  struct Case {
    const char* kind;
    // Opens the overview and a new document of one kind and runs the given steps inside it, so the
    // same focus check serves loans and returns.
    std::function<void(std::function<void(TDokladZap&)>)> run;
  } cases[] = {
      {"loan",
       [this](std::function<void(TDokladZap&)> act) {
         overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
           document<TDokladZapujcka>([&](TDokladZapujcka& d) { act(d); });
           press(Qt::Key_F2);
         });
       }},
      {"return",
       [this](std::function<void(TDokladZap&)> act) {
         overview<TZapVratkyPrehled>([&](TZapVratkyPrehled&) {
           document<TDokladZapVratka>([&](TDokladZapVratka& d) { act(d); });
           press(Qt::Key_F2);
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    QStringList focus;
    c.run([&](TDokladZap& d) {
      // Return is both the key that ends the entry and the key under test. The focus must go from
      // the customer to the site and from there to DBEditLumeta5.
      typeInto(d.DBEditLumeta1, QStringLiteral("0000002"), Qt::Key_Return);
      focus << QApplication::focusWidget()->objectName();
      typeInto(d.DBEditLumeta4, QStringLiteral("002"), Qt::Key_Return);
      focus << QApplication::focusWidget()->objectName();
      EXPECT_EQ(d.LabelNazev->text(), QString::fromUtf8("Mosty Dvořák stavba 002"));
      press(Qt::Key_Escape);
    });
    EXPECT_EQ(focus, (QStringList{"DBEditLumeta4", "DBEditLumeta5"}));
    EXPECT_TRUE(ui::Modal::unanswered().isEmpty()) << "no picker opened";
  }
}

// A document whose price list is missing tells which one instead of doing nothing.
TEST_F(Loans, MissingPriceListIsNamedOnCorrectionAndPrint) {
  // The header names price list X, which cannot be found. F4 must report that instead of opening
  // the document, and F8 must report it after the print choice is confirmed, hence the same text
  // twice and no report run.
  storedHeader("PUJ", "0000000041", "0000001", text::Clock::today(), "X");
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    press(Qt::Key_F4);
    expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu",
                                     [](TVyberTiskuDokladu& t) { click(t.Button2); });
    press(Qt::Key_F8);
  });
  const QString text = QString::fromUtf8("Ceník „X“ nebyl nalezen !");
  EXPECT_EQ(messages(), (QStringList{text, text}));
  EXPECT_TRUE(sestavy->Behy.empty());
  // Nothing may still be waiting for a window. A leftover handler would mean that F8 never opened
  // the print choice.
  EXPECT_EQ(ui::Modal::pending(), 0);
}

}  // namespace

namespace {

// F8 in a new loan with the preview box ticked: the printed loan in the
// preview, saved from there as a PDF.
TEST_F(Loans, PrintToThePreviewAndSaveItAsPdf) {
  const QString pdf = dir.filePath(QStringLiteral("zapujcka.pdf"));
  int strany = 0;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
    document<TDokladZapujcka>([&](TDokladZapujcka& d) {
      header(d, QStringLiteral("0000001"));
      newItem<TPujPolEdit>(kKarta, QStringLiteral("3"));
      // Both windows are queued before the F8 that prints: first the print choice, where F12 ticks
      // the preview box and F8 confirms, then the preview itself.
      expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu", [&](TVyberTiskuDokladu&) {
        press(Qt::Key_F12);
        press(Qt::Key_F8);
      });
      ui::Modal::expect(QStringLiteral("PreviewWindow"), [&](QDialog& w) {
        // The handler receives a plain QDialog, so it is cast to reach the preview's members. That
        // holds only because the handler is queued for the window of that name.
        auto& nahled = static_cast<report::PreviewWindow&>(w);
        strany = nahled.document().pageCount();
        EXPECT_EQ(nahled.LabelStrana->text(), QStringLiteral("Strana 1 z 1"));
        ulozNahled(w, pdf);
        return ui::Modal::OwnResult;
      });
      press(Qt::Key_F8);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(strany, 1);
  // The text is read back from the saved file, so the check covers the whole way from the typed
  // loan through the preview to the PDF, accented letters included.
  const QString text = PdfText(pdf);
  for (const char* s : {"Doklad o zápůjčce z půjčovny", "0000000042", "Vypůjčitel", "Stavby Novák",
                        "000123", "Panel 120", "Zápůjčku vydal, razítko a podpis :"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

}  // namespace
