// The report routines of the stock reports: the collection into the
// report's memory table, its files and the print.

#include "reports/ses_sklad.h"

#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "rental/tdatapujc.h"
#include "reports/behsestavy.h"
#include "reports/tdatasestavy.h"

namespace {

// The progress of a collection in the run's progress window.
PrubehSberu prubehBehu(BehSestavy& beh) {
  // Both callbacks hold beh by reference, so the PrubehSberu must not outlive the run. The
  // routines below pass it as a temporary straight into the collection call.
  return {[&beh](const QString& popis) { beh.prubeh(popis); },
          [&beh](qint64 hotovo, qint64 celkem) { beh.krok(hotovo, celkem); }};
}

}  // namespace

// ------------------------------------------------------------ routines

void SestavaS(TDataSestavy& ses, int typ, int trideni, const QDate& od, const QDate& do_,
              QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return;
  // The period is set only once the run is ok, so a run that did not start leaves the module's
  // DatumOd and DatumDo as they were.
  ses.DatumOd = od;
  ses.DatumDo = do_;
  mem::MemTable& t = beh.pamet(QStringLiteral("KartaPohyb"), &KartaPohybDef);
  if (!SberZasobSkladu(ses.data(), t, typ, od, do_, prubehBehu(beh))) return;
  if (!beh.uloz(t, QStringLiteral("SestavaSkladu.txt"), QStringLiteral("Sestava skladu k ")))
    return;
  // The order is chosen after the files are saved and before the print. Only 1 sorts by name; any
  // other trideni gives card order.
  t.setIndex(trideni == 1 ? QStringLiteral("NAC") : QStringLiteral("KAR"));
  t.first();
  beh.tisk(16, opener);
}

// Nothing is collected and no period is set here. The report takes its filter from TypSestavy and
// FiltrKod, so both must be in the module before the call.
void SestavaAktualnihoStavu(TDataSestavy& ses, QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (beh.ok()) beh.spust(50);
}

void SestavaH(TDataSestavy& ses, const QDate& od, const QDate& do_, QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return;
  ses.DatumOd = od;
  ses.DatumDo = do_;
  mem::MemTable& t = beh.pamet(QStringLiteral("SesObrDokl"), &SesObrDoklDef);
  if (!SberObratuSkladu(ses.data(), t, od, do_, prubehBehu(beh))) return;
  if (!beh.uloz(t, QStringLiteral("SestavaObratu.txt"))) return;
  t.setIndex(QStringLiteral("SES_TYP"));
  t.first();
  beh.tisk(17, opener);
}

bool SestavaKarty(TDataSestavy& ses, const QString& karta, const QDate& od, const QDate& do_,
                  QWidget* opener, int cislo,
                  const std::function<bool(TData&, mem::MemTable&)>& sber) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return false;
  ses.VybranyKod = karta;
  ses.DatumOd = od;
  ses.DatumDo = do_;
  mem::MemTable& t = beh.pamet(QStringLiteral("KartaSklad"), &KartaSkladDef);
  // By this point the module already holds the card and the period, and it keeps them even when
  // sber fails and nothing is printed.
  if (!sber(ses.data(), t)) return false;
  beh.tisk(cislo, opener);
  return true;
}

void SestavaK(TDataSestavy& ses, const QString& karta, const QDate& od, const QDate& do_,
              QWidget* opener) {
  SestavaKarty(ses, karta, od, do_, opener, 18, [&](TData& data, mem::MemTable& t) {
    // Only Ok leads to a print. An unknown card, a card without movements and a table that failed
    // to open all become false, and SestavaK drops that result.
    return SberSkladoveKarty(data, t, karta, od, do_) == VysledekKarty::Ok;
  });
}

void SesPohybuSkl(TDataSestavy& ses, const QDate& od, const QDate& do_, QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return;
  ses.DatumOd = od;
  ses.DatumDo = do_;
  mem::MemTable& t = beh.pamet(QStringLiteral("SesPohSkl"), &SesPohSklDef);
  if (!SberZmenyStavu(ses.data(), ses.pujc(), t, od, do_, prubehBehu(beh))) return;
  if (!beh.uloz(t, QStringLiteral("VypisPohybuSkladu.txt"))) return;
  // The workbook keeps one name and is replaced by every run.
  if (ses.ExportXls)
    ses.UlozSesitPevny(QStringLiteral("VypisPohybuSkladu"),
                       {{QStringLiteral("VypisPohybuSkladu"), &t}});
  // No index is set here, unlike in reports 16 and 17: this table has none, and its rows print in
  // the order they were collected.
  t.first();
  beh.spust(41);
}
