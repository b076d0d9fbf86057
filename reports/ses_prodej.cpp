// The sales reports: their memory tables, the collection from the stock
// journal, their files and the print, and the commands that ask for their
// parameters.

#include "reports/ses_prodej.h"

#include <QCoreApplication>
#include <algorithm>

#include "core/pohyby.h"
#include "core/tdata.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/report/page.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "reports/behsestavy.h"
#include "reports/ses_prodej_dialogy.h"
#include "reports/tdatasestavy.h"

using db::FieldType;
using db::TableBuilder;

namespace {

// Amounts and margins as the reports print them, "%8.2f".
const QString kMena = QString::fromLatin1(text::Format::kMoney);

QString nelzeDenik() { return QString::fromUtf8("Nelze otevřít tabulku skladového deníku "); }
QString nelzeSklad() { return QString::fromUtf8("Nelze otevřít tabulku skladu "); }
QString nelzeFaktury() { return QString::fromUtf8("Nelze otevřít tabulku faktur "); }
QString nelzeDobropisy() { return QString::fromUtf8("Nelze otevřít tabulku dobropisů "); }

// The rows an invoice posts to the stock journal: the sale and its
// discounts. Rows of other documents that happen to carry an invoice's
// number (a credit note or a stocktaking of the same number) are not sales.
bool radekFaktury(const QString& ope) {
  return ope == pohyby::OpeProdej || ope == pohyby::OpeSlevaMnozstevni ||
         ope == pohyby::OpeSlevaObchodni || pohyby::KodVSeznamu(ope, pohyby::OpeSlevaSpecialni);
}
// The invoice rows report 24 takes: the sale, the special and the quantity
// discount.
bool prodejOdberatele(const QString& ope) {
  // Narrower than radekFaktury: rows coded OpeSlevaObchodni are left out here, so reports 22 and
  // 24 can show different totals for the same customer and period.
  return ope == pohyby::OpeProdej || ope == pohyby::OpeSlevaSpecialniUctenky ||
         ope == pohyby::OpeSlevaMnozstevni;
}
// A credit note's rows: goods taken back and price reductions.
bool radekDobropisu(const QString& ope) {
  return ope == pohyby::OpeDobropis || ope == pohyby::OpeDobropisSleva;
}

// A row of the stock journal with its values' signs turned over: a sale
// counts positive, goods taken back negative.
struct RadekDeniku {
  QString ope, dok, kav, ind;
  // Unlike the two values below, the quantity keeps its journal sign, so a collector that wants
  // sales positive has to negate it itself.
  double kusy = 0;  // DEN_KUS as posted
  double nc = 0, pc = 0;  // -DEN_HNC, -DEN_HPC
};

// Calls k whenever another per cent is done.
class Krok {
 public:
  // Only a reference to the callback is kept, so the caller's function must outlive this object.
  // An empty function is allowed and turns every call into a no-op.
  Krok(const std::function<void(qint64, qint64)>& k, qint64 celkem) : k_(k), celkem_(celkem) {
    if (k_) k_(0, celkem_);
  }
  void operator()(qint64 hotovo) {
    if (!k_) return;
    const int procent = int(hotovo * 100 / std::max<qint64>(1, celkem_));
    // The counter advances only while the per cent stays the same, because the first test
    // short-circuits. Besides each change of per cent, every 1024th unchanged call is therefore
    // passed on too, which keeps the progress alive during a long day with many rows.
    if (procent != posledni_ || (++kroku_ & 1023) == 0) {
      posledni_ = procent;
      k_(hotovo, celkem_);
    }
  }

 private:
  const std::function<void(qint64, qint64)>& k_;
  qint64 celkem_;
  // No real per cent equals -1, so the first call of the operator gets through even at 0 %.
  int posledni_ = -1;
  qint64 kroku_ = 0;
};

// Every row of the journal dated od .. do_ in date order (a key range of
// the days on the date index); the progress goes by the days done, which
// needs no count of the rows.
void projdiDenik(db::Table& den, const QDate& od, const QDate& do_,
                 const std::function<void(qint64, qint64)>& krok,
                 const std::function<void(const RadekDeniku&)>& fn) {
  // The index has to be chosen before the range, since the range limits are keys of the current
  // index.
  den.setIndex(QStringLiteral("DAT"));
  den.setRange({od}, {do_});
  // Both end days count: 1 to 31 January gives 30 + 1 = 31. The lower bound of 1 keeps the total
  // usable when do_ lies before od.
  const qint64 dnu = std::max<qint64>(1, od.daysTo(do_) + 1);
  Krok k(krok, dnu);
  auto f = [&den](const char* jmeno) { return den.fieldIndex(QString::fromLatin1(jmeno)); };
  // Field positions are looked up once before the loop, so a long journal is not searched by field
  // name for each row.
  const int fDat = f("DEN_DAT"), fOpe = f("DEN_OPE"), fDok = f("DEN_DOK"), fKav = f("DEN_KAV"),
            fInd = f("DEN_IND"), fKus = f("DEN_KUS"), fHnc = f("DEN_HNC"), fHpc = f("DEN_HPC");
  // One record is reused for all rows. The callback must copy what it wants to keep and must not
  // move den, whose cursor drives this loop.
  RadekDeniku r;
  for (den.first(); !den.eof(); den.next()) {
    k(std::clamp<qint64>(od.daysTo(den.value(fDat).toDate()), 0, dnu));
    r.ope = den.value(fOpe).toString();
    r.dok = den.value(fDok).toString();
    r.kav = den.value(fKav).toString();
    r.ind = den.value(fInd).toString();
    r.kusy = den.value(fKus).toDouble();
    r.nc = -den.value(fHnc).toDouble();
    r.pc = -den.value(fHpc).toDouble();
    fn(r);
  }
}

// Moves the cursor of sor. A card that is not found gives an empty name, so its row still appears
// in the report.
QString nazevKarty(db::Table& sor, const QString& kav) {
  return sor.findKey({kav}) ? sor["SOR_NAC"].asString() : QString();
}

// Turns a refused row into an exception, so a collection stops there instead of going on with
// totals that lack the row.
void post(mem::MemTable& t) {
  if (!t.post()) throw db::Error(t.lastError());
}

// The margin field of a memory table from its sale and purchase value.
void marze(db::TableBuilder& b, const char* prodej, const char* nakup, bool rovnaNula,
           const char* prumer = nullptr, const char* kusy = nullptr) {
  // A trial build gives the field positions, so the value fields and SES_MAR must already be in
  // the builder when this is called; the table functions below call it last. When prumer is given,
  // kusy must be given too, because the average reads that position.
  const db::TableDef d = b.build();
  const int pc = d.fieldIndex(QString::fromLatin1(prodej)),
            nc = d.fieldIndex(QString::fromLatin1(nakup)),
            mar = d.fieldIndex(QStringLiteral("SES_MAR"));
  const int pc1 = prumer ? d.fieldIndex(QString::fromLatin1(prumer)) : -1;
  const int kus = kusy ? d.fieldIndex(QString::fromLatin1(kusy)) : -1;
  // The positions and the flag are captured by value, as the calculation runs long after this
  // function has returned.
  b.calc([=](db::Dataset& ds) {
    const double p = ds.value(pc).toDouble(), n = ds.value(nc).toDouble();
    // With rovnaNula, equal values give 0 before MarzeProcent is asked. This matters when both are
    // 0, which would otherwise show 999999.
    ds.setValue(mar, rovnaNula && p == n ? 0.0 : MarzeProcent(p, n));
    if (pc1 >= 0) {
      const double q = ds.value(kus).toDouble();
      // A sale value of 330 over 3 pieces gives 110. With 0 pieces the field is set to an empty
      // value, which avoids the division.
      ds.setValue(pc1, q != 0 ? QVariant(p / q) : QVariant());
    }
  });
}

}  // namespace

// Failure can arrive in two ways, as false from open() or as a db::Error from any of the calls,
// and both end in the same message. The table is closed again if it had got as far as being
// active, so false never leaves it open.
bool OtevriProSestavu(db::Table& t, const QString& index, const QString& text) {
  QString duvod;
  try {
    if (t.open()) {
      if (!index.isEmpty()) t.setIndex(index);
      t.first();  // a table that is not there says so now
      return true;
    }
    duvod = t.lastError().trimmed();
  } catch (const db::Error& e) {
    duvod = e.message().trimmed();
  }
  if (t.active()) t.close();
  ui::Messages::error(duvod.isEmpty() ? text : text + QStringLiteral(": ") + duvod);
  return false;
}

bool OtevriProSestavu(db::Table& t, const QString& index) {
  return OtevriProSestavu(t, index, QStringLiteral("Tabulku %1 nelze otevřít").arg(t.tableName()));
}

double MarzeProcent(double prodej, double nakup) {
  // Sold for 330 and bought for 300 gives 30 / 3 = 10 per cent. The result is relative to the
  // purchase value, hence the fixed figure when that is 0.
  return nakup == 0 ? 999999.0 : (prodej - nakup) / (nakup / 100.0);
}

// ------------------------------------------------------------ memory tables

db::TableDef SesMarObrDef() {
  TableBuilder b(QStringLiteral("SESMAROBR"));
  b.fixed(QStringLiteral("SesMarObr"))
      .text(QStringLiteral("SES_ODB"), 7)
      .text(QStringLiteral("SES_NAC"), 30)
      .flt(QStringLiteral("SES_CNC"), {}, kMena)
      .flt(QStringLiteral("SES_CPC"), {}, kMena)
      .calculated(QStringLiteral("SES_MAR"), FieldType::Float, {}, kMena)
      .index(QStringLiteral("ODB"), {"SES_ODB"});
  // The margin is calculated from the customer's summed values, so it is weighted by value and is
  // not the average of the row margins.
  marze(b, "SES_CPC", "SES_CNC", false);
  return b.build();
}

db::TableDef SesMarPolDef() {
  TableBuilder b(QStringLiteral("SESMARPOL"));
  b.fixed(QStringLiteral("SesMarPol"))
      .text(QStringLiteral("SES_ODB"), 7)
      .text(QStringLiteral("SES_DOK"), 10)
      .text(QStringLiteral("SES_KAV"), 6)
      .text(QStringLiteral("SES_IND"), 3)
      .flt(QStringLiteral("SES_KUS"))
      .flt(QStringLiteral("SES_NCC"), {}, kMena)
      .flt(QStringLiteral("SES_PCC"), {}, kMena)
      .text(QStringLiteral("SES_NAC"), 30)
      .calculated(QStringLiteral("SES_MAR"), FieldType::Float, {}, kMena)
      .index(QStringLiteral("ODB"), {"SES_ODB", "SES_DOK"});
  marze(b, "SES_PCC", "SES_NCC", false);
  return b.build();
}

db::TableDef SesProOdbDef() {
  TableBuilder b(QStringLiteral("SESPROODB"));
  b.fixed(QStringLiteral("SesProOdb"))
      .text(QStringLiteral("SES_KAV"), 6)
      .text(QStringLiteral("SES_NAC"), 30)
      .flt(QStringLiteral("SES_KUS"))
      .flt(QStringLiteral("SES_NCC"), {}, kMena)
      .flt(QStringLiteral("SES_PCC"), {}, kMena)
      .calculated(QStringLiteral("SES_MAR"), FieldType::Float, {}, kMena)
      .calculated(QStringLiteral("SES_PC1"), FieldType::Float, {}, kMena)
      .index(QStringLiteral("KAV"), {"SES_KAV"});
  marze(b, "SES_PCC", "SES_NCC", true, "SES_PC1", "SES_KUS");
  return b.build();
}

// ------------------------------------------------------------ report 22

bool SberMarzi(TDataSestavy& ses, mem::MemTable& obr, mem::MemTable& pol, const QDate& od,
               const QDate& do_, double& marzeOd, double& marzeDo,
               const std::function<void(qint64, qint64)>& krok) {
  db::Database& db = ses.data().database();
  db::Table den(db, QStringLiteral("DEN")), skl(db, QStringLiteral("SKL")),
      fak(db, QStringLiteral("FAK")), ext(db, QStringLiteral("EXT")),
      sor(db, QStringLiteral("SOR"));
  // The conditions short-circuit, so the first table that fails shows its message and the rest are
  // not tried. The memory tables are still untouched at that point.
  if (!OtevriProSestavu(den, QStringLiteral("DAT"), nelzeDenik()) ||
      !OtevriProSestavu(skl, QStringLiteral("KAV"), nelzeSklad()) ||
      !OtevriProSestavu(fak, QStringLiteral("DO1"), nelzeFaktury()) ||
      !OtevriProSestavu(ext, QStringLiteral("KOD")) || !OtevriProSestavu(sor, QStringLiteral("KAV")))
    return false;
  for (mem::MemTable* t : {&obr, &pol}) {
    t->open();
    t->emptyTable();
    // The collection below finds a customer's total row with findKey on this index, so it must be
    // active before the first row is taken.
    t->setIndex(QStringLiteral("ODB"));
  }
  const int desetinyMarze = text::Format::fixedDecimals(kMena);
  projdiDenik(den, od, do_, krok, [&](const RadekDeniku& r) {
    if (!radekFaktury(r.ope)) return;
    // Stands in for a zero purchase value so that the division below is defined. A sale of 50 then
    // gets a margin of 49,999,900 %, and the substitute is also what gets stored and summed.
    const double nc = r.nc == 0 ? 0.0001 : r.nc;
    // A range from x to x takes the margins from x up to x + 0.0001 (once:
    // the widened range is no narrower, whatever the binary residue).
    if (r.ope == pohyby::OpeProdej && marzeDo - marzeOd < 0.0001 - 1e-9) marzeDo += 0.0001;
    // The row's margin as the report shows it, to the decimals of SES_MAR:
    // 3,00 bought and 3,30 sold is 10,00 % on both limits, whatever the
    // binary residue of the division.
    const double m = text::roundHalfAway((r.pc - nc) / (nc / 100.0), desetinyMarze);
    // The rounded margin is compared: bought for 300 and sold for 330.01 is 10.0033 %, becomes
    // 10.00 and passes a range of 10 to 10.
    if (m < marzeOd || m > marzeDo) return;
    // The customer is known only from the invoice header, so a row whose invoice is not found is
    // dropped. Looking it up after the margin test spares the search for rows already ruled out.
    if (!fak.findKey({r.dok})) return;
    const QString odb = fak["HLA_ODB"].asString();

    pol.append();
    pol["SES_ODB"] = odb;
    pol["SES_DOK"] = r.dok;
    pol["SES_NCC"] = nc;
    pol["SES_PCC"] = r.pc;
    pol["SES_KAV"] = r.kav;
    pol["SES_IND"] = r.ind;
    pol["SES_KUS"] = r.kusy;
    pol["SES_NAC"] = nazevKarty(sor, r.kav);
    post(pol);

    // The first row of a customer creates the total and later ones add to it: rows of 100 and 50
    // end as one row with 150. Both branches leave the table in an unposted state that the common
    // post below completes.
    if (obr.findKey({odb})) {
      obr.edit();
      obr["SES_CNC"] = obr["SES_CNC"].asFloat() + nc;
      obr["SES_CPC"] = obr["SES_CPC"].asFloat() + r.pc;
    } else {
      obr.append();
      obr["SES_ODB"] = odb;
      obr["SES_CNC"] = nc;
      obr["SES_CPC"] = r.pc;
      // The name is fetched only when the total row is created. A customer missing from EXT keeps
      // its row, just without a name.
      if (ext.findKey({odb})) obr["SES_NAC"] = ext["EXT_NAC"].asString();
    }
    post(obr);
  });
  return true;
}

void SestavaMarzi(TDataSestavy& ses, const QDate& od, const QDate& do_, QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return;
  ses.DatumOd = od;
  ses.DatumDo = do_;
  mem::MemTable& obr = beh.pamet(QStringLiteral("SesMarObr"), &SesMarObrDef);
  mem::MemTable& pol = beh.pamet(QStringLiteral("SesMarPol"), &SesMarPolDef);
  beh.prubeh(QString::fromUtf8("Výpočet marže u prodeje odběratelům."));
  // The limits go in by reference from the module, so a widened upper limit stays in ses after the
  // run.
  if (!SberMarzi(ses, obr, pol, od, do_, ses.MarzeOd, ses.MarzeDo,
                 [&beh](qint64 h, qint64 c) { beh.krok(h, c); }))
    return;
  beh.zavriPrubeh();
  // Checked before anything is saved, so a period without matching rows writes neither the
  // workbook nor the text files.
  if (beh.prazdna(obr)) return;
  if (ses.ExportXls)
    ses.UlozSesit(QString::fromUtf8("Sestava Marží k "),
                  {{QStringLiteral("SesMarObr"), &obr}, {QStringLiteral("SesMarPol"), &pol}});
  // The detail file is tried only if the customer file was saved, and a failure of either ends the
  // routine before the print.
  if (!ses.UlozText(obr, QStringLiteral("SestMarziOdb.txt")) ||
      !ses.UlozText(pol, QStringLiteral("SestMarziPol.txt")))
    return;
  obr.first();
  beh.spust(22, report::Orientation::Landscape);
}

// ------------------------------------------------------------ report 24

bool SberProdejeOdberatele(TDataSestavy& ses, mem::MemTable& t, const QString& odberatel,
                           const QString& pobocka, const QDate& od, const QDate& do_,
                           bool dobropisy, const std::function<void(qint64, qint64)>& krok) {
  db::Database& db = ses.data().database();
  db::Table den(db, QStringLiteral("DEN")), fak(db, QStringLiteral("FAK")),
      dob(db, QStringLiteral("DOB")), sor(db, QStringLiteral("SOR"));
  if (!OtevriProSestavu(den, QStringLiteral("DAT"), nelzeDenik()) ||
      !OtevriProSestavu(fak, QStringLiteral("DO1"), nelzeFaktury()) ||
      !OtevriProSestavu(dob, QStringLiteral("DO1"), nelzeDobropisy()) ||
      !OtevriProSestavu(sor, QStringLiteral("KAV")))
    return false;
  t.open();
  t.emptyTable();
  // Totals are kept per card through findKey on this index, so it has to be set before the walk.
  t.setIndex(QStringLiteral("KAV"));
  // Codes are trimmed here and in the comparison below, so padding does not matter. An empty
  // pobocka matches only documents whose HLA_ODP is blank; it does not mean all sites.
  const QString ext = odberatel.trimmed(), pos = pobocka.trimmed();
  // A document of the customer site asked for.
  auto patri = [&](db::Table& h, const QString& dok) {
    return h.findKey({dok}) && h["HLA_ODB"].asString().trimmed() == ext &&
           h["HLA_ODP"].asString().trimmed() == pos;
  };
  projdiDenik(den, od, do_, krok, [&](const RadekDeniku& r) {
    // The kind of row decides which header table is searched. An invoice and a credit note may
    // share a number, so looking up the number alone could assign a row to the wrong document.
    const bool vzit = (prodejOdberatele(r.ope) && patri(fak, r.dok)) ||
                      (dobropisy && radekDobropisu(r.ope) && patri(dob, r.dok));
    if (!vzit) return;
    // The quantity arrives as posted and is turned over here: a sale of -5 adds 5, and goods taken
    // back of +2 subtract 2, leaving 3 on the card. The values come already turned over from
    // projdiDenik.
    const double kusy = -r.kusy;
    if (t.findKey({r.kav})) {
      t.edit();
      t["SES_KUS"] = t["SES_KUS"].asFloat() + kusy;
      t["SES_NCC"] = t["SES_NCC"].asFloat() + r.nc;
      t["SES_PCC"] = t["SES_PCC"].asFloat() + r.pc;
    } else {
      t.append();
      t["SES_KAV"] = r.kav;
      t["SES_KUS"] = kusy;
      t["SES_NCC"] = r.nc;
      t["SES_PCC"] = r.pc;
      t["SES_NAC"] = nazevKarty(sor, r.kav);
    }
    post(t);
  });
  return true;
}

void SesProdOdb(TDataSestavy& ses, const QString& odberatel, const QString& pobocka,
                const QDate& od, const QDate& do_, QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return;
  // Lets pending repaints through before the long collection, while user input is held back so
  // that no second command can start in between.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ses.DatumOd = od;
  ses.DatumDo = do_;
  ses.VybranyKod = odberatel;
  mem::MemTable& t = beh.pamet(QStringLiteral("SesProOdb"), &SesProOdbDef);
  beh.prubeh();
  // DetailniRozpis serves here as the dobropisy switch: it decides whether credit notes are
  // deducted from the totals.
  if (!SberProdejeOdberatele(ses, t, odberatel, pobocka, od, do_, ses.DetailniRozpis,
                             [&beh](qint64 h, qint64 c) { beh.krok(h, c); }))
    return;
  beh.zavriPrubeh();
  // Saving comes before the empty check, the reverse of SestavaMarzi, so uloz is also called for a
  // table without rows.
  if (!beh.uloz(t, QStringLiteral("SesProdOdb.txt"), QStringLiteral("Prodej za odbaratele k ")))
    return;
  if (beh.prazdna(t)) return;
  t.first();
  beh.spust(24);
}

// ------------------------------------------------------------ commands

void SestavaKontrolyMarzi(QWidget* opener, int dx, int dy) {
  TDataSestavy* ses = DataSestavy;
  // Without the reports module the command does nothing and shows no dialog.
  if (!ses) return;
  ui::guarded(
      [&] {
        TSestMarzi dlg(opener, ses);
        if (opener) dlg.placeAt(opener, dx, dy);
        // Any result other than OK leaves before the period is stored, so cancelling keeps the
        // module's previous dates.
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ses->DatumOd = dlg.Od();
        ses->DatumDo = dlg.Do();
        SestavaMarzi(*ses, dlg.Od(), dlg.Do(), opener);
      },
      ui::ErrorText::List);
}

void SestavaProdejeOdberatele(QWidget* opener, int dx, int dy) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        TSesZaOdber dlg(opener, ses);
        if (opener) dlg.placeAt(opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        ses->DatumOd = dlg.Od();
        ses->DatumDo = dlg.Do();
        // The dialog is still in scope while the report runs, so its customer, site and dates are
        // read directly from it.
        SesProdOdb(*ses, dlg.Odberatel(), dlg.Pobocka(), dlg.Od(), dlg.Do(), opener);
      },
      ui::ErrorText::List);
}

void RegisterSalesReportCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  // The window handed to the command becomes the opener, and the dialog is placed 140, 50 from it.
  // The lambdas capture nothing, so the registry may keep them for as long as it likes.
  reg(QStringLiteral("SesMarzi"), [](QWidget* hlavni) { SestavaKontrolyMarzi(hlavni, 140, 50); });
  reg(QStringLiteral("SesProdejeOdberatele"),
      [](QWidget* hlavni) { SestavaProdejeOdberatele(hlavni, 140, 50); });
}
