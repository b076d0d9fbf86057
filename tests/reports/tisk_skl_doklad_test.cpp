// The printed stock documents: the issue note (1), the delivery (2), the
// return to a supplier (13) and the receipt from another branch (14) run
// to their text dumps: the header block of each kind, the lines and totals,
// the notes, the signature boxes, the page breaks of each kind and the
// lookups that stop a print.
#include <gtest/gtest.h>

#include <list>

#include "tests/reports/sestavy_fixture.h"

namespace {

// Each test builds its own document and prints it. content() or manyLines() fills the shared table
// of lines, doklad() stores a header and leaves its table positioned on it, and vytiskni() is then
// called with the number of the kind. The print takes the header from the table's current record,
// so doklad() has to come before vytiskni(), and any change to the header is made on that same
// record. The result is compared as text, or page by page through posledni().
class TiskSklDokladuTest : public SestavyFixture {
 protected:
  // The company record gets the branch 0001, which the documents then show as the own side ("0001
  // Divize 6"). Branch 0002, type V01 and supplier 000001 are the rows that the headers written by
  // doklad() point to, so changing a code here means changing it there too.
  void SetUp() override {
    SestavyFixture::SetUp();
    db::Table vla(data.database(), QStringLiteral("VLA"));
    ASSERT_TRUE(vla.open());
    vla.first();
    vla.edit();
    vla["VLA_JED"] = QStringLiteral("0001");
    ASSERT_TRUE(vla.post());
    put("ORG", {{"ORG_KOD", "0002"}, {"ORG_NAC", "Pobočka Ostrava"}, {"ORG_ULI", "Hlavní 9"},
                {"ORG_MES", "Ostrava"}});
    put("TYP", {{"TYP_TYP", "V01"}, {"TYP_NAC", "Převod"}, {"TYP_SEL", "0"}});
    put("DOD", {{"DOD_KOD", "000001"}, {"DOD_FIR", "Alfa Bednění s.r.o."}, {"DOD_ULI", "Dlouhá 5"},
                {"DOD_MES", "Brno"}});
    // Messages recorded during the setup are dropped, so a test that expects no message sees just
    // those of its own print.
    ui::Messages::clearRecorded();
  }
  // Takes one of the four keys VPU, PPD, VRP or PPU. The last branch has no check of its own, so
  // any other text also ends at the receipt's table.
  db::Table& hlavicka(const char* key) {
    const QLatin1String k(key);
    return k == QLatin1String("VPU")   ? pujc.ffVydejkyPujc
           : k == QLatin1String("PPD") ? pujc.ffDodavkyPujc
           : k == QLatin1String("VRP") ? pujc.ffVratkyPujc
                                       : pujc.ffPrijemkyPujc;
  }
  // Tells the two kinds that move goods between branches from the two that deal with a supplier.
  // doklad() chooses the fields by it: HLA_DVY and HLA_ORG for a branch, HLA_DDO and HLA_ODB for a
  // supplier.
  static bool pobocka(const char* key) {
    return QLatin1String(key) == QLatin1String("VPU") || QLatin1String(key) == QLatin1String("PPU");
  }
  // A header of the kind standing on the document.
  void doklad(const char* key, const char* cislo) {
    // The three dates differ on purpose of the comparison: 12.12. in HLA_DVY, 13.12. in HLA_DDO
    // and 14.12. here, so a date taken from the wrong field shows in the dump. The two totals are
    // fixed values that match the two lines of EachKindAsPrinted: 4 x 10 + 0.5 x 0.25 = 40.125,
    // kept as 40.13, and 4 x 119 + 0.5 x 0.5 = 476.25.
    Fields f = {{"HLA_DO1", cislo}, {"HLA_DO2", "DL-77"}, {"HLA_DAT", QDate(2026, 12, 14)},
                {"HLA_TYP", "V01"}, {"HLA_NCA", 40.13}, {"HLA_PCA", 476.25}};
    if (pobocka(key)) {
      f.push_back({"HLA_DVY", QDate(2026, 12, 12)});
      f.push_back({"HLA_ORG", "0002"});
    } else {
      f.push_back({"HLA_DDO", QDate(2026, 12, 13)});
      f.push_back({"HLA_ODB", "000001"});
    }
    // The key is also the name of the table that receives the row. The header is then looked up by
    // its number, so a test that prints one kind several times gives each header a number of its
    // own.
    put(key, f);
    db::Table& h = hlavicka(key);
    ASSERT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
    ASSERT_TRUE(h.findKey({QString::fromLatin1(cislo)}));
  }
  // Holds bare pointers: the texts must stay alive until content() has turned them into strings.
  struct Line {
    const char *kav, *ind, *naz;
    double pc1, nc1, kus;
  };
  // Replaces the lines left by an earlier call, so one test can print several documents in turn.
  // The table ends on its first line.
  void content(std::vector<Line> lines) {
    mem::MemTable& o = data.DokladObsah;
    o.open();
    o.emptyTable();
    for (const Line& l : lines) {
      o.append();
      o["DOK_KAV"] = QString::fromLatin1(l.kav);
      o["DOK_IND"] = QString::fromLatin1(l.ind);
      o["DOK_NAZ"] = QString::fromUtf8(l.naz);
      o["DOK_PC1"] = l.pc1;
      o["DOK_NC1"] = l.nc1;
      o["DOK_KUS"] = l.kus;
      // The line totals are stored unrounded: 0.25 x 0.5 gives 0.125, which the print shows as
      // 0,13.
      o["DOK_PCC"] = l.pc1 * l.kus;
      o["DOK_NCC"] = l.nc1 * l.kus;
      ASSERT_TRUE(o.post());
    }
    o.first();
  }
  // n lines of one card, the variants counted up from 001.
  void manyLines(int n) {
    std::vector<Line> l;
    for (int i = 1; i <= n; ++i) {
      // The text is kept in names_ because Line stores just a pointer to it. A std::list does not
      // move its elements when it grows, so the pointers taken earlier in the loop remain valid
      // until content() reads them.
      names_.push_back(QByteArray::number(i).rightJustified(3, '0'));
      l.push_back({"000777", names_.back().constData(), "Stojka", 2, 1, 1});
    }
    content(l);
  }
  // Pages are counted from 0. The empty lines at the end are dropped, so the last six entries of a
  // finished document are its signature boxes; empty lines at the top stay and are part of what
  // the tests compare.
  QStringList lines(int page) const {
    QStringList l = posledni().strana(page).split(QLatin1Char('\n'));
    while (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
  }
  // The printed form of line i from manyLines(), with the same card, name and prices: line(61)
  // begins with "[000777/061]". The two have to be changed together.
  static QString line(int i) {
    return QStringLiteral("[000777/%1][Stojka][    2,00][1][    2,00][    1,00][    1,00]")
        .arg(i, 3, 10, QLatin1Char('0'));
  }

 private:
  std::list<QByteArray> names_;
};

// Follows text that already ends with a line break, so the count is the number of empty lines in
// the dump.
QString prazdne(int lines) { return QString(lines, QLatin1Char('\n')); }

// Ends with a line break so that it can be joined into a whole page. Where a single line of a page
// is compared, the break is trimmed off here or added to the other side.
const QString kHlavickaDokladu = QString::fromUtf8(
    "[~10:Karta][~10:Název zboží][~10:PC/Kus][~10:Kusy][~10:PC Celkem][~10:NC/kus][~10:NC Celkem]\n");
// Card and variant are joined by a slash, and the units print in their shortest form, 4 and 0,5,
// while the prices keep two decimals.
const QString kRadky = QString::fromUtf8(
    "[000123/01][Panel 120][  119,00][4][  476,00][   10,00][   40,00]\n"
    "[000045/02][Rám][    0,50][0,5][    0,25][    0,25][    0,13]\n");
// The sums are those stored in the header, not added up from the lines, so the same rows are
// expected for a document without lines and for one of 60. The empty cells place each amount under
// its own column: the fifth for PC, the seventh for NC. Asterisks in the dump mark bold text.
const QString kSoucty = QString::fromUtf8(
    "\n"
    "[*Celkový součet hodnoty v NC*][][][][][][*   40,13*]\n"
    "[Celkový součet hodnoty v PC][][][][  476,25]\n");
// The notes stand in the second column after an empty first cell, with one empty line before them.
const QString kPoznamky = QString::fromUtf8("\n[][Dovoz autem]\n[][Volat předem]\n");
// Six rows in all; the tests of page breaks cut the last six lines of page 2 to compare with them.
const QString kPodpisyDokladu = QString::fromUtf8(
    "[LRT:Zboží vydal, razítko a podpis :][LRT:Zboží přijal, razítko a podpis :]\n"
    "[LR:Dne :][LR:Dne :]\n"
    "[LR:][LR:]\n"
    "[LR:][LR:]\n"
    "[LR:][LR:]\n"
    "[LRB:][LRB:]\n");


// The four kinds print the same two lines under the same document number, so the differences in
// the dumps come from the kind alone. The notes of 0000000005 exist for each of them, yet just the
// two branch documents print them; the note of 0000000006 must appear on none.
TEST_F(TiskSklDokladuTest, EachKindAsPrinted) {
  content({{"000123", "01", "Panel 120", 119, 10, 4}, {"000045", "02", "Rám", 0.5, 0.25, 0.5}});
  notes("0000000005", {"Dovoz autem", "Volat předem"});
  notes("0000000006", {"Jiný doklad"});
  // The own branch is on the left both when it issues and when it receives, so the two branch
  // kinds share this block. With a supplier the sides are reversed: the supplier is on the left
  // and the own branch on the right.
  const QString pobockaOstrava = QString::fromUtf8(
      "[LR:][LR:Nádražní 5][LR:][LR:Hlavní 9 ]\n"
      "[LR:][LR:Brno][LR:][LR:Ostrava]\n");
  const QString dodavatel = QString::fromUtf8(
      "[LR:][LR:Dlouhá 5][LR:][LR:Nádražní 5 ]\n"
      "[LR:][LR:Brno][LR:][LR:Brno]\n");
  struct Case {
    const char* key;
    int cislo;
    QString zahlavi;   // title and header block
    bool poznamky;
    int mezera;        // empty lines that move the signature boxes to the foot
  } cases[] = {
      {"VPU", 1,
       QString::fromUtf8("{1.0}*Výdej na jiný sklad číslo : 0000000005*\n"
                         "[LRT:Pobočka výdej][LRT:0001 Divize 6][LRT:Pobočka příjem][LRT:0002 Pobočka Ostrava]\n") +
           pobockaOstrava +
           QString::fromUtf8("[LR:Objednávka][LR:DL-77][LR:Přijato dne][LR:]\n"
                             "[LR:Vydáno dne][LR:12.12.2026][LR:][LR:]\n"
                             "[LRB:Typ výdeje][LRB:V01 Převod][LRB:][LRB:]\n"),
       true, 41},
      {"PPD", 2,
       QString::fromUtf8("{1.0}*Příjem od dodavatele do majetku číslo : 0000000005*\n"
                         "[LRT:Dodavatel][LRT:Alfa Bednění s.r.o.][LRT:Pobočka příjem][LRT:0001 Divize 6]\n") +
           dodavatel +
           QString::fromUtf8("[LRB:Faktura][LRB:DL-77][LRB:Přijato dne][LRB:13.12.2026]\n"),
       false, 36},
      {"VRP", 13,
       QString::fromUtf8("{1.0}*Vratka zboží dodavateli : 0000000005*\n"
                         "[LRT:Dodavatel][LRT:Alfa Bednění s.r.o.][LRT:Pobočka výdej][LRT:0001 Divize 6]\n") +
           dodavatel +
           QString::fromUtf8("[LRB:Dod.list.][LRB:DL-77][LRB:Přijato dne][LRB:13.12.2026]\n"),
       false, 36},
      {"PPU", 14,
       QString::fromUtf8("{1.0}*Příjemka z jiného skladu číslo : 0000000005*\n"
                         "[LRT:Pobočka přijem][LRT:0001 Divize 6][LRT:Pobočka výdej][LRT:0002 Pobočka Ostrava]\n") +
           pobockaOstrava +
           QString::fromUtf8("[LR:Příjemka][LR:0000000005][LR:Výdejka][LR:DL-77]\n"
                             "[LR:Přijato dne][LR:14.12.2026][LR:Vydáno dne ][LR:12.12.2026]\n"
                             "[LRB:Typ příjmu][LRB:V01 Převod][LRB:][LRB:]\n"),
       true, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    doklad(c.key, "0000000005");
    const QString expected = QStringLiteral("=== page 1 ===\n\n\n") + c.zahlavi + kHlavickaDokladu + kRadky +
                             kSoucty + (c.poznamky ? kPoznamky : QString()) + prazdne(c.mezera) +
                             kPodpisyDokladu;
    // The comma first moves to the last line and then reads its card, 000045. The print therefore
    // starts with the cursor away from the first line, must still print both lines, and must put
    // the cursor back for the check below.
    const QString obsahNa = (data.DokladObsah.last(), data.DokladObsah["DOK_KAV"].asString());
    EXPECT_EQ(vytiskni(c.cislo), expected);
    EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join("|").toStdString();
    // The shared tables are left where they stood.
    EXPECT_EQ(data.DokladObsah["DOK_KAV"].asString(), obsahNa);
    EXPECT_EQ(hlavicka(c.key)["HLA_DO1"].asString(), QStringLiteral("0000000005"));
  }
  // Fonts: the title in 13 pt, the header block and totals in 11 pt (10 pt
  // on the receipt), the lines in 9 pt (10 pt on the receipt), all "Ariel CE"
  // in the Central European set; the notes in "Arial CE" 9 pt.
  const report::Document& d = *posledni().stranky;
  // Looks up the first item of page 1 with exactly this text and describes its font, for example
  // "Ariel CE 13 238 bold". It returns an empty string when the text is not there, which fails the
  // comparison. At this point the last print is the receipt, the final case of the loop.
  auto font = [&](const QString& text) {
    for (const report::Item& it : d.pages[0].items)
      if (it.text == text) {
        const report::FontSpec& f = d.fonts[size_t(it.font)];
        return QStringLiteral("%1 %2 %3%4").arg(f.name).arg(f.size).arg(f.charset).arg(f.bold ? " bold" : "");
      }
    return QString();
  };
  EXPECT_EQ(font(QString::fromUtf8("Příjemka z jiného skladu číslo : 0000000005")),
            QStringLiteral("Ariel CE 13 238 bold"));
  EXPECT_EQ(font(QString::fromUtf8("Typ příjmu")), QStringLiteral("Ariel CE 10 238"));
  EXPECT_EQ(font(QStringLiteral("Panel 120")), QStringLiteral("Ariel CE 10 238"));
  EXPECT_EQ(font(QString::fromUtf8("Celkový součet hodnoty v PC")), QStringLiteral("Ariel CE 10 238"));
  EXPECT_EQ(font(QStringLiteral("Dovoz autem")), QStringLiteral("Arial CE 9 238"));
  // A new number, because the loop has already stored delivery 0000000005. The pages are fetched
  // again as d2, since posledni() now stands for this print.
  doklad("PPD", "0000000006");
  vytiskni(2);
  const report::Document& d2 = *posledni().stranky;
  for (const report::Item& it : d2.pages[0].items)
    if (it.text == QStringLiteral("Faktura") || it.text == QStringLiteral("Panel 120")) {
      EXPECT_EQ(d2.fonts[size_t(it.font)].size, it.text == QStringLiteral("Faktura") ? 11 : 9);
    }
}

TEST_F(TiskSklDokladuTest, ADocumentWithoutLines) {
  content({});
  doklad("PPD", "0000000005");
  const QString page = vytiskni(2);
  // One heading, one empty line and two rows of totals make four entries; mid() cuts off the empty
  // string that split() leaves after the final line break.
  EXPECT_EQ(between(page, QStringLiteral("[~10:Karta]"), QStringLiteral("[LRT:Zboží vydal")),
            (kHlavickaDokladu + kSoucty).split(QLatin1Char('\n')).mid(0, 4));
  EXPECT_TRUE(page.endsWith(kPodpisyDokladu));
  // A closed content table prints the same.
  data.DokladObsah.close();
  EXPECT_EQ(vytiskni(2), page);
}

// Each case starts from a valid header and spoils one field, so exactly one lookup fails. The
// print must then produce no text, be marked as cancelled and give a single message; an empty
// branch number is reported like an unknown one.
TEST_F(TiskSklDokladuTest, LookupsThatStopThePrint) {
  content({{"000123", "01", "Panel 120", 119, 10, 4}});
  put("TYP", {{"TYP_TYP", "v01"}, {"TYP_NAC", "Malými"}, {"TYP_SEL", "0"}});
  struct Case {
    const char* key;
    int cislo;
    const char* pole;  // header field changed
    const char* hodnota;
    const char* zprava;
  } cases[] = {
      {"VPU", 1, "HLA_TYP", "V09", "Nenalezen typ výdeje"},
      {"PPU", 14, "HLA_TYP", "V0", "Nenalezen typ výdeje"},  // exact: no leading part
      {"VPU", 1, "HLA_ORG", "0009", "Nenalezeno číslo pobočky v org0000"},
      {"PPU", 14, "HLA_ORG", "", "Nenalezeno číslo pobočky v org0000"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.pole + "=" + c.hodnota);
    // Gives 0000000001 to 0000000004. The issue note and the receipt come up twice each, and with
    // its own number a case cannot land on the header that an earlier one changed.
    const QString cislo = QStringLiteral("%1").arg(++n, 10, 10, QLatin1Char('0'));
    doklad(c.key, cislo.toLatin1().constData());
    db::Table& h = hlavicka(c.key);
    h.edit();
    h[QString::fromLatin1(c.pole)] = QString::fromLatin1(c.hodnota);
    ASSERT_TRUE(h.post());
    // Cleared after the header is saved, so the exact comparison below counts the messages of the
    // print alone.
    ui::Messages::clearRecorded();
    EXPECT_EQ(vytiskni(c.cislo), QString()) << "nothing goes to the printer";
    EXPECT_TRUE(posledni().zrusen);
    EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8(c.zprava)});
  }
  // The type is matched case by case: "v01" is its own type.
  doklad("PPU", "0000000009");
  db::Table& h = hlavicka("PPU");
  h.edit();
  h["HLA_TYP"] = QStringLiteral("v01");
  ASSERT_TRUE(h.post());
  EXPECT_TRUE(vytiskni(14).contains(QString::fromUtf8("[LRB:Typ příjmu][LRB:v01 Malými][LRB:][LRB:]\n")));
}

// Unlike a missing branch or type, a missing supplier does not stop the print and gives no
// message. Entry 0 of the dump is the page mark and 1 and 2 are empty, so the title is at 3, and
// the column heading must follow it directly at 4.
TEST_F(TiskSklDokladuTest, ASupplierNoLongerFoundLeavesOutTheHeaderBlock) {
  content({{"000123", "01", "Panel 120", 119, 10, 4}});
  for (const auto& [key, cislo] : {std::pair{"PPD", 2}, std::pair{"VRP", 13}}) {
    SCOPED_TRACE(key);
    doklad(key, "0000000005");
    db::Table& h = hlavicka(key);
    h.edit();
    h["HLA_ODB"] = QStringLiteral("000999");
    ASSERT_TRUE(h.post());
    const QStringList l = vytiskni(cislo).split(QLatin1Char('\n'));
    ASSERT_GE(l.size(), 5);
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("{1.0}*"))) << l[3].toStdString();
    EXPECT_EQ(l[4] + QLatin1Char('\n'), kHlavickaDokladu);
    EXPECT_TRUE(ui::Messages::texts().isEmpty());
    EXPECT_FALSE(posledni().zrusen);
  }
}

TEST_F(TiskSklDokladuTest, TheReceiptFindsItsTypeWhileThePickersFilterTheTable) {
  content({{"000123", "01", "Panel 120", 119, 10, 4}});
  doklad("PPU", "0000000005");
  // The receipt pickers show the receipt types only.
  put("TYP", {{"TYP_TYP", "P01"}, {"TYP_NAC", "Příjem"}, {"TYP_SEL", "1"}});
  db::Table& typ = data.ffTypVydeje;
  ASSERT_TRUE(TData::OpenTable(typ, QStringLiteral("KOD")));
  // The filter hides V01, whose TYP_SEL is "0", and leaves P01 as the one visible row. The print
  // has to find V01 all the same and then hand the table back with the filter on and the cursor on
  // P01, as the three checks at the end require.
  typ.setFilter([](db::Dataset& d) { return d["TYP_SEL"].asString() == QLatin1String("1"); });
  typ.first();
  ASSERT_EQ(typ["TYP_TYP"].asString(), QStringLiteral("P01"));
  EXPECT_TRUE(vytiskni(14).contains(QString::fromUtf8("[LRB:Typ příjmu][LRB:V01 Převod][LRB:][LRB:]\n")));
  EXPECT_TRUE(typ.filtered());
  EXPECT_EQ(typ.recordCount(), 1);
  EXPECT_EQ(typ["TYP_TYP"].asString(), QStringLiteral("P01"));
}

// The number of lines is chosen so that a few go over to page 2: 62 - 60 = 2 on the issue note, 64
// - 62 = 2 on the return, 62 - 58 = 4 on the delivery and 62 - 52 = 10 on the receipt. A change of
// font, header rows or break limit shifts these counts.
TEST_F(TiskSklDokladuTest, LongDocumentsBreakTheirPagesByTheirKind) {
  // Lines of 9 pt under six header rows (issue note), under four (return,
  // delivery); the receipt's lines are in 10 pt.
  struct Case {
    const char* key;
    int cislo;
    int radky;             // lines of the document
    int naPrvni;           // lines on the first page
    QStringList zacatek2;  // the first lines of page 2
  } cases[] = {
      // A full page goes on at the top of the next one, without a heading.
      {"VPU", 1, 62, 60, {line(61), line(62), QString()}},
      {"VRP", 13, 64, 62, {line(63), line(64), QString()}},
      // Fewer than 5 lines left: the next page starts with the heading.
      {"PPD", 2, 62, 58, {QString(), kHlavickaDokladu.trimmed(), line(59)}},
      // Fewer than 3 lines left: the page footer, then the continuation
      // title and the heading.
      {"PPU", 14, 62, 52,
       {QString(), QString(), QString::fromUtf8("{1.0}Pokračování příjemky 0000000005"),
        kHlavickaDokladu.trimmed(), line(53)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    manyLines(c.radky);
    doklad(c.key, "0000000005");
    vytiskni(c.cislo);
    ASSERT_EQ(posledni().pocetStran(), 2);
    const QStringList p1 = lines(0), p2 = lines(1);
    // The name cell occurs in the content lines alone, so filtering by it counts them without
    // headings, totals or boxes. Together with the count on page 2 it shows that no line is lost
    // or printed twice.
    EXPECT_EQ(p1.filter(QStringLiteral("[Stojka]")).size(), c.naPrvni);
    EXPECT_EQ(p1.filter(QStringLiteral("[Stojka]")).last(), line(c.naPrvni));
    EXPECT_EQ(p2.mid(0, c.zacatek2.size()), c.zacatek2);
    EXPECT_EQ(p2.filter(QStringLiteral("[Stojka]")).size(), c.radky - c.naPrvni);
    // Adding up the lines would give 62 x 2 = 124 here; the stored total of the header is what has
    // to appear.
    EXPECT_TRUE(p2.contains(QString::fromUtf8("[Celkový součet hodnoty v PC][][][][  476,25]")));
    EXPECT_EQ(p2.mid(p2.size() - 6).join(QLatin1Char('\n')) + QLatin1Char('\n'), kPodpisyDokladu);
    // Only the receipt prints a page footer: the page number on the left,
    // the date and time on the right.
    QStringList paticka;
    // Footer items carry the line number -1, which keeps them apart from the rows of the page. The
    // date expected in the footer, 15.12.2026, is not the document's own, 14.12.2026.
    for (const report::Item& it : posledni().stranky->pages[0].items)
      if (it.line == -1)
        paticka << (it.align == report::Align::Right ? QStringLiteral("R:") : QStringLiteral("L:")) +
                       it.text;
    const QStringList bezPaticky;
    const QStringList patickaPrijemky{"L:Strana 1", "R:Datum 15.12.2026 10:11"};
    EXPECT_EQ(paticka, c.cislo == 14 ? patickaPrijemky : bezPaticky);
  }
}

// Both cases keep all their lines on page 1 and break after them. Sixty is the number that the
// issue note holds on its first page in the test above, so nothing is left for the totals; with 53
// the totals still fit and just the boxes move, this time under a continuation title.
TEST_F(TiskSklDokladuTest, TotalsAndSignaturesThatNoLongerFitGoOnTheNextPage) {
  struct Case {
    const char* cislo;
    int radky;
    QStringList zacatek2;  // the first lines of page 2
  } cases[] = {
      // The lines fill page 1 to its foot: the totals open page 2.
      {"0000000005", 60, {QString(), QString::fromUtf8("[*Celkový součet hodnoty v NC*][][][][][][*   40,13*]")}},
      // The totals end low on page 1: the boxes move under the number.
      {"0000000006", 53, {QString::fromUtf8("{1.0}Pokračování výdejky 0000000006"), QString(), QString()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radky);
    manyLines(c.radky);
    // Both cases are issue notes, hence the separate numbers.
    doklad("VPU", c.cislo);
    vytiskni(1);
    ASSERT_EQ(posledni().pocetStran(), 2);
    const QStringList p2 = lines(1);
    EXPECT_EQ(p2.mid(0, c.zacatek2.size()), c.zacatek2);
    EXPECT_EQ(p2.mid(p2.size() - 6).join(QLatin1Char('\n')) + QLatin1Char('\n'), kPodpisyDokladu);
    EXPECT_EQ(lines(0).filter(QStringLiteral("[Stojka]")).size(), c.radky);
  }
}

// The 45 lines leave room for some of the 12 notes. How many is not fixed: the number is counted
// on page 1 and page 2 is checked against it, so with 5 notes on page 1, page 2 would have to
// begin with Poznámka 6 and hold 7.
TEST_F(TiskSklDokladuTest, NotesContinueOnTheNextPageFromTheLeftMargin) {
  manyLines(45);
  QStringList texty;
  for (int i = 1; i <= 12; ++i) texty << QStringLiteral("Poznámka %1").arg(i);
  notes("0000000005", texty);
  doklad("VPU", "0000000005");
  vytiskni(1);
  ASSERT_EQ(posledni().pocetStran(), 2);
  const QStringList p1 = lines(0), p2 = lines(1);
  // Compares whole lines, so "Poznámka 10" is not taken for the first note.
  const qsizetype prvni = p1.indexOf(QStringLiteral("[][Poznámka 1]"));
  ASSERT_GE(prvni, 0);
  EXPECT_EQ(p1.mid(prvni - 1, 1), QStringList{QString()});
  const qsizetype naPrvni = p1.filter(QStringLiteral("Poznámka")).size();
  EXPECT_EQ(p1.mid(prvni + naPrvni),
            (QStringList{QString(), QString(),
                         QString::fromUtf8("[Pokračování na další staně]")}));
  // On page 2 the note has no empty cell before it, unlike the notes on page 1.
  EXPECT_EQ(p2.mid(0, 3), (QStringList{QString::fromUtf8("{1.0}Pokračování výdejky 0000000005"),
                                       QString(), QStringLiteral("Poznámka %1").arg(naPrvni + 1)}));
  EXPECT_EQ(p2.filter(QStringLiteral("Poznámka")).size(), 12 - naPrvni);
}

}  // namespace
