// The demo installation as a new user meets it: every list a window picks
// from opens on a row, and the loans and returns of the past weeks agree
// with the journal, the rental accounts and the cards.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>

#include "catalogs/catalogs_commands.h"
#include "catalogs/ciselniky.h"
#include "catalogs/dod_prehled.h"
#include "catalogs/odb_prehled.h"
#include "catalogs/pos_prehled.h"
#include "catalogs/sortiment.h"
#include "core/config.h"
#include "core/tdata.h"
#include "core/windows/zakladniform.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "tests/support/demo.h"
#include "tools/installation.h"
#include "tests/support/embedded.h"

namespace {

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text::Clock::setFixed(QDate(2026, 12, 15));
    ui::Modal::reset();
    ui::Messages::startRecording();
    ASSERT_TRUE(DemoInstalace(dir.path()));
    data = std::make_unique<TData>();
    pujc = std::make_unique<TDataPujc>(*data);
    ASSERT_TRUE(data->database().open(
        embeddedStoreAsProgram(QDir(dir.path()).filePath(QStringLiteral("0001")))));
    InstallCatalogPickersI();
  }
  void TearDown() override {
    pujc.reset();
    data.reset();
    ui::Messages::stopRecording();
    ui::Modal::reset();
    text::Clock::reset();
  }

  // Shows the window as its opener does; the script notes how many rows its
  // grid lists and on which one it stands, then closes it.
  struct Seen {
    int rows = -1;
    int current = -1;
  };
  static void look(const QString& cls, Seen& seen) {
    ui::Modal::expect(cls, [&seen](QDialog& d) {
      auto* g = d.findChild<ui::Grid*>();
      if (g && g->datasetModel()) {
        seen.rows = g->datasetModel()->rowCount();
        seen.current = g->datasetModel()->currentRow();
      }
      return int(ui::mrCancel);
    });
  }

  QTemporaryDir dir;
  std::unique_ptr<TData> data;
  std::unique_ptr<TDataPujc> pujc;
};

TEST_F(DemoTest, EveryPickerOpensOnARow) {
  const Ciselnik lists[] = {Ciselnik::Ceniky,    Ciselnik::FormaUhrady, Ciselnik::FormaDopravy,
                            Ciselnik::TypOdb,    Ciselnik::TypSlevOdb,  Ciselnik::TypVydeje,
                            Ciselnik::Pobocky,   Ciselnik::SkupSor,     Ciselnik::DruhSort,
                            Ciselnik::SkupSorti, Ciselnik::PodSkSort,   Ciselnik::Vyrobci,
                            Ciselnik::Mje};
  for (Ciselnik c : lists) {
    const CiselnikPopis p = PopisCiselniku(c);
    SCOPED_TRACE(p.okno.toStdString());
    ASSERT_TRUE(TData::OpenTable(*p.tabulka, QStringLiteral("KOD")));
    p.tabulka->first();
    Seen seen;
    look(p.okno, seen);
    ZobrazCiselnik(c, nullptr, 0, 0, true);
    EXPECT_GT(seen.rows, 1);
    EXPECT_EQ(seen.current, 0);
    TData::CloseTable(*p.tabulka);
  }
  // Customers, a customer's sites, suppliers and cards.
  ASSERT_TRUE(TData::OpenTable(data->ffOdberatele, QStringLiteral("KOD")));
  data->ffOdberatele.first();
  {
    Seen seen;
    look(QStringLiteral("TPrehledOdberatelu"), seen);
    TPrehledOdberatelu w;
    w.Vyber = true;
    ui::Modal::run(w);
    EXPECT_EQ(seen.rows, 5);
    EXPECT_GE(seen.current, 0);
  }
  ASSERT_TRUE(TData::OpenTable(data->ffOdbPob, QStringLiteral("KOD")));
  data->ffOdbPob.setRange({QStringLiteral("0000005"), QStringLiteral("000")},
                          {QStringLiteral("0000005"), QStringLiteral("999")});
  data->ffOdbPob.first();
  {
    Seen seen;
    look(QStringLiteral("TPrehledOdbPob"), seen);
    TPrehledOdbPob w;
    w.Vyber = true;
    w.KodOdberatele = QStringLiteral("0000005");
    ui::Modal::run(w);
    EXPECT_EQ(seen.rows, 3);
    EXPECT_EQ(seen.current, 0);
  }
  ASSERT_TRUE(TData::OpenTable(data->ffDodavatele, QStringLiteral("KOD")));
  data->ffDodavatele.first();
  {
    Seen seen;
    look(QStringLiteral("TPrehledDodav"), seen);
    TPrehledDodav w;
    ui::Modal::run(w);
    EXPECT_EQ(seen.rows, 2);
    EXPECT_GE(seen.current, 0);
  }
  ASSERT_TRUE(data->OpenffSor(0, QStringLiteral("NAC")));
  data->ffSortiment.first();
  {
    Seen seen;
    look(QStringLiteral("TPrehledSortimentu"), seen);
    ASSERT_TRUE(data->VyberSortimentu);
    data->VyberSortimentu(data->ffSortiment, 0, 0);
    EXPECT_GE(seen.rows, 10);
    EXPECT_GE(seen.current, 0);
  }
  EXPECT_TRUE(ui::Modal::unanswered().isEmpty()) << ui::Modal::unanswered().join('|').toStdString();
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join('|').toStdString();
}

TEST_F(DemoTest, LoansAndReturnsOfThePastWeeksAgreeWithAccountsAndCards) {
  db::Database& db = data->database();
  // Headers: numbered from the counters, dated in the past four weeks, each
  // with its movements in the loan journal on its day.
  struct Kind {
    const char* table;
    const char* counter;
    const char* code;
  } kinds[] = {{"PUJ", "CIS_PUJ", "001"}, {"VRA", "CIS_VRA", "002"}};
  db::Table cis(db, QStringLiteral("CIS"));
  ASSERT_TRUE(cis.open());
  cis.first();
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.table);
    db::Table h(db, QString::fromLatin1(k.table));
    ASSERT_TRUE(h.open());
    EXPECT_GT(h.recordCount(), 0);
    EXPECT_EQ(cis[k.counter].asString(), QString::number(h.recordCount()));
    db::Table zap(db, QStringLiteral("ZAP"));
    ASSERT_TRUE(zap.open());
    zap.setIndex(QStringLiteral("DOK"));
    for (h.first(); !h.eof(); h.next()) {
      const QDate day = h["HLA_DAT"].asDate();
      EXPECT_GE(day, QDate(2026, 11, 15));
      EXPECT_LT(day, QDate(2026, 12, 15));
      const QString cislo = h["HLA_DO1"].asString();
      zap.setRange({cislo}, {cislo});
      EXPECT_GT(zap.recordCount(), 0) << cislo.toStdString();
      for (zap.first(); !zap.eof(); zap.next()) {
        if (zap["ZAP_OPE"].asString() != QLatin1String(k.code)) continue;  // the other kind
        EXPECT_EQ(zap["ZAP_DAT"].asDate(), day);
        EXPECT_EQ(zap["ZAP_EXT"].asString(), h["HLA_ODB"].asString());
      }
    }
  }
  // The journal explains every account and every card's pieces on loan.
  std::map<QString, double> perAccount, perCard;
  db::Table zap(db, QStringLiteral("ZAP"));
  ASSERT_TRUE(zap.open());
  for (zap.first(); !zap.eof(); zap.next()) {
    const double kusy = zap["ZAP_KUS"].asFloat();
    perAccount[zap["ZAP_EXT"].asString() + zap["ZAP_POS"].asString() + zap["ZAP_KAV"].asString()] +=
        kusy;
    perCard[zap["ZAP_KAV"].asString()] += kusy;
  }
  EXPECT_GT(perAccount.size(), 10u);
  db::Table skp(db, QStringLiteral("SKP"));
  ASSERT_TRUE(skp.open());
  EXPECT_EQ(size_t(skp.recordCount()), perAccount.size());
  for (skp.first(); !skp.eof(); skp.next()) {
    const QString key =
        skp["SKL_EXT"].asString() + skp["SKL_POS"].asString() + skp["SKL_KAV"].asString();
    EXPECT_DOUBLE_EQ(skp["SKL_STA"].asFloat(), perAccount[key]) << key.toStdString();
    EXPECT_GE(skp["SKL_STA"].asFloat(), 0);
  }
  db::Table sor(db, QStringLiteral("SOR"));
  db::Table skl(db, QStringLiteral("SKL"));
  ASSERT_TRUE(sor.open());
  ASSERT_TRUE(skl.open());
  skl.setIndex(QStringLiteral("KAV"));
  for (sor.first(); !sor.eof(); sor.next()) {
    const QString kav = sor["SOR_KAV"].asString();
    SCOPED_TRACE(kav.toStdString());
    EXPECT_DOUBLE_EQ(sor["SOR_PUJ"].asFloat(), perCard[kav]);
    EXPECT_GE(sor["SOR_VOL"].asFloat(), 0);
    double stp = 0;
    skl.setRange({kav, QStringLiteral("000")}, {kav, QStringLiteral("999")});
    for (skl.first(); !skl.eof(); skl.next()) stp += skl["SKL_STP"].asFloat();
    EXPECT_GT(stp, 0);
    EXPECT_DOUBLE_EQ(sor["SOR_MAJ"].asFloat(), stp);
  }
  // Every customer counts its sites.
  db::Table odb(db, QStringLiteral("EXT"));
  db::Table pob(db, QStringLiteral("EXP"));
  ASSERT_TRUE(odb.open());
  ASSERT_TRUE(pob.open());
  pob.setIndex(QStringLiteral("KOD"));
  for (odb.first(); !odb.eof(); odb.next()) {
    const QString ext = odb["EXT_KOD"].asString();
    pob.setRange({ext, QStringLiteral("000")}, {ext, QStringLiteral("999")});
    EXPECT_EQ(odb["EXT_CIS"].asInteger(), pob.recordCount()) << ext.toStdString();
    EXPECT_FALSE(odb["EXT_CEP"].asString().trimmed().isEmpty());
  }
  EXPECT_FALSE(text::Clock::today() != QDate(2026, 12, 15)) << "the clock is given back";
}

// The demo's stock came in on receipts from the suppliers, before the
// first loan, numbered from their counter, with the totals of their lines;
// and every sale price of a card, the one with VAT taken without it, stands
// above what the firm paid for it, for every price list a customer or site
// buys by.
TEST_F(DemoTest, ReceiptsBringTheStockAndEveryPriceCoversThePurchasePrice) {
  db::Database& db = data->database();
  db::Table ppd(db, QStringLiteral("PPD")), dep(db, QStringLiteral("DEP")),
      cis(db, QStringLiteral("CIS")), puj(db, QStringLiteral("PUJ"));
  ASSERT_TRUE(ppd.open() && dep.open() && cis.open() && puj.open());
  cis.first();
  EXPECT_GE(ppd.recordCount(), 2);
  EXPECT_EQ(cis["CIS_PPD"].asString(), QString::number(ppd.recordCount()));
  QDate firstLoan = QDate(9999, 1, 1);
  for (puj.first(); !puj.eof(); puj.next()) firstLoan = std::min(firstLoan, puj["HLA_DAT"].asDate());
  dep.setIndex(QStringLiteral("DOK"));
  double received = 0;
  for (ppd.first(); !ppd.eof(); ppd.next()) {
    const QString cislo = ppd["HLA_DO1"].asString();
    SCOPED_TRACE(cislo.toStdString());
    EXPECT_LT(ppd["HLA_DAT"].asDate(), firstLoan);
    EXPECT_FALSE(ppd["HLA_ODB"].asString().trimmed().isEmpty());
    double pca = 0, nca = 0;
    dep.setRange({cislo}, {cislo});
    EXPECT_GT(dep.recordCount(), 0);
    for (dep.first(); !dep.eof(); dep.next()) {
      EXPECT_EQ(dep["DEN_OPE"].asString(), QStringLiteral("001"));
      EXPECT_EQ(dep["DEN_DAT"].asDate(), ppd["HLA_DAT"].asDate());
      pca += dep["DEN_HPC"].asFloat();
      nca += dep["DEN_HNC"].asFloat();
      received += dep["DEN_KUS"].asFloat();
    }
    EXPECT_DOUBLE_EQ(ppd["HLA_PCA"].asFloat(), pca);
    EXPECT_DOUBLE_EQ(ppd["HLA_NCA"].asFloat(), nca);
  }
  db::Table sor(db, QStringLiteral("SOR")), skl(db, QStringLiteral("SKL")),
      cen(db, QStringLiteral("CEN"));
  ASSERT_TRUE(sor.open() && skl.open() && cen.open());
  double owned = 0;
  for (sor.first(); !sor.eof(); sor.next()) owned += sor["SOR_MAJ"].asFloat();
  EXPECT_DOUBLE_EQ(received, owned) << "every piece the firm owns was received";

  // The price lists customers and their sites buy by.
  QStringList lists;
  db::Table ext(db, QStringLiteral("EXT")), exp(db, QStringLiteral("EXP"));
  ASSERT_TRUE(ext.open() && exp.open());
  for (ext.first(); !ext.eof(); ext.next()) lists << ext["EXT_CEN"].asString();
  for (exp.first(); !exp.eof(); exp.next()) lists << exp["POS_CEN"].asString();
  lists.removeDuplicates();
  EXPECT_TRUE(lists.contains(QStringLiteral("E"))) << "someone buys at the retail price";
  cen.setIndex(QStringLiteral("KOD"));
  skl.setIndex(QStringLiteral("KAV"));
  for (sor.first(); !sor.eof(); sor.next()) {
    const QString kav = sor["SOR_KAV"].asString();
    const double dan = sor["SOR_DAN"].asFloat();
    skl.setRange({kav, QStringLiteral("000")}, {kav, QStringLiteral("999")});
    for (skl.first(); !skl.eof(); skl.next()) {
      const double nakup = skl["SKL_SNC"].asFloat();
      EXPECT_GT(nakup, 0) << kav.toStdString();
      for (const QString& l : lists) {
        SCOPED_TRACE((kav + QLatin1Char(' ') + l).toStdString());
        ASSERT_TRUE(cen.findKey({l}));
        const int i = l.at(0).unicode() - 'A' + 1;
        double cena = sor[QStringLiteral("SOR_PC%1").arg(i)].asFloat();
        if (cen["CEN_DPH"].asBoolean()) cena /= 1 + dan / 100;
        // At least a tenth above the purchase price.
        EXPECT_GT(cena, nakup * 1.1) << cena << " / " << nakup;
      }
    }
    // The retail price with VAT is the list price with its VAT in whole crowns.
    const double pc5 = sor["SOR_PC5"].asFloat();
    EXPECT_EQ(pc5, std::floor(pc5)) << kav.toStdString();
    EXPECT_NEAR(pc5, sor["SOR_PC1"].asFloat() * (1 + dan / 100), 0.5 + 1e-6) << kav.toStdString();
  }
}

// What the printed documents of the demo show and what a new document
// starts with: the owner firm's numbers, the payment form a new rental
// invoice takes, the codes of a new card, and cards taxed at the
// configured rates.
TEST_F(DemoTest, OwnerFirmPaymentFormsAndRatesAgreeWithTheSettings) {
  Config cfg;
  ASSERT_TRUE(IniPrepare(cfg, dir.path() + QLatin1Char('/')));
  db::Table vla(data->database(), QStringLiteral("VLA"));
  ASSERT_TRUE(vla.open());
  vla.first();
  const QString ico = vla["VLA_ICO"].asString();
  ASSERT_EQ(ico.size(), 8);
  // The registration number carries its check digit (weights 8 to 2, mod 11).
  int soucet = 0;
  for (int i = 0; i < 7; ++i) soucet += ico.at(i).digitValue() * (8 - i);
  const int zbytek = soucet % 11;
  EXPECT_EQ(ico.at(7).digitValue(), zbytek == 0 ? 1 : zbytek == 1 ? 0 : (11 - zbytek) % 10);
  EXPECT_EQ(vla["VLA_DIC"].asString(), QStringLiteral("CZ") + ico);
  EXPECT_FALSE(vla["VLA_BAN"].asString().trimmed().isEmpty());
  EXPECT_TRUE(vla["VLA_UCE"].asString().contains(QLatin1Char('/')));

  db::Table fuh(data->database(), QStringLiteral("FUH"));
  ASSERT_TRUE(fuh.open());
  QStringList formy;
  for (fuh.first(); !fuh.eof(); fuh.next()) formy << fuh["FUH_FUH"].asString();
  EXPECT_TRUE(formy.contains(QStringLiteral("2"))) << "a new rental invoice starts with form 2";
  EXPECT_TRUE(formy.contains(QStringLiteral("1"))) << "cash, rounded to whole crowns";
  db::Table ext(data->database(), QStringLiteral("EXT"));
  ASSERT_TRUE(ext.open());
  for (ext.first(); !ext.eof(); ext.next())
    EXPECT_TRUE(formy.contains(ext["EXT_FUH"].asString())) << ext["EXT_KOD"].asString().toStdString();

  // The kind, group and subgroup a new card starts with ("000") are listed,
  // so that its editor opens no list for them.
  for (const auto& [tabulka, pole] : {std::pair{"SDR", "SDR_SKU"}, std::pair{"SSK", "SSK_SKU"},
                                      std::pair{"SPK", "SPK_SKU"}}) {
    db::Table t(data->database(), QString::fromLatin1(tabulka));
    ASSERT_TRUE(t.open());
    EXPECT_TRUE(t.locate(QString::fromLatin1(pole), QStringLiteral("000"))) << tabulka;
  }

  const QList<int> sazby{cfg.SazbaDphZakladni, cfg.SazbaDphSnizena, cfg.SazbaDphNulova};
  db::Table sor(data->database(), QStringLiteral("SOR"));
  ASSERT_TRUE(sor.open());
  for (sor.first(); !sor.eof(); sor.next())
    EXPECT_TRUE(sazby.contains(TData::CelaSazba(sor["SOR_DAN"].asFloat())))
        << sor["SOR_KAV"].asString().toStdString();
}

}  // namespace

namespace {

// The demo of another branch names that branch: in the owner row and in
// the main window's caption, and it alone is the store of this computer.
TEST(DemoBranch, TheOwnerFirmAndTheCaptionNameTheBranchOfTheInstallation) {
  text::Clock::setFixed(QDate(2026, 12, 15));
  const struct {
    const char* branch;
    const char* nazev;
  } cases[] = {{"0001", "Pobočka Praha"}, {"0002", "Pobočka Brno"}, {"0007", "Pobočka 0007"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.branch);
    QTemporaryDir dir;
    const QString branch = QString::fromLatin1(c.branch);
    ASSERT_TRUE(Instalace(dir.path(), QStringLiteral("novak"), true, branch));
    TData d;
    ASSERT_TRUE(OtevriPobocku(d, dir.path(), branch));
    ASSERT_TRUE(d.ffVlastnik.open());
    EXPECT_EQ(d.ffVlastnik["VLA_NAC"].asString(), QString::fromUtf8(c.nazev));
    EXPECT_EQ(TZakladniForm::Titulek(d), QStringLiteral("Dravix 1.01 - ") + QString::fromUtf8(c.nazev));
    db::Table org(d.database(), QStringLiteral("ORG"));
    ASSERT_TRUE(org.open());
    QStringList mistni;
    for (org.first(); !org.eof(); org.next())
      if (org["ORG_LOK"].asBoolean()) mistni << org["ORG_KOD"].asString();
    EXPECT_EQ(mistni, QStringList{branch});
  }
  text::Clock::reset();
}

}  // namespace
