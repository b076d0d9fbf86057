// The rental-store journal: the overview of all its rows opened from the
// main window, its three searches (the date search on a date field), the
// journal given back as it was, no key that changes a row, the remembered
// height, and the rows of one variant from the variant list's F10.

#include <QFile>
#include <QRadioButton>

#include "catalogs/varianty.h"
#include "controls/editlumeta.h"
#include "core/config.h"
#include "platform/ui/navigator.h"
#include "tests/stock/prehled_fixture.h"
#include "tests/support/deniky.h"
#include "tests/support/mrizka.h"
#include "tests/support/storefault.h"

namespace {

// Tests that the journal window works directly on the shared table data.ffDenikPujc. They
// therefore check the table's index, cursor and range beside what the grid shows. The fixture's
// journal() opens the window, runs the lambda and closes it with Esc, so whatever must hold after
// closing is checked after that call.
class PohybyTest : public PrehledFixture {
 protected:
  // The stock is three cards with movements and one, 000900, without. In date order the documents
  // run 30, 10, 10, 20, 40; in document order 10, 10, 20, 30, 40; in card order 20, 40, 10, 10,
  // 30. A cursor left on the wrong index thus shows up as a wrong document or row.
  void SetUp() override {
    PrehledFixture::SetUp();
    addCard("000100", {"01", "02"}, QStringLiteral("Alfa"));
    addCard("000200", {"01"}, QStringLiteral("Beta"));
    addCard("000300", {"01"}, QStringLiteral("Gama"));
    addCard("000900", {"01"}, QStringLiteral("Zzz bez pohybu"));
    // Date, document, card, variant, pieces: the documents' numbers run
    // against their dates, so a search on the wrong index shows.
    const struct {
      QDate dat;
      const char *dok, *kav, *ind;
      double kus;
    } rows[] = {
        {QDate(2026, 12, 1), "0000000030", "000300", "01", 6},
        {QDate(2026, 12, 3), "0000000010", "000200", "01", 5},
        {QDate(2026, 12, 3), "0000000010", "000100", "02", 2},
        {QDate(2026, 12, 8), "0000000020", "000100", "01", 4},
        {QDate(2026, 12, 12), "0000000040", "000100", "01", -1},
    };
    for (const auto& r : rows) {
      // ZapisPohybuVarPuj is given no date, so the fixed clock is what dates each row. It has to
      // be set before the write.
      text::Clock::setFixed(r.dat);
      ASSERT_TRUE(data.ZapisPohybuVarPuj(QString::fromLatin1(r.kav), QString::fromLatin1(r.ind),
                                         QString::fromLatin1(r.dok), QStringLiteral("001"), 10.0,
                                         21.0, r.kus));
    }
    // Today is later than all the movements. It also supplies December 2026 when a test types just
    // a day into the date search.
    text::Clock::setFixed(QDate(2026, 12, 15));
  }

  // Reads the shared table's cursor, not the grid, so a test can tell whether the two moved
  // together.
  QString currentDok() { return data.ffDenikPujc["DEN_DOK"].asString(); }

  // F5, the option reached by Down presses from the first, Enter, the text
  // typed, Enter (or Esc).
  void search(TPrehledPohybu& w, TPohybyHledej::Volba volba, const QString& text,
              bool cancel = false) {
    // The handler is registered before F5 is pressed because the window is modal: press() comes
    // back after it closes, and the lambda runs in between.
    expectWindow<TPohybyHledej>(QStringLiteral("TPohybyHledej"), [&](TPohybyHledej& s) {
      EXPECT_EQ(s.windowTitle(), QStringLiteral("Hledej položku databáze"));
      EXPECT_TRUE(s.RadioDoklad->hasFocus());
      EXPECT_TRUE(s.RadioDoklad->isChecked());
      // An empty text cannot be searched for; the button is enabled once something is typed.
      EXPECT_FALSE(s.ButtonHledej->isEnabled());
      EXPECT_TRUE(s.EditText->text().isEmpty());
      EXPECT_EQ(s.EditText->editType(), TEditType::ttString);
      // The enum value doubles as the number of Down presses, so the enumerators must keep the
      // order of the radio buttons: PodleKarty takes two presses from the first option.
      for (int i = 0; i < int(volba); ++i) press(Qt::Key_Down);
      EXPECT_EQ(s.volba(), int(volba));
      // The field changes its type as soon as the option changes, before any text is typed.
      EXPECT_EQ(s.EditText->editType(),
                volba == TPohybyHledej::PodleData ? TEditType::ttDate : TEditType::ttString);
      // Enter on an option moves the focus to the text field; it takes a second Enter, in the
      // field, to start the search.
      press(Qt::Key_Return);
      EXPECT_TRUE(s.EditText->hasFocus());
      typeKeys(s.EditText, text);
      EXPECT_TRUE(s.ButtonHledej->isEnabled());
      press(cancel ? Qt::Key_Escape : Qt::Key_Return);
    });
    press(Qt::Key_F5);
    // Nothing pending means that F5 really opened the window. Without this check the expectations
    // in the lambda could be passed over unnoticed.
    EXPECT_EQ(ui::Modal::pending(), 0);
  }
};

TEST_F(PohybyTest, OverviewListsTheWholeJournalByDate) {
  journal([&](TPrehledPohybu& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Přehled účetních pohybů skladu"));
    // The fixture puts the main window at (100, 80), so the journal is expected at (130, 120).
    EXPECT_EQ(w.pos(), hlavni.pos() + QPoint(30, 40));
    EXPECT_EQ(data.ffDenikPujc.indexName(), QStringLiteral("DAT"));
    EXPECT_EQ(column(w.Grid, "DEN_DOK"),
              (QStringList{"0000000030", "0000000010", "0000000010", "0000000020", "0000000040"}));
    const char* fields[] = {"DEN_DAT", "DEN_KDY", "DEN_KAV", "DEN_IND", "DEN_DOK", "DEN_OPE",
                            "DEN_KUS", "DEN_HNC", "DEN_HPC", "DEN_DAN", "DEN_REF", "DEN_ZAS"};
    const auto& cols = w.Grid->datasetModel()->columns();
    // Has to stop the lambda on a mismatch, as the loop below indexes fields by the number of
    // columns in the grid.
    ASSERT_EQ(cols.size(), std::size(fields));
    for (size_t i = 0; i < cols.size(); ++i)
      EXPECT_EQ(cols[i].field, QString::fromLatin1(fields[i]));
    EXPECT_EQ(currentDok(), QStringLiteral("0000000030"));
    EXPECT_TRUE(w.Grid->hasFocus());
  });
}

TEST_F(PohybyTest, SearchesByDocumentDateAndCard) {
  // A key that is not found leads to the next row in the chosen order: document 25 lies between 20
  // and 30 and gives 30 in row 3. Past the end it leads to the last row, so document 99 gives 40
  // in row 4. Card 0001 is a prefix and sorts just before 000100, which gives row 0.
  const struct {
    TPohybyHledej::Volba volba;
    const char* text;
    const char* dok;  // the row found
    const char* kav;
    const char* index;  // the order of the list afterwards
    int row;            // its row in the grid
  } cases[] = {
      // The first row of the document, in document order.
      {TPohybyHledej::PodleDokladu, "0000000010", "0000000010", "000200", "DOK", 0},
      {TPohybyHledej::PodleDokladu, "0000000025", "0000000030", "000300", "DOK", 3},
      {TPohybyHledej::PodleDokladu, "0000000099", "0000000040", "000100", "DOK", 4},
      // A text with quotes is a key like any other.
      {TPohybyHledej::PodleDokladu, "0000000015' OR '1'='1", "0000000020", "000100", "DOK", 2},
      // A date between two movement dates: the first row after it.
      {TPohybyHledej::PodleData, "5.12.2026", "0000000020", "000100", "DAT", 3},
      {TPohybyHledej::PodleData, "3.12.2026", "0000000010", "000200", "DAT", 1},
      {TPohybyHledej::PodleData, "12", "0000000040", "000100", "DAT", 4},  // 12.12.2026
      {TPohybyHledej::PodleKarty, "000200", "0000000010", "000200", "KAV", 3},
      {TPohybyHledej::PodleKarty, "0001", "0000000020", "000100", "KAV", 0},
      // The text as typed: a leading blank sorts before every card.
      {TPohybyHledej::PodleKarty, " 00300", "0000000020", "000100", "KAV", 0},
      {TPohybyHledej::PodleKarty, "000250", "0000000030", "000300", "KAV", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The journal is opened anew for each case, so the search starts from the date order and not
    // from the index the previous case left.
    journal([&](TPrehledPohybu& w) {
      search(w, c.volba, QString::fromLatin1(c.text));
      EXPECT_EQ(data.ffDenikPujc.indexName(), QString::fromLatin1(c.index));
      EXPECT_EQ(currentDok(), QString::fromLatin1(c.dok));
      EXPECT_EQ(data.ffDenikPujc["DEN_KAV"].asString(), QString::fromLatin1(c.kav));
      // The grid's row is checked apart from the table's cursor, since the right record could be
      // current while the grid still marks another row.
      EXPECT_EQ(w.Grid->currentIndex().row(), c.row);
      EXPECT_TRUE(w.Grid->hasFocus());
    });
    // A search without an exact match is no error: it settles on a neighbouring row and shows no
    // message.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  }
}

TEST_F(PohybyTest, OrderOfTheSearchStaysAndACancelledSearchMovesNothing) {
  journal([&](TPrehledPohybu& w) {
    search(w, TPohybyHledej::PodleDokladu, QStringLiteral("0000000020"));
    EXPECT_EQ(column(w.Grid, "DEN_DOK"),
              (QStringList{"0000000010", "0000000010", "0000000020", "0000000030", "0000000040"}));
    // The cancelled search has the card option and a full key typed in. Had it run, the index
    // would be KAV and the cursor on document 30, so both checks below would notice.
    search(w, TPohybyHledej::PodleKarty, QStringLiteral("000300"), true);
    EXPECT_EQ(data.ffDenikPujc.indexName(), QStringLiteral("DOK"));
    EXPECT_EQ(currentDok(), QStringLiteral("0000000020"));
  });
}

// November has 30 days, so 31.11.2026 has the form of a date but is none. The search must report
// it and leave both the index and the cursor alone.
TEST_F(PohybyTest, ADateThatIsNoDateKeepsTheSearchOpen) {
  journal([&](TPrehledPohybu& w) {
    expectWindow<TPohybyHledej>(QStringLiteral("TPohybyHledej"), [&](TPohybyHledej& s) {
      // The date search chosen by a click.
      QTest::mouseClick(s.RadioDatum, Qt::LeftButton);
      EXPECT_EQ(s.EditText->editType(), TEditType::ttDate);
      // The click chose the option without the Enter that would move the focus on, so the field is
      // focused by hand.
      s.EditText->setFocus();
      typeKeys(s.EditText, QStringLiteral("31.11.2026"));
      press(Qt::Key_Return);
      EXPECT_TRUE(s.isVisible());
      EXPECT_EQ(messages(), QStringList{QString::fromUtf8(
                                " Chybný formát dat \n„31.11.2026“ není platné datum")});
      // The refused Enter left the modal window open; it has to be closed here for the F5 press to
      // return.
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F5);
    EXPECT_EQ(data.ffDenikPujc.indexName(), QStringLiteral("DAT"));
    EXPECT_EQ(currentDok(), QStringLiteral("0000000030"));
  });
}

TEST_F(PohybyTest, JournalIsGivenBackAsItWasAndNoKeyChangesIt) {
  db::Table& dep = data.ffDenikPujc;
  ASSERT_TRUE(data.OpenffDep(0, QStringLiteral("KAV")));
  // Narrows the table to variant 01 of card 000100, the documents 20 and 40, and last() puts the
  // cursor on 40. The journal must still show all five rows and afterwards bring back this index,
  // range and row.
  dep.setRange({"000100", "01"}, {"000100", "01"});
  dep.last();
  const Snapshot before = snapshot({"DEP", "SKL", "SOR"});
  journal([&](TPrehledPohybu& w) {
    EXPECT_EQ(w.Grid->datasetModel()->rowCount(), 5) << "the whole journal";
    EXPECT_FALSE(w.Grid->deleteAllowed());
    EXPECT_EQ(w.Navigator->button(ui::Navigator::Delete), nullptr);
    // The keys go straight to the focused grid, where a user could try to delete, insert or edit.
    // The snapshots taken before and after show whether one of them got through.
    for (const QKeySequence& k :
         {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Delete),
          QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F4)})
      QTest::keySequence(w.Grid, k);
    // Moves the table to another index and row, so that giving it back is more than leaving it
    // untouched.
    search(w, TPohybyHledej::PodleDokladu, QStringLiteral("0000000030"));
  });
  EXPECT_EQ(snapshot({"DEP", "SKL", "SOR"}), before);
  ASSERT_TRUE(dep.active());
  EXPECT_EQ(dep.indexName(), QStringLiteral("KAV"));
  EXPECT_TRUE(dep.rangeActive());
  EXPECT_EQ(dep["DEN_DOK"].asString(), QStringLiteral("0000000040"));
  // The second half of the rule: a table that was closed before the journal opened must be closed
  // again after it.
  data.CloseffDenikPuj();
  journal([](TPrehledPohybu&) {});
  EXPECT_FALSE(dep.active()) << "closed again when it was closed";
}

TEST_F(PohybyTest, HeightIsReadAndWrittenBack) {
  data.CestaProgramu = dir.path() + QLatin1Char('/');
  QFile ini(dir.filePath(QStringLiteral("Ostrel.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Ostrel]\r\nPohHeight=400\r\n");
  // Closed before the journal opens, so that the height is on disk when the window reads it.
  ini.close();
  journal([&](TPrehledPohybu& w) {
    EXPECT_EQ(w.height(), 400);
    w.resize(w.width(), 310);
  });
  // The new height is written when the window closes, so it can be read back just after journal()
  // has returned.
  EXPECT_EQ(GetIniWinHigh(data.CestaProgramu, 12), 310);
}

// From the stock overview: F11 the variants, F10 the rows of the variant.
TEST_F(PohybyTest, RowsOfOneVariantFromTheVariantList) {
  // Variant 01 of card 000100 has the documents 20 and 40, variant 02 has document 10. One Down
  // press in the variant list must therefore change the rows of the card.
  const struct {
    int down;  // Down presses in the variant list
    QStringList doky;
  } cases[] = {{0, {"0000000020", "0000000040"}}, {1, {"0000000010"}}};
  for (const auto& c : cases) {
    overview([&](TPrehledSkladu& p) {
      // Goes downwards only. Alfa comes first in name order, and the second round opens on the
      // card the first one left.
      while (data.ffSortiment["SOR_KAV"].asString() != QLatin1String("000100"))
        QTest::keyClick(p.DBGrid1, Qt::Key_Down);
      expectWindow<TPrehledVariant>(QStringLiteral("TPrehledVariant"), [&](TPrehledVariant& v) {
        for (int i = 0; i < c.down; ++i) QTest::keyClick(v.Grid, Qt::Key_Down);
        // The windows nest, so each is announced inside the handler of the one that opens it: F11
        // opens the variants, whose handler presses F10 for the card.
        expectWindow<TKartaPohyb>(QStringLiteral("TKartaPohyb"), [&](TKartaPohyb& k) {
          EXPECT_EQ(k.windowTitle(), QStringLiteral("Skladová karta varianty"));
          EXPECT_EQ(k.pos(), v.pos() + QPoint(40, -50));
          EXPECT_EQ(column(k.Grid, "DEN_DOK"), c.doky);
          const auto& cols = k.Grid->datasetModel()->columns();
          ASSERT_EQ(cols.size(), 11u);
          EXPECT_EQ(cols[4].field, QStringLiteral("DEN_HPC"));
          EXPECT_EQ(cols[10].field, QStringLiteral("DEN_PRN"));
          press(Qt::Key_Escape);
        });
        press(Qt::Key_F10);
        EXPECT_EQ(ui::Modal::pending(), 0);
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F11);
    });
  }
  // The table was closed before the overview opened, and the variant's card must not leave it
  // open.
  EXPECT_FALSE(data.ffDenikPujc.active());
}

TEST_F(PohybyTest, VariantWithoutRowsShowsAnEmptyCard) {
  overview([&](TPrehledSkladu& p) {
    expectWindow<TPrehledVariant>(QStringLiteral("TPrehledVariant"), [&](TPrehledVariant&) {
      expectWindow<TKartaPohyb>(QStringLiteral("TKartaPohyb"), [&](TKartaPohyb& k) {
        EXPECT_EQ(k.Grid->datasetModel()->rowCount(), 0);
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F10);
      press(Qt::Key_Escape);
    });
    // The name of card 000900 starts with Zzz and sorts last, so Ctrl+End reaches it. It has a
    // variant but no movement, so F10 must open an empty card rather than none.
    QTest::keyClick(p.DBGrid1, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(data.ffSortiment["SOR_KAV"].asString(), QStringLiteral("000900"));
    press(Qt::Key_F11);
  });
}

// A journal of 70,000 rows: the search by card for a card whose rows lie
// past the first 65,536 rows of the card order lands on its first row, the
// grid's current row and the cursor, at once, and the row gets its place in
// the order after it; on both engines.
class PohybyVelky : public dbtest::OnBothStores<PrehledFixture> {
 protected:
  static constexpr int kKaret = deniky::kVelkyKaret, kRadku = deniky::kVelkyRadku;
  void SetUp() override {
    dbtest::OnBothStores<PrehledFixture>::SetUp();
    // A skip or a fatal failure in the base SetUp ends just that function, so it is asked for here
    // before the store is filled.
    if (IsSkipped() || HasFatalFailure()) return;
    // Card 000001 first, its rows dated backwards: in the card order the
    // newest row of a card comes first.
    ASSERT_TRUE(deniky::Naplnit(data.database(), "DEP", kKaret * kRadku, [](db::Table& t, int i) {
      // The dates fall as i grows within a card: its first row written gets the latest date, its
      // last one 1.1.2026. The card order runs by rising date, so the row written last stands
      // first and differs from the one found by order of writing.
      t["DEN_DAT"] = QDate(2026, 1, 1).addDays(kRadku - 1 - i % kRadku);
      t["DEN_DOK"] = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
      t["DEN_KAV"] = QStringLiteral("%1").arg(i / kRadku + 1, 6, 10, QLatin1Char('0'));
      t["DEN_IND"] = QStringLiteral("01");
      t["DEN_OPE"] = QStringLiteral("001");
      t["DEN_KUS"] = 1.0;
    })) << data.database().lastError().toStdString();
  }
};

TEST_P(PohybyVelky, SearchByCardPastTheFirst65536RowsLandsOnIt) {
  for (const deniky::KartaVelkeho& c : deniky::kZaHranici) {
    SCOPED_TRACE(c.kav);
    journal([&](TPrehledPohybu& w) {
      expectWindow<TPohybyHledej>(QStringLiteral("TPohybyHledej"), [&](TPohybyHledej& s) {
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        EXPECT_EQ(s.volba(), int(TPohybyHledej::PodleKarty));
        press(Qt::Key_Return);
        typeKeys(s.EditText, QString::fromLatin1(c.kav));
        press(Qt::Key_Return);
      });
      press(Qt::Key_F5);
      ASSERT_EQ(ui::Modal::pending(), 0);
      // c.row is the number of rows before the card. Its rows were written as c.row to c.row +
      // kRadku - 1, and the last of them has the earliest date, so that one is expected first.
      const QString dok = QStringLiteral("%1").arg(c.row + kRadku - 1, 10, 10, QLatin1Char('0'));
      db::Table& dep = data.ffDenikPujc;
      EXPECT_EQ(dep.indexName(), QStringLiteral("KAV"));
      EXPECT_EQ(dep["DEN_KAV"].asString(), QString::fromLatin1(c.kav));
      EXPECT_EQ(dep["DEN_DOK"].asString(), dok);
      EXPECT_TRUE(w.Grid->hasFocus());
      // A fatal check inside the helper ends just the helper; the wrapper stops this lambda too,
      // before the key press that relies on the row.
      ASSERT_NO_FATAL_FAILURE(mrizka::StojiNa(w.Grid, "DEN_DOK", dok, c.row, kKaret * kRadku));
      QTest::keyClick(w.Grid, Qt::Key_Up);
      // One row up must be the previous card. For card 4, c.row is 3 * kRadku and the division
      // gives 3, the number of the card above.
      EXPECT_EQ(dep["DEN_KAV"].asString(), QStringLiteral("%1").arg(c.row / kRadku, 6, 10, QLatin1Char('0')));
    });
  }
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

// A TEST_P has no runs of its own; this line creates one for each kind of store.
INSTANTIATE_TEST_SUITE_P(Stores, PohybyVelky, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
