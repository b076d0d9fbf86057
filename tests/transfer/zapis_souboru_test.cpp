// Every kind of file the program writes, written to a small disk (256 KB)
// that fills up in the middle of the file: the message says why in Czech,
// the file written before stays whole, and nothing half-written is left
// beside it. Where no disk can be mounted, the write routine fails as the
// full disk would (tests/support/malydisk.h).
#include <QDir>
#include <QFile>
#include <functional>

#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "reports/tdatasestavy.h"
#include "tests/support/home.h"
#include "tests/support/malydisk.h"
#include "tests/transfer/prenos_fixture.h"

namespace {

class ZapisSouboru : public PrenosFixture {
 protected:
  std::optional<TestHome> home_;
  std::optional<MalyDisk> disk;

  void SetUp() override {
    PrenosFixture::SetUp();
    if (HasFatalFailure()) return;
    home_.emplace(QDir(dir.path()));
    disk.emplace(home_->documents());
    // Transfer files and report files go to the same small disk.
    data.CestaImport = disk->path() + QLatin1Char('/');
  }
  void TearDown() override {
    disk.reset();
    home_.reset();
    PrenosFixture::TearDown();
  }

  static QByteArray precti(const QString& soubor) {
    QFile f(soubor);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<chybí>");
  }
  // Files of the disk but the filler: a temporary file left would show here.
  QStringList soubory() const {
    QStringList r = QDir(disk->path()).entryList(QDir::Files | QDir::Hidden);
    r.removeAll(QStringLiteral("vypln.bin"));
    return r;
  }

  // Cards enough for a catalog file of some 20 KB.
  void mnohoKaret() {
    db::Table sor(data.database(), QStringLiteral("SOR"));
    ASSERT_TRUE(sor.open());
    db::Transaction tx(data.database());
    for (int i = 0; i < 60; ++i) {
      sor.append();
      sor["SOR_KAV"] = QStringLiteral("7%1").arg(i, 5, 10, QLatin1Char('0'));
      sor["SOR_NAC"] = QString::fromUtf8("Panel bednění č. %1 – rozměr %2").arg(i).arg(i * 7);
      sor["SOR_POZ"] = QString::fromUtf8("Poznámka ke kartě %1").arg(i);
      ASSERT_TRUE(sor.post()) << sor.lastError().toStdString();
    }
    ASSERT_TRUE(tx.commit());
  }
  // A report's rows: n lines of some 60 bytes each.
  static void radky(mem::MemTable& t, int n) {
    t.open();
    t.emptyTable();
    for (int i = 0; i < n; ++i) {
      t.append();
      t["RAD_KAV"] = QStringLiteral("%1").arg(i * 7919 % 1000003, 6, 10, QLatin1Char('0'));
      t["RAD_NAZ"] = QString::fromUtf8("Řádek sestavy %1 %2").arg(i).arg(i * 104729 % 99991);
      t["RAD_KUS"] = i * 1.25;
      ASSERT_TRUE(t.post());
    }
  }
  // The loans of a customer site: n documents of five cards each, as the
  // loan journal holds them.
  void zapujcky(int od, int n) {
    db::Table puj(data.database(), QStringLiteral("PUJ"));
    db::Table zap(data.database(), QStringLiteral("ZAP"));
    ASSERT_TRUE(puj.open() && zap.open());
    db::Transaction tx(data.database());
    for (int d = od; d < od + n; ++d) {
      const QString cislo = QStringLiteral("%1").arg(900 + d, 10, 10, QLatin1Char('0'));
      puj.append();
      puj["HLA_DO1"] = cislo;
      puj["HLA_ODB"] = QStringLiteral("0000010");
      puj["HLA_ODP"] = QStringLiteral("001");
      puj["HLA_DVS"] = QDate(2026, 11, 1).addDays(d % 28);
      ASSERT_TRUE(puj.post()) << puj.lastError().toStdString();
      for (int k = 0; k < 5; ++k) {
        zap.append();
        zap["ZAP_DOK"] = cislo;
        zap["ZAP_KAV"] = QStringLiteral("8%1").arg(k, 5, 10, QLatin1Char('0'));
        zap["ZAP_EXT"] = QStringLiteral("0000010");
        zap["ZAP_POS"] = QStringLiteral("001");
        zap["ZAP_OPE"] = QStringLiteral("001");
        zap["ZAP_KUS"] = 1.0 + k;
        zap["ZAP_DAT"] = QDate(2026, 11, 1);
        ASSERT_TRUE(zap.post()) << zap.lastError().toStdString();
      }
    }
    ASSERT_TRUE(tx.commit());
  }
};

db::TableDef radkyDef() {
  return db::TableBuilder("RADKYTEST")
      .fixed("RadkyTest")
      .text("RAD_KAV", 6, "Karta")
      .text("RAD_NAZ", 40, "Název")
      .flt("RAD_KUS", "Kusy");
}

TEST_F(ZapisSouboru, AFullDiskKeepsTheOldFileOfEveryKindAndTellsWhy) {
  mem::MemTable& tabulka = sestavy->Pamet(QStringLiteral("RadkyTest"), radkyDef);
  const QString sesit = QStringLiteral("Sestava test k ");
  struct Druh {
    const char* jak;
    QString soubor;
    std::function<void()> male;   // data of the first, small file
    std::function<void()> velke;  // data of the second, larger than the room left
    std::function<void()> zapis;  // the user's step that writes the file
    QString zprava;               // the message, with the file's reason
  };
  auto souborNa = [&](const QString& jmeno) { return disk->file(jmeno); };
  std::vector<Druh> druhy = {
      {"a transfer file", souborNa(QStringLiteral("Sortiment.xml")), [] {},
       [&] { mnohoKaret(); },
       [&] {
         vyberSoubor(souborNa(QStringLiteral("Sortiment.xml")));
         prikaz("ExportSortimentu");
       },
       QString::fromUtf8("Export do souboru %1 se nezdařil\ndisk je plný").arg(souborNa(QStringLiteral("Sortiment.xml")))},
      {"a report's text file", souborNa(QStringLiteral("SestavaTest.txt")),
       [&] { radky(tabulka, 3); }, [&] { radky(tabulka, 400); },
       [&] { sestavy->UlozText(tabulka, QStringLiteral("SestavaTest.txt")); },
       QString::fromUtf8("Ošetření vyjímky\nSoubor %1 nelze zapsat: disk je plný").arg(souborNa(QStringLiteral("SestavaTest.txt")))},
      {"a report's workbook",
       souborNa(sesit + text::Format::formatDate(text::Clock::today()) + QStringLiteral(".xlsx")),
       [&] { radky(tabulka, 3); }, [&] { radky(tabulka, 3000); },
       [&] { sestavy->UlozSesit(sesit, {{QStringLiteral("Sestava"), &tabulka}}); },
       QString::fromUtf8("Nejze komunikovat s MS Excel\nSoubor %1 nelze zapsat: disk je plný")
           .arg(souborNa(sesit + text::Format::formatDate(text::Clock::today()) + QStringLiteral(".xlsx")))},
      {"a loan history file", souborNa(QStringLiteral("Historie0000010_001.txt")),
       [&] { zapujcky(0, 1); }, [&] { zapujcky(1, 80); },
       [&] {
         // As the window that asks for it shows what the history says.
         Zpravy z;
         pujc->GetHist(QStringLiteral("0000010"), QStringLiteral("001"), &z);
         Ukaz(z);
       },
       QString::fromUtf8("Soubor %1 nelze zapsat: disk je plný").arg(souborNa(QStringLiteral("Historie0000010_001.txt")))},
  };
  for (const Druh& d : druhy) {
    SCOPED_TRACE(d.jak);
    d.male();
    ui::Messages::clearRecorded();
    d.zapis();
    ASSERT_TRUE(QFile::exists(d.soubor)) << messages().join(QLatin1Char('|')).toStdString();
    const QByteArray stary = precti(d.soubor);
    d.velke();
    ui::Messages::clearRecorded();
    {
      PlnyDisk plny(*disk, 4096);
      d.zapis();
    }
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last(), d.zprava) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(precti(d.soubor), stary) << "the file written before stays whole";
    EXPECT_EQ(soubory().filter(QStringLiteral(".tmp")), QStringList()) << "nothing half-written is left";
    // With room again the larger file is written whole.
    ui::Messages::clearRecorded();
    d.zapis();
    EXPECT_NE(precti(d.soubor), stary) << messages().join(QLatin1Char('|')).toStdString();
    QFile::remove(d.soubor);
  }
  RecordProperty("disk", disk->mounted() ? "tmpfs of 256 KB" : "failure injected");
}

}  // namespace
