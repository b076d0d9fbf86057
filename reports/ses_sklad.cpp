// The report routines and commands of the stock reports: the parameters
// from their dialogs, the collection into the report's memory table, its
// files and the print.

#include "reports/ses_sklad.h"

#include "controls/editlumeta.h"
#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/behsestavy.h"
#include "reports/ses_sklad_dialogy.h"
#include "reports/tdatasestavy.h"

namespace {

// The progress of a collection in the run's progress window.
PrubehSberu prubehBehu(BehSestavy& beh) {
  return {[&beh](const QString& popis) { beh.prubeh(popis); },
          [&beh](qint64 hotovo, qint64 celkem) { beh.krok(hotovo, celkem); }};
}

// The opening date of the stock period (VLA_POC of the owner row).
QDate pocatekObdobi(TData& data) {
  db::Table vla(data.database(), QStringLiteral("VLA"));
  if (!vla.open()) return QDate();
  vla.first();
  return vla.eof() ? QDate() : vla["VLA_POC"].asDate();
}

template <class Dialog>
void umisti(Dialog& d, QWidget* opener, int dx, int dy) {
  if (opener) d.placeAt(opener, dx, dy);
}

}  // namespace

// ------------------------------------------------------------ routines

void SestavaS(TDataSestavy& ses, int typ, int trideni, const QDate& od, const QDate& do_,
              QWidget* opener) {
  BehSestavy beh(ses, opener);
  if (!beh.ok()) return;
  ses.DatumOd = od;
  ses.DatumDo = do_;
  mem::MemTable& t = beh.pamet(QStringLiteral("KartaPohyb"), &KartaPohybDef);
  if (!SberZasobSkladu(ses.data(), t, typ, od, do_, prubehBehu(beh))) return;
  if (!beh.uloz(t, QStringLiteral("SestavaSkladu.txt"), QStringLiteral("Sestava skladu k ")))
    return;
  t.setIndex(trideni == 1 ? QStringLiteral("NAC") : QStringLiteral("KAR"));
  t.first();
  beh.tisk(16, opener);
}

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
  if (!sber(ses.data(), t)) return false;
  beh.tisk(cislo, opener);
  return true;
}

void SestavaK(TDataSestavy& ses, const QString& karta, const QDate& od, const QDate& do_,
              QWidget* opener) {
  SestavaKarty(ses, karta, od, do_, opener, 18, [&](TData& data, mem::MemTable& t) {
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
  t.first();
  beh.spust(41);
}

// ------------------------------------------------------------ commands

void SestavaZasobyKDatu(QWidget* opener, int dx, int dy) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        const QDate pocatek = pocatekObdobi(ses->data());
        TSesSkl dlg(opener, ses);
        umisti(dlg, opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        ses->DatumOd = pocatek;
        ses->DatumDo = dlg.Datum();
        SestavaS(*ses, dlg.Typ(), dlg.Trideni(), pocatek, dlg.Datum(), opener);
      },
      ui::ErrorText::List);
}

void SestavaAktualniZasoby(QWidget* opener, int dx, int dy) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        TSesAktStavSkl dlg(opener);
        umisti(dlg, opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        db::Table sor(ses->data().database(), QStringLiteral("SOR"));
        if (!hlaseni::Otevri(sor, QString())) return;  // nothing runs without the item cards
        ses->TypSestavy = dlg.TypSestavy();
        if (ses->TypSestavy >= 3) ses->FiltrKod = dlg.FiltrKod();
        SestavaAktualnihoStavu(*ses, opener);
      },
      ui::ErrorText::List);
}

void SestavaObratuSkladu(QWidget* opener, int dx, int dy) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        TSesH dlg(opener);
        umisti(dlg, opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        ses->DatumOd = dlg.Od();
        ses->DatumDo = dlg.Do();
        SestavaH(*ses, dlg.Od(), dlg.Do(), opener);
      },
      ui::ErrorText::List);
}

void SestavaSkladoveKarty(QWidget* opener, int dx, int dy, const QString& karta) {
  SestavaSkladoveKarty(opener, dx, dy, karta, &SestavaK);
}

void SestavaSkladoveKarty(QWidget* opener, int dx, int dy, const QString& karta,
                          RutinaKarty rutina) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        TSesKartaForm dlg(opener, ses);
        if (!karta.isEmpty()) dlg.EditKarta->setText(karta);
        umisti(dlg, opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        ses->DatumOd = dlg.Od();
        ses->DatumDo = dlg.Do();
        rutina(*ses, dlg.Karta(), dlg.Od(), dlg.Do(), opener);
      },
      ui::ErrorText::List);
}

void SestavaZmenyStavu(QWidget* opener, int dx, int dy) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        TSesPohSklOdDo dlg(opener, ses);
        umisti(dlg, opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        ses->DatumOd = dlg.Od();
        ses->DatumDo = dlg.Do();
        SesPohybuSkl(*ses, dlg.Od(), dlg.Do(), opener);
      },
      ui::ErrorText::List);
}

void RegisterStockReportCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("SesAktualniZasoby"),
      [](QWidget* hlavni) { SestavaAktualniZasoby(hlavni, 140, 50); });
  reg(QStringLiteral("SesZasobyKDatu"),
      [](QWidget* hlavni) { SestavaZasobyKDatu(hlavni, 140, 50); });
  reg(QStringLiteral("SesKartaMajetek"),
      [](QWidget* hlavni) { SestavaSkladoveKarty(hlavni, 130, 30); });
  reg(QStringLiteral("SesDokladova"),
      [](QWidget* hlavni) { SestavaObratuSkladu(hlavni, 130, 70); });
  reg(QStringLiteral("SesZmenyStavu"), [](QWidget* hlavni) { SestavaZmenyStavu(hlavni, 140, 50); });
}
