// The owner's box of every document that has one prints the owner's own
// constant symbol (VLA_KOS): a firm whose symbol is not the usual one gets
// its own on the loan, the return, the reservation, the sale invoice, the
// credit note and the rental invoice.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "tests/reports/sestavy_fixture.h"

namespace {

// Prints seven kinds of document one after another and looks for the owner's constant symbol in
// the owner box of each. A case first writes its symbol into the owner's record with symbol(),
// then a preparation method stores the document and leaves the shared tables standing on it, and
// vytiskni() runs the report from there. The store is not emptied between cases, so earlier
// documents stay in it and a new one needs a number of its own.
class VlastnikSymbolTest : public SestavyFixture {
 protected:
  // Numbers the sale invoices: saleInvoice() runs twice in one test, for the invoice and for the
  // delivery note, and makes 0000000101 and then 0000000102.
  int faktur_ = 0;
  void SetUp() override {
    SestavyFixture::SetUp();
    // A fatal failure in the base SetUp() ends only that call, so it has to be checked before the
    // card is written.
    if (HasFatalFailure()) return;
    card("000100", "Rám lešení", 12.5, 2.0);
  }

 public:
  // The documents of the cases (named by member pointers in the test).
  void symbol(const char* kos) {
    db::Table vla(data.database(), QStringLiteral("VLA"));
    ASSERT_TRUE(vla.open());
    vla.first();
    vla.edit();
    vla["VLA_KOS"] = QString::fromLatin1(kos);
    ASSERT_TRUE(vla.post());
  }
  void doklad(const char* key, const char* cislo) {
    Fields f = {{"HLA_DO1", cislo}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"},
                {"HLA_CEN", "C"},   {"HLA_DAT", QDate(2026, 12, 14)},
                {"HLA_DVS", QDate(2026, 12, 14)}};
    // The money documents carry their tax and due dates.
    if (qstrcmp(key, "FAO") == 0 || qstrcmp(key, "DOB") == 0) {
      f.push_back({"HLA_DZP", QDate(2026, 12, 13)});
      f.push_back({"HLA_DSP", QDate(2026, 12, 28)});
    }
    put(key, f);
  }
  void radek() {
    mem::MemTable& o = data.DokladObsah;
    o.open();
    // The content table is shared by the cases, so rows left in it by an earlier loan or return
    // must go first.
    o.emptyTable();
    o.append();
    o["DOK_KAV"] = QStringLiteral("000100");
    o["DOK_IND"] = QStringLiteral("01");
    o["DOK_NAZ"] = QString::fromUtf8("Rám lešení");
    o["DOK_KUS"] = 2.0;
    o["DOK_PCC"] = 300.0;
    // Tax of one piece, not of the line: 19 % of 300 is 57.
    o["DOK_DPH"] = 57.0;
    o["DOK_DAN"] = 19.0;
    ASSERT_TRUE(o.post());
  }
  void loan() {
    doklad("PUJ", "0000000041");
    zap("0000001", "001", "000100", "0000000041", "001", 3);
    standOn("PUJ", "0000000041");
    content("0000000041", 1);
  }
  void loanReturn() {
    doklad("PUJ", "0000000051");
    doklad("VRA", "0000000052");
    zap("0000001", "001", "000100", "0000000051", "001", 3);
    zap("0000001", "001", "000100", "0000000052", "002", -2);
    standOn("VRA", "0000000052");
    content("0000000052", 2);
  }
  void reservation() {
    put("PBL", {{"HLA_DO1", "0000000007"}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"},
                {"HLA_DAT", QDate(2026, 12, 14)}, {"HLA_EXP", QDate(2026, 12, 31)}});
    put("PBP", {{"BLO_DOK", "0000000007"}, {"BLO_KAV", "000100"}, {"BLO_NAC", "Rám lešení"},
                {"BLO_KUS", 10.0}, {"BLO_PC1", 2.0}});
    standOn("PBL", "0000000007");
    ASSERT_TRUE(pujc.OpenffPujcBlokPol(0, QStringLiteral("DO1")));
    // The range keeps the item table to this reservation, as the print is to find it.
    pujc.ffPujcBlokPol.setRange({QStringLiteral("0000000007")}, {QStringLiteral("0000000007")});
  }
  void saleInvoice() {
    const QString cislo = QStringLiteral("00000001%1").arg(++faktur_, 2, 10, QLatin1Char('0'));
    doklad("FAO", cislo.toLatin1().constData());
    ASSERT_TRUE(TData::OpenTable(pujc.ffFakOdpro, QStringLiteral("DO1")));
    // The key is a document number, so the table must already be open by DO1; the found record is
    // the one the print starts from.
    ASSERT_TRUE(pujc.ffFakOdpro.findKey({cislo}));
    radek();
  }
  void creditNote() {
    doklad("DOB", "0000000012");
    ASSERT_TRUE(TData::OpenTable(data.ffDobropisy, QStringLiteral("DO1")));
    ASSERT_TRUE(data.ffDobropisy.findKey({QStringLiteral("0000000012")}));
    radek();
  }
  void rentalInvoice() {
    header("PUJ", "0000000001", "0000001", "001", QDate(2026, 2, 20), "C", false);
    zap("0000001", "001", "000100", "0000000001", "001", 10);
    db::Table& h = pujc.ffFakNajem;
    ASSERT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
    h.append();
    const QDate od(2026, 3, 1), po(2026, 3, 31);
    h["HLA_DO1"] = QStringLiteral("25");
    h["HLA_DAT"] = po;
    h["HLA_DVS"] = po;
    h["HLA_DZP"] = po;
    h["HLA_DSP"] = QDate(2026, 4, 14);
    h["HLA_ODD"] = od;
    h["HLA_DOD"] = po;
    h["HLA_ODB"] = ext;
    h["HLA_ODP"] = pos;
    h["HLA_CEN"] = QStringLiteral("C");
    // Called while the appended record is still open, after its dates and customer are set and
    // before post() stores it.
    ses.FakturaNajem(ext, pos, od, po, 0, "C");
    ASSERT_TRUE(h.post()) << h.lastError().toStdString();
    ses.DatumOd = od;
    ses.DatumDo = po;
    ses.KodOdb = ext;
    ses.KodPob = pos;
    ses.Cenik = QStringLiteral("C");
    ses.ManipNaklady = false;
  }
};

TEST_F(VlastnikSymbolTest, TheOwnerBoxPrintsTheOwnersConstantSymbol) {
  struct Case {
    const char* doklad;
    int sestava;
    void (VlastnikSymbolTest::*priprav)();
  };
  const Case cases[] = {
      {"loan", 29, &VlastnikSymbolTest::loan},
      {"loan return", 30, &VlastnikSymbolTest::loanReturn},
      {"reservation", 49, &VlastnikSymbolTest::reservation},
      {"sale invoice", 31, &VlastnikSymbolTest::saleInvoice},
      {"delivery note", 32, &VlastnikSymbolTest::saleInvoice},
      {"credit note", 10, &VlastnikSymbolTest::creditNote},
      {"rental invoice", 35, &VlastnikSymbolTest::rentalInvoice},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doklad);
    // Each kind in a store of its own numbers: the symbols differ per case.
    const QByteArray kos = QByteArray::number(4711 + n++);
    // The cases get 4711 to 4717 in turn, so a symbol kept over from the previous print would not
    // match.
    symbol(kos.constData());
    (this->*c.priprav)();
    // An ASSERT in symbol() or in the preparation leaves only that helper; without this check the
    // test would print a half-made document.
    if (HasFatalFailure()) return;
    ui::Messages::clearRecorded();
    const QString page = vytiskni(c.sestava);
    ASSERT_FALSE(page.isEmpty()) << ui::Messages::texts().join('|').toStdString();
    // The value cell may have a right border, a bottom border, both or neither: [R:4711],
    // [RB:4711] and [:4711] all match.
    const QRegularExpression box(QStringLiteral("Konst\\.symbol:\\]\\[R?B?:") +
                                 QString::fromLatin1(kos) + QStringLiteral("\\]\n"));
    EXPECT_TRUE(page.contains(box)) << page.toStdString();
    // The whole page is searched, not just the box, so no number or text of the test data may
    // contain these four digits.
    EXPECT_FALSE(page.contains(QStringLiteral("0008"))) << page.toStdString();
  }
}

}  // namespace
