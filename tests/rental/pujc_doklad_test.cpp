// The content of a loan or return from the loan journal (its own rows only,
// one line per card, prices by the price list) and the repair of a header's
// totals, including a repair that fails and is rolled back.

#include <gtest/gtest.h>

#include <vector>

#include "tests/rental/pujc_fixture.h"
#include "tests/support/storefault.h"

namespace {

// The two prices are QVariant so that no price (null) can be told from a price of zero.
struct Line {
  QString kav, naz, cis;
  double kus;
  QVariant pc1, pcc;
};

class PujcDokladTest : public PujcFixture {
 protected:
  void SetUp() override {
    PujcFixture::SetUp();
    addCard("000100", {"01"}, QStringLiteral("Rám lešení"));
    addCard("000200", {"01"}, QStringLiteral("Podlaha"));
    // The two price fields differ on each card, so the price found tells which list was used: C
    // reads SOR_PC3 and D reads SOR_PC4.
    setFields("SOR", {"000100"}, {{"SOR_PC3", 7.0}, {"SOR_PC4", 9.0}});
    setFields("SOR", {"000200"}, {{"SOR_PC3", 3.0}, {"SOR_PC4", 4.0}});
  }
  // The rows are taken in the table's own order, so checks by position also check the order by
  // card.
  std::vector<Line> content() {
    std::vector<Line> out;
    mem::MemTable& t = data.DokladObsah;
    for (t.first(); !t.eof(); t.next())
      out.push_back({t["DOK_KAV"].asString(), t["DOK_NAZ"].asString(), t["DOK_CIS"].asString(),
                     t["DOK_KUS"].asFloat(), t["DOK_PC1"].value(), t["DOK_PCC"].value()});
    return out;
  }
  // Called before GetDokladZap, so that the table is open and content() then shows the rows of
  // that one call.
  void emptyContent() {
    data.DokladObsah.open();
    data.DokladObsah.emptyTable();
  }
  // One number used by a loan, a return and a sale invoice of one site.
  void sharedNumber(const char* cen) {
    // The three documents share number, customer and site, so the operation code in the journal is
    // all that tells their rows apart: 001 loan, 002 return, 003 sale, 004 correction of a return.
    header("PUJ", "0000000001", "0000001", "001", QDate(2026, 11, 2), cen);
    header("VRA", "0000000001", "0000001", "001", QDate(2026, 11, 9), cen);
    header("FAO", "0000000001", "0000001", "001", QDate(2026, 11, 20), cen);
    // Card 000200 is written first although it has the higher number, so that the order by card in
    // the result cannot come from the order of writing.
    zap("0000001", "001", "000200", "0000000001", "001", 3);
    zap("0000001", "001", "000100", "0000000001", "001", 10);
    zap("0000001", "001", "000100", "0000000001", "001", -2);  // correction
    zap("0000001", "001", "000100", "0000000001", "002", -4);  // return
    zap("0000001", "001", "000100", "0000000001", "004", -1);  // return correction
    zap("0000001", "001", "000100", "0000000001", "003", -1);  // sale
  }
};

TEST_F(PujcDokladTest, LoanTakesOnlyItsOwnRowsOneLinePerCard) {
  sharedNumber("D");
  emptyContent();
  // Kind 1 is a loan. Card 000100 sums 10 - 2 = 8 and costs 8 * 9 = 72 by list D; card 000200 has
  // 3 * 4 = 12. Taking in the rows of the return or the sale would lower the 8.
  ASSERT_TRUE(pujc.GetDokladZap(QStringLiteral("0000000001"), 1, &zpravy));
  const auto c = content();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].kav, QStringLiteral("000100"));
  EXPECT_EQ(c[0].naz, QStringLiteral("Rám lešení"));
  EXPECT_EQ(c[0].cis, QStringLiteral("0000000001"));
  EXPECT_DOUBLE_EQ(c[0].kus, 8) << "neither the return's nor the sale invoice's rows";
  EXPECT_DOUBLE_EQ(c[0].pc1.toDouble(), 9);
  EXPECT_DOUBLE_EQ(c[0].pcc.toDouble(), 72) << "SOR_PC4 times the summed quantity";
  EXPECT_EQ(c[1].kav, QStringLiteral("000200"));
  EXPECT_DOUBLE_EQ(c[1].kus, 3);
  EXPECT_DOUBLE_EQ(c[1].pcc.toDouble(), 12);
  EXPECT_TRUE(zpravy.texty().isEmpty());
}

TEST_F(PujcDokladTest, ReturnShowsItsRowsAndCorrectionsPositive) {
  sharedNumber("C");
  emptyContent();
  // Kind 2 is a return. Its rows are stored as negative, -4 and -1, and are turned round to 5, at
  // 7 by list C: 35. Card 000200 has no returned rows, so it gets no line.
  ASSERT_TRUE(pujc.GetDokladZap(QStringLiteral("0000000001"), 2, &zpravy));
  const auto c = content();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].kav, QStringLiteral("000100"));
  EXPECT_DOUBLE_EQ(c[0].kus, 5);
  EXPECT_DOUBLE_EQ(c[0].pc1.toDouble(), 7);
  EXPECT_DOUBLE_EQ(c[0].pcc.toDouble(), 35);
}

// With priced false the value of pc1 is not looked at.
struct CenikCase {
  const char* cen;
  bool priced;
  double pc1;
};

class PujcCenikTest : public PujcDokladTest, public ::testing::WithParamInterface<CenikCase> {};

TEST_P(PujcCenikTest, PriceListOfTheHeaderDecidesThePrice) {
  const CenikCase& tc = GetParam();
  header("PUJ", "0000000005", "0000001", "001", QDate(2026, 11, 2), tc.cen);
  // Two rows of one card, so the total has to be the price times the sum, 2 + 1 = 3, and not that
  // of a single row.
  zap("0000001", "001", "000100", "0000000005", "001", 2);
  zap("0000001", "001", "000100", "0000000005", "001", 1);
  emptyContent();
  ASSERT_TRUE(pujc.GetDokladZap(QStringLiteral("0000000005"), 1, &zpravy));
  const auto c = content();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_DOUBLE_EQ(c[0].kus, 3);
  if (tc.priced) {
    EXPECT_DOUBLE_EQ(c[0].pc1.toDouble(), tc.pc1);
    EXPECT_DOUBLE_EQ(c[0].pcc.toDouble(), tc.pc1 * 3);
  } else {
    // A list without a price, or a blank one, must give null and not 0, which would read as a loan
    // free of charge.
    EXPECT_TRUE(c[0].pc1.isNull());
    EXPECT_TRUE(c[0].pcc.isNull());
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, PujcCenikTest,
                         ::testing::Values(CenikCase{"C", true, 7}, CenikCase{"D", true, 9},
                                           CenikCase{"A", false, 0}, CenikCase{"E", false, 0},
                                           CenikCase{"", false, 0}),
                         [](const auto& info) {
                           // A test name cannot be told from its neighbours by an empty string, so
                           // the blank list gets a word of its own.
                           return std::string("List_") +
                                  (*info.param.cen ? info.param.cen : "blank");
                         });

TEST_F(PujcDokladTest, HeaderBeingEditedGivesItsPriceList) {
  header("PUJ", "0000000005", "0000001", "001", QDate(2026, 11, 2), "D");
  zap("0000001", "001", "000100", "0000000005", "001", 2);
  ASSERT_TRUE(pujc.OpenffPuj(0, QStringLiteral("DO1")));
  // The stored header says D, the open edit on the shared cursor says C. The price has to come
  // from the edit, so 7 is expected and not 9.
  ASSERT_TRUE(pujc.ffPujcky.findKey({QStringLiteral("0000000005")}));
  pujc.ffPujcky.edit();
  pujc.ffPujcky["HLA_CEN"] = QStringLiteral("C");
  emptyContent();
  ASSERT_TRUE(pujc.GetDokladZap(QStringLiteral("0000000005"), 1, &zpravy));
  EXPECT_DOUBLE_EQ(content().at(0).pc1.toDouble(), 7);
  EXPECT_EQ(pujc.ffPujcky.state(), db::Dataset::State::Edit) << "the edit is the caller's";
  // The edit was begun here, so it is ended here, without storing list C.
  pujc.ffPujcky.cancel();
}

TEST_F(PujcDokladTest, CardMissingFromTheCatalogueIsNamedAndUnpriced) {
  header("PUJ", "0000000006", "0000001", "001", QDate(2026, 11, 2), "D");
  // Card 009999 was not added to the catalogue. Its row must still appear with its 4 pieces, under
  // a name made from its number and with no price, though list D would normally give one.
  put("ZAP", {{"ZAP_DOK", "0000000006"}, {"ZAP_OPE", "001"}, {"ZAP_KAV", "009999"},
              {"ZAP_EXT", "0000001"}, {"ZAP_POS", "001"}, {"ZAP_KUS", 4.0}});
  emptyContent();
  ASSERT_TRUE(pujc.GetDokladZap(QStringLiteral("0000000006"), 1, &zpravy));
  const auto c = content();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].naz, QStringLiteral("Sortiment 009999"));
  EXPECT_DOUBLE_EQ(c[0].kus, 4);
  EXPECT_TRUE(c[0].pc1.isNull());
}

TEST_F(PujcDokladTest, UnknownKindAddsNothingAndSaysSo) {
  sharedNumber("D");
  emptyContent();
  // Kinds 1 and 2 are the ones tested as known. Rows for the number exist, so the empty result
  // comes from the kind and not from a lack of data.
  EXPECT_FALSE(pujc.GetDokladZap(QStringLiteral("0000000001"), 3, &zpravy));
  EXPECT_TRUE(content().empty());
  EXPECT_EQ(zpravy.texty(), QStringList{QStringLiteral("Není definován typ")});
}

// ---- header repair

struct J {
  // One journal row: document, card, operation and pieces, then the values for DEN_HPC, DEN_HNC
  // and DEN_DAN.
  const char* dok;
  const char* kav;
  const char* ope;
  double kus, hpc, hnc, dan;
};

// In expected, each pair is a header field and its value after the repair. Fields left out are not
// compared.
struct RepairCase {
  const char* name;
  int typ;
  const char* journal;  // "DEN" or "DEP"
  std::vector<J> rows;
  std::vector<std::pair<const char*, double>> expected;
};

class OpravaHlavickyTest : public PujcDokladTest,
                           public ::testing::WithParamInterface<RepairCase> {
 protected:
  // Both journals name their fields with DEN_, so one writer serves DEN and DEP.
  void journal(const char* key, const std::vector<J>& rows) {
    for (const J& r : rows)
      put(key, {{"DEN_DOK", r.dok}, {"DEN_KAV", r.kav}, {"DEN_IND", "01"}, {"DEN_OPE", r.ope},
                {"DEN_DAT", QDate(2026, 12, 15)}, {"DEN_KUS", r.kus}, {"DEN_HPC", r.hpc},
                {"DEN_HNC", r.hnc}, {"DEN_DAN", r.dan}});
  }
  // Which header table belongs to a type. Type 7, the credit note, is reached through the default,
  // and so would be any other number.
  db::Table& headerOf(int typ) {
    switch (typ) {
      case 3: return pujc.ffDodavkyPujc;
      case 5: return data.ffFaktury;
      case 6: return data.ffUctenky;
      default: return data.ffDobropisy;
    }
  }
  // A header with wrong totals, the shared table standing on it.
  db::Table& positionedHeader(int typ, const char* dok) {
    // The header is written through a table of its own, and the shared one is then opened and
    // placed on it, because OpravaHlavicky works on the row where the shared table stands.
    db::Table& h = headerOf(typ);
    db::Table own(data.database(), h.key());
    EXPECT_TRUE(own.open());
    own.append();
    own["HLA_DO1"] = QString::fromLatin1(dok);
    // Not every header table has all of these fields, hence the check before writing. 555 is no
    // expected result, so a total that was not repaired stands out.
    for (const char* f : {"HLA_NCA", "HLA_PCA", "HLA_CUH", "HLA_FHV", "HLA_Z00", "HLA_Z05",
                          "HLA_Z22", "HLA_D22", "HLA_D05"})
      if (own.fieldIndex(QString::fromLatin1(f)) >= 0) own[f] = 555.0;
    EXPECT_TRUE(own.post()) << own.lastError().toStdString();
    EXPECT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
    EXPECT_TRUE(h.findKey({QString::fromLatin1(dok)}));
    return h;
  }
  // Read through a separate table, so that it shows what was posted and not the shared cursor's
  // copy. A missing header gives -1.
  double stored(int typ, const char* dok, const char* field) {
    db::Table own(data.database(), headerOf(typ).key());
    own.open();
    own.setIndex(QStringLiteral("DO1"));
    if (!own.findKey({QString::fromLatin1(dok)})) return -1;
    return own[field].asFloat();
  }
};

TEST_P(OpravaHlavickyTest, TotalsFromTheJournalRows) {
  const RepairCase& tc = GetParam();
  data.TypCenDph = 1;
  journal(tc.journal, tc.rows);
  positionedHeader(tc.typ, "H1");
  ASSERT_TRUE(pujc.OpravaHlavicky(QStringLiteral("H1"), tc.typ, &zpravy));
  for (const auto& [field, value] : tc.expected)
    EXPECT_NEAR(stored(tc.typ, "H1", field), value, 1e-9) << field;
  EXPECT_FALSE(data.database().inTransaction());
  // The repair must leave DokladObsah closed once it has finished.
  EXPECT_FALSE(data.DokladObsah.active());
  EXPECT_TRUE(zpravy.texty().isEmpty()) << zpravy.texty().join(" | ").toStdString();
}

// The delivery keeps the values of its 001 row, 150 and 200; adding the 009 row would give 75 and
// 100. The invoice leaves out the loan row of 900: 100.4 plus 19 % tax, 19.076, is 119.476, raised
// to 120, and the difference goes to HLA_FHV. The receipt has no tax and goes from 10.2 to 10, so
// -0.2. The credit note adds both its rows, 100 - 10 = 90, with tax 107.1, and is finished at 107
// with -0.1.
const RepairCase kRepairs[] = {
    {"SupplierDelivery", 3, "DEP",
     {{"H1", "000100", "001", 2, 200, 150, 19}, {"H1", "000100", "009", -1, -100, -75, 19}},
     // The lines at their prices as entered, as the delivery's window adds them.
     {{"HLA_NCA", 150}, {"HLA_PCA", 200}}},
    {"Invoice", 5, "DEN",
     {{"H1", "000100", "004", -1, -100.4, -60, 19}, {"H1", "000100", "001", 9, 900, 0, 19}},
     {{"HLA_CUH", 120},
      {"HLA_FHV", 120 - 119.476},
      {"HLA_Z22", 100.4},
      {"HLA_D22", 19.076},
      {"HLA_Z05", 0},
      {"HLA_Z00", 0},
      {"HLA_D05", 0}}},
    {"CashReceipt", 6, "DEN",
     {{"H1", "000100", "004", -1, -10.2, 0, 0}},
     {{"HLA_CUH", 10}, {"HLA_FHV", -0.2 + 0.0}, {"HLA_Z00", 10.2}, {"HLA_Z22", 0}}},
    {"CreditNote", 7, "DEN",
     {{"H1", "000100", "008", 1, 100, 60, 19}, {"H1", "000100", "208", 0, -10, 0, 19}},
     // Whole crowns half to even, as the credit-note window finishes it.
     {{"HLA_CUH", 107}, {"HLA_FHV", -0.1}, {"HLA_Z22", 90}, {"HLA_D22", 17.1}}},
};

INSTANTIATE_TEST_SUITE_P(Types, OpravaHlavickyTest, ::testing::ValuesIn(kRepairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpravaHlavickyTest, FailedWriteIsRolledBackAndReported) {
  data.TypCenDph = 1;
  journal("DEN", {{"F1", "000100", "004", -1, -100.4, -60, 19}});
  db::Table& h = positionedHeader(5, "F1");
  // The hook throws at the moment the repaired header is posted, after the totals have been worked
  // out. It sits on the shared table, so the helper's own tables are not affected.
  h.setBeforePost([](db::Dataset&) { throw db::Error(QStringLiteral("zamčeno")); });
  EXPECT_FALSE(pujc.OpravaHlavicky(QStringLiteral("F1"), 5, &zpravy));
  // Taken off before the repair is tried again below, which would otherwise fail in the same way.
  h.setBeforePost({});
  EXPECT_FALSE(data.database().inTransaction());
  EXPECT_EQ(h.state(), db::Dataset::State::Browse);
  EXPECT_DOUBLE_EQ(stored(5, "F1", "HLA_CUH"), 555);
  // The new totals were in the row when the post failed. They must be dropped there too, or the
  // window would show figures that the store does not have.
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].asFloat(), 555) << "the header shows what is stored";
  const QStringList msgs = zpravy.texty();
  ASSERT_EQ(msgs.size(), 1);
  EXPECT_TRUE(msgs[0].contains(QStringLiteral("nelze rekonstruovat"))) << msgs[0].toStdString();
  EXPECT_TRUE(msgs[0].contains(QStringLiteral("zamčeno")));
  // The store is usable afterwards: the next repair succeeds.
  EXPECT_TRUE(pujc.OpravaHlavicky(QStringLiteral("F1"), 5, &zpravy));
  // 100.4 with tax is 119.476, raised to 120, as in the invoice case above.
  EXPECT_NEAR(stored(5, "F1", "HLA_CUH"), 120, 1e-9);
}

TEST_F(OpravaHlavickyTest, HeaderOfAnotherDocumentIsNotTouched) {
  data.TypCenDph = 1;
  journal("DEN", {{"F1", "000100", "004", -1, -100, -60, 19}});
  positionedHeader(5, "F1");
  positionedHeader(5, "F2");  // the table stands on F2 now
  // The shared table stands on F2 while F1 is asked for. The repair refuses with one message
  // instead of moving the cursor; going on would put the totals of F1 into F2.
  EXPECT_FALSE(pujc.OpravaHlavicky(QStringLiteral("F1"), 5, &zpravy));
  EXPECT_DOUBLE_EQ(stored(5, "F1", "HLA_CUH"), 555);
  EXPECT_DOUBLE_EQ(stored(5, "F2", "HLA_CUH"), 555);
  EXPECT_EQ(zpravy.texty().size(), 1);
}

TEST_F(OpravaHlavickyTest, HeaderBeingEditedIsRefused) {
  data.TypCenDph = 1;
  journal("DEN", {{"F1", "000100", "004", -1, -100, -60, 19}});
  db::Table& h = positionedHeader(5, "F1");
  h.edit();
  h["HLA_NAC"] = QStringLiteral("rozepsáno");
  // A repair writes to the same row, so it would either store the half-typed text or lose it. It
  // is refused, and both the edit and its text stay with the caller.
  EXPECT_FALSE(pujc.OpravaHlavicky(QStringLiteral("F1"), 5, &zpravy));
  EXPECT_EQ(h.state(), db::Dataset::State::Edit);
  EXPECT_EQ(h["HLA_NAC"].asString(), QStringLiteral("rozepsáno"));
  h.cancel();
  EXPECT_DOUBLE_EQ(stored(5, "F1", "HLA_CUH"), 555);
}

TEST_F(OpravaHlavickyTest, OtherTypeDoesNothing) {
  // Type 4 has no header to repair: the call returns false without a message, and no header needs
  // to be in place for it.
  EXPECT_FALSE(pujc.OpravaHlavicky(QStringLiteral("F1"), 4, &zpravy));
  EXPECT_TRUE(zpravy.texty().isEmpty());
}

// Loans numbered by two stations of one store, with a header brought in
// from elsewhere between them: each number is drawn once, a number a header
// holds already (stored by the other station since this one last drew) is
// passed over, and the counter ends at the last number drawn. A number
// refused by the headers' key leaves nothing of its attempt: the header
// drawn after it holds what was typed into it. On both engines.
class CislovaniStanic : public dbtest::OnBothStores<PujcFixture> {};

TEST_P(CislovaniStanic, NumbersDrawnByTwoStationsPassOverEveryNumberAHeaderHolds) {
  // The counter holds the last number drawn, so the next one is 42.
  put("CIS", {{"CIS_PUJ", "41"}});
  TData other;
  TDataPujc otherPujc(other);
  db::ConnectionSpec spec = store.spec();
  spec.schema = db::ConnectionSpec::Schema::Check;
  ASSERT_TRUE(other.database().open(spec)) << other.database().lastError().toStdString();
  db::Table mine(data.database(), QStringLiteral("PUJ")), theirs(other.database(), QStringLiteral("PUJ"));
  ASSERT_TRUE(mine.open());
  ASSERT_TRUE(theirs.open());
  // Draws one number as a window would: a new header, the customer typed in, then the number.
  // PridelCisloDokladu stores the header and leaves it in edit, so the cancel drops just that
  // edit; the header and its number stay, as the list at the end shows.
  auto draw = [](TDataPujc& p, db::Table& h, const char* ext) {
    h.append();
    h["HLA_ODB"] = QString::fromLatin1(ext);
    h["HLA_ODP"] = QStringLiteral("001");
    QString why;
    EXPECT_TRUE(p.PridelCisloDokladu(h, QStringLiteral("CIS_PUJ"), &why)) << why.toStdString();
    EXPECT_EQ(h.state(), db::Dataset::State::Edit);
    const QString n = h["HLA_DO1"].asString();
    h.cancel();
    return n;
  };
  // The stations take turns, so each has to read the counter from the store: from its own memory
  // the second would draw 42 again.
  EXPECT_EQ(draw(pujc, mine, "0000001"), "0000000042");
  EXPECT_EQ(draw(otherPujc, theirs, "0000001"), "0000000043");
  // Brought in from elsewhere: the numbers 44 and 45 are taken without the counter.
  header("PUJ", "0000000044", "0000002", "001", QDate(2026, 12, 15));
  header("PUJ", "0000000045", "0000002", "001", QDate(2026, 12, 15));
  // The counter stands at 43, but 44 and 45 are taken by headers that did not use it, so two
  // numbers are passed over in one draw.
  EXPECT_EQ(draw(pujc, mine, "0000003"), "0000000046");
  EXPECT_EQ(draw(otherPujc, theirs, "0000001"), "0000000047");
  header("PUJ", "0000000048", "0000002", "001", QDate(2026, 12, 15));
  // The counter is at 47 and 48 is taken, so this is 49. The different customer shows below
  // whether the typed fields survive the refused attempt.
  EXPECT_EQ(draw(otherPujc, theirs, "0000004"), "0000000049");
  EXPECT_EQ(draw(pujc, mine, "0000001"), "0000000050");
  db::Table cis(data.database(), QStringLiteral("CIS"));
  ASSERT_TRUE(cis.open());
  // The counter is kept without leading zeros, while the number in a header is filled up to ten
  // digits.
  EXPECT_EQ(cis["CIS_PUJ"].asString(), "50");
  mine.setIndex(QStringLiteral("DO1"));
  QStringList numbers, customers;
  for (mine.first(); !mine.eof(); mine.next()) {
    numbers << mine["HLA_DO1"].asString();
    customers << mine["HLA_ODB"].asString();
  }
  // Six drawn and three brought in make nine headers without a gap or a repeat; a refused attempt
  // that left a row behind would show here.
  EXPECT_EQ(numbers, (QStringList{"0000000042", "0000000043", "0000000044", "0000000045", "0000000046",
                                  "0000000047", "0000000048", "0000000049", "0000000050"}));
  // In the order of the numbers. 46 and 49 were drawn after refusals and still hold 0000003 and
  // 0000004, the customers typed in for them.
  EXPECT_EQ(customers, (QStringList{"0000001", "0000001", "0000002", "0000002", "0000003", "0000001",
                                    "0000002", "0000004", "0000001"}));
}

// The same test runs once for each kind of store, since passing over a taken number rests on how
// the engine refuses a repeated key.
INSTANTIATE_TEST_SUITE_P(Stores, CislovaniStanic, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
