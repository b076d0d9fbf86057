// Long steps run in parts while another station posts loans, each station
// a process of its own at one moment: every part holds the writer lock a
// while longer than it would (so the stations meet inside the parts), the
// loan station waits for the lock a good deal less than the whole step
// takes and never more than a few parts. None of its loans is refused,
// none is lost, and the step ends as on one station. And the rebuild of a
// card's figures, which walks the card's journal without the writer lock,
// while another station posts to that card. On both engines.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/pohyby.h"
#include "tests/support/stanice_fixture.h"
#include "tests/transfer/vydejka.h"

namespace {

const QString kKarta = QStringLiteral("000123");

class DlouheKroky : public SeStanicemi {
 protected:
  void SetUp() override {
    SeStanicemi::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    put("CIS", {{"CIS_PPU", QStringLiteral("0")}, {"CIS_EXP", text::Clock::today().addDays(-2)}});
    put("ORG", {{"ORG_KOD", QStringLiteral("0002")}, {"ORG_NAC", QStringLiteral("Brno")}});
    addCard(kKarta, {QStringLiteral("01"), QStringLiteral("02")}, QStringLiteral("Panel 120"),
            100.0, 19.0);
    for (const char* ind : {"01", "02"})
      setFields(QStringLiteral("SKL"), {kKarta, QString::fromLatin1(ind)},
                {{"SKL_STP", 1000.0}, {"SKL_POP", 1000.0}});
    setFields(QStringLiteral("SOR"), {kKarta}, {{"SOR_MAJ", 2000.0}});
    pujckaStavby();
  }

  // The loan station and the step's station at once; the loans stop once
  // the step has ended. What each said.
  std::pair<QString, QString> atOnce(const QStringList& krok, const QString& karta = kKarta) {
    QProcess pujcky, stanice;
    pujcky.start(QStringLiteral(DRAVIX_KROKY_STANICE),
                 connection() + QStringList{"pujcky", "0000001", "001", karta, "3000"});
    stanice.start(QStringLiteral(DRAVIX_KROKY_STANICE), connection() + QStringList{"krok"} + krok);
    for (QProcess* p : {&pujcky, &stanice}) {
      EXPECT_TRUE(p->waitForStarted(10000));
      while (!p->canReadLine() && p->state() == QProcess::Running) p->waitForReadyRead(1000);
      EXPECT_EQ(p->readLine().trimmed(), "ready") << p->readAllStandardError().toStdString();
    }
    for (QProcess* p : {&pujcky, &stanice}) {
      p->write("go\n");
      EXPECT_TRUE(p->waitForBytesWritten(10000));
    }
    EXPECT_TRUE(stanice.waitForFinished(120000));
    pujcky.write("stop\n");
    EXPECT_TRUE(pujcky.waitForBytesWritten(10000));
    EXPECT_TRUE(pujcky.waitForFinished(120000));
    for (QProcess* p : {&pujcky, &stanice})
      EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    return {QString::fromUtf8(pujcky.readAll()).trimmed(),
            QString::fromUtf8(stanice.readAll()).trimmed()};
  }

  // The step's station alone, to its end or to its kill; its exit and
  // what it said.
  std::pair<bool, QString> alone(const QStringList& krok) {
    QProcess stanice;
    stanice.start(QStringLiteral(DRAVIX_KROKY_STANICE), connection() + QStringList{"krok"} + krok);
    EXPECT_TRUE(stanice.waitForStarted(10000));
    while (!stanice.canReadLine() && stanice.state() == QProcess::Running) stanice.waitForReadyRead(1000);
    EXPECT_EQ(stanice.readLine().trimmed(), "ready") << stanice.readAllStandardError().toStdString();
    stanice.write("go\n");
    EXPECT_TRUE(stanice.waitForBytesWritten(10000));
    EXPECT_TRUE(stanice.waitForFinished(120000));
    const bool killed = stanice.exitStatus() == QProcess::CrashExit;
    return {killed, QString::fromUtf8(stanice.readAll()).trimmed()};
  }

  // Reservations 1..n of the site, active and expired yesterday, of 2
  // pieces of the card each.
  void prosleRezervace(int n) {
    for (int i = 1; i <= n; ++i) {
      const QString cislo = QString::number(i).rightJustified(10, QLatin1Char('0'));
      put("PBL", {{"HLA_DO1", cislo}, {"HLA_EXP", text::Clock::today().addDays(-1)},
                  {"HLA_PRN", true}, {"HLA_ODB", QStringLiteral("0000001")},
                  {"HLA_ODP", QStringLiteral("001")}});
      put("PBP", {{"BLO_DOK", cislo}, {"BLO_KAV", kKarta}, {"BLO_KUS", 2.0}});
    }
    setFields(QStringLiteral("SOR"), {kKarta}, {{"SOR_PBL", 2.0 * n}});
  }

  double pole(const char* klic, const QVariantList& key, const char* field) {
    db::Table t(data.database(), QString::fromLatin1(klic));
    if (!t.open()) return -1;
    t.setIndex(QStringLiteral("KAV"));
    return t.findKey(key) ? t[QString::fromLatin1(field)].asFloat() : -1;
  }
  QString soubor(const QStringList& r) {
    const QString s = dir.filePath(QStringLiteral("prenos.xml"));
    QFile f(s);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + r.join('\n') + '\n')
                .toUtf8());
    return s;
  }

  // The transfer file of the issue note doklad from branch 0002, of lines
  // 1..n of variant 02 of the card, line i of i pieces (its header
  // announcing six).
  QString vydejka(const QString& doklad, int n) { return soubor(VydejkaPanelu(doklad, "02", n, 6)); }
};

TEST_P(DlouheKroky, AnotherStationsLoansPassBetweenTheParts) {
  const int n = 6;
  struct Case {
    const char* name;
    std::function<QStringList()> pripravit;  // the step's arguments
    std::function<void()> over;              // the step's result
  };
  const std::vector<Case> cases = {
      {"the daily expiry of reservations",
       [&] {
         prosleRezervace(n);
         return QStringList{"expirace", "1", "40"};
       },
       [&] {
         db::Table h(data.database(), QStringLiteral("PBL"));
         ASSERT_TRUE(h.open());
         for (h.first(); !h.eof(); h.next()) EXPECT_FALSE(h["HLA_PRN"].asBoolean());
         EXPECT_DOUBLE_EQ(pole("SOR", {kKarta}, "SOR_PBL"), 0.0);
       }},
      {"an issue note of many lines received",
       [&] {
         return QStringList{"import", "1", "40", vydejka(QStringLiteral("0000000042"), n)};
       },
       [&] {
         EXPECT_EQ(rowCount(QStringLiteral("PPU")), 1);
         EXPECT_DOUBLE_EQ(pole("SKL", {kKarta, QStringLiteral("02")}, "SKL_STP"),
                          1000.0 + n * (n + 1) / 2);
         db::Table h(data.database(), QStringLiteral("PPU"));
         ASSERT_TRUE(h.open());
         h.first();
         EXPECT_DOUBLE_EQ(h["HLA_PCA"].asFloat(), 100.0 * n * (n + 1) / 2);
       }},
      {"a catalogue of many cards",
       [&] {
         QStringList r = {R"(<DOKLAD TYP="Sor"  VERZE="1.00" >)"};
         for (int i = 1; i <= n; ++i)
           r << QStringLiteral(R"(  <KARTA KAV="%1" NAC="Karta" PC1="10" DAN="21" BAL="1">)")
                    .arg(900 + i, 6, 10, QLatin1Char('0'))
             << "  </KARTA>";
         r << "</DOKLAD>";
         return QStringList{"import", "1", "40", soubor(r)};
       },
       [&] { EXPECT_EQ(rowCount(QStringLiteral("SOR")), 1 + n); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double pujceno = pole("SOR", {kKarta}, "SOR_PUJ");
    const QStringList krok = c.pripravit();
    const auto [pujcky, stanice] = atOnce(krok);
    ASSERT_TRUE(stanice.startsWith(QStringLiteral("ok "))) << stanice.toStdString();
    EXPECT_GE(stanice.mid(3).toInt(), n);  // in parts
    ASSERT_TRUE(pujcky.startsWith(QStringLiteral("ok "))) << pujcky.toStdString();
    const int pujcek = pujcky.mid(3).toInt();
    EXPECT_GE(pujcek, 1);
    // Nothing lost: every loan posted is on the card.
    EXPECT_DOUBLE_EQ(pole("SOR", {kKarta}, "SOR_PUJ"), pujceno + pujcek);
    c.over();
    EXPECT_EQ(storeCheck(), std::string());
  }
}

// A step's station killed (SIGKILL) right after one of its parts commits,
// then the step run again: what the killed run did stays, done once, and
// the rerun finishes the rest. The receipt's and the open loans' rerun is
// the file chosen again; the expiry's is the next day's run (its killed run keeps the day
// it claimed, so the test moves the day of the last run back by one).
TEST_P(DlouheKroky, AStepKilledAfterAPartIsFinishedOnceByItsRerun) {
  const int n = 6;
  auto soucetHlavicek = [&] {
    db::Table h(data.database(), QStringLiteral("PPU"));
    EXPECT_TRUE(h.open());
    double c = 0;
    for (h.first(); !h.eof(); h.next()) c += h["HLA_PCA"].asFloat();
    return c;
  };
  // The header is part 1, each line a part of its own after it.
  for (const int k : {1, 3}) {
    SCOPED_TRACE(testing::Message() << "receipt killed after part " << k);
    const double stp = pole("SKL", {kKarta, QStringLiteral("02")}, "SKL_STP");
    const qint64 hlavicek = rowCount(QStringLiteral("PPU")), radku = rowCount(QStringLiteral("DEP"));
    const double celkem = soucetHlavicek();
    const QString f = vydejka(QStringLiteral("00000000%1").arg(40 + k), n);
    const auto [zabita, rekla] = alone({"import", "1", "0", f, QStringLiteral("zabit=%1").arg(k)});
    ASSERT_TRUE(zabita) << rekla.toStdString();
    EXPECT_EQ(rowCount(QStringLiteral("DEP")), radku + k - 1);  // the lines of the parts committed
    const auto [znovu, rekla2] = alone({"import", "1", "0", f});
    ASSERT_FALSE(znovu);
    ASSERT_TRUE(rekla2.startsWith(QStringLiteral("ok "))) << rekla2.toStdString();
    EXPECT_EQ(rowCount(QStringLiteral("PPU")), hlavicek + 1);
    EXPECT_EQ(rowCount(QStringLiteral("DEP")), radku + n);
    EXPECT_DOUBLE_EQ(pole("SKL", {kKarta, QStringLiteral("02")}, "SKL_STP"), stp + n * (n + 1) / 2);
    // The header's total is the sum of its lines, once.
    EXPECT_DOUBLE_EQ(soucetHlavicek(), celkem + 100.0 * n * (n + 1) / 2);
    EXPECT_EQ(storeCheck(), std::string());
  }

  // The open loans of a file: each loan (with its lines and the file's
  // record) a part. Loan i lends i pieces of the card to the site.
  auto cisloPujcky = [&] {
    db::Table cis(data.database(), QStringLiteral("CIS"));
    EXPECT_TRUE(cis.open());
    cis.first();
    return cis["CIS_PUJ"].asString().trimmed().toLongLong();
  };
  {
    // The site's loan of the fixture holds the first number.
    db::Table cis(data.database(), QStringLiteral("CIS"));
    ASSERT_TRUE(cis.open());
    cis.first();
    cis.edit();
    cis["CIS_PUJ"] = QStringLiteral("1");
    ASSERT_TRUE(cis.post());
  }
  for (const int k : {1, 3, 5}) {
    SCOPED_TRACE(testing::Message() << "open loans killed after loan " << k);
    QStringList r = {"<ZAPUJCKY>"};
    for (int i = 1; i <= n; ++i)
      r << R"(  <DOKLAD TYP="Zap"  VERZE="1.00" >)"
        << R"(    <HLAVICKA DOKLAD="0000000000" ODBERATEL="0000001" PROVOZOVNA="001" CENIK="A">)"
        << "    </HLAVICKA>"
        << QStringLiteral(R"(    <POLOZKA KARTA="000123" NAZEV="Panel" KUSY="%1">)").arg(i) << "    </POLOZKA>"
        << "  </DOKLAD>";
    r << "</ZAPUJCKY>" << QStringLiteral("<!-- %1 -->").arg(k);  // a file of its own each round
    const QString f = soubor(r);
    const qint64 pujcek = rowCount(QStringLiteral("PUJ")), radku = rowCount(QStringLiteral("ZAP"));
    const qint64 cislo = cisloPujcky();
    const double pujceno = pole("SOR", {kKarta}, "SOR_PUJ");
    const auto [zabita, rekla] = alone({"import", "1", "0", f, QStringLiteral("zabit=%1").arg(k)});
    ASSERT_TRUE(zabita) << rekla.toStdString();
    EXPECT_EQ(rowCount(QStringLiteral("PUJ")), pujcek + k);
    EXPECT_EQ(rowCount(QStringLiteral("ZAP")), radku + k);
    EXPECT_EQ(storeCheck(), std::string());
    const auto [znovu, rekla2] = alone({"import", "1", "0", f});
    ASSERT_FALSE(znovu);
    ASSERT_TRUE(rekla2.startsWith(QStringLiteral("ok "))) << rekla2.toStdString();
    // Every loan of the file once, each number drawn once.
    EXPECT_EQ(rowCount(QStringLiteral("PUJ")), pujcek + n);
    EXPECT_EQ(rowCount(QStringLiteral("ZAP")), radku + n);
    EXPECT_EQ(cisloPujcky(), cislo + n);
    EXPECT_DOUBLE_EQ(pole("SOR", {kKarta}, "SOR_PUJ"), pujceno + n * (n + 1) / 2);
    // Chosen once more: nothing.
    const auto [z3, rekla3] = alone({"import", "1", "0", f});
    ASSERT_FALSE(z3);
    ASSERT_TRUE(rekla3.startsWith(QStringLiteral("ok "))) << rekla3.toStdString();
    EXPECT_EQ(rowCount(QStringLiteral("PUJ")), pujcek + n);
    EXPECT_EQ(cisloPujcky(), cislo + n);
    EXPECT_EQ(storeCheck(), std::string());
  }

  // The claim of the day is part 1, each reservation a part after it.
  prosleRezervace(n);
  auto aktivnich = [&] {
    db::Table h(data.database(), QStringLiteral("PBL"));
    EXPECT_TRUE(h.open());
    int a = 0;
    for (h.first(); !h.eof(); h.next()) a += h["HLA_PRN"].asBoolean();
    return a;
  };
  {
    SCOPED_TRACE("expiry killed after part 3");
    const auto [zabita, rekla] = alone({"expirace", "1", "0", "zabit=3"});
    ASSERT_TRUE(zabita) << rekla.toStdString();
    EXPECT_EQ(aktivnich(), n - 2);
    EXPECT_DOUBLE_EQ(pole("SOR", {kKarta}, "SOR_PBL"), 2.0 * (n - 2));
    // Another station's run of the same day, while the killed run's record
    // has just moved, leaves the rest to it.
    const auto [z2, rekla2] = alone({"expirace", "1", "0"});
    ASSERT_FALSE(z2);
    EXPECT_TRUE(rekla2.startsWith(QStringLiteral("failed"))) << rekla2.toStdString();
    EXPECT_EQ(aktivnich(), n - 2);
    // The killed run's record stands still: two stations at one moment,
    // one of them takes the run over (the other finds it taken or done).
    {
      db::Table krk(data.database(), QStringLiteral("KRK"));
      ASSERT_TRUE(krk.open());
      krk.setIndex(QStringLiteral("KLI"));
      ASSERT_TRUE(krk.findKey({QStringLiteral("Exp"), text::Clock::today().toString(Qt::ISODate)}));
      EXPECT_EQ(krk["KRK_HOT"].asInteger(), 0);
      krk.edit();
      krk["KRK_DAT"] = QDateTime::currentDateTime().addSecs(-600);
      ASSERT_TRUE(krk.post()) << krk.lastError().toStdString();
    }
    QProcess stanice[2];
    for (QProcess& p : stanice) {
      p.start(QStringLiteral(DRAVIX_KROKY_STANICE), connection() + QStringList{"krok", "expirace", "1", "0"});
      EXPECT_TRUE(p.waitForStarted(10000));
      while (!p.canReadLine() && p.state() == QProcess::Running) p.waitForReadyRead(1000);
      EXPECT_EQ(p.readLine().trimmed(), "ready") << p.readAllStandardError().toStdString();
    }
    for (QProcess& p : stanice) {
      p.write("go\n");
      EXPECT_TRUE(p.waitForBytesWritten(10000));
    }
    int prevzal = 0;
    for (QProcess& p : stanice) {
      EXPECT_TRUE(p.waitForFinished(120000));
      EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
      const QString rekla = QString::fromUtf8(p.readAll()).trimmed();
      prevzal += rekla.startsWith(QStringLiteral("ok "));
    }
    EXPECT_EQ(prevzal, 1) << "one station takes the run over";
    EXPECT_EQ(aktivnich(), 0);
    EXPECT_DOUBLE_EQ(pole("SOR", {kKarta}, "SOR_PBL"), 0.0) << "each reservation released once";
    EXPECT_EQ(storeCheck(), std::string());
  }
}

// Card 000777 of many rows: two variants with n stock-journal rows each
// (real postings, so the running stock agrees) and loans of it to the site.
class Precislovani : public DlouheKroky {
 protected:
  const QString stare = QStringLiteral("000777"), nove = QStringLiteral("000888");
  void SetUp() override {
    DlouheKroky::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    addCard(stare, {QStringLiteral("01"), QStringLiteral("02")}, QStringLiteral("Stojka"), 10.0, 21.0);
    for (int i = 1; i <= 15; ++i)
      for (const char* ind : {"01", "02"})
        ASSERT_TRUE(data.ZapisPohybuVar(stare, QString::fromLatin1(ind), QStringLiteral("D"),
                                        pohyby::OpeDobropis, 1, 21, i));
    for (int i = 0; i < 6; ++i)
      ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"),
                                      QStringLiteral("Stavba"), stare, QStringLiteral("0000000001"),
                                      pohyby::OpeZapujcka, 0, 0, 1, text::Clock::today()));
    pred = radky(stare);
    ASSERT_EQ(pred[0], 30);
    // What the store check says of the store before (the credit notes'
    // document "D" has no header): the renumbering adds nothing to it.
    kontrola = nesoulady();
  }
  // The store check's findings without its summary (which counts rows).
  std::string nesoulady() {
    QStringList r = QString::fromStdString(storeCheck()).split(QLatin1Char('\n'));
    r.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("Souhrn:")); });
    return r.join(QLatin1Char('\n')).toStdString();
  }
  std::string kontrola;
  // The rows of a card in the card, the journals and its stock rows.
  std::vector<qint64> radky(const QString& kav) {
    std::vector<qint64> n;
    for (const auto& [klic, pole] : std::vector<std::pair<const char*, const char*>>{
             {"DEN", "DEN_KAV"}, {"ZAP", "ZAP_KAV"}, {"SKL", "SKL_KAV"}, {"SKP", "SKL_KAV"},
             {"SOR", "SOR_KAV"}}) {
      db::Table t(data.database(), QString::fromLatin1(klic));
      EXPECT_TRUE(t.open());
      qint64 k = 0;
      for (t.first(); !t.eof(); t.next()) k += t[QString::fromLatin1(pole)].asString() == kav;
      n.push_back(k);
    }
    return n;
  }
  std::vector<qint64> pred;
};

// The renumbering of a card of many rows in parts of five rows meets the
// loans of another card, and then the loans of the card itself: the other
// card's loans all pass; the card's own are refused while it is under
// way, with the text that names it, and none posted is lost.
TEST_P(Precislovani, AnotherStationsLoansMeetTheRenumbering) {
  const QStringList krok{"precislovani", "5", "40", nove, stare};
  {
    SCOPED_TRACE("loans of another card");
    const double pujceno = pole("SOR", {kKarta}, "SOR_PUJ");
    const auto [pujcky, stanice] = atOnce(krok);
    ASSERT_EQ(stanice.left(3), QStringLiteral("ok ")) << stanice.toStdString();
    EXPECT_GE(stanice.mid(3).toInt(), 8);  // 30 + 6 + 2 + 1 rows in parts of 5
    ASSERT_EQ(pujcky.left(3), QStringLiteral("ok ")) << pujcky.toStdString();
    EXPECT_GE(pujcky.mid(3).toInt(), 1);
    EXPECT_DOUBLE_EQ(pole("SOR", {kKarta}, "SOR_PUJ"), pujceno + pujcky.mid(3).toInt());
    EXPECT_EQ(radky(nove), pred);
    EXPECT_EQ(radky(stare), std::vector<qint64>(pred.size(), 0));
    EXPECT_EQ(data.PrecislovaniKarty(nove), QString());
    EXPECT_EQ(nesoulady(), kontrola);
  }
  {
    SCOPED_TRACE("loans of the card itself, renumbered back");
    const auto tam = radky(nove);
    const double pujceno = pole("SOR", {nove}, "SOR_PUJ");
    const auto [pujcky, stanice] =
        atOnce({"precislovani", "5", "40", stare, nove}, nove);
    ASSERT_EQ(stanice.left(3), QStringLiteral("ok ")) << stanice.toStdString();
    const int posted = pujcky.section(QLatin1Char('\t'), 0, 0).section(QLatin1Char(' '), 1).toInt();
    if (pujcky.startsWith(QStringLiteral("refused ")))
      EXPECT_TRUE(pujcky.contains(QStringLiteral("probíhá přečíslování karty 000888 na 000777")))
          << pujcky.toStdString();
    else
      ASSERT_EQ(pujcky.left(3), QStringLiteral("ok ")) << pujcky.toStdString();
    // The loans posted before the renumbering began went with the card.
    std::vector<qint64> ocekavano = tam;
    ocekavano[1] += posted;
    EXPECT_EQ(radky(stare), ocekavano);
    EXPECT_DOUBLE_EQ(pole("SOR", {stare}, "SOR_PUJ"), pujceno + posted);
    EXPECT_EQ(nesoulady(), kontrola);
  }
}

// The renumbering killed (SIGKILL) right after its second part: the card
// stays marked (postings to either number are refused, saying why), and
// the rerun with the same numbers finishes it: every row under the new
// number once, the store check clean.
TEST_P(Precislovani, AKilledRenumberingIsFinishedByItsRerun) {
  const auto [zabita, rekla] = alone({"precislovani", "5", "0", nove, stare, "zabit=2"});
  ASSERT_TRUE(zabita) << rekla.toStdString();
  const std::vector<qint64> mezi = radky(stare);
  EXPECT_LT(mezi[0], pred[0]);  // some of the journal moved
  EXPECT_GT(radky(nove)[0], 0);
  EXPECT_EQ(mezi[0] + radky(nove)[0], pred[0]);
  for (const QString& kav : {stare, nove}) {
    EXPECT_TRUE(data.PrecislovaniKarty(kav).contains(QStringLiteral("000777 na 000888")));
    QString duvod;
    EXPECT_FALSE(data.ZapisPohybuVar(kav, QStringLiteral("01"), QStringLiteral("D"),
                                     pohyby::OpeDobropis, 1, 21, 1, {}, &duvod));
    EXPECT_EQ(duvod, data.PrecislovaniKarty(kav));
  }
  // Another renumbering of either number waits for this one.
  Zpravy z;
  EXPECT_FALSE(data.ZmenaCisla(QStringLiteral("000999"), stare, &z));
  EXPECT_TRUE(z.texty().join("").contains(QStringLiteral("probíhá přečíslování"))) << z.texty().join("|").toStdString();
  const auto [znovu, rekla2] = alone({"precislovani", "5", "0", nove, stare});
  ASSERT_FALSE(znovu);
  ASSERT_EQ(rekla2.left(3), QStringLiteral("ok ")) << rekla2.toStdString();
  EXPECT_EQ(radky(nove), pred);
  EXPECT_EQ(radky(stare), std::vector<qint64>(pred.size(), 0));
  EXPECT_EQ(data.PrecislovaniKarty(nove), QString());
  EXPECT_EQ(rowCount(QStringLiteral("SYS")), 0);
  EXPECT_EQ(nesoulady(), kontrola);
  // The card takes postings under its new number.
  EXPECT_TRUE(data.ZapisPohybuVar(nove, QStringLiteral("01"), QStringLiteral("D"),
                                  pohyby::OpeDobropis, 1, 21, 1));
  EXPECT_DOUBLE_EQ(pole("SOR", {nove}, "SOR_STA"), 2 * 120 + 1);
}

// Card 000555 of a long journal: two variants with 1500 rows each in the
// stock journal and in the rental-store journal (receipts written straight
// into the journals, the figures then rebuilt, so the store agrees), the
// branch receipt "0000000050" its rental rows belong to.
class RekonstrukceKarty : public DlouheKroky {
 protected:
  const QString karta = QStringLiteral("000555"), doklad = QStringLiteral("0000000050");
  const QStringList varianty{QStringLiteral("01"), QStringLiteral("02")};
  void SetUp() override {
    DlouheKroky::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    put("PPU", {{"HLA_DO1", doklad}});
    addCard(karta, varianty, QString::fromUtf8("Lešení"), 50.0, 21.0);
    {
      db::Transaction tx(data.database());
      ASSERT_TRUE(tx.ok()) << data.database().lastError().toStdString();
      for (const char* klic : {"DEN", "DEP"}) {
        db::Table t(data.database(), QString::fromLatin1(klic));
        ASSERT_TRUE(t.open());
        for (const QString& ind : varianty) {
          double zasoba = 0;
          for (int i = 0; i < 1500; ++i) {
            const double kusy = 1 + i % 3;
            zasoba += kusy;
            t.append();
            t["DEN_DAT"] = text::Clock::today().addDays(-10 + i % 5);
            t["DEN_DOK"] = doklad;
            t["DEN_KAV"] = karta;
            t["DEN_IND"] = ind;
            t["DEN_OPE"] = QString::fromLatin1(klic) == QLatin1String("DEN") ? pohyby::OpeDodavka
                                                                            : pohyby::OpePrijem;
            t["DEN_KUS"] = kusy;
            t["DEN_HNC"] = 10 * kusy;
            t["DEN_HPC"] = 50 * kusy;
            t["DEN_DAN"] = 21.0;
            t["DEN_ZAS"] = zasoba;
            ASSERT_TRUE(t.post()) << t.lastError().toStdString();
          }
        }
      }
      ASSERT_TRUE(tx.commit()) << data.database().lastError().toStdString();
    }
    ASSERT_TRUE(data.RekonstrukceKarty(karta));
    ASSERT_TRUE(data.RekonstrukceKartyPuj(karta));
    ASSERT_EQ(storeCheck(), std::string());
  }

  // The card's rows of a journal ("DEN" or "DEP") per variant and the sum
  // of their pieces, read row by row.
  std::map<QString, std::pair<qint64, double>> denik(const char* klic) {
    std::map<QString, std::pair<qint64, double>> r;
    db::Table t(data.database(), QString::fromLatin1(klic));
    EXPECT_TRUE(t.open());
    for (t.first(); !t.eof(); t.next())
      if (t["DEN_KAV"].asString() == karta) {
        auto& [radku, kusu] = r[t["DEN_IND"].asString().trimmed()];
        ++radku;
        kusu += t["DEN_KUS"].asFloat();
      }
    return r;
  }
  static qint64 radku(const std::map<QString, std::pair<qint64, double>>& d) {
    qint64 n = 0;
    for (const auto& [ind, v] : d) n += v.first;
    return n;
  }

  // The card's stored figures: per variant its stock and property stock,
  // then the card's stock and property stock.
  std::vector<double> ulozene() {
    std::vector<double> r;
    for (const QString& ind : varianty)
      for (const char* f : {"SKL_STA", "SKL_STP"}) r.push_back(pole("SKL", {karta, ind}, f));
    for (const char* f : {"SOR_STA", "SOR_MAJ"}) r.push_back(pole("SOR", {karta}, f));
    return r;
  }
  // The same figures as the journals give them: each variant's opening
  // figure and the pieces of its rows.
  std::vector<double> zDeniku() {
    const auto den = denik("DEN"), dep = denik("DEP");
    std::vector<double> r;
    double sta = 0, maj = 0;
    for (const QString& ind : varianty) {
      const double s = pole("SKL", {karta, ind}, "SKL_POC") + (den.count(ind) ? den.at(ind).second : 0);
      const double p = pole("SKL", {karta, ind}, "SKL_POP") + (dep.count(ind) ? dep.at(ind).second : 0);
      r.push_back(s);
      r.push_back(p);
      sta += s;
      maj += p;
    }
    r.push_back(sta);
    r.push_back(maj);
    return r;
  }
};

// The rebuild of a card's stock and rental figures (each walking the
// card's whole journal without the writer lock) run again and again while
// another station posts receipts of the same card into both journals, one
// after another. In the last round the first walk of each kind stops once
// it has read the card's first variant; the other station is stopped, and
// the test posts a row of that variant into the journal walked, so that
// the figures the walk has computed are out of date (nothing posts after
// it that would put them right). Every receipt passes and is in its
// journal once, each rebuild succeeds and walks again what changed under
// it, and afterwards the stored figures are the journals' own: a rebuild
// run alone changes nothing, and the store check finds no disagreement.
TEST_P(RekonstrukceKarty, AnotherStationsPostingsMeetTheRebuildOfTheCard) {
  const int kol = 8;
  const qint64 predDen = radku(denik("DEN")), predDep = radku(denik("DEP"));
  QProcess pohyby, rekonstrukce;
  pohyby.start(QStringLiteral(DRAVIX_KROKY_STANICE),
               connection() + QStringList{"pohyby", karta, doklad, "3000"});
  rekonstrukce.start(QStringLiteral(DRAVIX_KROKY_STANICE),
                     connection() + QStringList{"rekonstrukce", karta, QString::number(kol)});
  auto radek = [](QProcess& p) {
    while (!p.canReadLine() && p.state() == QProcess::Running) p.waitForReadyRead(1000);
    return QString::fromUtf8(p.readLine()).trimmed();
  };
  auto rekni = [](QProcess& p, const char* slovo) {
    p.write(QByteArray(slovo) + '\n');
    EXPECT_TRUE(p.waitForBytesWritten(10000));
  };
  for (QProcess* p : {&pohyby, &rekonstrukce}) {
    ASSERT_TRUE(p->waitForStarted(10000));
    ASSERT_EQ(radek(*p), QStringLiteral("ready")) << p->readAllStandardError().toStdString();
  }
  rekni(pohyby, "go");
  rekni(rekonstrukce, "go");
  // The last round's walks, stopped past the first variant: the receipts
  // stopped, a row of the variant posted into the journal walked.
  QStringList zastavene;
  for (int i = 0; i < 2; ++i) {
    const QString r = radek(rekonstrukce);
    zastavene << r;
    if (i == 0) {
      rekni(pohyby, "stop");
      EXPECT_TRUE(pohyby.waitForFinished(120000));
    }
    if (r == QLatin1String("walking sklad"))
      EXPECT_TRUE(data.ZapisPohybuVar(karta, varianty[0], doklad, pohyby::OpeDodavka, 10, 21, 1));
    else if (r == QLatin1String("walking pujcovna"))
      EXPECT_TRUE(data.ZapisPohybuVarPuj(karta, varianty[0], doklad, pohyby::OpePrijem, 10, 21, 1));
    else
      break;
    rekni(rekonstrukce, "dal");
  }
  EXPECT_EQ(zastavene, (QStringList{"walking sklad", "walking pujcovna"}));
  EXPECT_TRUE(rekonstrukce.waitForFinished(120000));
  for (QProcess* p : {&pohyby, &rekonstrukce})
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  const QStringList b = QString::fromUtf8(pohyby.readAll()).trimmed().split(QLatin1Char(' '));
  const QStringList a = QString::fromUtf8(rekonstrukce.readAll()).trimmed().split(QLatin1Char(' '));
  ASSERT_EQ(a.size(), 3) << a.join(' ').toStdString();
  ASSERT_EQ(a[0], QStringLiteral("ok")) << a.join(' ').toStdString();
  // Every walk reads both variants; the stopped walk of each kind was
  // made again once the rows had changed under it.
  EXPECT_GT(a[1].toInt(), 2 * kol);
  EXPECT_GT(a[2].toInt(), 2 * kol);
  ASSERT_EQ(b.size(), 3) << b.join(' ').toStdString();
  ASSERT_EQ(b[0], QStringLiteral("ok")) << b.join(' ').toStdString();
  const int sklad = b[1].toInt(), pujcovna = b[2].toInt();
  EXPECT_GE(sklad, 1);
  EXPECT_GE(pujcovna, 1);
  // Nothing lost: every receipt is in its journal, once.
  EXPECT_EQ(radku(denik("DEN")), predDen + sklad + 1);
  EXPECT_EQ(radku(denik("DEP")), predDep + pujcovna + 1);
  // The stored figures are what the journals give.
  const std::vector<double> ulozeno = ulozene();
  EXPECT_EQ(ulozeno, zDeniku());
  ASSERT_TRUE(data.RekonstrukceKarty(karta));
  ASSERT_TRUE(data.RekonstrukceKartyPuj(karta));
  EXPECT_EQ(ulozene(), ulozeno);
  EXPECT_EQ(storeCheck(), std::string());
}

INSTANTIATE_TEST_SUITE_P(Stores, RekonstrukceKarty, dbtest::StoreKinds(), dbtest::StoreKindName);

INSTANTIATE_TEST_SUITE_P(Stores, Precislovani, dbtest::StoreKinds(), dbtest::StoreKindName);

INSTANTIATE_TEST_SUITE_P(Stores, DlouheKroky, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
