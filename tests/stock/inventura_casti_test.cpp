// The long steps of a stocktaking stored in short parts, on both engines,
// with stations that are processes of their own: while one station closes
// a stocktaking of many cards the other one's loans pass, none refused,
// and the closing posts what a station alone posts; a closing or an import
// ended at once (as kill -9 ends it) between its parts or inside one
// leaves the document open and consistent, and running it again finishes
// it with every difference posted, and every card's line written, once.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <memory>
#include <vector>

#include "core/pohyby.h"
#include "core/dlouhe_kroky.h"
#include "stock/inventura_import.h"
#include "tests/support/deniky.h"
#include "tests/support/stanice_fixture.h"

namespace {

const QString kDoklad = QStringLiteral("0000000008");
constexpr int kKaret = 240;

// Card i: "3" followed by i in five digits. Variants 01 (and 02 on even
// cards) with stock; the count of line i differs from its record by the
// rule of radek().
QString karta(int i) { return QStringLiteral("3%1").arg(i, 5, 10, QLatin1Char('0')); }
bool dveVarianty(int i) { return i % 2 == 0; }
double zasoba01(int i) { return 5 + i % 7; }
constexpr double kZasoba02 = 3;
double cena(int i, const char* ind) { return (ind[1] == '1' ? 2.0 : 4.0) + i % 4; }
double dan(int i) { return i % 3 == 0 ? 19.0 : i % 3 == 1 ? 5.0 : 0.0; }

class InventuraCasti : public SeStanicemi {
 protected:
  void SetUp() override {
    SeStanicemi::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db::Transaction tx(data.database());
    ASSERT_TRUE(tx.ok());
    for (int i = 0; i < kKaret; ++i) {
      const QString kav = karta(i);
      QStringList inds{QStringLiteral("01")};
      if (dveVarianty(i)) inds << QStringLiteral("02");
      addCard(kav, inds, QStringLiteral("Panel %1").arg(i), 10.0 + i % 5, dan(i));
      for (const QString& ind : inds) {
        setFields(QStringLiteral("SKL"), {kav, ind}, {{"SKL_SNC", cena(i, ind == "01" ? "01" : "02")}});
        ASSERT_TRUE(data.ZapisPohybuVar(kav, ind, QStringLiteral("P1"), pohyby::OpeDodavka,
                                        10.0 + i % 5, dan(i),
                                        ind == QLatin1String("01") ? zasoba01(i) : kZasoba02));
      }
    }
    // The card the other station lends, and the loan its items belong to.
    addCard(QStringLiteral("900001"), {QStringLiteral("01")}, QStringLiteral("Lešení"), 1, 19);
    pujckaStavby();
    put("IHL", {{"HLA_DO1", kDoklad}, {"HLA_DAT", text::Clock::today()}, {"HLA_REF", QStringLiteral("TS")}});
    ASSERT_TRUE(tx.commit()) << data.database().lastError().toStdString();
  }
  void TearDown() override {
    kroky::NastavMiruCasti(0);
    SeStanicemi::TearDown();
  }

  // A station started with op; it has said "ready".
  std::unique_ptr<QProcess> station(const QStringList& op) {
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(DRAVIX_INVENTURA_STANICE), connection() + op);
    EXPECT_TRUE(p->waitForStarted(10000)) << p->errorString().toStdString();
    while (!p->canReadLine() && p->state() == QProcess::Running) p->waitForReadyRead(1000);
    EXPECT_EQ(p->readLine().trimmed(), "ready") << p->readAllStandardError().toStdString();
    return p;
  }
  static void tell(QProcess& p, const char* word) {
    p.write(word);
    p.write("\n");
    EXPECT_TRUE(p.waitForBytesWritten(10000));
  }
  // What the station said last; killed: whether it ended by the signal.
  static QString finish(QProcess& p, bool killed = false) {
    EXPECT_TRUE(p.waitForFinished(180000));
    if (killed) {
      EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardOutput().toStdString();
    } else {
      EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(p.readAll()).trimmed();
  }
  // A step run by a station of its own; what it said.
  QString run(const QStringList& op, bool killed = false) {
    auto p = station(op);
    tell(*p, "go");
    return finish(*p, killed);
  }

  // The document's lines through the import of all items, then counted:
  // line i equal to its record (i % 4 == 0), 2 short (1), 1 over (2), or
  // short of one piece more than the card holds (3: the remainder no
  // variant can take).
  void countedDocument() {
    ASSERT_EQ(run({QStringLiteral("import"), kDoklad, QStringLiteral("0")}).section(' ', 0, 0), "ok");
    db::Transaction tx(data.database());
    db::Table ipl(data.database(), QStringLiteral("IPL"));
    ASSERT_TRUE(ipl.open());
    ipl.setIndex(QStringLiteral("KAV"));
    double pca = 0;
    for (int i = 0; i < kKaret; ++i) {
      ASSERT_TRUE(ipl.findKey({kDoklad, karta(i)})) << i;
      const double sta = ipl["IPO_STA"].asFloat();
      const double d[] = {0, -2, 1, -(sta + 1)};
      ipl.edit();
      ipl["IPO_SKL"] = sta + d[i % 4];
      ASSERT_TRUE(ipl.post());
      pca += ipl["IPO_DIP"].asFloat();
    }
    db::Table ihl(data.database(), QStringLiteral("IHL"));
    ASSERT_TRUE(ihl.open());
    ihl.setIndex(QStringLiteral("DO1"));
    ASSERT_TRUE(ihl.findKey({kDoklad}));
    ihl.edit();
    ihl["HLA_PCA"] = pca;
    ASSERT_TRUE(ihl.post());
    ASSERT_TRUE(tx.commit());
  }

  // What the closing posts on card i: "card/variant pieces" rows.
  static QStringList posted(int i) {
    const QString kav = karta(i);
    switch (i % 4) {
      case 1: return {QStringLiteral("010 %1/01 -2").arg(kav)};
      case 2: return {QStringLiteral("010 %1/%2 1").arg(kav, dveVarianty(i) ? "02" : "01")};
      case 3: {
        QStringList r{QStringLiteral("010 %1/01 %2").arg(kav).arg(-zasoba01(i))};
        if (dveVarianty(i)) r << QStringLiteral("010 %1/02 %2").arg(kav).arg(-kZasoba02);
        return r;
      }
      default: return {};
    }
  }
  // The header's purchase total of the cards posted.
  static double purchase(int i) {
    switch (i % 4) {
      case 1: return -2 * cena(i, "01");
      case 2: return cena(i, dveVarianty(i) ? "02" : "01");
      case 3: return -zasoba01(i) * cena(i, "01") - (dveVarianty(i) ? kZasoba02 * cena(i, "02") : 0);
      default: return 0;
    }
  }

  QSet<QString> postedLines() {
    QSet<QString> r;
    db::Table ipl(data.database(), QStringLiteral("IPL"));
    EXPECT_TRUE(ipl.open());
    ipl.setIndex(QStringLiteral("KAV"));
    ipl.setRange({kDoklad}, {kDoklad});
    for (ipl.first(); !ipl.eof(); ipl.next())
      if (ipl["IPO_EDT"].asBoolean()) r.insert(ipl["IPO_KAV"].asString());
    return r;
  }
  Values header() {
    db::Table t(data.database(), QStringLiteral("IHL"));
    EXPECT_TRUE(t.open());
    t.setIndex(QStringLiteral("DO1"));
    return t.findKey({kDoklad}) ? rowValues(t) : Values{};
  }
  double lineDifferences() {
    db::Table t(data.database(), QStringLiteral("IPL"));
    EXPECT_TRUE(t.open());
    t.setIndex(QStringLiteral("KAV"));
    t.setRange({kDoklad}, {kDoklad});
    double s = 0;
    for (t.first(); !t.eof(); t.next()) s += t["IPO_DIP"].asFloat();
    return s;
  }

  // The stored closing agrees with the lines it marks posted: their
  // differences in the journal once each, in card order, the header's
  // totals theirs, "Dif. PC" the sum of the lines. How many are posted.
  int closingAgrees(bool closed) {
    const QSet<QString> hotove = postedLines();
    QStringList ocekavano;
    double nca = 0, z22 = 0, z05 = 0, z00 = 0;
    for (int i = 0; i < kKaret; ++i) {
      if (!hotove.contains(karta(i))) continue;
      ocekavano << posted(i);
      (dan(i) == 19 ? z22 : dan(i) == 5 ? z05 : z00) += purchase(i);
      nca += purchase(i);
    }
    EXPECT_EQ(deniky::Skladovy(data.database(), "DEN", kDoklad, false), ocekavano);
    const Values h = header();
    EXPECT_NEAR(h["HLA_NCA"].toDouble(), nca, 1e-6);
    EXPECT_NEAR(h["HLA_Z22"].toDouble(), z22, 1e-6);
    EXPECT_NEAR(h["HLA_D22"].toDouble(), z22 * 0.19, 1e-6);
    EXPECT_NEAR(h["HLA_Z05"].toDouble(), z05, 1e-6);
    EXPECT_NEAR(h["HLA_Z00"].toDouble(), z00, 1e-6);
    EXPECT_NEAR(h["HLA_PCA"].toDouble(), lineDifferences(), 1e-6);
    EXPECT_EQ(h["HLA_EDT"].toBool(), closed);
    if (closed) {
      EXPECT_EQ(hotove.size(), kKaret + 1);  // the lent card's line too
    }
    return int(hotove.size());
  }

  // Every card has its line once, each with a state row per variant, and
  // "Dif. PC" is the sum of the lines. How many lines there are.
  int importAgrees(const QString& cislo) {
    db::Table ipl(data.database(), QStringLiteral("IPL"));
    db::Table ips(data.database(), QStringLiteral("IPS"));
    EXPECT_TRUE(ipl.open() && ips.open());
    ipl.setIndex(QStringLiteral("KAV"));
    ipl.setRange({cislo}, {cislo});
    QStringList karty;
    double pca = 0;
    for (ipl.first(); !ipl.eof(); ipl.next()) {
      karty << ipl["IPO_KAV"].asString();
      pca += ipl["IPO_DIP"].asFloat();
    }
    EXPECT_EQ(QSet<QString>(karty.begin(), karty.end()).size(), karty.size()) << "a card twice";
    ips.setIndex(QStringLiteral("KAV"));
    ips.setRange({cislo}, {cislo});
    QMap<QString, int> stavu;
    for (ips.first(); !ips.eof(); ips.next()) ++stavu[ips["IPS_KAV"].asString()];
    for (const QString& k : karty) {
      const int i = k.mid(1).toInt();
      if (k.startsWith(QLatin1Char('9'))) EXPECT_EQ(stavu.value(k), 1);
      else EXPECT_EQ(stavu.value(k), dveVarianty(i) ? 2 : 1) << k.toStdString();
    }
    EXPECT_EQ(stavu.size(), karty.size()) << "states without their line";
    db::Table t(data.database(), QStringLiteral("IHL"));
    EXPECT_TRUE(t.open());
    t.setIndex(QStringLiteral("DO1"));
    EXPECT_TRUE(t.findKey({cislo}));
    EXPECT_NEAR(t["HLA_PCA"].asFloat(), pca, 1e-6);
    if (!karty.isEmpty()) {
      EXPECT_EQ(t["HLA_TYP"].asString(), QStringLiteral("002"));
    }
    return int(karty.size());
  }
};

TEST_P(InventuraCasti, WhileOneStationClosesTheOthersLoansPassAndTheResultIsOneStations) {
  countedDocument();
  if (HasFatalFailure()) return;
  // The loans wait far less for the writer lock than a station's 10 s.
  auto pujcky = station({QStringLiteral("pujcky"), QStringLiteral("0000001"), QStringLiteral("001"),
                         QStringLiteral("900001"), QStringLiteral("2000")});
  auto uzaverka = station({QStringLiteral("uzavri"), kDoklad, QStringLiteral("3"), QStringLiteral("10")});
  tell(*pujcky, "go");
  tell(*uzaverka, "go");
  const QString uzavreno = finish(*uzaverka);
  tell(*pujcky, "stop");
  const QString pujceno = finish(*pujcky);
  ASSERT_TRUE(uzavreno.startsWith(QStringLiteral("ok "))) << uzavreno.toStdString();
  EXPECT_EQ(uzavreno.section(' ', 1, 1).toInt(), (kKaret + 1 + 9) / 10);
  // Loans were stored between the closing's first part and its last.
  EXPECT_GT(uzavreno.section(' ', 3, 3).toInt(), uzavreno.section(' ', 2, 2).toInt())
      << uzavreno.toStdString();
  ASSERT_TRUE(pujceno.startsWith(QStringLiteral("ok "))) << pujceno.toStdString();
  const int pujcek = pujceno.section(' ', 1).toInt();
  EXPECT_GE(pujcek, 5);
  EXPECT_DOUBLE_EQ(loanSum(QStringLiteral("0000001"), QStringLiteral("001"), QStringLiteral("900001")),
                   pujcek);
  EXPECT_EQ(closingAgrees(true), kKaret + 1);
  EXPECT_EQ(storeCheck(), "");
}

TEST_P(InventuraCasti, AClosingEndedAtAnyPointIsFinishedByRunningItAgainPostingEachDifferenceOnce) {
  countedDocument();
  if (HasFatalFailure()) return;
  // Parts of 7 lines: 35 of them (the lent card has its line too). Each round ends its run at a point of its
  // own; what the earlier rounds stored is not posted again.
  const QStringList body[] = {{"po", "1"}, {"v", "1", "4"}, {"po", "3"}, {"v", "2", "7"}, {"po", "1"}};
  int hotovo = 0;
  for (const QStringList& kde : body) {
    SCOPED_TRACE(kde.join(' ').toStdString());
    run(QStringList{QStringLiteral("uzavri"), kDoklad, QStringLiteral("3"), QStringLiteral("7")} + kde,
        true);
    const int nyni = closingAgrees(false);
    EXPECT_GE(nyni, hotovo);
    // Killed after part K: K parts of 7 lines stored; inside part K: K - 1.
    const int casti = kde[1].toInt() - (kde[0] == QLatin1String("po") ? 0 : 1);
    EXPECT_EQ(nyni, hotovo + 7 * casti);
    hotovo = nyni;
  }
  EXPECT_EQ(run({QStringLiteral("uzavri"), kDoklad, QStringLiteral("3"), QStringLiteral("7")})
                .section(' ', 0, 1),
            QStringLiteral("ok %1").arg((kKaret + 1 - hotovo + 6) / 7));
  EXPECT_EQ(closingAgrees(true), kKaret + 1);
  EXPECT_EQ(storeCheck(), "");
  // Closed: a further run posts nothing.
  const QString znovu = run({QStringLiteral("uzavri"), kDoklad, QStringLiteral("3"), QStringLiteral("7")});
  EXPECT_TRUE(znovu.contains(QString::fromUtf8("inventura je již uzavřena"))) << znovu.toStdString();
  EXPECT_EQ(closingAgrees(true), kKaret + 1);
}

TEST_P(InventuraCasti, AnImportEndedAtAnyPointIsFinishedByRunningItAgainWritingEachLineOnce) {
  const QStringList body[] = {{"po", "1"}, {"v", "2", "5"}, {"po", "2"}, {"v", "1", "1"}};
  int radku = 0;
  for (const QStringList& kde : body) {
    SCOPED_TRACE(kde.join(' ').toStdString());
    run(QStringList{QStringLiteral("import"), kDoklad, QStringLiteral("9")} + kde, true);
    const int nyni = importAgrees(kDoklad);
    const int casti = kde[1].toInt() - (kde[0] == QLatin1String("po") ? 0 : 1);
    EXPECT_EQ(nyni, radku + 9 * casti);
    radku = nyni;
  }
  EXPECT_TRUE(run({QStringLiteral("import"), kDoklad, QStringLiteral("9")}).startsWith("ok "));
  EXPECT_EQ(importAgrees(kDoklad), kKaret + 1);
  EXPECT_FALSE(header()["HLA_EDT"].toBool());
  // Once more: every card has its line, nothing is added.
  EXPECT_EQ(run({QStringLiteral("import"), kDoklad, QStringLiteral("9")}), QStringLiteral("ok 1"));
  EXPECT_EQ(importAgrees(kDoklad), kKaret + 1);
  EXPECT_EQ(storeCheck(), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, InventuraCasti, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
