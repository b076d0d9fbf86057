// The report routines and commands of the stock reports: the parameters
// from their dialogs, the collection into the report's memory table, its
// files and the print.

#include "reports/ses_sklad.h"

#include <QDir>
#include <map>
#include <memory>

#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/ses_sklad_dialogy.h"
#include "reports/tdatasestavy.h"

namespace {

// The memory table of the report, emptied for the run.
mem::MemTable& pamet(TDataSestavy& ses, const QString& jmeno, db::TableDef (*def)()) {
  static std::map<std::pair<TDataSestavy*, QString>, std::unique_ptr<mem::MemTable>> tabulky;
  auto& t = tabulky[{&ses, jmeno}];
  if (!t) t = std::make_unique<mem::MemTable>(def());
  t->emptyTable();
  t->open();
  return *t;
}

// The report's text file in the documents folder; false after a message.
bool ulozText(TDataSestavy& ses, mem::MemTable& t, const QString& soubor) {
  const QString cesta = QDir(ses.GetPersonalFolderSestavy()).filePath(soubor);
  try {
    t.saveToTextFile(cesta);
    return true;
  } catch (const db::Error& e) {
    ui::Messages::error(QString::fromUtf8("Soubor ") + cesta + QString::fromUtf8(" nelze zapsat: ") +
                        e.message());
    return false;
  }
}

// A run without a print dialog: straight to the preview, one copy.
void doNahledu(TDataSestavy& ses, int cislo) {
  ses.CisloSestavy = cislo;
  ses.Sestavy.SystemSetups = false;
  ses.Sestavy.DefaultDest = TReportSystem::rdPreview;
  ses.Sestavy.Copies = 1;
  ses.Sestavy.Execute();
  ses.Sestavy.orientation = TReportSystem::Orientation::Portrait;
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

void SestavaS(TDataSestavy& ses, int typ, int trideni, const QDate& od, const QDate& do_) {
  mem::MemTable& t = pamet(ses, QStringLiteral("KartaPohyb"), &KartaPohybDef);
  struct Zavri {
    mem::MemTable& t;
    ~Zavri() { t.close(); }
  } zavri{t};
  if (!SberZasobSkladu(ses.data(), t, typ, od, do_)) return;
  if (!ulozText(ses, t, QStringLiteral("SestavaSkladu.txt"))) return;
  t.setIndex(trideni == 1 ? QStringLiteral("NAC") : QStringLiteral("KAR"));
  t.first();
  ses.TiskDokladu(16, nullptr);
}

void SestavaAktualnihoStavu(TDataSestavy& ses) { doNahledu(ses, 50); }

void SestavaH(TDataSestavy& ses, const QDate& od, const QDate& do_) {
  mem::MemTable& t = pamet(ses, QStringLiteral("SesObrDokl"), &SesObrDoklDef);
  if (!SberObratuSkladu(ses.data(), t, od, do_)) return;
  if (!ulozText(ses, t, QStringLiteral("SestavaObratu.txt"))) return;
  t.setIndex(QStringLiteral("SES_TYP"));
  t.first();
  ses.TiskDokladu(17, nullptr);
}

void SestavaK(TDataSestavy& ses, const QString& karta, const QDate& od, const QDate& do_) {
  ses.VybranyKod = karta;
  mem::MemTable& t = pamet(ses, QStringLiteral("KartaSklad"), &KartaSkladDef);
  struct Zavri {
    mem::MemTable& t;
    ~Zavri() { t.close(); }
  } zavri{t};
  if (SberSkladoveKarty(ses.data(), t, karta, od, do_) != VysledekKarty::Ok) return;
  ses.TiskDokladu(18, nullptr);
}

void SesPohybuSkl(TDataSestavy& ses, const QDate& od, const QDate& do_) {
  mem::MemTable& t = pamet(ses, QStringLiteral("SesPohSkl"), &SesPohSklDef);
  struct Zavri {
    mem::MemTable& t;
    ~Zavri() { t.close(); }
  } zavri{t};
  if (!SberZmenyStavu(ses.data(), ses.pujc(), t, od, do_)) return;
  if (!ulozText(ses, t, QStringLiteral("VypisPohybuSkladu.txt"))) return;
  t.first();
  doNahledu(ses, 41);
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
        SestavaS(*ses, dlg.Typ(), dlg.Trideni(), pocatek, dlg.Datum());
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
        if (!sor.open()) return;  // nothing runs without the item cards
        ses->TypSestavy = dlg.TypSestavy();
        if (ses->TypSestavy >= 3) ses->FiltrKod = dlg.FiltrKod();
        SestavaAktualnihoStavu(*ses);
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
        SestavaH(*ses, dlg.Od(), dlg.Do());
      },
      ui::ErrorText::List);
}

void SestavaSkladoveKarty(QWidget* opener, int dx, int dy, const QString& karta) {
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
        SestavaK(*ses, dlg.Karta(), dlg.Od(), dlg.Do());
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
        SesPohybuSkl(*ses, dlg.Od(), dlg.Do());
      },
      ui::ErrorText::List);
}

void RegisterStockReportCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("SesAktualniZasoby"),
      [](QWidget* hlavni) { SestavaAktualniZasoby(hlavni, 140, 50); });
  reg(QStringLiteral("SesZasobyKDatu"), [](QWidget* hlavni) { SestavaZasobyKDatu(hlavni, 140, 50); });
  reg(QStringLiteral("SesKartaMajetek"),
      [](QWidget* hlavni) { SestavaSkladoveKarty(hlavni, 130, 30); });
  reg(QStringLiteral("SesDokladova"), [](QWidget* hlavni) { SestavaObratuSkladu(hlavni, 130, 70); });
  reg(QStringLiteral("SesZmenyStavu"), [](QWidget* hlavni) { SestavaZmenyStavu(hlavni, 140, 50); });
}
