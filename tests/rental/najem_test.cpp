// The rental charge: the day-by-day walk over a site's loan history, the
// daily price and its discount precedence, the rental invoice totals (VAT by
// the issue date, rounding by payment form, the internal invoice), the rent
// of every account of a site with its statements, and the rent of one card
// over the sites of several customers.

#include <gtest/gtest.h>

#include <QFile>

#include "tests/rental/pujc_fixture.h"

namespace {

// The day comes first, so d(5, 3) is 5 March. The default year matters to the figures: February
// 2026 has 28 days, so the interval that opens a March period starts on 28.2.
QDate d(int day, int month, int year = 2026) { return QDate(year, month, day); }

// A row of the loan history as GetHist makes it.
struct H {
  // Pieces are signed: positive for a loan (operation "001"), negative for a return ("002"). The
  // last field decides whether the row brings handling costs, and the cases that leave it out get
  // them.
  QDate dat;
  const char* ope;
  const char* dok;
  double kus;
  bool man = true;
};

class NajemTest : public PujcFixture {
 protected:
  const QString ext = QStringLiteral("0000001");
  const QString pos = QStringLiteral("001");
  const QString karta = QStringLiteral("000100");

  // The history of site ext/pos filled by hand (the rows in the order
  // given; the walk must order them itself). Weight 2.5 and handling price
  // 4 make the handling cost 10 per piece.
  void history(const std::vector<H>& rows, const QString& kav = QStringLiteral("000100")) {
    // The table is shared with the code under test, so it is opened and emptied first; without
    // that the rows of the previous case would be charged again.
    mem::MemTable& h = data.HistoriePujcky;
    h.open();
    h.emptyTable();
    for (const H& r : rows) {
      h.append();
      h["HIS_KAV"] = kav;
      h["HIS_DAT"] = r.dat;
      h["HIS_OPE"] = QString::fromLatin1(r.ope);
      h["HIS_DOK"] = QString::fromLatin1(r.dok);
      h["HIS_KUS"] = r.kus;
      h["HIS_ODB"] = ext;
      h["HIS_POB"] = pos;
      h["HIS_HMO"] = 2.5;
      h["HIS_CMN"] = 4.0;
      h["HIS_MAN"] = r.man;
      // ASSERT_TRUE leaves only this helper, not the calling test. After a failed post the test
      // runs on with a partly filled history and reports wrong figures as well.
      ASSERT_TRUE(h.post());
    }
  }

  // Writes one discount row. The key "SLK" takes a card number as its code, the other key, "SLS",
  // a group; the two tables have the same layout under different field prefixes. Without a
  // customer given, the row belongs to 0000001.
  void discountRow(const char* key, const char* site, const char* code, const char* letter,
                   double percent, const QString& customer = QStringLiteral("0000001")) {
    const bool card = QLatin1String(key) == QLatin1String("SLK");
    put(key, {{card ? "SLK_ODB" : "SLS_ODB", customer},
              {card ? "SLK_ODP" : "SLS_ODP", site},
              {card ? "SLK_KAV" : "SLS_SKU", code},
              {card ? "SLK_CEN" : "SLS_CEN", letter},
              {card ? "SLK_SLE" : "SLS_SLE", percent}});
  }
  void clearDiscounts() {
    for (const char* key : {"SLK", "SLS"}) {
      db::Table t(data.database(), QString::fromLatin1(key));
      ASSERT_TRUE(t.open());
      // The loop has no step of its own: each removal shortens the table until it is empty. A
      // removal that fails leaves the helper through ASSERT_TRUE, so the loop cannot spin on a row
      // that stays.
      for (t.first(); !t.isEmpty();) ASSERT_TRUE(t.remove());
    }
  }

  // A file that cannot be opened gives a marker text instead of an empty array, so a comparison
  // with an empty export does not pass by accident.
  QByteArray file(const QString& name) {
    QFile f(QDir(documents()).filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
  }
};

// ---- the walk

struct WalkCase {
  const char* name;
  QDate od, do_;
  bool manip;
  std::vector<H> rows;
  // The expected charge is rent plus handling, but not below 0, so it is written out separately
  // and not derived from the other two.
  double rent, handling, charge;
  // Set where the balance falls below 0 and the run must report it; in the other cases the message
  // list must stay empty.
  bool inconsistent;
};

// Price 2 per piece and day, handling cost 10 per piece moved. Figures
// worked out by hand: days x pieces x 2 per interval.
TEST_F(NajemTest, WalkOverTheHistory) {
  addCard(karta, {"01"}, QStringLiteral("Rám lešení"), 2.0);
  // An interval leaves out its first day and counts its last. A loan on 5.3 returned on 20.3 gives
  // 15 days, 15 x 10 x 2 = 300, plus 100 handling each way. Pieces out before the period count
  // from the day before it, hence 31 days for March. With 5 lent and 8 returned the rent is 50 -
  // 126 = -76; with 50 handling that is -26, so the charge is 0. In binary fractions 0.3 - 0.1 -
  // 0.2 ends a hair below 0, which must not count as a shortfall.
  const WalkCase cases[] = {
      {"loan and return inside the period: the loan day is free, the return day is charged",
       d(1, 3), d(31, 3), true, {{d(5, 3), "001", "P1", 10}, {d(20, 3), "002", "V1", -10}},
       15 * 10 * 2, 200, 500, false},
      {"lent inside the period and still out at its end", d(1, 3), d(31, 3), true,
       {{d(5, 3), "001", "P1", 10}}, 26 * 10 * 2, 100, 620, false},
      {"out before the period: every day of it, the loan brings no handling", d(1, 3), d(31, 3),
       true, {{d(15, 2), "001", "P1", 10}}, 31 * 10 * 2, 0, 620, false},
      {"out before and all back on the first day: one day", d(1, 3), d(31, 3), true,
       {{d(15, 2), "001", "P1", 10}, {d(1, 3), "002", "V1", -10}}, 1 * 10 * 2, 100, 120, false},
      {"returned on the last day: its handling, no days after", d(1, 3), d(31, 3), true,
       {{d(15, 2), "001", "P1", 10}, {d(31, 3), "002", "V1", -10}}, 31 * 10 * 2, 100, 720, false},
      {"opening balance from several rows before the period", d(1, 3), d(31, 3), true,
       {{d(10, 2), "001", "P1", 10}, {d(20, 2), "002", "V1", -4}, {d(1, 3), "002", "V2", -6}},
       1 * 6 * 2, 60, 72, false},
      {"several movements of one day in kind and document order, no days between", d(1, 3),
       d(31, 3), true,
       {{d(5, 3), "002", "V1", -4}, {d(5, 3), "001", "P9", 10}, {d(5, 3), "001", "P2", 1}},
       26 * 7 * 2, 15 * 10, 364 + 150, false},
      {"more returned than the site held: no handling for it, negative days, charge 0",
       d(1, 3), d(31, 3), true, {{d(5, 3), "001", "P1", 5}, {d(10, 3), "002", "V1", -8}},
       5 * 5 * 2 + 21 * -3 * 2, 50, 0, true},
      {"handling costs off", d(1, 3), d(31, 3), false,
       {{d(5, 3), "001", "P1", 10}, {d(20, 3), "002", "V1", -10}}, 300, 0, 300, false},
      {"handling per row: a return without it", d(1, 3), d(31, 3), true,
       {{d(5, 3), "001", "P1", 10}, {d(20, 3), "002", "V1", -4, false}},
       15 * 10 * 2 + 11 * 6 * 2, 100, 532, false},
      {"a period of one day with pieces out before it", d(10, 3), d(10, 3), true,
       {{d(15, 2), "001", "P1", 10}}, 1 * 10 * 2, 0, 20, false},
      {"a period of one day with the loan on that day", d(10, 3), d(10, 3), true,
       {{d(10, 3), "001", "P1", 10}}, 0, 100, 100, false},
      {"a period ending before the first movement", d(1, 3), d(31, 3), true,
       {{d(5, 4), "001", "P1", 10}}, 0, 0, 0, false},
      {"rows after the period are ignored", d(1, 3), d(31, 3), true,
       {{d(5, 3), "001", "P1", 10}, {d(5, 4), "002", "V1", -10}}, 520, 100, 620, false},
      {"fractional pieces back to nothing: no shortfall", d(1, 3), d(31, 3), true,
       {{d(5, 3), "001", "P1", 0.3}, {d(10, 3), "002", "V1", -0.1}, {d(20, 3), "002", "V2", -0.2}},
       5 * 0.3 * 2 + 10 * 0.2 * 2, 6, 13, false},
      {"a period whose end lies before its start has no days", d(31, 3), d(1, 3), true,
       {{d(15, 2), "001", "P1", 10}, {d(10, 3), "002", "V1", -10}}, 0, 0, 0, false},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    history(c.rows);
    // Messages add up over the calls, so a report from an earlier case would otherwise fail the
    // later ones.
    zpravy.clear();
    // The start values are ones no case expects, so an expected 0 shows that the call wrote its
    // output.
    double rent = -1, handling = -1;
    const double charge =
        pujc.FakturaKarta(karta, "A", c.od, c.do_, ext, pos, rent, handling, c.manip, nullptr, &zpravy);
    EXPECT_NEAR(rent, c.rent, 1e-9);
    EXPECT_NEAR(handling, c.handling, 1e-9);
    EXPECT_NEAR(charge, c.charge, 1e-9);
    if (c.inconsistent) {
      // The whole text is compared: the report names customer, site and card with the first day of
      // the negative balance and its size, here 5 - 8 = -3 on 10.3.
      EXPECT_EQ(zpravy.texty(),
                QStringList{QStringLiteral(
                    "Historie zápůjček není v pořádku: ze stavby bylo vráceno více kusů, než na "
                    "ní bylo. Nájem těchto karet je spočten se záporným stavem účtu:\n"
                    "Odběratel 0000001, stavba 001, karta 000100: od 10.03.2026 stav -3")});
    } else {
      EXPECT_TRUE(zpravy.texty().isEmpty()) << zpravy.texty().join("|").toStdString();
    }
    // The charge may order the table for its walk, but it has to leave it on this index in every
    // case, also when there is nothing to charge.
    EXPECT_EQ(data.HistoriePujcky.indexName(), QStringLiteral("HIS"));
  }
}

// Two different gaps: first the card is in the catalogue but the history holds rows of another
// number, then the rows exist but their card is not in the catalogue. Both must give 0 in the
// result and in both outputs.
TEST_F(NajemTest, CardWithoutHistoryOrMissingFromTheCatalogueIsFree) {
  addCard(karta, {"01"}, QStringLiteral("Rám lešení"), 2.0);
  history({{d(5, 3), "001", "P1", 10}}, QStringLiteral("000999"));  // the rows of a missing card
  double rent = -1, handling = -1;
  EXPECT_EQ(pujc.FakturaKarta(karta, "A", d(1, 3), d(31, 3), ext, pos, rent, handling, true, nullptr, &zpravy), 0);
  EXPECT_EQ(rent, 0);
  EXPECT_EQ(handling, 0);
  // Set back to -1, because the zeros left by the first call would hide a second call that writes
  // nothing.
  rent = handling = -1;
  EXPECT_EQ(pujc.FakturaKarta("000999", "A", d(1, 3), d(31, 3), ext, pos, rent, handling, true, nullptr, &zpravy), 0);
  EXPECT_EQ(rent, 0);
  EXPECT_EQ(handling, 0);
}

TEST_F(NajemTest, RowsOfAnotherSiteAreNotCharged) {
  addCard(karta, {"01"}, QStringLiteral("Rám lešení"), 2.0);
  history({{d(5, 3), "001", "P1", 10}});
  double rent = 0, handling = 0;
  // The same rows are charged for two sites. The 0 for site 002 means something only beside the
  // 620 for site 001 (26 x 10 x 2 rent + 10 x 10 handling), which shows that the history itself
  // can be charged.
  EXPECT_EQ(pujc.FakturaKarta(karta, "A", d(1, 3), d(31, 3), ext, "002", rent, handling, true, nullptr, &zpravy), 0);
  EXPECT_EQ(pujc.FakturaKarta(karta, "A", d(1, 3), d(31, 3), ext, pos, rent, handling, true, nullptr, &zpravy), 620);
}

// The whole history is saved before the charge, in the order of the walk.
TEST_F(NajemTest, ChargeSavesTheHistoryFile) {
  addCard(karta, {"01"}, QStringLiteral("Rám lešení"), 2.0);
  // The return is stored before the loan on purpose, so a file written in storage order would fail
  // the position checks below.
  history({{d(20, 3), "002", "V1", -10}, {d(5, 3), "001", "P1", 10}});
  double rent = 0, handling = 0;
  pujc.FakturaKarta(karta, "A", d(1, 3), d(31, 3), ext, pos, rent, handling, false, nullptr, &zpravy);
  const QByteArray f = file(QStringLiteral("HistoriePujcky.txt"));
  // The file holds dates in quotes as day/month/year. indexOf gives -1 for a missing text, so the
  // check against 0 also proves that the loan is in the file.
  const int loan = f.indexOf("\"05/03/2026\""), ret = f.indexOf("\"20/03/2026\"");
  EXPECT_GT(loan, 0);
  EXPECT_GT(ret, loan);
  // Compares the file with an export of the table as the charge left it, so both the rows and the
  // order in force after the call have to match what was saved.
  EXPECT_EQ(f, data.HistoriePujcky.textFileBytes());
}

// ---- the daily price

struct PriceCase {
  const char* name;
  // Which of the four discount rows exist in the case. They stand in the order of the search, from
  // the most specific row to the most general.
  bool siteCard, siteGroup, customerCard, customerGroup;
  const char* rowsLetter;  // the letter of the discount rows
  const char* letter;      // the invoice's letter
  const char* rowsSite;    // the site of the site rows
  // The expected price per piece and day after the discount, or 0 where the letter picks no list
  // price.
  double price;
};

// One piece out before a one-day period: the charge is the daily price.
// List prices A..E 10, 20, 30, 40, 50; discounts: site card 10 %, site
// group 20 %, customer card 30 %, customer group 40 %.
TEST_F(NajemTest, DailyPriceTakesTheFirstDiscountRowFound) {
  // This price belongs to the letter A; the letters B to E get theirs from the fields set next.
  addCard(karta, {"01"}, QStringLiteral("Rám lešení"), 10.0);
  setFields("SOR", {karta},
            {{"SOR_PC2", 20.0}, {"SOR_PC3", 30.0}, {"SOR_PC4", 40.0}, {"SOR_PC5", 50.0},
             {"SOR_SKU", "S01"}});
  // Lent before the period, so the one day is charged in full and no handling is added: 1 day x 1
  // piece x price.
  history({{d(15, 2), "001", "P1", 1}});
  // The first row found decides, not the largest discount. With all four rows present the price on
  // letter C is 30 - 10 % = 27, although the customer's group would give 18. Rows written for C
  // leave letter B at its list price of 20; written for B they give 20 - 10 % = 18. When the site
  // rows belong to site 002, the search for site 001 goes on to the customer's card row: 30 - 30 %
  // = 21.
  const PriceCase cases[] = {
      {"site card row first", true, true, true, true, "C", "C", "001", 27},
      {"site group before the customer's card", false, true, true, true, "C", "C", "001", 24},
      {"customer card before customer group", false, false, true, true, "C", "C", "001", 21},
      {"customer group alone", false, false, false, true, "C", "C", "001", 18},
      {"no row: the list price", false, false, false, false, "C", "C", "001", 30},
      {"rows of another letter do not apply", true, true, true, true, "C", "B", "001", 20},
      {"the letter is the fourth key", true, true, true, true, "B", "B", "001", 18},
      {"rows of another site only: the customer's rows", true, true, true, true, "C", "C", "002",
       21},
      {"lower-case letter: price 0", true, true, true, true, "C", "c", "001", 0},
      {"letter outside A to E: price 0", true, true, true, true, "F", "F", "001", 0},
      {"two letters: price 0", false, false, false, false, "C", "AB", "001", 0},
      {"no letter: price 0", false, false, false, false, "C", "", "001", 0},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Discount rows stay in the tables between cases, and a leftover row earlier in the search
    // would decide the price of the next case.
    clearDiscounts();
    if (c.siteCard) discountRow("SLK", c.rowsSite, "000100", c.rowsLetter, 10);
    if (c.siteGroup) discountRow("SLS", c.rowsSite, "S01", c.rowsLetter, 20);
    // The site number "000" marks a row that holds for the whole customer; such rows are tried
    // after those of the invoiced site.
    if (c.customerCard) discountRow("SLK", "000", "000100", c.rowsLetter, 30);
    if (c.customerGroup) discountRow("SLS", "000", "S01", c.rowsLetter, 40);
    // Rows of other cards, groups and customers never apply.
    discountRow("SLK", "001", "000200", c.rowsLetter, 77);
    discountRow("SLS", "001", "S02", c.rowsLetter, 77);
    // Differs from the site card row in the customer alone. At 77 % any of these foreign rows
    // would bring the price far below the expected one.
    discountRow("SLK", "001", "000100", c.rowsLetter, 77, QStringLiteral("0000002"));
    double rent = 0, handling = 0;
    // Handling is switched on here too, but the loan precedes the period and adds none, so the
    // charge can be compared with the price directly.
    EXPECT_NEAR(pujc.FakturaKarta(karta, QString::fromLatin1(c.letter), d(1, 3), d(1, 3), ext, pos,
                                  rent, handling, true, nullptr, &zpravy),
                c.price, 1e-9);
  }
  // Two rows of one key: the first one stored applies.
  clearDiscounts();
  // Both rows match fully. The first gives 30 - 10 % = 27, the second would give 21, and applying
  // both would give 18.9.
  discountRow("SLK", "001", "000100", "C", 10);
  discountRow("SLK", "001", "000100", "C", 30);
  double r = 0, m = 0;
  EXPECT_NEAR(pujc.FakturaKarta(karta, "C", d(1, 3), d(1, 3), ext, pos, r, m, true, nullptr, &zpravy), 27, 1e-9);
  // With the price 0 only the handling costs remain.
  history({{d(5, 3), "001", "P1", 3}});
  double rent = -1, handling = -1;
  // The letter X has no price, so three pieces lent inside the period bring 3 x 10 handling and no
  // rent.
  EXPECT_NEAR(pujc.FakturaKarta(karta, "X", d(1, 3), d(31, 3), ext, pos, rent, handling, true, nullptr, &zpravy), 30,
              1e-9);
  EXPECT_EQ(rent, 0);
}

// ---- invoices

class FakturaTest : public NajemTest {
 protected:
  // The base set-up runs first, as the site and card are written into its tables. Unlike the tests
  // above, these build the history from posted documents instead of filling it by hand.
  void SetUp() override {
    NajemTest::SetUp();
    addSite(ext, pos);
    // One piece out before the one-day period 1.3.2026: the charge is the price.
    addCard(karta, {"01"}, QStringLiteral("Rám lešení"), 1234.56);
    // The loan document comes with its posting in the next line: one piece of the card, lent
    // before the period so that no handling arises.
    header("PUJ", "0000000001", "0000001", "001", d(15, 2), "A", false);
    zap("0000001", "001", "000100", "0000000001", "001", 1);
  }

  struct Totals {
    bool ok;
    // In order: the charge before the header discount, the base after it, the VAT, the rounding
    // difference and the total to pay.
    double pca, z22, d22, fhv, cuh;
  };
  // Runs one computation on a fresh header that is not stored. The issue date and payment form
  // must be in the header before the call, because the computation reads them from there, while
  // the period, discount and price letter are passed as arguments.
  Totals invoice(bool internal, const QDate& issued, const char* payment, double discount,
                 bool handling = false) {
    db::Table& h = internal ? pujc.ffFakNajemInt : pujc.ffFakNajem;
    // EXPECT_TRUE and not ASSERT_TRUE: the fatal form needs a function returning void, and this
    // one returns the totals.
    EXPECT_TRUE(internal ? pujc.OpenffFakNajemInt(0, "DO1") : pujc.OpenffFakNajem(0, "DO1"));
    h.append();
    h["HLA_DAT"] = issued;
    h["HLA_FUH"] = QString::fromLatin1(payment);
    h["HLA_MAN"] = handling;
    Totals t{};
    t.ok = internal ? pujc.FakturaNajemInt(ext, pos, d(1, 3), d(1, 3), discount, "A", &zpravy)
                    : pujc.FakturaNajem(ext, pos, d(1, 3), d(1, 3), discount, "A", &zpravy);
    // The totals are read while the header is still being edited, as the cancel below throws them
    // away.
    t.pca = h["HLA_PCA"].asFloat();
    t.z22 = h["HLA_Z22"].asFloat();
    t.d22 = h["HLA_D22"].asFloat();
    t.fhv = h["HLA_FHV"].asFloat();
    t.cuh = h["HLA_CUH"].asFloat();
    // Storing the header is left to the caller. If the computation posted it, the cancel would
    // come too late and each case would leave an invoice behind.
    EXPECT_NE(h.state(), db::Dataset::State::Browse) << "the computation posts nothing";
    h.cancel();
    return t;
  }
};

struct InvoiceCase {
  const char* name;
  bool internal;
  QDate issued;
  const char* payment;
  double discount;
  double price;  // the card's daily price, the whole charge
  int rate;      // the current standard rate of the configuration
  double pca, z22, d22, fhv, cuh;
  bool ok;
};

TEST_F(FakturaTest, TotalsByIssueDateAndPaymentForm) {
  // VAT is rounded to tenths before the total is. Until 30.4.2004 the rate is 22 %: 271.6032
  // becomes 271.6. From 1.5.2004 the configured 19 % gives 234.5664, so 234.6, and a sum of
  // 1469.16, which cash turns into 1469 with a difference of -0.16. With 50 % off, the base 617.28
  // and VAT 117.3 make 734.58, rounded to 735. Halves go to the even side: 2.5 to 2, and a VAT of
  // 0.25 to 0.2. The internal invoice still records VAT but rounds the base alone, 1234.56 to
  // 1235.
  const InvoiceCase cases[] = {
      {"issued 30.04.2004: the previous rate", false, d(30, 4, 2004), "2", 0, 1234.56, 19,
       1234.56, 1234.56, 271.6, 0, 1506.16, true},
      {"issued 01.05.2004: the current rate, cash to whole units", false, d(1, 5, 2004), "1", 0,
       1234.56, 19, 1234.56, 1234.56, 234.6, -0.16, 1469, true},
      {"not cash: the plain sum", false, d(1, 5, 2004), "2", 0, 1234.56, 19, 1234.56, 1234.56,
       234.6, 0, 1469.16, true},
      {"the current rate comes from the configuration", false, d(1, 12, 2026), "2", 0, 1234.56,
       21, 1234.56, 1234.56, 259.3, 0, 1493.86, true},
      {"header discount on the whole invoice", false, d(1, 5, 2004), "1", 50, 1234.56, 19,
       1234.56, 617.28, 117.3, 0.42, 735, true},
      {"a discount of 100 percent: nothing to invoice", false, d(1, 5, 2004), "1", 100, 1234.56,
       19, 1234.56, 0, 0, 0, 0, false},
      {"cash: a half rounds to the even unit", false, d(1, 5, 2004), "1", 0, 2.5, 0, 2.5, 2.5, 0,
       -0.5, 2, true},
      {"VAT to tenths, a half to the even tenth", false, d(1, 5, 2004), "2", 0, 1.25, 20, 1.25,
       1.25, 0.2, 0, 1.45, true},
      {"internal: the base in whole units", true, d(1, 5, 2004), "2", 0, 1234.56, 19, 1234.56,
       1234.56, 234.6, 0.44, 1235, true},
      {"internal: the payment form changes nothing", true, d(1, 5, 2004), "1", 0, 1234.56, 19,
       1234.56, 1234.56, 234.6, 0.44, 1235, true},
      {"internal: its own issue date decides the rate", true, d(30, 4, 2004), "1", 0, 1234.56,
       19, 1234.56, 1234.56, 271.6, 0.44, 1235, true},
      {"internal: a half rounds to the even unit", true, d(1, 5, 2004), "1", 0, 2.5, 19, 2.5,
       2.5, 0.5, -0.5, 2, true},
  };
  for (const InvoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The invoices here use letter A, whose list price this field holds. With one piece and one
    // day it is the whole charge.
    setFields("SOR", {karta}, {{"SOR_PC1", c.price}});
    // Set in each case, since the value stays in the shared data. It has no effect on the cases
    // issued on 30.4.2004, which use the earlier rate.
    data.SazbaDphZakladni = c.rate;
    const Totals t = invoice(c.internal, c.issued, c.payment, c.discount);
    EXPECT_EQ(t.ok, c.ok);
    EXPECT_NEAR(t.pca, c.pca, 1e-9);
    EXPECT_NEAR(t.z22, c.z22, 1e-9);
    EXPECT_NEAR(t.d22, c.d22, 1e-9);
    EXPECT_NEAR(t.fhv, c.fhv, 1e-9);
    EXPECT_NEAR(t.cuh, c.cuh, 1e-9);
    // On the internal invoice VAT is not part of the total, so it is multiplied by 0: 1234.56 +
    // 0.44 = 1235. On the other one it counts: 1234.56 + 234.6 - 0.16 = 1469.
    EXPECT_NEAR(t.z22 + t.d22 * (c.internal ? 0 : 1) + t.fhv, t.cuh, 1e-9)
        << "the rounding difference explains the total";
  }
}

TEST_F(FakturaTest, OtherTotalsOfTheHeaderAreNotTouched) {
  ASSERT_TRUE(pujc.OpenffFakNajem(0, "DO1"));
  db::Table& h = pujc.ffFakNajem;
  h.append();
  h["HLA_DAT"] = d(1, 12, 2026);
  // Four different values, so that fields swapped with each other are noticed as well as fields
  // overwritten.
  h["HLA_Z05"] = 11.0;
  h["HLA_D05"] = 12.0;
  h["HLA_Z00"] = 13.0;
  h["HLA_NCA"] = 14.0;
  ASSERT_TRUE(pujc.FakturaNajem(ext, pos, d(1, 3), d(1, 3), 0, "A", &zpravy));
  EXPECT_EQ(h["HLA_Z05"].asFloat(), 11.0);
  EXPECT_EQ(h["HLA_D05"].asFloat(), 12.0);
  EXPECT_EQ(h["HLA_Z00"].asFloat(), 13.0);
  EXPECT_EQ(h["HLA_NCA"].asFloat(), 14.0);
  h.cancel();
}

TEST_F(FakturaTest, MissingCustomerOrSiteInvoicesNothing) {
  ASSERT_TRUE(pujc.OpenffFakNajem(0, "DO1"));
  db::Table& h = pujc.ffFakNajem;
  h.append();
  // Non-zero start values tell a header reset by the computation from one it did not touch.
  h["HLA_PCA"] = 99.0;
  h["HLA_CUH"] = 99.0;
  // The customer exists but has no site 002. The call reports failure, yet the totals are already
  // set to 0; compare the next test, where a failure before that point leaves them alone.
  EXPECT_FALSE(pujc.FakturaNajem(ext, "002", d(1, 3), d(1, 3), 0, "A", &zpravy));
  EXPECT_EQ(h["HLA_PCA"].asFloat(), 0.0) << "the totals are written once the history is built";
  EXPECT_EQ(h["HLA_CUH"].asFloat(), 0.0);
  // The other way round: the site number is known, but under a customer that does not exist.
  EXPECT_FALSE(pujc.FakturaNajem(QStringLiteral("0000009"), pos, d(1, 3), d(1, 3), 0, "A", &zpravy));
  h.cancel();
}

TEST_F(FakturaTest, FailedComputationLeavesTheHeaderAsItWas) {
  ASSERT_TRUE(pujc.OpenffFakNajem(0, "DO1"));
  db::Table& h = pujc.ffFakNajem;
  // Not in edit or insert state: nothing is computed or written.
  EXPECT_FALSE(pujc.FakturaNajem(ext, pos, d(1, 3), d(1, 3), 0, "A", &zpravy));
  h.append();
  // Values a computation would not leave behind: success would write 1234.56 and a failure after
  // the history is built would write 0, so 7 proves that nothing was written.
  h["HLA_PCA"] = 7.0;
  h["HLA_Z22"] = 7.0;
  h["HLA_CUH"] = 7.0;
  // The history file cannot be written: the history is not built.
  QDir().mkpath(documents());
  // A directory under the file's name makes opening it for writing fail. Its parent has to exist
  // first, because mkdir creates a single level.
  ASSERT_TRUE(QDir(documents()).mkdir(QStringLiteral("Historie0000001_001.txt")));
  EXPECT_FALSE(pujc.FakturaNajem(ext, pos, d(1, 3), d(1, 3), 0, "A", &zpravy));
  EXPECT_EQ(h["HLA_PCA"].asFloat(), 7.0);
  EXPECT_EQ(h["HLA_Z22"].asFloat(), 7.0);
  EXPECT_EQ(h["HLA_CUH"].asFloat(), 7.0);
  EXPECT_EQ(zpravy.texty().size(), 1) << "the reason of the failed history";
  // The kept result must be empty as well, so that nobody takes statements from a failed run for
  // those of this invoice.
  EXPECT_TRUE(pujc.PosledniNajem.karty.empty());
  h.cancel();
  // An invalid period computes nothing.
  najem::TNajemPobocky v;
  // A default QDate is invalid, so the period has no start. The call must refuse it and not treat
  // it as an open range.
  EXPECT_FALSE(pujc.NajemPobocky(ext, pos, QDate(), d(1, 3), "A", false, v, nullptr, &zpravy));
}

// ---- a site's rent from its postings

class PobockaTest : public NajemTest {
 protected:
  // Site 0000001/001 on price list "A". Cards: 000100 at 2 per day (weight
  // 2.5, group S01 with handling price 4: 10 per piece), LES001 at 3 (no
  // group: no handling; its number sorts after "999999"), 000200 at 1
  // (weight 1: 4 per piece), of which more comes back than went out.
  void SetUp() override {
    // The documents build up three accounts. Card 000100 goes 10, 15, 3; LES001 stays at 4; card
    // 000200 goes 0, 2, -4. Each header is followed by its postings, tied to it by the document
    // number, with operation "001" for loans and "002" for returns.
    NajemTest::SetUp();
    addSite(ext, pos, QStringLiteral("Most Vltava"));
    addCard("000100", {"01"}, QStringLiteral("Rám lešení"), 2.0);
    addCard("LES001", {"01"}, QStringLiteral("Podlaha"), 3.0);
    addCard("000200", {"01"}, QStringLiteral("Spojka"), 1.0);
    setFields("SOR", {"000100"}, {{"SOR_SKU", "S01"}, {"SOR_HMO", 2.5}});
    setFields("SOR", {"000200"}, {{"SOR_SKU", "S01"}, {"SOR_HMO", 1.0}});
    put("SSK", {{"SSK_SKU", "S01"}, {"SSK_NAC", "Lešení"}, {"SSK_CMN", 4.0}});
    header("PUJ", "0000000001", "0000001", "001", d(15, 2), "A", true);
    zap("0000001", "001", "000100", "0000000001", "001", 10);
    zap("0000001", "001", "LES001", "0000000001", "001", 4);
    header("PUJ", "0000000002", "0000001", "001", d(5, 3), "A", true);
    zap("0000001", "001", "000100", "0000000002", "001", 5);
    zap("0000001", "001", "000200", "0000000002", "001", 2);
    header("VRA", "0000000001", "0000001", "001", d(20, 3), "A", true);
    zap("0000001", "001", "000100", "0000000001", "002", -12);
    zap("0000001", "001", "000200", "0000000001", "002", -6);
    // Another site of the customer is not on this invoice.
    addSite(ext, QStringLiteral("002"));
    header("PUJ", "0000000003", "0000001", "002", d(5, 3), "A", true);
    // A large count of a card that is also on the invoiced site: if the sites were mixed, the
    // charge and the balances would be off by far.
    zap("0000001", "002", "000100", "0000000003", "001", 100);
  }
};

struct RadekNajmu {
  bool opening;
  QDate date;
  const char *doc, *ope;
  double move, balance, handling;
  // The interval that follows the movement. Its first day is not charged and its last one is, so
  // 28.2 to 5.3 makes 5 days.
  QDate from, to;
  double days, pieces, amount;
};

TEST_F(PobockaTest, InvoiceChargesEveryAccountAndKeepsTheStatements) {
  ASSERT_TRUE(pujc.OpenffFakNajem(0, "DO1"));
  db::Table& h = pujc.ffFakNajem;
  h.append();
  h["HLA_DAT"] = d(1, 4);
  h["HLA_FUH"] = "2";
  // Handling costs are added because the header asks for them; the other invoice tests leave this
  // off or have no movement inside the period.
  h["HLA_MAN"] = true;
  ASSERT_TRUE(pujc.FakturaNajem(ext, pos, d(1, 3), d(31, 3), 0, "A", &zpravy));
  // 000100: 616 rent + 170 handling; LES001: 31 x 4 x 3; 000200: 30 - 44
  // rent + 8 handling is below 0 and charges nothing.
  EXPECT_NEAR(h["HLA_PCA"].asFloat(), 786 + 372 + 0, 1e-9);
  h.cancel();

  const najem::TNajemPobocky& v = pujc.PosledniNajem;
  // ASSERT, because the checks below index the list and would read past its end if a card were
  // missing.
  ASSERT_EQ(v.karty.size(), 3u);
  EXPECT_EQ(v.karty[0].karta.kav, QStringLiteral("000100"));
  EXPECT_EQ(v.karty[1].karta.kav, QStringLiteral("000200"));
  EXPECT_EQ(v.karty[2].karta.kav, QStringLiteral("LES001"));
  // The statement keeps the negative rent as computed (15 x 2 - 11 x 4 = -14); the floor of 0 is
  // applied by poplatek() alone.
  EXPECT_NEAR(v.karty[1].najem, -14, 1e-9);
  EXPECT_NEAR(v.karty[1].manipulace, 8, 1e-9);
  EXPECT_EQ(v.karty[1].poplatek(), 0);
  EXPECT_NEAR(v.karty[2].poplatek(), 372, 1e-9);

  // The statement of 000100: the opening balance, each movement with the
  // interval after it, the closing balance.
  const najem::TVypis& s = v.karty[0];
  EXPECT_EQ(s.karta.nazev, QStringLiteral("Rám lešení"));
  EXPECT_EQ(s.karta.hmotnost, 2.5);
  EXPECT_EQ(s.firma, QStringLiteral("Most Vltava"));
  EXPECT_EQ(s.cena.cena, 2.0);
  EXPECT_EQ(s.pocatecniStav, 10);
  EXPECT_EQ(s.konecnyStav, 3);
  // Rent is days x balance x 2: 5 x 10 x 2 = 100, 15 x 15 x 2 = 450 and 11 x 3 x 2 = 66. Handling
  // is 10 per piece moved in either direction, so the return of 12 costs 120. The opening row has
  // no document and no movement and carries the balance brought in from 15.2.
  const RadekNajmu want[] = {
      {true, d(1, 3), "", "", 0, 10, 0, d(28, 2), d(5, 3), 5, 10, 100},
      {false, d(5, 3), "0000000002", "001", 5, 15, 50, d(5, 3), d(20, 3), 15, 15, 450},
      {false, d(20, 3), "0000000001", "002", -12, 3, 120, d(20, 3), d(31, 3), 11, 3, 66},
  };
  ASSERT_EQ(s.radky.size(), std::size(want));
  double sum = 0;
  for (size_t i = 0; i < s.radky.size(); ++i) {
    SCOPED_TRACE(i);
    const najem::TRadek& r = s.radky[i];
    const RadekNajmu& w = want[i];
    EXPECT_EQ(r.pocatek, w.opening);
    EXPECT_EQ(r.datum, w.date);
    EXPECT_EQ(r.doklad, QString::fromLatin1(w.doc));
    EXPECT_EQ(r.ope, QString::fromLatin1(w.ope));
    EXPECT_EQ(r.pohyb, w.move);
    EXPECT_EQ(r.stav, w.balance);
    EXPECT_EQ(r.manipulace, w.handling);
    EXPECT_EQ(r.interval.od, w.from);
    EXPECT_EQ(r.interval.do_, w.to);
    EXPECT_EQ(r.interval.dni, w.days);
    EXPECT_EQ(r.interval.cena, 2.0);
    EXPECT_EQ(r.interval.kusy, w.pieces);
    EXPECT_EQ(r.interval.castka, w.amount);
    // Adds up rent and handling line by line: 616 + 170 = 786, which must equal the card's charge.
    sum += r.interval.castka + r.manipulace;
  }
  EXPECT_EQ(sum, s.poplatek()) << "the statement's lines add up to the card's charge";
  EXPECT_EQ(najem::TextDruhu(s.radky[1].ope), QStringLiteral("Zápůjčka"));
  EXPECT_EQ(najem::TextDruhu(s.radky[2].ope), QStringLiteral("Vratka"));

  // The statement of the card whose balance went below 0 shows no handling
  // cost for that return either, and the run says so once.
  EXPECT_EQ(v.karty[1].radky[2].manipulace, 0);
  EXPECT_EQ(zpravy.texty(),
            QStringList{QStringLiteral(
                "Historie zápůjček není v pořádku: ze stavby bylo vráceno více kusů, než na ní "
                "bylo. Nájem těchto karet je spočten se záporným stavem účtu:\n"
                "Odběratel 0000001, stavba 001, karta 000200: od 20.03.2026 stav -4")});
  EXPECT_FALSE(data.HistoriePujcky.active()) << "the history is closed after the invoice";
  // The history was saved in the order of the walk.
  data.HistoriePujcky.open();
  // After reopening, the index is set explicitly, because the export follows the current order and
  // has to be compared in the one the file was saved in.
  data.HistoriePujcky.setIndex(QStringLiteral("HIS"));
  EXPECT_EQ(file(QStringLiteral("HistoriePujcky.txt")), data.HistoriePujcky.textFileBytes());
}

TEST_F(PobockaTest, HistoryFileIsWrittenOncePerComputation) {
  QDir().mkpath(documents());
  // A directory in place of the file makes the save fail. If each of the three cards saved the
  // history for itself, the message would appear three times.
  ASSERT_TRUE(QDir(documents()).mkdir(QStringLiteral("HistoriePujcky.txt")));
  najem::TNajemPobocky v;
  std::vector<najem::TNesoulad> nes;
  // With a vector passed in, the shortfall of card 000200 goes there and not into the messages,
  // which leaves the failed write as the only text.
  ASSERT_TRUE(pujc.NajemPobocky(ext, pos, d(1, 3), d(31, 3), "A", true, v, &nes, &zpravy));
  EXPECT_EQ(zpravy.texty().size(), 1) << "one failed write for three cards";
  EXPECT_NEAR(v.celkem, 1158, 1e-9) << "the charge does not depend on the file";
  ASSERT_EQ(nes.size(), 1u) << "collected, not shown";
  EXPECT_EQ(nes[0].karta, QStringLiteral("000200"));
}

TEST_F(PobockaTest, SharedTablesStayWhereTheyWere) {
  // The tables are put into a state a screen could have them in: one on the name index with its
  // cursor on "Podlaha", the other open on its own index. The invoice uses the same data and has
  // to put all of this back.
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("NAC")));
  ASSERT_TRUE(data.ffSortiment.findKey({QStringLiteral("Podlaha")}));
  ASSERT_TRUE(data.OpenffSklPujc(0, QStringLiteral("PUJ")));
  ASSERT_TRUE(pujc.OpenffFakNajem(0, "DO1"));
  pujc.ffFakNajem.append();
  ASSERT_TRUE(pujc.FakturaNajem(ext, pos, d(1, 3), d(31, 3), 0, "A", &zpravy));
  pujc.ffFakNajem.cancel();
  EXPECT_EQ(data.ffSortiment.indexName(), QStringLiteral("NAC"));
  // The number of the card found by name above, which proves that the cursor is on the same record
  // and not merely that the index is right.
  EXPECT_EQ(data.ffSortiment["SOR_KAV"].asString(), QStringLiteral("LES001"));
  EXPECT_TRUE(data.ffSkladPujc.active());
  EXPECT_EQ(data.ffSkladPujc.indexName(), QStringLiteral("PUJ"));
  // A range left set would hide rows from whoever uses the table next.
  EXPECT_FALSE(data.ffSkladPujc.rangeActive());
  // This test did not open the customer table, so the computation must not leave it open.
  EXPECT_FALSE(data.ffOdberatele.active());
}

// ---- one card over all sites

TEST_F(NajemTest, RentOfOneCardOverTheSitesOfSeveralCustomers) {
  addCard(karta, {"01"}, QStringLiteral("Rám lešení"), 1.0);
  // B and D get their own list prices beside A at 1. The group and weight would bring handling of
  // 2.5 x 4 = 10 per piece, so the zero handling checked below is a real result and not a lack of
  // data.
  setFields("SOR", {karta}, {{"SOR_PC2", 20.0}, {"SOR_PC4", 40.0}, {"SOR_SKU", "S01"},
                             {"SOR_HMO", 2.5}});
  put("SSK", {{"SSK_SKU", "S01"}, {"SSK_CMN", 4.0}});
  // Customer 1 rents on "B" with 10 % of its own and a site card row of
  // 25 %, which replaces it: 20 - 25 % = 15.
  addSite("0000001", "001", QStringLiteral("Most"));
  setFields("EXT", {"0000001"}, {{"EXT_CEP", "B"}, {"EXT_SLE", 10.0}});
  discountRow("SLK", "001", "000100", "B", 25);
  // Customer 2 rents on "D" with 50 %; no row of its own, so the first
  // customer's row does not stop the search: 40 - 50 % = 20.
  addSite("0000002", "001", QStringLiteral("Tunel"));
  setFields("EXT", {"0000002"}, {{"EXT_CEP", "D"}, {"EXT_SLE", 50.0}});
  // Customer 3 on "A" (1 per day) returns more than it had.
  addSite("0000003", "001", QStringLiteral("Silnice"));
  setFields("EXT", {"0000003"}, {{"EXT_CEP", "A"}});

  // The loans' own price lists and handling flags play no part.
  header("PUJ", "0000000001", "0000001", "001", d(5, 3), "E", true);
  zap("0000001", "001", "000100", "0000000001", "001", 10);
  header("PUJ", "0000000002", "0000002", "001", d(15, 2), "E", true);
  zap("0000002", "001", "000100", "0000000002", "001", 5);
  header("VRA", "0000000001", "0000002", "001", d(11, 3), "E", true);
  zap("0000002", "001", "000100", "0000000001", "002", -5);
  header("PUJ", "0000000003", "0000003", "001", d(5, 3), "E", true);
  zap("0000003", "001", "000100", "0000000003", "001", 2);
  header("VRA", "0000000002", "0000003", "001", d(10, 3), "E", true);
  zap("0000003", "001", "000100", "0000000002", "002", -4);
  // A site whose customer is missing contributes nothing.
  header("PUJ", "0000000004", "0000009", "001", d(5, 3), "E", true);
  // A thousand pieces, so that a charge for them could not go unnoticed in the total. The same
  // count is used for the loan after the period.
  zap("0000009", "001", "000100", "0000000004", "001", 1000);
  // After the period.
  header("PUJ", "0000000005", "0000001", "001", d(2, 4), "E", true);
  zap("0000001", "001", "000100", "0000000005", "001", 1000);

  najem::TNajemKarty v;
  ASSERT_TRUE(pujc.NajemKarty(karta, d(1, 3), d(31, 3), v, nullptr, &zpravy));
  // 26 x 10 x 15 + 11 x 5 x 20 + (5 x 2 - 21 x 2) x 1
  EXPECT_NEAR(v.celkem, 3900 + 1100 - 32, 1e-9);
  ASSERT_EQ(v.pobocky.size(), 3u);
  struct Want {
    const char *ext, *firm, *letter;
    double percent;
    // Whether the percentage is the customer's own rather than that of a discount row. The third
    // customer has no discount at all and still counts as its own, at 0 %.
    bool own;
    double price, rent;
  };
  const Want want[] = {{"0000001", "Most", "B", 25, false, 15, 3900},
                       {"0000002", "Tunel", "D", 50, true, 20, 1100},
                       {"0000003", "Silnice", "A", 0, true, 1, -32}};
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const najem::TVypis& s = v.pobocky[i];
    EXPECT_EQ(s.odberatel, QString::fromLatin1(want[i].ext));
    EXPECT_EQ(s.firma, QString::fromLatin1(want[i].firm));
    EXPECT_EQ(s.cenik, QString::fromLatin1(want[i].letter));
    EXPECT_EQ(s.cena.procento, want[i].percent);
    EXPECT_EQ(s.cena.slevaOdberatele, want[i].own);
    EXPECT_EQ(s.cena.cena, want[i].price);
    EXPECT_NEAR(s.najem, want[i].rent, 1e-9);
    EXPECT_EQ(s.manipulace, 0) << "no handling costs in the card's rent";
  }
  // One message for the run, though the rent goes over three sites; value(0) gives an empty text
  // if there is none, so the next check fails without a crash.
  EXPECT_EQ(zpravy.texty().size(), 1);
  EXPECT_TRUE(zpravy.texty().value(0).endsWith(
      QStringLiteral("Odběratel 0000003, stavba 001, karta 000100: od 10.03.2026 stav -2")));
  EXPECT_FALSE(data.HistoriePujcky.active());

  zpravy.clear();
  std::vector<najem::TNesoulad> nes;
  // The short form returns the total alone and must agree with the statements. As a vector is
  // passed, the shortfall is collected there and no message appears.
  EXPECT_NEAR(pujc.NajemZaKartu(karta, d(1, 3), d(31, 3), &nes, &zpravy), 4968, 1e-9);
  EXPECT_EQ(nes.size(), 1u);
  EXPECT_TRUE(zpravy.texty().isEmpty());
  // A card that is not in the catalogue is no error here, just a rent of 0.
  EXPECT_EQ(pujc.NajemZaKartu(QStringLiteral("000999"), d(1, 3), d(31, 3), nullptr, &zpravy), 0);
}

// The rents of a batch over many cards are the ones each card gets alone,
// also after a customer, a site and a discount row were written while the
// batch lives.
TEST_F(NajemTest, RentsOfABatchAreTheOnesComputedAlone) {
  const QString karty[] = {QStringLiteral("000100"), QStringLiteral("000200")};
  for (const QString& k : karty) {
    addCard(k, {"01"}, QStringLiteral("Panel"), 1.0);
    setFields("SOR", {k}, {{"SOR_PC2", 20.0}, {"SOR_PC4", 40.0}, {"SOR_SKU", "S01"}});
  }
  addSite("0000001", "001", QStringLiteral("Most"));
  setFields("EXT", {"0000001"}, {{"EXT_CEP", "B"}, {"EXT_SLE", 10.0}});
  addSite("0000002", "001", QStringLiteral("Tunel"));
  setFields("EXT", {"0000002"}, {{"EXT_CEP", "D"}});
  // Each card lent at both customers' site 001 and at 002 of the second,
  // which has no such site yet.
  int cislo = 0;
  for (const QString& k : karty)
    for (const char* misto : {"0000001/001", "0000002/001", "0000002/002"}) {
      // The running number serves as document number and as piece count. The first card therefore
      // has 1, 2 and 3 pieces at the three places and the second 4, 5 and 6, so a mix-up of
      // accounts changes the total.
      const QByteArray doklad = QByteArray::number(++cislo).rightJustified(10, '0');
      // Splits "0000001/001" into the seven digits of the customer and, past the slash, the site.
      const QByteArray odb = QByteArray(misto).left(7), pob = QByteArray(misto).mid(8);
      header("PUJ", doklad.constData(), odb.constData(), pob.constData(), d(1, 3), "E");
      zap(odb.constData(), pob.constData(), k.toLatin1().constData(), doklad.constData(), "001",
          cislo);
    }

  // The part of a rent that is compared: the total and one readable text per site, so that a
  // failure shows which site, letter or price differs.
  struct Najem {
    double celkem;
    QStringList pobocky;  // customer/site firm letter price
  };
  auto spocti = [&](const QString& k) {
    najem::TNajemKarty v;
    EXPECT_TRUE(pujc.NajemKarty(k, d(1, 3), d(31, 3), v, nullptr, &zpravy)) << k.toStdString();
    Najem n{v.celkem, {}};
    // The four texts are filled in by one arg call, so a percent sign inside a firm's name would
    // not be taken for a place marker; the price follows separately.
    for (const najem::TVypis& s : v.pobocky)
      n.pobocky << QStringLiteral("%1/%2 %3 %4 %5")
                       .arg(s.odberatel, s.pobocka, s.firma, s.cenik)
                       .arg(s.cena.cena);
    return n;
  };
  // Each write seen by the next rent of the batch on its own.
  auto zmen = [&] {
    // The customer's own 10 % stays, only the letter changes: 40 - 10 % = 36 in place of 18. The
    // rent is asked for at once, so a customer remembered by the batch from before the write would
    // show.
    setFields("EXT", {"0000001"}, {{"EXT_CEP", "D"}});
    EXPECT_EQ(spocti(karty[0]).pobocky.value(0), QStringLiteral("0000001/001 Most D 36"));
    addSite("0000002", "002", QStringLiteral("Silnice"));
    EXPECT_EQ(spocti(karty[0]).pobocky.value(2), QStringLiteral("0000002/002 Silnice D 40"));
    // Holds for the whole second customer but for card 000200 alone, so the first card is not
    // affected. The rents computed after these changes check it.
    discountRow("SLK", "000", "000200", "D", 25, QStringLiteral("0000002"));
  };

  std::vector<Najem> predtim;
  // Computed with no batch alive; these are the reference for the first two rents inside it.
  for (const QString& k : karty) predtim.push_back(spocti(k));
  // 30 days: customer 1 at 20 - 10 %, customer 2 at 40.
  EXPECT_NEAR(predtim[0].celkem, 30 * (1 * 18.0 + 2 * 40.0), 1e-9);
  EXPECT_EQ(predtim[0].pobocky,
            (QStringList{QStringLiteral("0000001/001 Most B 18"),
                         QStringLiteral("0000002/001 Tunel D 40")}));

  std::vector<Najem> vDavce;
  {
    // The batch lives until the closing brace. The rents inside go through the same call as those
    // outside, and all three writes happen within its lifetime, where values kept since the first
    // round could be out of date.
    TDataPujc::DavkaNajmu davka(pujc);
    for (const QString& k : karty) vDavce.push_back(spocti(k));
    zmen();
    for (const QString& k : karty) vDavce.push_back(spocti(k));
  }
  std::vector<Najem> potom;
  // The batch has ended, so these rents are computed alone from the changed tables and serve as
  // the reference for the second round.
  for (const QString& k : karty) potom.push_back(spocti(k));
  // Customer 1 now at 40 - 10 %; the new site counts; card 000200 at the
  // second customer 25 % off.
  EXPECT_EQ(potom[1].pobocky,
            (QStringList{QStringLiteral("0000001/001 Most D 36"),
                         QStringLiteral("0000002/001 Tunel D 30"),
                         QStringLiteral("0000002/002 Silnice D 30")}));
  // The loans of 1.3 are charged for 30 days: 4 pieces at 36, 5 at 30 and 6 at 30, together 14220.
  EXPECT_NEAR(potom[1].celkem, 30 * (4 * 36.0 + 5 * 30.0 + 6 * 30.0), 1e-9);

  // In the order in which the batch filled its list: both cards before the writes, then both after
  // them.
  const Najem* ocekavane[] = {&predtim[0], &predtim[1], &potom[0], &potom[1]};
  ASSERT_EQ(vDavce.size(), std::size(ocekavane));
  for (size_t i = 0; i < vDavce.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(vDavce[i].pobocky, ocekavane[i]->pobocky);
    EXPECT_NEAR(vDavce[i].celkem, ocekavane[i]->celkem, 1e-9);
  }
  EXPECT_TRUE(zpravy.texty().isEmpty()) << zpravy.texty().join('|').toStdString();
}

}  // namespace
