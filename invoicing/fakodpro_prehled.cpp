/*
 * Shows the stored sale-from-rental invoices in a grid over DataPujc->ffFakOdpro and starts the
 * work on the current one: a new invoice, a correction, printing, payments and the rebuilding of
 * header totals. Correction, printing and rebuilding go through sFakturou, which sets the price
 * mode, opens the lines in Data->DokladObsah and tidies up afterwards. The document window edits
 * the same header row, which is stored only when the window ends with mrOk and is otherwise
 * cancelled if still being edited.
 */
#include "invoicing/fakodpro_prehled.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <exception>
#include <memory>

#include "catalogs/odb_kod.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "core/windows/zakladniform.h"
#include "invoicing/fakodpro_doklad.h"
#include "invoicing/fakodpro_druh.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/ses_prehledy.h"
#include "reports/tdatasestavy.h"

namespace {
constexpr int kFakHeight = 1;  // the remembered height of the invoice overviews
}  // namespace

// DataPujc may not exist yet, in which case the base gets a null table instead of an address
// inside a missing object.
TFakOdproHle::TFakOdproHle(QWidget* parent)
    : TFakHle(parent, DataPujc ? &DataPujc->ffFakOdpro : nullptr) {}

// Set by the constructor and cleared by the destructor, so that OtevrenyPrehledFaktur gives
// nullptr when no overview is open.
TFakOdproPrehled* TFakOdproPrehled::Otevreny = nullptr;

QWidget* OtevrenyPrehledFaktur() { return TFakOdproPrehled::Otevreny; }

TFakOdproPrehled::TFakOdproPrehled(QWidget* parent) : TPrehledDokladu(parent) {
  setObjectName(QStringLiteral("FakOdproPrehled"));
  setWindowTitle(QString::fromUtf8("Přehled vydaných faktur - odprodej z pronájmu"));
  Otevreny = this;
  db::Table& h = DataPujc->ffFakOdpro;
  try {
    if (!DataPujc->OpenffFakOdpro(0, QStringLiteral("DO1"))) {
      Data->Index();  // one more try
      DataPujc->OpenffFakOdpro(0, QStringLiteral("DO1"));
    }
    // The table may still be closed if both tries failed. Otherwise the overview starts on the
    // last row in the order DO1.
    if (h.active()) h.last();
  } catch (const std::exception&) {
    // After the second try the overview opens without a word on the table
    // as it is.
  }
  pravoNovy_ = Data->MaPravo(QStringLiteral("024"));
  pravoOprava_ = Data->MaPravo(QStringLiteral("025"));

  postav(h,
         {"HLA_DAT", "HLA_DO1", "HLA_DO2", "HLA_DO3", {QStringLiteral("HLA_NAC"), 229}, "HLA_CUH",
          "HLA_FHV", "HLA_DVS", "HLA_DZP", "HLA_DSP", "HLA_PCA", "HLA_NCA", "HLA_ODB", "HLA_ODP",
          "HLA_FUH", "HLA_FDO", "HLA_Z00", "HLA_Z05", "HLA_Z22", "HLA_D05", "HLA_D22", "HLA_PLA",
          "HLA_EDT", "HLA_PRN", "HLA_REF", "HLA_CEN", "HLA_SLE", "HLA_TSK"},
         {[this] { Button1Click(); }, [this] { Button2Click(); }, [this] { Button3Click(); },
          [this] { Button4Click(); }},
         kFakHeight, [] { DataPujc->CloseffFakOdpro(); });
  // Only the right to create can be settled here. The right to correct depends on the date of the
  // current row, so smiOpravit decides it when the action is started.
  Button1->setEnabled(pravoNovy_);
  MenuDoklady->addAction(QString::fromUtf8("Úhrady faktury"), this, [this] { Platby(); });
  MenuSestavy = Menu->addMenu(QStringLiteral("Sestavy"));
  MenuSestavy->addAction(QString::fromUtf8("Přehled faktur"), this, [this] { PrehledFaktur(); });
  MenuSestavy->addAction(QString::fromUtf8("Přehled plateb "), this, [this] { PrehledPlateb(); });
  Menu->addAction(QStringLiteral("Konec"), this, [this] { Konec(); });

  addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { Button4Click(); });
  addKey(Qt::Key_F9, [this] { Platby(); });
  addKey(QKeySequence(Qt::CTRL | Qt::Key_F12), [this] { RekonstrukceHlavicky(); });
  addKey(Qt::Key_Escape, [this] { Konec(); });
  usad(winHighDefault(kFakHeight));
}

TFakOdproPrehled::~TFakOdproPrehled() {
  // The pointer is cleared only by the window it points to, so closing an older overview does not
  // hide a newer one.
  if (Otevreny == this) Otevreny = nullptr;
}

// An invoice dated today needs the right for new invoices, any other date the right for
// corrections. With pravoNovy alone, today's invoice may be changed and yesterday's may not.
bool TFakOdproPrehled::SmiOpravit(const QDate& datum, bool pravoNovy, bool pravoOprava) {
  // Compared as the dates are written, "dd.mm.yyyy".
  const bool dnes =
      text::Format::formatDate(datum) == text::Format::formatDate(text::Clock::today());
  return dnes ? pravoNovy : pravoOprava;
}

bool TFakOdproPrehled::smiOpravit() const {
  return SmiOpravit(DataPujc->ffFakOdpro["HLA_DAT"].asDate(), pravoNovy_, pravoOprava_);
}

// Besides finding the price list it sets Data->TypCenDph, 2 for prices with VAT and 1 without,
// which the correction's caption and the rebuilding of totals read. Only a code of exactly one
// character is looked up. On failure the mode stays as it was, a warning is shown and false stops
// the caller.
bool TFakOdproPrehled::cenik(db::Table& h) {
  const QString kod = h["HLA_CEN"].asString().trimmed();
  if (kod.size() == 1) {
    db::Table cen(h.database(), QStringLiteral("CEN"));
    if (cen.open()) {
      cen.setIndex(QStringLiteral("KOD"));
      if (cen.findKey({kod})) {
        Data->TypCenDph = cen["CEN_DPH"].asBoolean() ? 2 : 1;
        return true;
      }
    }
  }
  ui::Messages::warning(kod.isEmpty() ? QString::fromUtf8("Faktura nemá zadaný ceník !")
                                      : QString::fromUtf8("Ceník „%1“ nebyl nalezen !").arg(kod));
  return false;
}

// Loads the lines of the current invoice by its number. DokladObsah must have been opened before,
// as sFakturou does.
bool TFakOdproPrehled::obsah(db::Table& h) {
  Zpravy z;
  return Ukazano(Data->GetDokladPujc(h["HLA_DO1"].asString(), {}, {}, {}, 5, &z), z);
}

void TFakOdproPrehled::sFakturou(bool sObsahem, const std::function<void(db::Table&)>& fn) {
  db::Table& h = DataPujc->ffFakOdpro;
  ui::guarded(
      [&] {
        // Declared before the first return, so it runs on every way out, also when fn throws. A
        // header already stored is no longer being edited and is not cancelled; the lines are
        // closed in either case.
        NaKonci uklid([&] {
          if (Upravuje(h)) h.cancel();
          zavriDokladObsah();
        });
        if (!cenik(h)) return;
        otevriDokladObsah();
        if (sObsahem && !obsah(h)) return;
        fn(h);
      },
      ui::ErrorText::List);
}

// Does not go through sFakturou, because a new header has no price list to look up and no lines to
// load. The row is appended before the document is made, since the window edits the current header
// row.
void TFakOdproPrehled::Button1Click() {
  db::Table& h = DataPujc->ffFakOdpro;
  if (pravoNovy_ && h.active() && !Upravuje(h))
    ui::guarded(
        [&] {
          NaKonci uklid([&] {
            if (Upravuje(h)) h.cancel();
            zavriDokladObsah();
          });
          h.append();
          const QDate dnes = text::Clock::today();
          h["HLA_DVS"] = dnes;
          h["HLA_DAT"] = dnes;
          h["HLA_DSP"] = dnes;
          otevriDokladObsah();
          TDokladFakOdpro doklad(true, this);
          doklad.placeAt(this, 35, 0);
          if (ui::Modal::run(doklad) == ui::mrOk) UlozHlavickuDokladu(h);
        },
        ui::ErrorText::List);
  NastavOpravu();
  DBGrid1->setFocus();
}

// Passes false to sFakturou, because the lines may be loaded only after PripravOpravu has settled
// the price mode. If loading them fails, the return leaves the header in edit and the clean-up of
// sFakturou cancels it.
void TFakOdproPrehled::Button2Click() {
  if (maRadek() && smiOpravit())
    sFakturou(false, [this](db::Table& h) {
      h.edit();
      TDokladFakOdpro doklad(false, this);
      doklad.placeAt(this, 35, 0);
      doklad.LabelCenik->setText(Data->TypCenDph == 2
                                     ? QString::fromUtf8("Cenik prodejních cen s DPH")
                                     : QString::fromUtf8("Cenik prodejních cen bez DPH"));
      // The stored customer decides the price mode of a markup invoice.
      doklad.PripravOpravu();
      if (!obsah(h)) return;
      Data->DokladObsah.first();
      if (ui::Modal::run(doklad) == ui::mrOk) UlozHlavickuDokladu(h);
    });
  NastavOpravu();
  DBGrid1->setFocus();
}

// The dialog works on the same table as the grid, so it is not opened while the header is being
// edited.
void TFakOdproPrehled::Button3Click() {
  db::Table& h = DataPujc->ffFakOdpro;
  if (h.active() && !Upravuje(h)) {
    TFakOdproHle hle(this);
    ui::Modal::run(hle);
  }
  NastavOpravu();
  DBGrid1->setFocus();
}

void TFakOdproPrehled::Button4Click() {
  // The invoice prints with its stored totals: nothing is written.
  if (maRadek() && DataSestavy)
    sFakturou(true, [this](db::Table&) { DataSestavy->TiskFakturyADodaku(this); });
  DBGrid1->setFocus();
}

void TFakOdproPrehled::Platby() {
  db::Table& h = DataPujc->ffFakOdpro;
  // Payments need only the invoice's number, so neither the price list nor the lines are opened.
  if (maRadek())
    ui::guarded([&] { TPrehledUhrad::UkazUhrady(h["HLA_DO1"].asString(), this, &Uhrady, &h); },
                ui::ErrorText::List);
  DBGrid1->setFocus();
}

void TFakOdproPrehled::RekonstrukceHlavicky() {
  // It changes a stored header, so it takes the right to correct it.
  if (maRadek() && smiOpravit())
    sFakturou(true, [](db::Table& h) {
      // Every row as one posting of its quantity, as the window posts.
      const soucty::Soucty s =
          soucty::ZObsahu(Data->DokladObsah, soucty::Sazby::Z(*Data), Data->TypCenDph);
      h.edit();
      QString chyba;
      if (!TDokladPenezni::ZapisKroku(
              h,
              [&](QString&) {
                // The sums must be in the header before Dokonci finishes it, as it works on the
                // header's values.
                s.zapis(h);
                soucty::Dokonci(h);
                return true;
              },
              &chyba)) {
        // After a failed write the header may still be in edit; returning here lets the clean-up
        // of sFakturou cancel it.
        ui::Messages::warning(
            ChybaZapisu(QString::fromUtf8("Hlavičku dokladu nelze uložit"), chyba));
        return;
      }
      // This warning comes after the write has succeeded, so the header is stored even when there
      // is something to warn about.
      if (const QString mimo = s.varovani(h["HLA_DO1"].asString()); !mimo.isEmpty())
        ui::Messages::warning(mimo);
      ui::Messages::show(QString::fromUtf8("Hlavička dokladu rekonstruována"));
    });
  NastavOpravu();
  DBGrid1->setFocus();
}

void TFakOdproPrehled::PrehledFaktur() {
  SestavaPrehleduFaktur(this, *tabulka());
  DBGrid1->setFocus();
}

void TFakOdproPrehled::PrehledPlateb() {
  SestavaPrehleduPlateb(this);
  DBGrid1->setFocus();
}

void TFakOdproPrehled::Konec() { setModalResult(ui::mrCancel); }
