// The reports, prints and computations built on the loan history when a
// table of the history cannot be opened: each names the table with the
// store's reason, says what it did not build, and builds nothing (no run,
// no text file, no workbook, no invoice totals).

#include <gtest/gtest.h>

#include <QDir>

#include "reports/ses_rentabilita.h"
#include "reports/ses_zapujcky.h"
#include "tests/reports/sestavy_fixture.h"
#include "tests/support/ztracenatabulka.h"

namespace {

QDate d(int day, int month, int year = 2026) { return QDate(year, month, day); }

class HistorieTabulky : public SestavyFixture {
 protected:
  // The card 000100 (4.00 a day on price list "C", 20 owned): 10 pieces
  // lent to the site on 1.11., 4 back on 10.11.; invoices of November.
  void SetUp() override {
    SestavyFixture::SetUp();
    card("000100", "Rám lešení", 12.5, 4.0);
    setFields("SOR", {"000100"}, {{"SOR_MAJ", 20.0}});
    setFields("EXT", {"0000001"}, {{"EXT_CEP", "C"}});
    header("PUJ", "0000000001", "0000001", "001", d(1, 11), "C");
    header("VRA", "0000000002", "0000001", "001", d(10, 11), "C");
    zap("0000001", "001", "000100", "0000000001", "001", 10);
    zap("0000001", "001", "000100", "0000000002", "002", -4);
    ses.DatumOd = d(1, 11);
    ses.DatumDo = d(30, 11);
    ses.KodOdb = ext;
    ses.KodPob = pos;
    ses.Cenik = QStringLiteral("C");
    ses.ExportXls = true;
    ui::Messages::clearRecorded();
  }

  // A rental invoice of November in insert state, its totals set to 1.
  db::Table& invoice(bool interni) {
    db::Table& h = interni ? pujc.ffFakNajemInt : pujc.ffFakNajem;
    EXPECT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
    h.append();
    const std::pair<const char*, QVariant> p[] = {
        {"HLA_DO1", interni ? "7" : "25"}, {"HLA_DAT", d(30, 11)}, {"HLA_ODD", d(1, 11)},
        {"HLA_DOD", d(30, 11)},            {"HLA_ODB", ext},       {"HLA_ODP", pos},
        {"HLA_CEN", "C"},                  {"HLA_FUH", "1"}};
    for (const auto& [f, v] : p) h[f] = v;
    for (const char* f : {"HLA_PCA", "HLA_Z22", "HLA_D22", "HLA_FHV", "HLA_CUH"}) h[f] = 1.0;
    return h;
  }
  // The same invoice computed and stored while the history could be read.
  void storedInvoice(bool interni) {
    db::Table& h = invoice(interni);
    if (interni) ASSERT_TRUE(ses.FakturaNajemInt(ext, pos, d(1, 11), d(30, 11), 0, "C"));
    else ASSERT_TRUE(ses.FakturaNajem(ext, pos, d(1, 11), d(30, 11), 0, "C"));
    ASSERT_TRUE(h.post()) << h.lastError().toStdString();
  }
  QStringList files() const { return QDir(documents()).entryList(QDir::Files, QDir::Name); }
};

enum class Kdo { Historie, RentKarty, RentSkladu, Faktura, FakturaInt, Tisk, TiskInt };

struct Volajici {
  const char* jak;
  Kdo kdo;
  // What the caller says after the table's message ("" for nothing).
  const char* potom;
};
void PrintTo(const Volajici& v, std::ostream* os) { *os << v.jak; }

class HistorieVolajicich : public HistorieTabulky,
                           public ::testing::WithParamInterface<Volajici> {
 protected:
  // Runs the caller; true when it built nothing.
  bool spust(Kdo kdo) {
    switch (kdo) {
      case Kdo::Historie:
        SesHisZap(ses, ext, pos);
        return !data.HistoriePujcky.active();
      case Kdo::RentKarty: SestRentPol(ses, QStringLiteral("000100")); return true;
      case Kdo::RentSkladu: SesRentSkladu(ses); return true;
      case Kdo::Faktura:
      case Kdo::FakturaInt: {
        // The totals of the invoice stay as they were.
        const bool interni = kdo == Kdo::FakturaInt;
        db::Table& h = invoice(interni);
        const bool ok = interni ? ses.FakturaNajemInt(ext, pos, d(1, 11), d(30, 11), 0, "C")
                                : ses.FakturaNajem(ext, pos, d(1, 11), d(30, 11), 0, "C");
        bool beze = !ok;
        for (const char* f : {"HLA_PCA", "HLA_Z22", "HLA_D22", "HLA_FHV", "HLA_CUH"})
          beze = beze && h[f].asFloat() == 1.0;
        h.cancel();
        return beze;
      }
      case Kdo::Tisk: return vytiskni(35).isEmpty();
      case Kdo::TiskInt: return vytiskni(37).isEmpty();
    }
    return false;
  }
};

TEST_P(HistorieVolajicich, ATableOfTheHistoryThatCannotBeOpenedStopsTheCaller) {
  const Volajici& v = GetParam();
  if (v.kdo == Kdo::Tisk || v.kdo == Kdo::TiskInt) storedInvoice(v.kdo == Kdo::TiskInt);
  ui::Messages::clearRecorded();
  const QStringList pred = files();
  const qsizetype behu = ses.Behy.size();
  const QString fao = ZtratTabulku(data.database(), dir.path(), QStringLiteral("FAO"));

  EXPECT_TRUE(spust(v.kdo)) << "the caller built nothing";
  const QStringList zpravy = ui::Messages::texts();
  const QString nelze = QString::fromUtf8("Tabulku %1 nelze otevřít: ").arg(fao);
  ASSERT_EQ(zpravy.size(), *v.potom ? 2 : 1) << zpravy.join('|').toStdString();
  EXPECT_TRUE(zpravy[0].startsWith(nelze)) << zpravy[0].toStdString();
  EXPECT_GT(zpravy[0].size(), nelze.size()) << "the store's reason follows";
  if (*v.potom) {
    EXPECT_EQ(zpravy[1], QString::fromUtf8(v.potom));
  }
  // Nothing ran or went out, no file or workbook was written, no print
  // dialog was offered.
  EXPECT_TRUE(ses.Behy.size() == behu || ses.Behy.last().zrusen);
  EXPECT_EQ(files(), pred);
  EXPECT_EQ(ui::Modal::shown().count(QStringLiteral("TVyberTiskuDokladu")), 0);
}

const char kRozpis[] =
    "Rozpis nájmu faktury nelze sestavit: historii zápůjček stavby nelze načíst";

INSTANTIATE_TEST_SUITE_P(
    Volajici, HistorieVolajicich,
    ::testing::Values(Volajici{"SiteHistoryReport", Kdo::Historie, ""},
                      // The reports of a card's rent try the tables of the history
                      // before they start.
                      Volajici{"RentOfOneCardReport", Kdo::RentKarty, ""},
                      Volajici{"ProfitabilityOfTheStoreReport", Kdo::RentSkladu, ""},
                      Volajici{"RentalInvoice", Kdo::Faktura, ""},
                      Volajici{"InternalRentalInvoice", Kdo::FakturaInt, ""},
                      Volajici{"PrintedRentalInvoice", Kdo::Tisk, kRozpis},
                      Volajici{"PrintedInternalInvoice", Kdo::TiskInt, kRozpis}),
    [](const ::testing::TestParamInfo<Volajici>& i) { return std::string(i.param.jak); });

}  // namespace
