// The stock overview of the rental store opened from the main window: its
// columns, the remembered card, a new card (F2), a changed card (F4) and
// its right, a failed store, the search (F5), the variants (F11), the sites
// holding a card (F12) and the recount of the reserved quantity with the
// reservation lines (F9), each giving the shared tables back as they were.

#include <sqlite3.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRadioButton>

#include "catalogs/soredit.h"
#include "catalogs/sortiment.h"
#include "catalogs/varianty.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/config.h"
#include "loans/stavzap.h"
#include "platform/ui/navigator.h"
#include "reports/ses_sklad_dialogy.h"
#include "reports/vybertiskudokladu.h"
#include "tests/stock/prehled_fixture.h"

namespace {

class PrehledSkladuTest : public PrehledFixture {
 protected:
  void SetUp() override {
    PrehledFixture::SetUp();
    addCard("000100", {"01", "02"}, QStringLiteral("Rám lešení"));
    addCard("000200", {"01"}, QStringLiteral("Bednění panel"));
    addCard("000300", {"01", "1", "100"}, QStringLiteral("Stojka"));
    addCard("000400", {"01"}, QStringLiteral("Zábradlí"));
    setFields("SOR", {"000100"},
              {{"SOR_MAJ", 20.0},
               {"SOR_PUJ", 7.0},
               {"SOR_PBL", 3.0},
               {"SOR_STA", 4.0},
               {"SOR_PC3", 2.5},
               {"SOR_PC4", 3.75},
               {"SOR_SKU", "010"}});
    setFields("SOR", {"000200"}, {{"SOR_MAJ", 5.0}, {"SOR_SKU", "020"}});
    setFields("SOR", {"000300"}, {{"SOR_MAJ", 8.0}, {"SOR_PUJ", 8.0}, {"SOR_OLD", true}});
  }

  // Rows of the raw store, to make a store step fail.
  struct Trigger {
    sqlite3* raw = nullptr;
    Trigger(const QString& folder, const QString& sql) {
      sqlite3_open(QDir(folder).filePath("dravix.db").toUtf8().constData(), &raw);
      sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    ~Trigger() {
      sqlite3_exec(raw, "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
      sqlite3_close(raw);
    }
  };
  QString refuse(const char* when) {
    return QStringLiteral(
               "CREATE TRIGGER refuse BEFORE %1 ON \"%2\" "
               "BEGIN SELECT RAISE(ABORT, 'karta zamčena'); END")
        .arg(QString::fromLatin1(when), data.database().physicalName("SOR"));
  }

  QString current() { return data.ffSortiment["SOR_KAV"].asString(); }
  // Moves the overview's list to the card (by the arrow keys).
  void goTo(TPrehledSkladu& w, const char* kav) {
    QTest::keyClick(w.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 10 && current() != QLatin1String(kav); ++i)
      QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    ASSERT_EQ(current(), QString::fromLatin1(kav));
  }
};

TEST_F(PrehledSkladuTest, ColumnsShowWhatIsOwnedLentReservedAndFree) {
  overview([&](TPrehledSkladu& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Přehled skladu půjčovny"));
    EXPECT_EQ(w.pos(), hlavni.pos() + QPoint(0, 20));
    const struct {
      const char* title;
      int width;  // 0: not set
    } cols[] = {{"Karta", 41},       {"Název", 181},     {"Skup.", 33},     {"V majetku", 54},
                {"Půjčeno", 54},     {"Rez.Půj.", 54},   {"K zápůjč.", 54}, {"K prodeji", 54},
                {"PC Int./den", 63}, {"PC Ext./den", 0}, {"DPH", 31},       {"Skl.pol.", 40},
                {"Vyřazeno", 0}};
    ASSERT_EQ(w.DBGrid1->model()->columnCount(), 13);
    for (int c = 0; c < 13; ++c) {
      EXPECT_EQ(header(w.DBGrid1, c), QString::fromUtf8(cols[c].title)) << c;
      // The designed width, or wider where the values or the title need it
      // (and the columns of the first screen share the room at its edge).
      EXPECT_GE(w.DBGrid1->columnWidth(c), cols[c].width) << c;
      EXPECT_GE(w.DBGrid1->columnWidth(c), w.DBGrid1->columnWidthFor(c)) << c;
    }
    // The cards in name order, with the free quantity owned - lent - reserved.
    EXPECT_EQ(column(w.DBGrid1, 0), (QStringList{"000200", "000100", "000300", "000400"}));
    using Cisla = std::vector<double>;
    EXPECT_EQ(numbers(w.DBGrid1, "SOR_MAJ"), (Cisla{5, 20, 8, 0}));
    EXPECT_EQ(numbers(w.DBGrid1, "SOR_PUJ"), (Cisla{0, 7, 8, 0}));
    EXPECT_EQ(numbers(w.DBGrid1, "SOR_PBL"), (Cisla{0, 3, 0, 0}));
    EXPECT_EQ(numbers(w.DBGrid1, "SOR_VOL"), (Cisla{5, 10, 0, 0}));
    EXPECT_EQ(numbers(w.DBGrid1, "SOR_STA"), (Cisla{0, 4, 0, 0}));
    EXPECT_EQ(numbers(w.DBGrid1, "SOR_PC3"), (Cisla{0, 2.5, 0, 0}));
    EXPECT_EQ(numbers(w.DBGrid1, "SOR_PC4"), (Cisla{0, 3.75, 0, 0}));
    EXPECT_EQ(column(w.DBGrid1, "SOR_OLD"), (QStringList{"", "", "true", ""}));
    // What the grid shows of the free quantity of "Rám lešení".
    EXPECT_EQ(w.DBGrid1->model()->index(1, 6).data().toString(), QStringLiteral("10"));
    EXPECT_EQ(current(), QStringLiteral("000200"));
    EXPECT_TRUE(w.DBGrid1->hasFocus());
    // Moving in the list moves the shared card table.
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("000300"));
    EXPECT_FALSE(w.Button1->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(w.Button5->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(w.Button6->focusPolicy() & Qt::TabFocus);
  });
  EXPECT_FALSE(data.ffSortiment.active()) << "the card table is closed with the overview";
  // The next opening stands on the card the user left.
  overview([&](TPrehledSkladu& w) {
    EXPECT_EQ(current(), QStringLiteral("000300"));
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 2);
  });
}

TEST_F(PrehledSkladuTest, NewCardGetsItsFirstVariantAndTheListStandsOnIt) {
  overview([&](TPrehledSkladu& w) {
    expectWindow<TSorEdit>(QStringLiteral("TSorEdit"), [&](TSorEdit& e) {
      EXPECT_TRUE(e.NovaKarta);
      EXPECT_EQ(e.pos(), w.pos() + QPoint(90, 30));
      typeInto(e.EditLumeta1, QStringLiteral("000500"));
      typeInto(e.EditLumeta3, QStringLiteral("Kotva"), Qt::Key_unknown);
      e.EditLumeta13->setText(QStringLiteral("12,5"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      EXPECT_FALSE(e.isVisible());
    });
    press(Qt::Key_F2);
    EXPECT_EQ(current(), QStringLiteral("000500"));
    EXPECT_EQ(column(w.DBGrid1, 0),
              (QStringList{"000200", "000500", "000100", "000300", "000400"}));
    EXPECT_TRUE(w.DBGrid1->hasFocus());
  });
  EXPECT_EQ(fieldOf("SOR", "KAV", {"000500"}, "SOR_NAC").toString(), QStringLiteral("Kotva"));
  EXPECT_EQ(CatalogFixture::column("SKL", "SKL_IND", "KAV").count(), 8);
  EXPECT_DOUBLE_EQ(fieldOf("SKL", "KAV", {"000500", "01"}, "SKL_SNC").toDouble(), 12.5);
  EXPECT_EQ(fieldOf("SKL", "KAV", {"000500", "01"}, "SKL_POZ").toString(),
            QStringLiteral("Založeno 15.12.2026"));
}

TEST_F(PrehledSkladuTest, ChangeOfACardNeedsRight002AskedAtEveryF4) {
  for (const bool pravo : {false, true}) {
    SCOPED_TRACE(pravo);
    grant("002", pravo ? 1 : 0);
    overview([&](TPrehledSkladu& w) {
      EXPECT_EQ(w.Button2->isEnabled(), pravo);
      goTo(w, "000100");
      if (pravo)
        expectWindow<TSorEdit>(QStringLiteral("TSorEdit"), [&](TSorEdit& e) {
          EXPECT_FALSE(e.NovaKarta);
          EXPECT_EQ(e.EditLumeta1->text(), QStringLiteral("000100"));
          typeInto(e.EditLumeta3, QStringLiteral("Rám lešení 2 m"), Qt::Key_unknown);
          QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
        });
      press(Qt::Key_F4);
      EXPECT_EQ(ui::Modal::pending(), 0);
      EXPECT_TRUE(w.DBGrid1->hasFocus());
      // The right taken away while the overview is open: F4 does nothing.
      grant("002", 0);
      press(Qt::Key_F4);
      EXPECT_FALSE(w.Button2->isEnabled());
    });
    EXPECT_EQ(fieldOf("SOR", "KAV", {"000100"}, "SOR_NAC").toString(),
              pravo ? QStringLiteral("Rám lešení 2 m") : QStringLiteral("Rám lešení"));
    EXPECT_EQ(ui::Modal::shown().count(QStringLiteral("TSorEdit")), pravo ? 1 : 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ui::Modal::reset();
  }
}

// A card that cannot be stored: the reason is shown and the editor stays
// open with what was typed; nothing is stored.
TEST_F(PrehledSkladuTest, FailedStoreShowsTheReasonAndKeepsTheEditor) {
  const struct {
    const char* when;
    int key;
  } cases[] = {{"INSERT", Qt::Key_F2}, {"UPDATE", Qt::Key_F4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    const auto before = snapshot({"SOR", "SKL"});
    overview([&](TPrehledSkladu& w) {
      goTo(w, "000400");
      Trigger t(dir.path(), refuse(c.when));
      expectWindow<TSorEdit>(QStringLiteral("TSorEdit"), [&](TSorEdit& e) {
        if (e.NovaKarta) typeInto(e.EditLumeta1, QStringLiteral("000600"));
        typeInto(e.EditLumeta3, QStringLiteral("Síť"), Qt::Key_unknown);
        QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
        EXPECT_TRUE(e.isVisible());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Kartu nelze uložit: ")))
            << messages()[0].toStdString();
        EXPECT_TRUE(messages()[0].contains(QStringLiteral("karta zamčena")));
        EXPECT_EQ(e.EditLumeta3->text(), QStringLiteral("Síť"));
        QTest::mouseClick(e.ButtonStorno, Qt::LeftButton);
      });
      press(c.key);
      EXPECT_EQ(current(), QStringLiteral("000400"));
    });
    EXPECT_EQ(snapshot({"SOR", "SKL"}), before);
    ui::Messages::clearRecorded();
  }
}

TEST_F(PrehledSkladuTest, SearchLeavesTheListOnTheCardFound) {
  overview([&](TPrehledSkladu& w) {
    expectWindow<TSorHle>(QStringLiteral("TSorHle"), [&](TSorHle& s) {
      typeKeys(s.EditText, QStringLiteral("sto"));
      QTest::keyClick(s.EditText, Qt::Key_Return);
    });
    press(Qt::Key_F5);
    EXPECT_EQ(current(), QStringLiteral("000300"));
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 2);
    EXPECT_TRUE(w.DBGrid1->hasFocus());
  });
}

// The overview opens in name order every time, on the card last chosen:
// also when that card was chosen in a list ordered by number (a search by
// number, a document's item picker) or the table is open on another index.
TEST_F(PrehledSkladuTest, OpensInNameOrderOnTheCardLastChosen) {
  struct Case {
    const char* name;
    const char* index;   // of the table when the card was chosen
    bool otevrena;       // the table stays open (a document window uses it)
  } cases[] = {{"chosen by number", "KAV", false}, {"table open on numbers", "KAV", true},
               {"chosen by name", "NAC", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::Table& sor = data.ffSortiment;
    ASSERT_TRUE(data.OpenffSor(0, QString::fromLatin1(c.index)));
    ASSERT_TRUE(sor.findKey(c.index == QLatin1String("KAV") ? QVariantList{"000300"}
                                                             : QVariantList{"Stojka"}));
    ASSERT_TRUE(data.SetLastSor());
    if (!c.otevrena) sor.close();
    QStringList poradi;
    QString index, karta;
    overview([&](TPrehledSkladu& w) {
      index = sor.indexName();
      karta = current();
      QTest::keyClick(w.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
      for (int i = 0; i < 4; ++i, QTest::keyClick(w.DBGrid1, Qt::Key_Down)) poradi << current();
    });
    EXPECT_EQ(index, QStringLiteral("NAC"));
    EXPECT_EQ(karta, QStringLiteral("000300"));
    EXPECT_EQ(poradi, (QStringList{"000200", "000100", "000300", "000400"}));
    if (sor.active()) sor.close();
  }
}

// F11 lists every variant of the card (codes of one, two and three
// characters) and gives the variant table back as it found it.
TEST_F(PrehledSkladuTest, VariantsOfTheCurrentCard) {
  db::Table& skl = data.ffSklad;
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open);
    if (open) {
      ASSERT_TRUE(data.OpenffSkl(0, QStringLiteral("KAV")));
      skl.setRange({"000100"}, {"000100"});
      skl.last();
    }
    overview([&](TPrehledSkladu& w) {
      goTo(w, "000300");
      expectWindow<TPrehledVariant>(QStringLiteral("TPrehledVariant"), [&](TPrehledVariant& v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Přehled variant karty 000300"));
        EXPECT_EQ(v.pos(), w.pos() + QPoint(110, 90));
        EXPECT_EQ(column(v.Grid, "SKL_IND"), (QStringList{"01", "1", "100"}));
        EXPECT_EQ(column(v.Grid, "SKL_KAV"), (QStringList{"000300", "000300", "000300"}));
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F11);
      EXPECT_TRUE(w.DBGrid1->hasFocus());
    });
    EXPECT_EQ(skl.active(), open);
    if (open) {
      EXPECT_TRUE(skl.rangeActive());
      EXPECT_EQ(skl["SKL_IND"].asString(), QStringLiteral("02"));
      data.CloseffSkl();
    }
  }
}

// F12 lists the sites holding more than 0 pieces of the card; the rental
// accounts are given back on their index, range and row.
TEST_F(PrehledSkladuTest, SitesHoldingTheCurrentCard) {
  addSite("0000042", "001", QStringLiteral("Horák Most"));
  addSite("0000042", "002", QStringLiteral("Horák Hala"));
  addSite("0000043", "001", QStringLiteral("Novák Dům"));
  auto loan = [&](const char* ext, const char* pos, const char* kav, double kus) {
    ASSERT_TRUE(data.ZapisPohybuZap(QString::fromLatin1(ext), QString::fromLatin1(pos),
                                    QStringLiteral("Firma ") + QString::fromLatin1(ext),
                                    QString::fromLatin1(kav), QStringLiteral("0000000001"),
                                    QStringLiteral("001"), 0, 0, kus, QDate(2026, 12, 10)));
  };
  loan("0000042", "001", "000100", 4);
  loan("0000042", "002", "000100", 2);
  loan("0000042", "002", "000100", -2);  // all back
  loan("0000043", "001", "000100", 3);
  loan("0000043", "001", "000200", 1);
  db::Table& skp = data.ffSkladPujc;
  ASSERT_TRUE(data.OpenffSklPujc(0, QStringLiteral("KAV")));
  skp.last();
  const QString row = skp["SKL_KAV"].asString() + skp["SKL_EXT"].asString();
  overview([&](TPrehledSkladu& w) {
    goTo(w, "000100");
    expectWindow<TRozpisStavuZap>(QStringLiteral("TRozpisStavuZap"), [&](TRozpisStavuZap& r) {
      EXPECT_EQ(r.windowTitle(), QStringLiteral("Rozpis zápůjčení položky"));
      EXPECT_EQ(r.pos(), w.pos() + QPoint(40, 30));
      EXPECT_EQ(column(r.Grid, "SKL_EXT"), (QStringList{"0000042", "0000043"}));
      EXPECT_EQ(column(r.Grid, "SKL_STA"), (QStringList{"4", "3"}));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F12);
    EXPECT_TRUE(w.DBGrid1->hasFocus());
  });
  ASSERT_TRUE(skp.active());
  EXPECT_EQ(skp.indexName(), QStringLiteral("KAV"));
  EXPECT_FALSE(skp.filtered());
  EXPECT_EQ(skp["SKL_KAV"].asString() + skp["SKL_EXT"].asString(), row);
}

// F9 makes the reserved quantity the sum of the card's reservation lines
// (cancelled lines hold 0) and shows the lines that still hold pieces.
TEST_F(PrehledSkladuTest, ReservedQuantityIsRecountedFromTheLines) {
  put("PBP", {{"BLO_DOK", "0000000001"},
              {"BLO_KAV", "000100"},
              {"BLO_KUS", 3.0},
              {"BLO_ODB", "Horák Most"}});
  put("PBP", {{"BLO_DOK", "0000000002"},
              {"BLO_KAV", "000100"},
              {"BLO_KUS", 2.0},
              {"BLO_ODB", "Novák Dům"}});
  put("PBP",
      {{"BLO_DOK", "0000000003"}, {"BLO_KAV", "000100"}, {"BLO_KUS", 0.0}, {"BLO_ODB", "Zrušená"}});
  put("PBP", {{"BLO_DOK", "0000000002"}, {"BLO_KAV", "000200"}, {"BLO_KUS", 4.0}});
  setFields("SOR", {"000400"}, {{"SOR_PBL", 6.0}});
  // The shared lines stand elsewhere: they are given back so.
  db::Table& blo = pujc.ffPujcBlokPol;
  ASSERT_TRUE(pujc.OpenffPujcBlokPol(0, QStringLiteral("DO1")));
  blo.last();

  const struct {
    const char* kav;
    double pbl;         // SOR_PBL afterwards
    QStringList lines;  // the breakdown
    const char* vol;    // the free quantity shown afterwards
  } cases[] = {
      {"000100", 5, {"0000000001", "0000000002"}, "8"},  // was 3
      {"000200", 4, {"0000000002"}, "1"},                // was 0
      {"000400", 0, {}, "0"},                            // was 6, no lines
  };
  overview([&](TPrehledSkladu& w) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.kav);
      goTo(w, c.kav);
      expectWindow<TRozpisStavuBlo>(QStringLiteral("TRozpisStavuBlo"), [&](TRozpisStavuBlo& r) {
        EXPECT_EQ(r.windowTitle(), QStringLiteral("Rozpis blokace položky"));
        EXPECT_EQ(r.pos(), w.pos() + QPoint(40, 30));
        EXPECT_EQ(column(r.Grid, "BLO_DOK"), c.lines);
        // The figure is stored before the lines are shown.
        EXPECT_DOUBLE_EQ(figures(QString::fromLatin1(c.kav)).sorPbl, c.pbl);
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F9);
      EXPECT_EQ(ui::Modal::pending(), 0);
      EXPECT_EQ(current(), QString::fromLatin1(c.kav));
      EXPECT_EQ(data.ffSortiment["SOR_VOL"].asString(), QString::fromLatin1(c.vol));
      EXPECT_TRUE(w.DBGrid1->hasFocus());
    }
  });
  EXPECT_DOUBLE_EQ(figures("000100").sorPbl, 5);
  ASSERT_TRUE(blo.active());
  EXPECT_EQ(blo.indexName(), QStringLiteral("DO1"));
  EXPECT_FALSE(blo.filtered());
  EXPECT_FALSE(blo.rangeActive());
  EXPECT_EQ(blo["BLO_DOK"].asString(), QStringLiteral("0000000003"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The recount stores the sum of the lines as they are when it runs, also
// when another station changed the card since the list read it.
TEST_F(PrehledSkladuTest, RecountOverACardChangedMeanwhile) {
  put("PBP", {{"BLO_DOK", "0000000001"}, {"BLO_KAV", "000100"}, {"BLO_KUS", 2.0}});
  overview([&](TPrehledSkladu& w) {
    goTo(w, "000100");
    // Behind the list's back: another reservation and its reserved pieces.
    put("PBP", {{"BLO_DOK", "0000000002"}, {"BLO_KAV", "000100"}, {"BLO_KUS", 4.0}});
    setFields("SOR", {"000100"}, {{"SOR_PBL", 6.0}});
    expectWindow<TRozpisStavuBlo>(QStringLiteral("TRozpisStavuBlo"), [&](TRozpisStavuBlo&) {
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F9);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  });
  EXPECT_DOUBLE_EQ(figures("000100").sorPbl, 6);
  EXPECT_TRUE(ui::Modal::shown().contains(QStringLiteral("TRozpisStavuBlo")));
}

// A card that cannot be stored keeps its reserved quantity; the reason is
// shown and no breakdown opens.
TEST_F(PrehledSkladuTest, FailedRecountShowsTheReason) {
  put("PBP", {{"BLO_DOK", "0000000001"}, {"BLO_KAV", "000100"}, {"BLO_KUS", 1.0}});
  overview([&](TPrehledSkladu& w) {
    goTo(w, "000100");
    Trigger t(dir.path(), refuse("UPDATE"));
    press(Qt::Key_F9);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(
        messages()[0].startsWith(QStringLiteral("Rezervované množství karty nelze uložit\n")))
        << messages()[0].toStdString();
    EXPECT_EQ(data.ffSortiment.state(), db::Dataset::State::Browse);
  });
  EXPECT_DOUBLE_EQ(figures("000100").sorPbl, 3);
  EXPECT_FALSE(ui::Modal::shown().contains(QStringLiteral("TRozpisStavuBlo")));
}

TEST_F(PrehledSkladuTest, HeightIsReadAndWrittenBack) {
  data.CestaProgramu = dir.path() + QLatin1Char('/');
  QFile ini(dir.filePath(QStringLiteral("Ostrel.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Ostrel]\r\nSklHeight=410\r\n");
  ini.close();
  overview([&](TPrehledSkladu& w) {
    EXPECT_EQ(w.height(), 410);
    w.resize(w.width(), 330);
  });
  EXPECT_EQ(GetIniWinHigh(data.CestaProgramu, 10), 330);
}

// The menu "Sestavy": each report's dialog placed by the overview, the
// stock card preset with the current card. Cancel runs nothing and the
// list stays where it was.
TEST_F(PrehledSkladuTest, ReportsOfTheMenu) {
  overview([&](TPrehledSkladu& w) {
    goTo(w, "000100");
    const QList<QAction*> akce = w.MenuSestavy->actions();
    ASSERT_EQ(akce.size(), 3);
    EXPECT_EQ(akce[0]->text().remove(QLatin1Char('&')), QStringLiteral("Sestava zásoby  na skladě"));
    EXPECT_EQ(akce[1]->text().remove(QLatin1Char('&')), QStringLiteral("Přehled obratů skladu - dokladově"));
    EXPECT_EQ(akce[2]->text().remove(QLatin1Char('&')), QStringLiteral("Sestava skladové karty "));
    expectWindow<TSesSkl>(QStringLiteral("TSesSkl"), [&](TSesSkl& d) {
      EXPECT_EQ(d.pos(), w.pos() + QPoint(140, 50));
      QTest::mouseClick(d.ButtonStorno, Qt::LeftButton);
    });
    akce[0]->trigger();
    expectWindow<TSesH>(QStringLiteral("TSesH"), [&](TSesH& d) {
      EXPECT_EQ(d.pos(), w.pos() + QPoint(130, 70));
      QTest::mouseClick(d.ButtonStorno, Qt::LeftButton);
    });
    akce[1]->trigger();
    expectWindow<TSesKartaForm>(QStringLiteral("TSesKartaForm"), [&](TSesKartaForm& d) {
      EXPECT_EQ(d.pos(), w.pos() + QPoint(130, 30));
      EXPECT_EQ(d.EditKarta->text(), QStringLiteral("000100"));
      EXPECT_EQ(d.DateEdit1->date(), QDate(2026, 11, 15));
      QTest::mouseClick(d.ButtonStorno, Qt::LeftButton);
    });
    akce[2]->trigger();
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_EQ(current(), QStringLiteral("000100"));
    EXPECT_EQ(data.ffSortiment.indexName(), QStringLiteral("NAC"));
    EXPECT_TRUE(w.DBGrid1->hasFocus());
  });
  EXPECT_TRUE(sestavy.Behy.isEmpty());
}

// A stock card printed from the overview.
TEST_F(PrehledSkladuTest, StockCardOfTheCurrentCard) {
  put("DEP", {{"DEN_DAT", QDate(2026, 12, 1)},
              {"DEN_DOK", "0000000001"},
              {"DEN_KAV", "000200"},
              {"DEN_IND", "01"},
              {"DEN_OPE", "001"},
              {"DEN_KUS", 3.0}});
  overview([&](TPrehledSkladu& w) {
    goTo(w, "000200");
    expectWindow<TSesKartaForm>(QStringLiteral("TSesKartaForm"), [&](TSesKartaForm& d) {
      expectWindow<TVyberTiskuDokladu>(QStringLiteral("TVyberTiskuDokladu"),
                                       [](TVyberTiskuDokladu&) { press(Qt::Key_F8); });
      QTest::mouseClick(d.ButtonStart, Qt::LeftButton);
    });
    w.MenuSestavy->actions()[2]->trigger();
  });
  ASSERT_EQ(sestavy.Behy.size(), 1);
  EXPECT_EQ(sestavy.Behy.last().parametry.CisloSestavy, 18);
  EXPECT_TRUE(sestavy.Behy.last().text().contains(
      QStringLiteral("[01.12.2026][01][001][0000000001][][][3][3]")))
      << sestavy.Behy.last().text().toStdString();
}

}  // namespace
