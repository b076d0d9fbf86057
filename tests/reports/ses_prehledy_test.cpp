// The document lists from small sets of documents whose figures are worked
// out by hand: the rows each list collects from its headers and journal
// lines (the rental invoices from their headers), the paid and customer
// filters of the invoice list, the group lines, the configured VAT rates
// in the headings, the text files byte for byte, the workbooks, and what a
// failing list gives back.

#include "reports/ses_prehledy.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <random>

#include "core/soucty_dokladu.h"
#include "platform/mem/memtable.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "tests/reports/sestavy_fixture.h"
#include "tests/support/sesit.h"
#include "tests/support/storefault.h"
#include "tests/support/ztracenatabulka.h"

namespace {

// The helpers work from two sides. row, doc and payment write the records a posting would leave in
// the store, and file, workbooks, lines and rows read back what a list made of them: text file,
// workbook, printed text and memory table. A test fills the store first, runs a list, then
// compares.
class SesPrehledyTest : public SestavyFixture {
 protected:
  // The base set-up goes first, since the line after it already uses the rental tables. The issue
  // notes are opened on the index DO1; the failing file write test later sets a range of document
  // numbers on this table and expects the same index name back.
  void SetUp() override {
    SestavyFixture::SetUp();
    TData::OpenTable(pujc.ffVydejkyPujc, QStringLiteral("DO1"));
  }

  // A journal row ("DEP" or "DEN") as the postings write it, by hand.
  void row(const char* key, QDate dat, const char* dok, const char* kav, const char* ope,
           double kus, double hpc, double hnc, double dan) {
    // The variant DEN_IND is fixed to 01, so two calls with the same card make two rows of one
    // card and variant. A test that needs other variants has to call put itself, as the one on the
    // totals of a span does.
    put(key, {{"DEN_DAT", dat},
              {"DEN_DOK", dok},
              {"DEN_KAV", kav},
              {"DEN_IND", "01"},
              {"DEN_OPE", ope},
              {"DEN_KUS", kus},
              {"DEN_HPC", hpc},
              {"DEN_HNC", hnc},
              {"DEN_DAN", dan}});
  }
  // A document header of the table key.
  void doc(const char* key, const char* dok, QDate dat, const Fields& more = {}) {
    // The number and the date are set for each header, because the lists choose documents by date
    // and find their journal lines by number. Fields left out of more stay unset, which is how the
    // tests get rows with an empty reference or name.
    Fields f = {{"HLA_DO1", dok}, {"HLA_DAT", dat}};
    f.insert(f.end(), more.begin(), more.end());
    put(key, f);
  }
  // One bank statement row. The date goes into both VYP_DAT and VYP_DVS, so a test can't tell
  // which of the two a list reads. Several calls for one invoice make several rows, and the
  // invoice list has to add them: 700 and 500 for invoice 2 give 1200 paid.
  void payment(const char* faktura, double castka, QDate dat = QDate(2026, 12, 10),
               const char* vypis = "V1") {
    put("VYP", {{"VYP_DO1", faktura},
                {"VYP_DAT", dat},
                {"VYP_DVS", dat},
                {"VYP_DO2", vypis},
                {"VYP_HOD", castka}});
  }
  QByteArray file(const QString& name) {
    QFile f(QDir(documents()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  QStringList workbooks() {
    return QDir(documents()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
  }
  // Gives the text of the last run when there are more than n runs, not the text of run n. When
  // nothing was printed the result is an empty string, so a list that stopped early shows up as a
  // failed comparison and not as a read past the end.
  QString dumpAfter(qsizetype n) { return ses.Behy.size() > n ? ses.Behy.last().text() : QString(); }
  // The lines of the last run from the column heading on.
  QStringList lines() { return between(dumpAfter(0), QStringLiteral("[Datum]")); }
  // Asks ses for its memory table of that name, the one the list filled. The tests use it to see
  // the collected amounts before printing rounds them, and the rows that are left after a failed
  // run.
  mem::MemTable& pamet(const char* name, db::TableDef (*def)()) {
    return ses.Pamet(QString::fromLatin1(name), def);
  }
  // Reads a memory table into one string per row, the fields joined by a bar. A closed table is
  // opened for the reading and closed again, so a test may still check afterwards that the list
  // left it closed.
  static QStringList rows(mem::MemTable& t, const QStringList& fields) {
    QStringList out;
    const bool was = t.active();
    t.open();
    for (t.first(); !t.eof(); t.next()) {
      QStringList v;
      for (const QString& f : fields) {
        const QVariant x = t[f].value();
        // Twelve significant digits hide the binary noise of sums, so a VAT of 95.19 compares as
        // that text however it was added up. A null field becomes an empty string above, which
        // keeps it apart from a zero amount.
        if (x.isNull()) v << QString();
        else if (x.typeId() == QMetaType::Double) v << QString::number(x.toDouble(), 'g', 12);
        else if (x.typeId() == QMetaType::QDateTime) v << x.toDateTime().date().toString("d.M.");
        else v << x.toString();
      }
      out << v.join(QLatin1Char('|'));
    }
    if (!was) t.close();
    return out;
  }
  // The period most tests ask for. Both ends belong to it: a document of 31 December is listed,
  // one of 1 January is not.
  const QDate d1{2026, 12, 1}, d31{2026, 12, 31};
};

// ------------------------------------------------------------ rates, filter

TEST_F(SesPrehledyTest, PaidFilterComparesCentsRoundedAsDecimals) {
  // The total is rounded to cents before it is compared with what was paid. 1000.005 has no exact
  // binary form, yet it must count as 1000.01, so a payment of 1000.00 leaves that invoice unpaid.
  // The last case keeps an invoice of zero with no payment among the paid ones.
  const struct {
    double celkem, placeno;
    bool zaplaceno;
  } cases[] = {
      {1000.004, 1000.00, true},   // the total rounds to 1000.00
      {1000.004, 1200.00, true},   // paid above it
      {1000.004, 999.99, false},   // one hundredth short
      {1000.005, 1000.00, false},  // 1000.005 is 1000.01
      {1000.005, 1000.01, true},
      {1000.00, 500.10 + 499.90, true},  // a sum of payments a hair off
      {0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.celkem, 0, 'f', 3).arg(c.placeno).toStdString());
    // The first argument is the filter: 0 lets any invoice through, 1 the paid ones, 2 the unpaid
    // ones. Filters 1 and 2 have to be exact opposites, otherwise an invoice would show up in both
    // lists or in neither.
    EXPECT_TRUE(FakturaVPrehledu(0, c.celkem, c.placeno));
    EXPECT_EQ(FakturaVPrehledu(1, c.celkem, c.placeno), c.zaplaceno);
    EXPECT_EQ(FakturaVPrehledu(2, c.celkem, c.placeno), !c.zaplaceno);
  }
}

TEST_F(SesPrehledyTest, RateHeadingsNameTheConfiguredRates) {
  // The rates are set here because the fixture starts with others; the lists further down that set
  // nothing print 19, 5 and 0 % in their headings.
  data.SazbaDphZakladni = 21;
  data.SazbaDphSnizena = 12;
  data.SazbaDphNulova = 0;
  const NazvySazeb ted = SazbyPrehledu(data, QDate(2026, 12, 31));
  EXPECT_EQ(QStringList({ted.zakladni, ted.snizena, ted.nulova}),
            (QStringList{"21%", "12%", "0%"}));
  // A period that ends by 30.04.2004 had the previous rates.
  const NazvySazeb stare = SazbyPrehledu(data, QDate(2004, 4, 30));
  // The date alone decides here: data still holds 21 and 12 %, but a period ending on the last day
  // of April 2004 must be headed 22 and 5 %.
  EXPECT_EQ(QStringList({stare.zakladni, stare.snizena, stare.nulova}),
            (QStringList{"22%", "5%", "0%"}));
}

// ------------------------------------------------------------ list 8

TEST_F(SesPrehledyTest, EmptyIssueNoteList) {
  // The workbook is asked for on purpose, so that its absence and the message below come from the
  // list being empty and not from the export being off.
  ses.ExportXls = true;
  SesPrehVyd(ses, pujc.ffVydejkyPujc, d1, d31);
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 8);
  EXPECT_EQ(posledni().orientace, report::Orientation::Landscape);
  EXPECT_EQ(posledni().cil, int(TReportSystem::rdPreview));
  // The run itself was landscape; the report system has to be back in portrait afterwards, or the
  // next list printed through it would start out with the wrong orientation.
  EXPECT_EQ(ses.Sestavy.orientation, report::Orientation::Portrait) << "portrait again";
  // With no note at all the list still closes a group: the branch total is printed once with an
  // empty branch code, and the grand total follows it. The rates in the headings are the fixture's
  // 19, 5 and 0 %.
  EXPECT_EQ(dumpAfter(0),
            QString::fromUtf8(
                "=== page 1 ===\n"
                "{1.0}Přehled výdejek od 01.12.2026 do 31.12.2026 na skladu Divize 6\n"
                "\n"
                "[Datum][Výdejka][Na sklad][Objednávka][Cel. Nc][Cel. PC][Zák 19%][Zák 5%]"
                "[Zák 0%][Daň 19%][Daň 5%][Hal.Vyr]\n"
                "[Celkem za ][][][][    0,00][    0,00][    0,00][    0,00][    0,00][    0,00]"
                "[    0,00][    0,00]\n"
                "\n"
                "[Celkem sestava ][][][][    0,00][    0,00][    0,00][    0,00][    0,00]"
                "[    0,00][    0,00][    0,00]\n"));
  // An empty list still writes the file with its header line. The column names are fixed field
  // names: Zaklad22 and Dan22 stay as they are although the printed heading says 19 %.
  EXPECT_EQ(file(QStringLiteral("PrehledVydejek.txt")),
            QByteArray("\"Vystaveno\",\"Vydejka\",\"KodOdb\",\"Nazev\",\"Objednavka\",\"CelkemNC\","
                       "\"CelkemPC\",\"Zaklad22\",\"Zaklad05\",\"Zaklad00\",\"Dan22\",\"Dan05\","
                       "\"HalVyr\",\r\n"));
  EXPECT_TRUE(workbooks().isEmpty()) << "no workbook of an empty list";
  EXPECT_EQ(ui::Messages::texts(), QStringList{TDataSestavy::ZpravaSesitPrazdny()})
      << "and the user is told so";
}

// The notes are numbered so that branch order differs from number and date order: the second note
// belongs to branch 0001 and must come out first. The notes of 30 November and 1 January lie one
// day outside the period on either side.
TEST_F(SesPrehledyTest, IssueNotesGroupedByBranch) {
  // Two notes to branch 0002, one to 0001; a note of November and one of
  // January are outside the period.
  doc("VPU", "0000000001", QDate(2026, 12, 3),
      {{"HLA_ORG", "0002"}, {"HLA_NAC", "Pobočka Ostrava"}, {"HLA_DO2", "OBJ-1"}});
  doc("VPU", "0000000002", QDate(2026, 12, 5), {{"HLA_ORG", "0001"}, {"HLA_NAC", "Centrála"}});
  doc("VPU", "0000000003", QDate(2026, 12, 31), {{"HLA_ORG", "0002"}, {"HLA_NAC", "Pobočka Ostrava"}});
  doc("VPU", "0000000004", QDate(2026, 11, 30), {{"HLA_ORG", "0002"}});
  doc("VPU", "0000000005", QDate(2027, 1, 1), {{"HLA_ORG", "0002"}});
  // Issues are posted negative: 2 pieces at 100 and 19 % VAT; one at 40
  // and 5 %; the receipt of the same number is not part of the note.
  row("DEP", d1, "0000000001", "000100", "002", -2, -200, -140, 19);
  row("DEP", d1, "0000000001", "000200", "002", -1, -40, -30, 5);
  // The row has the note's number but operation 003. If lines were taken by number alone, the note
  // would gain nine pieces and 900 of sale value, so the operation has to be part of the choice.
  row("DEP", d1, "0000000001", "000100", "003", 9, 900, 900, 19);
  row("DEP", d1, "0000000002", "000100", "002", -1, -100.4, -70, 0);
  row("DEP", d1, "0000000003", "000100", "002", -3, -300, -210, 19);
  SesPrehVyd(ses, pujc.ffVydejkyPujc, d1, d31);
  mem::MemTable& t = pamet("SesVydMem", &SesVydMemDef);
  EXPECT_FALSE(t.active());
  // This list keeps the unrounded total and shows the rounding beside it: 100.4 stays in CelkemPC
  // and HalVyr holds -0.4. The invoice list differs, since its CelkemPC is already finished to
  // whole crowns.
  EXPECT_EQ(rows(t, {"Vystaveno", "Vydejka", "KodOdb", "Nazev", "Objednavka", "CelkemNC",
                     "CelkemPC", "Zaklad22", "Zaklad05", "Zaklad00", "Dan22", "Dan05", "HalVyr"}),
            (QStringList{
                // 100.40 at 0 %: the total rounds to 100
                "5.12.|0000000002|0001|Centrála||70|100.4|0|0|100.4|0|0|-0.4",
                // 200 + 38 of VAT and 40 + 2: 280 in all, rounded the same
                "3.12.|0000000001|0002|Pobočka Ostrava|OBJ-1|170|280|200|40|0|38|2|0",
                "31.12.|0000000003|0002|Pobočka Ostrava||210|357|300|0|0|57|0|0",
            }))
      << "by branch, in order of issue within one";
  // The group and grand totals add the rows column by column: 280 and 357 make 637 for branch
  // 0002, and with the 100.40 of branch 0001 the list comes to 737.40.
  EXPECT_EQ(lines(),
            (QStringList{
                "[Datum][Výdejka][Na sklad][Objednávka][Cel. Nc][Cel. PC][Zák 19%][Zák 5%]"
                "[Zák 0%][Daň 19%][Daň 5%][Hal.Vyr]",
                "[05.12.2026][0000000002][Centrála][][   70,00][  100,40][    0,00][    0,00]"
                "[  100,40][    0,00][    0,00][   -0,40]",
                "[Celkem za 0001][][][][   70,00][  100,40][    0,00][    0,00][  100,40]"
                "[    0,00][    0,00][   -0,40]",
                "",
                "[03.12.2026][0000000001][Pobočka Ostrava][OBJ-1][  170,00][  280,00][  200,00]"
                "[   40,00][    0,00][   38,00][    2,00][    0,00]",
                "[31.12.2026][0000000003][Pobočka Ostrava][][  210,00][  357,00][  300,00]"
                "[    0,00][    0,00][   57,00][    0,00][    0,00]",
                "[Celkem za 0002][][][][  380,00][  637,00][  500,00][   40,00][    0,00]"
                "[   95,00][    2,00][    0,00]",
                "",
                "[Celkem sestava ][][][][  450,00][  737,40][  500,00][   40,00][  100,40]"
                "[   95,00][    2,00][   -0,40]",
            }));
}

// ------------------------------------------------------------ list 11

class DodavkyTest : public SesPrehledyTest {
 protected:
  void SetUp() override {
    SesPrehledyTest::SetUp();
    // The three deliveries are ordered differently by number, by date and by supplier: by number
    // 10, 11, 12, by date 11, 12, 10, and by supplier 12, then 10 and 11. A list sorted by the
    // wrong key can't match the expected lines.
    doc("PPD", "0000000011", QDate(2026, 12, 2),
        {{"HLA_ODB", "000002"}, {"HLA_NAC", "Ocel s.r.o."}, {"HLA_DO2", "FA-77"}, {"HLA_FAC", 1200.0}});
    doc("PPD", "0000000012", QDate(2026, 12, 4),
        {{"HLA_ODB", "000001"}, {"HLA_NAC", "Dřevo a.s."}, {"HLA_DO2", "F-1"}, {"HLA_FAC", 500.0}});
    doc("PPD", "0000000010", QDate(2026, 12, 9),
        {{"HLA_ODB", "000002"}, {"HLA_NAC", "Ocel s.r.o."}, {"HLA_DO2", "FA-80"}, {"HLA_FAC", 0.0}});
    // A delivery's bases and VAT are on its purchase value, its total on
    // the sale value with VAT.
    row("DEP", d1, "0000000011", "000100", "001", 10, 1500, 1000, 19);
    // 600 of sale value at 5 % prints as a total of 630, while base and VAT come from the purchase
    // value, 480 and 24. The difference column is the supplier's invoice less the purchase value:
    // 500 - 480 is 20, and the delivery with an invoice of zero gets -100.
    row("DEP", d1, "0000000012", "000200", "001", 5, 600, 480, 5);
    row("DEP", d1, "0000000010", "000100", "001", 1, 150, 100, 19);
  }
};

TEST_F(DodavkyTest, ByNumberWithoutGroups) {
  // The last argument is the sorting: 0 goes by document number and prints just the grand total, 1
  // goes by supplier and prints a total after each of them.
  SesPrehPRD(ses, pujc.ffDodavkyPujc, d1, d31, 0);
  EXPECT_EQ(posledni().parametry.Trideni, 0);
  EXPECT_EQ(lines(),
            (QStringList{
                "[Datum][Doklad][Dodavatel][Fakt.dod.][Cel. Nc][Cel. PC][Zák 19%][Zák 5%]"
                "[Zák 0%][Daň 19%][Daň 5%][Cel.fakt.][Diference]",
                "[09.12.2026][0000000010][Ocel s.r.o.][FA-80][  100,00][  178,50][  100,00]"
                "[    0,00][    0,00][   19,00][    0,00][    0,00][ -100,00]",
                "[02.12.2026][0000000011][Ocel s.r.o.][FA-77][ 1000,00][ 1785,00][ 1000,00]"
                "[    0,00][    0,00][  190,00][    0,00][ 1200,00][  200,00]",
                "[04.12.2026][0000000012][Dřevo a.s.][F-1][  480,00][  630,00][    0,00]"
                "[  480,00][    0,00][    0,00][   24,00][  500,00][   20,00]",
                "[Celkem sestava ][][][][ 1580,00][ 2593,50][ 1100,00][  480,00][    0,00]"
                "[  209,00][   24,00][ 1700,00][  120,00]",
            }));
  // Four lines that end in a newline split into five parts, the last one empty.
  EXPECT_EQ(file(QStringLiteral("PrehledDodavek.txt")).split('\n').size(), 5)
      << "the header line and three rows";
}

TEST_F(DodavkyTest, BySupplierEndsWithTheLastGroupThenTheTotal) {
  SesPrehPRD(ses, pujc.ffDodavkyPujc, d1, d31, 1);
  EXPECT_EQ(posledni().parametry.Trideni, 1);
  // The column heading is left out here, as the test by number has compared it already. What
  // matters is the end: the last supplier's total has to come before the grand total, although no
  // further row follows to show that the supplier changed.
  EXPECT_EQ(lines().mid(1),
            (QStringList{
                "[04.12.2026][0000000012][Dřevo a.s.][F-1][  480,00][  630,00][    0,00]"
                "[  480,00][    0,00][    0,00][   24,00][  500,00][   20,00]",
                "[Celkem dodavatel ][][][][  480,00][  630,00][    0,00][  480,00][    0,00]"
                "[    0,00][   24,00][  500,00][   20,00]",
                "",
                "[09.12.2026][0000000010][Ocel s.r.o.][FA-80][  100,00][  178,50][  100,00]"
                "[    0,00][    0,00][   19,00][    0,00][    0,00][ -100,00]",
                "[02.12.2026][0000000011][Ocel s.r.o.][FA-77][ 1000,00][ 1785,00][ 1000,00]"
                "[    0,00][    0,00][  190,00][    0,00][ 1200,00][  200,00]",
                "[Celkem dodavatel ][][][][ 1100,00][ 1963,50][ 1100,00][    0,00][    0,00]"
                "[  209,00][    0,00][ 1200,00][  100,00]",
                "",
                "[Celkem sestava ][][][][ 1580,00][ 2593,50][ 1100,00][  480,00][    0,00]"
                "[  209,00][   24,00][ 1700,00][  120,00]",
            }));
}

TEST_F(DodavkyTest, ANewPageRepeatsTheHeading) {
  // Fifty more deliveries make the list too long for one page. Their numbers run from 1000000000,
  // so in number order they follow the three of the set-up, and the second page must open with one
  // of them. They have no journal lines and print as zeros.
  for (int i = 0; i < 50; ++i)
    doc("PPD", qPrintable(QStringLiteral("1%1").arg(i, 9, 10, QLatin1Char('0'))),
        QDate(2026, 12, 20), {{"HLA_ODB", "000003"}});
  SesPrehPRD(ses, pujc.ffDodavkyPujc, d1, d31, 0);
  ASSERT_EQ(posledni().pocetStran(), 2);
  // Pages count from 0, so this is the second one. It starts with two empty lines and the column
  // heading without the title of the list, and the rows go on directly below.
  const QStringList druha = posledni().strana(1).split(QLatin1Char('\n'));
  ASSERT_GE(druha.size(), 4);
  EXPECT_EQ(druha.mid(0, 3), (QStringList{"", "",
                                          "[Datum][Doklad][Dodavatel][Fakt.dod.][Cel. Nc][Cel. PC]"
                                          "[Zák 19%][Zák 5%][Zák 0%][Daň 19%][Daň 5%][Cel.fakt.]"
                                          "[Diference]"}));
  EXPECT_TRUE(druha[3].startsWith(QStringLiteral("[20.12.2026][1"))) << druha[3].toStdString();
}

// ------------------------------------------------------------ list 6

class FakturyTest : public SesPrehledyTest {
 protected:
  void SetUp() override {
    SesPrehledyTest::SetUp();
    // The name stored with the customer differs from the one on the invoice headers, which say
    // Most Brno. That lets the filter test prove that the filter line takes its name from the
    // customer record.
    put("EXT", {{"EXT_KOD", "0000002"}, {"EXT_NAC", "Mosty Brno a.s."}});
  }
  // A rental invoice with the amounts its computation stored.
  void rentalInvoice(const char* key, const char* cislo, QDate dat, const char* odb, double z22,
                     double d22, double cuh, double fhv) {
    // No journal line is written, so whatever the list shows must come from these fields. The code
    // is compared through QLatin1String because comparing two char pointers would compare their
    // addresses and not the text.
    doc(key, cislo, dat,
        {{"HLA_ODB", odb},
         {"HLA_ODP", "001"},
         {"HLA_NAC", odb == QLatin1String("0000001") ? "Most přes Vltavu" : "Most Brno"},
         {"HLA_DO2", "OBJ"},
         {"HLA_Z22", z22},
         {"HLA_D22", d22},
         {"HLA_CUH", cuh},
         {"HLA_FHV", fhv}});
  }
  // Four totals around the limit of being paid. 1000.004 counts as 1000.00, so invoice 1 is paid
  // exactly, invoice 2 is overpaid and invoice 3 lacks one hundredth; invoice 4 has no payment.
  // Invoices 1 and 2 belong to the first customer, 3 and 4 to the second.
  void fourInvoices() {
    rentalInvoice("FAN", "1", QDate(2026, 12, 1), "0000001", 840.34, 159.664, 1000.004, 0);
    rentalInvoice("FAN", "2", QDate(2026, 12, 2), "0000001", 840.34, 159.664, 1000.004, 0);
    rentalInvoice("FAN", "3", QDate(2026, 12, 3), "0000002", 840.34, 159.664, 1000.004, 0);
    rentalInvoice("FAN", "4", QDate(2026, 12, 4), "0000002", 1000, 190, 1190, 0);
    payment("1", 1000.00);
    payment("2", 700.00);
    payment("2", 500.00);  // 1200 in two payments
    payment("3", 999.99);
  }
  // Gives the invoice numbers of the last printed list. Rows are told from the heading and the
  // total by their first characters, a bracket and the 0 of the day. That holds for the 1st to the
  // 9th of a month; an invoice dated later would be left out without notice.
  QStringList invoices() {
    QStringList r;
    for (const QString& l : lines())
      if (l.startsWith(QStringLiteral("[0"))) r << l.section(QStringLiteral("]["), 1, 1);
    return r;
  }
};

TEST_F(FakturyTest, RentalInvoicesTakeTheAmountsOfTheirHeader) {
  // The rate changes just the headings here. The VAT printed is the 209.83 stored in the header
  // and is not computed again.
  data.SazbaDphZakladni = 21;
  // The amounts are picked for their rounding: 1104.375 must print as 1104,38 and -0.205 as -0,21,
  // both halves going away from zero. The total of 1314 is printed as stored.
  rentalInvoice("FAN", "10", QDate(2026, 12, 5), "0000001", 1104.375, 209.83, 1314.0, -0.205);
  payment("10", 1314.0);
  payment("9", 50.0);  // another invoice's
  ses.ExportXls = true;
  SesPrehFak(ses, pujc.ffFakNajem, d1, d31);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 6);
  EXPECT_EQ(posledni().orientace, report::Orientation::Landscape);
  EXPECT_EQ(between(dumpAfter(0), QStringLiteral("Přehled")),
            (QStringList{
                "{1.0}Přehled faktur od 01.12.2026 do 31.12.2026 na skladu Divize 6",
                "",
                "[Datum][Faktura][Odběratel][Proforma][Cel. Nc][Cel. PC][Placeno][Zák 21%][Zák 5%]"
                "[Zák 0%][Daň 21%][Daň 5%][Hal.Vyr]",
                "[05.12.2026][10][Most přes Vltavu][OBJ][    0,00][ 1314,00][ 1314,00][ 1104,38]"
                "[    0,00][    0,00][  209,83][    0,00][   -0,21]",
                "[Celkem sestava ][][][][    0,00][  1314,00][  1314,00][ 1104,38][    0,00]"
                "[    0,00][  209,83][    0,00][   -0,21]",
            }));
  // In the file dates have slashes, amounts a decimal point, and each line ends with a comma. The
  // letter ř is the single byte F8, and the e after it is written as an escape because a plain e
  // would be read as one more hex digit.
  EXPECT_EQ(file(QStringLiteral("PrehledFaktur.txt")),
            QByteArray("\"Vystaveno\",\"Faktura\",\"Proforma\",\"KodOdb\",\"KodOdbPob\",\"Nazev\","
                       "\"CelkemNC\",\"CelkemPC\",\"Zaklad22\",\"Zaklad05\",\"Zaklad00\",\"Dan22\","
                       "\"Dan05\",\"HalVyr\",\"CelkemPlac\",\r\n"
                       "\"05/12/2026\",\"10\",\"OBJ\",\"0000001\",\"001\",\"Most p\xF8\x65s Vltavu\","
                       // The amounts as printed.
                       "\"0.00\",\"1314.00\",\"1104.38\",\"0.00\",\"0.00\",\"209.83\",\"0.00\","
                       "\"-0.21\",\"1314.00\",\r\n"));
  // The date in the workbook's name is not the end of the period, which is 31 December.
  EXPECT_EQ(workbooks(), QStringList{QString::fromUtf8("Přehled faktur k 15.12.2026.xlsx")});
}

// A sale invoice whose amounts come out of the division by the rate with
// all their binary digits: the text file and the workbook hold what the
// list prints, every amount to the cent with a two-decimal format, the
// date as a date cell.
TEST_F(FakturyTest, TheListsFileAndWorkbookHoldThePrintedAmounts) {
  data.SazbaDphZakladni = 21;
  doc("FAO", "0000000005", QDate(2026, 12, 7),
      {{"HLA_ODB", "0000001"}, {"HLA_ODP", "001"}, {"HLA_NAC", "Most přes Vltavu"}});
  // Neither amount ends in binary or decimal: the base is 12396.694... and the purchase value
  // 2666.666.... With 21 % VAT the total comes back to 15000, so the printed row is made of round
  // and unending figures side by side.
  row("DEP", QDate(2026, 12, 7), "0000000005", "000100", "004", -1, -15000 / 1.21, -8000 / 3.0,
      21);
  // In binary 0.1 + 0.7 falls a hair short of 0.8. Cutting digits off instead of rounding would
  // show 0,79.
  payment("0000000005", 0.1 + 0.7);
  ses.ExportXls = true;
  SesPrehFak(ses, pujc.ffFakOdpro, d1, d31);
  const QStringList l = lines();
  ASSERT_GE(l.size(), 2);
  // The printed amounts in the order of the file's columns: NC, PC, the
  // bases, the VAT, the rounding, paid.
  QStringList tisk = l[1].mid(1, l[1].size() - 2).split(QStringLiteral("]["));
  ASSERT_EQ(tisk.size(), 13) << l[1].toStdString();
  for (QString& t : tisk) t = t.trimmed();
  // The printed row has paid right after the total, at place 6, while the file and the workbook
  // keep it as their last column. The cells are put into the file's order so that one list serves
  // for both comparisons.
  const QStringList vytisteno = {tisk[4], tisk[5], tisk[7], tisk[8], tisk[9],
                                 tisk[10], tisk[11], tisk[12], tisk[6]};
  EXPECT_EQ(vytisteno, (QStringList{"2666,67", "15000,00", "12396,69", "0,00", "0,00", "2603,31",
                                    "0,00", "0,00", "0,80"}));

  const QList<QByteArray> soubor = file(QStringLiteral("PrehledFaktur.txt")).split('\n');
  ASSERT_EQ(soubor.size(), 3);
  // Splitting at commas works since the amounts use a decimal point and the customer's name has no
  // comma. Six text columns come first, the nine amounts after them.
  QStringList vSouboru = QString::fromLatin1(soubor[1]).split(QLatin1Char(','));
  vSouboru = vSouboru.mid(6, 9);
  for (QString& v : vSouboru) v = v.remove(QLatin1Char('"')).replace(QLatin1Char('.'), QLatin1Char(','));
  EXPECT_EQ(vSouboru, vytisteno);

  ASSERT_EQ(workbooks(), QStringList{QString::fromUtf8("Přehled faktur k 15.12.2026.xlsx")});
  const auto bunky =
      sesit::Nacti(QDir(documents()).filePath(QString::fromUtf8("Přehled faktur k 15.12.2026.xlsx")));
  QStringList vSesitu;
  // Columns G to O are the same nine amounts, after the six columns of text and date. Row 2 is the
  // first invoice, as row 1 holds the headings.
  for (const char* sloupec : {"G", "H", "I", "J", "K", "L", "M", "N", "O"}) {
    const sesit::Bunka b = bunky.value(QString::fromLatin1(sloupec) + QLatin1Char('2'));
    EXPECT_EQ(b.format, QStringLiteral("0.00")) << sloupec;
    vSesitu << text::Format::fixed(b.hodnota.toDouble(), 2);
    // Rounded in the cell itself, not only shown rounded.
    EXPECT_EQ(b.hodnota.toDouble(), text::Format::strToFloat(vSesitu.last())) << sloupec;
  }
  EXPECT_EQ(vSesitu, vytisteno);
  const sesit::Bunka vystaveno = bunky.value(QStringLiteral("A2"));
  EXPECT_TRUE(vystaveno.datum()) << vystaveno.format.toStdString();
  // A date cell stores the number of days since 30 December 1899; 7 December 2026 is 46363.
  EXPECT_EQ(vystaveno.hodnota, QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 7))));
}

// The same four invoices are listed three times, with just TypSestavy changed between the runs.
// The value stays in ses from one run to the next, so it has to be set back to 0 to get the full
// list.
TEST_F(FakturyTest, PaidAndUnpaidInvoices) {
  fourInvoices();
  ses.TypSestavy = 1;
  SesPrehFak(ses, pujc.ffFakNajem, d1, d31);
  EXPECT_EQ(invoices(), (QStringList{"1", "2"}));
  EXPECT_TRUE(dumpAfter(0).contains(QString::fromUtf8("{1.0}Pouze zapacené faktury \n\n[Datum]")))
      << dumpAfter(0).toStdString();
  // The totals are added before rounding: twice 1000.004 is 2000.008, which prints as 2000,01,
  // whereas adding the printed amounts would give 2000,00. The paid column shows the 2200 really
  // received, the overpayment included.
  EXPECT_TRUE(lines().last().startsWith(
      QString::fromUtf8("[Celkem sestava ][][][][    0,00][  2000,01][  2200,00][ 1680,68]")))
      << "only the listed invoices are added";
  ses.TypSestavy = 2;
  SesPrehFak(ses, pujc.ffFakNajem, d1, d31);
  EXPECT_EQ(invoices(), (QStringList{"3", "4"}));
  EXPECT_TRUE(dumpAfter(0).contains(QString::fromUtf8("{1.0}Pouze nezapacené faktury \n")));
  ses.TypSestavy = 0;
  SesPrehFak(ses, pujc.ffFakNajem, d1, d31);
  EXPECT_EQ(invoices(), (QStringList{"1", "2", "3", "4"}));
  EXPECT_FALSE(dumpAfter(0).contains(QStringLiteral("Pouze")));
}

TEST_F(FakturyTest, CustomerFilterPrintsOnlyTheCustomersInvoicesButSavesAll) {
  fourInvoices();
  ses.FiltrZapnut = true;
  // The spaces around the code are there to show that it is trimmed before it is compared with the
  // invoices.
  ses.FiltrKod = QStringLiteral(" 0000002 ");
  SesPrehFak(ses, pujc.ffFakNajem, d1, d31);
  EXPECT_EQ(invoices(), (QStringList{"3", "4"}));
  EXPECT_TRUE(dumpAfter(0).contains(
      QString::fromUtf8("{1.0}Obsaženy pouze faktury odběratele Mosty Brno a.s.\n[Datum]")));
  // The header line and four invoices. The customer filter works on the print only; the rows are
  // collected and saved before it has any effect, so the file stays the same for a code nobody
  // has.
  EXPECT_EQ(file(QStringLiteral("PrehledFaktur.txt")).count("\r\n"), 5) << "every invoice";
  // A code no customer has: no filter line and no invoice.
  ses.FiltrKod = QStringLiteral("0000099");
  SesPrehFak(ses, pujc.ffFakNajem, d1, d31);
  EXPECT_TRUE(invoices().isEmpty());
  EXPECT_FALSE(dumpAfter(0).contains(QStringLiteral("Obsaženy")));
  EXPECT_TRUE(lines().last().startsWith(QString::fromUtf8("[Celkem sestava ][][][][    0,00][     0,00]")));
  EXPECT_EQ(file(QStringLiteral("PrehledFaktur.txt")).count("\r\n"), 5);
}

TEST_F(FakturyTest, SaleInvoicesFromTheirJournalLines) {
  // The header carries a total of 99999 that must not appear anywhere. Sale invoices are computed
  // from their journal lines, unlike the rental ones, whose header amounts are taken as they are.
  doc("FAO", "0000000005", QDate(2026, 12, 7),
      {{"HLA_ODB", "0000001"}, {"HLA_ODP", "001"}, {"HLA_NAC", "Most přes Vltavu"},
       {"HLA_DO2", "PF-5"}, {"HLA_CUH", 99999.0}});
  // Sales are posted negative: 2 at 250.5 (19 %) and 1 at 40 (5 %).
  row("DEP", d1, "0000000005", "000100", "004", -2, -501, -300, 19);
  row("DEP", d1, "0000000005", "000200", "004", -1, -40, -25, 5);
  row("DEP", d1, "0000000005", "000200", "001", 5, 500, 500, 5);  // another kind's row
  payment("0000000005", 600.0);
  SesPrehFak(ses, pujc.ffFakOdpro, d1, d31);
  // 501 + 95.19 + 40 + 2 = 638.19, finished to 638 (rounding -0.19).
  EXPECT_EQ(rows(pamet("SesFakMem", &SesFakMemDef),
                 {"Faktura", "Proforma", "CelkemNC", "CelkemPC", "Zaklad22", "Zaklad05",
                  "Zaklad00", "Dan22", "Dan05", "HalVyr", "CelkemPlac"}),
            (QStringList{"0000000005|PF-5|325|638|501|40|0|95.19|2|-0.19|600"}));
}

TEST_F(FakturyTest, AReversedPeriodGivesTheEmptyList) {
  fourInvoices();
  // The start lies after the end. This is no error: the list is printed with no invoice, and the
  // text file is written again with its header line alone.
  SesPrehFak(ses, pujc.ffFakNajem, d31, d1);
  EXPECT_TRUE(invoices().isEmpty());
  EXPECT_EQ(file(QStringLiteral("PrehledFaktur.txt")).count("\r\n"), 1) << "the header line only";
  // The period's ends are days: the first and the last one are in it.
  SesPrehFak(ses, pujc.ffFakNajem, QDate(2026, 12, 2), QDate(2026, 12, 3));
  EXPECT_EQ(invoices(), (QStringList{"2", "3"}));
}

// ------------------------------------------------------------ list 7

TEST_F(SesPrehledyTest, PaymentsOfThePeriodInPortrait) {
  // The payments are chosen by their own date, and no invoice has to exist for them: this test
  // writes no invoice header at all. The payment of 30 November stays out, so the total is 600 +
  // 1314 = 1914.
  payment("0000000005", 600.0, QDate(2026, 12, 2), "BV-12");
  payment("10", 1314.0, QDate(2026, 12, 9), "BV-13");
  payment("11", 5.0, QDate(2026, 11, 30), "BV-11");
  ses.ExportXls = true;
  SesVyp(ses, d1, d31);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 7);
  EXPECT_EQ(posledni().orientace, report::Orientation::Portrait);
  EXPECT_EQ(between(dumpAfter(0), QStringLiteral("Přehled")),
            (QStringList{
                "{1.0}Přehled bankovních výpisů od 01.12.2026 do 31.12.2026 na skladu Divize 6",
                "",
                "[Datum][Výpis][Doklad][Částka]",
                "[02.12.2026][BV-12][0000000005][  600,00]",
                "[09.12.2026][BV-13][10][ 1314,00]",
                "[Celkem sestava ][][][   1914,00]",
            }));
  EXPECT_EQ(workbooks(), QStringList{QString::fromUtf8("Přehled ban.výpisů k 15.12.2026.xlsx")});
  EXPECT_EQ(QDir(documents()).entryList({QStringLiteral("*.txt")}, QDir::Files), QStringList())
      << "the payment list writes no text file";
}

// ------------------------------------------------------------ list 12

TEST_F(SesPrehledyTest, CreditNotesByCustomerWithTheEnginesSetupDialog) {
  put("EXT", {{"EXT_KOD", "0000002"}, {"EXT_NAC", "Mosty Brno a.s."}});
  // Note 2 is older than note 1 but belongs to the customer with the higher code, so it is printed
  // later. Notes 2 and 3 have different HLA_ODP values and must still fall into one group, as the
  // group is the customer alone.
  doc("DOB", "0000000002", QDate(2026, 12, 3),
      {{"HLA_ODB", "0000002"}, {"HLA_ODP", "001"}, {"HLA_NAC", "Mosty Brno"}, {"HLA_DO2", "0000000007"}});
  doc("DOB", "0000000001", QDate(2026, 12, 8),
      {{"HLA_ODB", "0000001"}, {"HLA_ODP", "001"}, {"HLA_NAC", "Most přes Vltavu"},
       {"HLA_DO2", "0000000005"}});
  doc("DOB", "0000000003", QDate(2026, 12, 9),
      {{"HLA_ODB", "0000002"}, {"HLA_ODP", "002"}, {"HLA_NAC", "Mosty Brno"}});
  // Goods taken back: 100.40 at 19 % is 119.476, finished to 119 (whole
  // crowns, half to even, as the credit note itself finishes); 10.50 to 10.
  row("DEN", d1, "0000000001", "000100", "008", 1, 100.4, 70, 19);
  row("DEN", d1, "0000000002", "000100", "008", 2, 200, 150, 19);
  row("DEN", d1, "0000000003", "000200", "208", 0, 10, 0, 5);
  int nastaveni = 0;
  // The expected dialog is registered before the list runs, because the list opens it and goes on
  // by the answer the handler returns. Counting the calls shows that the dialog really appeared.
  ui::Modal::expect(QStringLiteral("SetupDialog"), [&](QDialog&) {
    ++nastaveni;
    return int(ui::mrOk);
  });
  SesPrehDob(ses, data.ffDobropisy, d1, d31, 1);
  EXPECT_EQ(nastaveni, 1) << "the engine's setup dialog before the preview";
  // Nahled is still set after the list has finished; the delivery list further down opens the
  // dialog as well, although there is no delivery to print.
  EXPECT_TRUE(ses.Nahled);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 12);
  EXPECT_EQ(lines(),
            (QStringList{
                "[Datum][Dobropis][Odběratel][Faktura][Cel. Nc][Cel. PC][Zák 19%][Zák 5%]"
                "[Zák 0%][Daň 19%][Daň 5%][Hal.Vyr]",
                "[08.12.2026][0000000001][Most přes Vltavu][0000000005][   70,00][  119,00]"
                "[  100,40][    0,00][    0,00][   19,08][    0,00][   -0,48]",
                "[Celkem odběratel][][][][   70,00][  119,00][  100,40][    0,00][    0,00]"
                "[   19,08][    0,00][   -0,48]",
                "",
                "[03.12.2026][0000000002][Mosty Brno][0000000007][  150,00][  238,00][  200,00]"
                "[    0,00][    0,00][   38,00][    0,00][    0,00]",
                "[09.12.2026][0000000003][Mosty Brno][][    0,00][   10,00][    0,00][   10,00]"
                "[    0,00][    0,00][    0,50][   -0,50]",
                "[Celkem odběratel][][][][  150,00][  248,00][  200,00][   10,00][    0,00]"
                "[   38,00][    0,50][   -0,50]",
                "",
                "[Celkem sestava ][][][][  220,00][  367,00][  300,40][   10,00][    0,00]"
                "[   57,08][    0,50][   -0,98]",
            }));
  EXPECT_TRUE(file(QStringLiteral("PrehledDobropisu.txt")).startsWith("\"Vystaveno\",\"Dobropis\","));
  // A delivery list right after it shows the setup dialog too.
  ui::Modal::expect(QStringLiteral("SetupDialog"), [&](QDialog&) {
    ++nastaveni;
    return int(ui::mrOk);
  });
  SesPrehPRD(ses, pujc.ffDodavkyPujc, d1, d31, 0);
  EXPECT_EQ(nastaveni, 2);
  // No registered dialog may be left over: one still pending would mean that a list ran without
  // opening it.
  EXPECT_EQ(ui::Modal::pending(), 0);
}

// ------------------------------------------------------------ list 15

TEST_F(SesPrehledyTest, ReceiptsInOrderOfIssue) {
  // The receipt with the higher number has the earlier date, so the order by issue can't be
  // mistaken for the order by number. The other receipt has no journal line and must still be
  // listed, with zeros.
  doc("PPU", "0000000002", QDate(2026, 12, 6),
      {{"HLA_ORG", "0003"}, {"HLA_NAC", "Pobočka Plzeň"}, {"HLA_DO2", "0000000044"}});
  doc("PPU", "0000000001", QDate(2026, 12, 9), {{"HLA_ORG", "0002"}, {"HLA_NAC", "Pobočka Ostrava"}});
  row("DEP", d1, "0000000002", "000100", "003", 4, 400, 280, 19);
  SesPrehPri(ses, pujc.ffPrijemkyPujc, d1, d31);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 15);
  EXPECT_EQ(lines(),
            (QStringList{
                "[Datum][Příjemka][Ze skladu][Výdejka][Cel. Nc][Cel. PC][Zák 19%][Zák 5%]"
                "[Zák 0%][Daň 19%][Daň 5%][Hal.Vyr]",
                "[06.12.2026][0000000002][Pobočka Plzeň][0000000044][  280,00][  476,00]"
                "[  400,00][    0,00][    0,00][   76,00][    0,00][    0,00]",
                "[09.12.2026][0000000001][Pobočka Ostrava][][    0,00][    0,00][    0,00]"
                "[    0,00][    0,00][    0,00][    0,00][    0,00]",
                "[Celkem sestava ][][][][  280,00][  476,00][  400,00][    0,00][    0,00]"
                "[   76,00][    0,00][    0,00]",
            }));
  // A missing text gives nothing between its commas, not even quotes, as with the second receipt's
  // issue note. A zero amount is written as 0.00 in quotes.
  EXPECT_EQ(file(QStringLiteral("PrehledPrijemek.txt")),
            QByteArray("\"Vystaveno\",\"Prijemka\",\"Vydejka\",\"KodOdb\",\"Nazev\",\"CelkemNC\","
                       "\"CelkemPC\",\"Zaklad22\",\"Zaklad05\",\"Zaklad00\",\"Dan22\",\"Dan05\","
                       "\"HalVyr\",\r\n"
                       "\"06/12/2026\",\"0000000002\",\"0000000044\",\"0003\",\"Pobo\xE8ka Plze\xF2\","
                       "\"280.00\",\"476.00\",\"400.00\",\"0.00\",\"0.00\",\"76.00\",\"0.00\",\"0.00\",\r\n"
                       "\"09/12/2026\",\"0000000001\",,\"0002\",\"Pobo\xE8ka Ostrava\",\"0.00\","
                       "\"0.00\",\"0.00\",\"0.00\",\"0.00\",\"0.00\",\"0.00\",\"0.00\",\r\n"));
}

// ------------------------------------------------------------ failures

// A text file that cannot be written stops the list: nothing is printed,
// the old file stays, and every table is as it was when the message shows.
TEST_F(SesPrehledyTest, AFailingFileWriteLeavesTheTablesAsTheyWere) {
  doc("VPU", "0000000001", QDate(2026, 12, 3), {{"HLA_ORG", "0002"}});
  doc("VPU", "0000000002", QDate(2026, 12, 4), {{"HLA_ORG", "0002"}});
  row("DEP", d1, "0000000001", "000100", "002", -2, -200, -140, 19);
  // The overview stands on the second note in a range; the document
  // content holds a document being looked at.
  db::Table& h = pujc.ffVydejkyPujc;
  // The range begins at the second note, so going to its first row puts the table on a row that
  // the list, starting at the beginning of the period, would move away from. Afterwards range,
  // index and row must be as they are set here.
  h.setRange({QStringLiteral("0000000002")}, {QStringLiteral("0000000009")});
  h.first();
  mem::MemTable& obs = data.DokladObsah;
  obs.open();
  // The table is shared by the whole program and may hold the document a user has open. One known
  // row is put in so that a list borrowing the table can be caught not giving it back.
  obs.emptyTable();
  obs.append();
  obs["DOK_KAV"] = QStringLiteral("000777");
  obs["DOK_KUS"] = 3.0;
  ASSERT_TRUE(obs.post());
  // The text file's name is taken by a folder.
  ASSERT_TRUE(QDir().mkpath(QDir(documents()).filePath(QStringLiteral("PrehledVydejek.txt"))));
  // The state as the message sees it. Checking after the list returns would not do, since the user
  // can act on the tables while the message is still open. The values are filled in braces further
  // down, in the order of these fields.
  struct Stav {
    bool active;
    QString index, radek, obsah;
    bool range;
    qint64 vydejek;
  } vzkaz{};
  // The handler runs at the moment the message is shown and answers Ok in place of the user. It
  // walks through the document content and reads the note table where it stands, without moving
  // it.
  ui::Messages::startRecording([&](const ui::Messages::Record&) {
    QString o;
    for (obs.first(); !obs.eof(); obs.next())
      o += obs["DOK_KAV"].asString() + QLatin1Char('/') + QString::number(obs["DOK_KUS"].asFloat());
    vzkaz = {h.active(), h.indexName(), h["HLA_DO1"].asString(), o, h.rangeActive(),
             pamet("SesVydMem", &SesVydMemDef).totalRows()};
    return int(ui::Messages::Ok);
  });
  SesPrehVyd(ses, h, d1, d31);
  ASSERT_EQ(ui::Messages::texts().size(), 1);
  EXPECT_TRUE(ui::Messages::texts()[0].startsWith(QString::fromUtf8("Ošetření vyjímky\nSoubor ")))
      << ui::Messages::texts()[0].toStdString();
  EXPECT_TRUE(ses.Behy.isEmpty()) << "nothing printed";
  EXPECT_TRUE(vzkaz.active);
  EXPECT_EQ(vzkaz.index, QStringLiteral("DO1"));
  EXPECT_TRUE(vzkaz.range);
  EXPECT_EQ(vzkaz.radek, QStringLiteral("0000000002"));
  EXPECT_EQ(vzkaz.obsah, QStringLiteral("000777/3")) << "the document content given back";
  EXPECT_EQ(vzkaz.vydejek, 0) << "no rows of a failed list";
  EXPECT_FALSE(pamet("SesVydMem", &SesVydMemDef).active());
  // The list must also have ended its state of preparing, not just closed its table. The folder is
  // checked last: a failed write may not remove or replace what stood under the name.
  EXPECT_FALSE(ses.Pripravuje());
  EXPECT_TRUE(QFileInfo(QDir(documents()).filePath("PrehledVydejek.txt")).isDir());
}

// A journal that cannot be read stops the list before it collects.
TEST_F(SesPrehledyTest, AJournalThatCannotBeReadStopsTheList) {
  doc("PPU", "0000000001", QDate(2026, 12, 9), {{"HLA_ORG", "0002"}});
  // The first run succeeds and leaves a file and one printed run to compare with. Without it, an
  // unchanged file would prove nothing.
  SesPrehPri(ses, pujc.ffPrijemkyPujc, d1, d31);
  ASSERT_EQ(ses.Behy.size(), 1);
  const QByteArray pred = file(QStringLiteral("PrehledPrijemek.txt"));
  // From here on the journal DEP can't be read, while the headers still can. The list must notice
  // this and show one message instead of printing the receipt with zeros.
  ZtratTabulku(data.database(), dir.path(), QStringLiteral("DEP"));
  SesPrehPri(ses, pujc.ffPrijemkyPujc, d1, d31);
  ASSERT_EQ(ui::Messages::texts().size(), 1);
  EXPECT_TRUE(ui::Messages::texts()[0].startsWith(
      QString::fromUtf8("Ošetření vyjímky\nTabulku ")))
      << ui::Messages::texts()[0].toStdString();
  EXPECT_EQ(ses.Behy.size(), 1) << "nothing printed";
  EXPECT_EQ(file(QStringLiteral("PrehledPrijemek.txt")), pred) << "the file of the last run stays";
}

// The invoice list's gauge moves with the headers read and then with the
// rows written: it rises by per cents, never falls and ends full; a row
// goes into the list once, when its amounts are known.
TEST_F(SesPrehledyTest, TheInvoiceListsGaugeMovesWithTheHeadersThenTheRows) {
  // 250 headers and 250 rows make 500 units of work, five to a per cent. A gauge that reported
  // each unit would give far more than the 101 steps allowed from 0 to 100 %.
  const qint64 n = 250;
  for (qint64 i = 1; i <= n; ++i) {
    const QByteArray c = QByteArray::number(i).rightJustified(10, '0');
    doc("FAO", c.constData(), d1);
    row("DEP", d1, c.constData(), "000100", "004", -1, -100, -60, 19);
  }
  mem::MemTable t(SesFakMemDef());
  std::vector<std::pair<qint64, qint64>> kroky;
  std::vector<qint64> radku;  // the list's rows at each step
  QString chyba;
  // Collecting is called on its own, without printing, with a callback that takes the units done
  // and the units in all. It also notes how many rows the table holds at that moment.
  ASSERT_TRUE(SberPrehleduFaktur(data, pujc.ffFakOdpro, t, d1, d31, &chyba,
                                 [&](qint64 hotovo, qint64 celkem) {
                                   kroky.emplace_back(hotovo, celkem);
                                   radku.push_back(t.totalRows());
                                 }))
      << chyba.toStdString();
  ASSERT_FALSE(kroky.empty());
  EXPECT_LE(kroky.size(), 101u);
  EXPECT_EQ(kroky.back(), std::make_pair(2 * n, 2 * n));
  bool hlavicky = false, radky = false;
  for (size_t i = 0; i < kroky.size(); ++i) {
    EXPECT_EQ(kroky[i].second, 2 * n);
    if (i > 0) {
      EXPECT_GT(kroky[i].first, kroky[i - 1].first);
    }
    // While headers are read the table must stay empty; after that it holds one row for each unit
    // past n. At 300 of 500 there are 50 rows. Rows appended early and completed later would break
    // this equality.
    EXPECT_EQ(radku[i], std::max<qint64>(0, kroky[i].first - n)) << kroky[i].first;
    (kroky[i].first <= n ? hlavicky : radky) = true;
  }
  EXPECT_TRUE(hlavicky && radky);
  EXPECT_EQ(t.totalRows(), n);
}


// ------------------------------------------------------------ both engines

// The period as a key range of dates, each document's lines and payments
// read by its number through the batch's cursors, on either engine.
class PrehledyStores : public dbtest::OnBothStores<SesPrehledyTest> {};

TEST_P(PrehledyStores, InvoicesOfThePeriodWithTheirLinesAndPayments) {
  // The period's first and last day are in it; the days around are not.
  for (const auto& [cislo, den] : std::vector<std::pair<const char*, QDate>>{
           {"0000000001", QDate(2026, 11, 30)},
           {"0000000002", QDate(2026, 12, 1)},
           {"0000000003", QDate(2026, 12, 31)},
           {"0000000004", QDate(2027, 1, 1)}}) {
    // Each store gets four invoices on the days around both ends of the period, so an end taken as
    // exclusive or a day too far shows at once in the list.
    doc("FAO", cislo, den, {{"HLA_ODB", "0000001"}, {"HLA_NAC", "Most"}});
    row("DEP", den, cislo, "000100", "004", -1, -100, -60, 19);
    row("DEP", den, cislo, "000200", "001", 4, 400, 400, 19);  // another kind's row
  }
  // The line is dated 1 December although its invoice is of the 31st. It still counts, because
  // lines belong to a document by number and operation, not by date.
  row("DEP", d1, "0000000003", "000200", "004", -2, -50, -30, 5);
  payment("0000000002", 119.0);
  payment("0000000003", 100.0);
  payment("0000000003", 50.0);
  mem::MemTable t(SesFakMemDef());
  QString chyba;
  ASSERT_TRUE(SberPrehleduFaktur(data, pujc.ffFakOdpro, t, d1, d31, &chyba))
      << chyba.toStdString();
  EXPECT_EQ(rows(t, {"Vystaveno", "Faktura", "CelkemNC", "CelkemPC", "Zaklad22", "Zaklad05",
                     "Dan22", "Dan05", "HalVyr", "CelkemPlac"}),
            (QStringList{"1.12.|0000000002|60|119|100|0|19|0|0|119",
                         // 119 + 52.5 = 171.5 finished to 172 (half to even)
                         "31.12.|0000000003|90|172|100|50|19|2.5|0.5|150"}));
  // The table still holds the two invoices of the call before. The reversed period returns success
  // and has to empty it, or old rows would pass for the new result.
  ASSERT_TRUE(SberPrehleduFaktur(data, pujc.ffFakOdpro, t, d31, d1, &chyba));
  EXPECT_EQ(t.recordCount(), 0) << "a reversed period";
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

// The lists whose amounts the store sums give each document the totals
// rebuilt from its own lines (HlaHodPujc) and the invoice its payments, to
// the cent, in both price modes: several rates (the previous standard one
// among them), sales posted negative and a line returned (positive), one
// card at two prices, totals that finish on a half crown, a document
// without lines, one of other kinds' rows only, payments twice, and a line
// of no rate group (computed on its own, its warning shown once). A
// document dated outside the period, its number among the period's, stays
// out.
TEST_P(PrehledyStores, ListsSummedByTheStoreGiveEachDocumentsTotalsFromItsLines) {
  // One row for each kind of document: its header table, the kind number HlaHodPujc takes, the
  // operation of its own journal lines, and the collecting function to test.
  struct Seznam {
    const char* key;
    int druh;
    const char* ope;
    const char* cislo;  // the number's field of the list row
    db::TableDef (*def)();
    bool (*sber)(TData&, const db::Table&, mem::MemTable&, const QDate&, const QDate&, QString*);
  };
  // The invoice collector has one more parameter, the progress callback, so its address doesn't
  // fit the pointer type in Seznam even though the argument may be left out. A lambda without
  // captures converts to that pointer.
  const auto faktury = [](TData& d, const db::Table& h, mem::MemTable& t, const QDate& od,
                          const QDate& do_, QString* chyba) {
    return SberPrehleduFaktur(d, h, t, od, do_, chyba);
  };
  const std::vector<Seznam> seznamy = {
      {"FAO", 5, "004", "Faktura", &SesFakMemDef, faktury},
      {"VPU", 2, "002", "Vydejka", &SesVydMemDef, &SberPrehleduVydejek},
      {"PPD", 3, "001", "Doklad", &SesDodMemDef, &SberPrehleduDodavek},
      {"PPU", 1, "003", "Prijemka", &SesPriMemDef, &SberPrehleduPrijemek},
  };
  const QDate d2{2026, 12, 2};
  for (const Seznam& z : seznamy) {
    auto line = [&](const char* dok, const char* kav, double kus, double hpc, double hnc, double dan) {
      row("DEP", d2, dok, kav, z.ope, kus, hpc, hnc, dan);
    };
    // The first five documents share one day; number 2 gets no line at all from this kind. Number
    // 6 is dated before the period but lies between 5 and 7, so a collector that reads a span of
    // numbers must still drop it by its date.
    for (const char* c : {"0000000001", "0000000002", "0000000003", "0000000004", "0000000005"})
      doc(z.key, c, d2, {{"HLA_NAC", "Most"}});
    doc(z.key, "0000000006", QDate(2026, 11, 30));
    doc(z.key, "0000000007", d31);
    line("0000000001", "000100", -3, -100.15, -60.1, 19);
    line("0000000001", "000100", -1, -40, -25, 19);  // the same card at another price
    line("0000000001", "000200", -2, -50.25, -30, 5);
    line("0000000001", "000300", -1, -0.5, -0.25, 0);
    line("0000000001", "000400", -4, -333.33, -200, 22);
    line("0000000001", "000100", 1, 33.38, 20, 19);  // returned
    // The four kinds share one journal and the same numbers, so a row of operation 002 or 003
    // written here belongs to the issue note or receipt of that number. Document 3 thus has no
    // line of its own kind just among the invoices and deliveries. The expected figures are
    // computed from the same journal and take this in.
    row("DEP", d2, "0000000001", "000500", z.druh == 1 ? "002" : "003", 7, 700, 500, 19);
    row("DEP", d2, "0000000003", "000100", z.druh == 1 ? "002" : "003", -2, -20, -10, 19);
    line("0000000004", "000200", -1, -10, -6, 5);  // 10.50 finishes to 10
    line("0000000004", "000200", -1, -1, -0.5, 0);
    line("0000000005", "000100", -1, -100, -70, 19);
    // The rates 19 and 22 go to the standard base, 5 to the reduced one and 0 to the zero one. 7
    // fits none of them, so document 5 can't be summed by group and must be computed on its own.
    line("0000000005", "000600", -1, -100, -70, 7);  // no rate group
    line("0000000006", "000100", -9, -900, -600, 19);
    line("0000000007", "000100", -2, -12.25, -8, 19);
  }
  payment("0000000001", 500.0);
  payment("0000000001", 107.35);
  payment("0000000004", 10.0);
  payment("0000000006", 1000.0);

  // The order has to match the output arguments of HlaHodPujc, since the loop below compares field
  // i with value i.
  const char* const kCastky[] = {"CelkemNC", "CelkemPC", "Zaklad22", "Zaklad05", "Zaklad00",
                                 "Dan22",    "Dan05",    "HalVyr"};
  for (const int typCen : {1, 2}) {
    data.TypCenDph = typCen;
    for (const Seznam& z : seznamy) {
      SCOPED_TRACE(std::string(z.key) + " in price mode " + std::to_string(typCen));
      db::Table hlavicky(data.database(), QString::fromLatin1(z.key));
      mem::MemTable t(z.def());
      QString chyba;
      // Earlier messages are dropped so that the count below covers this one collection: a single
      // warning, naming document 5 and its card 000600.
      ui::Messages::clearRecorded();
      ASSERT_TRUE(z.sber(data, hlavicky, t, d1, d31, &chyba)) << chyba.toStdString();
      const QStringList zpravy = ui::Messages::texts();
      ASSERT_EQ(zpravy.size(), 1) << zpravy.join('|').toStdString();
      EXPECT_TRUE(zpravy[0].contains(QStringLiteral("0000000005")) &&
                  zpravy[0].contains(QStringLiteral("Karta 000600/01")))
          << zpravy[0].toStdString();
      QStringList cisla;
      for (t.first(); !t.eof(); t.next()) {
        const QString cislo = t[QString::fromLatin1(z.cislo)].asString();
        cisla << cislo;
        SCOPED_TRACE(cislo.toStdString());
        double v[8];
        Zpravy nic;
        // The reference value: the document computed alone from its lines. Its own warnings go
        // into nic and are not compared.
        ASSERT_TRUE(data.HlaHodPujc(cislo, z.druh, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                                    &nic));
        for (int i = 0; i < 8; ++i)
          EXPECT_EQ(text::roundHalfAway(t[QString::fromLatin1(kCastky[i])].asFloat(), 2),
                    text::roundHalfAway(v[i], 2))
              << kCastky[i];
        if (z.druh == 5) {
          EXPECT_EQ(text::roundHalfAway(t["CelkemPlac"].asFloat(), 2),
                    text::roundHalfAway(data.GetPlacenoFaktura(cislo), 2));
        }
      }
      // Documents 2 and 3 are in the list although one of them or both may have no line, and
      // number 6 is missing. Comparing the whole sequence also catches a document listed twice.
      EXPECT_EQ(cisla, (QStringList{"0000000001", "0000000002", "0000000003", "0000000004",
                                    "0000000005", "0000000007"}));
    }
  }
  // Figures worked out by hand for the invoice of prices without VAT: the
  // bases 100.15 + 40 - 33.38 + 333.33 = 440.10 at the standard rates,
  // 50.25 at the reduced one, 0.5 at zero.
  data.TypCenDph = 1;
  mem::MemTable t(SesFakMemDef());
  QString chyba;
  ASSERT_TRUE(SberPrehleduFaktur(data, pujc.ffFakOdpro, t, d1, d31, &chyba));
  t.first();
  EXPECT_NEAR(t["Zaklad22"].asFloat(), 440.1, 1e-9);
  EXPECT_NEAR(t["Zaklad05"].asFloat(), 50.25, 1e-9);
  EXPECT_NEAR(t["Zaklad00"].asFloat(), 0.5, 1e-9);
  EXPECT_NEAR(t["CelkemPlac"].asFloat(), 607.35, 1e-9);
}

// Invoices of quarter-crown prices at 19, 5 and 0 %: sums of binary
// fractions whose rounding difference lies a hair off a half cent one way
// or the other by the order of the additions. The list gives each the
// figure of its rebuild from its lines, in both price modes.
TEST_P(PrehledyStores, InvoicesWhoseFiguresLieOnHalfCentsKeepTheirRebuiltFigures) {
  // The fixed seed gives the same invoices in each run. The numbers are taken from the generator
  // by remainder and not through a library distribution, whose results may differ between
  // implementations.
  std::mt19937 rnd(20261217);
  const double sazby[] = {19, 19, 19, 5, 0};
  for (int i = 1; i <= 150; ++i) {
    const QByteArray cislo = QByteArray::number(i).rightJustified(10, '0');
    doc("FAO", cislo.constData(), d1);
    for (int k = 0; k < 5; ++k) {
      // One to twenty pieces, at a price from 2.50 to 1252.25 in steps of a quarter crown. Both
      // amounts are posted negative, as sales are.
      const double kus = -double(1 + rnd() % 20), cena = double(10 + rnd() % 5000) / 4;
      const int karta = 1 + int(rnd() % 20000);
      const QByteArray kav = QByteArray::number(karta).rightJustified(6, '0');
      // The rate follows from the card number, so one card has the same rate wherever it appears.
      // Three cards out of five carry 19 %.
      row("DEP", d1, cislo.constData(), kav.constData(), "004", kus, kus * cena, kus * cena * 0.7,
          sazby[karta % 5]);
    }
  }
  for (const int typCen : {1, 2}) {
    data.TypCenDph = typCen;
    mem::MemTable t(SesFakMemDef());
    QString chyba;
    ASSERT_TRUE(SberPrehleduFaktur(data, pujc.ffFakOdpro, t, d1, d31, &chyba)) << chyba.toStdString();
    // Collects the invoice and field of each difference, so one failure shows them all together.
    // Amounts are compared in the form in which they are printed, where a half cent falling the
    // other way becomes visible.
    QStringList jinak;
    for (t.first(); !t.eof(); t.next()) {
      const QString cislo = t["Faktura"].asString();
      double v[8];
      Zpravy nic;
      ASSERT_TRUE(data.HlaHodPujc(cislo, 5, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], &nic));
      const char* const pole[] = {"CelkemNC", "CelkemPC", "Zaklad22", "Zaklad05",
                                  "Zaklad00", "Dan22",    "Dan05",    "HalVyr"};
      for (int k = 0; k < 8; ++k)
        if (text::Format::money(t[QString::fromLatin1(pole[k])].asFloat()) != text::Format::money(v[k]))
          jinak << cislo + QLatin1Char(' ') + QString::fromLatin1(pole[k]);
    }
    // Without the count, a list that came back empty would pass, as there would be nothing to
    // differ.
    EXPECT_EQ(t.recordCount(), 150);
    EXPECT_TRUE(jinak.isEmpty()) << "price mode " << typCen << ": " << jinak.join(", ").toStdString();
  }
}

// The totals of a span of invoices (TData::HlaHodPujcRozsahu) as the lists
// take them from the rows the store sends in its own order: each document
// of one row per card and variant has the figures of its rebuild from its
// lines exactly (the lines added in card and variant order, whatever order
// they were posted in: 0.1 + 0.2 + 2.3 is not 2.3 + 0.1 + 0.2 in binary),
// in both price modes; a card and variant of several rows, a card at two
// rates and a line of no rate group leave the document to its rebuild; a
// document without sale lines and one past the span are absent.
TEST_P(PrehledyStores, TheTotalsOfASpanAddEachDocumentsLinesInTheOrderOfItsRebuild) {
  // Signs are as posted: negative for a sale, positive for a return. The operation defaults to
  // that of sale invoices, and the document with other kinds' rows only sets its own.
  struct Line {
    const char* kav;
    const char* ind;
    double kus, hpc, dan;
    const char* ope = "004";
  };
  // Totals means the span has summed the document itself, Rebuilt that it is named for computing
  // on its own, Nothing that it appears in neither result.
  enum class Gives { Totals, Rebuilt, Nothing };
  struct Doc {
    const char* name;
    const char* cislo;
    std::vector<Line> lines;  // in the order they are posted
    Gives gives;
  };
  const std::vector<Doc> docs = {
      {"cards posted in reverse", "0000000001",
       {{"000300", "01", -1, -2.3, 19}, {"000100", "01", -1, -0.1, 19}, {"000200", "01", -2, -0.2, 19}},
       Gives::Totals},
      {"variants posted in reverse, several rates", "0000000002",
       {{"000100", "03", -3, -100.15, 19}, {"000100", "01", -1, -0.1, 19}, {"000100", "02", -2, -0.2, 5},
        {"000050", "01", -1, -2.3, 0}, {"000100", "04", 1, 33.38, 22}},
       Gives::Totals},
      {"one line", "0000000003", {{"000900", "01", -1, -0.35, 5}}, Gives::Totals},
      {"cards of letters beyond ASCII posted in reverse", "0000000009",
       {{"Ž00001", "01", -1, -2.3, 19}, {"A00003", "01", -1, -0.1, 19}, {"Z00002", "01", -2, -0.2, 19}},
       Gives::Totals},
      {"a card and variant of several rows", "0000000004",
       {{"000100", "01", -1, -0.1, 19}, {"000200", "01", -1, -0.2, 19}, {"000100", "01", -1, -0.1, 19}},
       Gives::Rebuilt},
      {"a card at two rates", "0000000005",
       {{"000100", "01", -1, -10, 19}, {"000100", "01", -1, -10, 5}}, Gives::Rebuilt},
      {"a line of no rate group", "0000000006",
       {{"000100", "01", -1, -100, 19}, {"000600", "01", -1, -100, 7}}, Gives::Rebuilt},
      {"other kinds' rows only", "0000000007",
       {{"000100", "01", 4, 400, 19, "001"}, {"000200", "01", -1, -10, 19, "002"}}, Gives::Nothing},
      {"no rows at all", "0000000008", {}, Gives::Nothing},
      {"past the span", "0000000010", {{"000100", "01", -1, -0.1, 19}}, Gives::Nothing},
  };
  for (const Doc& d : docs) {
    doc("FAO", d.cislo, d1);
    // put is called directly because row would set the variant to 01 for each line, and the order
    // of variants within a card is part of what is tested.
    for (const Line& l : d.lines)
      put("DEP", {{"DEN_DAT", d1},
                  {"DEN_DOK", d.cislo},
                  {"DEN_KAV", l.kav},
                  {"DEN_IND", l.ind},
                  {"DEN_OPE", l.ope},
                  {"DEN_KUS", l.kus},
                  {"DEN_HPC", l.hpc},
                  {"DEN_HNC", l.hpc * 0.7},
                  {"DEN_DAN", l.dan}});
  }
  for (const int typCen : {1, 2}) {
    data.TypCenDph = typCen;
    TData::SouctyRozsahu s;
    QString duvod;
    // The ends of the span are compared as texts; with zeros in front, text order is number order.
    // The span stops at 9, so document 10 must be absent even though it has a good sale line.
    ASSERT_TRUE(data.HlaHodPujcRozsahu(soucty::Druh::Faktura, QStringLiteral("0000000001"),
                                       QStringLiteral("0000000009"), s, &duvod))
        << duvod.toStdString();
    for (const Doc& d : docs) {
      SCOPED_TRACE(std::string(d.name) + " in price mode " + std::to_string(typCen));
      const QString cislo = QString::fromLatin1(d.cislo);
      EXPECT_EQ(s.jednotlive.contains(cislo), d.gives == Gives::Rebuilt);
      EXPECT_EQ(s.doklady.contains(cislo), d.gives == Gives::Totals);
      // The other documents have no totals to compare; for them the two checks above are the whole
      // test.
      if (d.gives != Gives::Totals) continue;
      double v[8];
      Zpravy nic;
      ASSERT_TRUE(data.HlaHodPujc(cislo, 5, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], &nic));
      const TData::SouctyHlavicky& h = s.doklady[cislo];
      const double mine[8] = {h.nakup, h.celkem, h.z22, h.z05, h.z00, h.d22, h.d05, h.zaokrouhleni};
      const char* const names[8] = {"purchase", "total", "base 22", "base 05",
                                    "base 00",  "VAT 22", "VAT 05",  "rounding"};
      // The values are compared exactly, without rounding or tolerance. Adding the same lines in
      // another order may differ in the last binary digit, and that alone would fail here.
      for (int i = 0; i < 8; ++i) EXPECT_EQ(mine[i], v[i]) << names[i];
      EXPECT_TRUE(h.mimo.isEmpty()) << h.mimo.toStdString();
    }
  }
}

// Runs each TEST_P above once for every store kind and puts the name of the store into the test's
// name, so a failure tells which engine it happened on.
INSTANTIATE_TEST_SUITE_P(Stores, PrehledyStores, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
