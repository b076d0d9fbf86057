/*
 * Runs the list of rental invoices and carries each command through terms, computation, storing
 * and print. Both invoice kinds share one base class, steered by a TDruhFakturyNajem record that
 * supplies the table, counter field, right names and report number; the derived classes pick the
 * record and create the matching dialog and search. The current header row is the shared state:
 * the dialog writes the terms into it, the computation reads them and fills in the result, and the
 * print takes its parameters from it. A step that refuses ends the command, so nothing after it
 * runs.
 */
#include "loans/fakn_prehled.h"

#include <QMenuBar>
#include <QPushButton>
#include <exception>

#include "catalogs/odb_kod.h"
#include "core/config.h"
#include "core/tdata.h"
#include "invoicing/prehleduhrad.h"
#include "loans/fakn_form.h"
#include "loans/fakn_hle.h"
#include "loans/zapdruh.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/ses_prehledy.h"
#include "reports/tdatasestavy.h"

namespace {

constexpr int kFakHeight = 1;  // the remembered height of the invoice overviews

// The price list of the invoice, which decides the price mode of its print.
bool cenik(db::Table& h) {
  // A false result stops the caller before the header is edited or printed; the text is the
  // message for an invoice without a price list.
  return NastavTypCenZap(h["HLA_CEN"].asString(),
                         QString::fromUtf8("Faktura nemá zadaný ceník !"));
}

}  // namespace

// ------------------------------------------------------------- overview

TFakNajemPrehledZaklad* TFakNajemPrehledZaklad::Otevreny(bool interni) {
  // Only an overview of the kind stands there.
  return static_cast<TFakNajemPrehledZaklad*>(
      (interni ? DruhFakturyNajemInt() : DruhFakturyNajem()).otevreny);
}

TFakNajemPrehledZaklad::TFakNajemPrehledZaklad(const TDruhFakturyNajem& druh, QWidget* parent)
    : TPrehledDokladu(parent), druh_(druh) {
  setWindowTitle(QString::fromUtf8(druh.titulek));
  // Registers the window as the open one of its kind; Otevreny() casts this pointer back, and the
  // destructor clears it.
  druh.otevreny = this;
  db::Table& h = druh.hlavicka();
  if (druh.otevri()) {
    h.last();
    // The numbers are plain text, so the last row of the number order is
    // not always the newest invoice: the row of the counter is.
    try {
      db::Table cis(h.database(), QStringLiteral("CIS"));
      if (cis.open()) {
        cis.first();
        // An empty counter table gives an empty number, which skips the lookup and leaves the list
        // on its last row.
        const QString posledni = cis.eof() ? QString() : cis[druh.citac].asString().trimmed();
        if (!posledni.isEmpty()) h.findKey({posledni});
      }
    } catch (const std::exception&) {
      // Only where the list starts: it stays on the last row of the number
      // order, and opening shows no error.
    }
  } else {
    druh.otevri();  // one more try
  }

  // Both rights are read once here, so a change of rights shows only after the overview is opened
  // again.
  pravoNovy_ = Data->MaPravo(QString::fromLatin1(druh.pravoNovy));
  pravoOprava_ = Data->MaPravo(QString::fromLatin1(druh.pravoOprava));

  // The closing callback and druh_ hold the kind record by reference, so the record must outlive
  // this window.
  postav(h,
         {"HLA_DAT", "HLA_DO1", "HLA_ODD", "HLA_DOD", "HLA_NAC", "HLA_CUH", "HLA_DO2", "HLA_DO3",
          "HLA_FHV", "HLA_DVS", "HLA_DZP", "HLA_DSP", "HLA_PCA", "HLA_NCA", "HLA_ODB", "HLA_ODP",
          "HLA_FUH", "HLA_FDO", "HLA_Z00", "HLA_Z05", "HLA_Z22", "HLA_D05", "HLA_D22", "HLA_PLA",
          "HLA_EDT", "HLA_PRN", "HLA_REF", "HLA_CEN", "HLA_SLE", "HLA_TSK"},
         {[this] { Button1Click(); }, [this] { Button2Click(); },  // Alt+F4 is another key
          [this] { Button3Click(); }, [this] { Button4Click(false); }},
         kFakHeight, [&druh] { druh.zavri(); });
  // The create right is the same for the whole list, so it is applied once; the right to change
  // depends on the date of the current row and is decided in smiOpravit.
  Button1->setEnabled(pravoNovy_);
  MenuSestavy = Menu->addMenu(QStringLiteral("Sestavy"));
  MenuSestavy->addAction(QString::fromUtf8("Přehled faktur"), this, [this] { PrehledFaktur(); });
  MenuSestavy->addAction(QString::fromUtf8("Přehled plateb "), this, [this] { PrehledPlateb(); });
  Menu->addAction(QStringLiteral("Konec"), this, [this] { Konec(); });

  addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { Button4Click(true); });
  // No Ctrl+F12: a rental invoice has no journal rows to rebuild its
  // header from.
  addKey(Qt::Key_Escape, [this] { Konec(); });

  usad(winHighDefault(kFakHeight));
}

TFakNajemPrehledZaklad::~TFakNajemPrehledZaklad() {
  // Clears the slot only while it still points here, so a newer overview of the same kind keeps
  // its registration.
  if (druh_.otevreny == this) druh_.otevreny = nullptr;
}

// An invoice made at 23:50 with the create right needs the edit right ten minutes later, because
// the comparison is by calendar day.
bool TFakNajemPrehledZaklad::smiOpravit() const {
  // By the invoice's date: of today with the create right, else the edit right.
  return druh_.hlavicka()["HLA_DAT"].asDate() == text::Clock::today() ? pravoNovy_
                                                                       : pravoOprava_;
}

bool TFakNajemPrehledZaklad::spocti(const QString& konec) {
  db::Table& h = druh_.hlavicka();
  TDataSestavy& ses = *DataSestavy;
  // The terms are taken into locals first, so they hold while the computation fills the same
  // header row.
  const QString odb = h["HLA_ODB"].asString(), pob = h["HLA_ODP"].asString(),
                cen = h["HLA_CEN"].asString();
  const QDate od = h["HLA_ODD"].asDate(), doDne = h["HLA_DOD"].asDate();
  const double sleva = h["HLA_SLE"].asFloat();
  const bool ok = druh_.interni ? ses.FakturaNajemInt(odb, pob, od, doDne, sleva, cen)
                                : ses.FakturaNajem(odb, pob, od, doDne, sleva, cen);
  if (ok) return true;
  // The flag tells two failures apart: set, the rent was computed but there was nothing to
  // invoice; clear, it could not be computed. The caller's konec finishes the sentence with what
  // happens to the invoice.
  ui::Messages::warning(
      (DataPujc->PosledniNajemSpocten
           ? QString::fromUtf8("Za zadané období není u odběratele co fakturovat, ")
           : QString::fromUtf8("Nájem za zadané období nelze spočítat, ")) +
      konec);
  return false;
}

void TFakNajemPrehledZaklad::tisk() {
  db::Table& h = druh_.hlavicka();
  TDataSestavy& ses = *DataSestavy;
  // The report gets its parameters through fields of the shared DataSestavy, not as arguments, so
  // they all have to be set before Execute.
  ses.DatumOd = h["HLA_ODD"].asDate();
  ses.DatumDo = h["HLA_DOD"].asDate();
  ses.KodOdb = h["HLA_ODB"].asString();
  ses.KodPob = h["HLA_ODP"].asString();
  ses.Cenik = h["HLA_CEN"].asString();
  ses.Sleva = h["HLA_SLE"].asFloat();
  ses.ManipNaklady = h["HLA_MAN"].asBoolean();
  // Always the preview, one copy, portrait, no setup dialog.
  ses.Sestavy.Copies = 1;
  ses.Sestavy.DefaultDest = TReportSystem::rdPreview;
  ses.Sestavy.SystemSetups = false;
  ses.Sestavy.orientation = TReportSystem::Orientation::Portrait;
  ses.CisloSestavy = druh_.sestava;
  ses.Sestavy.Execute();
}

bool TFakNajemPrehledZaklad::potvrdPodminky(bool novy) {
  std::unique_ptr<TFakNajemFormZaklad> dlg = dialog();
  if (novy) dlg->NovyRezim = true;
  dlg->placeAt(this, 35, 0);
  // The stored codes are checked before the dialog is shown, so a picker for a code no longer
  // found comes up first.
  if (!novy) dlg->Revaliduj();
  return ui::Modal::run(*dlg) == ui::mrOk;
}

void TFakNajemPrehledZaklad::Button1Click() {
  db::Table& h = druh_.hlavicka();
  // The command needs the create right, an open table with no edit in progress, and the report
  // module that computes and prints.
  sHlavickou(pravoNovy_ && h.active() && !Upravuje(h) && DataSestavy, [this](db::Table& h) {
    h.append();
    // The clock is read once, so all six dates agree even around midnight; the invoiced period
    // starts out as the single day today.
    const QDate dnes = text::Clock::today();
    for (const char* f : {"HLA_DVS", "HLA_DAT", "HLA_ODD", "HLA_DOD", "HLA_DZP", "HLA_DSP"})
      h[f] = dnes;
    // A starting value only: the dialog's customer check can replace it with the customer's own
    // payment form.
    h["HLA_FUH"] = QStringLiteral("2");
    // An early return leaves the row in insert state; dropping it is left to sHlavickou, which
    // wraps the whole command.
    if (!potvrdPodminky(true)) return;
    if (!spocti(QString::fromUtf8("faktura nebyla vystavena."))) return;
    QString chyba;
    // The number is drawn last, after the terms are confirmed and the rent computed, so a
    // cancelled or empty invoice uses up no number.
    if (!DataPujc->PridelCisloFakturyNajmu(h, QString::fromLatin1(druh_.citac), &chyba)) {
      ui::Messages::warning(ChybaZapisu(
          QString::fromUtf8("Číslo faktury nelze přidělit, faktura nebyla vystavena"), chyba));
      return;
    }
    tisk();
  });
}

void TFakNajemPrehledZaklad::Button2Click() {
  sHlavickou(maRadek() && smiOpravit() && DataSestavy, [this](db::Table& h) {
    // Without its price list the invoice is left as it is.
    if (!cenik(h)) return;
    // Editing starts only after the price list is accepted, so a refusal there has no change to
    // undo.
    h.edit();
    if (!potvrdPodminky(false)) return;
    zavriDokladObsah();
    if (!spocti(QString::fromUtf8("faktura zůstává beze změny."))) return;
    if (!h.post()) {
      // True means the conflict with a change made elsewhere has already been answered, so the
      // general write error is not shown on top of it.
      if (ui::answerChangedElsewhere(h)) return;  // the list shows the invoice as stored
      ui::Messages::warning(ChybaZapisu(
          QString::fromUtf8("Fakturu nelze uložit, zůstává beze změny"), h.lastError()));
      return;
    }
    tisk();
  });
}

void TFakNajemPrehledZaklad::Button3Click() {
  db::Table& h = druh_.hlavicka();
  // The search moves the cursor of this same header table, so it does not start while a row is
  // being edited.
  if (h.active() && !Upravuje(h)) {
    std::unique_ptr<TFakHle> hle = hledani();
    ui::Modal::run(*hle);
  }
  // The found row may carry another date, on which the right to change it depends.
  NastavOpravu();
  DBGrid1->setFocus();
}

void TFakNajemPrehledZaklad::Button4Click(bool nahled) {
  if (DataSestavy) DataSestavy->Nahled = nahled;
  if (maRadek() && DataSestavy)
    ui::guarded(
        [&] {
          // Set up before the opening, so the contents are closed on every way out: after the
          // print, on a missing price list and on an exception.
          NaKonci uklid([] { zavriDokladObsah(); });
          otevriDokladObsah();
          // The print writes nothing: it is not recomputed nor stored.
          if (!cenik(druh_.hlavicka())) return;
          tisk();
        },
        ui::ErrorText::List);
  DBGrid1->setFocus();
}

void TFakNajemPrehledZaklad::PrehledFaktur() {
  SestavaPrehleduFaktur(this, druh_.hlavicka());
  DBGrid1->setFocus();
}

void TFakNajemPrehledZaklad::PrehledPlateb() {
  SestavaPrehleduPlateb(this);
  DBGrid1->setFocus();
}

void TFakNajemPrehledZaklad::Platby(const QString& cislo) {
  ui::guarded([&] { TPrehledUhrad::UkazUhrady(cislo, this); }, ui::ErrorText::List);
  DBGrid1->setFocus();
}

void TFakNajemPrehledZaklad::Konec() { setModalResult(ui::mrCancel); }

// ---------------------------------------------------------------- kinds

TFakNajemPrehled::TFakNajemPrehled(QWidget* parent)
    : TFakNajemPrehledZaklad(DruhFakturyNajem(), parent) {
  setObjectName(QStringLiteral("FakNajemPrehled"));
}

// The caller owns the dialog although the overview is its Qt parent: deleting it first takes it
// off the parent's child list, so it is not deleted twice.
std::unique_ptr<TFakNajemFormZaklad> TFakNajemPrehled::dialog() {
  return std::make_unique<TFakNajemForm>(this);
}

std::unique_ptr<TFakHle> TFakNajemPrehled::hledani() {
  return std::make_unique<TFakNajemHle>(this);
}

TFakNajemIntPrehled::TFakNajemIntPrehled(QWidget* parent)
    : TFakNajemPrehledZaklad(DruhFakturyNajemInt(), parent) {
  setObjectName(QStringLiteral("FakNajemIntPrehled"));
}

std::unique_ptr<TFakNajemFormZaklad> TFakNajemIntPrehled::dialog() {
  return std::make_unique<TFakNajemIntForm>(this);
}

std::unique_ptr<TFakHle> TFakNajemIntPrehled::hledani() {
  return std::make_unique<TFakNajemIntHle>(this);
}

void OtevriPrehledFakturNajmu(QWidget* hlavni, bool interni) {
  std::unique_ptr<TFakNajemPrehledZaklad> okno;
  if (interni) okno = std::make_unique<TFakNajemIntPrehled>(hlavni);
  else okno = std::make_unique<TFakNajemPrehled>(hlavni);
  // Without a main window there is nothing to place the overview by, and it opens at its default
  // position.
  if (hlavni) okno->placeAt(hlavni, 50, 20);
  // The overview lives only for this modal run; its destruction on return frees the slot of its
  // kind.
  ui::Modal::run(*okno);
}
