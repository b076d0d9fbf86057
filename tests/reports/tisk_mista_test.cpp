// Every text of the printed documents and reports stands within its box,
// with the data a firm really has: the demo installation's owner, customers
// and their sites, suppliers, branches, payment and transport forms and item
// cards are printed on each document kind (loans and returns of the demo,
// and a reservation, sale invoice with its delivery note, credit note with
// its confirmation, quotation and stock documents for each partner) and in
// every report, on the demo and on the same store with figures of seven and
// eight digits and names as long as their fields; the pages are searched
// for a text wider than its cell, running off the paper, or running into
// another text.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QSet>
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
#include "reports/ses_prehledy.h"
#include "reports/ses_prodej.h"
#include "reports/ses_rentabilita.h"
#include "reports/ses_sklad.h"
#include "reports/ses_zapujcky.h"
#include "reports/sestava.h"
#include "reports/tdatasestavy.h"
#include "tests/support/demo.h"
#include "tools/installation.h"
#include "tests/support/embedded.h"

namespace {

// Pieces on each line that obsahZKaret, the reservation lines and the quotation lines write, so
// line amounts come out at forty times the card's price.
constexpr double kKusu = 40;

// Each test builds its own copy of the demo store in a temporary directory, so rows added or
// enlarged by one test never reach the next. The helpers return a list of findings rather than
// asserting on the layout: an empty list means that nothing overflowed and that something was
// printed.
class TiskDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows dated with text::Clock::today() get 15.12.2026, which lies inside the period from
    // 1.1.2020 to 31.12.2026 that kazdaSestava reports on. Moving this date past that period would
    // take the sales and their movements out of the reports.
    text::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 11, 12)));
    text::Format::setDecimalSeparator(QLatin1Char(','));
    ui::Modal::reset();
    ui::Messages::startRecording();
    ASSERT_TRUE(DemoInstalace(dir.path()));
    data = std::make_unique<TData>();
    ASSERT_TRUE(data->database().open(
        embeddedStoreAsProgram(QDir(dir.path()).filePath(QStringLiteral("0001")))));
    data->UzivatelJmeno = QString::fromUtf8("Jaroslava Nováková");
    data->UzivatelKod = QStringLiteral("001");
    // pujc is built on data, and ses on both, so this order is fixed and TearDown releases them
    // the other way round.
    pujc = std::make_unique<TDataPujc>(*data);
    ses = std::make_unique<TDataSestavy>(*data, *pujc);
  }
  void TearDown() override {
    // Users go before what they were built on: ses, then pujc, then data. The store is let go
    // here, before the member dir removes its directory.
    ses.reset();
    pujc.reset();
    data.reset();
    // Recording, the dialog script, the decimal separator and the clock are set through static
    // calls and outlive the fixture, so they are put back for the tests that follow.
    ui::Messages::stopRecording();
    ui::Modal::reset();
    text::Format::resetToLocale();
    text::Clock::reset();
  }

  // The rows of a table of the store, each as field -> value.
  using Row = QMap<QString, QVariant>;
  // Reads through a table object of its own, so the positions and ranges of the tables in data and
  // pujc stay put. The rows are copied out before the caller sees them, which lets a loop over
  // them write to the store. A table that does not open gives an empty list, the same as one
  // without rows, hence the checks for emptiness in the callers.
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
      // The field is looked up first because one header list is written to several tables. A name
      // that the table lacks is passed over silently, so a new field in a list is worth checking
      // against the table definition.
      for (const auto& d : t.fieldDefs()) ma = ma || d.name == QLatin1String(f);
      if (ma) t[f] = v;
    }
    // A fatal assertion in a void helper leaves only the helper. The test is marked as failed, but
    // the caller goes on to its next step.
    ASSERT_TRUE(t.post()) << key << ": " << t.lastError().toStdString();
  }
  void standOn(db::Table& h, const QString& cislo) {
    // The table passed in is the shared one in data or pujc, not a copy, because the print works
    // from the row that table stands on. The index DO1 must be active before findKey, as the
    // number is looked up in it.
    ASSERT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
    ASSERT_TRUE(h.findKey({cislo})) << cislo.toStdString();
  }
  // Every card of the demo as a line of the document content, 40 pieces
  // each (as many as the demo's loans lend).
  void obsahZKaret() {
    mem::MemTable& o = data->DokladObsah;
    o.open();
    // Lines of the document printed before are dropped, otherwise they would be printed again
    // under the new header.
    o.emptyTable();
    for (const Row& k : rows("SOR", {"SOR_KAV", "SOR_NAC", "SOR_PC1", "SOR_DAN"})) {
      o.append();
      o["DOK_KAV"] = k.value("SOR_KAV").toString();
      o["DOK_IND"] = QStringLiteral("01");
      o["DOK_NAZ"] = k.value("SOR_NAC").toString();
      o["DOK_KUS"] = kKusu;
      o["DOK_PC1"] = k.value("SOR_PC1").toDouble();
      // The NC figures are set at 60 percent of the sale price. A card at 100 gives DOK_NC1 60,
      // DOK_PCC 4000, DOK_NCC 2400 and DOK_DPH 840 for its 40 pieces.
      o["DOK_NC1"] = k.value("SOR_PC1").toDouble() * 0.6;
      o["DOK_PCC"] = k.value("SOR_PC1").toDouble() * kKusu;
      o["DOK_NCC"] = k.value("SOR_PC1").toDouble() * kKusu * 0.6;
      o["DOK_DPH"] = k.value("SOR_PC1").toDouble() * kKusu * 0.21;
      o["DOK_DAN"] = k.value("SOR_DAN").toDouble();
      ASSERT_TRUE(o.post());
    }
    // After the appends the table stands on the last card; the print is handed the content from
    // its first line.
    o.first();
  }

  // Runs the report to the preview (not shown) and tells what of it runs
  // past its box.
  QStringList vytiskni(int cislo, const QString& co) {
    ses->CisloSestavy = cislo;
    ses->Sestavy.SystemSetups = false;
    ses->Sestavy.DefaultDest = TReportSystem::rdPreview;
    // Runs are appended to Behy, so it is emptied to make last() below mean this run and not an
    // earlier one.
    ses->Behy.clear();
    ses->Sestavy.Execute();
    QStringList r;
    // isEmpty() has to be tested first, since last() needs an element. A run that was cancelled or
    // has no pages is returned as a finding with the recorded messages, so a document that fails
    // to print cannot pass as one without overflows.
    if (ses->Behy.isEmpty() || ses->Behy.last().zrusen || !ses->Behy.last().stranky) {
      r << QStringLiteral("%1 %2: nic nevytištěno (%3)")
               .arg(cislo)
               .arg(co, ui::Messages::texts().join(QLatin1Char('|')));
      return r;
    }
    // Noted only once pages exist. The last test compares this set with the layouts of the module.
    vytistena.insert(cislo);
    for (const report::Overflow& o : report::overflows(*ses->Behy.last().stranky))
      r << QStringLiteral("%1 %2, %3").arg(cislo).arg(co, o.describe());
    return r;
  }

  // Runs a report routine, the print dialogs it opens confirmed to the
  // preview, and tells what of the pages of each of its runs runs past its
  // box or into another text.
  QStringList sestava(const QString& co, const std::function<void()>& beh) {
    ses->Behy.clear();
    // The messages are quoted below when nothing was printed, so those of earlier reports are
    // cleared first.
    ui::Messages::clearRecorded();
    // The script answers each dialog the routine opens: it ticks the preview box if there is one,
    // then clicks the print button. Both are found by their Czech captions, so a changed caption
    // has to be changed here too. After the click OwnResult is returned, leaving the outcome to
    // the dialog itself; a dialog without that button is cancelled.
    ui::Modal::setScript([](QDialog& d) {
      for (QCheckBox* c : d.findChildren<QCheckBox*>())
        if (c->text() == QString::fromUtf8("Náhled před tiskem")) c->setChecked(true);
      for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Tisk")) {
          b->click();
          return int(ui::Modal::OwnResult);
        }
      return int(ui::mrCancel);
    });
    ses->Sestavy.SystemSetups = false;
    ses->Sestavy.DefaultDest = TReportSystem::rdPreview;
    beh();
    // The script is taken away before the results are read, so it cannot answer dialogs opened
    // outside this routine.
    ui::Modal::reset();
    QStringList r;
    int vytisteno = 0;
    for (const TDataSestavy::Beh& b : ses->Behy) {
      // One routine may make several runs, as the stocktaking does with its five listings. A
      // cancelled run is skipped here, and only a routine with no printed run at all becomes a
      // finding.
      if (b.zrusen || !b.stranky) continue;
      ++vytisteno;
      // The number comes from the run's own parameters, because the report routine, not this
      // helper, chooses which report it prints.
      vytistena.insert(b.parametry.CisloSestavy);
      for (const report::Overflow& o : report::overflows(*b.stranky))
        r << QStringLiteral("%1 %2, %3").arg(b.parametry.CisloSestavy).arg(co, o.describe());
    }
    if (!vytisteno)
      r << co + QStringLiteral(": nic nevytištěno (%1)").arg(ui::Messages::texts().join(QLatin1Char('|')));
    return r;
  }

  // Every document kind printed with the store's partners and cards, and
  // what of it runs past its box.
  QStringList kazdyDoklad() {
  // Collects the findings of all documents instead of stopping at the first, so one failure
  // message shows every overflowing text. The rows it creates stay in the store for the rest of
  // the test.
  QStringList pretece;
  const QList<Row> odberatele =
      rows("EXT", {"EXT_KOD", "EXT_NAC", "EXT_ULI", "EXT_MES", "EXT_PSC", "EXT_KO1"});
  const QList<Row> ridici = rows("PUJ", {"HLA_DRV", "HLA_SPZ"});
  const QList<Row> pobocky = rows("EXP", {"POS_HLA", "POS_KOD", "POS_FIR"});
  const QList<Row> uhrady = rows("FUH", {"FUH_FUH"});
  const QList<Row> dopravy = rows("FDO", {"FDO_FDO"});
  EXPECT_FALSE(odberatele.isEmpty());
  EXPECT_FALSE(uhrady.isEmpty());
  EXPECT_FALSE(dopravy.isEmpty());

  // The loans and returns of the demo as they stand.
  for (const auto& [key, sestava, typ] : {std::tuple{"PUJ", 29, 1}, std::tuple{"VRA", 30, 2}}) {
    // Report 29 prints from the loans and 30 from the returns, each from its own table in pujc.
    // Within this loop the name sestava is the report number and hides the method of that name.
    db::Table& h = QLatin1String(key) == QLatin1String("PUJ") ? pujc->ffPujcky : pujc->ffZapVratky;
    for (const Row& d : rows(key, {"HLA_DO1"})) {
      const QString cislo = d.value("HLA_DO1").toString();
      standOn(h, cislo);
      // The content table must be open and empty before GetDokladZap, whose result is the content
      // printed next; typ is 1 for a loan and 2 for a return.
      data->DokladObsah.open();
      data->DokladObsah.emptyTable();
      EXPECT_TRUE(pujc->GetDokladZap(cislo, typ));
      pretece << vytiskni(sestava, cislo);
    }
  }

  // Each customer's site on the documents of a customer, each payment and
  // transport form among them.
  const int kolik = int(std::max({pobocky.size(), uhrady.size(), dopravy.size()}));
  // The loop runs as often as the longest of the three lists, and the shorter ones start over
  // through the remainder. With 2 sites, 5 payment forms and 3 transport forms, i = 4 takes site
  // 0, payment 4 and transport 1. Each entry is printed at least once, but not each combination.
  for (int i = 0; i < kolik; ++i) {
    const Row& pob = pobocky.at(i % pobocky.size());
    const QString odb = pob.value("POS_HLA").toString();
    const QString kod = pob.value("POS_KOD").toString();
    const QString fuh = uhrady.at(i % uhrady.size()).value("FUH_FUH").toString();
    const QString fdo = dopravy.at(i % dopravy.size()).value("FDO_FDO").toString();
    // The number is padded with zeros to ten digits, 0000000900 for the first pass. The stock
    // documents below start at 0000000701 and the sales of kazdaSestava at 0000000501.
    const QString cislo = QStringLiteral("%1").arg(900 + i, 10, 10, QLatin1Char('0'));
    const Row* zakaznik = nullptr;
    for (const Row& e : odberatele)
      if (e.value("EXT_KOD").toString() == odb) zakaznik = &e;
    // A site whose customer is not in EXT is reported as a failure and skipped, since the
    // customer's name and address are read through this pointer below.
    if (!zakaznik) { ADD_FAILURE() << odb.toStdString(); continue; }
    EXPECT_FALSE(ridici.isEmpty());
    const Row& ridic = ridici.at(i % ridici.size());
    const QString co = odb + QLatin1Char('/') + kod + QStringLiteral(" ") + fuh + fdo;
    // One header serves the tables FAO, DOB and PBL, with put leaving out what a table lacks. The
    // amounts agree with each other: 21 percent of 948403.50 is 199164.74 after rounding, together
    // 1147568.24, and HLA_FHV of -0.24 brings that to the 1147568.00 in HLA_CUH.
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

    // The order matters for each kind: the header is stored, the shared table is placed on it, the
    // content is filled, and only then is it printed. Reports 31 and 32 both use this one header
    // and content.
    put("FAO", hlavicka);
    standOn(pujc->ffFakOdpro, cislo);
    obsahZKaret();
    pretece << vytiskni(31, co) << vytiskni(32, co);

    put("DOB", hlavicka);
    standOn(data->ffDobropisy, cislo);
    obsahZKaret();
    pretece << vytiskni(10, co) << vytiskni(9, co);

    // The reservation's lines are stored rows of PBP, tied to the header by BLO_DOK, so
    // obsahZKaret is not called. They are written before report 49 runs.
    put("PBL", hlavicka);
    for (const Row& k : rows("SOR", {"SOR_KAV", "SOR_NAC", "SOR_PC1"}))
      put("PBP", {{"BLO_DOK", cislo}, {"BLO_KAV", k.value("SOR_KAV")},
                  {"BLO_NAC", k.value("SOR_NAC")}, {"BLO_KUS", kKusu},
                  {"BLO_PC1", k.value("SOR_PC1")}});
    standOn(pujc->ffPujcBloHlav, cislo);
    pretece << vytiskni(49, co);

    // The quotation has field names of its own, so the common header cannot be used. Name, street
    // and town come from the customer and NAH_AD2 from the site, which puts the store's real
    // lengths into the address box.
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
    // The line price is a hundredth of the card's sale price: a card at 1250 is quoted at 12.50.
    for (const Row& k : rows("SOR", {"SOR_KAV", "SOR_NAC", "SOR_PC1"}))
      put("NAP", {{"NAP_DOK", cislo}, {"NAP_KAV", k.value("SOR_KAV")},
                  {"NAP_NAC", k.value("SOR_NAC")}, {"NAP_KUS", kKusu},
                  {"NAP_PC1", k.value("SOR_PC1").toDouble() / 100}, {"NAP_DNI", 120.0},
                  {"NAP_PLO", 2.16}, {"NAP_HMO", 18.5}});
    // The quotations are opened by their own method of pujc instead of standOn; the key search
    // again relies on the index DO1 chosen here.
    EXPECT_TRUE(pujc->OpenffNah(0, QStringLiteral("DO1")));
    EXPECT_TRUE(pujc->ffNabHlav.findKey({cislo}));
    pretece << vytiskni(42, co);
  }

  // The stock documents of each supplier and each branch.
  struct Sklad {
    // A kind of stock document: its store table, its report number, the shared table that the
    // report prints from, and whether the partner is a branch (ORG) or a supplier (DOD).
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
  EXPECT_FALSE(dodavatele.isEmpty());
  EXPECT_FALSE(jednotky.isEmpty());
  int cislo = 700;
  for (Sklad& s : sklady) {
    const QList<Row>& partneri = s.pobocka ? jednotky : dodavatele;
    for (const Row& p : partneri) {
      const QString kod = p.value(s.pobocka ? "ORG_KOD" : "DOD_KOD").toString();
      // The counter runs on across the four kinds, so no two stock documents share a number, even
      // in different tables.
      const QString dokl = QStringLiteral("%1").arg(++cislo, 10, 10, QLatin1Char('0'));
      QList<std::pair<const char*, QVariant>> f = {
          {"HLA_DO1", dokl}, {"HLA_DO2", QStringLiteral("DL-2026-0881")},
          {"HLA_DAT", QDate(2026, 12, 14)}, {"HLA_NCA", 1843200.4}, {"HLA_PCA", 3072000.75}};
      if (!typy.isEmpty()) f.append({"HLA_TYP", typy.first().value("TYP_TYP")});
      // The two kinds of partner go into different fields: a branch into HLA_ORG with the date
      // HLA_DVY, a supplier into HLA_ODB with the date HLA_DDO.
      if (s.pobocka) f << std::pair{"HLA_DVY", QVariant(QDate(2026, 12, 12))} << std::pair{"HLA_ORG", QVariant(kod)};
      else f << std::pair{"HLA_DDO", QVariant(QDate(2026, 12, 13))} << std::pair{"HLA_ODB", QVariant(kod)};
      put(s.key, f);
      standOn(s.h, dokl);
      obsahZKaret();
      pretece << vytiskni(s.sestava, QString::fromLatin1(s.key) + QLatin1Char(' ') + kod);
    }
  }

    return pretece;
  }

  // One run of report cislo to the preview.
  void spust(int cislo) {
    // Meant for use inside a routine given to sestava, which empties Behy beforehand and examines
    // the runs afterwards. Emptying Behy here would lose the earlier runs of a routine that prints
    // several times, and nothing is checked at this point.
    ses->CisloSestavy = cislo;
    ses->Sestavy.SystemSetups = false;
    ses->Sestavy.DefaultDest = TReportSystem::rdPreview;
    ses->Sestavy.Execute();
  }

  // Every report of the program over the store as it stands, over a period
  // that holds all of its movements.
  QStringList kazdaSestava() {
    // The order of the sections matters: the sales are entered before the margin and sales reports
    // that list them, and the invoice section changes the period kept in ses. Findings are
    // gathered over all reports, as in kazdyDoklad.
    const QDate od(2020, 1, 1), do_(2026, 12, 31);
    QStringList r;
    auto obdobi = [&] {
      ses->DatumOd = od;
      ses->DatumDo = do_;
    };
    obdobi();
    const QList<Row> karty = rows("SOR", {"SOR_KAV"});
    const QList<Row> mista = rows("EXP", {"POS_HLA", "POS_KOD"});
    const QList<Row> ucty = rows("SKP", {"SKL_EXT", "SKL_POS", "SKL_KAV"});
    // The first rental account is used below without another check, so an empty list ends the
    // method here with a failure.
    if (karty.isEmpty() || mista.isEmpty() || ucty.isEmpty()) {
      ADD_FAILURE() << "the store has no cards, sites or rental accounts";
      return r;
    }
    // The card and the site with the most movements stand for every one.
    const QString karta = ucty.first().value("SKL_KAV").toString();
    // Card, customer and site are taken from the same first row of SKP, so the card chosen is one
    // that this site has an account for.
    const QString ext = ucty.first().value("SKL_EXT").toString();
    const QString pos = ucty.first().value("SKL_POS").toString();

    // Document lists of the overviews.
    struct Seznam {
      // An overview to run: its label for the findings, the shared table it lists, and the call.
      // Two overviews appear twice, with 0 for the plain list and 1 for the one grouped by
      // partner.
      const char* co;
      db::Table& h;
      std::function<void(db::Table&)> beh;
    } seznamy[] = {
        {"faktury", pujc->ffFakOdpro, [&](db::Table& h) { SesPrehFak(*ses, h, od, do_); }},
        {"výdejky", pujc->ffVydejkyPujc, [&](db::Table& h) { SesPrehVyd(*ses, h, od, do_); }},
        {"dodávky", pujc->ffDodavkyPujc, [&](db::Table& h) { SesPrehPRD(*ses, h, od, do_, 0); }},
        {"dodávky po dodavatelích", pujc->ffDodavkyPujc,
         [&](db::Table& h) { SesPrehPRD(*ses, h, od, do_, 1); }},
        {"dobropisy", data->ffDobropisy, [&](db::Table& h) { SesPrehDob(*ses, h, od, do_, 0); }},
        {"dobropisy po odběratelích", data->ffDobropisy,
         [&](db::Table& h) { SesPrehDob(*ses, h, od, do_, 1); }},
        {"příjemky", pujc->ffPrijemkyPujc, [&](db::Table& h) { SesPrehPri(*ses, h, od, do_); }},
    };
    for (Seznam& z : seznamy)
      r << sestava(QString::fromUtf8(z.co), [&] {
        // The table is opened on the index DAT before the overview receives it; standOn and other
        // steps may have left the same table on DO1.
        EXPECT_TRUE(TData::OpenTable(z.h, QStringLiteral("DAT")));
        z.beh(z.h);
      });
    r << sestava(QStringLiteral("platby"), [&] { SesVyp(*ses, od, do_); });

    // Stock.
    for (int typ : {0, 1})
      for (int trideni : {0, 1})
        r << sestava(QStringLiteral("zásoba k datu %1/%2").arg(typ).arg(trideni), [&] {
          EXPECT_TRUE(data->OpenffSor(0, QStringLiteral("KAV")) &&
                      data->OpenffSkl(0, QStringLiteral("KAV")));
          SestavaS(*ses, typ, trideni, od, do_);
        });
    for (int typ : {1, 2})
      r << sestava(QStringLiteral("aktuální zásoba %1").arg(typ), [&] {
        EXPECT_TRUE(data->OpenffSor(0, QStringLiteral("KAV")));
        ses->TypSestavy = typ;
        SestavaAktualnihoStavu(*ses);
      });
    r << sestava(QStringLiteral("obraty dokladově"), [&] { SestavaH(*ses, od, do_); });
    r << sestava(QStringLiteral("změna stavu"), [&] { SesPohybuSkl(*ses, od, do_); });
    QStringList pujcene;
    for (const Row& u : ucty) pujcene << u.value("SKL_KAV").toString();
    for (const Row& k : karty) {
      const QString kav = k.value("SOR_KAV").toString();
      r << sestava(QStringLiteral("karta ") + kav, [&] { SestavaK(*ses, kav, od, do_); });
      // SestavaK2 is run just for cards found in the rental accounts. For sestava a routine
      // without a printed page is a finding, so a card with nothing to list would fail the test.
      if (pujcene.contains(kav))
        r << sestava(QString::fromUtf8("karta zápůjček ") + kav, [&] { SestavaK2(*ses, kav, od, do_); });
    }
    for (const char* cenik : {"A", "B", "C", "D", "E"})
      r << sestava(QStringLiteral("ceník ") + QLatin1String(cenik),
                   [&] { SesCenik(*ses, QString::fromLatin1(cenik)); });
    r << sestava(QStringLiteral("rentabilita"), [&] {
      // These two routines receive no dates as arguments, so the period is set in ses again right
      // before each.
      obdobi();
      SesRentSkladu(*ses);
    });
    r << sestava(QStringLiteral("rentabilita karty ") + karta, [&] {
      obdobi();
      SestRentPol(*ses, karta);
    });

    // Sales: an invoice to each site with two pieces of every card sold.
    int faktura = 500;
    const QList<Row> varianty = rows("SKL", {"SKL_KAV", "SKL_IND"});
    for (const Row& m : mista) {
      const QString dok = QStringLiteral("%1").arg(++faktura, 10, 10, QLatin1Char('0'));
      put("FAK", {{"HLA_DO1", dok}, {"HLA_ODB", m.value("POS_HLA")}, {"HLA_ODP", m.value("POS_KOD")},
                  {"HLA_DAT", text::Clock::today()}});
      QStringList prodano;
      for (const Row& v : varianty) {
        const QString kav = v.value("SKL_KAV").toString();
        // SKL holds a row for each variant, so a card can come up several times. The first variant
        // stands for the card and the others are skipped; the list starts empty for each invoice.
        if (prodano.contains(kav)) continue;
        prodano << kav;
        // The quantity is negative because a sale takes pieces out of stock. The movement carries
        // the number of the invoice stored just above, which ties the two together.
        EXPECT_TRUE(data->ZapisPohybuVar(kav, v.value("SKL_IND").toString(), dok,
                                         QStringLiteral("004"), 1234.5, 21, -2));
      }
    }
    r << sestava(QString::fromUtf8("marže"), [&] {
      ses->MarzeOd = -9999;
      ses->MarzeDo = 9999;
      SestavaMarzi(*ses, od, do_);
    });
    for (const Row& m : mista) {
      const QString e = m.value("POS_HLA").toString(), p = m.value("POS_KOD").toString();
      r << sestava(QStringLiteral("prodej ") + e + QLatin1Char('/') + p, [&] {
        ses->DetailniRozpis = true;
        SesProdOdb(*ses, e, p, od, do_);
      });
    }

    // Loans of the sites.
    r << sestava(QStringLiteral("otevřené účty"), [&] { VypisOtevrenychUctu(*ses); });
    QStringList vypujceno;
    for (const Row& u : ucty) {
      const QString e = u.value("SKL_EXT").toString(), p = u.value("SKL_POS").toString();
      // A site has a row in SKP for each card, so the same site can return many times; its four
      // reports are run once, at its first row.
      if (vypujceno.contains(e + p)) continue;
      vypujceno << e + p;
      const QString kde = e + QLatin1Char('/') + p;
      r << sestava(QStringLiteral("historie ") + kde, [&] { SesHisZap(*ses, e, p); });
      r << sestava(QStringLiteral("stav ") + kde, [&] { SesStaZap(*ses, e, p); });
      r << sestava(QStringLiteral("analýza ") + kde, [&] { SesAnaZak(*ses, e, p); });
      r << sestava(QStringLiteral("stav místa ") + kde, [&] {
        db::Table& skp = data->ffSkladPujc;
        EXPECT_TRUE(TData::OpenTable(skp, QStringLiteral("KAV")));
        // The range fixes customer and site and lets the card run up to 999999, so report 38 gets
        // the accounts of this one site. It is cancelled afterwards because the table is shared
        // and the next section opens it for a card.
        skp.setRange({e, p, QString()}, {e, p, QStringLiteral("999999")});
        skp.first();
        spust(38);
        skp.cancelRange();
      });
    }
    r << sestava(QStringLiteral("rozpis karty ") + karta, [&] {
      db::Table& skp = data->ffSkladPujc;
      EXPECT_TRUE(TData::OpenTable(skp, QStringLiteral("PUJ")));
      // On the index PUJ the card comes first in the key, so giving the card alone as both limits
      // selects its rows at all sites.
      skp.setRange({karta}, {karta});
      skp.first();
      spust(40);
      skp.cancelRange();
    });

    // The rental invoices of the site, external and internal.
    for (bool interni : {false, true})
      r << sestava(interni ? QStringLiteral("faktura nájem interní") : QStringLiteral("faktura nájem"), [&] {
        db::Table& h = interni ? pujc->ffFakNajemInt : pujc->ffFakNajem;
        EXPECT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
        // The row is filled but not yet posted when FakturaNajem or FakturaNajemInt runs, and it
        // is posted only afterwards. Keep this order: the routine is called while the new invoice
        // is the current, open row.
        h.append();
        const QDate dne = text::Clock::today();
        const QList<std::pair<const char*, QVariant>> pole = {
            {"HLA_DO1", interni ? QStringLiteral("77") : QStringLiteral("78")},
            {"HLA_DAT", dne}, {"HLA_DVS", dne}, {"HLA_DZP", dne}, {"HLA_DSP", dne.addDays(14)},
            {"HLA_ODD", dne.addDays(-60)}, {"HLA_DOD", dne}, {"HLA_ODB", ext}, {"HLA_ODP", pos},
            {"HLA_CEN", QStringLiteral("C")}, {"HLA_FUH", QStringLiteral("1")},
            {"HLA_SLE", 10.0}, {"HLA_MAN", true}, {"HLA_DO2", QStringLiteral("OBJ-2026/0815")}};
        for (const auto& [f, v] : pole) h[f] = v;
        if (interni) ses->FakturaNajemInt(ext, pos, dne.addDays(-60), dne, 10.0, QStringLiteral("C"));
        else ses->FakturaNajem(ext, pos, dne.addDays(-60), dne, 10.0, QStringLiteral("C"));
        EXPECT_TRUE(h.post()) << h.lastError().toStdString();
        // With today at 15.12.2026 the invoice covers 16.10. to 15.12.2026. ses keeps these dates
        // from here on, so a report added below that needs the long period must call obdobi()
        // first.
        ses->DatumOd = dne.addDays(-60);
        ses->DatumDo = dne;
        ses->KodOdb = ext;
        ses->KodPob = pos;
        ses->Cenik = QStringLiteral("C");
        ses->ManipNaklady = true;
        spust(interni ? 37 : 35);
      });

    // The stocktaking of every card, each listing.
    r << sestava(QStringLiteral("inventura"), [&] {
      // Each card is counted 3 pieces above its recorded state, for example 10 recorded and 13
      // counted, so the listing of differences has every card in it. No variant rows are written
      // to IPS.
      for (const Row& k : rows("SOR", {"SOR_KAV", "SOR_PC1", "SOR_STA"}))
        put("IPL", {{"IPO_KAV", k.value("SOR_KAV")}, {"IPO_DO1", QStringLiteral("0000000099")},
                    {"IPO_PC1", k.value("SOR_PC1")}, {"IPO_STA", k.value("SOR_STA")},
                    {"IPO_SKL", k.value("SOR_STA").toDouble() + 3}});
      put("IHL", {{"HLA_DO1", QStringLiteral("0000000099")}, {"HLA_DAT", text::Clock::today()},
                  {"HLA_TYP", QStringLiteral("002")},
                  {"HLA_POP", QString::fromUtf8("Roční inventura celého skladu půjčovny")}});
      EXPECT_TRUE(TData::OpenTable(data->ffInveHlav, QStringLiteral("DO1")));
      EXPECT_TRUE(data->ffInveHlav.findKey({QStringLiteral("0000000099")}));
      EXPECT_TRUE(TData::OpenTable(data->ffInvePol, QStringLiteral("DO1")));
      for (int typ = 1; typ <= 5; ++typ) {
        // Range and position are set anew for each listing, so each starts from the first line
        // wherever the one before left the table. The five runs pile up in Behy and are examined
        // together by sestava.
        data->ffInvePol.setRange({QStringLiteral("0000000099")}, {QStringLiteral("0000000099")});
        data->ffInvePol.first();
        ses->TypInventury = typ;
        spust(26);
      }
    });
    return r;
  }

  // The store with large figures: every value and amount of the documents
  // and journals a thousand times what it was (totals of seven and eight
  // digits), every price of a card or a line ten times, and every
  // name as long as its field takes.
  void velkaCisla() {
    // These are beginnings of field names after their first three letters: HLA_Z22 is compared as
    // _Z22 and matches _Z2. The names in nazvy below must match in full.
    static const QStringList penize = {"_PC", "_NC", "_SNC", "CUH", "_HOD", "_Z2", "_Z0",
                                       "_D2", "_D0", "_PCA", "_NCA", "_CMN", "_DPH", "_FHV"};
    static const QStringList nazvy = {"_NAC", "_FIR", "_NAZ", "_ULI", "_MES", "_POP", "_KDO"};
    const QString dlouhy = QString::fromUtf8(
        "Štěpánek a Wágnerová, stavební mechanizace a lešení Moštěnice – závod Všemina");
    for (const db::TableDef* def : data->database().tables()) {
      db::Table t(data->database(), def->key);
      if (!t.open()) continue;
      for (t.first(); !t.eof(); t.next()) {
        bool zmena = false;
        // The row is put into edit state before it is known whether a field will change; a row
        // left as it was is cancelled further down instead of posted.
        t.edit();
        for (const auto& f : t.fieldDefs()) {
          if (!f.isStored()) continue;
          const QString jmeno = f.name.mid(3);
          if (f.type == db::FieldType::Float) {
            bool ma = false;
            for (const QString& k : penize) ma = ma || jmeno.startsWith(k);
            // An empty amount stays empty, so a field that the documents leave blank is not
            // suddenly printed.
            if (!ma || t[f.name].isNull()) continue;
            static const QStringList ceny = {"SOR", "SKL", "IPL", "NAP", "PBP", "SLK"};
            // The first three letters of the table's key decide the factor: 10 for tables of cards
            // and lines, 1000 for the rest. The 0.99 fills both decimal places, so a card price of
            // 12.50 becomes 125.99 and an amount of 1500 becomes 1500000.99; a zero turns into
            // 0.99.
            const double krat = ceny.contains(def->key.left(3)) ? 10 : 1000;
            t[f.name] = t[f.name].asFloat() * krat + 0.99;
            zmena = true;
          } else if (f.type == db::FieldType::Text && f.size >= 20) {
            bool ma = false;
            for (const QString& k : nazvy) ma = ma || jmeno == k;
            if (!ma) continue;
            // The text is cut to the field's size; a field longer than the text gets the whole of
            // it.
            t[f.name] = dlouhy.left(f.size);
            zmena = true;
          }
        }
        if (!zmena) {
          t.cancel();
          continue;
        }
        ASSERT_TRUE(t.post()) << def->key.toStdString() << ": " << t.lastError().toStdString();
      }
    }
  }

  // Filled by vytiskni and sestava and read by the last test. It starts empty for each test, as
  // the fixture is built anew.
  QSet<int> vytistena;  // the report numbers printed with pages
  QTemporaryDir dir;
  std::unique_ptr<TData> data;
  std::unique_ptr<TDataPujc> pujc;
  std::unique_ptr<TDataSestavy> ses;
};

TEST_F(TiskDemo, EveryPrintedTextStandsWithinItsBox) {
  const QStringList pretece = kazdyDoklad();
  EXPECT_TRUE(pretece.isEmpty()) << pretece.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TiskDemo, EveryDocumentOfLargeFiguresAndLongNamesStandsWithinItsBoxes) {
  // Enlarging comes first, so the documents created by kazdyDoklad take the raised card prices and
  // long names from the store. The amounts written there as constants are not multiplied.
  velkaCisla();
  // The assertions in velkaCisla leave only that method, so the test has to stop here itself when
  // the store was enlarged just in part.
  ASSERT_FALSE(HasFatalFailure());
  const QStringList pretece = kazdyDoklad();
  EXPECT_TRUE(pretece.isEmpty()) << pretece.join(QLatin1Char('\n')).toStdString();
}

// Every report over the demo firm's data, and over the same data with
// figures of seven and more digits and names as long as their fields.
TEST_F(TiskDemo, EveryReportStandsWithinItsBoxes) {
  const QStringList pretece = kazdaSestava();
  EXPECT_TRUE(pretece.isEmpty()) << pretece.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TiskDemo, EveryReportOfLargeFiguresAndLongNamesStandsWithinItsBoxes) {
  velkaCisla();
  ASSERT_FALSE(HasFatalFailure());
  const QStringList pretece = kazdaSestava();
  EXPECT_TRUE(pretece.isEmpty()) << pretece.join(QLatin1Char('\n')).toStdString();
}

// The documents and reports above print every number the report module
// draws, so no layout is left unchecked.
TEST_F(TiskDemo, EveryReportNumberOfTheModuleIsAmongThoseChecked) {
  // The findings are ignored here, since the tests above judge them; these calls serve to fill
  // vytistena. Both are needed, because the documents and the reports cover different numbers.
  kazdyDoklad();
  kazdaSestava();
  int kreslenych = 0;
  QStringList nevytistene;
  for (int cislo = 0; cislo < 100; ++cislo) {
    // Numbers from 0 to 99 are tried, and one without a layout is skipped. A report numbered 100
    // or above would need a higher limit here.
    if (!NajdiRozvrzeni(cislo)) continue;
    ++kreslenych;
    if (!vytistena.contains(cislo)) nevytistene << QString::number(cislo);
  }
  // Guards the check below: if the search found no layouts, the list of unprinted numbers would be
  // empty and the test would pass without comparing anything.
  EXPECT_GT(kreslenych, 30);
  EXPECT_TRUE(nevytistene.isEmpty()) << "not printed: " << nevytistene.join(',').toStdString();
}

}  // namespace
