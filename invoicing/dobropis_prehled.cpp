#include "invoicing/dobropis_prehled.h"

#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <exception>

#include "catalogs/odb_kod.h"
#include "core/config.h"
#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/oknoprikazu.h"
#include "core/windows/ukaz.h"
#include "core/windows/zakladniform.h"
#include "invoicing/dobropis_doklad.h"
#include "invoicing/dobropis_druh.h"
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

constexpr int kDobHeight = 2;  // the remembered height of the overview

// The lines of the credit note cislo read back from the stock journal into
// DokladObsah (emptied first); with the header in edit state its totals
// are read back with them.
bool obsahDobropisu(const QString& cislo) {
  mem::MemTable& obs = Data->DokladObsah;
  obs.open();
  obs.emptyTable();
  Zpravy z;
  const pohyby::KodyDokladu& k = pohyby::KodyDobropisu;
  return Ukazano(Data->GetDobropis(cislo, k.cenik, k.specialni, k.mnozstevni, k.obchodni, &z), z);
}

}  // namespace

TDobropisyPrehled* TDobropisyPrehled::Otevreny = nullptr;

QWidget* OtevrenyPrehledDobropisu() { return TDobropisyPrehled::Otevreny; }

TDobropisyPrehled::TDobropisyPrehled(QWidget* parent) : TPrehledDokladu(parent) {
  setObjectName(QStringLiteral("DobropisyPrehled"));
  setWindowTitle(QString::fromUtf8("Přehled vydaných dobropisů"));
  Otevreny = this;
  db::Table& h = Data->ffDobropisy;
  try {
    if (Data->OpenffDob(0, QStringLiteral("DO1"))) h.last();
  } catch (const std::exception&) {
    // The overview opens on the table as it is.
  }

  pravoNovy_ = Data->MaPravo(QStringLiteral("016"));
  pravoOprava_ = Data->MaPravo(QStringLiteral("017"));

  postav(h,
         {"HLA_DAT", "HLA_DO1", "HLA_DO2", "HLA_DO3", "HLA_NAC", "HLA_CUH", "HLA_FHV", "HLA_DVS",
          "HLA_DZP", "HLA_DSP", "HLA_PCA", "HLA_NCA", "HLA_ODB", "HLA_ODP", "HLA_FUH", "HLA_FDO",
          "HLA_Z00", "HLA_Z05", "HLA_Z22", "HLA_D05", "HLA_D22", "HLA_PLA", "HLA_EDT", "HLA_PRN",
          "HLA_REF", "HLA_CEN", "HLA_SLE", "HLA_TSK"},
         {[this] { Button1Click(); }, [this] { Button2Click(); },  // Alt+F4 is another key
          [this] { Button3Click(); }, [this] { Button4Click(); }},
         kDobHeight, [] { Data->CloseffDob(); });
  Button1->setEnabled(pravoNovy_);
  MenuSestavy = Menu->addMenu(QStringLiteral("Sestavy"));
  MenuSestavy->addAction(QString::fromUtf8("Přehled dobropisů"), this,
                         [this] { PrehledDobropisu(); });
  Menu->addAction(QStringLiteral("Konec"), this, [this] { Konec(); });

  addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { Button4Click(); });
  addKey(QKeySequence(Qt::CTRL | Qt::Key_F12), [this] { OpravaHlavicky(); });
  addKey(Qt::Key_Escape, [this] { Konec(); });

  usad(winHighDefault(kDobHeight));
}

TDobropisyPrehled::~TDobropisyPrehled() {
  if (Otevreny == this) Otevreny = nullptr;
}

bool TDobropisyPrehled::smiOpravit() const {
  // By the credit note's date: of today with the create right, else the
  // edit right.
  return Data->ffDobropisy["HLA_DAT"].asDate() == text::Clock::today() ? pravoNovy_
                                                                      : pravoOprava_;
}

bool TDobropisyPrehled::cenik(db::Table& h) {
  const QString kod = h["HLA_CEN"].asString().trimmed();
  if (TDokladPenezni::TypCenCeniku(kod)) return true;
  ui::Messages::warning(kod.isEmpty()
                            ? QString::fromUtf8("Dobropis nemá zadaný ceník !")
                            : QString::fromUtf8("Ceník „%1“ nebyl nalezen !").arg(kod));
  return false;
}

void TDobropisyPrehled::zavriDoklad(db::Table& h, int vysledek) {
  if (vysledek != ui::mrOk || !Upravuje(h)) return;  // the clean-up drops the rest
  // A header another station changed meanwhile: the list shows it as stored.
  if (!h.post() && !ui::answerChangedElsewhere(h))
    ui::Messages::warning(
        ChybaZapisu(QString::fromUtf8("Dobropis nelze uložit"), h.lastError()));
}

void TDobropisyPrehled::Button1Click() {
  db::Table& h = Data->ffDobropisy;
  sHlavickou(pravoNovy_ && h.active() && !Upravuje(h), [this](db::Table& h) {
    h.append();
    const QDate dnes = text::Clock::today();
    for (const char* f : {"HLA_DVS", "HLA_DAT", "HLA_DSP", "HLA_DZP"}) h[f] = dnes;
    TDokladDobropis d(true, this);
    d.placeAt(this, 35, 0);
    zavriDoklad(h, ui::Modal::run(d));
  });
}

void TDobropisyPrehled::Button2Click() {
  sHlavickou(maRadek() && smiOpravit(), [this](db::Table& h) {
    // Without its price list the credit note is left as it is.
    if (!cenik(h)) return;
    h.edit();
    TDokladDobropis d(false, this);
    d.placeAt(this, 35, 0);
    d.NastavCenik(h["HLA_CEN"].asString(), QString::fromUtf8("Ceník prodejních cen s DPH"),
                  QString::fromUtf8("Ceník prodejních cen bez DPH"));
    d.PripravOpravu();
    if (!obsahDobropisu(h["HLA_DO1"].asString())) return;
    zavriDoklad(h, ui::Modal::run(d));
  });
}

void TDobropisyPrehled::Button3Click() {
  db::Table& h = Data->ffDobropisy;
  if (h.active() && !Upravuje(h)) {
    TDobHle hle(this);
    ui::Modal::run(hle);
  }
  NastavOpravu();
  DBGrid1->setFocus();
}

void TDobropisyPrehled::Button4Click() {
  sHlavickou(maRadek() && DataSestavy, [this](db::Table& h) {
    // The price mode of the credit note itself, whatever window ran last.
    if (!cenik(h)) return;
    // The totals read back and finished in the edit buffer, for the print
    // only: the clean-up drops them, nothing is stored.
    h.edit();
    if (!obsahDobropisu(h["HLA_DO1"].asString())) return;
    soucty::Dokonci(h);
    DataSestavy->TiskDobropisuAPotvrzeni(this);
  });
}

void TDobropisyPrehled::OpravaHlavicky() {
  if (!maRadek()) return;
  ui::guarded(
      [this] {
        Zpravy z;
        if (Ukazano(DataPujc->OpravaHlavicky(Data->ffDobropisy["HLA_DO1"].asString(), 7, &z), z))
          ui::Messages::show(QString::fromUtf8("Hlavička dokladu rekonstruována"));
      },
      ui::ErrorText::List);
  DBGrid1->setFocus();
}

void TDobropisyPrehled::PrehledDobropisu() {
  SestavaPrehleduDobropisu(this, Data->ffDobropisy);
  DBGrid1->setFocus();
}

void TDobropisyPrehled::Konec() { setModalResult(ui::mrCancel); }

// ---------------------------------------------------------------- search

TDobHle::TDobHle(QWidget* parent) : TFakHle(parent, Data ? &Data->ffDobropisy : nullptr) {
  RadioButton1->setText(QString::fromUtf8("Hledej dle čísla dobropisu"));
  RadioButton3->setText(QString::fromUtf8("Hledej dle čísla faktury "));
  RadioButton4->setText(QString::fromUtf8("Hledej dle čísla proformy"));
  setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

void OtevriPrehledDobropisu(QWidget* hlavni) { UkazOknoPrikazu<TDobropisyPrehled>(hlavni); }
