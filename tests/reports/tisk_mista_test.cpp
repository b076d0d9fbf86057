// Every text of the printed documents stands within its box, with the data
// a firm really has: the demo installation's owner, customers and their
// sites, suppliers, branches, payment and transport forms and item cards
// are printed on each document kind (loans and returns of the demo, and a
// reservation, sale invoice with its delivery note, credit note with its
// confirmation, quotation and stock documents for each partner), and the
// pages are searched for a text wider than its cell or running off the
// paper.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/report/overflow.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "tests/support/demo.h"
#include "tools/installation.h"

namespace {

constexpr double kKusu = 40;

class TiskDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    text::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 11, 12)));
    text::Format::setDecimalSeparator(QLatin1Char(','));
    ui::Modal::reset();
    ui::Messages::startRecording();
    ASSERT_TRUE(DemoInstalace(dir.path()));
    data = std::make_unique<TData>();
    ASSERT_TRUE(data->database().open(
        {db::ConnectionSpec::Kind::Embedded, QDir(dir.path()).filePath(QStringLiteral("0001"))}));
    data->UzivatelJmeno = QString::fromUtf8("Jaroslava Nováková");
    data->UzivatelKod = QStringLiteral("001");
    pujc = std::make_unique<TDataPujc>(*data);
    ses = std::make_unique<TDataSestavy>(*data, *pujc);
  }
  void TearDown() override {
    ses.reset();
    pujc.reset();
    data.reset();
    ui::Messages::stopRecording();
    ui::Modal::reset();
    text::Format::resetToLocale();
    text::Clock::reset();
  }

  // The rows of a table of the store, each as field -> value.
  using Row = QMap<QString, QVariant>;
  QList<Row> rows(const char* key, const QStringList& fields) {
    db::Table t(data->database(), QString::fromLatin1(key));
    QList<Row> r;
    if (!t.open()) return r;
    for (t.first(); !t.eof(); t.next()) {
      Row row;
      for (const QString& f : fields) row.insert(f, t[f].value());
      r << row;
    }
    return r;
  }
  // A new row; the header fields a kind's table does not have are left out.
  void put(const char* key, const QList<std::pair<const char*, QVariant>>& values) {
    db::Table t(data->database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    t.append();
    for (const auto& [f, v] : values) {
      bool ma = false;
      for (const auto& d : t.fieldDefs()) ma = ma || d.name == QLatin1String(f);
      if (ma) t[f] = v;
    }
    ASSERT_TRUE(t.post()) << key << ": " << t.lastError().toStdString();
  }
  void standOn(db::Table& h, const QString& cislo) {
    ASSERT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
    ASSERT_TRUE(h.findKey({cislo})) << cislo.toStdString();
  }
  // Every card of the demo as a line of the document content, 40 pieces
  // each (as many as the demo's loans lend).
  void obsahZKaret() {
    mem::MemTable& o = data->DokladObsah;
    o.open();
    o.emptyTable();
    for (const Row& k : rows("SOR", {"SOR_KAV", "SOR_NAC", "SOR_PC1", "SOR_DAN"})) {
      o.append();
      o["DOK_KAV"] = k.value("SOR_KAV").toString();
      o["DOK_IND"] = QStringLiteral("01");
      o["DOK_NAZ"] = k.value("SOR_NAC").toString();
      o["DOK_KUS"] = kKusu;
      o["DOK_PC1"] = k.value("SOR_PC1").toDouble();
      o["DOK_NC1"] = k.value("SOR_PC1").toDouble() * 0.6;
      o["DOK_PCC"] = k.value("SOR_PC1").toDouble() * kKusu;
      o["DOK_NCC"] = k.value("SOR_PC1").toDouble() * kKusu * 0.6;
      o["DOK_DPH"] = k.value("SOR_PC1").toDouble() * kKusu * 0.21;
      o["DOK_DAN"] = k.value("SOR_DAN").toDouble();
      ASSERT_TRUE(o.post());
    }
    o.first();
  }

  // Runs the report to the preview (not shown) and tells what of it runs
  // past its box.
  QStringList vytiskni(int cislo, const QString& co) {
    ses->CisloSestavy = cislo;
    ses->Sestavy.SystemSetups = false;
    ses->Sestavy.DefaultDest = TReportSystem::rdPreview;
    ses->Behy.clear();
    ses->Sestavy.Execute();
    QStringList r;
    if (ses->Behy.isEmpty() || ses->Behy.last().zrusen || !ses->Behy.last().stranky) {
      r << QStringLiteral("%1 %2: nic nevytištěno (%3)")
               .arg(cislo)
               .arg(co, ui::Messages::texts().join(QLatin1Char('|')));
      return r;
    }
    for (const report::Overflow& o : report::overflows(*ses->Behy.last().stranky))
      r << QStringLiteral("%1 %2, %3").arg(cislo).arg(co, o.describe());
    return r;
  }

  QTemporaryDir dir;
  std::unique_ptr<TData> data;
  std::unique_ptr<TDataPujc> pujc;
  std::unique_ptr<TDataSestavy> ses;
};

TEST_F(TiskDemo, EveryPrintedTextStandsWithinItsBox) {
  QStringList pretece;
  const QList<Row> odberatele =
      rows("EXT", {"EXT_KOD", "EXT_NAC", "EXT_ULI", "EXT_MES", "EXT_PSC", "EXT_KO1"});
  const QList<Row> ridici = rows("PUJ", {"HLA_DRV", "HLA_SPZ"});
  const QList<Row> pobocky = rows("EXP", {"POS_HLA", "POS_KOD", "POS_FIR"});
  const QList<Row> uhrady = rows("FUH", {"FUH_FUH"});
  const QList<Row> dopravy = rows("FDO", {"FDO_FDO"});
  ASSERT_FALSE(odberatele.isEmpty());
  ASSERT_FALSE(uhrady.isEmpty());
  ASSERT_FALSE(dopravy.isEmpty());

  // The loans and returns of the demo as they stand.
  for (const auto& [key, sestava, typ] : {std::tuple{"PUJ", 29, 1}, std::tuple{"VRA", 30, 2}}) {
    db::Table& h = QLatin1String(key) == QLatin1String("PUJ") ? pujc->ffPujcky : pujc->ffZapVratky;
    for (const Row& d : rows(key, {"HLA_DO1"})) {
      const QString cislo = d.value("HLA_DO1").toString();
      standOn(h, cislo);
      data->DokladObsah.open();
      data->DokladObsah.emptyTable();
      ASSERT_TRUE(pujc->GetDokladZap(cislo, typ));
      pretece << vytiskni(sestava, cislo);
    }
  }

  // Each customer's site on the documents of a customer, each payment and
  // transport form among them.
  const int kolik = int(std::max({pobocky.size(), uhrady.size(), dopravy.size()}));
  for (int i = 0; i < kolik; ++i) {
    const Row& pob = pobocky.at(i % pobocky.size());
    const QString odb = pob.value("POS_HLA").toString();
    const QString kod = pob.value("POS_KOD").toString();
    const QString fuh = uhrady.at(i % uhrady.size()).value("FUH_FUH").toString();
    const QString fdo = dopravy.at(i % dopravy.size()).value("FDO_FDO").toString();
    const QString cislo = QStringLiteral("%1").arg(900 + i, 10, 10, QLatin1Char('0'));
    const Row* zakaznik = nullptr;
    for (const Row& e : odberatele)
      if (e.value("EXT_KOD").toString() == odb) zakaznik = &e;
    ASSERT_NE(zakaznik, nullptr);
    ASSERT_FALSE(ridici.isEmpty());
    const Row& ridic = ridici.at(i % ridici.size());
    const QString co = odb + QLatin1Char('/') + kod + QStringLiteral(" ") + fuh + fdo;
    const QList<std::pair<const char*, QVariant>> hlavicka = {
        {"HLA_DO1", cislo},          {"HLA_DO2", QStringLiteral("OBJ-26/815")},
        {"HLA_DO3", QStringLiteral("PF-2026-117")},
        {"HLA_ODB", odb},            {"HLA_ODP", kod},
        {"HLA_CEN", QStringLiteral("A")},
        {"HLA_DAT", QDate(2026, 12, 14)}, {"HLA_DVS", QDate(2026, 12, 14)},
        {"HLA_DZP", QDate(2026, 12, 14)}, {"HLA_DSP", QDate(2026, 12, 28)},
        {"HLA_FUH", fuh},            {"HLA_FDO", fdo},
        {"HLA_Z22", 948403.5},       {"HLA_D22", 199164.74},
        {"HLA_CUH", 1147568.0},      {"HLA_FHV", -0.24},
        {"HLA_KDO", zakaznik->value("EXT_KO1")},
        {"HLA_DRV", ridic.value("HLA_DRV")}, {"HLA_SPZ", ridic.value("HLA_SPZ")}};
    data->TypCenDph = 1;

    put("FAO", hlavicka);
    standOn(pujc->ffFakOdpro, cislo);
    obsahZKaret();
    pretece << vytiskni(31, co) << vytiskni(32, co);

    put("DOB", hlavicka);
    standOn(data->ffDobropisy, cislo);
    obsahZKaret();
    pretece << vytiskni(10, co) << vytiskni(9, co);

    put("PBL", hlavicka);
    for (const Row& k : rows("SOR", {"SOR_KAV", "SOR_NAC", "SOR_PC1"}))
      put("PBP", {{"BLO_DOK", cislo}, {"BLO_KAV", k.value("SOR_KAV")},
                  {"BLO_NAC", k.value("SOR_NAC")}, {"BLO_KUS", kKusu},
                  {"BLO_PC1", k.value("SOR_PC1")}});
    standOn(pujc->ffPujcBloHlav, cislo);
    pretece << vytiskni(49, co);

    put("NAH", {{"NAH_DO1", cislo},
                {"NAH_POP", QString::fromUtf8("Bednění stropů a lešení fasády bytového domu")},
                {"NAH_AD1", zakaznik->value("EXT_NAC")},
                {"NAH_AD2", pob.value("POS_FIR")},
                {"NAH_AD3", zakaznik->value("EXT_ULI")},
                {"NAH_AD4", zakaznik->value("EXT_MES")},
                {"NAH_PSC", zakaznik->value("EXT_PSC")},
                {"NAH_KDO", zakaznik->value("EXT_KO1")},
                {"NAH_CEN", QStringLiteral("C")},
                {"NAH_CUH", 1284560.0},
                {"NAH_DVS", QDate(2026, 12, 1)},
                {"NAH_DPL", QDate(2026, 12, 31)}});
    for (const Row& k : rows("SOR", {"SOR_KAV", "SOR_NAC", "SOR_PC1"}))
      put("NAP", {{"NAP_DOK", cislo}, {"NAP_KAV", k.value("SOR_KAV")},
                  {"NAP_NAC", k.value("SOR_NAC")}, {"NAP_KUS", kKusu},
                  {"NAP_PC1", k.value("SOR_PC1").toDouble() / 100}, {"NAP_DNI", 120.0},
                  {"NAP_PLO", 2.16}, {"NAP_HMO", 18.5}});
    ASSERT_TRUE(pujc->OpenffNah(0, QStringLiteral("DO1")));
    ASSERT_TRUE(pujc->ffNabHlav.findKey({cislo}));
    pretece << vytiskni(42, co);
  }

  // The stock documents of each supplier and each branch.
  struct Sklad {
    const char* key;
    int sestava;
    db::Table& h;
    bool pobocka;
  } sklady[] = {{"PPD", 2, pujc->ffDodavkyPujc, false},
                {"VRP", 13, pujc->ffVratkyPujc, false},
                {"VPU", 1, pujc->ffVydejkyPujc, true},
                {"PPU", 14, pujc->ffPrijemkyPujc, true}};
  const QList<Row> dodavatele = rows("DOD", {"DOD_KOD"});
  const QList<Row> jednotky = rows("ORG", {"ORG_KOD"});
  const QList<Row> typy = rows("TYP", {"TYP_TYP"});
  ASSERT_FALSE(dodavatele.isEmpty());
  ASSERT_FALSE(jednotky.isEmpty());
  int cislo = 700;
  for (Sklad& s : sklady) {
    const QList<Row>& partneri = s.pobocka ? jednotky : dodavatele;
    for (const Row& p : partneri) {
      const QString kod = p.value(s.pobocka ? "ORG_KOD" : "DOD_KOD").toString();
      const QString dokl = QStringLiteral("%1").arg(++cislo, 10, 10, QLatin1Char('0'));
      QList<std::pair<const char*, QVariant>> f = {
          {"HLA_DO1", dokl}, {"HLA_DO2", QStringLiteral("DL-2026-0881")},
          {"HLA_DAT", QDate(2026, 12, 14)}, {"HLA_NCA", 1843200.4}, {"HLA_PCA", 3072000.75}};
      if (!typy.isEmpty()) f.append({"HLA_TYP", typy.first().value("TYP_TYP")});
      if (s.pobocka) f << std::pair{"HLA_DVY", QVariant(QDate(2026, 12, 12))} << std::pair{"HLA_ORG", QVariant(kod)};
      else f << std::pair{"HLA_DDO", QVariant(QDate(2026, 12, 13))} << std::pair{"HLA_ODB", QVariant(kod)};
      put(s.key, f);
      standOn(s.h, dokl);
      obsahZKaret();
      pretece << vytiskni(s.sestava, QString::fromLatin1(s.key) + QLatin1Char(' ') + kod);
    }
  }

  EXPECT_TRUE(pretece.isEmpty()) << pretece.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
