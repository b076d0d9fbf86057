/*
 * Drives the list windows for loans, returns and reservations over the header table of the kind
 * passed in. Creating and correcting a document run the same way: the header goes into its edit
 * buffer, the content is opened, the document window runs modally, and the header is stored only
 * when the window ends with mrOk. A cleanup object registered first cancels an unfinished edit and
 * closes the content on each way out. Printing opens the same content but leaves the header
 * unedited. Subclasses supply the document window, and the search dialog only moves the cursor of
 * the header table.
 */
#include "loans/zapprehled.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "catalogs/odb_kod.h"
#include "controls/editlumeta.h"
#include "core/config.h"
#include "core/hlaseni.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "invoicing/fakhle.h"
#include "invoicing/prehleduhrad.h"
#include "loans/zapdoklad.h"
#include "loans/zapdopl.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/fill.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/statusbar.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "reports/vybertiskudokladu.h"

namespace {

constexpr int kFakHeight = 1;  // the remembered height shared with the invoice overviews

}  // namespace

// ------------------------------------------------------------- overview

TZapPrehled::TZapPrehled(const TDruhDokladuZap& druh, const std::vector<ui::GridColumn>& sloupce,
                         QWidget* parent)
    : TPrehledDokladu(parent), druh_(druh) {
  setWindowTitle(QString::fromUtf8(druh.titulekPrehledu));
  druh.otevreny = this;
  db::Table& h = druh.hlavicka();
  // TData::Index repairs nothing, so a table that does not open stays closed.
  if (druh.otevri()) h.last();

  // Both rights are read once here; the commands use these stored values for as long as the window
  // lives.
  pravoNovy_ = Data->MaPravo(QString::fromLatin1(druh.pravoNovy));
  pravoOprava_ = Data->MaPravo(QString::fromLatin1(druh.pravoOprava));

  postav(h, sloupce,
         {[this] { Button1Click(); }, [this] { Button2Click(); }, [this] { Button3Click(); },
          [this] { Button4Click(false); }},
         kFakHeight, [&druh] { druh.zavri(); });
  // Disabling the button is not the only guard: Button1Click tests the right again.
  Button1->setEnabled(pravoNovy_);
  if (druh.doplnky) Menu->addAction(QStringLiteral("Sestavy"));  // no command
  Menu->addAction(QStringLiteral("Konec"), this, [this] { Konec(); });

  addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { Button4Click(true); });
  if (druh.doplnky) {
    addKey(Qt::Key_F9, [this] { Platby(); });
    addKey(Qt::Key_F11, [this] { Doplnky(); });
  }
  // Loans and returns only: a reservation has no journal rows to rebuild from.
  if (druh.typ == 1 || druh.typ == 2)
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F12), [this] { RekonstrukceHlavicky(); });
  addKey(Qt::Key_Escape, [this] { Konec(); });

  usad(winHighDefault(kFakHeight));
}

TZapPrehled::~TZapPrehled() {
  // The kind object outlives the window, so its pointer must not be left dangling. The comparison
  // keeps the entry of another overview of the same kind that registered itself later.
  if (druh_.otevreny == this) druh_.otevreny = nullptr;
}

// Reads HLA_DAT of the current row, so the commands here test maRadek() first. With a header dated
// yesterday the edit right decides, with today's the create right.
bool TZapPrehled::smiOpravit() const {
  return druh_.smiOpravit(druh_.hlavicka()["HLA_DAT"].asDate(), pravoNovy_, pravoOprava_);
}

// Writes into the edit buffer, so the table must already be in append. Both dates come from one
// reading of the clock and cannot differ around midnight.
void TZapPrehled::novaHlavicka(db::Table& h) {
  const QDate dnes = text::Clock::today();
  h["HLA_DVS"] = dnes;
  h["HLA_DAT"] = dnes;
  h["HLA_MAN"] = true;
}

void TZapPrehled::otevriObsah() { otevriDokladObsah(); }

// Messages of the load are collected in z and passed to Ukazano; on false the caller must neither
// show nor print the document. After success the content stands on its first row.
bool TZapPrehled::nactiObsah(const QString& cislo) {
  Zpravy z;
  if (!Ukazano(DataPujc->GetDokladZap(cislo, druh_.typ, &z), z)) return false;
  Data->DokladObsah.first();
  return true;
}

void TZapPrehled::zavriObsah() { zavriDokladObsah(); }

// A cleanup object declared inside fn has already run when an exception arrives here, so on both
// paths the table is out of edit before the error is reported or dropped.
void TZapPrehled::prikaz(const std::function<void()>& fn) {
  if (druh_.hlasitChyby) {
    ui::guarded(fn, ui::ErrorText::List);
    return;
  }
  try {
    fn();
  } catch (const std::exception&) {
    // The reservation overview ends a command that fails without a word.
  }
}

bool TZapPrehled::nastavCenik(const QString& kod) {
  return NastavTypCenZap(kod, QString::fromUtf8("Doklad nemá zadaný ceník !"));
}

void TZapPrehled::Button1Click() {
  db::Table& h = druh_.hlavicka();
  if (pravoNovy_ && h.active() && !Upravuje(h))
    ui::guarded(
        [&] {
          // Declared before the document window, so it is destroyed after it: the window is gone
          // before its content closes. The Upravuje test skips the cancel when the header has
          // already left the edit state.
          NaKonci uklid([&] {
            if (Upravuje(h)) h.cancel();
            zavriObsah();
          });
          h.append();
          novaHlavicka(h);
          // The content must be ready before novyDoklad creates the window over it.
          otevriObsah();
          std::unique_ptr<TDokladPujcZaklad> doklad(novyDoklad(true));
          doklad->placeAt(this, 35, 35);
          if (ui::Modal::run(*doklad) == ui::mrOk) UlozHlavickuDokladu(h);
        },
        ui::ErrorText::List);
  NastavOpravu();
  DBGrid1->setFocus();
}

void TZapPrehled::Button2Click() {
  db::Table& h = druh_.hlavicka();
  if (maRadek() && smiOpravit()) {
    prikaz([&] {
      NaKonci uklid([&] {
        if (Upravuje(h)) h.cancel();
        zavriObsah();
      });
      // Taken before the edit starts, so the price list and the content are looked up by the
      // stored values, not by what the window may put into the buffer.
      const QString cenik = h["HLA_CEN"].asString();
      const QString cislo = h["HLA_DO1"].asString();
      h.edit();
      otevriObsah();
      std::unique_ptr<TDokladPujcZaklad> doklad(novyDoklad(false));
      doklad->placeAt(this, 35, 0);
      // Leaving here or at the failed load below shows no window; uklid cancels the edit begun
      // above and closes the content.
      if (!nastavCenik(cenik)) return;
      doklad->PripravOpravu();
      if (!nactiObsah(cislo)) return;
      if (ui::Modal::run(*doklad) == ui::mrOk) UlozHlavickuDokladu(h);
    });
  }
  NastavOpravu();
  DBGrid1->setFocus();
}

void TZapPrehled::Button3Click() {
  db::Table& h = druh_.hlavicka();
  // The search moves the cursor and switches the index, so it must not start while the header is
  // being edited.
  if (h.active() && !Upravuje(h)) {
    TZapHledej hle(h, this);
    ui::Modal::run(hle);
  }
  NastavOpravu();
  DBGrid1->setFocus();
}

// Nothing is opened until the print dialog is confirmed with at least one copy. Price list and
// content are then loaded as for a correction, and a failure of either ends the command before the
// report runs.
void TZapPrehled::Button4Click(bool nahled) {
  if (maRadek() && DataSestavy) {
    TDataSestavy& ses = *DataSestavy;
    ses.Nahled = nahled;
    prikaz([&] {
      db::Table& h = druh_.hlavicka();
      ses.Sestavy.SystemSetups = false;
      TVyberTiskuDokladu dlg(this, &ses);
      if (ui::Modal::run(dlg) != ui::mrOk) return;
      const int kopie = dlg.PocetKopii();
      if (kopie <= 0) return;
      NaKonci uklid([&] { zavriObsah(); });
      otevriObsah();
      if (!nastavCenik(h["HLA_CEN"].asString())) return;
      if (!nactiObsah(h["HLA_DO1"].asString())) return;
      // The number of copies and the report number must be set before Execute, which takes no
      // arguments.
      ses.Sestavy.Copies = kopie;
      ses.CisloSestavy = druh_.sestava;
      ses.Sestavy.Execute();
    });
  }
  DBGrid1->setFocus();
}

// Uhrady is passed by address, so values remembered in one call are there for the next while this
// overview stays open.
void TZapPrehled::Platby() {
  if (maRadek())
    ui::guarded(
        [&] { TPrehledUhrad::UkazUhrady(druh_.hlavicka()["HLA_DO1"].asString(), this, &Uhrady); },
        ui::ErrorText::List);
  DBGrid1->setFocus();
}

void TZapPrehled::Doplnky() {
  db::Table& h = druh_.hlavicka();
  if (maRadek() && smiOpravit())
    ui::guarded(
        [&] {
          // The document content is not opened here, so only the header edit has to be undone.
          NaKonci uklid([&] {
            if (Upravuje(h)) h.cancel();
          });
          h.edit();
          std::unique_ptr<ui::Form> dopl;
          // Any kind other than 1 gets the return form; the constructor binds F11 only for kinds
          // with doplnky.
          if (druh_.typ == 1) dopl = std::make_unique<TPujDoplForm>(this);
          else dopl = std::make_unique<TVraDoplForm>(this);
          dopl->placeAt(this, 50, 50);
          if (ui::Modal::run(*dopl) == ui::mrOk) UlozHlavickuDokladu(h);
        },
        ui::ErrorText::List);
  DBGrid1->setFocus();
}

void TZapPrehled::RekonstrukceHlavicky() {
  // The document's own header and kind: no other header table is touched.
  // It changes a stored header, so it takes the right to correct it.
  if (maRadek() && smiOpravit())
    ui::guarded(
        [&] {
          Zpravy z;
          if (Ukazano(DataPujc->OpravaHlavicky(druh_.hlavicka()["HLA_DO1"].asString(), druh_.typ,
                                               &z),
                      z))
            ui::Messages::show(QString::fromUtf8("Hlavička dokladu rekonstruována"));
        },
        ui::ErrorText::List);
  NastavOpravu();
  DBGrid1->setFocus();
}

void TZapPrehled::Konec() { setModalResult(ui::mrCancel); }

// ---------------------------------------------------------------- kinds

TZapujckyPrehled* TZapujckyPrehled::Otevreny = nullptr;
TZapVratkyPrehled* TZapVratkyPrehled::Otevreny = nullptr;

namespace {
// The columns of the loan and return overviews.
std::vector<ui::GridColumn> sloupceZapujcek() {
  return {"HLA_DAT", {QStringLiteral("HLA_DO1"), 70}, "HLA_DO2", {QStringLiteral("HLA_NAC"), 229},
          "HLA_MAN", "HLA_SPZ", "HLA_DRV", "HLA_ODB", "HLA_ODP", "HLA_DVS", "HLA_EDT",
          "HLA_PRN", "HLA_REF", "HLA_TSK", "HLA_CEN"};
}
}  // namespace

TZapujckyPrehled::TZapujckyPrehled(QWidget* parent)
    : TZapPrehled(DruhZapujcky(), sloupceZapujcek(), parent) {
  setObjectName(QStringLiteral("ZapujckyPrehled"));
  Otevreny = this;
}

// Runs before the base destructor, which clears the kind's own pointer; the two are kept
// separately.
TZapujckyPrehled::~TZapujckyPrehled() {
  if (Otevreny == this) Otevreny = nullptr;
}

// The caller owns the new window: Button1Click and Button2Click hold it in a unique_ptr, which
// deletes it before the overview goes.
TDokladPujcZaklad* TZapujckyPrehled::novyDoklad(bool novy) {
  return new TDokladZapujcka(novy, this);
}

TZapVratkyPrehled::TZapVratkyPrehled(QWidget* parent)
    : TZapPrehled(DruhVratky(), sloupceZapujcek(), parent) {
  setObjectName(QStringLiteral("ZapVratkyPrehled"));
  Otevreny = this;
}

TZapVratkyPrehled::~TZapVratkyPrehled() {
  if (Otevreny == this) Otevreny = nullptr;
}

TDokladPujcZaklad* TZapVratkyPrehled::novyDoklad(bool novy) {
  return new TDokladZapVratka(novy, this);
}

// --------------------------------------------------------------- search

TZapHledej::TZapHledej(db::Table& hlavicka, QWidget* parent)
    : ui::Form(parent), hlavicka_(hlavicka) {
  setWindowTitle(QString::fromUtf8("Hledej položku databáze"));
  auto* label = new QLabel(QString::fromUtf8("Hledej dle čísla dokladu"));
  Edit1 = new TEditLumeta;
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setEnterIsTab(false);  // Enter starts the search
  label->setBuddy(Edit1);
  HledejButton = new QPushButton(QStringLiteral("&Hledej"));
  StornoButton = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);
  connect(HledejButton, &QPushButton::clicked, this, [this] { hledej(); });
  connect(StornoButton, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  // Enter on a focused button presses that button, so on Storno it cancels; from the edit field it
  // searches.
  addKey(Qt::Key_Return, [this] {
    if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
    else hledej();
  });
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(label);
  lay->addWidget(Edit1);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(HledejButton);
  b->addWidget(StornoButton);
  lay->addLayout(b);
  // Only the width has a lower limit: a hint of 240 x 90 becomes 300 x 90.
  setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
  Edit1->setFocus();
}

// True means that the lookup ran, not that the number exists, since findNearest may stop on
// another document. An empty table has no current number, so the text is completed from an empty
// string.
bool TZapHledej::Hledej(db::Table& h, const QString& text) {
  if (!h.active()) return false;
  // A short number takes the leading characters of the current document's.
  const bool radek = !(h.eof() && h.bof());
  const QString cislo = TFakHle::DoplnCislo(text, radek ? h["HLA_DO1"].asString() : QString());
  // The index must be chosen before findNearest, which looks the key up in it; the table stays on
  // DO1 afterwards.
  h.setIndex(QStringLiteral("DO1"));
  h.findNearest({cislo});
  return true;
}

void TZapHledej::hledej() {
  // A search that failed has said why; the dialog stays for another try.
  if (ui::guarded([this] { Hledej(hlavicka_, Edit1->text()); }, ui::ErrorText::List))
    setModalResult(ui::mrOk);
}
