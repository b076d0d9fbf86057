// Stations posting at one moment on one store, each a process of its own
// that checks the figures as its window does, then posts when all are
// ready: the last free pieces of a card are lent once, the last pieces of a
// site are returned or sold once, the last property stock of a variant is
// issued once, each other posting refused with the figure of that moment;
// sales go on while another station changes the purchase price. Afterwards
// the store check finds the store sound. On both engines.
#include <gtest/gtest.h>

#include <QProcess>
#include <memory>
#include <vector>

#include "core/pohyby.h"
#include "tests/support/stanice_fixture.h"

namespace {

const QString kKarta = QStringLiteral("000123");

class Soubeh : public SeStanicemi {
 protected:
  void SetUp() override {
    SeStanicemi::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    put("CIS", {{"CIS_FAO", QStringLiteral("0")}});
    put("CEN", {{"CEN_KOD", QStringLiteral("E")}, {"CEN_DPH", false}});
    addCard(kKarta, {QStringLiteral("01"), QStringLiteral("02")}, QStringLiteral("Panel 120"),
            100.0, 19.0);
    addSite(QStringLiteral("0000001"), QStringLiteral("001"));
    addSite(QStringLiteral("0000002"), QStringLiteral("001"));
    // The loan the site's pieces came with.
    put("PUJ", {{"HLA_DO1", QStringLiteral("0000000001")},
                {"HLA_ODB", QStringLiteral("0000001")},
                {"HLA_ODP", QStringLiteral("001")},
                {"HLA_CEN", QStringLiteral("E")},
                {"HLA_DAT", text::Clock::today()},
                {"HLA_DVS", text::Clock::today()}});
  }

  // The property stock of the card's two variants (the journal starts from
  // it) and their purchase price.
  void stock(double v01, double v02, double snc = 50, const QString& kav = kKarta) {
    for (const auto& [ind, stp] : {std::pair{"01", v01}, std::pair{"02", v02}})
      setFields(QStringLiteral("SKL"), {kav, QString::fromLatin1(ind)},
                {{"SKL_STP", stp}, {"SKL_POP", stp}, {"SKL_SNC", snc}});
    setFields(QStringLiteral("SOR"), {kav}, {{"SOR_MAJ", v01 + v02}});
  }
  void lend(const char* ext, double kusy) {
    QString why;
    ASSERT_TRUE(data.ZapisPohybuZap(QString::fromLatin1(ext), QStringLiteral("001"),
                                    QStringLiteral("Stavba"), kKarta, QStringLiteral("0000000001"),
                                    pohyby::OpeZapujcka, 0, 0, kusy, text::Clock::today(), {},
                                    &why))
        << why.toStdString();
  }

  // Runs the stations: each checks and says "ready", then all are told "go"
  // at once; a station in stopAfter is told "stop" once all the others have
  // ended. What each said last, in the order given.
  QStringList atOnce(const std::vector<QStringList>& ops, int stopAfter = -1) {
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const QStringList& op : ops) {
      procs.push_back(std::make_unique<QProcess>());
      procs.back()->start(QStringLiteral(DRAVIX_STANICE), connection() + op);
      EXPECT_TRUE(procs.back()->waitForStarted(10000)) << procs.back()->errorString().toStdString();
    }
    for (auto& p : procs) {
      while (!p->canReadLine() && p->state() == QProcess::Running) p->waitForReadyRead(1000);
      EXPECT_EQ(p->readLine().trimmed(), "ready") << p->readAllStandardError().toStdString();
    }
    for (auto& p : procs) p->write("go\n");
    for (auto& p : procs) EXPECT_TRUE(p->waitForBytesWritten(10000));
    QStringList said(int(procs.size()));
    auto finish = [&](size_t i) {
      QProcess& p = *procs[i];
      EXPECT_TRUE(p.waitForFinished(120000));
      EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
      said[int(i)] = QString::fromUtf8(p.readAll()).trimmed();
    };
    for (size_t i = 0; i < procs.size(); ++i)
      if (int(i) != stopAfter) finish(i);
    if (stopAfter >= 0) {
      procs[size_t(stopAfter)]->write("stop\n");
      EXPECT_TRUE(procs[size_t(stopAfter)]->waitForBytesWritten(10000));
      finish(size_t(stopAfter));
    }
    return said;
  }

  Figures card() { return figures(kKarta); }
};

QString refused(const char* text) { return QStringLiteral("refused\t") + QString::fromUtf8(text); }

TEST_P(Soubeh, TheLastFreePiecesOfACardAreLentOnce) {
  stock(6, 4);  // 10 owned, none lent
  QStringList said =
      atOnce({{"pujc", "0000001", "001", kKarta, "10"}, {"pujc", "0000002", "001", kKarta, "10"}});
  said.sort();
  EXPECT_EQ(said, (QStringList{"ok", refused("Volně na skladě je u karty 000123 pouze 0 kusů !")}));
  const Figures f = card();
  EXPECT_DOUBLE_EQ(f.sorPuj, 10);
  EXPECT_GE(f.sorMaj, f.sorPuj + f.sorPbl);
  EXPECT_EQ(storeCheck(), "");
}

TEST_P(Soubeh, TheLastPiecesOfASiteAreReturnedOrSoldOnce) {
  stock(6, 4);
  lend("0000001", 5);
  const QStringList said = atOnce(
      {{"vratka", "0000001", "001", kKarta, "5"}, {"prodej", "0000001", "001", kKarta, "5"}});
  // Whichever came second finds the site empty.
  const QString zadne = refused("Stavba odběratele má z karty 000123 zapůjčeno pouze 0 kusů !");
  EXPECT_TRUE(said == (QStringList{"ok", zadne}) || said == (QStringList{zadne, "ok"}))
      << said.join('|').toStdString();
  EXPECT_DOUBLE_EQ(account(QStringLiteral("0000001"), QStringLiteral("001"), kKarta)
                       .value(QStringLiteral("SKL_STA"))
                       .toDouble(),
                   0.0);
  const Figures f = card();
  EXPECT_DOUBLE_EQ(f.sorPuj, 0);
  // A sale took the pieces out of the rental store, a return did not.
  EXPECT_DOUBLE_EQ(f.sorMaj, said[1] == QLatin1String("ok") ? 5 : 10);
  EXPECT_EQ(storeCheck(), "");
}

TEST_P(Soubeh, TheLastPropertyStockIsIssuedOnce) {
  stock(6, 4);
  QStringList said = atOnce({{"vydej", kKarta, "01", "6"}, {"vratkadod", kKarta, "01", "6"}});
  said.sort();
  EXPECT_EQ(said, (QStringList{"ok", refused("Na skladě půjčovny je pouze 0 kusů !")}));
  const Figures f = card();
  EXPECT_DOUBLE_EQ(f.stp.value(QStringLiteral("01")), 0.0);
  EXPECT_DOUBLE_EQ(f.sorMaj, 4);
  EXPECT_EQ(storeCheck(), "");
}

// Different postings take the same last pieces at one moment: a loan and
// a reservation the card's free pieces, a markup sale and an issue note the
// variant's property stock. One goes through, the other is refused with the
// figure of that moment.
TEST_P(Soubeh, DifferentPostingsOfTheLastPiecesNeverOversell) {
  struct Pripad {
    const char* name;
    const char* karta;  // a card of the case's own, 6 and 4 pieces in its variants
    QStringList prvni, druhy;
    const char* odmitnuti;
  };
  const Pripad pripady[] = {
      {"loan and reservation", "000201",
       {"pujc", "0000001", "001", "000201", "10"},
       {"blokace", "0000002", "001", "000201", "10"},
       "Volně na skladě je u karty 000201 pouze 0 kusů !"},
      {"markup sale and issue note", "000202",
       {"prodejup", "0000002", "001", "000202", "01", "6"},
       {"vydej", "000202", "01", "6"},
       "Na skladě půjčovny je pouze 0 kusů !"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.name);
    const QString kav = QString::fromLatin1(p.karta);
    addCard(kav, {QStringLiteral("01"), QStringLiteral("02")}, QStringLiteral("Stojka"), 100.0, 19.0);
    stock(6, 4, 50, kav);
    QStringList said = atOnce({p.prvni, p.druhy});
    said.sort();
    EXPECT_EQ(said, (QStringList{"ok", refused(p.odmitnuti)}));
    const Figures f = figures(kav);
    EXPECT_GE(f.sorMaj, f.sorPuj + f.sorPbl);
    EXPECT_GE(f.stp.value(QStringLiteral("01")), 0.0);
    EXPECT_EQ(storeCheck(), "");
  }
}

// Two stations sell while a third changes the variant's purchase price:
// every invoice's purchase total is that of its journal rows.
TEST_P(Soubeh, SalesWhileThePurchasePriceChangesKeepEveryHeaderEqualToItsLines) {
  stock(400, 0);
  lend("0000001", 200);
  const int n = 30;
  const QStringList said =
      atOnce({{"ceny", kKarta, "01"},
              {"faktury", "0000001", "001", kKarta, "01", QString::number(n)},
              {"faktury", "0000001", "001", kKarta, "01", QString::number(n)}},
             0);
  EXPECT_TRUE(said[0].startsWith(QLatin1String("ok "))) << said[0].toStdString();
  EXPECT_EQ(said[1], QStringLiteral("ok %1").arg(n));
  EXPECT_EQ(said[2], QStringLiteral("ok %1").arg(n));
  EXPECT_EQ(rowCount(QStringLiteral("FAO")), 2 * n);
  EXPECT_EQ(storeCheck(), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, Soubeh, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
