// The profitability and price-list reports: the collection of report 47,
// the report routines of 45, 46 and 47 and their commands.

#include "reports/ses_rentabilita.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>

#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/readtx.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/najem.h"
#include "rental/radky_klicu.h"
#include "rental/tdatapujc.h"
#include "reports/behsestavy.h"
#include "reports/ses_prodej.h"
#include "reports/ses_rentabilita_dialogy.h"
#include "reports/tdatasestavy.h"

using db::TableBuilder;

namespace {

// Shared by reports 45 and 47, so both word the failure alike. The card code is trimmed to keep
// padding out of the sentence.
QString nelzeSpocitat(const QString& karta) {
  return QString::fromUtf8("Nájem karty %1 nelze spočítat, sestava nebyla vytvořena.")
      .arg(karta.trimmed());
}

}  // namespace

// SberRentability fills these fields by name, so a renamed field has to be changed there too; the
// compiler does not notice a difference.
db::TableDef SesRenSklDef() {
  return TableBuilder(QStringLiteral("SESRENSKL"))
      .fixed(QStringLiteral("SesRenSkl"))
      .text(QStringLiteral("Karta"), 6)
      .text(QStringLiteral("Nazev"), 30)
      // As printed: the asset value "%8.3f", the rent "%8.2f".
      .flt(QStringLiteral("CenaPorizeni"), {}, QString::fromLatin1(text::Format::kQuantity3))
      .flt(QStringLiteral("NajemObdobi"), {}, QString::fromLatin1(text::Format::kMoney))
      .text(QStringLiteral("Skup"), 3)
      .text(QStringLiteral("Vyrobce"), 3)
      .flt(QStringLiteral("Zasoba"));
}

bool TabulkyNajmu(TData& data) {
  db::Database& db = data.database();
  // The loan journal, the documents of its rows, the cards and their
  // groups, the customers and their sites.
  for (const char* klic : {"ZAP", "PUJ", "VRA", "FAO", "SOR", "SSK", "EXT", "EXP", "SLK", "SLS"}) {
    // Each cursor lives for one turn of the loop, so this is only a trial opening: the caller gets
    // no open table from it, just the answer before the long work starts.
    db::Table t(db, QString::fromLatin1(klic));
    if (!OtevriProSestavu(t, QString())) return false;
  }
  return true;
}

bool SberRentability(TDataSestavy& ses, mem::MemTable& t, const QDate& od, const QDate& do_,
                     bool filtr, const QString& skupina,
                     const std::function<void(qint64, qint64)>& krok,
                     std::vector<najem::TNesoulad>* nesoulady) {
  TData& data = ses.data();
  // Declared before the cursors, so it ends after them and spans the whole walk.
  db::ReadTransaction cteni(data.database());
  db::Table sor(data.database(), QStringLiteral("SOR")), skl(data.database(), QStringLiteral("SKL"));
  if (!OtevriProSestavu(sor, QStringLiteral("KAV")) ||
      !OtevriProSestavu(skl, QStringLiteral("KAV")) || !TabulkyNajmu(data))
    return false;
  // Every card's history on the same cursors; each customer, site and
  // customer's discounts searched once for the whole report.
  TDataPujc::DavkaHistorii davka(ses.pujc());
  // Neither object is named again below; both have to stay alive until the last card is done.
  TDataPujc::DavkaNajmu najmy(ses.pujc());
  // The variants of the cards, read ahead in runs along the walk.
  RadkyKlicu varianty(skl, {QStringLiteral("SKL_STP"), QStringLiteral("SKL_SNC")}, 1024);
  t.open();
  t.emptyTable();
  const qint64 karet = sor.recordCount();
  const QString sku = skupina.trimmed();
  // These three are looked up once, because they are read in the walk over the cards by index; the
  // remaining fields are read by name and only for cards that are kept.
  const int fKav = sor.fieldIndex(QStringLiteral("SOR_KAV")),
            fMaj = sor.fieldIndex(QStringLiteral("SOR_MAJ")),
            fSku = sor.fieldIndex(QStringLiteral("SOR_SKU"));
  qint64 hotovo = 0;
  int procent = -1;
  for (sor.first(); !sor.eof(); sor.next()) {
    ++hotovo;
    // krok is called only when the whole percent changes. With 2500 cards, card 1 reports 0, cards
    // 2 to 24 nothing and card 25 reports 1. Starting procent at -1 lets the first card through.
    // Skipped cards count too, so the progress reaches the end.
    if (krok && int(hotovo * 100 / std::max<qint64>(1, karet)) != procent) {
      procent = int(hotovo * 100 / std::max<qint64>(1, karet));
      krok(hotovo, karet);
    }
    const double zasoba = sor.value(fMaj).toDouble();
    // This test and the group test stand before NajemKarty, so no rent is computed for a card that
    // gets no row.
    if (zasoba <= 0) continue;
    if (filtr && sor.value(fSku).toString().trimmed() != sku) continue;
    const QString kav = sor.value(fKav).toString();
    najem::TNajemKarty najem;
    // New for each card, so messages of one card are not shown again with the next.
    Zpravy z;
    if (!Ukazano(ses.pujc().NajemKarty(kav, od, do_, najem, nesoulady, &z), z)) {
      ui::Messages::error(nelzeSpocitat(kav));
      t.emptyTable();
      return false;
    }
    double cena = 0;
    // Two variants of 3 x 120 and 2 x 150 give 660; a card without variant rows keeps 0.
    for (const QVariantList& v : varianty.radky(kav)) cena += v[0].toDouble() * v[1].toDouble();
    t.append();
    t["Karta"] = kav;
    t["Nazev"] = sor["SOR_NAC"].asString();
    t["Zasoba"] = zasoba;
    t["Skup"] = sor.value(fSku).toString();
    t["Vyrobce"] = sor["SOR_VYR"].asString();
    t["NajemObdobi"] = najem.celkem;
    t["CenaPorizeni"] = cena;
    // A row that cannot be stored leaves by exception, not by false; it passes through
    // SesRentSkladu up to the ui::guarded call of the command.
    if (!t.post()) throw db::Error(t.lastError());
  }
  return true;
}

// ------------------------------------------------------------ routines

void SestRentPol(TDataSestavy& ses, const QString& karta, QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return;
  TData& data = ses.data();
  if (!TabulkyNajmu(data)) return;
  // A reference to the module's own field, so the result outlives this routine. That is why a
  // failure below resets it: no half-filled rent stays behind.
  najem::TNajemKarty& v = ses.NajemKartySestavy;
  Zpravy z;
  if (!Ukazano(ses.pujc().NajemKarty(karta, ses.DatumOd, ses.DatumDo, v, nullptr, &z), z)) {
    v = najem::TNajemKarty{};
    ui::Messages::error(nelzeSpocitat(karta));
    return;
  }
  // Kept apart from the failure above: no rows in the history end with the empty-report message,
  // and report 45 is not started.
  if (data.HistoriePujcky.totalRows() == 0) {
    beh.ohlasPrazdnou();
    return;
  }
  // With sites on lists A and then B, Cenik ends as B; with no sites it keeps its earlier value.
  if (!v.pobocky.empty()) ses.Cenik = v.pobocky.back().cenik;
  beh.spust(45);
}

void SesCenik(TDataSestavy& ses, const QString& cenik, QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return;
  ses.Cenik = cenik;
  db::Table sor(ses.data().database(), QStringLiteral("SOR"));
  if (!OtevriProSestavu(sor, QStringLiteral("KAV"))) return;
  // The cards are opened even without an export, so a SOR that cannot be opened stops the report
  // in either case.
  if (ses.ExportXls) ses.UlozSesit(QStringLiteral("Sortiment k "), QStringLiteral("Sortiment"), sor);
  sor.close();
  beh.spust(46);
}

void SesRentSkladu(TDataSestavy& ses, QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return;
  mem::MemTable& t = beh.pamet(QStringLiteral("SesRenSkl"), &SesRenSklDef);
  beh.prubeh(QString::fromUtf8("Zjištování nájmu na skladě."));
  std::vector<najem::TNesoulad> nesoulady;
  if (!SberRentability(ses, t, ses.DatumOd, ses.DatumDo, ses.FiltrZapnut, ses.FiltrKod,
                       [&beh](qint64 h, qint64 c) { beh.krok(h, c); }, &nesoulady))
    return;
  // The progress is closed before messages or the print dialog can come up.
  beh.zavriPrubeh();
  Zpravy z;
  // The differences of all cards were gathered during the walk, so they are reported together here
  // and not card by card.
  najem::OhlasNesoulady(nesoulady, &z);
  Ukaz(z);
  if (ses.ExportXls)
    ses.UlozSesit(QStringLiteral("Sestava rentability skladu k "),
                  {{QStringLiteral("SesRenSkl"), &t}});
  // Without the text file the report ends here and nothing is printed.
  if (!ses.UlozText(t, QStringLiteral("RentabilitaSkladu.txt"))) return;
  // Collecting left the cursor on the last row added, so the print is started from the first.
  t.first();
  beh.tisk(47, opener);
  ses.Sestavy.DefaultDest = TReportSystem::rdPrinter;
}

// ------------------------------------------------------------ commands

void SestavaRentabilityPolozky(QWidget* opener, int dx, int dy) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        TSesRentPolForm dlg(opener, ses);
        if (opener) dlg.placeAt(opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        ses->DatumOd = dlg.Od();
        ses->DatumDo = dlg.Do();
        SestRentPol(*ses, dlg.Karta(), opener);
      },
      ui::ErrorText::List);
}

void SestavaCeniku(QWidget* opener, int dx, int dy) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        TSestavaCenikForm dlg(opener, ses);
        if (opener) dlg.placeAt(opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        // The price-list dialog does not store its export box itself, so it is taken over here,
        // before SesCenik reads it.
        ses->ExportXls = dlg.CheckBox1->isChecked();
        SesCenik(*ses, dlg.Cenik(), opener);
      },
      ui::ErrorText::List);
}

void SestavaRentabilitySkladu(QWidget* opener, int dx, int dy) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        TSesRentab dlg(opener, ses);
        dlg.RxLabel1->setText(QStringLiteral("Přehled od data"));
        if (opener) dlg.placeAt(opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        // Start of this dialog has already put the group filter and ExportXls into the module;
        // only the period is still to be fetched.
        ses->DatumOd = dlg.Od();
        ses->DatumDo = dlg.Do();
        SesRentSkladu(*ses, opener);
      },
      ui::ErrorText::List);
}

void RegisterProfitabilityReportCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  // The main window serves as the dialog's parent and as the origin of the two offsets.
  reg(QStringLiteral("SesRentabilityPolozky"),
      [](QWidget* hlavni) { SestavaRentabilityPolozky(hlavni, 130, 30); });
  reg(QStringLiteral("SesCeniku"), [](QWidget* hlavni) { SestavaCeniku(hlavni, 140, 50); });
  reg(QStringLiteral("SesRentability"),
      [](QWidget* hlavni) { SestavaRentabilitySkladu(hlavni, 130, 70); });
}
