// The printed loan (29), loan return (30) and reservation (49), run to
// their text dumps and compared line by line: boxes, item lines with
// weights, totals, notes, standard texts, signatures, footer and the
// continuation pages.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>

#include "platform/report/canvas.h"
#include "platform/ui/modal.h"
#include "tests/reports/sestavy_fixture.h"
#include "tests/support/pdftext.h"


namespace {

// Compares printed loans, returns and reservations with their expected text, down to borders,
// blank lines and page breaks. A test stores cards, headers and movements through the fixture,
// leaves the shared tables standing on the document, runs the report with vytiskni() and then
// checks either the whole dump or single pages through lines(). The constants here hold the blocks
// that the pages have in common, and each ends in a newline, so expected pages are built by
// joining them. The order of preparation matters: movements are stored before the content table is
// filled from them, and the print comes last.
const QString kVlastnik = vlastnikTisk("Vlastník:", "Doklad číslo", "0000000041");
// The row with the postcode and town is added here because it closes the box above the driver or
// reservation rows.
const QString kPartner =
    partnerTisk("Vypůjčitel") + QString::fromUtf8("[L:110 00][Praha][L:][R:]\n");
// Heading of the loan and the reservation, which print weights. Tests that compare single lines
// trim it, as lines() and between() give lines without the newline.
const QString kHlavicka =
    QString::fromUtf8("[~10:Karta][~10:Název zboží][~10:Hmot./kus][~10:Kusy][~10:Cena nájmu/kus/den]\n");
// Six rows, which make seven lines with the footer; the signature test cuts exactly seven from the
// end of the last page.
const QString kPodpisyZapujcky = QString::fromUtf8(
    "[LRT:Zápůjčku vydal, razítko a podpis :][LRT:Zápůjčku přijal, razítko a podpis :]\n"
    "[LR:Dne :][LR:Dne :]\n"
    "[LR:][LR:]\n"
    "[LR:][LR:]\n"
    "[LR:][LR:]\n"
    "[LRB:][LRB:]\n");
// Date, time and user are fixed text, so the print must run under the same clock and user that the
// fixture sets.
const QString kPaticka =
    QString::fromUtf8("[Kestrin v 1.05 Vytištěno dne 15.12.2026 v 10:11:12, vypracoval(a) Jan Novák]\n");

// Each expected line ends in its own newline, so a string of n newlines stands for n empty lines.
QString blank(int lines) { return QString(lines, QLatin1Char('\n')); }

class TiskZapujckyTest : public SestavyFixture {
 protected:
  void SetUp() override {
    SestavyFixture::SetUp();
    // The weights 12.5 and 20 are the base of the total weights expected in the tests below;
    // changing them changes those sums.
    card("000100", "Rám lešení", 12.5, 7.5);
    card("000200", "Panel 120", 20, 9);
  }
  // A loan or return header of the customer's site 001.
  void doklad(const char* key, const char* cislo) {
    put(key, {{"HLA_DO1", cislo},
              {"HLA_DO2", "OBJ-7"},
              {"HLA_ODB", "0000001"},
              {"HLA_ODP", "001"},
              {"HLA_CEN", "C"},
              {"HLA_DAT", QDate(2026, 12, 14)},
              {"HLA_DVS", QDate(2026, 12, 14)},
              {"HLA_DRV", "Petr Kos"},
              {"HLA_SPZ", "1B2 3456"}});
  }
  // A loan of the items (card, pieces; several rows of a card are
  // corrections), with DokladObsah filled as the document window keeps it.
  void loan(const std::vector<std::pair<const char*, double>>& items, const char* cislo = "0000000041") {
    doklad("PUJ", cislo);
    // One movement for each item, even when a card repeats, so corrections reach the store as
    // separate rows.
    for (const auto& [kav, kus] : items) zap("0000001", "001", kav, cislo, "001", kus);
    standOn("PUJ", cislo);
    // Has to follow the movements: it is given only the number and the kind, so it can take the
    // items from nowhere but the store.
    content(cislo, 1);
  }
  // n cards "1xxxxx" of 1 kg, each lent once.
  void manyCards(int n) {
    for (int i = 1; i <= n; ++i) {
      // Keys run from 100001 in steps of one, so their order by text is also their order by number
      // and the n-th line printed is card 100000 + n. At 1 kg a card, the total weight equals the
      // number of pieces.
      const QByteArray kav = QByteArray::number(100000 + i);
      card(kav.constData(), "Stojka", 1.0);
    }
  }
  void loanOfMany(int n, const char* key = "PUJ") {
    manyCards(n);
    doklad(key, "0000000041");
    // A loan moves +1 piece with code 001, a return -1 piece with code 002. The same choice
    // decides the kind given to content() below, and the two must agree or the document would have
    // no lines.
    for (int i = 1; i <= n; ++i)
      zap("0000001", "001", QByteArray::number(100000 + i).constData(), "0000000041",
          QLatin1String(key) == QLatin1String("PUJ") ? "001" : "002",
          QLatin1String(key) == QLatin1String("PUJ") ? 1 : -1);
    standOn(key, "0000000041");
    content("0000000041", QLatin1String(key) == QLatin1String("PUJ") ? 1 : 2);
  }
  void clear(const char* key) {
    db::Table t(data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    // There is no next() here: the loop counts on remove() leaving the table on the following
    // record, or at the end after the last one.
    for (t.first(); !t.eof();) ASSERT_TRUE(t.remove());
  }
  QStringList lines(int page) const {
    QStringList l = posledni().strana(page).split(QLatin1Char('\n'));
    // The newline after the last line makes split() add one empty string. Only that one is
    // dropped, so empty lines really printed at the foot still count.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
  }
  // The reservation's lines written as the reservation window writes them.
  void reservation(const char* cislo, const QVariant& expiry,
                   const std::vector<std::tuple<const char*, const char*, double, double>>& rows) {
    // The expiry is a QVariant so that a test can pass an empty value for a reservation without an
    // end date.
    put("PBL", {{"HLA_DO1", cislo},
                {"HLA_DO2", "Z-12"},
                {"HLA_ODB", "0000001"},
                {"HLA_ODP", "001"},
                {"HLA_DAT", QDate(2026, 12, 14)},
                {"HLA_KDO", "Ing. Dvořák"},
                {"HLA_EXP", expiry}});
    // The rows are stored in the order given, with repeated cards left apart; the test of the line
    // order depends on it.
    for (const auto& [kav, nac, kus, cena] : rows)
      put("PBP", {{"BLO_DOK", cislo}, {"BLO_KAV", kav}, {"BLO_NAC", nac}, {"BLO_KUS", kus},
                  {"BLO_PC1", cena}});
    // Only the header table is set here. A test that wants the item table open or limited to a
    // range does it itself.
    standOn("PBL", cislo);
  }
};

TEST_F(TiskZapujckyTest, LoanOfAFewItemsAsPrinted) {
  // The total is 4 × 12.5 + 2.5 × 20 = 50 + 50 = 100 kg. The second item also shows that part
  // pieces print as 2,5 while whole ones print without decimals.
  loan({{"000100", 4}, {"000200", 2.5}});
  // The spaces around the first row must be gone in the print.
  standardText("003", 8, {"  Materiál zůstává majetkem půjčovny.  ", "Ztráty se účtují."});
  // Text 004 is the one printed on returns; it is stored here to show that a loan does not pick it
  // up.
  standardText("004", 8, {"Text vratky"});
  notes("0000000041", {"Dovoz na stavbu", "Volat předem"});
  const QString expected =
      QStringLiteral("=== page 1 ===\n\n") +
      QString::fromUtf8("{1.0}*Doklad o zápůjčce z půjčovny KALVORY*\n") + kVlastnik + kPartner +
      QString::fromUtf8(
          "[L:][][L:Jméno řidiče:][R:Petr Kos]\n"
          "[LB:Objednávka][RB:OBJ-7][B:SPZ dopravce:][RB:1B2 3456]\n") +
      kHlavicka +
      QString::fromUtf8(
          "[000100][Rám lešení][  12,500][4]\n"
          "[000200][Panel 120][  20,000][2,5]\n"
          "\n"
          "[Celková hmotnost zápůjčky][][     100,000]\n"
          "\n"
          "\n"
          "[][Dovoz na stavbu]\n"
          "[][Volat předem]\n") +
      blank(27) +  // padding to the foot, and the text's opening line
      QString::fromUtf8(
          "[Materiál zůstává majetkem půjčovny.]\n"
          "[Ztráty se účtují.]\n"
          "\n") +
      kPodpisyZapujcky + kPaticka;
  // Remembers the row on which the content table stands, to compare it after the print has walked
  // through the items.
  const QString obsahNa = data.DokladObsah["DOK_KAV"].asString();
  EXPECT_EQ(vytiskni(29), expected);
  // A good run must also be a silent one: a warning shown to the user would not be seen in the
  // page text.
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join("|").toStdString();
  // The run gave the shared tables back where they stood.
  EXPECT_EQ(pujc.ffPujcky["HLA_DO1"].asString(), QStringLiteral("0000000041"));
  EXPECT_EQ(data.DokladObsah["DOK_KAV"].asString(), obsahNa);
}

TEST_F(TiskZapujckyTest, ReturnAsPrinted) {
  doklad("VRA", "0000000041");
  // Loan and return share the number 0000000041, so only the kind of movement keeps them apart.
  // Were these 6 pieces counted, card 000100 would not come out as 2.
  zap("0000001", "001", "000100", "0000000041", "001", 6);  // the loan before, same number
  zap("0000001", "001", "000200", "0000000041", "002", -2);
  zap("0000001", "001", "000100", "0000000041", "002", -3);
  // The return of card 000100 is -3 + 1 = -2 and prints as 2, with the sign turned. Card 000200
  // was stored first but prints second, because the lines go by card.
  zap("0000001", "001", "000100", "0000000041", "004", 1);  // a correction of the return
  standOn("VRA", "0000000041");
  content("0000000041", 2);
  standardText("004", 10, {"Vratka potvrzena."});
  QString vlastnik = kVlastnik;
  // The owner box differs from that of the loan only in the label of the number, so the shared
  // constant is copied and changed.
  vlastnik.replace(QString::fromUtf8("[T:Doklad číslo]"), QString::fromUtf8("[T:Vratka číslo]"));
  // Unlike the loan, the return has no empty line above its title, no weight column and no total
  // weight.
  const QString expected =
      QStringLiteral("=== page 1 ===\n") +
      QString::fromUtf8("{1.0}*Doklad o vrácení zápůjčky z půjčovny KALVORY*\n") + vlastnik +
      kPartner +
      QString::fromUtf8(
          "[L:][][L:Jméno řidiče:][R:Petr Kos]\n"
          "[LB:Objednávka][RB:OBJ-7][B:SPZ dopravce:][RB:1B2 3456]\n"
          "[~10:Karta][~10:Název položky][~10:Kusy][~10:Cena nájmu/kus/den]\n"
          "[000100][Rám lešení][2]\n"
          "[000200][Panel 120][2]\n") +
      blank(24) +  // the new line after the items, the padding, the text's opening line
      QString::fromUtf8("[Vratka potvrzena.]\n") +
      blank(3) +  // the closing line, and the boxes moved down to 10 lines left
      QString::fromUtf8(
          "[LRT:Vratku přijal, razítko a podpis :][LRT:Vratku vydal, razítko a podpis :]\n"
          "[LR:Dne :][LR:Dne :]\n"
          "[LR:][LR:]\n"
          "[LR:][LR:]\n"
          "[LR:][LR:]\n"
          "[LRB:][LRB:]\n") +
      kPaticka;
  EXPECT_EQ(vytiskni(30), expected);
}

TEST_F(TiskZapujckyTest, ItemLinesFromTheContent) {
  // Corrections sum up per card; a card corrected back to 0 prints 0; a
  // card deleted since shows "?" and the content's price and weighs nothing.
  card("000300", "Vyřazená deska", 99);
  // Card 000100 comes to 4 - 1 = 3, card 000200 to 2 - 2 = 0 and card 000300 stays at 5. The
  // content is filled here, while all three cards still exist, which is why the deleted one keeps
  // its name on the page.
  loan({{"000100", 4}, {"000200", 2}, {"000100", -1}, {"000200", -2}, {"000300", 5}});
  {
    // The block closes this separate table before the print starts. The card is removed only after
    // loan(), since the content could not have taken its name otherwise.
    db::Table sor(data.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    sor.setIndex(QStringLiteral("KAV"));
    ASSERT_TRUE(sor.findKey({QStringLiteral("000300")}));
    ASSERT_TRUE(sor.remove());
  }
  const QString page = vytiskni(29);
  EXPECT_EQ(between(page, QStringLiteral("[~10:Karta]"), QString::fromUtf8("Celková")),
            (QStringList{kHlavicka.trimmed(),
                         QString::fromUtf8("[000100][Rám lešení][  12,500][3]"),
                         QString::fromUtf8("[000200][Panel 120][  20,000][0]"),
                         QString::fromUtf8("[000300][Vyřazená deska][?][5][    0,00]")}));
  // Only 3 × 12.5 = 37.5 kg counts. With the deleted card, 5 × 99 = 495 kg more would show.
  EXPECT_TRUE(page.contains(QString::fromUtf8("[Celková hmotnost zápůjčky][][      37,500]\n")));
}

TEST_F(TiskZapujckyTest, ALongLoanContinuesOnTheNextPage) {
  loanOfMany(60);
  vytiskni(29);
  ASSERT_EQ(posledni().pocetStran(), 2);
  const QStringList p1 = lines(0);
  // 36 item lines fit under the heading; the page closes with a ruled row.
  ASSERT_GE(p1.size(), 3);
  EXPECT_EQ(p1.mid(p1.size() - 3),
            (QStringList{QStringLiteral("[100036][Stojka][   1,000][1]"),
                         QStringLiteral("[LB:][B:][B:][B:][B:][B:][RB:]"),
                         QString::fromUtf8("[LB:Pokračování na další staně][B:][B:][B:][B:][B:][RB:]")}));
  // 36 lines here and 24 on the second page make the 60 items, so the break neither loses nor
  // repeats one.
  EXPECT_EQ(p1.filter(QStringLiteral("[Stojka]")).size(), 36);
  const QStringList p2 = lines(1);
  EXPECT_EQ(p2.mid(0, 4),
            (QStringList{QString::fromUtf8("{1.0}Doklad o zápůjčce - pokračování 0000000041"), QString(),
                         kHlavicka.trimmed(), QStringLiteral("[100037][Stojka][   1,000][1]")}));
  EXPECT_EQ(p2.filter(QStringLiteral("[Stojka]")).size(), 24);
  // The weight is summed over both pages, 60 cards of 1 kg, not only over the last one.
  EXPECT_TRUE(p2.contains(QString::fromUtf8("[Celková hmotnost zápůjčky][][      60,000]")));
  EXPECT_EQ(p2.last(), kPaticka.trimmed());
  // The heading of the continuation page is in 11 pt, as are its item lines.
  const report::Document& d = *posledni().stranky;
  // Item 0 of the page is the continuation title, so item 1 is the first cell of the heading.
  // Fonts are kept in the document's own list, and an item holds only an index into it.
  const report::Item& heading = d.pages[1].items[1];
  EXPECT_EQ(heading.text, QStringLiteral("Karta"));
  EXPECT_EQ(d.fonts[size_t(heading.font)].name, QStringLiteral("Ariel CE"));
  EXPECT_EQ(d.fonts[size_t(heading.font)].size, 11);
  EXPECT_EQ(d.fonts[size_t(d.pages[1].items[0].font)].size, 12)
      << "the continuation title is in the item font of the page it ends";
}

TEST_F(TiskZapujckyTest, ItemsEndingAtTheThresholdStillOpenTheNextPage) {
  // Exactly as many items as fit on the first page. The break comes after the 36th line although
  // no item follows, so the second page has the heading, an empty line and then the total.
  loanOfMany(36);
  vytiskni(29);
  ASSERT_EQ(posledni().pocetStran(), 2);
  EXPECT_EQ(lines(1).mid(0, 5),
            (QStringList{QString::fromUtf8("{1.0}Doklad o zápůjčce - pokračování 0000000041"), QString(),
                         kHlavicka.trimmed(), QString(),
                         QString::fromUtf8("[Celková hmotnost zápůjčky][][      36,000]")}));
}

TEST_F(TiskZapujckyTest, AReturnCrossingAPageKeepsItsFourColumns) {
  loanOfMany(60, "VRA");
  vytiskni(30);
  ASSERT_EQ(posledni().pocetStran(), 2);
  EXPECT_EQ(lines(1).mid(0, 4),
            (QStringList{QString::fromUtf8("{1.0}Doklad o vrácení zápůjčky - pokračování 0000000041"),
                         QString(),
                         QString::fromUtf8("[~10:Karta][~10:Název položky][~10:Kusy][~10:Cena nájmu/kus/den]"),
                         QStringLiteral("[100039][Stojka][1]")}));
  // A return fits 38 lines on the first page, two more than a loan, so the next page starts with
  // card 100039.
  EXPECT_EQ(lines(0).filter(QStringLiteral("[Stojka]")).size(), 38) << "no title line before";
  // 2.5, 6.5, 3.5, 3.5 on the next pages (2.5, 8.5, 3.5, 4.5 on the first).
  auto widths = [&](int page) {
    std::vector<double> w;
    // The cells shaded 10 are those of the column heading, shown as ~10 in the dump, so this
    // gathers the column widths in the order they were drawn.
    for (const report::Item& it : posledni().stranky->pages[size_t(page)].items)
      if (it.shade == 10) w.push_back(it.w);
    return w;
  };
  // The widths are compared exactly; all of them are whole or half numbers, which a double holds
  // without rounding.
  EXPECT_EQ(widths(0), (std::vector<double>{2.5, 8.5, 3.5, 4.5}));
  EXPECT_EQ(widths(1), (std::vector<double>{2.5, 6.5, 3.5, 3.5}));
}

TEST_F(TiskZapujckyTest, ReservationFromItsLines) {
  reservation("0000000007", QDate(2026, 12, 31),
              {{"000100", "Rám lešení", 10, 7.5}, {"000200", "Panel 120", 1, 9}});
  // If the print did not keep to its own number, these 99 pieces would add a line and 1237.5 kg to
  // the total.
  put("PBP", {{"BLO_DOK", "0000000008"}, {"BLO_KAV", "000100"}, {"BLO_KUS", 99.0}});  // another one
  ASSERT_TRUE(pujc.OpenffPujcBlokPol(0, QStringLiteral("DO1")));
  pujc.ffPujcBlokPol.setRange({QStringLiteral("0000000007")}, {QStringLiteral("0000000007")});
  // Moves off the first line, so the check at the end can tell a restored position from a table
  // simply left at its start.
  pujc.ffPujcBlokPol.last();
  // With this value the return prints no title at all, as the heading test shows, so it is the
  // stricter setting to try here.
  data.UserRequestType = 2;  // the reservation prints its title whatever the setting
  const QString page = vytiskni(49);
  QString vlastnik = kVlastnik;
  vlastnik.replace(QStringLiteral("0000000041"), QStringLiteral("0000000007"));
  // Weight expected at the end of this part: 10 × 12.5 + 1 × 20 = 145 kg.
  EXPECT_TRUE(page.startsWith(QStringLiteral("=== page 1 ===\n\n") +
                              QString::fromUtf8("{1.0}*Doklad o rezervaci v půjčovně KALVORY*\n") +
                              vlastnik + kPartner +
                              QString::fromUtf8("[L:][][L:Rezervoval:][R:Ing. Dvořák]\n"
                                                "[LB:Objednávka][RB:Z-12][B:Rezervace do:][RB:31.12.2026]\n") +
                              kHlavicka +
                              QString::fromUtf8("[000100][Rám lešení][  12,500][10]\n"
                                                "[000200][Panel 120][  20,000][1]\n"
                                                "\n"
                                                "[Celková hmotnost rezervace zápůjčky][][     145,000]\n")))
      << page.toStdString();
  EXPECT_TRUE(page.contains(QString::fromUtf8(
      "[LRT:Rezervaci vydal, razítko a podpis :][LRT:Rezervaci schválil, razítko a podpis :]\n")));
  EXPECT_TRUE(page.endsWith(kPaticka));
  EXPECT_EQ(pujc.ffPujcBlokPol["BLO_KAV"].asString(), QStringLiteral("000200")) << "left where it stood";
}

TEST_F(TiskZapujckyTest, ReservationLinesInTheirOwnOrder) {
  // Lines in the order they were made, not by card; a card missing from
  // the catalogue among them.
  card("000150", "Stojka", 3);
  // The total is 20 + 125 + 12 + 40 = 197 kg, the missing card adding nothing. Card 000200 appears
  // twice and must stay on two lines, whereas a loan sums the rows of a card.
  reservation("0000000007", QDate(2026, 12, 31),
              {{"000200", "Panel 120", 1, 9},
               {"000100", "Rám lešení", 10, 7.5},
               {"000999", "Zrušená karta", 2, 3},
               {"000150", "Stojka", 4, 1},
               {"000200", "Panel 120", 2, 9}});
  const QString page = vytiskni(49);
  // mid(1) leaves out the heading line, which between() returns as the first one.
  EXPECT_EQ(between(page, QStringLiteral("[~10:Karta]"), QString::fromUtf8("Celková")).mid(1),
            (QStringList{QString::fromUtf8("[000200][Panel 120][  20,000][1]"),
                         QString::fromUtf8("[000100][Rám lešení][  12,500][10]"),
                         QString::fromUtf8("[000999][Zrušená karta][?][2][    3,00]"),
                         QString::fromUtf8("[000150][Stojka][   3,000][4]"),
                         QString::fromUtf8("[000200][Panel 120][  20,000][2]")}));
  EXPECT_TRUE(page.contains(QString::fromUtf8("[Celková hmotnost rezervace zápůjčky][][     197,000]\n")));
}

TEST_F(TiskZapujckyTest, ReservationWithoutExpiryAndWithItsLineTableClosed) {
  // The empty expiry must print as an empty cell, not as some default date.
  reservation("0000000007", QVariant(), {{"000100", "Rám lešení", 2, 7.5}});
  const QString page = vytiskni(49);
  EXPECT_TRUE(page.contains(QString::fromUtf8("[LB:Objednávka][RB:Z-12][B:Rezervace do:][RB:]\n")));
  EXPECT_TRUE(page.contains(QString::fromUtf8("[000100][Rám lešení][  12,500][2]\n")));
  // The test never opens the item table, so the print has to read the lines by itself and leave
  // the table closed.
  EXPECT_FALSE(pujc.ffPujcBlokPol.active());
}

TEST_F(TiskZapujckyTest, AReservationCrossingAPage) {
  manyCards(40);
  std::vector<std::tuple<const char*, const char*, double, double>> rows;
  std::vector<QByteArray> keys;
  // The rows hold bare pointers into these byte arrays, so the keys are made first and must live
  // until reservation() has stored them.
  for (int i = 1; i <= 40; ++i) keys.push_back(QByteArray::number(100000 + i));
  for (const QByteArray& k : keys) rows.emplace_back(k.constData(), "Stojka", 1, 2);
  reservation("0000000007", QDate(2026, 12, 31), rows);
  vytiskni(49);
  ASSERT_EQ(posledni().pocetStran(), 2);
  // The reservation has its own wording for the continuation title, with the number at the end as
  // on the other two.
  EXPECT_EQ(lines(1).first(), QString::fromUtf8("{1.0}Pokračování rezervace zápůjčky 0000000007"));
}

TEST_F(TiskZapujckyTest, TitleByTheHeadingVariant) {
  // Loan, return and reservation all get the number 0000000041 and stay open side by side, so the
  // loop can switch reports without preparing anything again.
  loan({{"000100", 1}});
  doklad("VRA", "0000000041");
  standOn("VRA", "0000000041");
  reservation("0000000041", QDate(2026, 12, 31), {});
  QImage logo(40, 10, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  // The logo file's bytes, as the start-up reads them.
  QByteArray logoSoubor;
  {
    QBuffer b(&logoSoubor);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&b, "PNG"));
  }
  // Values 0 and 4 give the full title, 3 the short one with or without a logo, while 1 on a loan
  // and 2 on a return give none. The reservation keeps its full title under both values tried.
  struct Case {
    int urt;
    bool logo;
    int report;
    QStringList first;  // the first lines of the page up to the owner box
  } cases[] = {
      {0, false, 29, {"", "{1.0}*Doklad o zápůjčce z půjčovny KALVORY*"}},
      {4, false, 29, {"", "{1.0}*Doklad o zápůjčce z půjčovny KALVORY*"}},
      {0, false, 30, {"{1.0}*Doklad o vrácení zápůjčky z půjčovny KALVORY*"}},
      {3, true, 29, {"{image 1.0,1.0 11.0x1.0}", "*Zápůjčka z půjčovny *{20.0}"}},
      {3, false, 30, {"", "*Vratka zápůjčky *{20.0}"}},
      // No title: the owner box on the first line.
      {1, false, 29, {}},
      {2, false, 30, {}},
      {1, false, 49, {"", "{1.0}*Doklad o rezervaci v půjčovně KALVORY*"}},
      {3, true, 49, {"", "{1.0}*Doklad o rezervaci v půjčovně KALVORY*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "UserRequestType " << c.urt << ", report " << c.report);
    data.UserRequestType = c.urt;
    data.Logo = c.logo ? logoSoubor : QByteArray();
    // The flag is set together with the bytes, so a case without a logo does not inherit the one
    // loaded for an earlier case.
    data.LogoNacteno = c.logo;
    vytiskni(c.report);
    const QStringList l = lines(0);
    // Needs one line more than the title has, because the line right after it is read below as the
    // start of the owner box.
    ASSERT_GT(l.size(), c.first.size());
    EXPECT_EQ(l.mid(0, c.first.size()), c.first);
    EXPECT_TRUE(l.at(c.first.size()).startsWith(QString::fromUtf8("[LT:Vlastník:]")))
        << l.at(c.first.size()).toStdString();
  }
}

TEST_F(TiskZapujckyTest, NotesCrossingAPageGoOnFromTheLeftMargin) {
  loan({{"000100", 1}});
  QStringList many;
  // Sixty notes are more than the first page can hold under the boxes and a single item, but few
  // enough to end on the second.
  for (int i = 1; i <= 60; ++i) many << QStringLiteral("Poznámka %1").arg(i);
  notes("0000000041", many);
  // Belongs to another document number and must not slip into this print.
  notes("0000000042", {"Cizí poznámka"});
  const QString all = vytiskni(29);
  EXPECT_FALSE(all.contains(QString::fromUtf8("Cizí poznámka")));
  ASSERT_GE(posledni().pocetStran(), 2);
  const QStringList p1 = lines(0);
  EXPECT_TRUE(p1.contains(QString::fromUtf8("[][Poznámka 1]")));
  // Finds the last note on the first page by its form, an empty cell and then the text, so the
  // test does not fix how many notes fit.
  const int last = int(p1.lastIndexOf(QRegularExpression(QStringLiteral("^\\[\\]\\[Poznámka \\d+\\]$"))));
  ASSERT_GE(last, 0);
  EXPECT_EQ(p1.mid(last + 1),
            (QStringList{QString(), QString(), QString::fromUtf8("[Pokračování na další staně]")}));
  const int n = QRegularExpression(QStringLiteral("(\\d+)")).match(p1.at(last)).captured(1).toInt();
  ASSERT_GT(n, 1);
  const QStringList p2 = lines(1);
  // The next page must go on with note n + 1, so none is lost or repeated at the break. It prints
  // without the empty cell in front, which puts it at the left margin.
  EXPECT_EQ(p2.mid(0, 3), (QStringList{QString::fromUtf8("{1.0}Pokračování zápůjčky 0000000041"),
                                       QString(), QString::fromUtf8("Poznámka %1").arg(n + 1)}));
  EXPECT_TRUE(p2.contains(QString::fromUtf8("Poznámka 60")));
}

TEST_F(TiskZapujckyTest, SignatureBoxesAtTheFootOrOnANewPage) {
  // After the padding 15 lines are left; the text takes its rows and two
  // lines; the boxes with the footer need 7.
  struct Case {
    int rows;
    int pages;
    bool titleOnLast;
  } cases[] = {{6, 1, false}, {7, 2, true}, {14, 2, true}};
  loan({{"000100", 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows of text");
    // Texts of the previous case would otherwise stay in the table and print with the new ones,
    // which would upset the line count.
    clear("MSG");
    QStringList rows;
    for (int i = 1; i <= c.rows; ++i) rows << QStringLiteral("Podmínka %1").arg(i);
    standardText("003", 12, rows);
    vytiskni(29);
    ASSERT_EQ(posledni().pocetStran(), c.pages);
    const QStringList last = lines(c.pages - 1);
    EXPECT_EQ(last.first() == QString::fromUtf8("{1.0}Doklad o zápůjčce - pokračování 0000000041"),
              c.titleOnLast);
    // The text stays whole on one page.
    int pageOfText = -1;
    // The page with the first row is searched for, not assumed; what matters is that the last row
    // stands on the same one.
    for (int p = 0; p < c.pages; ++p)
      if (lines(p).contains(QStringLiteral("[Podmínka 1]"))) pageOfText = p;
    ASSERT_GE(pageOfText, 0);
    EXPECT_TRUE(lines(pageOfText).contains(QStringLiteral("[Podmínka %1]").arg(c.rows)));
    // The boxes and the footer close the last page, whole.
    EXPECT_EQ(last.mid(last.size() - 7).join(QLatin1Char('\n')) + QLatin1Char('\n'),
              kPodpisyZapujcky + kPaticka);
  }
  // 6 rows: the boxes follow the closing line directly.
  clear("MSG");
  standardText("003", 12, {"a", "b", "c", "d", "e", "f"});
  // One empty line, the closing line of the text, is all that may stand between its last row and
  // the boxes.
  EXPECT_TRUE(vytiskni(29).contains(QStringLiteral("[f]\n\n[LRT:")));
}

TEST_F(TiskZapujckyTest, MissingCustomerOrSiteStopsThePrint) {
  struct Case {
    const char* odb;
    const char* odp;
    // In the first case the customer is missing, in the second the customer exists but the site
    // does not. Each gives a message of its own.
    const char* message;
  } cases[] = {{"0000009", "001", "Nelzeleny údaje o plátci"},
               {"0000001", "009", "Nelzeleny údaje o odběrateli"}};
  int devices = 0;
  // Takes the place of the printer and counts the documents that reach it. The count is not reset,
  // so it must still be 0 after the second case.
  ses.Sestavy.PrintDevice = [&](const report::Document&, const TReportSystem&, QString*) {
    ++devices;
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    put("PUJ", {{"HLA_DO1", "0000000099"}, {"HLA_ODB", c.odb}, {"HLA_ODP", c.odp}});
    standOn("PUJ", "0000000099");
    ui::Messages::clearRecorded();
    // The run goes to the printer, not to the text dump, since only then could an empty page reach
    // the device.
    ses.Sestavy.DefaultDest = TReportSystem::rdPrinter;
    ses.CisloSestavy = 29;
    EXPECT_FALSE(ses.Sestavy.Execute());
    EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_TRUE(posledni().zrusen);
    EXPECT_EQ(devices, 0) << "no empty page goes to the printer";
    db::Table t(data.database(), QStringLiteral("PUJ"));
    ASSERT_TRUE(t.open());
    t.setIndex(QStringLiteral("DO1"));
    ASSERT_TRUE(t.findKey({QStringLiteral("0000000099")}));
    // Both cases use the number 0000000099, so the header is deleted through a separate table and
    // the shared one closed; the next standOn() then finds only the new header.
    ASSERT_TRUE(t.remove());
    TData::CloseTable(pujc.ffPujcky);
  }
}

TEST_F(TiskZapujckyTest, NoDocumentWhenTheItemCardsCannotBeRead) {
  // Both documents are stored while the cards can still be read, so what fails later is the print
  // and not the preparation.
  loan({{"000100", 4}});
  reservation("0000000007", QDate(2026, 12, 31), {{"000100", "Rám lešení", 2, 7.5}});
  // The card table goes away under the running program.
  sqlite3* raw = nullptr;
  // A second connection to the same database file, so the program's own tables learn nothing of
  // the change.
  ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("dravix.db")).toUtf8().constData(), &raw),
            SQLITE_OK);
  // SOR is the name used in the code; the real name in the database comes from the table object
  // and returns in the expected message.
  const QString table = db::Table(data.database(), QStringLiteral("SOR")).tableName();
  ASSERT_EQ(sqlite3_exec(raw, QStringLiteral("DROP TABLE \"%1\"").arg(table).toUtf8().constData(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  for (int report : {29, 49}) {
    SCOPED_TRACE(report);
    ui::Messages::clearRecorded();
    EXPECT_EQ(vytiskni(report), QString());
    EXPECT_TRUE(posledni().zrusen);
    // Exactly one message: the failure must not be reported again by later steps of the print. Its
    // end, the reason from the database, is not compared.
    ASSERT_EQ(ui::Messages::texts().size(), 1);
    EXPECT_TRUE(ui::Messages::texts()[0].startsWith(QStringLiteral("Tabulku ") + table +
                                                    QString::fromUtf8(" nelze otevřít: ")))
        << ui::Messages::texts()[0].toStdString();
  }
}

TEST_F(TiskZapujckyTest, StandardTextRowsOfItsNumberOnly) {
  loan({{"000100", 1}});
  // The neighbouring numbers 002 and 004 surround the loan's own 003, so a search that runs past
  // its number on either side would show up.
  standardText("002", 9, {"Nájem"});
  standardText("003", 9, {"První", "Druhá", "Třetí"});
  standardText("004", 9, {"Vratka"});
  const QString page = vytiskni(29);
  // The three rows must follow each other directly, in the order in which they were stored.
  EXPECT_TRUE(page.contains(QString::fromUtf8("\n[První]\n[Druhá]\n[Třetí]\n")));
  EXPECT_FALSE(page.contains(QStringLiteral("[Vratka]")));
  EXPECT_FALSE(page.contains(QString::fromUtf8("[Nájem]")));
}

TEST_F(TiskZapujckyTest, ThePdfOfALoanReadsBack) {
  loan({{"000100", 4}, {"000200", 2.5}});
  ses.Sestavy.OutputFileName = QStringLiteral("Zapujcka");
  // The report is run directly here, without vytiskni(), because the output wanted is a file. The
  // name is given without an ending and the run adds .pdf.
  ses.Sestavy.DefaultDest = TReportSystem::rdFile;
  ses.Sestavy.SystemSetups = false;
  ses.CisloSestavy = 29;
  ASSERT_TRUE(ses.Sestavy.Execute());
  const QString file = QDir(documents()).filePath(QStringLiteral("Zapujcka.pdf"));
  ASSERT_EQ(ses.Sestavy.runs().back().file, file);
  EXPECT_EQ(ses.Sestavy.runs().back().title, QStringLiteral("Dodavky od dodavatele"));
  const QString text = PdfText(file);
  // A sample from each part of the page, from title and boxes to total and footer. The strings
  // have no brackets, since those marks belong to the text dump and not to the PDF.
  for (const char* s : {"Doklad o zápůjčce z půjčovny KALVORY", "Vlastník:", "0000000041",
                        "Stavby Novák s.r.o.", "Most přes Vltavu", "Rám lešení", "12,500",
                        "Celková hmotnost zápůjčky", "100,000", "Zápůjčku přijal, razítko a podpis :",
                        "Kestrin v 1.05 Vytištěno dne 15.12.2026 v 10:11:12, vypracoval(a) Jan Novák"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  // The form feeds stand for the pages, so this checks that the loan takes a single page.
  EXPECT_EQ(text.count(QLatin1Char('\f')), 1);
}

}  // namespace
