// The loan history of a customer site and of an item card: rows per card
// and document of each kind, dates from the headers, the text file in the
// documents folder, safe file names, shared tables left where they stood.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <iterator>
#include <map>

#include "rental/radky_klicu.h"
#include "tests/rental/pujc_fixture.h"
#include "tests/support/ztracenatabulka.h"

namespace {

struct His {
  QString kav, dok, ope, odb, pob, cen, ssk;
  QDate dat;
  double kus, hmo, cmn;
  bool man;
};

class PujcHistTest : public PujcFixture {
 protected:
  void SetUp() override {
    PujcFixture::SetUp();
    addCard("000100", {"01"}, QStringLiteral("Rám lešení"));
    addCard("000200", {"01"}, QStringLiteral("Podlaha"));
    setFields("SOR", {"000100"}, {{"SOR_SKU", "S01"}, {"SOR_HMO", 2.5}});
    setFields("SOR", {"000200"}, {{"SOR_SKU", "S99"}, {"SOR_HMO", 1.0}});
    put("SSK", {{"SSK_SKU", "S01"}, {"SSK_NAC", "Lešení"}, {"SSK_CMN", 12.5}});
  }

  // Site 0000001/001: a loan of 10 corrected by -2 (and 3 of a second
  // card), a return of 2 corrected to 3 under the loan's own number, a
  // return of 4 and a sale of 1 that also carries the loan's number; the
  // site 002 borrows 5 of the card.
  void scenario() {
    header("PUJ", "0000000001", "0000001", "001", QDate(2026, 11, 1), "C", true);
    zap("0000001", "001", "000100", "0000000001", "001", 10);
    zap("0000001", "001", "000200", "0000000001", "001", 3);
    zap("0000001", "001", "000100", "0000000001", "001", -2);
    header("VRA", "0000000001", "0000001", "001", QDate(2026, 11, 10), "C", false);
    zap("0000001", "001", "000100", "0000000001", "002", -2);
    zap("0000001", "001", "000100", "0000000001", "004", -1);
    header("VRA", "0000000002", "0000001", "001", QDate(2026, 11, 20), "C", true);
    zap("0000001", "001", "000100", "0000000002", "002", -4);
    header("FAO", "0000000001", "0000001", "001", QDate(2026, 11, 25), "B");
    zap("0000001", "001", "000100", "0000000001", "003", -1);
    header("PUJ", "0000000003", "0000001", "002", QDate(2026, 11, 5), "D", false);
    zap("0000001", "002", "000100", "0000000003", "001", 5);
  }

  std::vector<His> history() {
    std::vector<His> out;
    mem::MemTable& t = data.HistoriePujcky;
    for (t.first(); !t.eof(); t.next())
      out.push_back({t["HIS_KAV"].asString(), t["HIS_DOK"].asString(), t["HIS_OPE"].asString(),
                     t["HIS_ODB"].asString(), t["HIS_POB"].asString(), t["HIS_CEN"].asString(),
                     t["HIS_SSK"].asString(), t["HIS_DAT"].asDate(), t["HIS_KUS"].asFloat(),
                     t["HIS_HMO"].asFloat(), t["HIS_CMN"].asFloat(), t["HIS_MAN"].asBoolean()});
    return out;
  }

  QByteArray file(const QString& name) {
    QFile f(QDir(documents()).filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
  }

  static QByteArray headerLine() {
    // Labels in code page 1250: "Man.Nákl." has an a-acute (0xE1).
    return "\"HIS_DAT\",\"HIS_KAV\",\"HIS_DOK\",\"HIS_OPE\",\"HIS_KUS\",\"HIS_ODB\",\"HIS_POB\","
           "\"HIS_NAC\",\"HIS_CEN\",\"HIS_SSK\",\"HIS_HMO\",\"HIS_CMN\",\"Man.N\xe1kl.\",\r\n";
  }
};

TEST_F(PujcHistTest, SiteHistoryFileAsExpected) {
  scenario();
  ASSERT_TRUE(pujc.GetHist(QStringLiteral("0000001"), QStringLiteral("001"), &zpravy));
  // The handling price as money, to two decimals.
  const QByteArray expected =
      headerLine() +
      "\"01/11/2026\",\"000100\",\"0000000001\",\"001\",\"8\",\"0000001\",\"001\",,,\"S01\","
      "\"2.5\",\"12.50\",\"True\",\r\n"
      "\"10/11/2026\",\"000100\",\"0000000001\",\"002\",\"-3\",\"0000001\",\"001\",,,\"S01\","
      "\"2.5\",\"12.50\",\"False\",\r\n"
      "\"25/11/2026\",\"000100\",\"0000000001\",\"003\",\"-1\",\"0000001\",\"001\",,,\"S01\","
      "\"2.5\",\"12.50\",\"False\",\r\n"
      "\"20/11/2026\",\"000100\",\"0000000002\",\"002\",\"-4\",\"0000001\",\"001\",,,\"S01\","
      "\"2.5\",\"12.50\",\"True\",\r\n"
      "\"01/11/2026\",\"000200\",\"0000000001\",\"001\",\"3\",\"0000001\",\"001\",,,\"S99\","
      "\"1\",\"0.00\",\"True\",\r\n";
  EXPECT_EQ(file(QStringLiteral("Historie0000001_001.txt")), expected);
  EXPECT_EQ(data.HistoriePujcky.indexName(), QStringLiteral("DOK"));
  EXPECT_TRUE(zpravy.texty().isEmpty());
}

TEST_F(PujcHistTest, RowsOfAnotherSiteWithTheSameNumberStayOutOfTheSiteHistory) {
  scenario();
  // Rows of other sites that carry this site's loan and return numbers (a
  // number drawn again, data brought in from another branch).
  zap("0000001", "002", "000100", "0000000001", "001", 7);
  zap("0000002", "001", "000100", "0000000002", "002", -6);
  zap("0000002", "001", "000200", "0000000001", "001", 9);
  ASSERT_TRUE(pujc.GetHist(QStringLiteral("0000001"), QStringLiteral("001"), &zpravy));
  QStringList rows;
  for (const His& h : history())
    rows << QStringLiteral("%1 %2 %3 %4 %5%6")
                .arg(h.kav, h.dok, h.ope, QString::number(h.kus), h.odb, h.pob);
  EXPECT_EQ(rows, (QStringList{"000100 0000000001 001 8 0000001001",
                               "000100 0000000001 002 -3 0000001001",
                               "000100 0000000001 003 -1 0000001001",
                               "000100 0000000002 002 -4 0000001001",
                               "000200 0000000001 001 3 0000001001"}));
}

// The rows of the history come in the order in which their first movement
// came: loans, returns, sales; within a kind the documents by number, within
// a document its journal rows in the order they were written, whatever the
// order of the cards. A movement merged into its row adds to it in that
// order too (the sum of fractions depends on it).
TEST_F(PujcHistTest, RowsComeByKindDocumentAndJournalRowAndMergeInThatOrder) {
  header("PUJ", "0000000020", "0000003", "001", QDate(2026, 12, 3));
  header("PUJ", "0000000010", "0000003", "001", QDate(2026, 12, 5));
  header("VRA", "0000000005", "0000003", "001", QDate(2026, 12, 10));
  zap("0000003", "001", "000200", "0000000020", "001", 0.1);
  zap("0000003", "001", "000100", "0000000010", "001", 1);
  zap("0000003", "001", "000100", "0000000020", "001", 0.2);
  zap("0000003", "001", "000200", "0000000020", "001", 0.2);
  zap("0000003", "001", "000200", "0000000005", "002", -0.3);
  zap("0000003", "001", "000200", "0000000020", "001", 0.3);
  ASSERT_TRUE(pujc.GetHist(QStringLiteral("0000003"), QStringLiteral("001"), &zpravy));
  mem::MemTable& his = data.HistoriePujcky;
  his.setIndex(QString());  // the order in which the rows were made
  QStringList rows;
  std::vector<double> kusy;
  for (const His& h : history()) {
    rows << h.kav + QLatin1Char(' ') + h.dok + QLatin1Char(' ') + h.ope;
    kusy.push_back(h.kus);
  }
  EXPECT_EQ(rows, (QStringList{"000100 0000000010 001", "000200 0000000020 001",
                               "000100 0000000020 001", "000200 0000000005 002"}));
  const double merged = (0.1 + 0.2) + 0.3;
  ASSERT_EQ(kusy.size(), 4u);
  EXPECT_EQ(kusy[0], 1.0);
  EXPECT_EQ(kusy[1], merged);
  EXPECT_EQ(kusy[2], 0.2);
  EXPECT_EQ(kusy[3], -0.3);
}

// A document of many cards, each card on several of its rows: one history
// row per card in the order of its first row, its quantities added in row
// order; another document of the same cards, and a return under the same
// number, keep rows of their own.
TEST_F(PujcHistTest, ADocumentOfManyCardsMergesEachCardOnce) {
  header("PUJ", "0000000030", "0000004", "001", QDate(2026, 12, 1));
  header("PUJ", "0000000031", "0000004", "001", QDate(2026, 12, 2));
  header("VRA", "0000000030", "0000004", "001", QDate(2026, 12, 9));
  const int karet = 40;
  auto karta = [](int i) { return QStringLiteral("%1").arg(300 + (i * 7) % karet, 6, 10, QLatin1Char('0')); };
  struct Doklad {
    const char* dok;
    const char* ope;
    double znamenko;
  };
  const Doklad doklady[] = {{"0000000030", "001", 1}, {"0000000031", "001", 1}, {"0000000030", "002", -1}};
  for (int i = 0; i < karet; ++i) addCard(karta(i), {"01"}, QStringLiteral("Díl %1").arg(i));
  std::map<QString, double> soucty;  // "card document code" -> quantity
  QStringList poradi;
  for (int kolo = 0; kolo < 3; ++kolo)
    for (int i = 0; i < karet; ++i)
      for (const Doklad& d : doklady) {
        if (kolo == 2 && i % 3) continue;  // a third row for some cards only
        const double kus = d.znamenko * (i + 1 + kolo * 0.25);
        const QByteArray kav = karta(i).toLatin1();
        zap("0000004", "001", kav.constData(), d.dok, d.ope, kus);
        const QString klic = karta(i) + QLatin1Char(' ') + d.dok + QLatin1Char(' ') + d.ope;
        if (!soucty.count(klic)) soucty[klic] = 0;
        soucty[klic] += kus;
      }
  // Loans first (by document), then returns; within a document by first row.
  for (const Doklad& d : doklady)
    for (int i = 0; i < karet; ++i) poradi << karta(i) + QLatin1Char(' ') + d.dok + QLatin1Char(' ') + d.ope;
  ASSERT_TRUE(pujc.GetHist(QStringLiteral("0000004"), QStringLiteral("001"), &zpravy));
  data.HistoriePujcky.setIndex(QString());  // the order in which the rows were made
  QStringList rows;
  for (const His& h : history()) {
    const QString klic = h.kav + QLatin1Char(' ') + h.dok + QLatin1Char(' ') + h.ope;
    rows << klic;
    EXPECT_EQ(h.kus, soucty[klic]) << klic.toStdString();
  }
  EXPECT_EQ(rows, poradi);
}

TEST_F(PujcHistTest, CardHistoryOverAllSites) {
  scenario();
  ASSERT_TRUE(pujc.GetHistZap(QStringLiteral("000100"), &zpravy));
  const auto h = history();
  ASSERT_EQ(h.size(), 5u);
  struct Want {
    const char *dok, *ope, *pob, *cen;
    QDate dat;
    double kus;
  };
  const Want want[] = {
      {"0000000001", "001", "001", "C", QDate(2026, 11, 1), 8},
      {"0000000001", "002", "001", "C", QDate(2026, 11, 10), -3},
      {"0000000001", "003", "001", "B", QDate(2026, 11, 25), -1},
      {"0000000002", "002", "001", "C", QDate(2026, 11, 20), -4},
      {"0000000003", "001", "002", "D", QDate(2026, 11, 5), 5},
  };
  for (size_t i = 0; i < h.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h[i].kav, QStringLiteral("000100"));
    EXPECT_EQ(h[i].dok, QString::fromLatin1(want[i].dok));
    EXPECT_EQ(h[i].ope, QString::fromLatin1(want[i].ope));
    EXPECT_EQ(h[i].odb, QStringLiteral("0000001"));
    EXPECT_EQ(h[i].pob, QString::fromLatin1(want[i].pob));
    EXPECT_EQ(h[i].cen, QString::fromLatin1(want[i].cen));
    EXPECT_EQ(h[i].dat, want[i].dat);
    EXPECT_DOUBLE_EQ(h[i].kus, want[i].kus);
    EXPECT_FALSE(h[i].man);
    EXPECT_EQ(h[i].ssk, QStringLiteral("S01"));
    EXPECT_DOUBLE_EQ(h[i].cmn, 12.5);
  }
  const QByteArray f = file(QStringLiteral("Rentabilita_000100.txt"));
  EXPECT_TRUE(f.startsWith(headerLine()));
  EXPECT_EQ(f.count("\r\n"), 6);
}

// The card histories of a batch are the ones each card gets alone, and a
// header written while the batch lives is taken as it stands then.
TEST_F(PujcHistTest, CardHistoriesOfABatchAreTheOnesBuiltAlone) {
  scenario();
  zap("0000001", "001", "000100", "0000000009", "001", 4);  // no loan header
  const QString cards[] = {QStringLiteral("000100"), QStringLiteral("000200"),
                           QStringLiteral("009999")};
  std::vector<QByteArray> alone;
  for (const QString& card : cards) {
    ASSERT_TRUE(pujc.GetHistZap(card, &zpravy));
    alone.push_back(file(TDataPujc::RentabilitaSouboru(card)));
  }
  TDataPujc::DavkaHistorii davka(pujc);
  for (size_t i = 0; i < std::size(cards); ++i) {
    QFile::remove(QDir(documents()).filePath(TDataPujc::RentabilitaSouboru(cards[i])));
    ASSERT_TRUE(pujc.GetHistZap(cards[i], &zpravy));
    EXPECT_EQ(file(TDataPujc::RentabilitaSouboru(cards[i])), alone[i]) << cards[i].toStdString();
  }
  EXPECT_EQ(history().size(), 0u);  // the unknown card, built last

  // A return dated anew and a loan added meanwhile.
  db::Table vra(data.database(), QStringLiteral("VRA"));
  ASSERT_TRUE(vra.open());
  vra.setIndex(QStringLiteral("DO1"));
  ASSERT_TRUE(vra.findKey({QStringLiteral("0000000002")}));
  vra.edit();
  vra["HLA_DVS"] = QDate(2026, 11, 21);
  ASSERT_TRUE(vra.post()) << vra.lastError().toStdString();
  header("PUJ", "0000000004", "0000001", "001", QDate(2026, 11, 30), "E");
  zap("0000001", "001", "000100", "0000000004", "001", 2);
  ASSERT_TRUE(pujc.GetHistZap(cards[0], &zpravy));
  std::map<QString, His> byDocument;
  for (const His& h : history()) byDocument[h.dok + h.ope] = h;
  ASSERT_EQ(byDocument.size(), 6u);
  EXPECT_EQ(byDocument[QStringLiteral("0000000002002")].dat, QDate(2026, 11, 21));
  EXPECT_EQ(byDocument[QStringLiteral("0000000004001")].dat, QDate(2026, 11, 30));
  EXPECT_EQ(byDocument[QStringLiteral("0000000004001")].cen, QStringLiteral("E"));
  EXPECT_DOUBLE_EQ(byDocument[QStringLiteral("0000000004001")].kus, 2);
  EXPECT_EQ(byDocument[QStringLiteral("0000000001001")].dat, QDate(2026, 11, 1));
}

// Rows read ahead key by key: each key gets its rows in index order
// whether its run starts at it or it lies inside one, a key without rows
// none, a key before the run or a write since starts a new run.
TEST_F(PujcHistTest, RowsReadAheadByKeyAreTheRowsOfEachKey) {
  addCard("000300", {"01"}, QStringLiteral("Stojka"));
  addCard("000500", {"01"}, QStringLiteral("Spona"));
  zap("0000001", "001", "000100", "0000000001", "001", 1);
  zap("0000002", "001", "000100", "0000000002", "001", 2);
  zap("0000001", "001", "000100", "0000000003", "001", 3);
  zap("0000001", "001", "000300", "0000000004", "001", 4);
  zap("0000001", "001", "000500", "0000000005", "001", 5);
  db::Table t(data.database(), QStringLiteral("ZAP"));
  ASSERT_TRUE(t.open());
  t.setIndex(QStringLiteral("KAO"));
  RadkyKlicu r(t, {QStringLiteral("ZAP_DOK"), QStringLiteral("ZAP_KUS")}, 2);  // runs of two rows
  auto doklady = [&](const char* kav) {
    QStringList d;
    for (const QVariantList& v : r.radky(QString::fromLatin1(kav))) d << v[0].toString();
    return d.join(QLatin1Char(','));
  };
  // In the index's order: customer, site, row.
  EXPECT_EQ(doklady("000100"), "0000000001,0000000003,0000000002");
  EXPECT_EQ(doklady("000200"), "");  // between two cards with rows
  EXPECT_EQ(doklady("000300"), "0000000004");
  EXPECT_EQ(doklady("000100"), "0000000001,0000000003,0000000002");  // back: a new run
  EXPECT_EQ(doklady("000500"), "0000000005");
  EXPECT_EQ(doklady("009999"), "");  // past the last key
  // A row written meanwhile is there at the next question.
  zap("0000003", "001", "000500", "0000000006", "001", 6);
  EXPECT_EQ(doklady("000500"), "0000000005,0000000006");
  EXPECT_DOUBLE_EQ(r.radky(QStringLiteral("000500")).back()[1].toDouble(), 6);
}

TEST_F(PujcHistTest, RowWhoseHeaderIsMissingIsSkippedInTheCardHistory) {
  zap("0000001", "001", "000100", "0000000009", "001", 4);  // no loan header
  ASSERT_TRUE(pujc.GetHistZap(QStringLiteral("000100"), &zpravy));
  EXPECT_TRUE(history().empty());
}

TEST_F(PujcHistTest, EmptyHistoriesAreStillSaved) {
  scenario();
  ASSERT_TRUE(pujc.GetHist(QStringLiteral("0000002"), QStringLiteral("001"), &zpravy));
  EXPECT_TRUE(history().empty());
  EXPECT_EQ(file(QStringLiteral("Historie0000002_001.txt")), headerLine());
  ASSERT_TRUE(pujc.GetHistZap(QStringLiteral("009999"), &zpravy));  // no such card
  EXPECT_EQ(file(QStringLiteral("Rentabilita_009999.txt")), headerLine());
}

TEST_F(PujcHistTest, RebuildReplacesTheLastHistory) {
  scenario();
  ASSERT_TRUE(pujc.GetHist(QStringLiteral("0000001"), QStringLiteral("001"), &zpravy));
  ASSERT_TRUE(pujc.GetHist(QStringLiteral("0000001"), QStringLiteral("002"), &zpravy));
  const auto h = history();
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].dok, QStringLiteral("0000000003"));
  EXPECT_DOUBLE_EQ(h[0].kus, 5);
}

// A history built again after the journal changed has the change, in its
// rows and its file, and one built for another site in between none of that
// site's rows.
TEST_F(PujcHistTest, AHistoryBuiltAgainAfterAJournalChangeHasIt) {
  scenario();
  const QString odb = QStringLiteral("0000001");
  ASSERT_TRUE(pujc.GetHist(odb, QStringLiteral("001"), &zpravy));
  ASSERT_TRUE(pujc.GetHist(odb, QStringLiteral("002"), &zpravy));
  zap("0000001", "001", "000200", "0000000001", "001", 4);   // 3 + 4 of the loan
  zap("0000001", "001", "000200", "0000000002", "002", -1);  // a card new to that return
  ASSERT_TRUE(pujc.GetHist(odb, QStringLiteral("001"), &zpravy));
  std::map<QString, double> kusy;
  for (const His& h : history()) {
    EXPECT_EQ(h.pob, QStringLiteral("001"));
    kusy[h.kav + QLatin1Char(' ') + h.dok + QLatin1Char(' ') + h.ope] = h.kus;
  }
  EXPECT_EQ(kusy, (std::map<QString, double>{{"000100 0000000001 001", 8},
                                             {"000100 0000000001 002", -3},
                                             {"000100 0000000001 003", -1},
                                             {"000100 0000000002 002", -4},
                                             {"000200 0000000001 001", 7},
                                             {"000200 0000000002 002", -1}}));
  const QByteArray f = file(QStringLiteral("Historie0000001_001.txt"));
  EXPECT_TRUE(f.contains("\"01/11/2026\",\"000200\",\"0000000001\",\"001\",\"7\","));
  EXPECT_TRUE(f.contains("\"20/11/2026\",\"000200\",\"0000000002\",\"002\",\"-1\","));
  EXPECT_TRUE(zpravy.texty().isEmpty());
}

TEST_F(PujcHistTest, SharedTablesStayWhereTheCallerLeftThem) {
  scenario();
  ASSERT_TRUE(pujc.OpenffPuj(0, QStringLiteral("DO1")));
  ASSERT_TRUE(pujc.ffPujcky.findKey({QStringLiteral("0000000003")}));
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("NAC")));
  ASSERT_TRUE(pujc.GetHist(QStringLiteral("0000001"), QStringLiteral("001"), &zpravy));
  ASSERT_TRUE(pujc.GetHistZap(QStringLiteral("000100"), &zpravy));
  EXPECT_TRUE(pujc.ffPujcky.active());
  EXPECT_EQ(pujc.ffPujcky.indexName(), QStringLiteral("DO1"));
  EXPECT_EQ(pujc.ffPujcky["HLA_DO1"].asString(), QStringLiteral("0000000003"));
  EXPECT_FALSE(pujc.ffZapVratky.active());
  EXPECT_FALSE(data.ffZapujDen.active());
  EXPECT_EQ(data.ffSortiment.indexName(), QStringLiteral("NAC"));
}

struct NameCase {
  const char *odb, *pob, *name;
};

TEST_F(PujcHistTest, FileNamesStayInTheDocumentsFolder) {
  const NameCase cases[] = {
      {"0000001", "001", "Historie0000001_001.txt"},
      {"../../x", "0/1", "Historie.._.._x_0_1.txt"},
      {" A\\B ", "C:", "HistorieA_B_C_.txt"},
      {"a*b?\"c", "<|>", "Historiea_b__c____.txt"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.odb);
    const QString odb = QString::fromLatin1(c.odb), pob = QString::fromLatin1(c.pob);
    EXPECT_EQ(TDataPujc::HistorieSouboru(odb, pob), QString::fromLatin1(c.name));
    ASSERT_TRUE(pujc.GetHist(odb, pob, &zpravy));
    EXPECT_TRUE(QFile::exists(QDir(documents()).filePath(QString::fromLatin1(c.name))));
  }
  EXPECT_EQ(TDataPujc::RentabilitaSouboru(QStringLiteral("../01")),
            QStringLiteral("Rentabilita_.._01.txt"));
  // Nothing was written beside or above the documents folder.
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("home"))).entryList(QDir::Files), QStringList());
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.txt")}, QDir::Files), QStringList());
}

TEST_F(PujcHistTest, UnwritableFileIsReported) {
  scenario();
  QDir().mkpath(documents());
  // A folder in the place of the file.
  ASSERT_TRUE(QDir(documents()).mkdir(QStringLiteral("Historie0000001_001.txt")));
  EXPECT_FALSE(pujc.GetHist(QStringLiteral("0000001"), QStringLiteral("001"), &zpravy));
  EXPECT_EQ(zpravy.texty().size(), 1);
  EXPECT_EQ(history().size(), 5u) << "the history itself is built";
}

// A table of the history that cannot be opened is named with the store's
// reason; nothing is built or written, and the history built before is
// not left to be taken for this one.
TEST_F(PujcHistTest, ATableThatCannotBeOpenedIsNamedAndNothingIsBuilt) {
  scenario();
  ASSERT_TRUE(pujc.GetHistZap(QStringLiteral("000100"), &zpravy));
  ASSERT_TRUE(QFile::remove(QDir(documents()).filePath(QStringLiteral("Rentabilita_000100.txt"))));
  ASSERT_FALSE(history().empty());
  const QString fao = ZtratTabulku(data.database(), dir.path(), QStringLiteral("FAO"));
  const struct {
    const char* jak;
    std::function<bool()> build;
    const char* soubor;
  } cases[] = {
      {"site", [&] { return pujc.GetHist(QStringLiteral("0000001"), QStringLiteral("001"), &zpravy); },
       "Historie0000001_001.txt"},
      {"card", [&] { return pujc.GetHistZap(QStringLiteral("000100"), &zpravy); }, "Rentabilita_000100.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jak);
    zpravy.clear();
    EXPECT_FALSE(c.build());
    const QStringList texty = zpravy.texty();
    ASSERT_EQ(texty.size(), 1) << texty.join('|').toStdString();
    EXPECT_TRUE(texty[0].startsWith(QString::fromUtf8("Tabulku %1 nelze otevřít: ").arg(fao)))
        << texty[0].toStdString();
    EXPECT_GT(texty[0].size(), QString::fromUtf8("Tabulku %1 nelze otevřít: ").arg(fao).size())
        << "the store's reason follows";
    EXPECT_TRUE(history().empty());
    EXPECT_FALSE(QFile::exists(QDir(documents()).filePath(QString::fromLatin1(c.soubor))));
  }
}

}  // namespace
