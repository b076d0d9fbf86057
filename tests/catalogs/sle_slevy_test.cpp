// Discounts of customers and sites: the order in which the price model
// takes the card and group rows, rows made through the customer and site
// editors, and the refused percents.
#include <QLabel>
#include <QTabWidget>

#include "catalogs/odb_edit.h"
#include "catalogs/odb_prehled.h"
#include "catalogs/pos_edit.h"
#include "catalogs/pos_prehled.h"
#include "catalogs/sle_edit.h"
#include "catalogs/sleva.h"
#include "controls/dbeditlumeta.h"
#include "platform/ui/grid.h"
#include "tests/catalogs/odb_fixture.h"
#include "tests/platform/db/pgstore.h"
#include "tests/support/storefault.h"
#include "tests/support/urednik.h"

namespace {

using sleva::TUroven;

class SlevyTest : public OdbFixture {
 protected:
  const QString ext = QStringLiteral("0000042");

  void SetUp() override {
    OdbFixture::SetUp();
    addCustomer(ext, QStringLiteral("Horák"), 2, {QStringLiteral("001"), QStringLiteral("002")});
    addCard(QStringLiteral("100001"), {QStringLiteral("01")}, QStringLiteral("Panel rámový"));
    setFields(QStringLiteral("SOR"), {QStringLiteral("100001")},
              {{"SOR_SKU", QStringLiteral("010")}, {"SOR_PC3", 4.0}});
  }

  void cardRow(const QString& pos, const QString& kav, const QString& cen, double p) {
    put("SLK", {{"SLK_ODB", ext}, {"SLK_ODP", pos}, {"SLK_KAV", kav}, {"SLK_CEN", cen},
                {"SLK_SLE", p}});
  }
  void groupRow(const QString& pos, const QString& sku, const QString& cen, double p) {
    put("SLS", {{"SLS_ODB", ext}, {"SLS_ODP", pos}, {"SLS_SKU", sku}, {"SLS_CEN", cen},
                {"SLS_SLE", p}});
  }

  // The customer editor (F4 in the customer list) of ext.
  void runCustomerEditor(const std::function<void(TOdberateleForm&)>& act) {
    ASSERT_TRUE(TData::OpenTable(data.ffOdberatele, QStringLiteral("KOD")));
    ASSERT_TRUE(data.ffOdberatele.findKey({ext}));
    TPrehledOdb list;
    runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
      expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), act);
      QTest::keyClick(l.Grid, Qt::Key_F4);
    });
  }
  // A new card discount of ext (F2 on the card discounts of its editor's
  // prices page) handed to fill; the customer editor then cancelled, the
  // discount standing on its own.
  void runNewCardDiscount(const std::function<void(TPolozkaSlevaKarta&)>& fill) {
    runCustomerEditor([&](TOdberateleForm& e) {
      e.Stranky->setCurrentWidget(e.StrankaCeny);
      e.PodStranky->setCurrentWidget(e.StrankaSlevyKarta);
      expectWindow<TPolozkaSlevaKarta>(QStringLiteral("TPolozkaSlevaKarta"), fill);
      QTest::keyClick(e.Slevy()->GridKarty, Qt::Key_F2);
      click(e.ButtonStorno);
    });
  }
};

// Rows present: a card row and a group row of the site (S), of the customer
// (O); the lookup for a site and a letter.
TEST_F(SlevyTest, FirstRowFoundDecidesTheDiscount) {
  struct Case {
    const char* name;
    bool cardSite, groupSite, cardCustomer, groupCustomer;
    const char* site;
    const char* letter;
    TUroven level;
    double percent;
  };
  const Case cases[] = {
      {"all rows, site card first", true, true, true, true, "001", "C", TUroven::KartaPobocky, 10},
      {"site group before customer card", false, true, true, true, "001", "C",
       TUroven::SkupinaPobocky, 20},
      {"customer card before customer group", false, false, true, true, "001", "C",
       TUroven::KartaOdberatele, 30},
      {"customer group alone", false, false, false, true, "001", "C", TUroven::SkupinaOdberatele,
       40},
      {"another site gets the customer's card row", true, true, true, true, "002", "C",
       TUroven::KartaOdberatele, 30},
      {"another site, customer group", true, true, false, true, "002", "C",
       TUroven::SkupinaOdberatele, 40},
      {"no row", false, false, false, false, "001", "C", TUroven::Zadna, 0},
      {"rows of another price list", true, true, true, true, "001", "A", TUroven::Zadna, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* key : {"SLK", "SLS"}) {
      db::Table t(data.database(), QString::fromLatin1(key));
      ASSERT_TRUE(t.open());
      for (t.first(); !t.isEmpty();) ASSERT_TRUE(t.remove());
    }
    if (c.cardSite) cardRow(QStringLiteral("001"), QStringLiteral("100001"), QStringLiteral("C"), 10);
    if (c.groupSite) groupRow(QStringLiteral("001"), QStringLiteral("010"), QStringLiteral("C"), 20);
    if (c.cardCustomer)
      cardRow(QStringLiteral("000"), QStringLiteral("100001"), QStringLiteral("C"), 30);
    if (c.groupCustomer)
      groupRow(QStringLiteral("000"), QStringLiteral("010"), QStringLiteral("C"), 40);
    // Rows of other cards, groups and customers never apply.
    cardRow(QStringLiteral("001"), QStringLiteral("100002"), QStringLiteral("C"), 77);
    groupRow(QStringLiteral("001"), QStringLiteral("020"), QStringLiteral("C"), 77);

    const sleva::TNalez n = sleva::NajdiSlevu(data, ext, QString::fromLatin1(c.site),
                                              QStringLiteral("100001"), QString::fromLatin1(c.letter));
    EXPECT_EQ(n.uroven, c.level);
    EXPECT_DOUBLE_EQ(n.procento, c.percent);
    if (QString::fromLatin1(c.letter) == QLatin1String("C")) {
      sleva::TNalez used;
      EXPECT_DOUBLE_EQ(sleva::DenniNajem(data, ext, QString::fromLatin1(c.site),
                                         QStringLiteral("100001"), QStringLiteral("C"), &used),
                       4.0 - 4.0 / 100 * c.percent);
      EXPECT_EQ(used.uroven, c.level);
    }
  }
}

TEST_F(SlevyTest, BasePriceAndModels) {
  EXPECT_DOUBLE_EQ(sleva::ZakladniCena(data, QStringLiteral("100001"), QStringLiteral("C")), 4.0);
  EXPECT_DOUBLE_EQ(sleva::ZakladniCena(data, QStringLiteral("100001"), QStringLiteral("A")), 100.0);
  EXPECT_DOUBLE_EQ(sleva::ZakladniCena(data, QStringLiteral("100001"), QStringLiteral("c")), 0.0);
  EXPECT_DOUBLE_EQ(sleva::ZakladniCena(data, QStringLiteral("999999"), QStringLiteral("A")), 0.0);
  EXPECT_DOUBLE_EQ(sleva::CenaSPrirazkou(80.0, 25.0), 100.0);
  EXPECT_TRUE(sleva::CenikovyModel(data, ext));
  setFields(QStringLiteral("EXT"), {ext}, {{"EXT_KAL", QStringLiteral("B")}});
  EXPECT_FALSE(sleva::CenikovyModel(data, ext));
}

// A customer card row and a site group row made through the editors: the
// site's group row wins for that site, the other site gets the card row.
TEST_F(SlevyTest, RowsMadeInTheEditorsFollowTheOrder) {
  runCustomerEditor([&](TOdberateleForm& e) {
    e.Stranky->setCurrentWidget(e.StrankaCeny);
    e.PodStranky->setCurrentWidget(e.StrankaSlevyKarta);
    ASSERT_NE(e.Slevy(), nullptr);
    // F4 on an empty list does nothing.
    QTest::keyClick(e.Slevy()->GridKarty, Qt::Key_F4);
    expectWindow<TPolozkaSlevaKarta>(QStringLiteral("TPolozkaSlevaKarta"), [&](TPolozkaSlevaKarta& k) {
      EXPECT_EQ(k.pos() - e.pos(), QPoint(160, 80));
      EXPECT_TRUE(k.EditKarta->hasFocus());
      typeInto(k.EditKarta, QStringLiteral("100001"));
      EXPECT_EQ(k.LabelNazev->text(), QStringLiteral("Panel rámový"));
      typeInto(k.EditSleva, QStringLiteral("12,5"));
      click(k.ButtonZapis);
    });
    QTest::keyClick(e.Slevy()->GridKarty, Qt::Key_F2);
    EXPECT_EQ(ui::Modal::pending(), 0);
    click(e.ButtonStorno);  // the discount stands on its own
  });
  const Values k = row(QStringLiteral("SLK"), {ext, QStringLiteral("000"), QStringLiteral("100001")});
  ASSERT_FALSE(k.isEmpty()) << messages().join('|').toStdString();
  EXPECT_DOUBLE_EQ(k["SLK_SLE"].toDouble(), 12.5);
  EXPECT_EQ(k["SLK_CEN"].toString(), QStringLiteral("C")) << "the customer's rental price list";
  EXPECT_EQ(k["SLK_NAC"].toString(), QStringLiteral("Panel rámový"));
  EXPECT_EQ(k["SLK_ODD"].toDate(), text::Clock::today());

  // The site's group row, in the site editor.
  ASSERT_TRUE(data.ffOdberatele.findKey({ext}));
  TPrehledOdb list;
  runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
    ui::Modal::expect(QStringLiteral("TPrehledOdbPob"), [&](QDialog& d) {
      auto& s = dynamic_cast<TPrehledOdbPob&>(d);
      EXPECT_TRUE(activate(&d));
      expectWindow<TOdbPobForm>(QStringLiteral("TOdbPobForm"), [&](TOdbPobForm& e) {
        // The group list answers F2 whenever its page is the chosen one.
        e.PodStranky->setCurrentWidget(e.StrankaSlevySkupina);
        e.Stranky->setCurrentWidget(e.StrankaZakladni);
        expectWindow<TPolozkaSlevaSkupina>(
            QStringLiteral("TPolozkaSlevaSkupina"), [&](TPolozkaSlevaSkupina& g) {
              EXPECT_EQ(g.pos() - e.pos(), QPoint(160, 90));
              EXPECT_TRUE(g.EditSkupina->hasFocus());
              // An unknown group opens the group list; the pick is taken.
              expectWindow(QStringLiteral("TPrehledSkupSor"), [&](QDialog& p) {
                EXPECT_EQ(p.pos() - g.pos(), QPoint(180, 90));
                QTest::keyClick(p.focusWidget(), Qt::Key_Down);
                QTest::keyClick(p.focusWidget(), Qt::Key_Return);
              });
              typeInto(g.EditSkupina, QStringLiteral("01"));
              ASSERT_TRUE(activate(&g));
              EXPECT_EQ(g.EditSkupina->text(), QStringLiteral("010"));
              EXPECT_EQ(g.LabelNazev->text(), QStringLiteral("Bednění"));
              typeInto(g.EditSleva, QStringLiteral("20"));
              click(g.ButtonZapis);
            });
        QTest::keyClick(e.EditNazev, Qt::Key_F2);
        click(e.ButtonStorno);
      });
      QTest::keyClick(s.Grid, Qt::Key_F4);  // site 001
      QTest::keyClick(s.Grid, Qt::Key_Escape);
      return ui::Modal::OwnResult;
    });
    QTest::keyClick(l.Grid, Qt::Key_F10);
  });
  EXPECT_EQ(ui::Modal::pending(), 0);
  const Values g = row(QStringLiteral("SLS"), {ext, QStringLiteral("001"), QStringLiteral("010")});
  ASSERT_FALSE(g.isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(g["SLS_NAC"].toString(), QStringLiteral("Bednění"));
  EXPECT_EQ(g["SLS_CEN"].toString(), QStringLiteral("C"));

  auto najdi = [&](const char* site) {
    return sleva::NajdiSlevu(data, ext, QString::fromLatin1(site), QStringLiteral("100001"),
                             QStringLiteral("C"));
  };
  EXPECT_EQ(najdi("001").uroven, TUroven::SkupinaPobocky);
  EXPECT_DOUBLE_EQ(najdi("001").procento, 20.0);
  EXPECT_EQ(najdi("002").uroven, TUroven::KartaOdberatele);
  EXPECT_DOUBLE_EQ(najdi("002").procento, 12.5);
  EXPECT_FALSE(data.ffSlevaKarta.active()) << "the discount tables are given back";
  EXPECT_FALSE(data.ffSlevaSkupina.active());
}

TEST_F(SlevyTest, PercentOutsideZeroToHundredIsRefused) {
  struct Case {
    const char* typed;
    bool stored;
  };
  const Case cases[] = {{"-1", false}, {"100,5", false}, {"150", false},
                        {"0", true},   {"100", true},    {"37,5", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString kav = QStringLiteral("2000%1").arg(++n, 2, 10, QLatin1Char('0'));
    addCard(kav);
    ui::Messages::clearRecorded();
    runNewCardDiscount([&](TPolozkaSlevaKarta& k) {
      typeInto(k.EditKarta, kav);
      typeInto(k.EditSleva, QString::fromLatin1(c.typed));
      click(k.ButtonZapis);
      EXPECT_EQ(k.isVisible(), !c.stored);
      if (k.isVisible()) {
        EXPECT_TRUE(k.EditSleva->hasFocus());
        click(k.ButtonStorno);
      }
    });
    const Values r = row(QStringLiteral("SLK"), {ext, QStringLiteral("000"), kav});
    EXPECT_EQ(!r.isEmpty(), c.stored);
    EXPECT_EQ(messages().contains(QStringLiteral("Sleva musí být v rozmezí 0 až 100 % !")),
              !c.stored);
  }
}

// An emptied percent is none: the field shows 0 and the discount is stored
// at 0 %; a text that is no number keeps the focus with its reason.
TEST_F(SlevyTest, EmptiedPercentIsZeroAndATextThatIsNoNumberStays) {
  const QString kav = QStringLiteral("200099");
  addCard(kav);
  QString poVyprazdneni;
  bool drzi = false;
  QStringList zpravy;
  runNewCardDiscount([&](TPolozkaSlevaKarta& k) {
    typeInto(k.EditKarta, kav);
    ui::Messages::clearRecorded();
    typeInto(k.EditSleva, QStringLiteral("abc"));
    drzi = k.EditSleva->hasFocus();
    zpravy = messages();
    typeInto(k.EditSleva, QString());
    poVyprazdneni = k.EditSleva->text();
    click(k.ButtonZapis);
  });
  EXPECT_TRUE(drzi);
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8(" Chybný formát dat \n„abc“ není platné číslo")});
  EXPECT_EQ(poVyprazdneni, QStringLiteral("0"));
  const Values r = row(QStringLiteral("SLK"), {ext, QStringLiteral("000"), kav});
  ASSERT_FALSE(r.isEmpty());
  EXPECT_FALSE(r["SLK_SLE"].isNull());
  EXPECT_DOUBLE_EQ(r["SLK_SLE"].toDouble(), 0.0);
}

TEST_F(SlevyTest, UnknownCardIsPickedOrRefused) {
  bool picked = false;
  data.VyberSortimentu = [&](db::Table& t, int, int) {
    picked = true;
    return t.locate(QStringLiteral("SOR_KAV"), QStringLiteral("100001"));
  };
  runNewCardDiscount([&](TPolozkaSlevaKarta& k) {
    typeInto(k.EditKarta, QStringLiteral("10000"));  // five characters: never looked up
    EXPECT_TRUE(picked);
    EXPECT_EQ(k.EditKarta->text(), QStringLiteral("100001"));
    click(k.ButtonStorno);
  });
  EXPECT_EQ(rowCount(QStringLiteral("SLK")), 0) << "a cancelled discount is not stored";
}

// The discounts on either store; on the server the station connects as a
// clerk's role, a member of the stations' role.
class SlevyNaObou : public dbtest::OnBothStores<SlevyTest> {
 protected:
  // The rows of a discount table, as its owner reads them from the store:
  // site / card or group.
  QStringList stored(const char* key, const char* code) {
    db::Table t(adminDatabase(), QString::fromLatin1(key));
    if (!t.open()) return {QStringLiteral("nelze číst: ") + t.lastError()};
    QStringList out;
    const QString k = QString::fromLatin1(key);
    for (t.first(); !t.eof(); t.next())
      out << t[k + QStringLiteral("_ODP")].asString() + QLatin1Char('/') + t[code].asString();
    out.sort();
    return out;
  }
};

// Ctrl+Delete in each grid of the customer's discounts, "Delete record?"
// answered: the current row is gone from the store, the other rows stay,
// nothing is refused (no warning; under scripts/pgtest the server's log
// holds no refused statement of the clerk's role).
TEST_P(SlevyNaObou, CtrlDeleteInEitherGridRemovesTheCurrentRow) {
  if (server()) {
    // The station is the clerk's: the store's only session of another role than its owner's.
    QByteArray roles;
    ASSERT_TRUE(dbtest::serverExec(dbtest::serverSpec(QString()), store.spec().database,
                                   QStringLiteral("SELECT string_agg(DISTINCT usename::text, ',') FROM "
                                                  "pg_stat_activity WHERE datname = current_database() AND "
                                                  "usename NOT IN (current_user, '%1')")
                                       .arg(dbtest::ownerRole()),
                                   &roles));
    EXPECT_EQ(QString::fromUtf8(roles), dbtest::clerkRole());
  }
  addCard(QStringLiteral("100002"));
  cardRow(QStringLiteral("000"), QStringLiteral("100001"), QStringLiteral("C"), 10);
  cardRow(QStringLiteral("000"), QStringLiteral("100002"), QStringLiteral("C"), 15);
  cardRow(QStringLiteral("001"), QStringLiteral("100001"), QStringLiteral("C"), 20);
  groupRow(QStringLiteral("000"), QStringLiteral("010"), QStringLiteral("C"), 30);
  groupRow(QStringLiteral("000"), QStringLiteral("020"), QStringLiteral("C"), 35);
  groupRow(QStringLiteral("001"), QStringLiteral("010"), QStringLiteral("C"), 40);
  ui::Messages::clearRecorded();
  runCustomerEditor([&](TOdberateleForm& e) {
    e.Stranky->setCurrentWidget(e.StrankaCeny);
    ASSERT_NE(e.Slevy(), nullptr);
    e.PodStranky->setCurrentWidget(e.StrankaSlevyKarta);
    e.Slevy()->GridKarty->setFocus();
    QTest::keyClick(e.Slevy()->GridKarty, Qt::Key_Delete, Qt::ControlModifier);
    e.PodStranky->setCurrentWidget(e.StrankaSlevySkupina);
    e.Slevy()->GridSkupiny->setFocus();
    QTest::keyClick(e.Slevy()->GridSkupiny, Qt::Key_Delete, Qt::ControlModifier);
    click(e.ButtonStorno);
  });
  // The recorder answers the question with its first button, OK.
  EXPECT_EQ(messages(), (QStringList{QStringLiteral("Delete record?"), QStringLiteral("Delete record?")}));
  EXPECT_EQ(stored("SLK", "SLK_KAV"), (QStringList{QStringLiteral("000/100002"), QStringLiteral("001/100001")}));
  EXPECT_EQ(stored("SLS", "SLS_SKU"), (QStringList{QStringLiteral("000/020"), QStringLiteral("001/010")}));
}

INSTANTIATE_TEST_SUITE_P(Store, SlevyNaObou, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
