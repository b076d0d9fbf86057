// Reservations driven through their overview, document and item editor as
// a user works them: reserving and correcting lines, the free pieces, a
// station taking them meanwhile, cancelling, expiry colours, rights,
// search and printing.
#include <QCheckBox>
#include <QLabel>
#include <stdexcept>

#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/windows/dennizpracovani.h"
#include "loans/blokdoklad.h"
#include "loans/blokprehled.h"
#include "reports/vybertiskudokladu.h"
#include "tests/loans/zap_fixture.h"
#include "tests/support/mrizka.h"

namespace {

const QString kKartaBlokace = QStringLiteral("000123");  // 10 owned, rent 7.50 a day
const QString kDruha = QStringLiteral("000456");  // 20 owned, 12 lent, 3 reserved: 5 free

// Each window is driven by a script registered before the key that opens it: reservation(...)
// comes first and the press of F2 or F4 after it, and that press returns once the script has
// closed the window. Values the scripts capture by reference are therefore valid only after the
// press.
class Reservations : public ZapFixture {
 protected:
  void SetUp() override {
    ZapFixture::SetUp();
    grant("044");
    grant("045");
    // The counter holds the last number used, so the first reservation numbered in a test is
    // 0000000008.
    setCounters({{"CIS_PBL", "7"}});
    addCard(kDruha, {QStringLiteral("01")}, QStringLiteral("Stojka 300"));
    // The free pieces are derived from these figures: 20 owned - 12 lent - 3 reserved = 5. The 3
    // reserved pieces have no reservation line behind them, so they must survive whatever the
    // tests cancel.
    setFields(QStringLiteral("SOR"), {kDruha},
              {{"SOR_MAJ", 20.0}, {"SOR_PUJ", 12.0}, {"SOR_PBL", 3.0}, {"SOR_PC3", 2.5}});
    // With 20 pieces in the rental store, that second limit stays above the 5 free ones and does
    // not decide the outcome for this card.
    setFields(QStringLiteral("SKL"), {kDruha, QStringLiteral("01")}, {{"SKL_STP", 20.0}});
    TDataPujc::InstallStornoBlokace();
  }
  void TearDown() override {
    // The setter is static, so what it holds would outlive this fixture and reach the next test;
    // an empty one is put back here.
    TDenniZpracovani::setStornoBlokace({});
    ZapFixture::TearDown();
  }

  void overview(const std::function<void(TPujcBlokPrehled&)>& act) {
    // The qualified name is needed because this method hides the fixture's template of the same
    // name.
    ZapFixture::overview<TPujcBlokPrehled>(act);
  }
  static void reservation(std::function<void(TDokladPujcBlokace&)> act) {
    document<TDokladPujcBlokace>(std::move(act));
  }
  // Unlike reservation(), this also opens the editor itself, so no key press follows a call. When
  // given, zustal becomes true if the editor refused the line and stayed open.
  static void newLine(const QString& kav, const QString& kusy, bool* zustal = nullptr) {
    newItem<TBloPolEdit>(kav, kusy, zustal);
  }
  // A stored reservation of customer 0000001 with its lines holding the
  // cards' pieces.
  void stored(const char* cislo, const QDate& datum, const QDate& exp, bool active,
              const std::vector<std::pair<QString, double>>& radky = {}, const char* cen = "C") {
    // The rows are written straight to the tables, past the document and its checks, and the
    // counter is not moved. The name hides ZapFixture::stored, which reads a row back, so the
    // tests call that one qualified. A failed ASSERT here leaves only this helper and the test
    // itself runs on.
    db::Table t(data.database(), QStringLiteral("PBL"));
    ASSERT_TRUE(t.open());
    t.append();
    t["HLA_DO1"] = QString::fromLatin1(cislo);
    t["HLA_DAT"] = datum;
    t["HLA_EXP"] = exp;
    t["HLA_PRN"] = active;
    t["HLA_ODB"] = QStringLiteral("0000001");
    t["HLA_ODP"] = QStringLiteral("001");
    t["HLA_NAC"] = QString::fromUtf8("Stavby Novák stavba 001");
    t["HLA_CEN"] = QString::fromLatin1(cen);
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    db::Table blo(data.database(), QStringLiteral("PBP"));
    ASSERT_TRUE(blo.open());
    for (const auto& [kav, kus] : radky) {
      blo.append();
      blo["BLO_DOK"] = QString::fromLatin1(cislo);
      blo["BLO_KAV"] = kav;
      // A cancelled reservation keeps its lines with 0 pieces, the same shape that cancelling by
      // F11 leaves. BLO_PC1 and BLO_ODB are not filled in, so lines() shows such a row as "000123
      // 0 0 " with an empty customer.
      blo["BLO_KUS"] = active ? kus : 0.0;
      ASSERT_TRUE(blo.post());
      // The card's reserved figure is read afresh and added to, so several lines on one card
      // accumulate: 000456 starts at 3 and a line of 2 makes it 5. Without this the line and the
      // card would disagree.
      if (active)
        setFields(QStringLiteral("SOR"), {kav}, {{"SOR_PBL", figures(kav).sorPbl + kus}});
    }
  }

  // The reservation's lines: "card pieces rent customer".
  QStringList lines(const QString& cislo) {
    db::Table t(data.database(), QStringLiteral("PBP"));
    QStringList r;
    // A table that will not open gives an empty list, which fails a comparison with expected lines
    // but would satisfy a test expecting none.
    if (!t.open()) return r;
    t.setIndex(QStringLiteral("DO1"));
    // The same number at both ends limits the walk to this one reservation; the range works on the
    // index set just before it.
    t.setRange({cislo}, {cislo});
    for (t.first(); !t.eof(); t.next())
      r << QStringLiteral("%1 %2 %3 %4")
               .arg(t["BLO_KAV"].asString(), QString::number(t["BLO_KUS"].asFloat()),
                    QString::number(t["BLO_PC1"].asFloat()), t["BLO_ODB"].asString());
    return r;
  }
  void clearReservations() {
    for (const char* key : {"PBL", "PBP"}) {
      db::Table t(data.database(), QString::fromLatin1(key));
      ASSERT_TRUE(t.open());
      // There is no next() in the loop: removing a row leaves the table on the one that follows,
      // and a further step would skip it.
      for (t.first(); !t.eof();) ASSERT_TRUE(t.remove());
    }
    // Deleting rows directly does not give the pieces back, so the reserved figures are reset by
    // hand, to 0 and to the 3 that SetUp gives. The counter returns to 7 so that each case in a
    // loop is numbered from 0000000008 again.
    setFields(QStringLiteral("SOR"), {kKartaBlokace}, {{"SOR_PBL", 0.0}});
    setFields(QStringLiteral("SOR"), {kDruha}, {{"SOR_PBL", 3.0}});
    setCounters({{"CIS_PBL", "7"}});
  }
  // Answers the next question by the button.
  static void answer(int button) {
    // Starting the recording again also drops what was recorded before, so a test that needs
    // earlier questions must copy them before it calls this.
    ui::Messages::startRecording([button](const ui::Messages::Record&) { return button; });
  }
};

QString u(const char* s) { return QString::fromUtf8(s); }

// ------------------------------------------------------------ reserving

TEST_F(Reservations, NewReservationOfTwoCardsHoldsTheirPieces) {
  bool zustal = false;
  QString cislo;
  QStringList popisy, odmitnuti;
  overview([&](TPujcBlokPrehled& o) {
    EXPECT_EQ(o.windowTitle(), u("Přehled rezervací v půjčovně"));
    reservation([&](TDokladPujcBlokace& d) {
      EXPECT_EQ(d.windowTitle(), u("Doklad o rezervaci v půjčovně"));
      EXPECT_TRUE(d.Button1->isEnabled() && d.Button2->isEnabled());
      // Two sites: the site is typed; the rent is SOR_PC3 whatever the list ("D").
      typeInto(d.DBEditLumeta1, QStringLiteral("0000002"));
      EXPECT_TRUE(d.DBEditLumeta4->text().isEmpty());
      typeInto(d.DBEditLumeta4, QStringLiteral("002"));
      typeInto(d.DBEditLumeta5, u("Ing. Dvořák"));
      newLine(kKartaBlokace, QStringLiteral("4"));
      cislo = d.LabelCislo->text();
      // The first posted line fixes the customer and the site: the lines carry the customer's
      // text, and the header can no longer drift away from them.
      EXPECT_FALSE(d.DBEditLumeta1->isEnabled());
      EXPECT_FALSE(d.DBEditLumeta4->isEnabled());
      // The editor shows the card's figures; 6 of its 5 free pieces stay
      // refused, once, naming the free pieces.
      expectWindow<TBloPolEdit>("TBloPolEdit", [&](TBloPolEdit& e) {
        typeInto(e.DBEditLumeta1, kDruha);
        popisy = {e.LabelMaj->text(), e.LabelPuj->text(), e.LabelPbl->text(), e.LabelVol->text()};
        typeInto(e.DBEditLumeta3, QStringLiteral("6"), Qt::Key_unknown);
        click(e.Button2);
        // A refused line leaves the editor without a result, which is how the tests tell a refusal
        // from an accepted line.
        zustal = e.modalResult() == ui::mrNone;
        odmitnuti = messages();
        // The expected refusal is taken out of the record, so the check for no messages at the end
        // covers the remaining steps.
        ui::Messages::clearRecorded();
        press(Qt::Key_Escape);
      });
      // This key opens the editor and runs the script above; zustal and odmitnuti are set only
      // once it returns.
      press(Qt::Key_F2);
      EXPECT_TRUE(zustal);
      EXPECT_EQ(odmitnuti, QStringList{u("Volně na skladě je u karty 000456 pouze 5 kusů !")});
      // Exactly the 5 free pieces must pass, which fixes the limit as inclusive: 5 is accepted
      // where 6 was refused.
      newLine(kDruha, QStringLiteral("5"), &zustal);
      EXPECT_FALSE(zustal);
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(popisy, (QStringList{"20", "12", "3", "5"}));
  EXPECT_EQ(cislo, QStringLiteral("0000000008"));
  EXPECT_EQ(counter("CIS_PBL"), QStringLiteral("8"));
  const Values h = ZapFixture::stored("PBL", cislo);
  ASSERT_FALSE(h.isEmpty());
  EXPECT_EQ(h["HLA_ODB"].toString(), QStringLiteral("0000002"));
  EXPECT_EQ(h["HLA_ODP"].toString(), QStringLiteral("002"));
  EXPECT_EQ(h["HLA_NAC"].toString(), u("Mosty Dvořák stavba 002"));
  EXPECT_EQ(h["HLA_CEN"].toString(), QStringLiteral("D"));
  EXPECT_DOUBLE_EQ(h["HLA_SLE"].toDouble(), 5.0);
  EXPECT_EQ(h["HLA_KDO"].toString(), u("Ing. Dvořák"));
  EXPECT_EQ(h["HLA_DAT"].toDate(), QDate(2026, 12, 15));
  // A new reservation expires seven days after its date, 15 + 7 = 22 December.
  EXPECT_EQ(h["HLA_EXP"].toDate(), QDate(2026, 12, 22));
  EXPECT_TRUE(h["HLA_PRN"].toBool());
  EXPECT_EQ(h["HLA_REF"].toString(), QStringLiteral("TS"));
  EXPECT_EQ(lines(cislo), (QStringList{u("000123 4 7.5 Mosty Dvořák stavba 002"),
                                       u("000456 5 2.5 Mosty Dvořák stavba 002")}));
  // Card 000123 has 10 - 4 = 6 free. Card 000456 goes from 3 to 3 + 5 = 8 reserved, which leaves
  // 20 - 12 - 8 = 0.
  const Figures a = figures(kKartaBlokace), b = figures(kDruha);
  EXPECT_DOUBLE_EQ(a.sorPbl, 4.0);
  EXPECT_DOUBLE_EQ(a.sorVol, 6.0);
  EXPECT_DOUBLE_EQ(b.sorPbl, 8.0);
  EXPECT_DOUBLE_EQ(b.sorVol, 0.0);
  EXPECT_EQ(rowCount(QStringLiteral("ZAP")), 0) << "a reservation moves nothing";
  EXPECT_TRUE(messages().isEmpty());
}

// A correction must move the card's reserved figure by the difference between the new and the old
// pieces. From a line of 4, a change to 6 adds 2, a change to 0 takes 4 away, and the refused 11
// leaves both the line and the card at 4.
TEST_F(Reservations, CorrectionPostsTheDifferenceOfTheLine) {
  struct Case {
    const char* nove;
    bool prijato;
    double kusy;  // the line afterwards, and the card's reserved pieces
  } cases[] = {{"6", true, 6}, {"0", true, 0}, {"11", false, 4}};  // 6 free + 4 held < 11
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nove);
    clearReservations();
    QString cislo;
    bool zustal = false;
    QStringList popisy;
    overview([&](TPujcBlokPrehled&) {
      reservation([&](TDokladPujcBlokace& d) {
        header(d, QStringLiteral("0000001"));
        newLine(kKartaBlokace, QStringLiteral("4"));
        cislo = d.LabelCislo->text();
        expectWindow<TBloPolEdit>("TBloPolEdit", [&](TBloPolEdit& e) {
          // A correction may change the pieces but not the card, so the difference is posted to
          // the card that already holds the line.
          EXPECT_FALSE(e.DBEditLumeta1->isEnabled());
          // The reserved label leaves out the line's own pieces, 4 - 4 = 0, while the free label
          // does not add them back, 10 - 4 = 6. The highest accepted value is therefore the 6 free
          // plus the 4 held, not the 6 shown.
          popisy = {e.LabelMaj->text(), e.LabelPuj->text(), e.LabelPbl->text(),
                    e.LabelVol->text()};
          typeInto(e.DBEditLumeta3, QString::fromLatin1(c.nove), Qt::Key_unknown);
          click(e.Button2);
          zustal = e.modalResult() == ui::mrNone;
          // A refused editor is still open and modal; unless it is closed here, the F4 that opened
          // it would not return.
          if (zustal) press(Qt::Key_Escape);
        });
        press(Qt::Key_F4);
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(popisy, (QStringList{"10", "0", "0", "6"}));  // its own 4 pieces left out
    EXPECT_EQ(zustal, !c.prijato);
    EXPECT_EQ(lines(cislo), QStringList{u("000123 %1 7.5 Stavby Novák stavba 001")
                                            .arg(QString::number(c.kusy))});
    // This is the only reservation on the card, so the card's figure has to equal the line.
    EXPECT_DOUBLE_EQ(figures(kKartaBlokace).sorPbl, c.kusy);
  }
}

TEST_F(Reservations, ALineAboveTheRentalStoreIsRefusedWithTheChecksMessage) {
  // The card owns 10 by its figure but only 3 stand in the rental store.
  setFields(QStringLiteral("SKL"), {kKartaBlokace, QStringLiteral("01")}, {{"SKL_STP", 3.0}});
  QString cislo;
  QStringList zpravy;
  overview([&](TPujcBlokPrehled&) {
    reservation([&](TDokladPujcBlokace& d) {
      header(d, QStringLiteral("0000001"));
      // Whatever the header entry recorded is dropped, so zpravy holds the refusal alone.
      ui::Messages::clearRecorded();
      // By the card's own figures 5 of 10 pieces would pass; it is the 3 in the rental store that
      // stop them.
      newLine(kKartaBlokace, QStringLiteral("5"));
      zpravy = messages();
      // The number is read before any line was accepted and still finds the line of 3 posted
      // later: a refused first line has already numbered the reservation, and the next one goes
      // under the same number.
      cislo = d.LabelCislo->text();
      newLine(kKartaBlokace, QStringLiteral("3"));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(zpravy, QStringList{u("Na skladě půjčovny je pouze volných3 kusů !")});
  EXPECT_EQ(lines(cislo), QStringList{u("000123 3 7.5 Stavby Novák stavba 001")});
  EXPECT_DOUBLE_EQ(figures(kKartaBlokace).sorPbl, 3.0);
}

// Another station lends the pieces while this one's editor shows them free.
// Another station lends 8 of the 10 free pieces while the editor is open:
// "Zapiš" finds them gone inside the posting, says how many are free at that
// moment, shows the card as it is now and keeps the typed line, which the
// user then lowers to what is free.
TEST_F(Reservations, PiecesAnotherStationTookWhileTheEditorWasOpenAreToldAndTheLineStays) {
  // A second TData with its own connection to the same folder plays the other station, so its loan
  // reaches this one only through the stored data.
  TData other;
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  ASSERT_TRUE(other.database().open(spec));

  QString cislo, volne;
  PoOdmitnuti v;
  overview([&](TPujcBlokPrehled&) {
    reservation([&](TDokladPujcBlokace& d) {
      header(d, QStringLiteral("0000001"));
      expectWindow<TBloPolEdit>("TBloPolEdit", [&](TBloPolEdit& e) {
        typeInto(e.DBEditLumeta1, kKartaBlokace);
        typeInto(e.DBEditLumeta3, QStringLiteral("10"), Qt::Key_unknown);
        // The loan has to fall between the typing and the posting. Made earlier, it would already
        // show in the editor's figures and the check inside the posting would not be reached.
        BeforeItsPosting(e, [&] {
          ASSERT_TRUE(other.ZapisPohybuZap(QStringLiteral("0000002"), QStringLiteral("001"),
                                           QString(), kKartaBlokace, QStringLiteral("0000000100"),
                                           QStringLiteral("001"), 0, 0, 8, QDate(2026, 12, 15)));
        });
        // The first attempt with 10 is refused because 10 - 8 = 2 are left; the second types 2 and
        // must pass. The label is read between the two, while the editor is still open.
        v = ZapisAZnovu(e, e.DBEditLumeta3, e.Button2, QStringLiteral("2"),
                        [&] { volne = e.LabelVol->text(); });
      });
      press(Qt::Key_F2);
      cislo = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(v.napsano, QStringLiteral("10")) << "the typed line stays";
  EXPECT_EQ(volne, QStringLiteral("2"));
  EXPECT_EQ(v.zpravy, QStringList{u("Volně na skladě je u karty 000123 pouze 2 kusů !")});
  EXPECT_TRUE(v.prijato);
  EXPECT_EQ(lines(cislo), QStringList{u("000123 2 7.5 Stavby Novák stavba 001")});
  EXPECT_DOUBLE_EQ(figures(kKartaBlokace).sorPbl, 2.0);
  // 10 owned - 8 lent by the other station - 2 reserved here = 0.
  EXPECT_DOUBLE_EQ(figures(kKartaBlokace).sorVol, 0.0);
}

// The number is drawn when F2 asks for the first line, not when the document opens. Leaving
// without F2 stores no header and keeps the counter at 7; once F2 was pressed, header 0000000008
// stays even though no line was posted.
TEST_F(Reservations, ClosingKeepsAHeaderOnlyOnceTheReservationIsNumbered) {
  struct Case {
    const char* jak;
    const char* kusy;  // nullptr: no F2; "": the editor cancelled
    qint64 hlavicek;
    const char* citac;
  } cases[] = {{"Esc before any line", nullptr, 0, "7"},
               {"first line cancelled", "", 1, "8"},
               {"first line of 0 pieces", "0", 1, "8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    clearReservations();
    overview([&](TPujcBlokPrehled&) {
      reservation([&](TDokladPujcBlokace& d) {
        header(d, QStringLiteral("0000001"));
        // The null test must come first: a null kusy means no F2 at all and may not be
        // dereferenced, while an empty string means that the editor is opened and then cancelled.
        if (c.kusy && !*c.kusy) {
          expectWindow("TBloPolEdit", [](QDialog&) { press(Qt::Key_Escape); });
          press(Qt::Key_F2);
        } else if (c.kusy) {
          newLine(kKartaBlokace, QString::fromLatin1(c.kusy));
        }
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(rowCount(QStringLiteral("PBL")), c.hlavicek);
    EXPECT_EQ(counter("CIS_PBL"), QString::fromLatin1(c.citac));
    EXPECT_EQ(rowCount(QStringLiteral("PBP")), 0);
    EXPECT_DOUBLE_EQ(figures(kKartaBlokace).sorPbl, 0.0);
  }
}

// Pieces show as whole numbers unless they hold a fraction; the rent keeps
// its two decimals.
TEST_F(Reservations, TheDocumentsGridShowsWholePieces) {
  stored("0000000005", QDate(2026, 12, 12), QDate(2026, 12, 19), true,
         {{kKartaBlokace, 3}, {kDruha, 2}});
  setFields(QStringLiteral("SOR"), {kDruha}, {{"SOR_MAJ", 50.0}});
  {
    db::Table blo(data.database(), QStringLiteral("PBP"));
    ASSERT_TRUE(blo.open());
    for (blo.first(); !blo.eof(); blo.next()) {
      blo.edit();
      blo["BLO_KUS"] = blo["BLO_KAV"].asString() == kKartaBlokace ? 30.0 : 2.5;
      // stored() leaves the rent unset, so it is filled in here to give the column something to
      // show. These direct edits leave the cards' reserved figures behind, which does not matter
      // to a test of displayed text.
      blo["BLO_PC1"] = 7.5;
      ASSERT_TRUE(blo.post());
    }
  }
  QStringList kusy, ceny;
  overview([&](TPujcBlokPrehled&) {
    reservation([&](TDokladPujcBlokace& d) {
      kusy = mrizka::Texty(d.DBGrid1, "BLO_KUS");
      ceny = mrizka::Texty(d.DBGrid1, "BLO_PC1");
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F4);
  });
  EXPECT_EQ(kusy, (QStringList{"30", "2,5"}));
  EXPECT_EQ(ceny, (QStringList{"7,50", "7,50"}));
}

// ------------------------------------------------------------ cancelling

TEST_F(Reservations, F11CancelsTheReservationAfterAskingAndFreesItsPieces) {
  stored("0000000005", QDate(2026, 12, 12), QDate(2026, 12, 19), true,
         {{kKartaBlokace, 3}, {kDruha, 2}});
  // Before cancelling: 10 - 3 = 7 free on the first card and 20 - 12 - (3 + 2) = 3 on the second.
  // These starting values make the later 10 and 5 proof that the pieces came back.
  ASSERT_DOUBLE_EQ(figures(kKartaBlokace).sorVol, 7.0);
  ASSERT_DOUBLE_EQ(figures(kDruha).sorVol, 3.0);
  QList<ui::Messages::Record> otazky;
  QStringList okna;
  bool zamceno = false;
  overview([&](TPujcBlokPrehled& o) {
    answer(ui::Messages::Cancel);
    press(Qt::Key_F11);
    EXPECT_TRUE(o.DBGrid1->hasFocus());
    // Copied now because the next answer() empties the record; the second question is appended
    // below, which makes the two expected.
    otazky = ui::Messages::recorded();
    EXPECT_TRUE(pujc->ffPujcBloHlav["HLA_PRN"].asBoolean()) << "Cancel changes nothing";
    answer(ui::Messages::Ok);
    press(Qt::Key_F11);
    otazky += ui::Messages::recorded();
    EXPECT_FALSE(pujc->ffPujcBloHlav["HLA_PRN"].asBoolean());
    // The cancelled reservation still opens, but takes no line.
    ui::Modal::reset();
    reservation([&](TDokladPujcBlokace& d) {
      zamceno = !d.Button1->isEnabled() && !d.Button2->isEnabled() &&
                !d.HolbekDBDateEdit1->isEnabled() && d.DBGrid1->datasetModel()->rowCount() == 2;
      // Neither key has an editor script waiting. Were an editor to open, it would appear among
      // the shown windows, which may list the document alone.
      press(Qt::Key_F2);
      press(Qt::Key_F4);
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F4);
    okna = ui::Modal::shown();
  });
  ASSERT_EQ(otazky.size(), 2);
  for (const auto& q : otazky) {
    EXPECT_EQ(q.text, u("Skutečně stornovat rezervaci ?"));
    EXPECT_EQ(q.buttons, ui::Messages::Ok | ui::Messages::Cancel);
    EXPECT_EQ(q.pos, QPoint(200, 200));
  }
  EXPECT_TRUE(zamceno);
  EXPECT_EQ(okna, QStringList{"TDokladPujcBlokace"}) << "no editor for a cancelled reservation";
  EXPECT_FALSE(ZapFixture::stored("PBL", QStringLiteral("0000000005"))["HLA_PRN"].toBool());
  EXPECT_EQ(lines(QStringLiteral("0000000005")),
            (QStringList{u("000123 0 0 "), u("000456 0 0 ")}));
  EXPECT_DOUBLE_EQ(figures(kKartaBlokace).sorVol, 10.0);
  // The second card returns to 5 and not to 8: cancelling gives back the reservation's own 2
  // pieces and leaves the other 3 reserved.
  EXPECT_DOUBLE_EQ(figures(kDruha).sorVol, 5.0);
}

// An active reservation is red from its expiry day on and blue before it; a cancelled one keeps
// the default colour however old it is. The row expiring today is the boundary, and it is already
// red.
TEST_F(Reservations, RowsOfActiveReservationsAreColouredByTheirExpiry) {
  stored("0000000001", QDate(2026, 12, 7), QDate(2026, 12, 14), true);   // yesterday
  stored("0000000002", QDate(2026, 12, 8), QDate(2026, 12, 15), true);   // today
  stored("0000000003", QDate(2026, 12, 9), QDate(2026, 12, 16), true);   // tomorrow
  stored("0000000004", QDate(2026, 12, 1), QDate(2026, 12, 10), false);  // cancelled
  stored("0000000005", QDate(2026, 12, 15), QDate(2026, 12, 22), true);  // made today
  // zadna is an invalid colour, which is also what an empty answer from the model converts to, so
  // it stands for a row without a colour of its own.
  const QColor cervena(Qt::red), modra(Qt::blue), zadna;
  QList<QColor> barvy;
  QList<QColor> poDnech;  // the reservation made today, on each of the next days
  overview([&](TPujcBlokPrehled& o) {
    ui::DatasetModel* m = o.DBGrid1->datasetModel();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->rowCount(), 5);
    for (int r = 0; r < 5; ++r) barvy << m->data(m->index(r, 0), Qt::ForegroundRole).value<QColor>();
    for (int den = 15; den <= 23; ++den) {
      // Only the clock moves and nothing is reloaded, so the model has to compare the expiry with
      // the current day at the moment it is asked. The last row expires on the 22nd: the 15th to
      // the 21st give seven blues, the 22nd and 23rd two reds.
      text::Clock::setFixed(QDate(2026, 12, den));
      poDnech << m->data(m->index(4, 0), Qt::ForegroundRole).value<QColor>();
    }
    text::Clock::setFixed(QDate(2026, 12, 15));
  });
  EXPECT_EQ(barvy, (QList<QColor>{cervena, cervena, modra, zadna, modra}));
  EXPECT_EQ(poDnech, (QList<QColor>{modra, modra, modra, modra, modra, modra, modra, cervena,
                                    cervena}));
}

// ------------------------------------------------------------ rights

TEST_F(Reservations, RightsDecideNewCorrectionAndCancellation) {
  // F2 follows right 044 and F11 follows right 045. F4 depends on the reservation's date: one made
  // today needs 044, as if it were still being entered, and an earlier one needs 045. So today
  // with 045 alone gives no F4, and an earlier one with 044 alone gives none either.
  struct Case {
    bool dnes;
    bool pravoNovy, pravoOprava;
    bool f4;
  } cases[] = {{true, true, false, true},
               {true, false, true, false},
               {false, false, true, true},
               {false, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.dnes ? "today " : "earlier ") << c.pravoNovy
                                      << c.pravoOprava);
    grant("044", c.pravoNovy);
    grant("045", c.pravoOprava);
    clearReservations();
    stored("0000000007", c.dnes ? QDate(2026, 12, 15) : QDate(2026, 12, 10), QDate(2026, 12, 22),
           true, {{kKartaBlokace, 2}});
    ui::Modal::reset();
    // The cancellation question is answered by Cancel, so F11 shows whether it asks without
    // changing the reservation.
    answer(ui::Messages::Cancel);
    bool f2Povolen = false, f4Povolen = false, f11Povolen = false;
    overview([&](TPujcBlokPrehled& o) {
      f2Povolen = o.Button1->isEnabled();
      f4Povolen = o.Button2->isEnabled();
      f11Povolen = o.Button5->isEnabled();
      // Any window that opens is cancelled at once; what counts is whether it opened. The keys are
      // pressed even where the button is disabled, because a key must not get round a missing
      // right.
      ui::Modal::setScript([](QDialog&) { return int(ui::mrCancel); });
      press(Qt::Key_F2);
      press(Qt::Key_F4);
      press(Qt::Key_F11);
    });
    EXPECT_EQ(f2Povolen, c.pravoNovy);
    EXPECT_EQ(f4Povolen, c.f4);
    EXPECT_EQ(f11Povolen, c.pravoOprava);
    // F2 and F4 open the same document, so the counts add up: 2 in the first case, 0 in the second
    // and 1 in each of the last two.
    EXPECT_EQ(ui::Modal::shown().count("TDokladPujcBlokace"), int(c.pravoNovy) + int(c.f4));
    EXPECT_EQ(messages(), c.pravoOprava ? QStringList{u("Skutečně stornovat rezervaci ?")}
                                        : QStringList{});
    EXPECT_EQ(rowCount(QStringLiteral("PBL")), 1);  // a cancelled new one leaves nothing
  }
}

// ------------------------------------------------------------ search

TEST_F(Reservations, F5FindsTheNearestReservationNumber) {
  for (const char* c : {"0000000005", "0000000008", "0000000012", "0000000017"})
    stored(c, QDate(2026, 12, 1), QDate(2026, 12, 30), true);
  // The overview stands on the last, 0000000017: a shorter number takes
  // its leading characters.
  struct Case {
    const char* text;
    const char* nalezena;
  } cases[] = {{"2", "0000000012"}, {"5", "0000000017"}, {"08", "0000000008"},
               {"13", "0000000017"}, {"0000000005", "0000000005"}};
  // A number that does not exist leads to the next higher one, not to the closest: "13" becomes
  // 0000000013 and finds 0000000017, although 0000000012 is nearer. The overview is opened anew
  // for each case, so the leading characters come from the last reservation again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QString cislo;
    overview([&](TPujcBlokPrehled&) {
      expectWindow<TZapHledej>("TZapHledej", [&](TZapHledej& h) {
        typeInto(h.Edit1, QString::fromLatin1(c.text), Qt::Key_unknown);
        press(Qt::Key_Return);
      });
      press(Qt::Key_F5);
      // Read while the overview is still open, since the search result is the position of the
      // shared header table.
      cislo = pujc->ffPujcBloHlav["HLA_DO1"].asString();
    });
    EXPECT_EQ(cislo, QString::fromLatin1(c.nalezena));
  }
}

// ------------------------------------------------------------ printing

TEST_F(Reservations, PrintFromTheOverviewRunsTheReservationOverItsLines) {
  stored("0000000005", QDate(2026, 12, 12), QDate(2026, 12, 19), true, {{kKartaBlokace, 3}, {kDruha, 2}});
  // A second reservation of the same card shows that the report walks the lines of the chosen one
  // only; its line must not turn up in tisknuto.
  stored("0000000006", QDate(2026, 12, 12), QDate(2026, 12, 19), true, {{kKartaBlokace, 1}});
  stored("0000000007", QDate(2026, 12, 12), QDate(2026, 12, 19), true, {}, "X");
  struct Case {
    const char* name;
    const char* cislo;
    bool potvrdit;
    const char* kopie;
    bool nahled;
    int behu;
    QStringList zpravy;
  } cases[] = {
      {"two copies to the preview", "0000000005", true, "2", true, 1, {}},
      {"to the printer", "0000000005", true, "1", false, 1, {}},
      {"no copies", "0000000005", true, "0", false, 0, {}},
      {"dialog cancelled", "0000000005", false, "1", false, 0, {}},
      {"price list not found", "0000000007", true, "1", false, 0,
       {u("Ceník „X“ nebyl nalezen !")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sestavy->Behy.clear();
    QStringList tisknuto;  // the lines the report walks
    // The replacement notes the lines and then calls the usual handler so that the run is still
    // recorded. It starts wherever the table stands, without first(), so the caller must have
    // placed it on the first line. It refers to this case's tisknuto and must not be left
    // installed after the loop.
    sestavy->Sestavy.OnPrint = [&] {
      db::Table& blo = pujc->ffPujcBlokPol;
      for (; !blo.eof(); blo.next())
        tisknuto << blo["BLO_DOK"].asString() + QLatin1Char(' ') + blo["BLO_KAV"].asString();
      sestavy->SestavyPrint();
    };
    overview([&](TPujcBlokPrehled& o) {
      ASSERT_TRUE(TZapHledej::Hledej(pujc->ffPujcBloHlav, QString::fromLatin1(c.cislo)));
      ui::Messages::clearRecorded();
      expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu", [&](TVyberTiskuDokladu& t) {
        typeInto(t.EditLumeta1, QString::fromLatin1(c.kopie), Qt::Key_unknown);
        t.CheckBox2->setChecked(c.nahled);
        if (c.potvrdit) click(t.Button2);
        else press(Qt::Key_Escape);
      });
      press(Qt::Key_F8);
      EXPECT_TRUE(o.DBGrid1->hasFocus());
      // Checked while the overview is open and in the cases that print nothing as well: the lines
      // table must not stay open after a cancelled or refused print.
      EXPECT_FALSE(pujc->ffPujcBlokPol.active()) << "the lines are closed again";
      EXPECT_EQ(pujc->ffPujcBloHlav.state(), db::Dataset::State::Browse);
    });
    EXPECT_EQ(messages(), c.zpravy);
    ASSERT_EQ(sestavy->Behy.size(), c.behu);
    if (c.behu) {
      EXPECT_EQ(sestavy->Behy[0].parametry.CisloSestavy, 49);
      EXPECT_EQ(sestavy->Behy[0].kopie, QString::fromLatin1(c.kopie).toInt());
      EXPECT_EQ(sestavy->Behy[0].cil,
                c.nahled ? TReportSystem::rdPreview : TReportSystem::rdPrinter);
      EXPECT_EQ(tisknuto, (QStringList{"0000000005 000123", "0000000005 000456"}));
    }
  }
  sestavy->Sestavy.OnPrint = [this] { sestavy->SestavyPrint(); };
}

TEST_F(Reservations, AReservationWhosePriceListIsGoneIsReportedAndNotOpened) {
  stored("0000000007", QDate(2026, 12, 15), QDate(2026, 12, 19), true, {}, "X");
  QStringList zpravy;
  overview([&](TPujcBlokPrehled&) {
    // The overview is itself a window, so the list of shown windows is emptied once it is open;
    // after F4 it must still be empty.
    ui::Modal::reset();
    press(Qt::Key_F4);
    EXPECT_TRUE(ui::Modal::shown().isEmpty());
    EXPECT_EQ(pujc->ffPujcBloHlav.state(), db::Dataset::State::Browse);
    zpravy = messages();
  });
  EXPECT_EQ(zpravy, QStringList{u("Ceník „X“ nebyl nalezen !")});
}

TEST_F(Reservations, AnErrorWhilePrintingIsReportedAndLeavesNothingOpen) {
  stored("0000000005", QDate(2026, 12, 12), QDate(2026, 12, 19), true, {{kKartaBlokace, 3}});
  // The exception leaves from the middle of the report, so the clean-up checked below has to work
  // on that path too: the lines closed and the header table back in browsing.
  sestavy->Sestavy.OnPrint = [] { throw std::runtime_error("tiskárna nepřipravena"); };
  overview([&](TPujcBlokPrehled&) {
    expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu",
                                     [](TVyberTiskuDokladu& t) { click(t.Button2); });
    press(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_FALSE(pujc->ffPujcBlokPol.active());
    EXPECT_EQ(pujc->ffPujcBloHlav.state(), db::Dataset::State::Browse);
  });
  sestavy->Sestavy.OnPrint = [this] { sestavy->SestavyPrint(); };
  // The user gets one general message; the text of the exception itself is not part of it.
  EXPECT_EQ(messages(), QStringList{u("Ošetření vyjímky")});
}

TEST_F(Reservations, PrintFromTheDocumentClosesItAndPutsThePrinterBack) {
  struct Case {
    bool potvrdit;
    int behu;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.potvrdit);
    clearReservations();
    sestavy->Behy.clear();
    int vysledek = ui::mrNone;
    overview([&](TPujcBlokPrehled&) {
      reservation([&](TDokladPujcBlokace& d) {
        header(d, QStringLiteral("0000001"));
        newLine(kKartaBlokace, QStringLiteral("2"));
        expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu", [&](TVyberTiskuDokladu& t) {
          t.CheckBox2->setChecked(true);
          if (c.potvrdit) click(t.Button2);
          else press(Qt::Key_Escape);
        });
        press(Qt::Key_F8);
        // Read straight after F8, with no Esc pressed: the document has closed itself, and it does
        // so with mrOk even when the print dialog was cancelled.
        vysledek = d.modalResult();
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(vysledek, int(ui::mrOk));  // closed, the numbered header kept
    EXPECT_FALSE(ZapFixture::stored("PBL", QStringLiteral("0000000008")).isEmpty());
    ASSERT_EQ(sestavy->Behy.size(), c.behu);
    if (c.behu) {
      EXPECT_EQ(sestavy->Behy[0].parametry.CisloSestavy, 49);
      EXPECT_EQ(sestavy->Behy[0].cil, TReportSystem::rdPreview);
      // The run went to the preview, but the default target must be the printer again, or the next
      // report would inherit the preview.
      EXPECT_EQ(sestavy->Sestavy.DefaultDest, TReportSystem::rdPrinter);
    }
  }
}

// ------------------------------------------------------------ daily expiry

TEST_F(Reservations, TheDailyRunBetweenTwoReservationsKeepsTheirNumbersAndFreesTheExpired) {
  // Expired a week before the 15th but not yet cancelled, it still holds 6 of the 10 pieces, so 4
  // are free until the daily run.
  stored("0000000003", QDate(2026, 12, 1), QDate(2026, 12, 8), true, {{kKartaBlokace, 6}});
  TDenniZpracovani worker(data);
  QString prvni, druhe;
  overview([&](TPujcBlokPrehled& o) {
    reservation([&](TDokladPujcBlokace& d) {
      header(d, QStringLiteral("0000001"));
      // Only 4 are free while the expired reservation holds 6.
      bool zustal = false;
      newLine(kKartaBlokace, QStringLiteral("5"), &zustal);
      EXPECT_TRUE(zustal);
      prvni = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
    // The run happens while the overview is open and between two documents, so it changes the same
    // data the overview shows. The expired reservation is cancelled and not deleted, hence the two
    // rows: that one and the first new one.
    EXPECT_EQ(worker.Provest(), TDenniZpracovani::Vysledek::Provedeno);
    EXPECT_EQ(o.DBGrid1->datasetModel()->rowCount(), 2);
    reservation([&](TDokladPujcBlokace& d) {
      header(d, QStringLiteral("0000001"));
      // All 10 pieces can be reserved only if the run gave back the expired 6; the first new
      // reservation holds none, as its line was refused.
      newLine(kKartaBlokace, QStringLiteral("10"));
      druhe = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(worker.zrusene(), QStringList{"0000000003"});
  EXPECT_EQ(prvni, QStringLiteral("0000000008"));
  // The refused line had already used up number 8, and the daily run draws none, so the second
  // reservation follows with 9.
  EXPECT_EQ(druhe, QStringLiteral("0000000009"));
  EXPECT_EQ(counter("CIS_PBL"), QStringLiteral("9"));
  EXPECT_EQ(lines(QStringLiteral("0000000003")), QStringList{u("000123 0 0 ")});
  EXPECT_EQ(lines(druhe), QStringList{u("000123 10 7.5 Stavby Novák stavba 001")});
  EXPECT_DOUBLE_EQ(figures(kKartaBlokace).sorPbl, 10.0);
  db::Table cis(data.database(), QStringLiteral("CIS"));
  ASSERT_TRUE(cis.open());
  cis.first();
  // The run stores its day here.
  EXPECT_EQ(cis["CIS_EXP"].asDate(), QDate(2026, 12, 15));
}

}  // namespace
