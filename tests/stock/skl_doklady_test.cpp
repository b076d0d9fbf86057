// Receipts from suppliers and returns to suppliers driven through their
// overviews and documents as a user works them: numbering, line postings,
// corrections, stock checks, closing, rights, searches, printing.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolButton>

#include "catalogs/dod_prehled.h"
#include "controls/editlumeta.h"
#include "core/windows/zakladniform.h"
#include "reports/ses_prehledy_dialogy.h"
#include "reports/vybertiskudokladu.h"
#include "stock/doklady_commands.h"
#include "stock/sklhle.h"
#include "tests/stock/skl_fixture.h"
#include "tests/support/jina_stanice.h"
#include "tests/support/qtprint.h"
#include "tests/support/storefault.h"
#include "platform/ui/fieldlink.h"

namespace {

using Doklady = SklFixture;

// The four titles are compared to the character, so the trailing space of the deliveries' title
// counts. The offset (50, 20) is the same for the four overviews.
TEST_F(Doklady, CommandsOpenTheOverviewsBesideTheMainWindow) {
  const Prikazy prikazy = commands(RegisterStockDocumentCommands);
  // A command registered under an id that the main form does not list fails here, before its
  // window is tried.
  for (const QString& id : prikazy.keys()) EXPECT_TRUE(TZakladniForm::commandIds().contains(id));
  struct Case {
    const char* id;
    const char* okno;
    const char* titulek;
  } cases[] = {{"Dodavky", "TDodavkyPrehled", "Přehled příjmů od dodavatelů "},
               {"Vratky", "TVratkyPrehled", "Přehled vratek dodavatelům"},
               {"Vydejky", "TVydejkyPrehled", "Přehled výdejek na jiný sklad - odtížení skladu"},
               {"Prijemky", "TPrijemkyPrehled", "Přehled příjemek z jiného skladu"}};
  HlavniOkno hlavni;
  // The window's class, title and place come back from runCommand() after the window has run, so
  // the loop compares plain values and holds no pointer to a closed form.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(prikazy.contains(QString::fromLatin1(c.id)));
    const OknoPrikazu o = runCommand(prikazy[QString::fromLatin1(c.id)], c.okno, hlavni);
    EXPECT_EQ(o.titulek, QString::fromUtf8(c.titulek));
    EXPECT_EQ(o.posun, QPoint(50, 20));
  }
  // The static pointer must be null again after the last overview has closed; left set, it would
  // still name a window that is no longer open.
  EXPECT_EQ(TSklPrehled::Otevreny, nullptr);
}

// The "Sestavy" menus open the lists of the overview's documents (the
// delivery list with its sort); sending by e-mail has no action at all:
// its entry is disabled.
TEST_F(Doklady, SestavyListTheOverviewsDocuments) {
  // One document per overview, with numbers that differ (41, 7, 3), so that a report listing the
  // wrong kind would show in the texts compared at the end.
  put("PPD", {{"HLA_DO1", "0000000041"}, {"HLA_DAT", QDate(2026, 12, 15)}, {"HLA_ODB", "000001"},
              {"HLA_NAC", "Alfa"}});
  put("VPU", {{"HLA_DO1", "0000000007"}, {"HLA_DAT", QDate(2026, 12, 15)}, {"HLA_ORG", "0002"}});
  put("PPU", {{"HLA_DO1", "0000000003"}, {"HLA_DAT", QDate(2026, 12, 15)}, {"HLA_ORG", "0003"}});
  QStringList polozky;
  bool emailVypnuto = false;
  // Triggers the menu's actions in turn and notes their captions. The mnemonic ampersand is
  // removed, because it is part of QAction::text() but not of the wording compared. The overview
  // is activated again after an action, so the next one starts from it and not from a window the
  // last one left behind.
  const auto vsechny = [&](ui::Form& p, QMenu* m) {
    for (QAction* a : m->actions()) {
      polozky << a->text().remove(QLatin1Char('&'));
      a->trigger();
      EXPECT_TRUE(activate(&p));
    }
  };
  overview<TDodavkyPrehled>([&](TDodavkyPrehled& p) {
    // A script for a modal window has to be queued before the action that opens it: the window
    // runs its own event loop, and the triggering call returns only after it has closed.
    next<TSesPrehDodOdDo>([](TSesPrehDodOdDo& d) {
      click(d.RadioPartner);
      click(d.ButtonStart);
    });
    vsechny(p, p.MenuSestavy);
  });
  overview<TVydejkyPrehled>([&](TVydejkyPrehled& p) {
    next<TSesPrehOdDo>([](TSesPrehOdDo& d) { click(d.ButtonStart); });
    vsechny(p, p.MenuSestavy);
    // "Export do souboru" has its own tests (it asks for a file).
    for (QAction* a : p.MenuExport->actions()) polozky << a->text().remove(QLatin1Char('&'));
    // Index 1 is the e-mail entry, as the caption list below confirms. Its state is copied out
    // here because the overview and its menu do not outlive the call.
    emailVypnuto = !p.MenuExport->actions()[1]->isEnabled();
    p.MenuExport->actions()[1]->trigger();
  });
  overview<TPrijemkyPrehled>([&](TPrijemkyPrehled& p) {
    next<TSesPrehOdDo>([](TSesPrehOdDo& d) { click(d.ButtonStart); });
    vsechny(p, p.MenuSestavy);
  });
  // The captions stand in the order the scripts ran: deliveries, issues with the two export
  // entries, transfers in. An added, renamed or moved menu entry fails here.
  EXPECT_EQ(polozky, (QStringList{QString::fromUtf8("Sestava dodávek"), QString::fromUtf8("Přehled výdejek"),
                                  QString::fromUtf8("Export do souboru"),
                                  QString::fromUtf8("Odeslat elektronickou poštou"),
                                  QString::fromUtf8("Přehled příjemek ")}));
  const QStringList texty = messages();
  EXPECT_FALSE(texty.join(QLatin1Char('\n')).contains(QString::fromUtf8("poštou")))
      << texty.join("\n").toStdString();
  EXPECT_TRUE(emailVypnuto);
  // The numbers of the reports that ran, in the order of the three overviews. Three runs also show
  // that neither reading the export captions nor triggering the e-mail entry started a report.
  QList<int> cisla;
  for (const TDataSestavy::Beh& b : sestavy->Behy) cisla << b.parametry.CisloSestavy;
  EXPECT_EQ(cisla, (QList<int>{11, 8, 15}));
  // Fatal on purpose: the checks below index the runs and would read past the end of a shorter
  // list.
  ASSERT_EQ(sestavy->Behy.size(), 3);
  // Sort 1 is what RadioPartner chose in the dialog; the total line per supplier in the text shows
  // that the sort reached the report as well.
  EXPECT_EQ(sestavy->Behy[0].parametry.Trideni, 1);
  EXPECT_TRUE(sestavy->Behy[0].text().contains(QStringLiteral("[Celkem dodavatel ]")));
  EXPECT_TRUE(sestavy->Behy[1].text().contains(QStringLiteral("][0000000007][")));
  EXPECT_TRUE(sestavy->Behy[2].text().contains(QStringLiteral("][0000000003][")));
}

// The path of a delivery from F2 in the overview to the stored header. Values that live only while
// the windows are open are copied out in the scripts; journal, stock and header are compared after
// both windows have closed.
TEST_F(Doklady, NewDeliveryOfTwoLinesRaisesTheStockAndTheTotals) {
  QString cislo, nazev;
  double dph = -1;
  QPoint posun;
  overview<TDodavkyPrehled>([&](TDodavkyPrehled& p) {
    next<TDokladDodavka>([&](TDokladDodavka& d) {
      posun = d.pos() - p.pos();
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      nazev = d.LabelNazev->text();
      typeInto(d.DBEditLumeta2, QStringLiteral("FA-2026/77"));
      newLine<TDodavPolEdit>(karta, QStringLiteral("01"), QStringLiteral("4"));
      // Read directly after the first line, while the content table still stands on it; after the
      // second line the same field would belong to variant 02.
      dph = data.DokladObsah["DOK_DPH"].asFloat();
      // The number is read after a line and not at the opening, because it is drawn only when the
      // first line is begun; a document closed at once leaves the counter at 41.
      cislo = d.LabelCislo->text();
      newLine<TDodavPolEdit>(karta, QStringLiteral("02"), QStringLiteral("6"));
      typeInto(d.DBEditLumeta3, QStringLiteral("1500"));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  // The document opens shifted against the overview, not at a fixed place on the screen, which is
  // why the script subtracts the two positions.
  EXPECT_EQ(posun, QPoint(30, 40));
  EXPECT_EQ(nazev, QString::fromUtf8("Alfa Bednění s.r.o."));
  EXPECT_EQ(cislo, QStringLiteral("0000000042"));
  EXPECT_EQ(counter("CIS_PPD"), QStringLiteral("42"));
  EXPECT_DOUBLE_EQ(dph, 7.6);  // 4 x 10 / 100 x 19
  // Prices include VAT by the first price list: posted at 119 / 1.19.
  EXPECT_EQ(journal(cislo), (QStringList{"001 000123/01 4 400", "001 000123/02 6 600"}));
  // Variant 01 starts with 10 pieces and variant 02 with none: 10 + 4 = 14 and 0 + 6 = 6. The
  // card's own total must move by the same pieces, to 14 + 6 = 20.
  EXPECT_DOUBLE_EQ(stp("01"), 14.0);
  EXPECT_DOUBLE_EQ(stp("02"), 6.0);
  EXPECT_DOUBLE_EQ(figures(karta).sorMaj, 20.0);
  const Values h = stored("PPD", cislo);
  ASSERT_FALSE(h.isEmpty());
  EXPECT_EQ(h["HLA_ODB"].toString(), QStringLiteral("000001"));
  EXPECT_EQ(h["HLA_NAC"].toString(), QString::fromUtf8("Alfa Bednění s.r.o."));
  EXPECT_EQ(h["HLA_DO2"].toString(), QStringLiteral("FA-2026/77"));
  EXPECT_DOUBLE_EQ(h["HLA_FAC"].toDouble(), 1500.0);  // typed after the lines: kept
  EXPECT_EQ(h["HLA_DAT"].toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(h["HLA_DDO"].toDate(), QDate(2026, 12, 15));
  // The header values the 10 pieces at the sale price of 119 with VAT, giving 1190, and at the
  // variants' purchase prices of 10 and 20, giving 40 + 120 = 160. The journal amounts above are
  // without VAT, so the two do not match by design.
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), 10 * 119.0);
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), 4 * 10.0 + 6 * 20.0);
  // The mode that goes with a price list including VAT; it stays set in the shared data after the
  // window has closed.
  EXPECT_EQ(data.TypCenDph, 2);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Choosing a variant makes sense only for a known card, so the button on an empty editor must ask
// for the card and put the focus there. Once the card is filled in, the same field accepts a
// variant.
TEST_F(Doklady, VariantPickerAsksForTheCardFirst) {
  QStringList zpravy;
  bool kartaMaFokus = false;
  QString varianta;
  overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
    next<TDokladDodavka>([&](TDokladDodavka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      // Queued inside the document's script, since the editor opens from the document: the F2
      // further down starts it, and the Esc after that closes the document.
      next<TDodavPolEdit>([&](TDodavPolEdit& e) {
        // Leaving the empty card field offers the item picker first.
        expectWindow(QStringLiteral("TPrehledSortimentu"), [](QDialog&) { press(Qt::Key_Escape); });
        // The click first takes the focus from the empty card field, which brings up the item
        // picker and its message, and only then reaches the button with the second message. That
        // gives the order of the two texts expected below.
        click(e.DBEditLumeta2->button());
        zpravy = messages();
        kartaMaFokus = e.DBEditLumeta1->hasFocus();
        typeInto(e.DBEditLumeta1, karta);
        e.DBEditLumeta2->setText(QStringLiteral("02"));
        QTest::mouseDClick(e.DBEditLumeta2, Qt::LeftButton);
        // Taken from the line's record and not from the edit, to show that the variant arrived in
        // the data; it must be read before Esc abandons the line.
        varianta = data.DokladObsah["DOK_IND"].asString();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  // The card field, left with nothing picked, says so first.
  const QString bezKarty = QString::fromUtf8("Karta sortimentu není zadána !");
  const QString text = QString::fromUtf8("Nejprve je třeba vybrat sortiment !");
  EXPECT_EQ(zpravy, (QStringList{bezKarty, text}));
  EXPECT_TRUE(kartaMaFokus);
  EXPECT_EQ(varianta, QStringLiteral("02"));
  // The same two messages as at the first click: the second attempt, with the card given, added
  // none.
  EXPECT_EQ(messages(), (QStringList{bezKarty, text}));
}

// A correction does not rewrite the journal row: it adds one for the difference. 5 received and
// corrected to 2 gives 5 and then 2 - 5 = -3; for a return the signs turn, -5 and then +3.
// Corrected to zero, the second row cancels the first, and the stock is back at 10.
TEST_F(Doklady, CorrectionPostsTheDifferenceAndZeroPostsTheLineBack) {
  struct Case {
    const char* jak;
    bool vratka;
    const char* nove;
    QStringList zapisy;
    double stav;   // SKL_STP of variant 01 afterwards
    double celkem;  // HLA_NCA afterwards
  } cases[] = {
      {"receipt 5 to 2", false, "2", {"001 000123/01 5 500", "001 000123/01 -3 -300"}, 12, 20},
      {"receipt 5 to 0", false, "0", {"001 000123/01 5 500", "001 000123/01 -5 -500"}, 10, 0},
      {"return 5 to 2", true, "2", {"009 000123/01 -5 -500", "009 000123/01 3 300"}, 8, 20},
      {"return 5 to 0", true, "0", {"009 000123/01 -5 -500", "009 000123/01 5 500"}, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    QString cislo;
    double radek = -1;
    // Takes the common base of the delivery and return windows, so one script serves both; only
    // the line editor's type differs and is chosen by the case.
    auto doklad = [&](TDokladDodavatel& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000002"));
      if (c.vratka) newLine<TVratkaPolEdit>(karta, QStringLiteral("01"), QStringLiteral("5"));
      else newLine<TDodavPolEdit>(karta, QStringLiteral("01"), QStringLiteral("5"));
      cislo = d.LabelCislo->text();
      if (c.vratka) correct<TVratkaPolEdit>(QString::fromLatin1(c.nove));
      else correct<TDodavPolEdit>(QString::fromLatin1(c.nove));
      // The purchase value of the corrected line. With one line in the document it must equal the
      // header's total, so both are compared with the same figure.
      radek = data.DokladObsah["DOK_NCC"].asFloat();
      press(Qt::Key_Escape);
    };
    if (c.vratka)
      overview<TVratkyPrehled>([&](TVratkyPrehled&) {
        next<TDokladVratka>([&](TDokladVratka& d) { doklad(d); });
        press(Qt::Key_F2);
      });
    else
      overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
        next<TDokladDodavka>([&](TDokladDodavka& d) { doklad(d); });
        press(Qt::Key_F2);
      });
    EXPECT_EQ(journal(cislo), c.zapisy);
    EXPECT_DOUBLE_EQ(stp("01"), c.stav);
    // Variant 02 has no stock in this test, so the card's total equals the stock of variant 01.
    EXPECT_DOUBLE_EQ(figures(karta).sorMaj, c.stav);
    EXPECT_DOUBLE_EQ(radek, c.celkem);
    const Values h = stored(c.vratka ? "VRP" : "PPD", cislo);
    EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), c.celkem);
    // The purchase price is 10 and the sale price 119, so the total is turned into pieces and
    // valued again: 20 / 10 x 119 = 238.
    EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), c.celkem / 10 * 119);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // Back to 10 pieces for the next case.
    if (c.stav != 10) {
      // The cases share one stock, and the expected figures count from 10. After "receipt 5 to 2"
      // the stock is 12, so -2 is posted; after "return 5 to 2" it is 8, so +2. The number X keeps
      // these rows out of the journals compared by document number.
      ASSERT_TRUE(data.ZapisPohybuVarPuj(karta, QStringLiteral("01"), QStringLiteral("X"),
                                         QStringLiteral("001"), 0, 0, 10 - c.stav));
    }
  }
}

// The stock check stops 11 pieces against a stock of 10. A return of -2 takes nothing out, passes
// the check and adds 2 pieces, so its journal row is positive while the header totals are
// negative.
TEST_F(Doklady, ReturnAboveTheStockIsRefusedAndANegativeOneRaisesIt) {
  QString cislo;
  QStringList zpravy;
  bool zustal = false;
  overview<TVratkyPrehled>([&](TVratkyPrehled&) {
    next<TDokladVratka>([&](TDokladVratka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      newLine<TVratkaPolEdit>(karta, QStringLiteral("01"), QStringLiteral("11"), &zustal);
      // Copied before the second line, so that the text belongs to the refused 11 pieces alone.
      zpravy = messages();
      cislo = d.LabelCislo->text();
      newLine<TVratkaPolEdit>(karta, QStringLiteral("01"), QStringLiteral("-2"));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_TRUE(zustal);
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Na skladě půjčovny je pouze 10 kusů !")});
  EXPECT_EQ(cislo, QStringLiteral("0000000018"));  // the refused line drew the number already
  // One row only: the refused line left nothing in the journal, although it had already used up
  // the document's number.
  EXPECT_EQ(journal(cislo), QStringList{"009 000123/01 2 200"});
  EXPECT_DOUBLE_EQ(stp("01"), 12.0);
  EXPECT_DOUBLE_EQ(figures(karta).sorMaj, 12.0);
  const Values h = stored("VRP", cislo);
  // -2 pieces at the purchase price of 10 give -20, and at the sale price of 119 they give -238.
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), -20.0);
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), -238.0);
}

// Another station issues 5 of the 10 pieces and changes the purchase price
// between the editor's check of 8 pieces and their posting: the posting
// finds 5, posts nothing and the editor stays open with the 8 typed and the
// stock of that moment named; the 5 then typed are posted, valued in the
// header at the price the journal row carries.
TEST_F(Doklady, ALineWhoseStockAnotherStationTookMeanwhileKeepsItsEditorOpen) {
  TData other;
  // A second, independent connection to the fixture's own folder plays the other station: both see
  // the same tables, but share no objects in memory.
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  ASSERT_TRUE(other.database().open(spec));
  QString cislo;
  PoOdmitnuti v;
  vratka(
      [&](TVratkaPolEdit& e) {
        // At this moment the stock still is 10, so 8 pieces pass the editor's own check; only the
        // posting can find out that they are no longer there.
        typeInto(e.DBEditLumeta3, QStringLiteral("8"), Qt::Key_unknown);
        BeforeItsPosting(e, [&] {
          // The other station's issue goes under a different document number, so it lowers the
          // stock from 10 to 5 without appearing in the journal of this return.
          EXPECT_TRUE(other.ZapisPohybuVarPuj(karta, QStringLiteral("01"),
                                              QStringLiteral("0000000900"), QStringLiteral("002"),
                                              100, 19, -5));
          db::Table skl(other.database(), QStringLiteral("SKL"));
          ASSERT_TRUE(skl.open());
          skl.setIndex(QStringLiteral("KAV"));
          // The index covers card and variant, so the key needs both; the price is changed on
          // variant 01 alone, the one being returned.
          ASSERT_TRUE(skl.findKey({karta, QStringLiteral("01")}));
          skl.edit();
          skl["SKL_SNC"] = 12.0;
          EXPECT_TRUE(skl.post());
        });
        // Tries to store the 8 pieces, notes what the editor shows after the refusal, then types 5
        // and stores again. The notes are returned as a value, because the editor is gone when
        // they are compared.
        v = ZapisAZnovu(e, e.DBEditLumeta3, e.Button1, QStringLiteral("5"));
      },
      [&](TDokladVratka& d) { cislo = d.LabelCislo->text(); });
  EXPECT_EQ(v.napsano, QStringLiteral("8")) << "the typed line stays";
  EXPECT_EQ(v.zpravy, QStringList{QString::fromUtf8("Na skladě půjčovny je pouze 5 kusů !")});
  EXPECT_TRUE(v.prijato);
  EXPECT_EQ(journal(cislo), QStringList{"009 000123/01 -5 -500"});
  EXPECT_DOUBLE_EQ(stp("01"), 0.0);
  // 5 pieces at the changed price of 12 give -60 in the journal and +60 in the header, where a
  // return counts positive. A header still using the price read at the opening would show 50.
  EXPECT_DOUBLE_EQ(journalRow(QStringLiteral("DEP"), karta, QStringLiteral("01"))["DEN_HNC"]
                       .toDouble(),
                   -60.0);
  EXPECT_DOUBLE_EQ(stored("VRP", cislo)["HLA_NCA"].toDouble(), 60.0);
}

// The cases build on one another, as the header count and the counter are not reset: nothing
// stored at 41, one header at 42, no change without a supplier, a second header at 43. A number
// once drawn keeps its header even if the document has no line.
TEST_F(Doklady, ClosingKeepsTheHeaderOnlyOnceItIsNumbered) {
  struct Case {
    const char* jak;
    bool radek;     // F2 pressed, the editor cancelled
    bool dodavatel;
    qint64 hlavicek;
    const char* citac;
  } cases[] = {{"closed at once", false, true, 0, "41"},
               {"first line cancelled", true, true, 1, "42"},
               {"no supplier: no line, no number", true, false, 1, "42"},
               {"second document gets the next number", true, true, 2, "43"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    bool editor = false;
    overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
      next<TDokladDodavka>([&](TDokladDodavka& d) {
        if (c.dodavatel) {
          typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
          typeInto(d.DBEditLumeta2, QStringLiteral("DL-5"));
        }
        if (c.radek) {
          // The editor's script is queued only where the editor is expected. Without a supplier F2
          // opens no window, and a script left waiting would be taken by a later one.
          if (c.dodavatel)
            next<TDodavPolEdit>([&](TDodavPolEdit&) {
              editor = true;
              press(Qt::Key_Escape);
            });
          press(Qt::Key_F2);
          // Without a supplier F2 puts the focus into the supplier field, where the user has to go
          // on; with one, the focus must be somewhere else after the cancelled editor.
          EXPECT_EQ(d.DBEditLumeta1->hasFocus(), !c.dodavatel);
        }
        click(d.Button4);
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(editor, c.radek && c.dodavatel);
    EXPECT_EQ(rowCount(QStringLiteral("PPD")), c.hlavicek);
    EXPECT_EQ(counter("CIS_PPD"), QString::fromLatin1(c.citac));
    // A script still waiting would mean that a window expected in this case never opened.
    EXPECT_EQ(ui::Modal::pending(), 0);
  }
  // The document without lines is a full header all the same: the delivery note number typed
  // before F2 is stored with it.
  const Values h = stored("PPD", QStringLiteral("0000000043"));
  EXPECT_EQ(h["HLA_DO2"].toString(), QStringLiteral("DL-5"));
  EXPECT_TRUE(journal(QStringLiteral("0000000043")).isEmpty());
}

// What the cases pin down: a new document needs both 008 and 030, correcting today's document
// follows 030, and correcting an older one follows 031. The second case shows the split: with 030
// taken away, yesterday's receipt can be corrected and today's cannot.
TEST_F(Doklady, RightsOfNewAndCorrectionByTheDocumentsDate) {
  storedHeader("PPD", "0000000007", "000001", QDate(2026, 12, 15));  // today
  storedHeader("PPD", "0000000008", "000001", QDate(2026, 12, 14));
  struct Case {
    int p008, p030, p031;
    bool novy;           // F2 and "F2 Nový"
    bool dnes, vcera;    // F4 on today's / yesterday's receipt
  } cases[] = {{1, 1, 1, true, true, true},
               {1, 0, 1, false, false, true},
               {0, 1, 0, false, true, false},
               {1, 1, 0, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("008=%1 030=%2 031=%3").arg(c.p008).arg(c.p030).arg(c.p031).toStdString());
    grant("008", c.p008);
    grant("030", c.p030);
    grant("031", c.p031);
    bool tlacitko = false, noveOkno = false;
    QMap<QString, bool> smi, otevrel;
    // The document, when it opens, is closed at once; a script that no
    // window took is dropped.
    auto zkus = [](int key) {
      bool otevren = false;
      next<TDokladDodavka>([&](TDokladDodavka&) {
        otevren = true;
        press(Qt::Key_Escape);
      });
      press(key);
      // Without this the unused script would stay queued and be run by the document that the next
      // key opens, which would spoil that result.
      if (ui::Modal::pending()) ui::Modal::reset();
      return otevren;
    };
    overview<TDodavkyPrehled>([&](TDodavkyPrehled& p) {
      tlacitko = p.Button1->isEnabled();
      noveOkno = zkus(Qt::Key_F2);
      db::Table& h = pujc->ffDodavkyPujc;
      for (const QString& cislo : {QStringLiteral("0000000007"), QStringLiteral("0000000008")}) {
        ASSERT_TRUE(h.findKey({cislo}));
        // The record is moved from the code and not by the user, so the state of the correction
        // button is brought up to the new record by hand before it is read.
        p.NastavOpravu();
        smi[cislo] = p.Button2->isEnabled();
        otevrel[cislo] = zkus(Qt::Key_F4);
      }
    });
    EXPECT_EQ(rowCount(QStringLiteral("PPD")), 2);  // nothing was stored by the cancelled windows
    EXPECT_EQ(smi.value(QStringLiteral("0000000007")), c.dnes);
    EXPECT_EQ(smi.value(QStringLiteral("0000000008")), c.vcera);
    // The key must obey the same right as the button: F4 opens the document exactly where the
    // button is enabled.
    EXPECT_EQ(otevrel, smi);
    EXPECT_EQ(tlacitko, c.novy);
    EXPECT_EQ(noveOkno, c.novy);
  }
}

// A line is stored as a whole or not at all: journal row, stock, card total and header belong
// together. The second line fails at the header, the other parts must be taken back, and the first
// line's 2 pieces stay.
TEST_F(Doklady, FailedStoreOfALineLeavesJournalStockAndTotalsAsTheyWere) {
  QString cislo;
  QStringList zpravy;
  double nca = -1;
  overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
    next<TDokladDodavka>([&](TDokladDodavka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      newLine<TDodavPolEdit>(karta, QStringLiteral("01"), QStringLiteral("2"));
      cislo = d.LabelCislo->text();
      // The header cannot be stored: the posting of the line goes too.
      pujc->ffDodavkyPujc.setBeforePost(
          [](db::Dataset&) { throw db::Error(QStringLiteral("disk plný")); });
      // Without the failure these 3 pieces would bring the stock to 15 and the header's purchase
      // total to 50; the checks below expect the 12 and 20 of the first line.
      newLine<TDodavPolEdit>(karta, QStringLiteral("01"), QStringLiteral("3"));
      zpravy = messages();
      // Read while the window is still open: the header record in memory must be back at the old
      // total too, not only the stored one.
      nca = pujc->ffDodavkyPujc["HLA_NCA"].asFloat();
      // Removed before Esc, so that closing the window works with a header that can be stored
      // again; left on, the hook would also outlast this script.
      pujc->ffDodavkyPujc.setBeforePost({});
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Nepotvrzen zápis do karty\ndisk plný")});
  EXPECT_DOUBLE_EQ(nca, 20.0);
  EXPECT_EQ(journal(cislo), QStringList{"001 000123/01 2 200"});
  EXPECT_DOUBLE_EQ(stp("01"), 12.0);
  EXPECT_DOUBLE_EQ(figures(karta).sorMaj, 12.0);
  EXPECT_DOUBLE_EQ(stored("PPD", cislo)["HLA_NCA"].toDouble(), 20.0);
}

// Opening an existing document looks its supplier up. If the code is no longer in the catalog, the
// picker is offered, and cancelling it must leave code and name as stored. A supplier that is
// found opens the document with no question.
TEST_F(Doklady, ExistingDocumentKeepsItsSupplierWhenThePickerIsCancelled) {
  storedHeader("PPD", "0000000009", "000777", QDate(2026, 12, 15));  // supplier gone
  storedHeader("PPD", "0000000010", "000002", QDate(2026, 12, 15));
  struct Case {
    const char* cislo;
    bool vyber;  // the picker opens
    const char* nazev;
  } cases[] = {{"0000000009", true, "Uložený název"}, {"0000000010", false, "Beta Lešení a.s."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cislo);
    bool picker = false;
    QString kod;
    overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
      ASSERT_TRUE(pujc->ffDodavkyPujc.findKey({QString::fromLatin1(c.cislo)}));
      // The picker is queued ahead of the document and only for the missing supplier; for the
      // known one a picker that opened would find no script of its own.
      if (c.vyber)
        next<TPrehledZakazniku>([&](TPrehledZakazniku&) {
          picker = true;
          press(Qt::Key_Escape);
        });
      next<TDokladDodavka>([&](TDokladDodavka& d) {
        kod = d.DBEditLumeta1->text();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F4);
    });
    EXPECT_EQ(picker, c.vyber);
    const Values h = stored("PPD", QString::fromLatin1(c.cislo));
    EXPECT_EQ(h["HLA_ODB"].toString(), c.vyber ? QStringLiteral("000777") : QStringLiteral("000002"));
    // The window shows the very code that is stored, so a cancelled picker leaves the field
    // neither empty nor changed.
    EXPECT_EQ(kod, h["HLA_ODB"].toString());
    EXPECT_EQ(h["HLA_NAC"].toString(), QString::fromUtf8(c.nazev));
  }
}

TEST_F(Doklady, PrintRunsTheKindsReportOnTheDocumentAndItsLines) {
  storedHeader("PPD", "0000000021", "000001", QDate(2026, 12, 15));
  storedHeader("VRP", "0000000031", "000001", QDate(2026, 12, 15));
  // The lines are posted directly under the numbers of the stored headers, without a document
  // window, so the print has to collect them from the journal by document number.
  ASSERT_TRUE(data.ZapisPohybuVarPuj(karta, QStringLiteral("01"), QStringLiteral("0000000021"),
                                     QStringLiteral("001"), 100, 19, 4));
  ASSERT_TRUE(data.ZapisPohybuVarPuj(karta, QStringLiteral("01"), QStringLiteral("0000000031"),
                                     QStringLiteral("009"), 100, 19, -3));
  // What the report reads when it runs: the header and the lines.
  QStringList beh;
  // Stands in for the print engine and notes what a report finds at the moment it runs: the header
  // record it stands on, the content lines, the copies and the destination. Checking after the run
  // would miss a table that was moved or closed meanwhile.
  sestavy->Sestavy.OnPrint = [&] {
    const int c = sestavy->CisloSestavy;
    // Report 2 reads the delivery headers; the only other one run here, 13, reads those of the
    // returns.
    db::Table& h = c == 2 ? pujc->ffDodavkyPujc : pujc->ffVratkyPujc;
    mem::MemTable& obs = data.DokladObsah;
    QStringList radky;
    for (obs.first(); !obs.eof(); obs.next())
      radky << QStringLiteral("%1/%2 %3").arg(obs["DOK_KAV"].asString(), obs["DOK_IND"].asString(),
                                              QString::number(obs["DOK_KUS"].asFloat()));
    beh << QStringLiteral("%1 %2 %3 kopie %4 cil %5")
               .arg(c)
               .arg(h["HLA_DO1"].asString(), radky.join(QLatin1Char(',')))
               .arg(sestavy->Sestavy.Copies)
               .arg(sestavy->Sestavy.ReportDest);
  };
  // Queues the answers for one print dialog, so it has to be called before the key that opens it.
  // The preview box decides the destination: 0 with preview, 1 without, as the expected runs show.
  auto dialog = [](const char* kopie, bool nahled) {
    next<TVyberTiskuDokladu>([kopie, nahled](TVyberTiskuDokladu& v) {
      typeInto(v.EditLumeta1, QString::fromLatin1(kopie), Qt::Key_unknown);
      v.CheckBox2->setChecked(nahled);
      click(v.Button2);
    });
  };
  overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
    ASSERT_TRUE(pujc->ffDodavkyPujc.findKey({QStringLiteral("0000000021")}));
    dialog("2", false);
    press(Qt::Key_F8);
    dialog("0", true);  // no copies: nothing printed
    press(Qt::Key_F8, Qt::ShiftModifier);
    // From the document: printed, then the window closes.
    bool zavreno = false;
    next<TDokladDodavka>([&](TDokladDodavka& d) {
      dialog("1", true);
      press(Qt::Key_F8);
      // Checked directly after F8 and without Esc: printing from the document itself ends the
      // window with OK.
      zavreno = d.modalResult() == ui::mrOk;
    });
    press(Qt::Key_F4);
    EXPECT_TRUE(zavreno);
  });
  EXPECT_TRUE(sestavy->Sestavy.SystemSetups);  // the delivery leaves the engine's setup on
  overview<TVratkyPrehled>([&](TVratkyPrehled&) {
    ASSERT_TRUE(pujc->ffVratkyPujc.findKey({QStringLiteral("0000000031")}));
    dialog("1", true);
    press(Qt::Key_F8);
  });
  EXPECT_FALSE(sestavy->Sestavy.SystemSetups);
  // Four dialogs but three runs, since zero copies print nothing. The return was posted as -3
  // pieces and is listed as 3: the content holds a return's pieces as positive.
  EXPECT_EQ(beh, (QStringList{"2 0000000021 000123/01 4 kopie 2 cil 1",
                              "2 0000000021 000123/01 4 kopie 1 cil 0",
                              "13 0000000031 000123/01 3 kopie 1 cil 0"}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Doklady, DeliveryAndReturnPrintedFromTheirWindows) {
  // The helper has fatal checks of its own, and those end only the helper; the wrapper stops the
  // test as well if one of them fails.
  ASSERT_NO_FATAL_FAILURE(ownerUnit());
  overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
    next<TDokladDodavka>([&](TDokladDodavka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      typeInto(d.DBEditLumeta2, QStringLiteral("FA-2026/77"));
      // Variant 02 is written before 01, so a print sorted by variant would show. The 6 pieces
      // give 6 x 119 = 714 and 6 x 20 = 120, the 4 pieces 476 and 40, which makes the printed
      // totals 1190 and 160.
      newLine<TDodavPolEdit>(karta, QStringLiteral("02"), QStringLiteral("6"));
      newLine<TDodavPolEdit>(karta, QStringLiteral("01"), QStringLiteral("4"));
      // Queued before F8, which opens the print dialog. No Esc follows, because the document
      // closes by itself after printing.
      previewOneCopy();
      press(Qt::Key_F8);
    });
    press(Qt::Key_F2);
  });
  ASSERT_EQ(sestavy->Behy.size(), 1);
  EXPECT_TRUE(sestavy->Behy.last().text().startsWith(QString::fromUtf8(
      "=== page 1 ===\n\n\n{1.0}*Příjem od dodavatele do majetku číslo : 0000000042*\n")));
  // The lines in the order they were written, at the card's sale price.
  EXPECT_EQ(printedBody(4),
            (QStringList{
                "[LRT:Dodavatel][LRT:Alfa Bednění s.r.o.][LRT:Pobočka příjem][LRT:0001 Divize 6]",
                "[LR:][LR:Dlouhá 5][LR:][LR:Nádražní 5 ]",
                "[LR:][LR:Brno][LR:][LR:Brno]",
                "[LRB:Faktura][LRB:FA-2026/77][LRB:Přijato dne][LRB:15.12.2026]",
                "[~10:Karta][~10:Název zboží][~10:PC/Kus][~10:Kusy][~10:PC Celkem][~10:NC/kus][~10:NC Celkem]",
                "[000123/02][Panel 120][  119,00][6][  714,00][   20,00][  120,00]",
                "[000123/01][Panel 120][  119,00][4][  476,00][   10,00][   40,00]",
                "[*Celkový součet hodnoty v NC*][][][][][][*  160,00*]",
                "[Celkový součet hodnoty v PC][][][][ 1190,00]"}));
  // A return to the other supplier, printed from the overview afterwards.
  overview<TVratkyPrehled>([&](TVratkyPrehled&) {
    next<TDokladVratka>([&](TDokladVratka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000002"));
      newLine<TVratkaPolEdit>(karta, QStringLiteral("01"), QStringLiteral("3"));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
    // No search comes before the print: after the document has closed, the overview stands on the
    // return just written, as the number 0000000018 in the heading confirms.
    previewOneCopy();
    press(Qt::Key_F8);
  });
  ASSERT_EQ(sestavy->Behy.size(), 2);
  // The delivery note field was left empty and prints as an empty cell. The pieces print as
  // positive although a return lowers the stock: 3 x 119 = 357 and 3 x 10 = 30.
  EXPECT_EQ(printedBody(4),
            (QStringList{
                "[LRT:Dodavatel][LRT:Beta Lešení a.s.][LRT:Pobočka výdej][LRT:0001 Divize 6]",
                "[LR:][LR:Krátká 1][LR:][LR:Nádražní 5 ]",
                "[LR:][LR:Ostrava][LR:][LR:Brno]",
                "[LRB:Dod.list.][LRB:][LRB:Přijato dne][LRB:15.12.2026]",
                "[~10:Karta][~10:Název zboží][~10:PC/Kus][~10:Kusy][~10:PC Celkem][~10:NC/kus][~10:NC Celkem]",
                "[000123/01][Panel 120][  119,00][3][  357,00][   10,00][   30,00]",
                "[*Celkový součet hodnoty v NC*][][][][][][*   30,00*]",
                "[Celkový součet hodnoty v PC][][][][  357,00]"}));
  EXPECT_TRUE(sestavy->Behy.last().text().startsWith(
      QString::fromUtf8("=== page 1 ===\n\n\n{1.0}*Vratka zboží dodavateli : 0000000018*\n")));
  EXPECT_FALSE(data.DokladObsah.active()) << "the overview closes the content it filled";
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Doklady, HeaderRebuildRecomputesTheTotalsOfTheReceipt) {
  storedHeader("PPD", "0000000021", "000001", QDate(2026, 12, 15));
  // Posted past the document window, so the 5 pieces of variant 02 get into the header's totals
  // through the rebuild: 5 x 20 = 100.
  ASSERT_TRUE(data.ZapisPohybuVarPuj(karta, QStringLiteral("02"), QStringLiteral("0000000021"),
                                     QStringLiteral("001"), 100, 19, 5));
  overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
    ASSERT_TRUE(pujc->ffDodavkyPujc.findKey({QStringLiteral("0000000021")}));
    press(Qt::Key_F12, Qt::ControlModifier);
  });
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Hlavička dokladu rekonstruována")});
  EXPECT_DOUBLE_EQ(stored("PPD", QStringLiteral("0000000021"))["HLA_NCA"].toDouble(), 100.0);
}

TEST_F(Doklady, FourSearchesPositionTheHeaderTableByTheirOptions) {
  // Adds one header row to the table named by the key. The unit is set only when given, as the
  // supplier documents are written here without one.
  auto hlavicka = [&](const char* key, const char* cislo, const char* do2, const char* nac,
                      const char* org) {
    db::Table t(data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    t.append();
    t["HLA_DO1"] = QString::fromLatin1(cislo);
    t["HLA_DO2"] = QString::fromLatin1(do2);
    t["HLA_NAC"] = QString::fromUtf8(nac);
    if (org) t["HLA_ORG"] = QString::fromLatin1(org);
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  };
  // The same two rows go into the four header tables, 5 before 7 by number, note, name and unit
  // alike. A search therefore shows by the number it ends on whether it moved: 5 is the starting
  // row, 7 the other.
  for (const char* key : {"PPD", "VRP", "VPU", "PPU"}) {
    const bool pobocka = QByteArray(key) == "VPU" || QByteArray(key) == "PPU";
    hlavicka(key, "0000000005", "DL-100", "ALFA", pobocka ? "0002" : nullptr);
    hlavicka(key, "0000000007", "DL-300", "GAMA", pobocka ? "0003" : nullptr);
  }
  // The meaning of an option depends on the kind of document: option 1 is the name for a delivery
  // but the note number for a transfer in. "B" lies between ALFA and GAMA, so the nearest search
  // goes on to GAMA; the exact search for "GAM" finds nothing and leaves the table where it was.
  struct Case {
    SklDruh druh;
    int moznost;
    const char* text;
    const char* najde;  // number of the row the table stands on afterwards
  } cases[] = {
      {SklDruh::Dodavka, 0, "0000000006", "0000000007"},  // nearest
      {SklDruh::Dodavka, 1, "GAM", nullptr},              // exact: no such name, stays
      {SklDruh::Dodavka, 1, "GAMA", "0000000007"},
      {SklDruh::Dodavka, 2, "DL-300", "0000000007"},
      {SklDruh::Vratka, 1, "B", "0000000007"},             // nearest
      {SklDruh::Vratka, 2, "DL-2", "0000000007"},
      {SklDruh::Vydejka, 1, "gam", "0000000007"},          // upper-cased, nearest
      {SklDruh::Vydejka, 2, "0003", "0000000007"},
      {SklDruh::Prijemka, 1, "DL-1", "0000000005"},
      {SklDruh::Prijemka, 2, "alfa", "0000000005"},
      {SklDruh::Prijemka, 0, "9' OR '1'='1", "0000000007"},  // a value: past every number
  };
  for (const Case& c : cases) {
    const TDruhSklDokladu& d = DruhSklDokladu(c.druh);
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(d.klicHlavicky).arg(c.moznost).arg(c.text).toStdString());
    db::Table& h = d.hlavicka();
    // The number index gives first() a fixed meaning; the search itself may switch to another
    // index, which is checked afterwards.
    ASSERT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
    h.first();  // stands on 0000000005
    std::unique_ptr<TSklHle> hle(NoveHledani(d, h, nullptr));
    // The button's flag starts as true although false is expected, so the check fails too if the
    // window's script never ran.
    bool zavreno = false, tlacitko = true;
    expectWindow(QString::fromLatin1(hle->metaObject()->className()), [&](QDialog&) {
      tlacitko = hle->HledejButton->isEnabled();
      EXPECT_TRUE(hle->Moznost[0]->isChecked());
      EXPECT_EQ(hle->windowTitle(), QString::fromUtf8("Hledej položku databáze"));
      hle->Moznost[c.moznost]->setChecked(true);
      // Checking the option does not move the focus, and Enter has to come from the option for the
      // step into the text field to be tested.
      hle->Moznost[c.moznost]->setFocus();
      press(Qt::Key_Return);  // to the text
      EXPECT_TRUE(hle->Edit1->hasFocus());
      typeKeys(hle->Edit1, QString::fromUtf8(c.text));
      press(Qt::Key_Return);
      // Only the receipt searches on Enter and stays open.
      zavreno = hle->modalResult() != ui::mrNone;
      // The receipt's window has searched on Enter already, so Esc leaves it; for the other kinds
      // the search is still to be started by the button.
      if (!zavreno && c.druh != SklDruh::Dodavka) click(hle->HledejButton);
      else if (!zavreno) press(Qt::Key_Escape);
    });
    ui::Modal::run(*hle);
    EXPECT_FALSE(tlacitko);
    EXPECT_FALSE(zavreno);
    // The index is checked besides the row, since with two rows a search by the wrong field could
    // end on the right number by chance.
    EXPECT_EQ(h.indexName(), QString::fromLatin1(d.hledani[c.moznost].index));
    EXPECT_EQ(h["HLA_DO1"].asString(), QString::fromLatin1(c.najde ? c.najde : "0000000005"));
    // Several cases use the same shared table; closing it makes the next one open it afresh on the
    // number index.
    TData::CloseTable(h);
  }
}

// ------------------------------------------------------------ both engines

class DokladyStores : public dbtest::OnBothStores<SklFixture> {};

// The rebuild gives the totals the window stored and the overview prints
// what the window printed, whether the first price list includes VAT or not
// and whatever price mode another window left.
TEST_P(DokladyStores, TheRebuildAndTheOverviewsPrintGiveTheDeliveryAsItsWindowHasIt) {
  ASSERT_NO_FATAL_FAILURE(ownerUnit());
  // Both price settings run in one test on the same store, so the document number is read anew in
  // the loop and the recorded reports are cleared.
  for (const bool sDph : {true, false}) {
    SCOPED_TRACE(sDph ? "prices with VAT" : "prices without VAT");
    {
      // The inner block ends this table object before the windows open, so the changed price list
      // is read by them through their own tables.
      db::Table cen(data.database(), QStringLiteral("CEN"));
      ASSERT_TRUE(cen.open());
      cen.first();
      cen.edit();
      cen["CEN_DPH"] = sDph;
      ASSERT_TRUE(cen.post());
    }
    QString cislo;
    sestavy->Behy.clear();
    overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
      next<TDokladDodavka>([&](TDokladDodavka& d) {
        typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
        newLine<TDodavPolEdit>(karta, QStringLiteral("01"), QStringLiteral("4"));
        newLine<TDodavPolEdit>(karta, QStringLiteral("02"), QStringLiteral("6"));
        cislo = d.LabelCislo->text();
        previewOneCopy();
        press(Qt::Key_F8);
      });
      press(Qt::Key_F2);
    });
    ASSERT_EQ(sestavy->Behy.size(), 1);
    const QString okno = sestavy->Behy.last().text();
    const Values ulozeno = stored("PPD", cislo);
    // The totals do not depend on the setting: 10 pieces at 119 and 40 + 120 at purchase prices
    // come out with either one.
    EXPECT_DOUBLE_EQ(ulozeno["HLA_PCA"].toDouble(), 10 * 119.0);
    EXPECT_DOUBLE_EQ(ulozeno["HLA_NCA"].toDouble(), 4 * 10.0 + 6 * 20.0);
    {
      db::Table t(data.database(), QStringLiteral("PPD"));
      ASSERT_TRUE(t.open());
      t.setIndex(QStringLiteral("DO1"));
      ASSERT_TRUE(t.findKey({cislo}));
      t.edit();
      // Wrong totals are written on purpose. Without them a rebuild that did nothing would pass,
      // as the stored values were right already.
      t["HLA_PCA"] = 1.0;
      t["HLA_NCA"] = 2.0;
      ASSERT_TRUE(t.post());
    }
    // Deliberately the mode that does not fit the price list: 2 belongs to prices with VAT, so 1
    // is left there, and the other way round. The rebuild and the print have to set the mode
    // themselves.
    data.TypCenDph = sDph ? 1 : 2;  // as another window left it
    ui::Messages::clearRecorded();
    overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
      ASSERT_TRUE(pujc->ffDodavkyPujc.findKey({cislo}));
      press(Qt::Key_F12, Qt::ControlModifier);
      // The print follows the rebuild in the same overview, so it also shows that the rebuilt
      // record is the one the report reads.
      previewOneCopy();
      press(Qt::Key_F8);
    });
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Hlavička dokladu rekonstruována")});
    const Values po = stored("PPD", cislo);
    // Compared with a tolerance, since the rebuild sums the lines again and a floating point sum
    // may differ in its last digits.
    EXPECT_NEAR(po["HLA_PCA"].toDouble(), ulozeno["HLA_PCA"].toDouble(), 1e-9);
    EXPECT_NEAR(po["HLA_NCA"].toDouble(), ulozeno["HLA_NCA"].toDouble(), 1e-9);
    ASSERT_EQ(sestavy->Behy.size(), 2);
    // The whole text is compared, so a difference in a single price, total or heading between the
    // two ways of printing fails.
    EXPECT_EQ(sestavy->Behy.last().text(), okno);
  }
}

// Two stations correct one receipt's header: a field the other station
// changed while this one had the document open is not stored over when the
// window is closed: it stays open showing the header as stored, with the
// message, and closes at the next Esc; a field the other station did not
// change stays beside this one's change.
TEST_P(DokladyStores, AHeaderAnotherStationChangedMeanwhileIsNotStoredOver) {
  storedHeader("PPD", "0000000030", "000001", QDate(2026, 12, 15));
  // The second station has its own connection to the same store, so its change reaches the first
  // one only through the database and not through shared records.
  TData druha;
  ASSERT_TRUE(druha.database().open(store.spec())) << druha.database().lastError().toStdString();
  TDataPujc druhaPujc(druha);  // declares the header tables there
  struct Case {
    const char* name;
    const char* jinde;  // the header field the other station changes, to "JINDE"
    bool odmitnuto;
  };
  // The cases use one receipt in turn. The first leaves HLA_DO2 at JINDE; in the second this
  // station replaces that with F-2 while the other one writes HLA_DO3, and both values must be
  // there at the end.
  const Case cases[] = {{"the same field", "HLA_DO2", true}, {"another field", "HLA_DO3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Messages::clearRecorded();
    const QString napsano = c.odmitnuto ? QStringLiteral("F-1") : QStringLiteral("F-2");
    QString vSeznamu, vOkne;
    bool zustalo = false;
    overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
      ASSERT_TRUE(pujc->ffDodavkyPujc.findKey({QStringLiteral("0000000030")}));
      next<TDokladDodavka>([&](TDokladDodavka& d) {
        // The change is made from the document's script, after the window has read the header and
        // before it stores it; made any earlier, the window would simply have read the new value.
        db::Table h(druha.database(), QStringLiteral("PPD"));
        ASSERT_TRUE(h.open());
        h.setIndex(QStringLiteral("DO1"));
        ASSERT_TRUE(h.findKey({QStringLiteral("0000000030")}));
        h.edit();
        h[c.jinde] = QStringLiteral("JINDE");
        ASSERT_TRUE(h.post()) << h.lastError().toStdString();
        typeInto(d.DBEditLumeta2, napsano);
        press(Qt::Key_Escape);
        zustalo = d.isVisible();
        vOkne = d.DBEditLumeta2->text();
        // Sent only if the window stayed: with the document closed already, a second Esc would go
        // to the overview beneath it.
        if (zustalo) press(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
      });
      press(Qt::Key_F4);
      // Read in the overview after the document has closed, to show that the list's own record
      // holds the other station's value and not the refused text.
      vSeznamu = pujc->ffDodavkyPujc["HLA_DO2"].asString();
    });
    const Values h = stored("PPD", QStringLiteral("0000000030"));
    if (c.odmitnuto) {
      EXPECT_EQ(messages(), QStringList{ui::changedElsewhereText()});
      EXPECT_TRUE(zustalo);
      EXPECT_EQ(vOkne, QStringLiteral("JINDE"));
      EXPECT_EQ(h["HLA_DO2"].toString(), QStringLiteral("JINDE"));
      EXPECT_EQ(vSeznamu, QStringLiteral("JINDE"));
    } else {
      EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
      EXPECT_FALSE(zustalo);
      EXPECT_EQ(h["HLA_DO2"].toString(), napsano);
      // The other station's field survives the store of this one, so the header is not written
      // back whole from the values read at the opening.
      EXPECT_EQ(h[c.jinde].toString(), QStringLiteral("JINDE"));
    }
  }
  // The second connection is closed by hand at the end of the test, before the fixture's own store
  // is taken down.
  druha.database().close();
}

// Runs the suite's tests once for each kind of store; the tests on plain Doklady above are not
// repeated.
INSTANTIATE_TEST_SUITE_P(Stores, DokladyStores, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
