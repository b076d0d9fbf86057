// What is on loan: the loan state of a site opened from the site list, the
// movement card of an account, the breakdowns of a card by site and by
// reservation, their printing, the history file of a site, and that the
// shared tables are given back as they were and nothing can be deleted.

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTest>
#include <QToolButton>

#include "catalogs/pos_prehled.h"
#include "loans/stav_hooks.h"
#include "loans/stavzap.h"
#include "platform/ui/grid.h"
#include "platform/ui/navigator.h"
#include "reports/tdatasestavy.h"
#include "tests/catalogs/odb_fixture.h"
#include "tests/rental/pujc_fixture.h"
#include "tests/support/mrizka.h"

namespace {

class StavZapTest : public PujcFixture {
 protected:
  // Works on the fixture's data and pujc. As a member of the derived class it is destroyed before
  // them, so it does not outlive what it refers to.
  TDataSestavy sestavy{data, pujc};
  QWidget opener;

  void SetUp() override {
    PujcFixture::SetUp();
    // The windows and the report module are reached through these globals, so each must point at
    // the fixture's own object before a window is opened.
    ASSERT_EQ(Data, &data);
    ASSERT_EQ(DataPujc, &pujc);
    ASSERT_EQ(DataSestavy, &sestavy);
    // Fills the static hooks through which the site list and the stock overview open the loan
    // windows; the tests that go through them depend on this call.
    InstallLoanStateHooks();
    addCard("000100", {"01"}, QStringLiteral("Rám lešení"));
    addCard("000200", {"01"}, QStringLiteral("Podlaha"));
    addCard("000300", {"01"}, QStringLiteral("Stojka"));
    addSite("0000042", "001", QStringLiteral("Horák Most"));
    addSite("0000042", "002", QStringLiteral("Horák Hala"));
    addSite("0000042", "003", QStringLiteral("Horák Sklad"));
    addSite("0000043", "001", QStringLiteral("Novák Dům"));
    // Away from the corner of the screen, so that a window placed at 40, 30 from its opener cannot
    // be mistaken for one placed at 40, 30 of the screen.
    opener.move(200, 100);
  }

  void TearDown() override {
    // The hooks are static and would outlive the test, so they are emptied here, before the base
    // takes its modules down.
    TPrehledOdbPob::ZobrazStavZapujcky = {};
    TPrehledOdbPob::HistorieZapujcek = {};
    TDataPujc::RozpisBlokace = {};
    TDataPujc::RozpisZapujceni = {};
    PujcFixture::TearDown();
  }

  // A loan-journal row posted on the day given (the date of entry).
  void post(const char* ext, const char* pos, const char* kav, const char* dok, const char* ope,
            double kus, QDate den = QDate(2026, 12, 15)) {
    // The posting reads the date of entry from the clock; the actual date passed to it lies three
    // days earlier, so the two cannot be confused.
    text::Clock::setFixed(den);
    ASSERT_TRUE(data.ZapisPohybuZap(QString::fromLatin1(ext), QString::fromLatin1(pos),
                                    QStringLiteral("Firma ") + QString::fromLatin1(ext),
                                    QString::fromLatin1(kav), QString::fromLatin1(dok),
                                    QString::fromLatin1(ope), 0, 0, kus, den.addDays(-3)));
    text::Clock::setFixed(QDate(2026, 12, 15));
  }

  // Site 0000042/001 holds two cards, its neighbour site 002 and another
  // customer's site hold the first card too; site 003 has nothing.
  void scenario() {
    // The balances the tests count on: at site 0000042/001 card 000100 comes to 10 - 6 + 3 = 7 and
    // card 000200 to 4; at 0000042/002 card 000100 comes to 2 - 2 = 0; at 0000043/001 they are 5
    // and 1. A change here changes the expected values in several tests.
    post("0000042", "001", "000100", "0000000001", "001", 10, QDate(2026, 12, 10));
    post("0000042", "001", "000200", "0000000001", "001", 4, QDate(2026, 12, 10));
    post("0000042", "001", "000100", "0000000002", "002", -6, QDate(2026, 12, 14));
    // Entered later under an earlier date of entry: the card still lists
    // the account's rows in the order they were written.
    post("0000042", "001", "000100", "0000000003", "001", 3, QDate(2026, 12, 12));
    post("0000042", "002", "000100", "0000000004", "001", 2);
    post("0000042", "002", "000100", "0000000005", "002", -2);
    post("0000043", "001", "000100", "0000000006", "001", 5);
    post("0000043", "001", "000300", "0000000006", "001", 1);
  }

  // Values of one field in every row the window's grid shows.
  static QStringList column(ui::Grid* g, const char* field) { return mrizka::Sloupec(g, field); }
  static QStringList titles(ui::Grid* g) {
    QStringList out;
    for (int c = 0; c < g->model()->columnCount(); ++c)
      out << g->model()->headerData(c, Qt::Horizontal).toString();
    return out;
  }

  // Stands the site table on the site as the site list does.
  void standOnSite(const QString& ext, const QString& pos) {
    // The range holds the table to one customer and findKey then picks the site. The table is left
    // open on purpose, as the loan windows take the site from its current row; the caller closes
    // it.
    db::Table& pob = data.ffOdbPob;
    ASSERT_TRUE(TData::OpenTable(pob, QStringLiteral("KOD")));
    pob.setRange({ext, QStringLiteral("000")}, {ext, QStringLiteral("999")});
    ASSERT_TRUE(pob.findKey({ext, pos}));
  }

  // The site list of a customer standing on a site; act does what the user
  // does there, then Esc.
  void runSiteList(const QString& ext, const QString& pos,
                   const std::function<void(TPrehledOdbPob&)>& act) {
    // The site table has to stand on its row before the list is made and run, since the list works
    // over that same table.
    standOnSite(ext, pos);
    TPrehledOdbPob list;
    list.KodOdberatele = ext;
    list.move(150, 120);
    // Windows opened from the list are answered by expectations that act queues itself, while the
    // list is already running.
    ui::Modal::expect(QStringLiteral("TPrehledOdbPob"), [&](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      act(list);
      QTest::keyClick(list.Grid, Qt::Key_Escape);
      return ui::Modal::OwnResult;
    });
    ui::Modal::run(list);
    // Closes what standOnSite opened, so that the next case starts with the site table closed.
    TData::CloseTable(data.ffOdbPob);
  }

  // The next window of class W is answered by act, then Esc.
  template <class W>
  static void expectList(const std::function<void(W&)>& act) {
    // Must be called before the key or the function that opens the window, because that returns
    // only after the window has closed. For a window opened from another one, the call belongs
    // inside the outer window's act.
    mrizka::Seznam<W>(act);
  }

  // One row of the movement card: the pieces moved, the balance after them and the document. The
  // quantities in these tests are whole numbers, which a double holds exactly, so the plain
  // comparison is enough.
  struct Pohyb {
    double kus, sta;
    QString dok;
    bool operator==(const Pohyb&) const = default;
  };
  static std::vector<Pohyb> movements(ui::Grid* g) {
    std::vector<Pohyb> out;
    // The three columns are read one by one and joined by row number, which works because each
    // gives one value for each row shown.
    const QStringList kus = column(g, "ZAP_KUS"), sta = column(g, "ZAP_STA"),
                      dok = column(g, "ZAP_DOK");
    for (int i = 0; i < kus.size(); ++i)
      out.push_back({kus[i].toDouble(), sta[i].toDouble(), dok[i]});
    return out;
  }
};

TEST_F(StavZapTest, SiteLoanStateListsTheAccountsOfThatSiteOnly) {
  scenario();
  struct Case {
    const char* ext;
    const char* pos;
    QStringList karty;
    QStringList kusy;
  };
  const Case cases[] = {
      {"0000042", "001", {"000100", "000200"}, {"7", "4"}},
      {"0000042", "002", {"000100"}, {"0"}},  // an account back at 0 stays listed
      {"0000043", "001", {"000100", "000300"}, {"5", "1"}},
      {"0000042", "003", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ext) + "/" + c.pos);
    // The checks sit in the window's handler and would be skipped silently if the window never
    // came, so its runs are counted and compared after the list closes.
    int shown = 0;
    runSiteList(QString::fromLatin1(c.ext), QString::fromLatin1(c.pos), [&](TPrehledOdbPob& s) {
      expectList<TPrehledStavuZap>([&](TPrehledStavuZap& w) {
        ++shown;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Přehled zápůjčky - aktuální stav"));
        // The offset is measured from the site list, which runSiteList has moved, and not from the
        // screen.
        EXPECT_EQ(w.pos() - s.pos(), QPoint(40, 30));
        EXPECT_EQ(column(w.Grid, "SKL_KAV"), c.karty);
        EXPECT_EQ(column(w.Grid, "SKL_STA"), c.kusy);
        EXPECT_EQ(titles(w.Grid),
                  (QStringList{"Karta", QStringLiteral("Název"), "Stav.", QStringLiteral("Poč.")}));
        // At least the window's 64 pixels, and the whole name of 30 characters.
        EXPECT_GE(w.Grid->columnWidth(1), 64);
        EXPECT_GE(w.Grid->columnWidth(1), w.Grid->fontMetrics().averageCharWidth() * 30);
        // The customer and site tables stand on the site's customer and site.
        EXPECT_EQ(data.ffOdberatele["EXT_KOD"].asString(), QString::fromLatin1(c.ext));
        EXPECT_EQ(data.ffOdbPob["POS_KOD"].asString(), QString::fromLatin1(c.pos));
      });
      // F10 in the site list goes through the installed hook; the key press returns when the loan
      // window is closed, so the tables can be checked afterwards.
      QTest::keyClick(s.Grid, Qt::Key_F10);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(data.ffSkladPujc.active()) << "the accounts are closed again";
    EXPECT_FALSE(data.ffOdberatele.active()) << "the customer table is closed again";
  }
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

TEST_F(StavZapTest, MovementCardShowsTheAccountsRowsWithTheRunningBalance) {
  scenario();
  // An account that exists without any journal row.
  put("SKP", {{"SKL_EXT", "0000042"}, {"SKL_POS", "001"}, {"SKL_KAV", "000300"},
              {"SKL_NAC", "Stojka"}, {"SKL_STA", 0.0}});
  struct Case {
    int down;  // rows below the first account of the site
    std::vector<Pohyb> rows;
  };
  // The balance runs in the order of writing: 10, then 10 - 6 = 4, then 4 + 3 = 7. By date of
  // entry the row of 12.12. would come before that of 14.12. and the balances would read 10, 13,
  // 7. The third account has no movements, and its card still opens, empty.
  const Case cases[] = {
      {0, {{10, 10, "0000000001"}, {-6, 4, "0000000002"}, {3, 7, "0000000003"}}},
      {1, {{4, 4, "0000000001"}}},
      {2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.down);
    int cards = 0;
    runSiteList("0000042", "001", [&](TPrehledOdbPob& s) {
      expectList<TPrehledStavuZap>([&](TPrehledStavuZap& w) {
        // The accounts are listed by card, so the number of Down presses picks 000100, 000200 or
        // 000300.
        for (int i = 0; i < c.down; ++i) QTest::keyClick(w.Grid, Qt::Key_Down);
        expectList<TKartaZapujcky>([&](TKartaZapujcky& k) {
          ++cards;
          EXPECT_EQ(k.windowTitle(), QStringLiteral("Karta zápůjčky"));
          EXPECT_EQ(k.pos() - w.pos(), QPoint(40, 30));
          EXPECT_EQ(movements(k.Grid), c.rows);
          EXPECT_EQ(titles(k.Grid).first(), QStringLiteral("Datum"));
          EXPECT_EQ(titles(k.Grid).size(), 10);
        });
        QTest::keyClick(w.Grid, Qt::Key_F10);
        // The journal was closed before the card opened it, so it has to be closed as soon as the
        // card is left, while the account list is still open.
        EXPECT_FALSE(data.ffZapujDen.active()) << "the journal is closed again";
      });
      QTest::keyClick(s.Grid, Qt::Key_F10);
    });
    EXPECT_EQ(cards, 1);
  }
}

TEST_F(StavZapTest, MovementCardGivesTheJournalBackAsItWas) {
  scenario();
  struct Case {
    bool open;
    const char* index;
    bool range;
  };
  // The three states the journal can be found in: closed, open without a range, and open with one.
  // The indexes differ from KAV, which the card itself uses, so an index that was not put back
  // shows.
  const Case cases[] = {{false, "", false}, {true, "DOK", false}, {true, "DAT", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    db::Table& zap = data.ffZapujDen;
    QString dok;
    if (c.open) {
      ASSERT_TRUE(data.OpenffZapujDen(0, QString::fromLatin1(c.index)));
      // Keeps the three rows entered from 10. to 12.12. out of the eight in the journal, and the
      // row of 14.12. drops out.
      if (c.range) zap.setRange({QDate(2026, 12, 10)}, {QDate(2026, 12, 12)});
      zap.first();
      zap.next();
      dok = zap["ZAP_DOK"].asString();
    }
    // The loan window is opened directly here, without the site list, so the site table must be
    // put on its row by hand.
    standOnSite("0000042", "001");
    expectList<TPrehledStavuZap>([&](TPrehledStavuZap& w) {
      expectList<TKartaZapujcky>([&](TKartaZapujcky& k) {
        EXPECT_EQ(zap.indexName(), QStringLiteral("KAV"));
        // All three movements of the account are shown, also the one of 14.12. that the caller's
        // range leaves out.
        EXPECT_EQ(movements(k.Grid).size(), 3u);
      });
      // The button opens the same card as F10 does.
      QTest::mouseClick(w.ButtonKarta, Qt::LeftButton);
    });
    ZobrazStavZapujcky(&opener, 40, 30);
    EXPECT_EQ(ui::Modal::pending(), 0);
    // Has to hold before the index and the row are asked for, as a closed journal has neither to
    // compare.
    ASSERT_EQ(zap.active(), c.open);
    if (c.open) {
      EXPECT_EQ(zap.indexName(), QString::fromLatin1(c.index));
      EXPECT_EQ(zap.rangeActive(), c.range);
      EXPECT_EQ(zap["ZAP_DOK"].asString(), dok);
      // The test opened the journal itself, so it closes it too; otherwise the next case would
      // start with it open.
      zap.close();
    }
    TData::CloseTable(data.ffOdbPob);
  }
}

TEST_F(StavZapTest, OpenersGiveTheirTablesBack) {
  scenario();
  // One line reserving 2 pieces, so that the reservation breakdown has a row to show.
  put("PBP", {{"BLO_DOK", "0000000007"}, {"BLO_KAV", "000100"}, {"BLO_KUS", 2.0}});
  struct Case {
    const char* name;
    db::Dataset* table;
    const char* index;
    std::function<void()> open;
  };
  // Each opener is paired with the table it borrows and an index for the caller to hold it on. The
  // openers queue the answer to their window themselves, because each of them is run twice.
  const Case cases[] = {
      {"RozpisStavuZap", &data.ffSkladPujc, "KAV",
       [&] {
         expectList<TRozpisStavuZap>([](TRozpisStavuZap&) {});
         RozpisStavuZap(&opener, QStringLiteral("000100"));
       }},
      {"RozpisStavuBlo", &pujc.ffPujcBlokPol, "DO1",
       [&] {
         expectList<TRozpisStavuBlo>([](TRozpisStavuBlo&) {});
         RozpisStavuBlo(&opener, QStringLiteral("000100"));
       }},
      {"ZobrazStavZapujcky", &data.ffSkladPujc, "PUJ",
       [&] {
         standOnSite("0000043", "001");
         expectList<TPrehledStavuZap>([](TPrehledStavuZap&) {});
         ZobrazStavZapujcky(&opener, 40, 30);
         TData::CloseTable(data.ffOdbPob);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closed before: closed after.
    c.open();
    // First run: the opener found the table closed and must not leave it open.
    EXPECT_FALSE(c.table->active());
    // Open on another index and row: the same afterwards, without a filter.
    auto& t = static_cast<db::Table&>(*c.table);
    ASSERT_TRUE(TData::OpenTable(t, QString::fromLatin1(c.index)));
    t.last();
    // The row id names the record whatever index is in use, so it can be compared after the order
    // has been changed and put back. The last of the five accounts is taken, so a cursor left on
    // the first one is noticed.
    const qint64 row = t.rowId();
    c.open();
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.indexName(), QString::fromLatin1(c.index));
    // The window narrows the table to the rows it lists; what it set must not stay behind for a
    // caller who had no range or filter.
    EXPECT_FALSE(t.rangeActive());
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(t.rowId(), row);
    t.close();
  }
}

TEST_F(StavZapTest, CardBreakdownListsTheSitesHoldingPiecesAndOpensTheirCards) {
  scenario();
  int cards = 0;
  expectList<TRozpisStavuZap>([&](TRozpisStavuZap& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Rozpis zápůjčení položky"));
    // No offset is passed to this opener, so the 40, 30 is its own; ZobrazStavZapujcky takes it as
    // arguments instead.
    EXPECT_EQ(w.pos() - opener.pos(), QPoint(40, 30));
    // Site 0000042/002 holds nothing any more; other cards are not listed.
    EXPECT_EQ(column(w.Grid, "SKL_EXT"), (QStringList{"0000042", "0000043"}));
    EXPECT_EQ(column(w.Grid, "SKL_POS"), (QStringList{"001", "001"}));
    EXPECT_EQ(column(w.Grid, "SKL_STA"), (QStringList{"7", "5"}));
    // The firm is the text given at the posting, "Firma " and the customer's number, and not the
    // name of the site such as "Horák Most".
    EXPECT_EQ(column(w.Grid, "SKL_FIR"), (QStringList{"Firma 0000042", "Firma 0000043"}));
    // Moves to the second site, so the card opened next must follow the current row: site
    // 0000043/001 has a single movement of 5 pieces, the other site has three.
    QTest::keyClick(w.Grid, Qt::Key_Down);
    expectList<TKartaZapujcky>([&](TKartaZapujcky& k) {
      ++cards;
      EXPECT_EQ(movements(k.Grid), (std::vector<Pohyb>{{5, 5, "0000000006"}}));
      EXPECT_EQ(column(k.Grid, "ZAP_EXT"), QStringList{"0000043"});
    });
    QTest::keyClick(w.Grid, Qt::Key_F10);
  });
  // As the stock overview opens it for its current card.
  ASSERT_TRUE(TDataPujc::RozpisZapujceni);
  // Called through the hook and not by name, so the test also covers that InstallLoanStateHooks
  // has set it.
  TDataPujc::RozpisZapujceni(&opener, QStringLiteral("000100"));
  EXPECT_EQ(cards, 1);
  EXPECT_FALSE(data.ffSkladPujc.active());
  EXPECT_FALSE(data.ffZapujDen.active());
}

TEST_F(StavZapTest, ReservationBreakdownListsTheCardsLinesStillReserving) {
  // Of the four lines two must be listed: document 2 reserves 0 pieces any more and document 4
  // belongs to another card.
  const struct {
    const char *dok, *kav;
    double kus;
  } lines[] = {{"0000000001", "000100", 5}, {"0000000002", "000100", 0},
               {"0000000003", "000100", 2}, {"0000000004", "000200", 4}};
  for (const auto& l : lines)
    put("PBP", {{"BLO_DOK", l.dok}, {"BLO_KAV", l.kav}, {"BLO_KUS", l.kus},
                {"BLO_ODB", "Horák"}, {"BLO_PC1", 1.5}});
  expectList<TRozpisStavuBlo>([&](TRozpisStavuBlo& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Rozpis blokace položky"));
    EXPECT_EQ(w.pos() - opener.pos(), QPoint(40, 30));
    EXPECT_EQ(column(w.Grid, "BLO_DOK"), (QStringList{"0000000001", "0000000003"}));
    EXPECT_EQ(mrizka::Texty(w.Grid, "BLO_KUS"), (QStringList{"5", "2"})) << "whole pieces";
    // This list has neither a movement card nor a print. The buttons are null here, so code shared
    // by these windows has to reckon with that.
    EXPECT_EQ(w.ButtonKarta, nullptr);
    EXPECT_EQ(w.ButtonTisk, nullptr);
  });
  // As the stock overview opens it for its current card.
  ASSERT_TRUE(TDataPujc::RozpisBlokace);
  TDataPujc::RozpisBlokace(&opener, QStringLiteral("000100"));
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_FALSE(pujc.ffPujcBlokPol.active());
}

// F8 and "F8 Tisk" print the accounts the window shows, to the preview with
// one copy, and the list stays on the row the user stands on.
TEST_F(StavZapTest, PrintRunsTheReportOverTheShownAccountsToThePreview) {
  scenario();
  struct Case {
    int report;
    std::function<void()> open;
    QStringList lines;  // the printed rows and the end line
  };
  // The end lines count different things: the site's list counts its accounts, 2, while the card's
  // breakdown adds up the pieces, 7 + 5 = 12. The empty text is the blank line printed before the
  // end line.
  const Case cases[] = {
      {38,
       [&] {
         standOnSite("0000042", "001");
         ZobrazStavZapujcky(&opener, 40, 30);
         TData::CloseTable(data.ffOdbPob);
       },
       {QString::fromUtf8("[000100][Rám lešení][7]"), "[000200][Podlaha][4]", "",
        QString::fromUtf8("[Celkem 2 položek]")}},
      {40, [&] { RozpisStavuZap(&opener, QStringLiteral("000100")); },
       {"[0000042/001][Firma 0000042][7]", "[0000043/001][Firma 0000043][5]", "",
        QString::fromUtf8("[Celkem půjčeno 12 položek]")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    sestavy.Behy.clear();
    // Set on purpose to the opposite of what is expected, printer, three copies and the setup on,
    // so the checks below prove that the print sets its own values and does not just inherit
    // suitable ones.
    sestavy.Sestavy.DefaultDest = TReportSystem::rdPrinter;
    sestavy.Sestavy.Copies = 3;
    sestavy.Sestavy.SystemSetups = true;
    ui::Modal::expect(QString(), [&](QDialog& d) {
      // The two cases open different windows, so the handler works through the class they share.
      auto* w = dynamic_cast<TStavZapSeznam*>(&d);
      EXPECT_NE(w, nullptr);
      if (!w) return int(ui::mrCancel);
      EXPECT_TRUE(activate(&d));
      // The report goes through the same rows as the list. Standing on the second row shows
      // whether the print puts the cursor back, which the first row could hide.
      QTest::keyClick(w->Grid, Qt::Key_Down);
      QTest::keyClick(w->Grid, Qt::Key_F8);
      EXPECT_EQ(w->Grid->datasetModel()->currentRow(), 1) << "the list has not moved";
      QTest::mouseClick(w->ButtonTisk, Qt::LeftButton);
      EXPECT_EQ(w->Grid->datasetModel()->currentRow(), 1);
      QTest::keyClick(w->Grid, Qt::Key_Escape);
      return int(ui::Modal::OwnResult);
    });
    c.open();
    // One run from F8 and one from the button; both must give the same report.
    ASSERT_EQ(sestavy.Behy.size(), 2);
    for (const auto& b : sestavy.Behy) {
      EXPECT_EQ(b.parametry.CisloSestavy, c.report);
      EXPECT_EQ(b.cil, int(TReportSystem::rdPreview));
      EXPECT_EQ(b.kopie, 1);
      // The heading is cut off up to the first row whose text begins with "[0", as a card or
      // customer number does, and empty lines are cut from the end. The blank line before the
      // total lies between them and stays.
      QStringList rows = b.text().split('\n');
      while (!rows.isEmpty() && !rows.first().startsWith(QStringLiteral("[0"))) rows.removeFirst();
      while (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
      EXPECT_EQ(rows, c.lines) << b.text().toStdString();
    }
    EXPECT_FALSE(sestavy.Sestavy.SystemSetups);
    EXPECT_TRUE(ui::Messages::texts().isEmpty());
  }
}

TEST_F(StavZapTest, NoKeyDeletesOrAddsRows) {
  scenario();
  put("PBP", {{"BLO_DOK", "0000000007"}, {"BLO_KAV", "000100"}, {"BLO_KUS", 2.0}});
  const QStringList keys{"SKP", "ZAP", "PBP", "SOR"};
  const Snapshot before = snapshot(keys);
  // F8 is not among the keys, as it prints in these lists, and F10 is pressed separately to open
  // the card.
  const QKeySequence presses[] = {QKeySequence(Qt::Key_Delete),
                                  QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                  QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_F2),
                                  QKeySequence(Qt::Key_F4)};
  // Takes the class the windows share, so one set of checks serves the lists and the movement card
  // alike.
  auto pressAll = [&](TStavZapSeznam& w) {
    EXPECT_FALSE(w.Grid->deleteAllowed());
    EXPECT_EQ(w.Navigator->button(ui::Navigator::Delete), nullptr);
    EXPECT_EQ(w.Navigator->button(ui::Navigator::Insert), nullptr);
    for (const QKeySequence& k : presses) QTest::keySequence(w.Grid, k);
    // The grid must show as many rows as its dataset counts after the keys: no row hidden by a
    // delete, no empty one begun by an insert.
    EXPECT_EQ(w.Grid->datasetModel()->rowCount(), w.Grid->dataset()->recordCount());
  };
  int windows = 0;
  expectList<TRozpisStavuZap>([&](TRozpisStavuZap& w) {
    ++windows;
    pressAll(w);
    expectList<TKartaZapujcky>([&](TKartaZapujcky& k) {
      ++windows;
      pressAll(k);
    });
    // Pressed after pressAll, so it also shows that the list still works on its current row once
    // the refused keys are through.
    QTest::keyClick(w.Grid, Qt::Key_F10);
  });
  RozpisStavuZap(&opener, QStringLiteral("000100"));
  expectList<TRozpisStavuBlo>([&](TRozpisStavuBlo& w) {
    ++windows;
    pressAll(w);
  });
  RozpisStavuBlo(&opener, QStringLiteral("000100"));
  standOnSite("0000042", "001");
  expectList<TPrehledStavuZap>([&](TPrehledStavuZap& w) {
    ++windows;
    pressAll(w);
  });
  ZobrazStavZapujcky(&opener, 40, 30);
  // Two breakdowns, one movement card and the site's loan state; fewer would mean that some checks
  // never ran.
  EXPECT_EQ(windows, 4);
  EXPECT_EQ(snapshot(keys), before);
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
  // The same four windows are all that was opened, so none of the keys brought up an editor or a
  // question.
  EXPECT_EQ(ui::Modal::shown().size(), 4) << ui::Modal::shown().join(',').toStdString();
}

TEST_F(StavZapTest, SiteHistoryFileIsWrittenSilently) {
  // The loan headers are stored separately from the journal rows that scenario() posts. The second
  // one belongs to the neighbouring site, so its document 4 must be missing from the file.
  header("PUJ", "0000000001", "0000042", "001", QDate(2026, 12, 1));
  header("PUJ", "0000000004", "0000042", "002", QDate(2026, 12, 2));
  scenario();
  runSiteList("0000042", "001", [&](TPrehledOdbPob& s) {
    QTest::keyClick(s.Grid, Qt::Key_F12, Qt::ControlModifier);
  });
  // The name is made of the customer's and the site's number, so each site has a file of its own.
  QFile f(QDir(documents()).filePath(QStringLiteral("Historie0000042_001.txt")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  // Each line has quoted fields parted by commas: card, document, operation and pieces. The
  // quantity is that of the movement, 10, and not the balance of 7.
  EXPECT_TRUE(text.contains("\"000100\",\"0000000001\",\"001\",\"10\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("\"000200\",\"0000000001\",\"001\",\"4\"")) << text.toStdString();
  EXPECT_FALSE(text.contains("0000000004")) << "another site's loan";
  // The site list is the only window shown: the file is written without a question before it or a
  // notice after it.
  EXPECT_EQ(ui::Modal::shown(), QStringList{"TPrehledOdbPob"});
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
}

}  // namespace
