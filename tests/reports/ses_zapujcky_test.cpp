// The rental reports from small sets of loans, returns, sales and rental
// accounts, compared with figures worked out by hand: the loan history of a
// site with its running balance per card, the loan state and the loan
// analysis of a site, the open accounts with their value and daily rent,
// the loans of one card with its running state, and the loan state of a
// site and the breakdown of a card as their windows show them; their text
// files byte for byte, their workbooks and their prints as dumps.

#include "reports/ses_zapujcky.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>

#include "controls/editlumeta.h"
#include "platform/mem/memtable.h"
#include "platform/ui/modal.h"
#include "reports/ses_sklad.h"
#include "reports/vybertiskudokladu.h"
#include "tests/reports/sestavy_fixture.h"
#include "tests/support/sesit.h"

namespace {

// Runs the rental reports against a small store and checks what they leave behind: the recorded
// run with its page dump, the files in the documents folder and the recorded messages. A base
// fixture adds cards, rent prices and helpers, and each report with special needs has a subclass
// whose SetUp adds its own documents, journal rows or accounts. A test then calls the report
// function, or runs the report by number while a table stands as a window would leave it, and
// reads the result from the last entry of ses.Behy. Journal rows take their day from the fixed
// clock, so the order of the posting calls is part of the test data. A print dialog has to be
// announced before the call that opens it.
QDate d(int day, int month, int year = 2026) { return QDate(year, month, day); }

// Common ground for the reports: three cards whose group order differs from their card order.
// 000100 and 000300 are in group 010 and 000200 is in group 020, so a report sorted by group must
// put 000300 ahead of 000200, while one sorted by card must not.
class SesZapujckyTest : public SestavyFixture {
 protected:
  void SetUp() override {
    SestavyFixture::SetUp();
    addCard("000100", {"01", "02"}, QString::fromUtf8("Rám lešení"));
    addCard("000200", {"01"}, QStringLiteral("Podlaha"));
    addCard("000300", {"01"}, QStringLiteral("Stojka"));
    setFields("SOR", {"000100"}, {{"SOR_SKU", "010"}, {"SOR_PSK", "001"}, {"SOR_OTV", 2.5}});
    setFields("SOR", {"000200"}, {{"SOR_SKU", "020"}, {"SOR_OTV", 1.5}});
    setFields("SOR", {"000300"}, {{"SOR_SKU", "010"}, {"SOR_OTV", 4.0}});
    // These two values come out again in the prints: as columns of the open accounts (report 39)
    // and as heading lines of the site's loan state (report 38).
    setFields("EXP", {"0000001", "001"}, {{"POS_ZAK", "Z-17"}, {"POS_PO1", "U-5"}});
    ui::Messages::clearRecorded();
  }

  // A loan-journal row entered on the day (its date of entry).
  void post(const char* ext, const char* pos, const char* kav, const char* dok, const char* ope,
            double kus, const QDate& den) {
    // zap takes no date, so the day of the row can only come from the clock. The clock is
    // therefore moved before the call and put back after it; without the second step the headings
    // would print the day of the last posting instead of 15.12.2026.
    text::Clock::setFixed(QDateTime(den, QTime(9, 0)));
    zap(ext, pos, kav, dok, ope, kus);
    text::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 11, 12)));
  }
  // A rental account of one card on one site: sta is the number of pieces held, the figure the
  // reports print and multiply. The card name stored here ("Karta 000100") differs on purpose from
  // the one in the catalog ("Rám lešení"), so the expected text shows which of the two a report
  // prints: reports 36 and 44 the catalog's, report 38 the account's.
  void account(const char* ext, const char* pos, const char* kav, double sta, double poc = 0) {
    put("SKP", {{"SKL_EXT", ext},
                {"SKL_POS", pos},
                {"SKL_KAV", kav},
                {"SKL_STA", sta},
                {"SKL_POC", poc},
                {"SKL_NAC", QStringLiteral("Karta ") + QString::fromLatin1(kav)},
                {"SKL_FIR", QStringLiteral("Firma ") + QString::fromLatin1(ext)}});
  }

  QByteArray file(const QString& name) {
    QFile f(QDir(documents()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  // With the default mask the whole folder is compared, so a file that a test did not expect makes
  // it fail as well.
  QStringList files(const QString& mask = QStringLiteral("*")) {
    return QDir(documents()).entryList({mask}, QDir::Files, QDir::Name);
  }
  QString dumpAfter(qsizetype n) {
    return ses.Behy.size() > n ? ses.Behy.last().text() : QString();
  }

  // Takes the place of the base helper of the same name and adds the preview box: nahled sends the
  // run to the preview instead of the printer. It only registers the answer, so it must be called
  // before the report; the dialog is then filled in and confirmed with F8 when it opens, and its
  // own result stands.
  static void printDialog(int kopie = 1, bool nahled = false) {
    ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [kopie, nahled](QDialog& dlg) {
      auto& w = static_cast<TVyberTiskuDokladu&>(dlg);
      w.EditLumeta1->setText(QString::number(kopie));
      w.CheckBox2->setChecked(nahled);
      QTest::keyClick(&w, Qt::Key_F8);
      return ui::Modal::OwnResult;
    });
  }
};

// ------------------------------------------------------------ report 34

class HistorieTest : public SesZapujckyTest {
 protected:
  void SetUp() override {
    SesZapujckyTest::SetUp();
    // Loans and returns are numbered separately: number 0000000001 is both a loan of 1.11 and a
    // return of 10.11. Only the movement code of the journal row (001 or 002) tells which header
    // belongs to it.
    header("PUJ", "0000000001", "0000001", "001", d(1, 11));
    header("VRA", "0000000001", "0000001", "001", d(10, 11));
    header("PUJ", "0000000002", "0000001", "001", d(20, 11));
    header("VRA", "0000000002", "0000001", "001", d(25, 11));
    header("PUJ", "0000000003", "0000001", "001", d(25, 11));
    post("0000001", "001", "000100", "0000000001", "001", 10, d(1, 11));
    post("0000001", "001", "000200", "0000000001", "001", 5, d(1, 11));
    post("0000001", "001", "000100", "0000000001", "002", -4, d(10, 11));
    // A loan corrected to nothing.
    post("0000001", "001", "000100", "0000000002", "001", 2, d(20, 11));
    // Same document, card and movement as the row before, so the history keeps the two postings as
    // one row of 0 pieces. The workbook lists that row once; the print shows no movement for it,
    // and the balance stays at 6.
    post("0000001", "001", "000100", "0000000002", "001", -2, d(20, 11));
    // On one day the pieces came back before new ones went out.
    post("0000001", "001", "000100", "0000000002", "002", -6, d(25, 11));
    // The order of these two postings decides the expected balances: 6 - 6 = 0, then 0 + 3 = 3.
    // Sorted by movement code the loan would come first and the print would show 9 and then 3.
    post("0000001", "001", "000100", "0000000003", "001", 3, d(25, 11));
    // Another site's row of the same card.
    post("0000002", "001", "000100", "0000000009", "001", 7, d(1, 11));
  }
};

// Card 000100 runs 10, 6, 0, 3, and card 000200 starts again from its own 5, so the balance must
// be reset when the card changes. The 7 pieces posted for site 0000002 must not appear. The empty
// line between 10.11 and 25.11 stands in the place of the loan of 20.11 that was corrected to
// nothing.
TEST_F(HistorieTest, RunningBalancePerCardInTheOrderOfPosting) {
  SesHisZap(ses, QStringLiteral("0000001"), QStringLiteral("001"));
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 34);
  EXPECT_EQ(posledni().cil, TReportSystem::rdPreview);
  EXPECT_EQ(posledni().text(),
            QString::fromUtf8("=== page 1 ===\n"
                              "{2.0}Historie zápůjčky Most přes Vltavu\n"
                              "[B:Datum][B:Doklad][B:Popis operace][B:Pohyb][B:Stav][B:]\n"
                              "[000100 Rám lešení]\n"
                              "[01.11.2026][0000000001][Zápujčka][10][10]\n"
                              "[10.11.2026][0000000001][Vratka][-4][6]\n"
                              "\n"
                              "[25.11.2026][0000000002][Vratka][-6][0]\n"
                              "[25.11.2026][0000000003][Zápujčka][3][3]\n"
                              "\n"
                              "[000200 Podlaha]\n"
                              "[01.11.2026][0000000001][Zápujčka][5][5]\n"));
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
  // The history file of the site; no workbook unless asked.
  EXPECT_EQ(files(), QStringList{QStringLiteral("Historie0000001_001.txt")});
  // The history table is a member of data and outlives the call, so the report has to close it
  // when it is done.
  EXPECT_FALSE(data.HistoriePujcky.active());
}

TEST_F(HistorieTest, WorkbookWhenAskedAndAnEmptyHistorySaysSo) {
  ses.ExportXls = true;
  SesHisZap(ses, QStringLiteral("0000001"), QStringLiteral("001"));
  EXPECT_EQ(files(QStringLiteral("*.xlsx")),
            QStringList{QStringLiteral("HistoriePujcky0000001_001.xlsx")});
  // A site without history: one message, that nothing was found (no
  // workbook is made of nothing); nothing printed.
  addSite(QStringLiteral("0000003"), QStringLiteral("001"));
  // The site was added to the catalog first because a site that is not there ends the report
  // without any message; only a known site with no movements reaches the "nothing found" text.
  SesHisZap(ses, QStringLiteral("0000003"), QStringLiteral("001"));
  EXPECT_EQ(ui::Messages::texts(), QStringList{TDataSestavy::ZpravaPrazdna()});
  EXPECT_EQ(files(QStringLiteral("*.xlsx")),
            QStringList{QStringLiteral("HistoriePujcky0000001_001.xlsx")});
  // Without the workbook the empty history says what it always said.
  ui::Messages::clearRecorded();
  ses.ExportXls = false;
  SesHisZap(ses, QStringLiteral("0000003"), QStringLiteral("001"));
  EXPECT_EQ(ui::Messages::texts(), QStringList{TDataSestavy::ZpravaPrazdna()});
  // Still the single run of the first call: neither of the two empty ones, with or without the
  // workbook, may add another.
  EXPECT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(files(QStringLiteral("*.xlsx")),
            QStringList{QStringLiteral("HistoriePujcky0000001_001.xlsx")});
}

// The workbook lists the history as the print does: by card and date, and
// the rows of one card and day in the order they were posted (on 28.11 a
// return numbered after the loan of the same day was entered before it),
// neither in the order of their movement codes nor of their numbers.
TEST_F(HistorieTest, WorkbookListsTheRowsInThePrintsOrder) {
  header("VRA", "0000000005", "0000001", "001", d(28, 11));
  header("PUJ", "0000000004", "0000001", "001", d(28, 11));
  // The return is posted first although its movement code and its document number are both the
  // higher ones. Sorting by either would turn the last two rows round, so only the order of
  // posting gives the expected list.
  post("0000001", "001", "000200", "0000000005", "002", -1, d(28, 11));
  post("0000001", "001", "000200", "0000000004", "001", 2, d(28, 11));
  ses.ExportXls = true;
  SesHisZap(ses, QStringLiteral("0000001"), QStringLiteral("001"));
  ASSERT_EQ(ses.Behy.size(), 1);
  const auto bunky =
      sesit::Nacti(QDir(documents()).filePath(QStringLiteral("HistoriePujcky0000001_001.xlsx")));
  // The columns are found by their headings in row 1, so the test does not depend on the order of
  // the fields in the workbook. Only the single-letter columns A to Z are searched.
  QMap<QString, QString> sloupec;  // heading -> column letter
  for (char c = 'A'; c <= 'Z'; ++c) {
    const QString ref = QString(QLatin1Char(c)) + QLatin1Char('1');
    if (bunky.contains(ref)) sloupec[bunky[ref].hodnota] = QString(QLatin1Char(c));
  }
  // Stops here and names the field when a heading is absent. Otherwise the column letter would be
  // empty, the loop below would end at once, and the failure would look like a workbook without
  // rows.
  for (const char* pole : {"HIS_KAV", "HIS_DOK", "HIS_OPE"})
    ASSERT_TRUE(sloupec.contains(QString::fromLatin1(pole))) << pole;
  QStringList radky;
  // Data starts in row 2, under the headings, and ends at the first row without a cell in the card
  // column.
  for (int r = 2; bunky.contains(sloupec["HIS_KAV"] + QString::number(r)); ++r) {
    QStringList radek;
    for (const char* pole : {"HIS_KAV", "HIS_DOK", "HIS_OPE"})
      radek << bunky[sloupec[QString::fromLatin1(pole)] + QString::number(r)].hodnota;
    radky << radek.join(QLatin1Char(' '));
  }
  // Nine postings of this site give eight rows, because the loan of 20.11 and its correction are
  // one row.
  EXPECT_EQ(radky, (QStringList{"000100 0000000001 001", "000100 0000000001 002",
                                "000100 0000000002 001", "000100 0000000002 002",
                                "000100 0000000003 001", "000200 0000000001 001",
                                "000200 0000000005 002", "000200 0000000004 001"}));
  // The print's rows with pieces, in the same order.
  QStringList tisk;
  // A movement line has exactly five cells. The column heading has six and a card heading one, so
  // the count of "[" leaves both out. From "[01.11.2026][0000000001][Zápujčka][10][10]" section
  // takes the part between the first and the second "]", which is "[0000000001", and mid(1) drops
  // the bracket.
  for (const QString& l : posledni().text().split(QLatin1Char('\n')))
    if (l.startsWith(QLatin1Char('[')) && l.count(QLatin1Char('[')) == 5)
      tisk << l.section(QLatin1Char(']'), 1, 1).mid(1);
  // Seven numbers against eight workbook rows: the print has no movement line for the loan
  // corrected to nothing, so 0000000002 appears once here, for the return.
  EXPECT_EQ(tisk, (QStringList{"0000000001", "0000000001", "0000000002", "0000000003",
                               "0000000001", "0000000005", "0000000004"}));
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

// A customer or site that is not in the catalog runs nothing: no history,
// no file, no workbook, nothing printed; and a code meant to lead out of the
// folder writes no file anywhere.
TEST_F(HistorieTest, UnknownOrHostileCodesWriteNothing) {
  ses.ExportXls = true;
  // Taken over the whole folder of the test and not just its documents, since a code with "../" in
  // a file name would lead to a place outside them.
  const QStringList before = allFiles();
  const struct {
    const char *ext, *pos;
  } cases[] = {
      {"0000001", "../x"}, {"../../x", "001"}, {"0000001", "002"}, {"0000009", "001"}, {"", ""}};
  // All three reports that build file names from the customer and the site are tried with each
  // pair. The pairs include a known customer with an unknown site, because finding the customer
  // alone must not be enough to go on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    SCOPED_TRACE(c.pos);
    SesHisZap(ses, QString::fromLatin1(c.ext), QString::fromLatin1(c.pos));
    SesStaZap(ses, QString::fromLatin1(c.ext), QString::fromLatin1(c.pos));
    SesAnaZak(ses, QString::fromLatin1(c.ext), QString::fromLatin1(c.pos));
  }
  EXPECT_EQ(allFiles(), before);
  EXPECT_TRUE(ses.Behy.isEmpty());
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
  // The reports that stop early must not leave this state set either, just as after the full run
  // of the open accounts.
  EXPECT_FALSE(ses.Pripravuje());
}

// ------------------------------------------------------------ report 36

TEST_F(SesZapujckyTest, LoanStateOfASiteWithItsWorkbook) {
  // The accounts are entered out of card order, and the print has to sort them. An account at 0 is
  // still listed here, unlike in report 38; the card that is not in the catalog and the account of
  // the other site are left out.
  account("0000001", "001", "000200", 3);
  account("0000001", "001", "000100", 4);
  account("0000001", "001", "000999", 7);  // a card nobody knows
  account("0000001", "001", "000300", 0);
  account("0000002", "001", "000100", 9);  // another site
  ses.ExportXls = true;
  SesStaZap(ses, QStringLiteral("0000001"), QStringLiteral("001"));
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 36);
  EXPECT_EQ(posledni().text(),
            QString::fromUtf8("=== page 1 ===\n"
                              "{2.0}Stav zápůjčky Most přes Vltavu k datu 15.12.2026\n"
                              "[B:Karta][B:Název položky ][B:Počet mj][B:][B:]\n"
                              "[000100][Rám lešení][4]\n"
                              "[000200][Podlaha][3]\n"
                              "[000300][Stojka][0]\n"));
  // The workbook of the site's accounts, no text file.
  EXPECT_EQ(files(), QStringList{QStringLiteral("StavZapujcky0000001_001.xlsx")});
  // A site without accounts says so and prints nothing.
  addSite(QStringLiteral("0000003"), QStringLiteral("001"));
  ses.ExportXls = false;
  SesStaZap(ses, QStringLiteral("0000003"), QStringLiteral("001"));
  EXPECT_EQ(ui::Messages::texts(), QStringList{TDataSestavy::ZpravaPrazdna()});
  EXPECT_EQ(ses.Behy.size(), 1);
}

TEST_F(SesZapujckyTest, LoanStateBreaksItsPages) {
  for (int i = 0; i < 80; ++i) {
    // Gives 500000 to 500079: i is padded to five digits behind the 5, so 7 becomes 500007. No
    // card of the fixture starts with 5, which lets the checks below recognize these rows by "[5".
    const QString kav = QStringLiteral("5%1").arg(i, 5, 10, QLatin1Char('0'));
    addCard(kav, {QStringLiteral("01")}, QStringLiteral("Spona"));
    // The temporary made by toLatin1 lives until the end of this statement, so the pointer is
    // valid for the whole call but must not be kept in a variable for later use.
    account("0000001", "001", kav.toLatin1().constData(), 1);
  }
  SesStaZap(ses, QStringLiteral("0000001"), QStringLiteral("001"));
  ASSERT_EQ(ses.Behy.size(), 1);
  ASSERT_EQ(posledni().pocetStran(), 2);
  // Nothing is repeated at the top of the next page.
  EXPECT_TRUE(posledni().strana(1).startsWith(QStringLiteral("[5")))
      << posledni().strana(1).toStdString();
  // Counted over both pages, because a row dropped or printed twice at the page break would change
  // the sum.
  int radku = 0;
  for (int p = 0; p < 2; ++p)
    for (const QString& l : posledni().strana(p).split('\n'))
      if (l.startsWith(QStringLiteral("[5"))) ++radku;
  EXPECT_EQ(radku, 80);
}

// ------------------------------------------------------------ report 44

TEST_F(SesZapujckyTest, LoanAnalysisWithItsGroupTotals) {
  // The last argument is a different quantity that only the text file carries, as SES_POC. The
  // amounts must come from the pieces held: card 000100 gives 4 x 2.5 = 10, not 2 x 2.5 = 5.
  account("0000001", "001", "000200", 3, 1);
  account("0000001", "001", "000100", 4, 2);
  account("0000001", "001", "000300", 5);
  account("0000001", "001", "000999", 7);  // a card nobody knows
  ses.ExportXls = true;
  SesAnaZak(ses, QStringLiteral("0000001"), QStringLiteral("001"));
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 44);
  // 4 x 2.5 + 5 x 4 = 30 in group 010, 3 x 1.5 = 4.5 in group 020.
  EXPECT_EQ(posledni().text(),
            QString::fromUtf8(
                "=== page 1 ===\n"
                "{2.0}Analýza zápůjčky Most přes Vltavu k datu 15.12.2026\n"
                "[~10:Karta][~10:Název položky ][~10:Zapůjčeno][~10:Skup.][~10:PLO][~10:PLO Cel]"
                "[~10:][~10:]\n"
                "[000100][Rám lešení][4][010][2,5][10]\n"
                "[000300][Stojka][5][010][4][20]\n"
                "[Celkem za skupinu][][][][][30]\n"
                "\n"
                "[000200][Podlaha][3][020][1,5][4,5]\n"
                "[Celkem za skupinu][][][][][4,5]\n"
                "[Celkem za sestavu][][][][][34,5]\n"));
  // Unlike the print, the file is in card order and uses the decimal point whatever separator is
  // set. A null field is written as nothing between its commas, a zero as "0", and each line ends
  // with a comma and CRLF. The text is in Windows-1250. The e after \x9A is written as \x65
  // because a hex escape takes every hex digit that follows it, and a plain e would be read as
  // part of the escape.
  EXPECT_EQ(file(QStringLiteral("AnalyzaZapujcky0000001_001.txt")),
            QByteArray("\"SES_KAV\",\"SES_NAC\",\"SES_SKU\",\"SES_PSK\",\"SES_PLO\",\"SES_POC\","
                       "\"SES_STA\",\"SES_POH\",\"SES_MJE\",\"SES_CEL\",\r\n"
                       "\"000100\",\"R\xE1m le\x9A\x65n\xED\",\"010\",\"001\",\"2.5\",\"2\",\"4\",,"
                       "\"ks\",\"10\",\r\n"
                       "\"000200\",\"Podlaha\",\"020\",,\"1.5\",\"1\",\"3\",,\"ks\",\"4.5\",\r\n"
                       "\"000300\",\"Stojka\",\"010\",,\"4\",\"0\",\"5\",,\"ks\",\"20\",\r\n"));
  EXPECT_EQ(files(QStringLiteral("*.xlsx")),
            QStringList{QStringLiteral("AnalyzaZapujcky0000001_001.xlsx")});
  // The work table is found by name and shared between runs, so it has to be closed again after
  // the report.
  EXPECT_FALSE(ses.Pamet(QStringLiteral("SesPLOKod"), &SesPLOKodDef).active());
}

TEST_F(SesZapujckyTest, LoanAnalysisOfOneGroupAndOfASiteWithoutAccounts) {
  account("0000001", "001", "000300", 5);
  account("0000001", "001", "000100", 1);
  SesAnaZak(ses, QStringLiteral("0000001"), QStringLiteral("001"));
  // With a single group its total equals the total of the report: 1 x 2.5 + 5 x 4 = 22.5. Both
  // lines are printed all the same.
  EXPECT_EQ(
      between(posledni().text(), QStringLiteral("[000100]")),
      (QStringList{"[000100][Rám lešení][1][010][2,5][2,5]", "[000300][Stojka][5][010][4][20]",
                   "[Celkem za skupinu][][][][][22,5]", "[Celkem za sestavu][][][][][22,5]"}));
  // No account: the message; the text file holds the heading only.
  addSite(QStringLiteral("0000003"), QStringLiteral("001"));
  SesAnaZak(ses, QStringLiteral("0000003"), QStringLiteral("001"));
  EXPECT_EQ(ui::Messages::texts(), QStringList{TDataSestavy::ZpravaPrazdna()});
  EXPECT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(file(QStringLiteral("AnalyzaZapujcky0000003_001.txt")),
            QByteArray("\"SES_KAV\",\"SES_NAC\",\"SES_SKU\",\"SES_PSK\",\"SES_PLO\",\"SES_POC\","
                       "\"SES_STA\",\"SES_POH\",\"SES_MJE\",\"SES_CEL\",\r\n"));
}

// ------------------------------------------------------------ report 39

class OtevreneUctyTest : public SesZapujckyTest {
 protected:
  void SetUp() override {
    SesZapujckyTest::SetUp();
    // Site 0000001/001 (price list "C", 10 % off the rent): 4 pieces of a
    // card at 5 a day whose stock is 10 at 20 and 10 at 40.
    setFields("EXT", {"0000001"}, {{"EXT_CEP", "C"}});
    setFields("EXP", {"0000001", "001"}, {{"POS_SLE", 10.0}});
    // The two prices are far apart so that a wrong choice shows: price list "C" has to take
    // SOR_PC3, 5 a day, and not the 99 in SOR_PC1. Site 0000003 below has the letter "A" and takes
    // SOR_PC1.
    setFields("SOR", {"000100"}, {{"SOR_PC3", 5.0}, {"SOR_PC1", 99.0}});
    setFields("SKL", {"000100", "01"}, {{"SKL_STP", 10.0}, {"SKL_SNC", 20.0}});
    setFields("SKL", {"000100", "02"}, {{"SKL_STP", 10.0}, {"SKL_SNC", 40.0}});
    account("0000001", "001", "000100", 4);
    // A customer whose letter is no price list: value only.
    addSite(QStringLiteral("0000002"), QStringLiteral("001"), QStringLiteral("Hala Brno"));
    setFields("EXT", {"0000002"}, {{"EXT_CEP", "X"}});
    setFields("SKL", {"000200", "01"}, {{"SKL_STP", 5.0}, {"SKL_SNC", 8.0}});
    // The value is 3 x 8 = 24. The site has to stay in the list with a rent of 0,00 although no
    // price can be chosen for it.
    account("0000002", "001", "000200", 3);
    // Items without purchase price and no stock: the rent only.
    addSite(QStringLiteral("0000003"), QStringLiteral("001"), QStringLiteral("Sklad Kolín"));
    setFields("EXT", {"0000003"}, {{"EXT_CEP", "A"}});
    setFields("SOR", {"000300"}, {{"SOR_PC1", 2.0}});
    // The average purchase price is a division by the pieces in stock, which are none here; the
    // value must come out as 0,00 and the rent as 5 x 2 = 10.
    account("0000003", "001", "000300", 5);
    // Nothing held; and a site whose customer is gone.
    addSite(QStringLiteral("0000004"), QStringLiteral("001"), QStringLiteral("Prázdná"));
    account("0000004", "001", "000100", 0);
    put("EXP", {{"POS_HLA", "0000009"}, {"POS_KOD", "001"}, {"POS_FIR", "Bez odběratele"}});
    // Six pieces are held here and the site has its row, but there is no customer 0000009, so the
    // list and its totals must leave the account out.
    account("0000009", "001", "000100", 6);
  }
};

// The totals are sums of the printed lines: 120 + 24 + 0 = 144 and 18 + 0 + 10 = 28. The closing
// count is of the sites listed, 3 of the 5 that have an account.
TEST_F(OtevreneUctyTest, ValueAndDailyRentOfEverySiteHoldingSomething) {
  VypisOtevrenychUctu(ses);
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 39);
  EXPECT_EQ(posledni().cil, TReportSystem::rdPreview);
  // 4 x (10 x 20 + 10 x 40) / 20 = 120; 4 x 5 = 20 less 10 % = 18.
  EXPECT_EQ(
      posledni().text(),
      QString::fromUtf8("=== page 1 ===\n"
                        "\n"
                        "\n"
                        "{1.0}*Výpis otevřených zakázek k 15.12.2026*\n"
                        "\n"
                        "[~10:Kod][~10:Název zakázky][~10:Dravix][~10:Účet][~10:Hodnota v SC]"
                        "[~10:Denní nájem]\n"
                        "[0000001/001][Most přes Vltavu][Z-17][U-5][      120,00][       18,00]\n"
                        "[0000002/001][Hala Brno][][][       24,00][        0,00]\n"
                        "[0000003/001][Sklad Kolín][][][        0,00][       10,00]\n"
                        "\n"
                        "[Celkem za sestavu][][][][      144,00][       28,00]\n"
                        "[Celkem 3 položek]\n"));
  // The same amounts as in the print, with two decimals but a point and no padding. In
  // "p\xF8\x65s" the e is again an escape, so that it is not read as a further digit of \xF8.
  EXPECT_EQ(file(QStringLiteral("VypisOtevrUcet.txt")),
            QByteArray("\"SES_ODB\",\"SES_POS\",\"SES_NAC\",\"SES_OBJ\",\"SES_PO1\",\"SES_NCC\","
                       "\"SES_DNA\",\r\n"
                       "\"0000001\",\"001\",\"Most p\xF8\x65s Vltavu\",\"Z-17\",\"U-5\",\"120.00\","
                       "\"18.00\",\r\n"
                       "\"0000002\",\"001\",\"Hala Brno\",,,\"24.00\",\"0.00\",\r\n"
                       "\"0000003\",\"001\",\"Sklad Kol\xEDn\",,,\"0.00\",\"10.00\",\r\n"));
  EXPECT_FALSE(ses.Pripravuje());
}

TEST_F(OtevreneUctyTest, AnEmptyListPrintsItsHeadingAndZeroTotals) {
  for (const char* key : {"SKP"}) {
    db::Table t(data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    // The loop has no step of its own: removing a row must leave the table on the next one, until
    // none is left.
    for (t.first(); !t.eof();) ASSERT_TRUE(t.remove());
  }
  VypisOtevrenychUctu(ses);
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(between(posledni().text(), QStringLiteral("[~10:Kod]")),
            (QStringList{"[~10:Kod][~10:Název zakázky][~10:Dravix][~10:Účet][~10:Hodnota v SC]"
                         "[~10:Denní nájem]",
                         "", "[Celkem za sestavu][][][][        0,00][        0,00]",
                         "[Celkem 0 položek]"}));
  // This is where report 39 differs from the loan state and the loan analysis: nothing to list is
  // a valid result that is printed, not a message.
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
}

// ------------------------------------------------------------ report 48

class KartaZapujckyTest : public SesZapujckyTest {
 protected:
  void SetUp() override {
    SesZapujckyTest::SetUp();
    addSite(QStringLiteral("0000002"), QStringLiteral("001"), QStringLiteral("Hala Brno"));
    // The partner's name is taken from the header of the document, and the movement code decides
    // in which table to look: 001 in PUJ, 004 in VRA and 003 in FAO. The three names differ, so a
    // lookup in the wrong table would show.
    put("PUJ", {{"HLA_DO1", "0000000001"}, {"HLA_NAC", "Stavby Novák"}});
    put("VRA", {{"HLA_DO1", "0000000009"}, {"HLA_NAC", "Mosty Dvořák"}});
    put("FAO", {{"HLA_DO1", "0000000005"}, {"HLA_NAC", "Stavby Novák s.r.o."}});
    post("0000001", "001", "000100", "0000000001", "001", 5, d(20, 10));  // before
    post("0000001", "001", "000100", "0000000001", "001", 10, d(1, 11));
    // One day: the other site's correction of a return first, then a sale.
    post("0000002", "001", "000100", "0000000009", "004", 2, d(10, 11));
    // Entered after the correction of the same day although its movement code (003 before 004) and
    // its number (5 before 9) are both lower, so sorting by either would change the running state.
    post("0000001", "001", "000100", "0000000005", "003", -1, d(10, 11));
    post("0000001", "001", "000100", "0000000007", "002", -3, d(5, 12));  // after
  }
};

// The report covers the card on all sites. The loan of 20.10 is only in the opening balance of 5;
// then 5 + 10 = 15, 15 + 2 = 17 with the row of the other site, and 17 - 1 = 16. The return of
// 5.12 lies after the period and must not count.
TEST_F(KartaZapujckyTest, OpeningBalanceAndRunningStateInTheOrderOfEntry) {
  printDialog(1, true);
  SestavaK2(ses, QStringLiteral("000100"), d(1, 11), d(30, 11));
  // The announced dialog was really opened and answered; a report that skipped it would leave the
  // expectation pending.
  EXPECT_EQ(ui::Modal::pending(), 0);
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(posledni().parametry.CisloSestavy, 48);
  EXPECT_EQ(posledni().parametry.VybranyKod, QStringLiteral("000100"));
  EXPECT_EQ(posledni().cil, TReportSystem::rdPreview);
  EXPECT_EQ(posledni().text(),
            QString::fromUtf8(
                "=== page 1 ===\n"
                "{1.0}Sestava přehledu zápůjček karty od 01.11.2026 do 30.11.2026\n"
                "\n"
                "[Karta][000100]\n"
                "[Název][Rám lešení]\n"
                "\n"
                "\n"
                "[Půjčeno k 31.10.2026 je 5]\n"
                "[Datum][Var][Ope][Doklad][Typ][Obchodní partner][Kusy][Stav]\n"
                "[01.11.2026][][001][0000000001][Zápůjčka][Stavby Novák][10][15]\n"
                "[10.11.2026][][004][0000000009][Vratka][Mosty Dvořák][2][17]\n"
                "[10.11.2026][][003][0000000005][Odprodej][Stavby Novák s.r.o.][-1][16]\n"));
  // The destination goes back to the printer; no file is written.
  EXPECT_EQ(ses.Sestavy.DefaultDest, TReportSystem::rdPrinter);
  EXPECT_TRUE(files().isEmpty()) << files().join('|').toStdString();
  EXPECT_FALSE(ses.Pamet(QStringLiteral("KartaSklad"), &KartaSkladDef).active());
}

TEST_F(KartaZapujckyTest, ACardWithoutMovementsStopsAfterItsMessage) {
  printDialog();
  // This run is here to fill the work table. Without it the check that the second card leaves no
  // rows could not fail on leftovers.
  SestavaK2(ses, QStringLiteral("000100"), d(1, 11), d(30, 11));
  ASSERT_EQ(ses.Behy.size(), 1);
  // No print dialog, nothing printed, not the rows of the run before.
  SestavaK2(ses, QStringLiteral("000200"), d(1, 11), d(30, 11));
  EXPECT_EQ(ui::Messages::texts(),
            QStringList{QString::fromUtf8("Na skladě není pohyb na kartě !")});
  EXPECT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(ui::Modal::shown().count(QStringLiteral("TVyberTiskuDokladu")), 1);
  EXPECT_EQ(ses.Pamet(QStringLiteral("KartaSklad"), &KartaSkladDef).totalRows(), 0);
  // A card that does not exist: nothing and no message.
  ui::Messages::clearRecorded();
  SestavaK2(ses, QStringLiteral("000999"), d(1, 11), d(30, 11));
  EXPECT_TRUE(ui::Messages::texts().isEmpty());
  EXPECT_EQ(ses.Behy.size(), 1);
}

// All five postings lie before January 2027, so the balance is 5 + 10 + 2 - 1 - 3 = 13, dated the
// day before the period starts. The card has movements, only none in the period, so this is
// printed and does not end with the message that a card without movements gets.
TEST_F(KartaZapujckyTest, APeriodWithoutRowsPrintsTheOpeningBalanceOnly) {
  printDialog();
  SestavaK2(ses, QStringLiteral("000100"), d(1, 1, 2027), d(31, 1, 2027));
  ASSERT_EQ(ses.Behy.size(), 1);
  EXPECT_EQ(between(posledni().text(), QString::fromUtf8("[Půjčeno")),
            (QStringList{QString::fromUtf8("[Půjčeno k 31.12.2026 je 13]"),
                         "[Datum][Var][Ope][Doklad][Typ][Obchodní partner][Kusy][Stav]"}));
  // Cancel in the print dialog prints nothing.
  ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [](QDialog& dlg) {
    QTest::keyClick(&dlg, Qt::Key_Escape);
    return ui::Modal::OwnResult;
  });
  SestavaK2(ses, QStringLiteral("000100"), d(1, 11), d(30, 11));
  EXPECT_EQ(ses.Behy.size(), 1);
}

// ------------------------------------------------------------ reports 38, 40

class StavOknaTest : public SesZapujckyTest {
 protected:
  void SetUp() override {
    SesZapujckyTest::SetUp();
    addSite(QStringLiteral("0000002"), QStringLiteral("001"), QStringLiteral("Hala Brno"));
    setFields("EXT", {"0000002"}, {{"EXT_NAC", "Mosty Dvořák"}});
    account("0000001", "001", "000100", 4);
    // Held by the site but at 0: the window lists it, and report 38 must leave it out of both the
    // rows and the count.
    account("0000001", "001", "000200", 0);
    account("0000001", "001", "000300", 2.5);
    account("0000002", "001", "000100", 6);
    account("0000001", "002", "000100", 1);
  }
  // The rental accounts as a window shows them, standing on its second row.
  db::Table& asTheWindow(const char* index, const QVariantList& from, const QVariantList& to,
                         bool holding) {
    // This is the shared table of data itself, not a copy, because the reports find their site or
    // card from where it stands. Standing on the second row matters: a report that began at the
    // current row would lose the first one, and a report that moved the table would be noticed.
    db::Table& skp = data.ffSkladPujc;
    EXPECT_TRUE(TData::OpenTable(skp, QString::fromLatin1(index)));
    if (holding) skp.setFilter([](db::Dataset& ds) { return ds["SKL_STA"].asFloat() > 0; });
    skp.setRange(from, to);
    skp.first();
    skp.next();
    return skp;
  }
  static QString where(db::Table& t) {
    return t["SKL_EXT"].asString() + "/" + t["SKL_POS"].asString() + "/" + t["SKL_KAV"].asString();
  }
};

TEST_F(StavOknaTest, LoanStateOfTheSiteTheWindowShows) {
  // The blank and the "999999" card are the lower and upper ends of the range, so it takes in all
  // the accounts of this one site and nothing of site 002.
  db::Table& skp =
      asTheWindow("KAV", {"0000001", "001", "      "}, {"0000001", "001", "999999"}, false);
  ASSERT_EQ(where(skp), QStringLiteral("0000001/001/000200"));
  EXPECT_EQ(vytiskni(38), QString::fromUtf8("=== page 1 ===\n"
                                            "\n"
                                            "\n"
                                            "{1.0}*Výpis stavu zápůjčky k 15.12.2026*\n"
                                            "\n"
                                            "{1.0}Číslo Stavby Z-17\n"
                                            "{1.0}Účet stavy   U-5\n"
                                            "{1.0}Název odběratele Stavby Novák s.r.o.\n"
                                            "{1.0}Název stavby Most přes Vltavu\n"
                                            "\n"
                                            "\n"
                                            "[~10:Karta][~10:Název položky][~10:Půjčeno mj]\n"
                                            "[000100][Karta 000100][4]\n"
                                            "[000300][Karta 000300][2,5]\n"
                                            "\n"
                                            "[Celkem 2 položek]\n"));
  // The window's list has not moved.
  EXPECT_EQ(where(skp), QStringLiteral("0000001/001/000200"));
  EXPECT_EQ(skp.indexName(), QStringLiteral("KAV"));
}

TEST_F(StavOknaTest, BreakdownOfTheCardTheWindowShows) {
  db::Table& skp = asTheWindow("PUJ", {"000100"}, {"000100"}, true);
  ASSERT_EQ(where(skp), QStringLiteral("0000001/002/000100"));
  // The closing figure here is the sum of the pieces, 4 + 1 + 6 = 11, whereas report 38 counts its
  // rows. The names in the rows are those stored in the accounts; the name of the card comes from
  // the catalog.
  EXPECT_EQ(vytiskni(40), QString::fromUtf8("=== page 1 ===\n"
                                            "\n"
                                            "\n"
                                            "{1.0}*Rozpis zápůjčky skladu k 15.12.2026*\n"
                                            "\n"
                                            "{1.0}Číslo karty 000100\n"
                                            "{1.0}Název karty Rám lešení\n"
                                            "\n"
                                            "\n"
                                            "[~10:Kód.][~10:Název odběratele][~10:Půjčeno mj]\n"
                                            "[0000001/001][Firma 0000001][4]\n"
                                            "[0000001/002][Firma 0000001][1]\n"
                                            "[0000002/001][Firma 0000002][6]\n"
                                            "\n"
                                            "[Celkem půjčeno 11 položek]\n"));
  EXPECT_EQ(where(skp), QStringLiteral("0000001/002/000100"));
  skp.clearFilter();
}

TEST_F(StavOknaTest, LongListsGoOnOnTheNextPage) {
  for (int i = 0; i < 60; ++i) {
    const QString kav = QStringLiteral("5%1").arg(i, 5, 10, QLatin1Char('0'));
    addCard(kav, {QStringLiteral("01")}, QStringLiteral("Spona"));
    account("0000001", "001", kav.toLatin1().constData(), 1);
  }
  asTheWindow("KAV", {"0000001", "001", "      "}, {"0000001", "001", "999999"}, false);
  const QString text = vytiskni(38);
  ASSERT_EQ(posledni().pocetStran(), 2);
  // Empty parts are skipped because the dump of a page ends with a line break, which would
  // otherwise make the last element an empty string.
  const QStringList prvni = posledni().strana(0).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(prvni.last(), QString::fromUtf8("[Pokračování na další staně]"));
  // Three new lines at the top of the next page, no heading.
  const QStringList druha = posledni().strana(1).split('\n');
  // Guards the access to druha[3] below, which would be out of range on a shorter page.
  ASSERT_GE(druha.size(), 4);
  EXPECT_EQ(druha.mid(0, 3), (QStringList{"", "", ""}));
  EXPECT_TRUE(druha[3].startsWith(QStringLiteral("[5"))) << druha[3].toStdString();
  // The 60 new cards and the two of the fixture with pieces, 000100 and 000300; the account at 0
  // is not counted on a long list either.
  EXPECT_TRUE(text.contains(QString::fromUtf8("[Celkem 62 položek]")));
}

}  // namespace
