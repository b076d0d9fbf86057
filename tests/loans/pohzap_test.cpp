// The movement overview of the loan journal: opened on the date of entry,
// its search by document number, date of entry and card, the remembered
// height, the journal given back as it was, and no key that changes rows.

#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "controls/editlumeta.h"
#include "core/config.h"
#include "loans/pohzap.h"
#include "platform/ui/grid.h"
#include "platform/ui/navigator.h"
#include "tests/catalogs/odb_fixture.h"
#include "tests/rental/pujc_fixture.h"
#include "tests/support/deniky.h"
#include "tests/support/mrizka.h"
#include "tests/support/storefault.h"

namespace {

// The overview run from the main window's command, and its search.
class PohZapOkno : public PujcFixture {
 protected:
  // The opener gets nothing but a parent widget, while the tests read the result through data, so
  // the global Data has to point at this fixture's own module. Otherwise the window and the checks
  // would work on different journals.
  void SetUp() override {
    PujcFixture::SetUp();
    ASSERT_EQ(Data, &data);
  }


  static QStringList column(ui::Grid* g, const char* field) { return mrizka::Sloupec(g, field); }
  // The document number of the row the grid shows as current.
  static QString currentDok(ui::Grid* g) {
    const int row = g->currentIndex().row();
    const QStringList dok = column(g, "ZAP_DOK");
    return row >= 0 && row < dok.size() ? dok[row] : QStringLiteral("<none>");
  }

  // Opens the overview from the main window's command; act acts in it,
  // then Esc.
  void runOverview(const std::function<void(TPrehledPohZap&)>& act) {
    // The answer to the window is queued first, because OtevriPrehledPohZap returns only when the
    // overview has closed; queued after it, act would come too late. No pending answer at the end
    // proves that the window really opened.
    QWidget main;
    mrizka::Seznam<TPrehledPohZap>(act);
    OtevriPrehledPohZap(&main);
    EXPECT_EQ(ui::Modal::pending(), 0);
  }

  // F5, the option reached by Down presses from the first, Enter, the
  // text typed, Enter.
  static void search(TPohZapHledej::Volba volba, const QString& text, TPrehledPohZap& w,
                     bool cancel = false) {
    // Queued before F5 is pressed, since the dialog opens and closes inside that key press. The
    // arguments are captured by value and only the overview by reference, as it outlives the call.
    ui::Modal::expect(QStringLiteral("TPohZapHledej"), [=, &w](QDialog& d) {
      auto* s = dynamic_cast<TPohZapHledej*>(&d);
      EXPECT_NE(s, nullptr);
      // ASSERT cannot be used in a lambda that returns a value, so a wrong window is left by hand.
      // The int casts give both returns the one type the lambda needs.
      if (!s) return int(ui::mrCancel);
      EXPECT_TRUE(activate(&d));
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Hledej položku databáze"));
      // Both centres come from whole-number halves, so an odd width or height shifts them by a
      // fraction of a pixel; the tolerance of 2, both axes together, covers that.
      const QPoint centre = w.pos() + QPoint(w.width() / 2, w.height() / 2);
      EXPECT_LE((d.pos() + QPoint(d.width() / 2, d.height() / 2) - centre).manhattanLength(), 2)
          << "centred on the overview";
      EXPECT_TRUE(s->RadioDoklad->hasFocus());
      EXPECT_TRUE(s->RadioDoklad->isChecked());
      EXPECT_FALSE(s->ButtonHledej->isEnabled());
      EXPECT_TRUE(s->EditText->text().isEmpty());
      EXPECT_EQ(s->EditText->editType(), TEditType::ttString);
      // The option's number doubles as the count of Down presses, so the values of Volba must
      // follow the order of the radio buttons. The focused widget is asked for before each press
      // because the focus moves along with the choice.
      for (int i = 0; i < int(volba); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      EXPECT_EQ(s->volba(), int(volba));
      EXPECT_EQ(s->EditText->editType(),
                volba == TPohZapHledej::PodleData ? TEditType::ttDate : TEditType::ttString);
      // Enter on a radio button only moves on to the text; the button that starts the search stays
      // disabled until something is typed.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      EXPECT_TRUE(s->EditText->hasFocus());
      typeKeys(s->EditText, text);
      EXPECT_TRUE(s->ButtonHledej->isEnabled());
      // A cancelled search types the text all the same, so that it tells whether typing alone
      // already moves the overview.
      QTest::keyClick(s->EditText, cancel ? Qt::Key_Escape : Qt::Key_Return);
      return int(ui::Modal::OwnResult);
    });
    // The key press returns once the dialog is gone, so a caller may check the order and the row
    // straight after search().
    QTest::keyClick(w.Grid, Qt::Key_F5);
    EXPECT_EQ(ui::Modal::pending(), 0);
  }
};

// Four postings whose order differs by each key: by date of entry the documents run 10, 30, 20,
// 50, by actual date 50, 30, 20, 10, by number 10, 20, 30, 50 and by card 30, 50, 20, 10. A wrong
// index therefore shows in the list itself. Keep this property when a row is added.
class PohZapTest : public PohZapOkno {
 protected:
  void SetUp() override {
    PohZapOkno::SetUp();
    // A failed ASSERT in the base leaves only the base's SetUp, so it has to be asked about here
    // before anything is posted.
    if (HasFatalFailure()) return;
    addCard("000100");
    addCard("000200");
    addCard("000300");
    // Date of entry, actual date, document, card. The actual dates run
    // against the dates of entry, so a search on the wrong date shows.
    const struct {
      QDate dat, sku;
      const char *dok, *kav;
      double kus;
    } rows[] = {
        {QDate(2026, 12, 1), QDate(2026, 12, 10), "0000000010", "000300", 3},
        {QDate(2026, 12, 5), QDate(2026, 12, 2), "0000000030", "000100", 4},
        {QDate(2026, 12, 8), QDate(2026, 12, 8), "0000000020", "000200", 5},
        {QDate(2026, 12, 10), QDate(2026, 12, 1), "0000000050", "000100", -1},
    };
    for (const auto& r : rows) {
      // The posting takes the actual date as an argument but the date of entry from the clock,
      // which is why the clock is moved before each row.
      text::Clock::setFixed(r.dat);
      ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000042"), QStringLiteral("001"),
                                      QStringLiteral("Horák"), QString::fromLatin1(r.kav),
                                      QString::fromLatin1(r.dok), QStringLiteral("001"), 0, 0,
                                      r.kus, r.sku));
    }
    // Without this the clock would stay on the last row's 10.12.2026. The tests run in December
    // 2026, the month and year that a bare day number is completed with.
    text::Clock::setFixed(QDate(2026, 12, 15));
  }
};

TEST_F(PohZapTest, OverviewListsTheWholeJournalByDateOfEntry) {
  runOverview([&](TPrehledPohZap& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Přehled pohybů na zápůjčkách"));
    EXPECT_EQ(data.ffZapujDen.indexName(), QStringLiteral("DAT"));
    // Dates of entry 1., 5., 8. and 10.12.; document 30 standing before 20 tells this order from
    // the one by number.
    EXPECT_EQ(column(w.Grid, "ZAP_DOK"),
              (QStringList{"0000000010", "0000000030", "0000000020", "0000000050"}));
    EXPECT_EQ(currentDok(w.Grid), QStringLiteral("0000000010"));
    const int widths[][2] = {{3, 64}, {5, 64}, {6, 64}};
    for (const auto& [col, width] : widths) EXPECT_EQ(w.Grid->columnWidth(col), width) << col;
    EXPECT_EQ(w.Grid->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Skut.dat."));
  });
}

TEST_F(PohZapTest, SearchMovesToTheNearestRowAtOrAfterTheTypedValue) {
  struct Case {
    TPohZapHledej::Volba volba;
    const char* text;
    const char* dok;    // row found
    const char* index;  // order of the overview afterwards
  };
  // Each case opens a new overview, so it starts on the first row by date whatever the case before
  // it did. Card 000150 shows the rule: the card order is 000100, 000100, 000200, 000300, the
  // first card not below it is 000200, and that is document 20. For 999999 nothing follows, so the
  // last row, document 10, is taken.
  const Case cases[] = {
      {TPohZapHledej::PodleDokladu, "0000000020", "0000000020", "DOK"},
      {TPohZapHledej::PodleDokladu, "0000000025", "0000000030", "DOK"},  // the next higher
      {TPohZapHledej::PodleDokladu, "0000000099", "0000000050", "DOK"},  // none higher: the last
      {TPohZapHledej::PodleDokladu, "0000000001", "0000000010", "DOK"},
      // Dates of entry, not actual dates (by those 3.12. would give 0000000020).
      {TPohZapHledej::PodleData, "3.12.2026", "0000000030", "DAT"},
      {TPohZapHledej::PodleData, "9.12.2026", "0000000050", "DAT"},
      {TPohZapHledej::PodleData, "8", "0000000020", "DAT"},  // completed to 8.12.2026
      {TPohZapHledej::PodleData, "31.12.2026", "0000000050", "DAT"},
      {TPohZapHledej::PodleKarty, "000200", "0000000020", "KAH"},
      {TPohZapHledej::PodleKarty, "000150", "0000000020", "KAH"},
      {TPohZapHledej::PodleKarty, "000100", "0000000030", "KAH"},  // its first row by date
      {TPohZapHledej::PodleKarty, "999999", "0000000010", "KAH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    runOverview([&](TPrehledPohZap& w) {
      search(c.volba, QString::fromLatin1(c.text), w);
      EXPECT_EQ(data.ffZapujDen.indexName(), QString::fromLatin1(c.index));
      // The table's cursor and the grid's current row are compared separately, since the one can
      // move without the other.
      EXPECT_EQ(data.ffZapujDen["ZAP_DOK"].asString(), QString::fromLatin1(c.dok));
      EXPECT_EQ(currentDok(w.Grid), QString::fromLatin1(c.dok));
    });
    // A value that is not found exactly, or lies past the end, is no error: the search settles on
    // a row without a message.
    EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
  }
}

TEST_F(PohZapTest, OrderOfTheLastSearchStaysUntilTheOverviewCloses) {
  runOverview([&](TPrehledPohZap& w) {
    search(TPohZapHledej::PodleKarty, QStringLiteral("000200"), w);
    EXPECT_EQ(column(w.Grid, "ZAP_KAV"), (QStringList{"000100", "000100", "000200", "000300"}));
    // Rows of one card follow by date of entry, so document 30 of 5.12. comes before document 50
    // of 10.12.
    EXPECT_EQ(column(w.Grid, "ZAP_DOK"),
              (QStringList{"0000000030", "0000000050", "0000000020", "0000000010"}));
    // Down from document 20 tells the orders apart: the next row is 50 by date and 30 by number,
    // but 10 by card.
    QTest::keyClick(w.Grid, Qt::Key_Down);
    EXPECT_EQ(data.ffZapujDen["ZAP_DOK"].asString(), QStringLiteral("0000000010"));
    // A cancelled search changes neither order nor row.
    search(TPohZapHledej::PodleDokladu, QStringLiteral("0000000050"), w, true);
    EXPECT_EQ(data.ffZapujDen.indexName(), QStringLiteral("KAH"));
    EXPECT_EQ(data.ffZapujDen["ZAP_DOK"].asString(), QStringLiteral("0000000010"));
  });
  EXPECT_FALSE(data.ffZapujDen.active()) << "the journal is closed with the overview";
}

TEST_F(PohZapTest, BadDateKeepsTheSearchOpen) {
  runOverview([&](TPrehledPohZap& w) {
    // The dialog is driven here step by step, because search() counts on Enter closing it, and
    // here Enter must not.
    ui::Modal::expect(QStringLiteral("TPohZapHledej"), [&](QDialog& d) {
      auto* s = dynamic_cast<TPohZapHledej*>(&d);
      EXPECT_TRUE(activate(&d));
      QTest::keyClick(s->RadioDoklad, Qt::Key_Down);
      QTest::keyClick(s->RadioDatum, Qt::Key_Return);
      typeKeys(s->EditText, QStringLiteral("31.11.2026"));
      QTest::keyClick(s->EditText, Qt::Key_Return);
      // November has 30 days, so the date is refused; a result still at mrNone means that Enter
      // has not closed the dialog.
      EXPECT_EQ(s->modalResult(), ui::mrNone);
      EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8(
                                           " Chybný formát dat \n„31.11.2026“ není platné datum")});
      QTest::keyClick(s->EditText, Qt::Key_Escape);
      return int(ui::Modal::OwnResult);
    });
    QTest::keyClick(w.Grid, Qt::Key_F5);
    // The refused date has touched neither the order nor the row, although the date option was
    // already chosen.
    EXPECT_EQ(data.ffZapujDen.indexName(), QStringLiteral("DAT"));
    EXPECT_EQ(currentDok(w.Grid), QStringLiteral("0000000010"));
  });
}

TEST_F(PohZapTest, JournalIsGivenBackAsItWas) {
  db::Table& zap = data.ffZapujDen;
  ASSERT_TRUE(data.OpenffZapujDen(0, QStringLiteral("KAV")));
  // The range leaves the two rows of card 000100, documents 30 and 50, and last() stands on 50.
  // Neither the start of the range nor document 20, which is searched for below, can then pass for
  // the row given back.
  zap.setRange({QStringLiteral("0000042"), QStringLiteral("001"), QStringLiteral("000100")},
               {QStringLiteral("0000042"), QStringLiteral("001"), QStringLiteral("000100")});
  zap.last();
  runOverview([&](TPrehledPohZap& w) {
    EXPECT_EQ(zap.indexName(), QStringLiteral("DAT"));
    // The caller's range has to be lifted for the overview, else only two rows would show here.
    EXPECT_EQ(w.Grid->datasetModel()->rowCount(), 4) << "the whole journal";
    search(TPohZapHledej::PodleDokladu, QStringLiteral("0000000020"), w);
  });
  // Index, range and row mean nothing on a closed table, so the test stops here if the journal was
  // not reopened.
  ASSERT_TRUE(zap.active());
  EXPECT_EQ(zap.indexName(), QStringLiteral("KAV"));
  EXPECT_TRUE(zap.rangeActive());
  EXPECT_EQ(zap["ZAP_DOK"].asString(), QStringLiteral("0000000050"));
}

TEST_F(PohZapTest, HeightIsReadAndWrittenBack) {
  // Points the program at the test's own directory, with the slash at the end, so that the height
  // is read from and written to the file made below.
  data.CestaProgramu = dir.path() + QLatin1Char('/');
  QFile ini(dir.filePath(QStringLiteral("Ostrel.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Ostrel]\r\nPohHeight=420\r\n");
  ini.close();
  runOverview([&](TPrehledPohZap& w) {
    EXPECT_EQ(w.height(), 420);
    w.resize(w.width(), 300);
  });
  // 300 differs from the 420 in the file, so it can only come from the resize made while the
  // window was open.
  EXPECT_EQ(GetIniWinHigh(data.CestaProgramu, 12), 300);
}

TEST_F(PohZapTest, NoKeyChangesTheJournal) {
  // The accounts and the cards are compared along with the journal, so a key that changed only
  // their figures is noticed too.
  const Snapshot before = snapshot({"ZAP", "SKP", "SOR"});
  runOverview([&](TPrehledPohZap& w) {
    EXPECT_FALSE(w.Grid->deleteAllowed());
    EXPECT_EQ(w.Navigator->button(ui::Navigator::Delete), nullptr);
    EXPECT_EQ(w.Navigator->button(ui::Navigator::Insert), nullptr);
    const QKeySequence presses[] = {QKeySequence(Qt::Key_Delete),
                                    QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                    QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_F2),
                                    QKeySequence(Qt::Key_F4), QKeySequence(Qt::Key_F8)};
    for (const QKeySequence& k : presses) QTest::keySequence(w.Grid, k);
    EXPECT_EQ(w.Grid->datasetModel()->rowCount(), 4);
  });
  EXPECT_EQ(snapshot({"ZAP", "SKP", "SOR"}), before);
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
}

// A journal of 70,000 rows: the search by card for a card whose rows lie
// past the first 65,536 rows of the card order lands on its first row (by
// date), the grid's current row and the cursor, at once, and the row gets
// its place in the order after it; on both engines.
class PohZapVelky : public dbtest::OnBothStores<PohZapOkno> {
 protected:
  static constexpr int kKaret = deniky::kVelkyKaret, kRadku = deniky::kVelkyRadku;
  // Built on PohZapOkno and not on PohZapTest, so the journal holds just the generated rows and
  // their places can be calculated.
  void SetUp() override {
    dbtest::OnBothStores<PohZapOkno>::SetUp();
    // A skip in the base's SetUp, like a failed ASSERT, leaves only that function; without this
    // line the filling would go on regardless.
    if (IsSkipped() || HasFatalFailure()) return;
    // Card 000001 first, its rows dated backwards: the newest row of a card
    // comes first by date.
    ASSERT_TRUE(deniky::Naplnit(data.database(), "ZAP", kKaret * kRadku, [](db::Table& t, int i) {
      // Within a card the first row written gets the latest date and the last one 1.1.2026, so the
      // order by date is the reverse of the order by document number.
      t["ZAP_DAT"] = QDate(2026, 1, 1).addDays(kRadku - 1 - i % kRadku);
      t["ZAP_OPE"] = QStringLiteral("001");
      t["ZAP_DOK"] = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
      t["ZAP_EXT"] = QStringLiteral("0000042");
      t["ZAP_POS"] = QStringLiteral("001");
      // Whole division makes blocks: rows 0 to kRadku - 1 belong to card 000001, the next kRadku
      // rows to 000002, and so on.
      t["ZAP_KAV"] = QStringLiteral("%1").arg(i / kRadku + 1, 6, 10, QLatin1Char('0'));
      t["ZAP_KUS"] = 1.0;
    })) << data.database().lastError().toStdString();
  }
};

TEST_P(PohZapVelky, SearchByCardPastTheFirst65536RowsLandsOnIt) {
  for (const deniky::KartaVelkeho& c : deniky::kZaHranici) {
    SCOPED_TRACE(c.kav);
    runOverview([&](TPrehledPohZap& w) {
      search(TPohZapHledej::PodleKarty, QString::fromLatin1(c.kav), w);
      // c.row is both the place of the card's first row in the card order and the number of the
      // first row written for it. As the dates run backwards, the first by date is the last one
      // written, c.row + kRadku - 1.
      const QString dok = QStringLiteral("%1").arg(c.row + kRadku - 1, 10, 10, QLatin1Char('0'));
      EXPECT_EQ(data.ffZapujDen.indexName(), QStringLiteral("KAH"));
      EXPECT_EQ(data.ffZapujDen["ZAP_KAV"].asString(), QString::fromLatin1(c.kav));
      EXPECT_EQ(data.ffZapujDen["ZAP_DOK"].asString(), dok);
      ASSERT_NO_FATAL_FAILURE(mrizka::StojiNa(w.Grid, "ZAP_DOK", dok, c.row, kKaret * kRadku));
      // One row up must be the card before. With c.row = n * kRadku the card found is n + 1, so
      // the division gives n; a grid standing elsewhere than the cursor would land on some other
      // card.
      QTest::keyClick(w.Grid, Qt::Key_Up);
      EXPECT_EQ(data.ffZapujDen["ZAP_KAV"].asString(),
                QStringLiteral("%1").arg(c.row / kRadku, 6, 10, QLatin1Char('0')));
    });
  }
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, PohZapVelky, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
