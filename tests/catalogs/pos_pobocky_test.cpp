// Customer sites: numbering of further sites, the editor, the refused
// removal of a site that loans, accounts or documents refer to.
#include "catalogs/odb_prehled.h"
#include "catalogs/odb_vazby.h"
#include "catalogs/pos_edit.h"
#include "catalogs/pos_prehled.h"
#include "controls/dbeditlumeta.h"
#include "platform/ui/grid.h"
#include "tests/catalogs/odb_fixture.h"

namespace {

// Opens the site list of a customer from the customer list, as a user does with F10, and creates,
// edits and removes sites there by keys. The site list and its editor share the cursor and the
// edit state of data.ffOdbPob, which the tests read while the windows are open. Stored results are
// read through other table objects, because the shared table is closed again with the list.
// addCustomer sets the customer's site counter and its sites separately, so the two can be made to
// disagree.
class PobockyTest : public OdbFixture {
 protected:
  void SetUp() override {
    OdbFixture::SetUp();
    ASSERT_TRUE(TData::OpenTable(data.ffOdberatele, QStringLiteral("KOD")));
  }

  // The site list of a customer as the customer list opens it (F10).
  void runSites(const QString& ext, const std::function<void(TPrehledOdbPob&)>& act) {
    // F10 opens the sites of the current customer, so the cursor is placed first. A failure here
    // returns only from this helper, and the test that called it goes on.
    ASSERT_TRUE(data.ffOdberatele.findKey({ext}));
    TPrehledOdb list;
    runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
      ui::Modal::expect(QStringLiteral("TPrehledOdbPob"), [&](QDialog& d) {
        auto& sites = dynamic_cast<TPrehledOdbPob&>(d);
        EXPECT_TRUE(activate(&d));
        EXPECT_EQ(d.pos() - l.pos(), QPoint(50, 50));
        // Opened from the customer list, the window is for upkeep and not for choosing, and the
        // customer's code has been handed over to it.
        EXPECT_FALSE(sites.Vyber);
        EXPECT_EQ(sites.KodOdberatele, ext);
        act(sites);
        QTest::keyClick(sites.Grid, Qt::Key_Escape);
        return ui::Modal::OwnResult;
      });
      QTest::keyClick(l.Grid, Qt::Key_F10);
    });
    EXPECT_FALSE(data.ffOdbPob.active()) << "the site table is closed again";
  }

  // F2 in the site list with the name typed; Zapiš or Storno.
  static void newSite(TPrehledOdbPob& s, const QString& name, bool store = true) {
    expectWindow<TOdbPobForm>(QStringLiteral("TOdbPobForm"), [&](TOdbPobForm& e) {
      EXPECT_TRUE(e.EditNazev->hasFocus());
      // Page 1 of the inner tabs stays hidden while the site is not stored yet; for an existing
      // site it is shown.
      EXPECT_FALSE(e.PodStranky->isTabVisible(1));
      typeInto(e.EditNazev, name);
      click(store ? e.ButtonZapis : e.ButtonStorno);
    });
    QTest::keyClick(s.Grid, Qt::Key_F2);
    // Shows that the editor really opened. If F2 were refused, the queued answer would be left
    // over for a later window and confuse the test there.
    EXPECT_EQ(ui::Modal::pending(), 0);
  }

  QStringList sites(const QString& ext) {
    db::Table t(data.database(), QStringLiteral("EXP"));
    t.open();
    t.setIndex(QStringLiteral("KOD"));
    // The range covers the numbers 000 to 999 of this one customer, and the index returns them in
    // rising order, so callers can compare the result with a fixed list.
    t.setRange({ext, QStringLiteral("000")}, {ext, QStringLiteral("999")});
    QStringList r;
    for (t.first(); !t.eof(); t.next()) r << t["POS_KOD"].asString();
    return r;
  }
};

TEST_F(PobockyTest, FurtherSitesAreNumberedUpwardsWithTheCustomersTerms) {
  addCustomer(QStringLiteral("0000042"), QStringLiteral("Horák"), 1);
  runSites(QStringLiteral("0000042"), [&](TPrehledOdbPob& s) {
    EXPECT_EQ(s.Grid->model()->rowCount(), 1);
    newSite(s, QStringLiteral("Most Svitava"));
    newSite(s, QStringLiteral("Hala Holice"));
    newSite(s, QStringLiteral("Zrušená"), false);
    // One site at the start and two stored make three rows; the cancelled one leaves no empty row
    // in the grid.
    EXPECT_EQ(s.Grid->model()->rowCount(), 3);
  });
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(sites(QStringLiteral("0000042")),
            (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
  EXPECT_EQ(row(QStringLiteral("EXT"), {QStringLiteral("0000042")})["EXT_CIS"].toInt(), 3)
      << "a cancelled site leaves the counter";
  const Values s = row(QStringLiteral("EXP"), {QStringLiteral("0000042"), QStringLiteral("003")});
  EXPECT_EQ(s["POS_FIR"].toString(), QStringLiteral("Hala Holice"));
  EXPECT_EQ(s["POS_POB"].toString(), data.KodVlastniPobocky);
  EXPECT_EQ(s["POS_POC"].toDate(), text::Clock::today());
  // The customer's terms at that moment.
  EXPECT_EQ(s["POS_CEN"].toString(), QStringLiteral("B"));
  EXPECT_EQ(s["POS_CEP"].toString(), QStringLiteral("C"));
  EXPECT_DOUBLE_EQ(s["POS_SLE"].toDouble(), 5.0);
  EXPECT_EQ(s["POS_FUH"].toString(), QStringLiteral("P"));
  EXPECT_EQ(s["POS_FDO"].toString(), QStringLiteral("O"));
  EXPECT_EQ(s["POS_TY1"].toString(), QStringLiteral("001"));
  EXPECT_EQ(s["POS_TY2"].toString(), QStringLiteral("100"));
  EXPECT_DOUBLE_EQ(s["POS_SPL"].toDouble(), 30.0);
}

// The next number is one above the larger of the counter and the highest existing site. Counter 5
// with site 001 gives 006, counter 0 with 002 gives 003, and counter 2 with 007 gives 008,
// although 003 would be free. The counter is then raised to the number that was given.
TEST_F(PobockyTest, NextSiteNumberFollowsTheCounterAndTheSitesThere) {
  struct Case {
    int cis;
    QStringList existing;
    const char* expected;
  };
  const Case cases[] = {
      {1, {"001"}, "002"},
      {5, {"001"}, "006"},          // deleted sites are not reused
      {0, {"001", "002"}, "003"},   // a counter behind its sites
      {2, {"001", "007"}, "008"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Two padded digits after five zeros give codes of seven characters, 0000001 to 0000004. A
    // customer of its own for each case keeps the counters and sites apart.
    const QString ext = QStringLiteral("00000%1").arg(++n, 2, 10, QLatin1Char('0'));
    SCOPED_TRACE(c.expected);
    addCustomer(ext, QStringLiteral("Zákazník"), c.cis, c.existing);
    runSites(ext, [&](TPrehledOdbPob& s) { newSite(s, QStringLiteral("Nová")); });
    EXPECT_EQ(row(QStringLiteral("EXP"), {ext, QString::fromLatin1(c.expected)})["POS_FIR"]
                  .toString(),
              QStringLiteral("Nová"));
    // toInt reads in base 10 by default, so the leading zeros do no harm and "008" is 8.
    EXPECT_EQ(row(QStringLiteral("EXT"), {ext})["EXT_CIS"].toInt(),
              QString::fromLatin1(c.expected).toInt());
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The site and the customer's counter are one write: when either cannot be
// stored (the parameter: the counter), nothing is stored, the editor stays
// open with what was typed (and no number drawn) and says why.
class NovaPobockaSelhaniTest : public PobockyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NovaPobockaSelhaniTest, FailedStoreOfNewSiteKeepsTheTypedSiteAndStoresNothing) {
  // The customer has to be stored before the table is made to refuse: its own site 001 is an
  // insert into EXP and would be refused as well.
  addCustomer(QStringLiteral("0000042"), QStringLiteral("Horák"), 1);
  // Breaks one half of the write at a time. With true the change of the counter in the customer's
  // row fails, with false the insert of the site; the outcome must be the same whichever half
  // fails.
  if (GetParam()) refuseUpdates(data.ffOdberatele.tableName());
  else refuse(data.ffOdbPob.tableName(), "INSERT");
  runSites(QStringLiteral("0000042"), [&](TPrehledOdbPob& s) {
    expectWindow<TOdbPobForm>(QStringLiteral("TOdbPobForm"), [&](TOdbPobForm& e) {
      typeInto(e.EditNazev, QStringLiteral("Most Svitava"));
      click(e.ButtonZapis);
      EXPECT_TRUE(e.isVisible()) << "the editor stays open";
      ASSERT_EQ(messages().size(), 1);
      EXPECT_TRUE(messages().front().startsWith(QStringLiteral("Pobočku nelze uložit")))
          << messages().front().toStdString();
      // The row is still being inserted, so the user can try again or cancel. Its number must be
      // empty again, because a number kept from the failed try could be taken by someone else in
      // the meantime.
      EXPECT_EQ(data.ffOdbPob.state(), db::Dataset::State::Insert);
      EXPECT_EQ(e.EditNazev->text(), QStringLiteral("Most Svitava"));
      EXPECT_TRUE(data.ffOdbPob["POS_KOD"].asString().isEmpty());
      EXPECT_EQ(data.ffOdbPob["POS_CEN"].asString(), QStringLiteral("B"))
          << "the customer's terms stay with the typed site";
      click(e.ButtonStorno);
    });
    QTest::keyClick(s.Grid, Qt::Key_F2);
    EXPECT_EQ(ui::Modal::pending(), 0);
  });
  // Read after the cancel: neither the site nor a raised counter was left behind by the failed
  // try.
  EXPECT_EQ(sites(QStringLiteral("0000042")), QStringList{QStringLiteral("001")});
  EXPECT_EQ(row(QStringLiteral("EXT"), {QStringLiteral("0000042")})["EXT_CIS"].toInt(), 1);
}

// Bool() runs the test twice, with false for the refused site and with true for the refused
// counter.
INSTANTIATE_TEST_SUITE_P(CounterOrSite, NovaPobockaSelhaniTest, ::testing::Bool());

// It is the counter that decides, not the number of sites: with 999 used up the next number would
// be 1000, which does not fit three digits, although the customer has just one site. No answer is
// queued, since no editor may open.
TEST_F(PobockyTest, ThousandthSiteIsRefused) {
  addCustomer(QStringLiteral("0000042"), QStringLiteral("Horák"), 999);
  runSites(QStringLiteral("0000042"),
           [&](TPrehledOdbPob& s) { QTest::keyClick(s.Grid, Qt::Key_F2); });
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Odběratel má již 999 poboček, další nelze založit !")});
  EXPECT_EQ(sites(QStringLiteral("0000042")), QStringList{QStringLiteral("001")});
}

TEST_F(PobockyTest, EditedSiteChangesOnlyItsName) {
  addCustomer(QStringLiteral("0000042"), QStringLiteral("Horák"), 2,
              {QStringLiteral("001"), QStringLiteral("002")});
  // These values differ from what the customer's terms would give (C and 5.0), so an edit that
  // copied the terms again would be caught by the comparison below.
  setFields(QStringLiteral("EXP"), {QStringLiteral("0000042"), QStringLiteral("002")},
            {{"POS_ULI", QStringLiteral("Polní 3")},
             {"POS_CEP", QStringLiteral("D")},
             {"POS_SLE", 7.5},
             {"POS_OLD", QStringLiteral("N")}});
  const Values before = row(QStringLiteral("EXP"), {QStringLiteral("0000042"), QStringLiteral("002")});
  // With a fixed clock the date of change is known in advance. It is set after the row was read,
  // so the old values do not depend on it.
  text::Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
  runSites(QStringLiteral("0000042"), [&](TPrehledOdbPob& s) {
    QTest::keyClick(s.Grid, Qt::Key_Down);
    // The grid moves the cursor of the shared table, and F4 will edit that row. The check makes
    // sure that it is site 002 before anything is changed.
    EXPECT_EQ(data.ffOdbPob["POS_KOD"].asString(), QStringLiteral("002"));
    expectWindow<TOdbPobForm>(QStringLiteral("TOdbPobForm"), [&](TOdbPobForm& e) {
      EXPECT_TRUE(e.PodStranky->isTabVisible(1)) << "an existing site shows its discounts";
      typeInto(e.EditNazev, QStringLiteral("Bytový dům Lesná"));
      click(e.ButtonZapis);
    });
    QTest::keyClick(s.Grid, Qt::Key_F4);
  });
  const Values after = row(QStringLiteral("EXP"), {QStringLiteral("0000042"), QStringLiteral("002")});
  ASSERT_FALSE(after.isEmpty());
  EXPECT_EQ(after["POS_FIR"].toString(), QStringLiteral("Bytový dům Lesná"));
  EXPECT_EQ(after["POS_ZME"].toDate(), QDate(2026, 12, 16));
  EXPECT_EQ(after["POS_POB"].toString(), data.KodVlastniPobocky);
  // Compares whatever columns the row has instead of a written list, so a column added later is
  // covered too. Only the name and the two stamps, date and branch, may differ.
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    if (it.key() == QLatin1String("POS_FIR") || it.key() == QLatin1String("POS_ZME") ||
        it.key() == QLatin1String("POS_POB"))
      continue;
    EXPECT_EQ(after[it.key()], it.value()) << it.key().toStdString();
  }
  // The neighbouring site keeps the name that addCustomer built from the customer's name and the
  // site number.
  EXPECT_EQ(row(QStringLiteral("EXP"), {QStringLiteral("0000042"), QStringLiteral("001")})["POS_FIR"]
                .toString(),
            QStringLiteral("Horák 001"));
}

TEST_F(PobockyTest, SiteThatOthersReferToIsNotRemoved) {
  // The loan booked for site 001 below refers to this item.
  addCard(QStringLiteral("100001"));
  struct Case {
    const char* site;
    std::function<void()> refer;
    const char* message;  // nullptr: removed
  };
  const QString ext = QStringLiteral("0000042");
  const Case cases[] = {
      {"001", [&] {
         // One booked loan counts twice, as a loan and as a rental account, which is why the
         // message for 001 names both. Site 002 gets just an account row and its message names
         // only that.
         ASSERT_TRUE(data.ZapisPohybuZap(ext, QStringLiteral("001"), QStringLiteral("Horák"),
                                         QStringLiteral("100001"), QStringLiteral("0000000001"),
                                         QStringLiteral("001"), 0, 0, 5, text::Clock::today()));
       },
       "Pobočku 001 nelze smazat, vedou se na ni zápůjčky, účty pronájmu."},
      {"002", [&] {
         db::Table t(data.database(), QStringLiteral("SKP"));
         ASSERT_TRUE(t.open());
         t.append();
         t["SKL_EXT"] = ext;
         t["SKL_POS"] = QStringLiteral("002");
         t["SKL_KAV"] = QStringLiteral("100001");
         ASSERT_TRUE(t.post());
       },
       "Pobočku 002 nelze smazat, vedou se na ni účty pronájmu."},
      {"003", [&] {
         db::Table t(data.database(), QStringLiteral("FAN"));
         ASSERT_TRUE(t.open());
         t.append();
         t["HLA_DO1"] = QStringLiteral("17");
         t["HLA_ODB"] = ext;
         t["HLA_ODP"] = QStringLiteral("003");
         ASSERT_TRUE(t.post());
       },
       "Pobočku 003 nelze smazat, vedou se na ni doklady."},
      {"004", [] {}, nullptr},
  };
  addCustomer(ext, QStringLiteral("Horák"), 4,
              {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003"),
               QStringLiteral("004")});
  // All references are written before the list opens, so during the removal of one site the others
  // are already in use. That shows that a reference blocks its own site and not its neighbours:
  // 004 can still go.
  for (const Case& c : cases) c.refer();
  ui::Messages::clearRecorded();
  runSites(ext, [&](TPrehledOdbPob& s) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.site);
      ui::Messages::clearRecorded();
      // Moves the shared cursor directly; Ctrl+Delete then works on the row it stands on.
      ASSERT_TRUE(data.ffOdbPob.findKey({ext, QString::fromLatin1(c.site)}));
      QTest::keyClick(s.Grid, Qt::Key_Delete, Qt::ControlModifier);
      // The message must be the only one, so a site in use is refused without the question about
      // deleting. The free site gets the question alone.
      if (c.message)
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
      else
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Delete record?")});
    }
  });
  EXPECT_EQ(sites(ext),
            (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
}

// The functions return the kinds of reference as text, and an empty text when there are none. The
// second customer has no sites, so the one kind found for it later must come from the document
// added in between.
TEST_F(PobockyTest, CustomerReferencesAreItsSitesAccountsAndDocuments) {
  addCustomer(QStringLiteral("0000042"), QStringLiteral("Horák"), 1);
  addCustomer(QStringLiteral("0000043"), QStringLiteral("Bez poboček"), 0, {});
  EXPECT_EQ(OdkazyNaOdberatele(data, QStringLiteral("0000042")), QStringLiteral("pobočky"));
  EXPECT_EQ(OdkazyNaOdberatele(data, QStringLiteral("0000043")), QString());
  db::Table nah(data.database(), QStringLiteral("NAH"));
  ASSERT_TRUE(nah.open());
  nah.append();
  nah["NAH_DO1"] = QStringLiteral("0000000001");
  nah["NAH_ODB"] = QStringLiteral("0000043");
  ASSERT_TRUE(nah.post());
  EXPECT_EQ(OdkazyNaOdberatele(data, QStringLiteral("0000043")), QStringLiteral("doklady"));
  // A supplier's delivery with the same digits is no document of the customer.
  db::Table ppd(data.database(), QStringLiteral("PPD"));
  ASSERT_TRUE(ppd.open());
  ppd.append();
  ppd["HLA_DO1"] = QStringLiteral("0000000001");
  // This code is the first six characters of 0000042, so a comparison by prefix would wrongly find
  // it.
  ppd["HLA_ODB"] = QStringLiteral("000004");
  ASSERT_TRUE(ppd.post());
  EXPECT_EQ(OdkazyNaPobocku(data, QStringLiteral("0000042"), QStringLiteral("001")), QString());
}

TEST_F(PobockyTest, PickerGivesTheChosenSiteAndRentalCommandsReachTheirRoutines) {
  addCustomer(QStringLiteral("0000042"), QStringLiteral("Horák"), 2,
              {QStringLiteral("001"), QStringLiteral("002")});
  db::Table& pob = data.ffOdbPob;
  ASSERT_TRUE(TData::OpenTable(pob, QStringLiteral("KOD")));
  // No customer list is involved here, so the test itself limits the open table to the sites of
  // this customer.
  pob.setRange({QStringLiteral("0000042"), QStringLiteral("000")},
               {QStringLiteral("0000042"), QStringLiteral("999")});
  pob.first();
  QString hist;
  int stav = 0;
  // Both routines are static members that outlive the test, while the lambdas refer to its local
  // variables. They are emptied again after the run, or a later call would reach variables that no
  // longer exist.
  TPrehledOdbPob::HistorieZapujcek = [&](const QString& e, const QString& p) { hist = e + "/" + p; };
  TPrehledOdbPob::ZobrazStavZapujcky = [&](QWidget*, int dx, int dy) {
    ++stav;
    EXPECT_EQ(QPoint(dx, dy), QPoint(40, 30));
    db::Table& skp = data.ffSkladPujc;
    EXPECT_TRUE(skp.active());
    EXPECT_EQ(skp.indexName(), QStringLiteral("KAV"));
    // The second key of the range is the site, so the account table was limited to the site the
    // cursor stood on. value(1) gives an empty value when there is no second key, which fails the
    // check instead of reading past the end.
    EXPECT_EQ(skp.rangeFrom().value(1).toString(), QStringLiteral("002"));
  };
  TPrehledOdbPob list;
  list.Vyber = true;
  list.KodOdberatele = QStringLiteral("0000042");
  ui::Modal::expect(QStringLiteral("TPrehledOdbPob"), [&](QDialog& d) {
    EXPECT_TRUE(activate(&d));
    // One Down moves from 001 to 002, so the checks below can tell the chosen site from the one
    // the list opened on.
    QTest::keyClick(list.Grid, Qt::Key_Down);
    QTest::keyClick(list.Grid, Qt::Key_F12, Qt::ControlModifier);
    QTest::keyClick(list.Grid, Qt::Key_F10);
    QTest::keyClick(list.Grid, Qt::Key_Return);
    return ui::Modal::OwnResult;
  });
  EXPECT_EQ(ui::Modal::run(list), ui::mrOk);
  TPrehledOdbPob::HistorieZapujcek = {};
  TPrehledOdbPob::ZobrazStavZapujcky = {};
  EXPECT_EQ(pob["POS_KOD"].asString(), QStringLiteral("002"));
  EXPECT_EQ(hist, QStringLiteral("0000042/002"));
  EXPECT_EQ(stav, 1);
  EXPECT_FALSE(data.ffSkladPujc.active()) << "the account table is closed again";
}

// Sites are part of their customer: creating and changing them needs the
// customer rights; a customer that is gone gets no site, and says so.
TEST_F(PobockyTest, SitesNeedTheCustomerRightsAndAnExistingCustomer) {
  struct Case {
    const char* name;
    int novy, oprava;  // URS_URS of "006" and "007"
    bool editorOnF2, editorOnF4;
  } cases[] = {{"both rights", 1, 1, true, true},
               {"only 006", 1, 0, true, false},
               {"only 007", 0, 1, false, true},
               {"none", 0, 0, false, false}};
  addCustomer(QStringLiteral("0000042"), QStringLiteral("Horák"), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the list opens, since the state of its buttons is checked as soon as it is up.
    grant("006", c.novy);
    grant("007", c.oprava);
    ui::Modal::reset();
    runSites(QStringLiteral("0000042"), [&](TPrehledOdbPob& s) {
      EXPECT_EQ(s.ButtonNovy->isEnabled(), c.editorOnF2);
      EXPECT_EQ(s.ButtonOprava->isEnabled(), c.editorOnF4);
      for (bool f2 : {true, false}) {
        const bool opens = f2 ? c.editorOnF2 : c.editorOnF4;
        // An answer is queued only where the rights allow an editor. The pending count of 0 after
        // the key then shows that the editor came up when it should.
        if (opens)
          expectWindow<TOdbPobForm>(QStringLiteral("TOdbPobForm"),
                                    [](TOdbPobForm& e) { click(e.ButtonStorno); });
        QTest::keyClick(s.Grid, f2 ? Qt::Key_F2 : Qt::Key_F4);
        EXPECT_EQ(ui::Modal::pending(), 0);
      }
    });
    EXPECT_EQ(sites(QStringLiteral("0000042")), QStringList{QStringLiteral("001")});
  }
  // The customer removed meanwhile (by another station): a message, no site.
  grant("006", 1);
  ui::Messages::clearRecorded();
  runSites(QStringLiteral("0000042"), [&](TPrehledOdbPob& s) {
    // Changes the code in the open list to one that is not stored, which to the list looks like a
    // customer removed after it was opened. The right to create was given back just before, so the
    // refusal comes from the missing customer and not from the rights.
    s.KodOdberatele = QStringLiteral("0000099");
    QTest::keyClick(s.Grid, Qt::Key_F2);
  });
  EXPECT_EQ(messages(), QStringList{QStringLiteral(
                            "Odběratel 0000099 neexistuje, pobočku nelze založit !")});
  EXPECT_EQ(rowCount(QStringLiteral("EXP")), 1);
}

}  // namespace
