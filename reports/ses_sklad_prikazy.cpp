// The commands of the stock reports: each asks for its parameters in its
// dialog and runs its report routine with them.

#include "reports/ses_sklad_prikazy.h"

#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "reports/ses_sklad.h"
#include "reports/ses_sklad_dialogy.h"
#include "reports/tdatasestavy.h"

namespace {

// The opening date of the stock period (VLA_POC of the owner row).
QDate pocatekObdobi(TData& data) {
  // Reads only the first row of VLA. A table that cannot be opened ends in a db::Error, which
  // leaves the caller's lambda for ui::guarded.
  db::Table vla(data.database(), QStringLiteral("VLA"));
  if (!vla.open()) throw db::Error(hlaseni::NelzeOtevrit(vla.tableName(), vla.lastError()));
  vla.first();
  // An empty table gives a null date, which doObdobi takes as a period without a start: the
  // journal is then read from its first dated row.
  return vla.eof() ? QDate() : vla["VLA_POC"].asDate();
}

template <class Dialog>
void umisti(Dialog& d, QWidget* opener, int dx, int dy) {
  // Without an opener there is nothing to measure dx and dy from, so the dialog's position is left
  // alone.
  if (opener) d.placeAt(opener, dx, dy);
}

}  // namespace

void SestavaZasobyKDatu(QWidget* opener, int dx, int dy) {
  TDataSestavy* ses = DataSestavy;
  // Without the report module the command ends silently, before any dialog is made.
  if (!ses) return;
  ui::guarded(
      [&] {
        // Read before the dialog is shown, so an unreadable VLA ends the command before the user
        // has chosen anything.
        const QDate pocatek = pocatekObdobi(ses->data());
        TSesSkl dlg(opener, ses);
        umisti(dlg, opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        // The user picks only the end of the period; it starts at the opening date because SKL_STA
        // is opening stock plus movements: 10 at the opening and -3 moved since give 7.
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
        // Not handed to the report; it stays open until the lambda ends.
        db::Table sor(ses->data().database(), QStringLiteral("SOR"));
        if (!hlaseni::Otevri(sor, QString())) return;  // nothing runs without the item cards
        ses->TypSestavy = dlg.TypSestavy();
        // Types 1 and 2 have no code and leave FiltrKod as it was, so it has meaning only together
        // with TypSestavy 3 or 4.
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

// The routine is called without a null check, so a valid one must be given.
void SestavaSkladoveKarty(QWidget* opener, int dx, int dy, const QString& karta,
                          RutinaKarty rutina) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        TSesKartaForm dlg(opener, ses);
        // Set before the dialog runs, so it opens with the card filled in.
        if (!karta.isEmpty()) dlg.EditKarta->setText(karta);
        umisti(dlg, opener, dx, dy);
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        ses->DatumOd = dlg.Od();
        ses->DatumDo = dlg.Do();
        // Takes the card from the dialog, as the user may have replaced the preset one.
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

// Each handler looks up DataSestavy when it runs, not here, so registering does not need the
// report module yet.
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
